/*
 * Pins down how paths are normalised, made absolute or relative, split into parts and tested
 * against the disk. Input may use either slash, and normalised text uses forward slashes. The text
 * cases run from tables of input and expected output, while the disk cases work in temporary
 * folders that vanish with the test. The workspace file source and the current folder are shared
 * by the whole process, so the tests that change them set them back at the end.
 */
#include "util/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TextCase {
  const char* in;
  const char* out;
};

// False means that no absolute path could be formed, and then out keeps its old value.
bool Resolve(const QString& base, const QString& path, QString& out) {
  return VMakeAbsPathWithBasedir(base, path).Resolve(out);
}

}  // namespace

TEST(Paths, VPathNormalisation) {
  // Doubled separators and inner "." parts go, and ".." removes the folder before it but stops at
  // the root: C:\a\..\..\b gives C:/b/. A relative path keeps a leading "..", a final "." with no
  // separator after it stays, and every result but the empty one ends in a slash.
  const TextCase cases[] = {
      {"C:\\a\\\\\\\\b\\.\\c", "C:/a/b/c/"},
      {"C:\\a\\b\\..\\c", "C:/a/c/"},
      {"C:\\a\\..\\..\\b", "C:/b/"},
      {"C:\\work\\.svn\\x", "C:/work/.svn/x/"},
      {".\\a\\b", "a/b/"},
      {"/a//b/./c", "/a/b/c/"},
      {"/a/../../b", "/b/"},
      {"a/../b", "b/"},
      {"../a", "../a/"},
      {"/a/b/.", "/a/b/./"},
      {"./", ""},
      {"", ""},
      {"//srv/share/x", "//srv/share/x/"},
  };
  for (const auto& c : cases) EXPECT_EQ(VPath(c.in).Text(), QString(c.out)) << c.in;
  EXPECT_EQ(VPath("C:\\x").RootLength(), 2);
  // The root of a share path is its server, here the five characters of //srv.
  EXPECT_EQ(VPath("//srv/share").RootLength(), 5);
}

TEST(Paths, IsRelative) {
  // The leading separator is judged as written: \x is relative, while /x is absolute. C:x names a
  // drive but no root, so it is relative too.
  for (const char* p : {"C:x", "\\x", "x", "./x", ""}) EXPECT_TRUE(VPath(p).IsRelative()) << p;
  for (const char* p : {"C:\\x", "C:/x", "/x", "//srv/share"}) EXPECT_FALSE(VPath(p).IsRelative()) << p;
}

TEST(Paths, MakeAbsolute) {
  // A relative path is joined to the base and normalised, so ..\lib\a.arxml under /ws/ gives
  // /lib/a.arxml. An absolute path comes back untouched, with its ".." and backslashes.
  const TextCase cases[] = {
      {"..\\lib\\a.arxml", "/lib/a.arxml"},
      {"\\gen\\out", "/ws/gen/out"},
      {"gen", "/ws/gen"},
      {".\\gen\\x.txt", "/ws/gen/x.txt"},
      {"sub/../other/f", "/ws/other/f"},
      {"D:\\x\\..\\y", "D:\\x\\..\\y"},
      {"/x/../y", "/x/../y"},
  };
  for (const auto& c : cases) {
    QString out;
    ASSERT_TRUE(Resolve("/ws/", c.in, out)) << c.in;
    EXPECT_EQ(out, QString(c.out)) << c.in;
  }
  QString out = "kept";
  EXPECT_FALSE(Resolve("/ws/", "", out));
  EXPECT_FALSE(Resolve("", "gen", out));
  EXPECT_EQ(out, QStringLiteral("kept"));
  // The base folder decides even when a folder of that name exists in the current folder.
  QTemporaryDir cwd;
  const QString old = QDir::currentPath();
  QDir::setCurrent(cwd.path());
  // A decoy: a lookup in the current folder would find this gen instead of /ws/gen.
  QDir().mkdir("gen");
  ASSERT_TRUE(Resolve("/ws", "gen", out));
  EXPECT_EQ(out, QStringLiteral("/ws/gen"));
  // Later tests share the current folder, and this one is deleted when cwd goes out of scope.
  QDir::setCurrent(old);
}

TEST(Paths, WorkspaceRelativeResolution) {
  QString out;
  // An empty source stands for no open workspace, so there is no base and resolving fails.
  SetWorkspaceFilePathSource({});
  EXPECT_FALSE(VAbsPathFromRelToWorkspaceFolder("gen").Resolve(out));
  // The source gives the workspace file, and its folder /proj is the base.
  SetWorkspaceFilePathSource([] { return QStringLiteral("/proj/demo.mcf"); });
  ASSERT_TRUE(VAbsPathFromRelToWorkspaceFolder("..\\lib\\a.arxml").Resolve(out));
  EXPECT_EQ(out, QStringLiteral("/lib/a.arxml"));
  SetWorkspaceFilePathSource({});
}

TEST(Paths, MakeRelativePath) {
  // Whole folder names are compared, so /a/bc and /a/b share only /a. When no relative path is
  // possible, as with another drive, a drive letter in another case or a relative base, the target
  // comes back unchanged.
  const struct {
    const char* base;
    const char* target;
    const char* out;
  } cases[] = {
      {"/a/b", "/a/c/d.txt", "../c/d.txt"},
      {"/a/b", "/a/b/c.txt", "c.txt"},
      {"/a/b/", "/a/b/c/d.txt", "c/d.txt"},
      {"/a/bc", "/a/b/x", "../b/x"},
      {"C:\\a\\b", "C:\\a\\c\\d.txt", "../c/d.txt"},
      {"C:\\a", "D:\\a", "D:\\a"},
      {"c:\\a", "C:\\a\\b", "C:\\a\\b"},
      {"rel", "/a", "/a"},
      {"/", "/a", "a"},
      {"/a", "/a", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeRelativePath(c.base, c.target), QString(c.out)) << c.base << " " << c.target;
}

TEST(Paths, SplitPathAndNames) {
  QString d, f, n, e;
  // With the last argument true, the server of a share path takes the place of the drive.
  SplitPath("\\\\srv\\share\\f.txt", &d, &f, &n, &e, true);
  EXPECT_EQ(d, QStringLiteral("//srv"));
  EXPECT_EQ(f, QStringLiteral("/share/"));
  EXPECT_EQ(n, QStringLiteral("f"));
  EXPECT_EQ(e, QStringLiteral(".txt"));
  // Only the last dot starts the extension.
  SplitPath("C:\\a\\b.tar.gz", &d, &f, &n, &e);
  EXPECT_EQ(d, QStringLiteral("C:"));
  EXPECT_EQ(f, QStringLiteral("/a/"));
  EXPECT_EQ(n, QStringLiteral("b.tar"));
  EXPECT_EQ(e, QStringLiteral(".gz"));
  EXPECT_EQ(GetFileNameOfPath("/x/y/.svn"), QStringLiteral(".svn"));
  QString empty;
  // An empty path stays empty, since a separator added to it would turn it into the root.
  VPath::AddBackslash(empty);
  EXPECT_TRUE(empty.isEmpty());
  QString withBack = "a\\";
  VPath::AddBackslash(withBack);
  EXPECT_EQ(withBack, QStringLiteral("a\\"));
}

TEST(Paths, FileSystemTests) {
  QTemporaryDir tmp;
  const QString root = tmp.path();
  QFile f(root + "/b.txt");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  EXPECT_EQ(GetDirectoryOfPath(root + "/b.txt"), root + "/");
  // An existing folder is its own directory and is not cut back to its parent.
  EXPECT_EQ(GetDirectoryOfPath(root), root + "/");
  EXPECT_TRUE(FileExists(root + "/b.txt"));
  EXPECT_FALSE(FileExists(root));
  EXPECT_FALSE(FileExists(root + "/missing"));
  EXPECT_FALSE(FileExists(QString()));
  // An empty path counts as an existing directory, although FileExists refuses it.
  EXPECT_TRUE(IsExistingDirectory(QString()));
  EXPECT_FALSE(IsExistingDirectory(root + "/b.txt"));
}

TEST(Paths, CreateDirectoryTree) {
  QTemporaryDir tmp;
  const QString root = tmp.path();
  EXPECT_TRUE(VPath("/").CreateDirectoryTree());
  // A relative path is refused rather than created under the current folder.
  EXPECT_FALSE(VPath("rel/x").CreateDirectoryTree());
  EXPECT_TRUE(VPath(root + "\\x\\y\\z").CreateDirectoryTree());
  EXPECT_TRUE(QFileInfo(root + "/x/y/z").isDir());
  QFile f(root + "/file");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // A plain file in the middle of the path blocks the tree.
  EXPECT_FALSE(VPath(root + "/file/sub").CreateDirectoryTree());
}
