// The design program's conversion of an AUTOSAR 3 workspace as the user answers its question
// ("Delete obsolete files" ticked, Yes), the AUTOSAR 3 file it lists lying where another
// workspace lists it too, on every layout of the two workspaces: where the reach sees the other
// workspace that file stays byte for byte and the output says whose it is; where it does not
// (the limits of the reach), it is deleted. The workspace opens converted either way.
#include <QTemporaryDir>

#include "app/workspace.h"
#include "dialogs/settings/save_as_dialog.h"
#include "dialogs/settings/shell_dialogs.h"
#include "settings_fixture.h"
#include "tests/file_bytes.h"
#include "tests/reach_layouts.h"
#include "tests/schema_check.h"

namespace {

class ConversionLayouts : public SettingsTest {};

TEST_F(ConversionLayouts, AnObsoleteFileThatAnotherWorkspaceListsIsKept) {
  const QByteArray autosar3 = mr::test::FileBytes(QStringLiteral(MR_TEST_DATA "/arxml/ar3/plain_toplevel.arxml"));
  for (const mr::test::ReachLayout& l : mr::test::kReachLayouts) {
    const mr::test::ReachPaths p = mr::test::PathsOf(l, QStringLiteral("Old.arxml"));
    // A file not there yet is nothing an AUTOSAR 3 workspace can list.
    if (p.files.endsWith(u'/')) continue;
    SCOPED_TRACE(l.name);
    QTemporaryDir top;
    const QString root = top.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(mr::test::LayReachLayout(p, root, autosar3));
    // The AUTOSAR 3 workspace (no schema) in the writer's folder, listing the file by the path asked.
    const QString mcf = root + u'/' + p.writer + QStringLiteral("/Old.mcf"), asked = root + u'/' + p.asked;
    mr::test::PutFileBytes(mcf, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MCF>\n  <NAME>Old</NAME>\n  <FILEREF>\n"
                                "    <ARXML ROOTITEM=\"COMPONENTTYPE\">" + asked.toUtf8() + "</ARXML>\n  </FILEREF>\n</MCF>\n");
    const QString listed = root + u'/' + mr::test::ReachListedFile(p);
    const QByteArray theirs = mr::test::FileBytes(listed);
    boxes = RecordingBoxes();
    output.lines.clear();
    VWorkspace workspace;
    workspace.askConvert = AskConvertWorkspace;
    {
      ScopedDialogScript script([&](QDialog* d) {
        if (!dynamic_cast<VConvertWorkspaceDlg*>(d)) return;
        Click(d, VConvertWorkspaceDlg::kDeleteObsolete);
        Click(d, VConvertWorkspaceDlg::kYes);
      });
      ASSERT_EQ(workspace.OpenWorkspaceFile(mcf), 1) << boxes.texts.join(u'\n').toStdString();
    }
    const QString said = output.lines.join(QString());
    if (l.seen) {
      EXPECT_EQ(mr::test::FileBytes(listed), theirs);
      EXPECT_TRUE(said.contains(QStringLiteral("Obsolete file %1 is kept: it is a file of the workspace %2.")
                                    .arg(QDir::cleanPath(asked), QFileInfo(root + u'/' + p.other).absoluteFilePath())))
          << said.toStdString();
    } else {
      EXPECT_FALSE(QFileInfo::exists(asked)) << said.toStdString();
      if (QFileInfo(listed) != QFileInfo(asked)) {
        EXPECT_EQ(mr::test::FileBytes(listed), theirs);
      }
    }
    // What the conversion wrote is checked by the validator.
    const QString made = QFileInfo(asked).absolutePath() + QStringLiteral("/Old_AR4.arxml");
    EXPECT_EQ(mr::test::SchemaFindings(made), QStringList()) << made.toStdString();
    EXPECT_EQ(workspace.CloseWorkspace(false), 1);
  }
}

}  // namespace
