/*
 * Puts a scripted chooser behind BrowseForFolder and checks the return code and the caller's path
 * after a file, a folder and a cancel.
 */
#include "util/gui/folder_browser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FolderBrowser, ChosenFolderOrFileAndCancel) {
  QTemporaryDir dir;
  const QString out = dir.path() + "/out";
  QDir().mkpath(out);
  QFile f(out + "/a.txt");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  QString seenInitial;
  QString answer;
  SetFolderChooser([&](const QString&, const QString& initial, bool) -> std::optional<QString> {
    seenInitial = initial;
    if (answer.isEmpty()) return std::nullopt;
    return answer;
  });

  // The chooser is given the folder without its trailing slash, and picking a.txt yields the
  // folder around it.
  QString path = out + "/";
  answer = out + "/a.txt";
  EXPECT_EQ(BrowseForFolder("Select Output Path", path, true), 1);
  EXPECT_EQ(seenInitial, out);
  EXPECT_EQ(path, out + "/");

  answer = out;
  EXPECT_EQ(BrowseForFolder("Select Output Path", path, false), 1);
  EXPECT_EQ(path, out);

  answer.clear();
  EXPECT_EQ(BrowseForFolder("Select Output Path", path, false), 0);
  EXPECT_EQ(path, out);
  // The chooser refers to locals of this test, so it is removed before they go.
  SetFolderChooser({});
}
