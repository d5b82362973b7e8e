#pragma once
// The layouts of two workspaces (tests/reach_layouts.h) for the design program's own writers:
// the layout laid below a folder, the sample workspace in the writer's folder opened by the
// program, and what the writer must have done there: refused and changed nothing where the reach
// sees the other workspace, written the path asked where it does not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "app/application.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"
#include "tests/reach_layouts.h"

namespace mr::test {

struct LaidLayout {
  QString root, other, listed, asked;
  QByteArray theirs, before;        // the listed file's and the asked file's bytes
  QMap<QString, QByteArray> tree;   // every file and folder below root
};

// Lays the layout below `top`/tree with the samples in its writer's folder; `more` adds what the
// writer needs there (below the tree's root) before the program opens the workspace and the
// tree is taken.
inline void LayAndOpen(VMerovanPNTApp& app, const ReachPaths& p, const QString& top, LaidLayout* out,
                       const std::function<void(const QString& root)>& more = {}) {
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  out->root = top + QStringLiteral("/tree");
  const QString ws = out->root + u'/' + p.writer;
  ASSERT_TRUE(LayReachLayout(p, out->root, kReachTheirFile));
  for (const QString& f : QDir(samples).entryList(QDir::Files)) PutFileBytes(ws + u'/' + f, FileBytes(samples + f));
  if (more) more(out->root);
  ASSERT_TRUE(app.Workspace().CloseWorkspace(false));
  ASSERT_TRUE(app.OpenDocumentFile(ws + QStringLiteral("/Demo.mcf"), false));
  out->other = QFileInfo(out->root + u'/' + p.other).absoluteFilePath();
  out->listed = out->root + u'/' + ReachListedFile(p);
  out->asked = out->root + u'/' + p.asked;
  out->theirs = FileBytes(out->listed);
  out->before = FileBytes(out->asked);
  out->tree = FilesAndFolders(out->root);
}

// What the writer did, by what it said (the boxes' texts).
inline void ExpectRefusedWhereSeen(const ReachLayout& l, const LaidLayout& laid, const QString& said) {
  if (l.seen) {
    EXPECT_TRUE(said.contains(QStringLiteral("it is a file of the workspace ") + laid.other)) << said.toStdString();
    EXPECT_EQ(ChangedFiles(laid.tree, FilesAndFolders(laid.root)), QStringList()) << said.toStdString();
    return;
  }
  // Not the other's file (a name the file system keeps apart), or beyond the reach: written.
  EXPECT_TRUE(said.isEmpty()) << said.toStdString();
  EXPECT_NE(FileBytes(laid.asked), laid.before);
  if (QFileInfo(laid.listed) != QFileInfo(laid.asked)) {
    EXPECT_EQ(FileBytes(laid.listed), laid.theirs);
  }
}

}  // namespace mr::test
