#pragma once
// A folder tree of the test's own that the programs run in as users start them: files written by
// their path below the tree, the sample workspace copied into a folder of it, and the hash of every
// file, to tell what a run wrote. The tree lies in a private folder, so that the folders above and
// beside it hold nothing else; the programs' settings home is another.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

#include "program_run.h"
#include "tests/file_hashes.h"

class ProgramTreeTest : public ::testing::Test {
 public:
  // How a link is told in the hashes: by where it points, or by the hash of what it reaches.
  enum class Links { kByTarget, kByContent };

  QString Path(const QString& relative) const { return root_ + u'/' + relative; }
  void Write(const QString& relative, const QByteArray& bytes) const {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(relative)).absolutePath()));
    QFile f(Path(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    f.write(bytes);
  }
  // An empty tree again.
  void Clear() const { ASSERT_TRUE(QDir(root_).removeRecursively()); }
  // The files of the sample workspace into a folder of the tree, each where `into` puts it (a
  // path below the tree; null: the folder).
  void CopySamples(const QString& folder, const std::function<QString(const QString& file)>& into = {}) const {
    const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
    ASSERT_TRUE(QDir().mkpath(Path(folder)));
    for (const QString& f : QDir(samples).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(samples + f, Path(into ? into(f) : folder + u'/' + f))) << f.toStdString();
  }
  // Every file below the tree (links to folders not followed) by its path relative to the tree,
  // with the hash of its content; those that `skip` names are left out.
  QMap<QString, QByteArray> Hashes(Links links, const std::function<bool(const QString& relative)>& skip = {}) const {
    mr::test::FolderHashOptions o;
    o.hex = true;
    o.skip = skip;
    if (links == Links::kByTarget)
      o.instead = [](const QString& p) {
        return QFileInfo(p).isSymLink() ? "link to " + QFileInfo(p).symLinkTarget().toUtf8() : QByteArray();
      };
    return mr::test::FolderHashes(root_, o);
  }
  ProgramRun Run(const QString& program, const QStringList& args) const {
    return RunProgramOffscreen(program, args, {home_.path(), root_, true});
  }

  QTemporaryDir top_, home_;
  QString root_ = top_.filePath(QStringLiteral("tree"));
};
