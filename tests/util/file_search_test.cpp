/*
 * Checks that FindFiles appends the full paths of matching files to the caller's list, with or
 * without subfolders, for one pattern or several. The result is 0 on success, also when nothing
 * matches, and an error code when the start folder is missing.
 */
#include "util/file_search.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "util/file_ops.h"

namespace {

void TouchFileSearch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(FileSearch, FindsNestedFilesWithFullPaths) {
  QTemporaryDir dir;
  const QString root = dir.path();
  TouchFileSearch(root + "/a.arxml");
  TouchFileSearch(root + "/B.ARXML");
  TouchFileSearch(root + "/c.txt");
  TouchFileSearch(root + "/s/t/deep.arxml");
  QDir().mkpath(root + "/x.arxml.d");

  // The list starts with an entry to show that results are added behind it.
  QStringList found{"kept"};
  EXPECT_EQ(FindFiles(root, "*.arxml", true, found), 0);
  EXPECT_EQ(found.first(), QStringLiteral("kept"));
  EXPECT_EQ(found.mid(1, 2), (QStringList{root + "/B.ARXML", root + "/a.arxml"}));  // start folder first
  EXPECT_EQ(found.last(), root + "/s/t/deep.arxml");
  // That is the kept entry plus three files; c.txt and the folder x.arxml.d do not match.
  EXPECT_EQ(found.size(), 4);

  QStringList flat;
  EXPECT_EQ(FindFiles(root, "*.arxml", false, flat), 0);
  EXPECT_EQ(flat.size(), 2);
}

TEST(FileSearch, PatternListsAndErrors) {
  QTemporaryDir dir;
  TouchFileSearch(dir.path() + "/a.arxml");
  QStringList found;
  // Each pattern adds its own matches, and a file found twice is listed twice.
  EXPECT_EQ(FindFiles(dir.path(), QStringList{"*.arxml", "a.*"}, false, found), 0);
  EXPECT_EQ(found.size(), 2);  // matched by both patterns
  QStringList none;
  EXPECT_EQ(FindFiles(dir.path() + "/missing", "*.*", true, none), kFileOpPathNotFound);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_EQ(FindFiles(dir.path(), "*.none", true, none), 0);
  EXPECT_TRUE(none.isEmpty());
}
