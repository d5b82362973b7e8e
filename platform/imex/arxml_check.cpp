/*
 * Reads an ARXML file into a tree, checks the tree against one schema release and words the issues
 * for display.
 */
#include "platform/imex/arxml_check.h"

#include <QFile>

#include "platform/imex/arxml_reader.h"

namespace mr::imex {

using namespace mr::xml;

FileValidation ValidateArxmlFile(const QString& path, arschema::VersionMask fallback) {
  FileValidation out;
  DocTree tree;
  const ReadResult r = ReadArxmlFile(path, tree);
  // On this path `issues` is empty too, so callers must look at `read` before taking no issues as
  // valid.
  if (!r.ok) {
    out.error = r.error.Text();
    return out;
  }
  out.read = true;
  out.release = r.version ? r.version->bit : fallback;
  out.issues = CheckAgainstSchema(tree, out.release);
  // The file's bytes are read again only to place issues; if this open fails, the issues are still
  // returned.
  if (!out.issues.empty()) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = f.readAll();
      FindIssueLines(tree, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), out.issues);
    }
  }
  return out;
}

QString IssueText(const QString& file, const SchemaIssue& issue) {
  return issue.line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(issue.line).arg(issue.text)
                        : QStringLiteral("%1: %2").arg(file, issue.text);
}

}  // namespace mr::imex
