#pragma once
// The one schema check of what a test wrote: every test that saves runs the project's validator
// over the written files. A finding fails the test.
#include <QString>
#include <QStringList>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"

namespace mr::test {

// The findings of a tree in the release it is written in (a workspace's files are written in the
// workspace's release), each "<path of tags>: <what>".
inline QStringList SchemaFindings(const mr::xml::DocTree& tree, mr::xml::arschema::VersionMask release) {
  QStringList out;
  for (const mr::imex::SchemaIssue& i : mr::imex::CheckAgainstSchema(tree, release))
    out << i.text;
  return out;
}

// The findings of a written file in its own release (the one its schemaLocation names; the
// fallback where it names none), each "<file>:<line>: <path of tags>: <what>" (the file as
// given); a file that cannot be read is one finding that says why.
inline QStringList SchemaFindings(const QString& path,
                                  mr::xml::arschema::VersionMask fallback = mr::xml::arschema::AllVersions()) {
  const mr::imex::FileValidation v = mr::imex::ValidateArxmlFile(path, fallback);
  if (!v.read) return {path + QStringLiteral(": unreadable: ") + v.error};
  QStringList out;
  for (const mr::imex::SchemaIssue& i : v.issues) out << mr::imex::IssueText(path, i);
  return out;
}

}  // namespace mr::test
