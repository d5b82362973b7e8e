// The locks of several folders, as saves of files other workspaces list take them: in one order,
// whatever order the folders are named in, so that two saves that each need the same folders
// never hold one each and wait for the other (each thread of a process waits like a program).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include "platform/imex/workspace_journal.h"

namespace {

using mr::imex::FolderLocks;

TEST(FolderLocks, TwoSavesNamingTheSameFoldersInOtherOrdersNeverWaitOnEachOther) {
  QTemporaryDir root;
  const QStringList folders{root.filePath(QStringLiteral("ws")), root.filePath(QStringLiteral("shared")),
                            root.filePath(QStringLiteral("lib"))};
  for (const QString& f : folders) ASSERT_TRUE(QDir().mkpath(f));
  const QStringList reversed{folders[2], folders[1], folders[0]};
  // Waits of a second at most: a wait on each other would end them with a failure.
  int failed = 0;
  auto save = [&](const QStringList& order, int* failures) {
    for (int i = 0; i < 200; ++i) {
      FolderLocks locks;
      QString why;
      if (!locks.Acquire(order, &why, 1000) || !locks.Holds(folders)) ++*failures;
    }
  };
  int other = 0;
  std::thread a(save, folders, &failed), b(save, reversed, &other);
  a.join();
  b.join();
  EXPECT_EQ(failed + other, 0);
}

TEST(FolderLocks, AFolderThatIsNotThereIsPassedOverAndOneHeldElsewhereIsSaidAfterTheWait) {
  QTemporaryDir root;
  const QString shared = root.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(shared));
  FolderLocks held;
  QString why;
  ASSERT_TRUE(held.Acquire({shared, root.filePath(QStringLiteral("made/by/the/save"))}, &why)) << why.toStdString();
  EXPECT_TRUE(held.Holds({shared, root.filePath(QStringLiteral("made/by/the/save"))}));
  EXPECT_FALSE(held.Holds({root.path()}));
  // Another thread waits like another program, and says who holds it.
  std::thread([&] {
    FolderLocks other;
    QString busy;
    EXPECT_FALSE(other.Acquire({shared}, &busy, 0));
    EXPECT_TRUE(busy.contains(QStringLiteral("another program is saving"))) << busy.toStdString();
  }).join();
  held.Release();
  std::thread([&] {
    FolderLocks other;
    QString busy;
    EXPECT_TRUE(other.Acquire({shared}, &busy, 0)) << busy.toStdString();
  }).join();
}

// A file named through a link to a file elsewhere (a team's settings store) is replaced where the
// file lies: that folder is locked too.
TEST(FolderLocks, TheFoldersOfALinkedFileAreWhereItIsNamedAndWhereItLies) {
  QTemporaryDir root;
  const QString ws = root.filePath(QStringLiteral("ws")), common = root.filePath(QStringLiteral("common"));
  ASSERT_TRUE(QDir().mkpath(ws) && QDir().mkpath(common));
  QFile store(common + QStringLiteral("/x.ini"));
  ASSERT_TRUE(store.open(QIODevice::WriteOnly));
  store.close();
  ASSERT_TRUE(QFile::link(QStringLiteral("../common/x.ini"), ws + QStringLiteral("/x.ini")));
  const QStringList folders = mr::imex::FoldersOf({ws + QStringLiteral("/x.ini"), ws + QStringLiteral("/Demo.mcf")});
  EXPECT_EQ(folders, (QStringList{ws, QDir(common).canonicalPath()}));
}

}  // namespace
