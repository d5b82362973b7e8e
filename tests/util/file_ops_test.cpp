/*
 * Exercises the file helpers on real files in a temporary folder: wildcard matching, deleting
 * files and subfolders, file times as text, temporary names and version numbers. The delete
 * helpers report through kFileOp codes, whereas the text helpers answer a missing file with an
 * empty text or -1. Several tests also check what must survive a call, since a wrong match here
 * would delete a user's files.
 */
#include "util/file_ops.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "test_app.h"

namespace {

// Creates the parent folders too, so tests can name nested paths directly. A failed assertion
// leaves just this helper; the calling test runs on.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
}

// A new fixture object is made for each test, so each starts with an empty folder, which is
// removed together with its content afterwards.
class FileOpsTest : public ::testing::Test {
 protected:
  QString P(const QString& rel) const { return dir_.path() + "/" + rel; }
  QTemporaryDir dir_;
};

// Matching ignores case and covers the whole name, so a.arxml.bak does not match *.arxml. The
// pattern *.* also takes names without a dot, and ? stands for exactly one character.
TEST(FileOps, Wildcards) {
  const struct {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {{"a.arxml", "*.arxml", true}, {"B.ARXML", "*.arxml", true}, {"noext", "*.*", true},
               {"a.arxml.bak", "*.arxml", false}, {"ab", "a?", true}, {"abc", "a?", false},
               {"x.txt", "*", true}, {"", "*", true}};
  for (const auto& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FileOpsTest, DeleteFilesKeepsReadOnlyWithoutForce) {
  Touch(P("a.tmp"));
  Touch(P("b.tmp"));
  Touch(P("keep.txt"));
  ASSERT_TRUE(SetFileReadOnly(P("b.tmp"), true));
  EXPECT_TRUE(IsFileReadOnly(P("b.tmp")));
  // A read-only file is passed over and the result is still kFileOpDone, so a caller cannot tell
  // from the code that something was left. With the last argument true it is deleted as well.
  EXPECT_EQ(DeleteFiles(dir_.path(), "*.tmp", false, false), kFileOpDone);
  EXPECT_FALSE(QFileInfo::exists(P("a.tmp")));
  EXPECT_TRUE(QFileInfo::exists(P("b.tmp")));
  EXPECT_TRUE(QFileInfo::exists(P("keep.txt")));
  EXPECT_EQ(DeleteFiles(dir_.path(), "*.tmp", false, true), kFileOpDone);
  EXPECT_FALSE(QFileInfo::exists(P("b.tmp")));
}

TEST_F(FileOpsTest, DeleteFilesOverATreeKeepsFolders) {
  Touch(P("x.log"));
  Touch(P("s1/y.log"));
  Touch(P("s1/s2/z.log"));
  Touch(P("s1/s2/keep.txt"));
  // The walk starts at s1, so x.log one level up must stay although it matches.
  EXPECT_EQ(DeleteFiles(P("s1"), "*.log", true, false), kFileOpDone);
  EXPECT_TRUE(QFileInfo::exists(P("x.log")));
  EXPECT_FALSE(QFileInfo::exists(P("s1/y.log")));
  EXPECT_FALSE(QFileInfo::exists(P("s1/s2/z.log")));
  EXPECT_TRUE(QFileInfo::exists(P("s1/s2/keep.txt")));
  EXPECT_TRUE(QFileInfo(P("s1/s2")).isDir());
}

TEST_F(FileOpsTest, DeleteFilesErrors) {
  EXPECT_EQ(DeleteFiles(P("missing"), "*.*", false, false), kFileOpPathNotFound);
  EXPECT_EQ(DeleteFiles(P("missing"), "*.*", true, false), kFileOpPathNotFound);
  // A pattern that matches nothing is no error, unlike a missing folder.
  EXPECT_EQ(DeleteFiles(dir_.path(), "*.none", false, false), kFileOpDone);
  // An empty folder text never falls back to the current folder.
  const QString old = QDir::currentPath();
  // The current folder is moved to the temporary one, so that a fallback to it would delete
  // precious.txt. It belongs to the whole process and is set back before the folder is removed.
  QDir::setCurrent(dir_.path());
  Touch(P("precious.txt"));
  EXPECT_EQ(DeleteFiles(QString(), "*.*", true, true), kFileOpBadPathname);
  QDir::setCurrent(old);
  EXPECT_TRUE(QFileInfo::exists(P("precious.txt")));
}

TEST_F(FileOpsTest, DeleteFilesDoesNotFollowFolderLinks) {
  QTemporaryDir outside;
  Touch(outside.path() + "/victim.txt");
  ASSERT_TRUE(QFile::link(outside.path(), P("link")));
  // The call recurses and forces, the case in which following the link would reach victim.txt.
  EXPECT_EQ(DeleteFiles(dir_.path(), "*.txt", true, true), kFileOpDone);
  EXPECT_TRUE(QFileInfo::exists(outside.path() + "/victim.txt"));
}

TEST_F(FileOpsTest, RemoveSubfolders) {
  EXPECT_EQ(RemoveSubfolders(QString(), "*.*", true), kFileOpBadPathname);
  // A text without any folder part is refused just like an empty one.
  EXPECT_EQ(RemoveSubfolders("nofolderpart", "*.*", true), kFileOpBadPathname);
  Touch(P("only.txt"));
  EXPECT_EQ(RemoveSubfolders(dir_.path(), "*.*", false), kFileOpDone);
  // Files directly in the start folder stay, even when the pattern matches them.
  EXPECT_TRUE(QFileInfo::exists(P("only.txt")));

  Touch(P("gen_a/f.c"));
  Touch(P("gen_b/deep/g.c"));
  Touch(P("other/h.c"));
  // Without recursion gen_a goes together with its file, even though gen_b makes the call report
  // an error.
  EXPECT_EQ(RemoveSubfolders(dir_.path(), "gen_*", false), kFileOpDirNotEmpty);  // gen_b still holds a folder
  EXPECT_FALSE(QFileInfo::exists(P("gen_a")));
  EXPECT_EQ(RemoveSubfolders(dir_.path(), "gen_*", true), kFileOpDone);
  EXPECT_FALSE(QFileInfo::exists(P("gen_b")));
  EXPECT_TRUE(QFileInfo::exists(P("other/h.c")));
}

TEST_F(FileOpsTest, TimeTexts) {
  // A stamp such as 2024-03-05_14:07:09 has 19 characters: 10 for the date, 1 for the underscore,
  // 8 for the time.
  EXPECT_EQ(GetTimeStampText().size(), 19);
  EXPECT_TRUE(GetFileTimeText(P("missing")).isEmpty());
  EXPECT_EQ(CompareFileTimeText(P("missing"), "x"), -1);
  Touch(P("t.txt"));
  QFile f(P("t.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_EQ(GetFileTimeText(P("t.txt")), QStringLiteral("2024-03-05_14:07:09"));
  EXPECT_EQ(CompareFileTimeText(P("t.txt"), "2024-03-05_14:07:09"), 0);
  // A text without seconds is compared to the minute, so 14:07:09 equals 14:07.
  EXPECT_EQ(CompareFileTimeText(P("t.txt"), "2024-03-05_14:07"), 0);
  EXPECT_NE(CompareFileTimeText(P("t.txt"), "2024-03-05_14:07:10"), 0);
  EXPECT_THROW(CompareFileTimeText(P("t.txt"), QString()), mr::com::ComError);
}

TEST_F(FileOpsTest, TempFilesAndVersions) {
  EXPECT_TRUE(GetTempFolder().endsWith('/'));
  const QString a = MakeTempFileName("MRCodeGen", dir_.path());
  const QString b = MakeTempFileName("MRCodeGen", dir_.path());
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, b);
  // No more than the first three letters of the prefix are expected in the name.
  EXPECT_TRUE(QFileInfo(a).fileName().startsWith("MRC"));
  EXPECT_EQ(QFileInfo(a).size(), 0);
  EXPECT_FALSE(QFileInfo(a).permissions() & QFile::ReadOther);
  EXPECT_TRUE(MakeTempFileName("x", P("missing")).isEmpty());

  Touch(P("plain.bin"));
  // Both start at 7 to show that they are set to 0 for a file without version information.
  std::uint32_t hi = 7, lo = 7;
  EXPECT_TRUE(GetFileVersionInfoText(P("plain.bin"), &hi, &lo).isEmpty());
  EXPECT_EQ(hi, 0u);
  EXPECT_EQ(lo, 0u);
  EnsureTestApp();
  int major = 0, minor = 0, build = 0, sp = 0;
  const QString self = GetFileVersion(QCoreApplication::applicationFilePath(), major, minor, build, sp);
  EXPECT_FALSE(self.isEmpty());
  // The service pack number is returned in sp but is not part of the text.
  EXPECT_EQ(self, QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build));
  EXPECT_EQ(GetComCtlVersion(), GetComCtlVersion());
  // The major version is in the high word and the minor in the low word, so this asks for at least
  // 4.72.
  EXPECT_GE(GetComCtlVersion(), (4u << 16) | 72u);
}

}  // namespace
