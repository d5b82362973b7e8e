// Whose a file is, on every layout of two workspaces: every question that asks it (an import's
// admission, the output guard alone and as a batch, a save's and recovery's WhoseFile, the
// settings store's refusal) finds the other workspace exactly where the reach promises it, and
// names it alike.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/workspace_reach.h"
#include "tests/file_bytes.h"
#include "tests/reach_layouts.h"

using namespace mr::imex;

namespace {

// The writer's workspace file of a layout: W.mcf in its folder, listing nothing, its settings
// store where `store` says (empty: the default name beside it).
QByteArray WriterMcf(const QString& store) {
  QByteArray mcf = "<?xml version=\"1.0\"?>\n<MCF ARSCHEMA=\"431\"><NAME>W</NAME>";
  if (!store.isEmpty()) mcf += "<PROFILESETTINGS>" + store.toUtf8() + "</PROFILESETTINGS>";
  return mcf + "</MCF>\n";
}

TEST(WorkspaceReachLayouts, EveryQuestionFindsTheOtherWorkspaceWhereTheReachPromisesIt) {
  for (const mr::test::ReachLayout& l : mr::test::kReachLayouts) {
    SCOPED_TRACE(l.name);
    QTemporaryDir top;
    const QString root = top.filePath(QStringLiteral("tree"));
    // The files hold a settings store's text, so that only whose they are refuses them as a store.
    const mr::test::ReachPaths paths = mr::test::PathsOf(l);
    ASSERT_TRUE(mr::test::LayReachLayout(paths, root, "[General]\nKey=Value\n"));
    const QString asked = root + u'/' + paths.asked;
    const QString other = root + u'/' + paths.other;
    const QString writer = root + u'/' + paths.writer + QStringLiteral("/W.mcf");
    mr::test::PutFileBytes(writer, WriterMcf(QString()));
    McfFile mcf;
    ASSERT_TRUE(ReadMcfFile(writer, &mcf, nullptr));
    const QFileInfo expected(other);

    // An import's admission (of a file that is there).
    const QString listing = OtherWorkspaceListing(asked, writer);
    const bool there = QFileInfo::exists(asked);
    EXPECT_EQ(!listing.isEmpty(), l.seen && there) << listing.toStdString();
    if (l.seen && there) {
      EXPECT_EQ(QFileInfo(listing), expected) << listing.toStdString();
    }
    // The output guard, alone and as a batch, in the same words.
    OutputGuard guard;
    guard.ProtectWorkspace(writer);
    const OutputGuard::Batch batch(guard);
    QString why, batchWhy;
    EXPECT_EQ(guard.Accepts(asked, &why), !l.seen) << why.toStdString();
    EXPECT_EQ(batch.Accepts(asked, &batchWhy), !l.seen) << batchWhy.toStdString();
    EXPECT_EQ(batchWhy, why);
    if (l.seen) {
      EXPECT_TRUE(why.contains(QStringLiteral("it is a file of the workspace ") + expected.absoluteFilePath())) << why.toStdString();
    }
    // A save's and recovery's question.
    WorkspaceReach reach;
    const FileOwnership whose = WhoseFile(asked, writer, mcf, reach);
    EXPECT_FALSE(whose.own);
    EXPECT_EQ(whose.others.size(), l.seen ? 1 : 0) << whose.others.join(u' ').toStdString();
    if (l.seen && !whose.others.isEmpty()) {
      EXPECT_EQ(QFileInfo(whose.others.front()), expected);
    }
    // The settings store: a workspace beside the writer whose store is the path as asked (absolute,
    // the form that keeps its steps) is refused it as the other's file.
    const QString storing = root + u'/' + paths.writer + QStringLiteral("/S.mcf");
    mr::test::PutFileBytes(storing, WriterMcf(asked));
    McfFile storingMcf;
    ASSERT_TRUE(ReadMcfFile(storing, &storingMcf, nullptr));
    const QString refusal = SettingsStoreRefusal(storing, storingMcf);
    EXPECT_EQ(!refusal.isEmpty(), l.seen) << refusal.toStdString();
    if (l.seen) {
      EXPECT_TRUE(refusal.contains(QStringLiteral("it is a file of the workspace ") + expected.absoluteFilePath()))
          << refusal.toStdString();
    }
  }
}

}  // namespace
