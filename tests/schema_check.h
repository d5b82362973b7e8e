#pragma once
// The one schema check of what a test wrote: every test that saves runs the project's validator
// over the written files. A finding fails the test.
#include <sys/stat.h>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include "tests/file_hashes.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/objsrv/model.h"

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

// A written file validated in the release given (a workspace writes its files in its own
// release, whatever release a file named when it was read), or, for none, in the file's own.
inline mr::imex::FileValidation ValidateWritten(const QString& path, const mr::xml::arschema::Version* release) {
  if (!release) return mr::imex::ValidateArxmlFile(path);
  mr::imex::FileValidation out;
  mr::xml::DocTree tree;
  const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(path, tree);
  if (!r.ok) {
    out.error = r.error.Text();
    return out;
  }
  out.read = true;
  out.release = release->bit;
  out.issues = mr::imex::CheckAgainstSchema(tree, out.release);
  QFile f(path);
  if (!out.issues.empty() && f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    mr::imex::FindIssueLines(tree, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), out.issues);
  }
  return out;
}

// Runs a save of the model and checks what it wrote: each file of a document that had changes,
// or whose bytes the save changed, is validated in the workspace's release, and the save may add
// no finding to what the file held before (a file as another tool wrote it may hold what the
// schema refuses; a save keeps that as it stands and brings in nothing new). Answers what the
// save answered; where the save left a changed document unsaved (it failed), nothing is checked.
// A new finding fails the test that called it. keepUnchanged: each file of a document without
// changes must keep its bytes (the model's own Save; a command of the program may first store
// its open editors into the model, so their files change with it). known: findings ("<path of
// tags>: <what>") a test knows the program to write today, each with the fault it stands for.
template <class Save>
auto CheckedSave(mr::objsrv::IModel* root, Save&& save, bool keepUnchanged = false, const QStringList& known = {})
    -> decltype(save()) {
  auto* model = dynamic_cast<mr::objsrv::Model*>(root);
  if (!model) {
    ADD_FAILURE() << "CheckedSave: not a model of the object server";
    return save();
  }
  const mr::xml::arschema::Version* release = model->WorkspaceRelease();
  struct File {
    QString path;
    bool changed;
    QByteArray hash;
    QStringList findings;  // "<path of tags>: <what>" of the file before the save
  };
  auto read = [release](const QString& path, QByteArray* hash, QStringList* findings) {
    // Only a file's bytes are read: a test may put a pipe in a file's place to make the save
    // fail, and opening it would wait for a writer forever.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    *hash = BytesHash(f.readAll());
    if (!findings) return;
    for (const mr::imex::SchemaIssue& i : ValidateWritten(path, release).issues) *findings << i.text;
  };
  std::vector<File> files;
  for (int doc = 0; doc < model->DocumentCount(); ++doc) {
    File f{model->DocumentPath(doc), model->DocumentModified(doc), {}, {}};
    if (f.path.isEmpty()) continue;
    read(f.path, &f.hash, &f.findings);
    files.push_back(std::move(f));
  }
  auto result = save();
  for (int doc = 0; doc < model->DocumentCount(); ++doc)
    if (model->DocumentModified(doc)) return result;
  for (File& f : files) {
    QByteArray hash;
    read(f.path, &hash, nullptr);
    if (!f.changed && hash == f.hash) continue;
    if (!f.changed && keepUnchanged) ADD_FAILURE() << f.path.toStdString() << ": written by a save although nothing in it changed";
    const mr::imex::FileValidation v = ValidateWritten(f.path, release);
    if (!v.read) {
      ADD_FAILURE() << f.path.toStdString() << ": unreadable after the save: " << v.error.toStdString();
      continue;
    }
    for (const mr::imex::SchemaIssue& i : v.issues)
      if (!f.findings.removeOne(i.text) && !known.contains(i.text)) ADD_FAILURE() << mr::imex::IssueText(f.path, i).toStdString();
  }
  return result;
}

// The model's own Save, checked as CheckedSave checks a save.
inline HRESULT SaveChecked(mr::objsrv::IModel* root, const QStringList& known = {}) {
  return CheckedSave(root, [root] { return root->Save(); }, true, known);
}
template <class Ptr>
  requires requires(const Ptr& p) { p.Get(); }
HRESULT SaveChecked(const Ptr& model) {
  return SaveChecked(model.Get());
}

// The AUTOSAR XML files below a folder as they stand before a job a test runs as its own process
// (a checker's -s, a generator's or an import's output): afterwards Written() names the files the
// job changed or made (paths below the folder, sorted), so that the test says which must stay as
// they were, and NewFindings() what the job's files hold that the schema refuses, in each file's
// own release, beyond what the file held before.
class FolderWatch {
 public:
  explicit FolderWatch(const QString& folder) : folder_(folder) {
    for (const QString& rel : Files()) {
      File& f = before_[rel];
      Read(Path(rel), &f.hash, &f.findings);
    }
  }
  QStringList Written() const {
    QStringList out;
    for (const QString& rel : Files()) {
      QByteArray hash;
      Read(Path(rel), &hash, nullptr);
      const auto it = before_.find(rel);
      if (it == before_.end() || it->second.hash != hash) out << rel;
    }
    return out;
  }
  QStringList NewFindings() const {
    QStringList out;
    for (const QString& rel : Written()) {
      const auto it = before_.find(rel);
      QStringList held = it == before_.end() ? QStringList() : it->second.findings;
      const mr::imex::FileValidation v = mr::imex::ValidateArxmlFile(Path(rel));
      if (!v.read) out << rel + QStringLiteral(": unreadable: ") + v.error;
      for (const mr::imex::SchemaIssue& i : v.issues)
        if (!held.removeOne(i.text)) out << mr::imex::IssueText(rel, i);
    }
    return out;
  }

 private:
  struct File {
    QByteArray hash;
    QStringList findings;
  };
  QString Path(const QString& rel) const { return folder_ + u'/' + rel; }
  QStringList Files() const {
    QStringList out;
    QDirIterator it(folder_, {QStringLiteral("*.arxml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder_).relativeFilePath(it.next());
    out.sort();
    return out;
  }
  static void Read(const QString& path, QByteArray* hash, QStringList* findings) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return;
    *hash = BytesHash(f.readAll());
    if (findings)
      for (const mr::imex::SchemaIssue& i : mr::imex::ValidateArxmlFile(path).issues) *findings << i.text;
  }

  QString folder_;
  std::map<QString, File> before_;
};

}  // namespace mr::test
