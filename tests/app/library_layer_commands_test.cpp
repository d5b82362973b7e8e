// The library window's own commands on the selected elements and on the whole workspace, issued
// as the user issues them: the entry of the right-click menu that the main window fills, run by
// its layer command. What they write is read back and checked against the schema; the open
// workspace's files stay as they were.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <QPushButton>

#include "tests/file_hashes.h"
#include "app/ui_commands.h"
#include "core/object/neighbours/window_foundation.h"
#include "demo_window_fixture.h"
#include "dialogs/exchange/xml_export_dialog.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "platform/objsrv/model.h"
#include "platform/xml/arschema.h"
#include "tests/schema_check.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"

namespace {

using mr::com::ComPtr;
using namespace mr::intermediate;
using mr::objsrv::IElement;

constexpr int kComponentTypesNode = 100, kCompositionsNode = 101, kEcuCompositionsNode = 102, kBaseTypesNode = 106;

class LibraryLayerCommandsTest : public DemoWindowTest {
 protected:
  void SetUp() override {
    DemoWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ShowDemoWindow();
    lib_ = window_->Library();
    view_ = window_->LibraryView();
    demoDir_ = QFileInfo(demo_.Mcf()).absolutePath();
    hashes_ = Hashes(demoDir_);
  }
  void TearDown() override { SetModalDialogRunner({}); }

  // The hash of every file of a folder, by name.
  static QMap<QString, QByteArray> Hashes(const QString& folder) {
    return mr::test::FolderHashes(folder, {.subfolders = false, .systemFiles = false});
  }
  void ExpectDemoUntouched() { EXPECT_EQ(Hashes(demoDir_), hashes_); }

  // The right-click menu at the row (the free area below the rows with an invalid index), as
  // the window fills it; the entry of a layer command in it.
  QAction* Entry(QMenu* menu, const QModelIndex& at, int command) {
    window_->FillLibraryMenu(menu, at);
    for (QAction* a : menu->actions())
      if (a->objectName() == QString::number(command)) return a;
    return nullptr;
  }
  QModelIndex Row(int category, const QString& name) { return LibraryRow(window_, category, name); }

  // The XML export dialog, filled with the path and confirmed when it opens.
  void ExportTo(const QString& path, QString* title = nullptr) {
    SetModalDialogRunner([path, title](QDialog* d) {
      d->setResult(0);
      d->show();
      if (title) *title = d->windowTitle();
      if (auto* exportDialog = qobject_cast<VXMLExport*>(d)) {
        d->findChild<QLineEdit*>(QString::number(VXMLExport::kPath))->setText(path);
        exportDialog->OnOK();
      }
      const int r = d->result();
      d->hide();
      return r == 0 ? kModalCancel : r;
    });
  }
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void ExpectSchemaClean(const QString& file) {
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    for (const QString& i : mr::test::SchemaFindings(file)) ADD_FAILURE() << i.toStdString();
  }

  VLibraryTreeModel* lib_ = nullptr;
  QTreeView* view_ = nullptr;
  QString demoDir_;
  QMap<QString, QByteArray> hashes_;
};

// "Export to MCF..." on a component type row writes a workspace of its own that opens and holds
// the type; greyed on a package row. Cancelled in the file dialog, nothing is written.
TEST_F(LibraryLayerCommandsTest, ExportToMcfOfARowWritesAWorkspaceThatOpens) {
  const QModelIndex row = Row(kComponentTypesNode, "DoorSensor");
  ASSERT_TRUE(row.isValid());
  QTemporaryDir out;
  runner_.questionDefault = IDYES;  // an inconsistent type is exported anyway
  {
    QMenu menu;
    QAction* a = Entry(&menu, row, kCmdExportMcf);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "Export to MCF...");
    ASSERT_TRUE(a->isEnabled());
    a->trigger();  // no file chosen
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
  }
  const QString target = out.filePath(QStringLiteral("Door.mcf"));
  runner_.files = {QStringList{target}};
  {
    QMenu menu;
    QAction* a = Entry(&menu, row, kCmdExportMcf);
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
  }
  // Every file the new workspace file names is written, its settings store among them.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), (QStringList{"Door.arxml", "Door.mcf", "Door.settings.ini"}));
  ExpectSchemaClean(out.filePath(QStringLiteral("Door.arxml")));
  ComPtr<mr::objsrv::Model> opened = mr::objsrv::Model::Create();
  ASSERT_EQ(opened->Open(target, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<IElement> copy;
  EXPECT_EQ(opened->FindByTypeAndName(mr::objsrv::kind::kComponentType, "DoorSensor", &copy), S_OK);
  opened->Close(0);
  ExpectDemoUntouched();

  // A base type is exported the same way; the package row above it greys the export.
  QMenu baseType;
  QAction* onBaseType = Entry(&baseType, Row(kBaseTypesNode, "uint8"), kCmdExportMcf);
  ASSERT_TRUE(onBaseType);
  EXPECT_TRUE(onBaseType->isEnabled());
  QMenu package;
  QAction* onPackage = Entry(&package, Row(kBaseTypesNode, "uint8").parent(), kCmdExportMcf);
  ASSERT_TRUE(onPackage);
  EXPECT_FALSE(onPackage->isEnabled());
}

// The two model service checks of the selection run from the row's menu and list what they
// found in the consistency messages; they change no file.
TEST_F(LibraryLayerCommandsTest, TheModelServiceChecksOfTheSelectionRunFromTheMenu) {
  const ComPtr<IElement> type = LibraryElement(window_, kComponentTypesNode, "LightControl");
  ASSERT_TRUE(type);
  ComPtr<IElement> broken;
  ASSERT_EQ(type->CreateChild(mr::objsrv::kind::kPortPrototype, "PBroken", 0, &broken), S_OK);
  const QModelIndex row = Row(kComponentTypesNode, "LightControl");
  ASSERT_TRUE(row.isValid());
  QTreeWidget* findings = window_->Output()->Findings();
  ASSERT_TRUE(findings);
  for (int command : {kCmdCheckSelectionUsed, kCmdCheckSelectionOnly}) {
    SCOPED_TRACE(command);
    findings->clear();
    QMenu menu;
    QAction* a = Entry(&menu, row, command);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    QStringList shown;
    for (int i = 0; i < findings->topLevelItemCount(); ++i) shown << findings->topLevelItem(i)->text(0);
    EXPECT_TRUE(shown.filter("40010: /Demo/ComponentTypes/LightControl/PBroken").size() == 1) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains("1 Errors")) << shown.join('\n').toStdString();
  }
  ExpectDemoUntouched();
}

// The layer's element commands run the commands of the selected elements' items; the program's
// own library dialogs keep codes of their own, outside the element commands.
TEST_F(LibraryLayerCommandsTest, TheLayerCodesOfTheElementCommands) {
  const struct {
    int layer, frame;
  } pairs[] = {{kCmdExportMcf, 32819}, {kCmdExportEcuCompositionParents, 32813}, {kCmdCheckSelectionOnly, 33059},
               {kCmdCheckSelectionUsed, 33058}, {kCmdExportXml, 32812}};
  for (const auto& p : pairs) {
    EXPECT_EQ(FrameCommandOfLayerCommand(p.layer), p.frame) << p.layer;
    EXPECT_EQ(LayerCommandOfFrameCommand(p.frame), p.layer) << p.frame;
  }
  for (int own : {kCmdPackages, kCmdExternalFiles}) {
    EXPECT_FALSE(own >= 2000 && own <= 2022) << own;
    EXPECT_EQ(FrameCommandOfLayerCommand(own), -1) << own;
  }
  // "External Files..." of a row still opens the program's dialog, not the second check.
  QMenu menu;
  QAction* files = Entry(&menu, Row(kBaseTypesNode, "uint8"), kCmdExternalFiles);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->text(), "External Files...");
}

// A right click on the free area below the rows is about the whole workspace: "XML Export of
// the Workspace..." exports every root package with all it holds.
TEST_F(LibraryLayerCommandsTest, TheFreeAreaExportsTheWholeWorkspace) {
  view_->selectionModel()->select(Row(kBaseTypesNode, "uint8"), QItemSelectionModel::ClearAndSelect);
  view_->selectionModel()->clearSelection();
  view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("Whole.arxml"));
  QString title;
  ExportTo(file, &title);
  QMenu menu;
  QAction* a = Entry(&menu, QModelIndex(), kCmdExportXml);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), "XML Export of the Workspace...");
  ASSERT_TRUE(a->isEnabled());
  a->trigger();
  ExpectSchemaClean(file);
  const QByteArray written = Read(file);
  for (const char* name : {"<SHORT-NAME>DoorSensor</SHORT-NAME>", "<SHORT-NAME>LightControl</SHORT-NAME>",
                           "<SHORT-NAME>uint8</SHORT-NAME>"})
    EXPECT_TRUE(written.contains(name)) << name;
  ExpectDemoUntouched();
}

// The compositions category offers "&New Composition..." itself; the new type lands there.
TEST_F(LibraryLayerCommandsTest, TheCompositionsCategoryMakesANewComposition) {
  const QModelIndex category = lib_->CategoryIndex(kCompositionsNode);
  ASSERT_TRUE(category.isValid());
  QMenu menu;
  QAction* a = Entry(&menu, category, 3002);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), "&New Composition...");
  ASSERT_TRUE(a->isEnabled());
  SetModalDialogRunner([](QDialog* d) {
    d->setResult(0);
    d->show();
    if (auto* e = d->findChild<QLineEdit*>(QString::number(16214))) e->setText("Cabin");
    if (auto* ok = d->findChild<QPushButton*>(QString::number(kIdOk))) ok->click();
    return d->result() == 0 ? kModalCancel : d->result();
  });
  a->trigger();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.texts.join(u'\n').toStdString();
  EXPECT_TRUE(Row(kCompositionsNode, "Cabin").isValid());
  EXPECT_FALSE(Row(kComponentTypesNode, "Cabin").isValid());
}

// On an ECU composition row of another workspace, opened as the user opens it, "XML Export of
// the ECU Project..." exports the ECU project built on the composition.
TEST_F(LibraryLayerCommandsTest, AnEcuCompositionExportsItsParent) {
  QTemporaryDir ws;
  const QString mcf = ws.filePath(QStringLiteral("Body.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcf, *mr::imex::SchemaByCode(36), QString());
  for (const QString& f : {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml")}) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/ecu_editors/") + f, ws.filePath(f)));
    QFile::setPermissions(ws.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
    mr::imex::McfFileRef r;
    r.arxml = f;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString error;
  ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcf, &error)) << error.toStdString();
  const QMap<QString, QByteArray> before = Hashes(ws.path());
  ASSERT_TRUE(app_.ExecuteWorkspaceFileCommand(kCmdOpenWorkspace, mcf));
  ASSERT_EQ(app_.Workspace().Path(), QFileInfo(mcf).absoluteFilePath());
  const QModelIndex row = Row(kEcuCompositionsNode, "BodyEcu");
  ASSERT_TRUE(row.isValid());
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("Parent.arxml"));
  QString title;
  ExportTo(file, &title);
  runner_.questionDefault = IDYES;  // the fixture's project is not complete: exported anyway
  QMenu menu;
  QAction* a = Entry(&menu, row, kCmdExportEcuCompositionParents);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), "XML Export of the ECU Project...");
  ASSERT_TRUE(a->isEnabled());
  a->trigger();
  ExpectSchemaClean(file);
  // The ECU project built on the composition, with the system it describes.
  const QByteArray written = Read(file);
  EXPECT_TRUE(written.contains("<SHORT-NAME>BodyProject</SHORT-NAME>")) << written.left(2000).toStdString();
  EXPECT_TRUE(written.contains("<SHORT-NAME>BodyEcu</SHORT-NAME>"));
  EXPECT_EQ(runner_.Firsts(), "EcuProject <BodyProject> is inconsistent.");
  EXPECT_EQ(Hashes(ws.path()), before);
}

}  // namespace
