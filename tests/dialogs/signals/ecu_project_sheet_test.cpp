// The ECU project sheet on the real object server: a new project with its composition, OK without
// a change writes nothing, the service component files of the project file's folder with their
// observed state, their import after the list was shown, and folders that are never read.
#include <QDateTime>
#include <QDir>

#include "app/project_assistant.h"
#include "app/xml_import_run.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/workspace_access.h"
#include "dialogs/signals/ecu_project_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/gui/report_list.h"
#include "dialogs/exchange/xml_import_dialog.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"
#include "util/macro_expansion.h"
#include "util/paths.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr const char* kProject = "/Body/Ecu/BodyProject";

void WriteText(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(text);
}

QByteArray ServiceFile(const char* package) {
  return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\r\n\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE>\r\n"
                    "\t\t\t<SHORT-NAME>") +
         package +
         "</SHORT-NAME>\r\n\t\t\t<ELEMENTS>\r\n\t\t\t\t<SW-BASE-TYPE>\r\n\t\t\t\t\t<SHORT-NAME>ServiceByte</SHORT-NAME>\r\n"
         "\t\t\t\t</SW-BASE-TYPE>\r\n\t\t\t</ELEMENTS>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
}

class EcuProjectSheetTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("ecu_editors"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml")};
  }
  void SetUp() override {
    DialogTest::SetUp();
    InitPropertySheets();
    MacroEnvironment env;
    env.loadProjectAssistant = ReadProjectAssistantFolders;
    SetMacroEnvironment(env);
    const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
    SetWorkspaceFilePathSource([mcf] { return mcf; });
    WriteText(dir.filePath("services/Seat.arxml"), ServiceFile("SeatServices"));
    WriteText(dir.filePath("services/Mirror.arxml"), ServiceFile("MirrorServices"));
    ResetEvents();
  }
  void TearDown() override {
    SetWorkspaceFilePathSource({});
    SetMacroEnvironment({});
    DialogTest::TearDown();
  }
  // A project file beside the workspace whose service component folder is the one given.
  void LinkProjectFile(const QByteArray& serviceFolder, const QString& reference = QStringLiteral("Project.mpa")) {
    WriteText(dir.filePath("Project.mpa"),
              "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <References><MRWorkspace>W.mcf</MRWorkspace></References>\n"
              "  <Folders><ServiceComponents>" + serviceFolder + "</ServiceComponents></Folders>\n</ProjectAssistant>\n");
    ASSERT_EQ(Find(kProject)->SetProperty(Prop::ProjectAssistantFile, reference), S_OK);
    ResetEvents();
  }
  VSmartPtr<VDialogConfig> Config() {
    VSmartPtr<VDialogConfig> c(new VECUProjectDlgConfig);
    c->SetObject(Item(kProject));
    return c;
  }
  QStringList Tabs(QDialog* d) {
    QStringList out;
    for (int i = 0; i < TabsOf(d)->count(); ++i) out << TabsOf(d)->tabText(i);
    return out;
  }
  QStringList Observed() {
    QStringList out;
    ComPtr<ICollection> files;
    Find(kProject)->GetChildrenOfKind(kind::kObservedFile, &files);
    int n = 0;
    if (files) files->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> f;
      files->GetItem(i, &f);
      out << TextOf(f.Get(), Prop::FileName);
    }
    return out;
  }
};

TEST_F(EcuProjectSheetTest, ANewProjectGetsItsCompositionAndOpensFromTheRegistry) {
  ScriptFirst([](QDialog* d) {
    Type(d, ecu_project_ctl::kNameEdit, "SeatProject");
    Click(d, IDOK);
  });
  ComPtr<IElement> created;
  ASSERT_EQ(RunNewPropertySheet(kind::kEcuProject, nullptr, Find("/Body/Ecu").Get(), -1, &created), kModalOk)
      << boxes.texts.join("|").toStdString();
  ASSERT_TRUE(created);
  EXPECT_EQ(mr::objsrv::PathOf(created.Get()), "/Body/Ecu/SeatProject");
  ComPtr<IElement> composition;
  ASSERT_EQ(created->GetReference(Prop::RootComposition, &composition), S_OK);
  ASSERT_TRUE(composition);
  EXPECT_EQ(mr::objsrv::PathOf(composition.Get()), "/Body/Ecu/EcuSwComposition");
  EXPECT_EQ(events->batches, 1);
  // The library's "Properties" finds the same sheet.
  EXPECT_TRUE(HasElementPropertySheet(created.Get()));
}

TEST_F(EcuProjectSheetTest, WithoutAProjectFileThereIsNoFilesPageAndOkWritesNothing) {
  const QString before = Saved("system.arxml");
  QStringList tabs;
  QString extract;
  ScriptFirst([&](QDialog* d) {
    tabs = Tabs(d);
    KeepScreenshot(d, "ecu_project");
    extract = EditOf(d, ecu_project_ctl::kExtractVersion)->text();
    EXPECT_TRUE(EditOf(d, ecu_project_ctl::kExtractVersion)->isReadOnly());
    Click(d, IDOK);
  });
  VECUProjectPropSheet sheet(Config());
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(tabs, QStringList({"Properties", "Package", "Description"}));
  EXPECT_EQ(extract, "1.0.0");
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(Saved("system.arxml"), before);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

TEST_F(EcuProjectSheetTest, TheFilesPageListsTheFolderAndATickedFileIsObservedAfterOk) {
  LinkProjectFile("services");
  QStringList tabs, names, states;
  ScriptFirst([&](QDialog* d) {
    tabs = Tabs(d);
    TabsOf(d)->setCurrentIndex(1);
    auto* list = d->findChild<VAdvancedListCtrl*>(QString::number(ecu_project_ctl::kFileList));
    ASSERT_TRUE(list);
    for (int r = 0; r < list->GetItemCount(); ++r) names << list->GetItemText(r, 1);
    for (int r = 0; r < list->GetItemCount(); ++r)
      if (list->GetItemText(r, 1) == "Seat.arxml") list->SetCheck(r, true);
    for (int r = 0; r < list->GetItemCount(); ++r) states << list->GetItemText(r, 2);
    KeepScreenshot(d, "ecu_project_external_files");
    Click(d, IDOK);
  });
  VECUProjectPropSheet sheet(Config());
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(tabs, QStringList({"Properties", "External Service Components", "Package", "Description"}));
  EXPECT_EQ(names, QStringList({"Mirror.arxml", "Seat.arxml"}));
  EXPECT_EQ(states, QStringList({"", "!="}));
  EXPECT_EQ(Observed(), QStringList({"Seat.arxml"}));
}

// The project file is taken without the blanks around it: the same reference typed with blanks
// is no change, and a new one is written as it reads without them.
TEST_F(EcuProjectSheetTest, TheProjectFileIsTakenWithoutTheBlanksAroundIt) {
  const struct {
    const char* before;
    const char* typed;
    int batches;
  } cases[] = {{"Project.mpa", "  Project.mpa  ", 0}, {"Old.mpa", " Project.mpa ", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    LinkProjectFile("services", QString::fromLatin1(c.before));
    ScriptFirst([&](QDialog* d) {
      Type(d, ecu_project_ctl::kProjectFile, QString::fromLatin1(c.typed));
      Click(d, IDOK);
    });
    VECUProjectPropSheet sheet(Config());
    EXPECT_EQ(sheet.DoModal(), kModalOk) << boxes.Firsts().toStdString();
    QVariant stored;
    ASSERT_EQ(Find(kProject)->GetProperty(Prop::ProjectAssistantFile, &stored), S_OK);
    EXPECT_EQ(stored.toString(), QStringLiteral("Project.mpa"));
    EXPECT_EQ(events->batches, c.batches);
  }
}

TEST_F(EcuProjectSheetTest, ImportShowsTheFilesFirstAndTakesThemInThroughTheImportRun) {
  const VXmlImportRunner before = SetXmlImportRunner(VXMLImport::RunRequest);
  const struct {
    const char* what;
    const char* loadExternal;  // "LoadExternalServiceFiles": the run goes without a window
    int answer;
    bool imported;
    bool dialogShown;
  } cases[] = {
      {"No to the list", "0", IDNO, false, false},
      {"Yes: the import dialog shows the files", "0", IDYES, true, true},
      {"Yes with external service files loaded: no dialog", "1", IDYES, true, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has a folder of its own: an imported file stays a file of the workspace.
    const QByteArray folder = "services" + QByteArray::number(++n);
    const QByteArray package = "SeatServices" + QByteArray::number(n);
    WriteText(dir.filePath(folder + "/Seat.arxml"), ServiceFile(package));
    LinkProjectFile(folder);
    const QString seat = QDir(dir.filePath(folder)).canonicalPath() + "/Seat.arxml";
    ASSERT_EQ(t.Root()->WriteSetting(kSectionMisc, kOptLoadExternalServiceFiles, c.loadExternal, nullptr), S_OK);
    boxes.texts.clear();
    boxes.answers = {c.answer};
    QStringList listed;
    bool sheetSeen = false;
    VECUProjectPropSheet sheet(Config());
    Script([&](QDialog* d) {
      if (auto* import = qobject_cast<VXMLImport*>(d)) {
        listed = import->ListedPaths();
        Click(d, IDOK);
        return;
      }
      if (std::exchange(sheetSeen, true)) return;
      TabsOf(d)->setCurrentIndex(1);
      EXPECT_EQ(sheet.ExternalFilesPage()->Import(0), c.imported);
      Click(d, IDOK);
    });
    sheet.DoModal();
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.Firsts().toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith("These 1 files are imported")) << boxes.texts[0].toStdString();
    EXPECT_TRUE(boxes.texts[0].contains(seat));
    EXPECT_EQ(listed, c.dialogShown ? QStringList{seat} : QStringList{});
    EXPECT_EQ(bool(Find("/" + package + "/ServiceByte")), c.imported);
    EXPECT_TRUE(VXMLImport::LastImportList().isEmpty());
  }
  SetXmlImportRunner(before);
}

TEST_F(EcuProjectSheetTest, FoldersOutsideTheWorkspaceAndClimbingReferencesAreRefused) {
  const struct {
    const char* what;
    QByteArray folder;
    QString reference;
    const char* message;
  } cases[] = {
      {"a folder above the workspace", "../elsewhere", "Project.mpa", "These folders of the project file lie outside"},
      {"an absolute folder elsewhere", "/tmp", "Project.mpa", "These folders of the project file lie outside"},
      {"a reference with ..", "services", "services/../Project.mpa", "The project file reference <services/../Project.mpa> climbs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinkProjectFile(c.folder, c.reference);
    boxes.texts.clear();
    VECUProjectPropSheet sheet(Config());
    ScriptFirst([&](QDialog* d) {
      ASSERT_TRUE(sheet.ExternalFilesPage());
      TabsOf(d)->setCurrentIndex(1);
      EXPECT_FALSE(sheet.ExternalFilesPage()->Import(0));
      Click(d, IDCANCEL);
    });
    sheet.DoModal();
    ASSERT_EQ(boxes.texts.size(), 1) << boxes.Firsts().toStdString();
    EXPECT_TRUE(boxes.texts[0].startsWith(c.message)) << boxes.texts[0].toStdString();
    EXPECT_FALSE(Find("/SeatServices"));
  }
}

TEST_F(EcuProjectSheetTest, ALinkedProjectFileBecomesTheWorkspacesProjectAssistantFile) {
  LinkProjectFile("services");
  ASSERT_EQ(Find(kProject)->SetProperty(Prop::ProjectAssistantFile, QString()), S_OK);
  SetWorkspaceProjectAssistantPath(QStringLiteral("Before.mpa"));
  {
    VECUProjectPropSheet sheet(Config());
    auto* data = dynamic_cast<VECUProjectDlgData*>(sheet.GetDlgData().Get());
    ASSERT_TRUE(data->Load(true));
    data->projectAssistantFile = QStringLiteral("Project.mpa");
    ASSERT_EQ(data->Validate(), -1) << boxes.Firsts().toStdString();
    ASSERT_TRUE(StoreInChangeSet(data));
  }
  EXPECT_EQ(GetWorkspaceProjectAssistantPath(), "Project.mpa");
  EXPECT_EQ(TextOf(Find(kProject).Get(), Prop::ProjectAssistantFile), "Project.mpa");
  // Storing the project with the file it has leaves the workspace's file alone.
  SetWorkspaceProjectAssistantPath(QStringLiteral("Other.mpa"));
  {
    VECUProjectPropSheet sheet(Config());
    auto* data = dynamic_cast<VECUProjectDlgData*>(sheet.GetDlgData().Get());
    ASSERT_TRUE(data->Load(true));
    ASSERT_TRUE(StoreInChangeSet(data));
  }
  EXPECT_EQ(GetWorkspaceProjectAssistantPath(), "Other.mpa");
  SetWorkspaceProjectAssistantPath(QString());
}

TEST_F(EcuProjectSheetTest, AProjectFileOfAnotherWorkspaceIsRefused) {
  LinkProjectFile("services");
  WriteText(dir.filePath("Other.mpa"), "<ProjectAssistant><References><MRWorkspace>Other.mcf</MRWorkspace></References>"
                                       "</ProjectAssistant>\n");
  VECUProjectPropSheet sheet(Config());
  auto* data = dynamic_cast<VECUProjectDlgData*>(sheet.GetDlgData().Get());
  ASSERT_TRUE(data->Load(true));
  const struct {
    const char* what;
    QString reference;
    int control;
    const char* message;
  } cases[] = {
      {"the open workspace's", "Project.mpa", -1, ""},
      {"another workspace's", "Other.mpa", ecu_project_ctl::kProjectFile, "The workspace <"},
      {"a missing file", "Missing.mpa", ecu_project_ctl::kProjectFile, "File Missing.mpa does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.texts.clear();
    data->projectAssistantFile = c.reference;
    EXPECT_EQ(data->Validate(), c.control);
    if (c.control < 0) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
    } else {
      ASSERT_EQ(boxes.texts.size(), 1);
      EXPECT_TRUE(boxes.texts[0].startsWith(c.message)) << boxes.texts[0].toStdString();
    }
  }
  // Removing the link asks first; No keeps the sheet on the field.
  boxes.texts.clear();
  boxes.answers = {IDNO};
  data->projectAssistantFile = QString();
  EXPECT_EQ(data->Validate(), ecu_project_ctl::kProjectFile);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("Removing the Merovan Project Assistant file reference"));
  // A question whose default answer is No.
  EXPECT_EQ(boxes.boxes.back().flags, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
}

}  // namespace

namespace {

// A new ECU project named but given no package: OK refuses with the package's message, and the
// sheet shows the "Package" page, never shown before, with the focus on its package path.
TEST_F(EcuProjectSheetTest, ANewProjectWithoutPackageIsRefusedOnThePackagePageNeverShown) {
  QString tab, focused;
  bool open = false;
  ScriptFirst([&](QDialog* d) {
    Type(d, ecu_project_ctl::kNameEdit, "SeatProject");
    Click(d, IDOK);
    open = d->isVisible() && d->result() != kModalOk;
    tab = TabsOf(d)->tabText(TabsOf(d)->currentIndex());
    if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
    KeepScreenshot(d, "ecu_project_package_refused");
    d->reject();
  });
  // As "New ECU Project..." opens it in a workspace without a default package for projects.
  ComPtr<IElement> created;
  EXPECT_NE(RunNewPropertySheet(kind::kEcuProject, nullptr, nullptr, -1, &created), kModalOk);
  EXPECT_FALSE(created);
  EXPECT_TRUE(open);
  EXPECT_EQ(boxes.texts.filter(u"The package reference is missing"_qs).size(), 1) << boxes.texts.join(u'|').toStdString();
  EXPECT_EQ(tab, u"Package"_qs);
  EXPECT_EQ(focused, u"6705"_qs);
  ComPtr<ICollection> projects;
  int n = 0;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kEcuProject, &projects), S_OK);
  projects->GetCount(&n);
  EXPECT_EQ(n, 1);  // the fixture's own only
}

}  // namespace
