// The design program's Save As, as its command runs it (its dialog, the path by Browse), into the
// folder of a file that another workspace lists, on every layout of the two workspaces: a copy
// goes to a new place and runs no question about the other workspace's elements; where the reach
// sees the other workspace, the copy would write its file and is refused, naming that workspace,
// with nothing written and the workspace open as it was.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "app/application.h"
#include "dialogs/settings/shell_dialogs.h"
#include "settings_fixture.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"
#include "tests/reach_layouts.h"
#include "tests/schema_check.h"

namespace {

class SaveAsLayouts : public SettingsTest {};

TEST_F(SaveAsLayouts, ACopyNeverWritesTheOtherWorkspacesFileWhereTheReachSeesIt) {
  VMerovanPNTApp app;
  RegisterShellDialogs(app);
  const QString samples = QStringLiteral(MR_SOURCE_DIR "/samples/");
  for (const mr::test::ReachLayout& l : mr::test::kReachLayouts) {
    SCOPED_TRACE(l.name);
    const mr::test::ReachPaths p = mr::test::PathsOf(l);
    const QString folder = p.asked.section(u'/', 0, -2), name = p.asked.section(u'/', -1);
    // A copy into the workspace's own folder lists the same files and writes none of them.
    if (QDir::cleanPath(folder) == p.writer) continue;
    QTemporaryDir top;
    const QString root = top.filePath(QStringLiteral("tree")), ws = root + u'/' + p.writer;
    ASSERT_TRUE(mr::test::LayReachLayout(p, root, mr::test::kReachTheirFile));
    // The sample, listing besides a file of the asked name: the copy puts it where the path asked leads.
    for (const QString& f : QDir(samples).entryList(QDir::Files)) mr::test::PutFileBytes(ws + u'/' + f, mr::test::FileBytes(samples + f));
    mr::test::PutFileBytes(ws + QStringLiteral("/Demo.mcf"), mr::test::WithFileRef(mr::test::FileBytes(samples + QStringLiteral("Demo.mcf")), name));
    mr::test::PutFileBytes(ws + u'/' + name, QByteArray(mr::test::kReachTheirFile).replace("TheirIf", "CopiedIf"));
    ASSERT_EQ(app.Workspace().OpenWorkspaceFile(ws + QStringLiteral("/Demo.mcf")), 1);
    const auto before = mr::test::FolderHashes(root);
    const QByteArray asked = mr::test::FileBytes(root + u'/' + p.asked);
    boxes = RecordingBoxes();
    RunSaveAsInto(app, "4.3.1", root + u'/' + folder + QStringLiteral("/Copy.mcf"));
    const QString said = boxes.texts.join(u'\n');
    EXPECT_FALSE(said.contains(QStringLiteral("Save anyway?"))) << said.toStdString();
    if (l.seen) {
      EXPECT_TRUE(said.contains(QStringLiteral("it is a file of the workspace ") + QFileInfo(root + u'/' + p.other).absoluteFilePath()))
          << said.toStdString();
      EXPECT_EQ(mr::test::FolderHashes(root), before);
      EXPECT_EQ(QFileInfo(app.Workspace().Path()), QFileInfo(ws + QStringLiteral("/Demo.mcf")));
    } else {
      // Beyond the reach, or not the other's file: the copy is written there.
      EXPECT_NE(mr::test::FileBytes(root + u'/' + p.asked), asked) << said.toStdString();
      EXPECT_EQ(mr::test::SchemaFindings(root + u'/' + p.asked), QStringList());
    }
    app.Workspace().CloseWorkspace(false);
  }
}

}  // namespace
