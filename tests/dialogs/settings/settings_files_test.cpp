// The about dialog's library list, the save-as dialog and the workspace conversion question.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "platform/imex/schemas.h"
#include "app/workspace.h"
#include "core/object/workspace_access.h"
#include "dialogs/settings/about_dialog.h"
#include "dialogs/settings/save_as_dialog.h"
#include "dialogs/settings/settings_strings.h"
#include "dialogs/settings/shell_dialogs.h"
#include "platform/gui/natural_compare.h"
#include "platform/com/factory.h"
#include "platform/gui/report_list.h"
#include "util/version_texts.h"
#include "settings_fixture.h"
#include "tests/schema_check.h"

using mr::objsrv::Prop;

namespace {

// Returns the texts of one column from top to bottom as the list now stands, so an index into the
// result is also a row number for GetItemText. An empty list gives an empty result.
QStringList ColumnSettingsFiles(VAdvancedListCtrl* list, int column) {
  QStringList out;
  for (int r = 0; r < list->GetItemCount(); ++r) out << list->GetItemText(r, column);
  return out;
}

TEST(AboutDialog, ListsTheLibrariesAndSortsByTheClickedColumn) {
  EnsureDialogTestApp();
  VAboutDlg dialog;
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("More Info About Merovan Pentaro"));
  VAdvancedListCtrl* list = dialog.List();
  ASSERT_EQ(list->GetColumnCount(), 4);
  const QStringList heads = {"Name", "Version", "Required Version", "Path"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(list->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), heads[c]);
  const QStringList names = ColumnSettingsFiles(list, 0);
  // The shared libraries are listed whether or not an installation registers them.
  for (const char* fixed : {"Parlotte.dll", "MR4SharedComponentProxy64.dll"}) {
    // indexOf answers -1 for a missing name; the assertion below stops the test before that could
    // be used as a row.
    const int row = int(names.indexOf(QLatin1String(fixed)));
    ASSERT_GE(row, 0) << fixed;
    // Nothing in this test registers a library, so the version text stays empty while the required
    // version is still shown.
    EXPECT_EQ(list->GetItemText(row, 1), QString());
    EXPECT_FALSE(list->GetItemText(row, 2).isEmpty());
  }
  QStringList sorted = names;
  // std::sort needs a strict "less than", so the three-way result counts only when below zero;
  // equal names must compare false in both directions.
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return CompareNatural(a, b) < 0; });
  EXPECT_EQ(names, sorted);
  // A click on a heading sorts by it; a second click reverses; the rows stay whole.
  const int rows = list->GetItemCount();
  // The two clicks on the same heading must give mirrored columns. Only the texts of that column
  // are compared, so rows that share a required version may stand in either order.
  list->SortByClick(2);
  QStringList first = ColumnSettingsFiles(list, 2);
  list->SortByClick(2);
  QStringList second = ColumnSettingsFiles(list, 2);
  std::reverse(second.begin(), second.end());
  EXPECT_EQ(first, second);
  EXPECT_EQ(list->GetItemCount(), rows);
}

// A library whose ProgID an installation registers shows the file that serves it and that
// file's version; the other keeps empty texts beside its required version.
TEST(AboutDialog, ARegisteredLibraryShowsItsFileAndVersion) {
  // Qt cannot build a widget before the application object exists, so this has to come ahead of
  // the dialog.
  EnsureDialogTestApp();
  const QString progId = QStringLiteral("MRW.VudivIVIdiredi.Shared");
  // The creator hands out a null pointer because only the registration matters here. It has to
  // precede the path lookup and the dialog, which both depend on the ProgID being known.
  mr::com::ProgIdFactory::Register(progId, [] { return mr::com::ComPtr<mr::com::IUnknown>(); });
  const QString server = GetInProcServerPathOfProgId(progId);
  VModuleVersionInfo info;
  // Each 32-bit half packs two numbers, the first in the upper 16 bits. With 1 and 2 here and 7
  // and 1 below, the dialog's text is "1.2.7 (SP1)".
  info.fileVersionMS = (1u << 16) | 2u;
  info.fileVersionLS = (7u << 16) | 1u;  // build 7, service pack 1
  RegisterModuleVersionInfo(server, info);
  VAboutDlg dialog;
  // Undone as soon as the dialog is built, since its rows keep the texts they were filled with.
  // Waiting until the end would let a failed ASSERT, which returns at once, leave the
  // registrations behind for later tests.
  mr::com::ProgIdFactory::Unregister(progId);
  UnregisterModuleVersionInfo(server);
  VAdvancedListCtrl* list = dialog.List();
  const QStringList names = ColumnSettingsFiles(list, 0);
  const int shared = int(names.indexOf(QStringLiteral("Parlotte.dll")));
  const int proxy = int(names.indexOf(QStringLiteral("MR4SharedComponentProxy64.dll")));
  ASSERT_GE(shared, 0);
  ASSERT_GE(proxy, 0);
  // Without this, an empty server path would match an empty path column and the comparison further
  // down would prove nothing.
  ASSERT_FALSE(server.isEmpty());
  EXPECT_EQ(list->GetItemText(shared, 1), QStringLiteral("1.2.7 (SP1)"));
  EXPECT_EQ(list->GetItemText(shared, 2), QStringLiteral("1.2"));
  EXPECT_EQ(list->GetItemText(shared, 3), server);
  EXPECT_EQ(list->GetItemText(proxy, 1), QString());
  EXPECT_EQ(list->GetItemText(proxy, 2), QStringLiteral("1.0"));
  EXPECT_EQ(list->GetItemText(proxy, 3), QString());
}

class SaveAsTest : public SettingsTest {};

// InitFrom runs twice on the same data object, first without and then with a project element in
// the workspace, so the second call must refresh the flag set by the first.
TEST_F(SaveAsTest, DataTakesPathReleaseAndProjectFromTheWorkspace) {
  Open({"packages.arxml"});
  const QString mcf = dir.filePath(QStringLiteral("%1/W.mcf").arg(opened_));
  VSaveAsDlgData data;
  data.InitFrom(Root(), mcf);
  EXPECT_EQ(data.path, mcf);
  // The release the workspace is written in (4.3.0), so that saving under another name does not
  // convert it.
  EXPECT_EQ(data.schemaCode, 32);
  EXPECT_FALSE(data.project);
  // The project flag is expected only once an ECU project with an assistant file is in the model;
  // the element and its property are both set before the data is filled again.
  mr::com::ComPtr<mr::objsrv::IElement> project = model->Create(mr::objsrv::kind::kEcuProject, Find("/Interfaces"), "Ecu");
  ASSERT_TRUE(project);
  ASSERT_EQ(project->SetProperty(Prop::ProjectAssistantFile, QStringLiteral("Project.mpa")), S_OK);
  data.InitFrom(Root(), mcf);
  EXPECT_TRUE(data.project);
  // InitFrom must give back any read access it takes; a depth above zero would mean that one is
  // still held.
  EXPECT_EQ(VWspReadAccess::Depth(), 0);
}

// The codes have a gap (25 is followed by 28), so a list position cannot be computed from a code.
// Position 4, for example, holds code 31, whose label is AUTOSAR 4.2.2.
TEST_F(SaveAsTest, VersionItemsPairLabelsWithTheReleasesInOrder) {
  const auto items = SaveAsVersionItems(settings_text::kSaveAsVersions);
  const std::vector<int> codes = {25, 28, 29, 30, 31, 32, 33, 34, 35, 36};
  ASSERT_EQ(items.size(), codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(items[i].first, codes[i]) << i;
  EXPECT_EQ(items[4].second, QStringLiteral("Merovan Config. Files (*.mcf) AUTOSAR 4.2.2"));
}

// The dialog answers through the data object it is built on: each case fills path, code and
// project flag, runs the dialog by script and reads the same object back. After OK it holds the
// answers, after Cancel the values it started with.
TEST_F(SaveAsTest, DialogAnswersPathAndCode) {
  struct Case {
    const char* what;
    int code;
    bool project;
    std::function<void(VSaveAsDlg*)> work;
    int result;
    QString path;
    int answeredCode;
  };
  const QString original = QStringLiteral("/w/Old.mcf");
  const QString chosen = QStringLiteral("/w/New.mcf");
  const std::vector<Case> cases = {
      {"ok", 33, false, [](VSaveAsDlg* d) { Click(d, kIdOk); }, kModalOk, original, 33},
      // A code the list does not hold selects nothing, and OK answers 4.0.3.
      {"unknown code", 26, false, [](VSaveAsDlg* d) { Click(d, kIdOk); }, kModalOk, original, 25},
      {"another release",
       31,
       false,
       [](VSaveAsDlg* d) {
         // Position 9 is the last of the ten releases, code 36, so OK must turn the starting 31
         // into 36.
         d->findChild<QComboBox*>("16798")->setCurrentIndex(9);
         Click(d, kIdOk);
       },
       kModalOk, original, 36},
      // Browse keeps the chosen release.
      {"browse",
       34,
       false,
       [](VSaveAsDlg* d) {
         // Browse takes its file from the answer queued in boxes.files, so the path becomes the
         // chosen one while code 34 stays.
         Click(d, VSaveAsDlg::kBrowse);
         Click(d, kIdOk);
       },
       kModalOk, chosen, 34},
      {"cancel", 30, false,
       [](VSaveAsDlg* d) {
         // Position 0 stands for code 25. The expected 30 shows that Cancel drops a selection
         // already made.
         d->findChild<QComboBox*>("16798")->setCurrentIndex(0);
         Click(d, kIdCancel);
       },
       kModalCancel, original, 30},
      // The path of a project-assistant project stays.
      {"project",
       32,
       true,
       [](VSaveAsDlg* d) {
         // Checked inside the script because Qt reports a child as visible only while its window
         // is shown.
         EXPECT_TRUE(d->findChild<QLabel*>("16800")->isVisible());
         EXPECT_FALSE(ButtonOf(d, VSaveAsDlg::kBrowse)->isEnabled());
         Click(d, kIdOk);
       },
       kModalOk, original, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Queued afresh for every case, though only the browse case asks for it; the others must end
    // with the original path.
    boxes.files = {{chosen}};
    VSaveAsDlgData data;
    data.path = original;
    data.schemaCode = c.code;
    data.project = c.project;
    VSaveAsDlg dialog(data, settings_text::kSaveAsVersions);
    if (c.code == 26) { EXPECT_EQ(dialog.FindSchemaIndex(26), -1); }
    EXPECT_EQ(ButtonOf(&dialog, VSaveAsDlg::kBrowse)->isEnabled(), !c.project);
    EXPECT_EQ(RunScripted(dialog, c.work), c.result);
    EXPECT_EQ(data.path, c.path);
    EXPECT_EQ(data.schemaCode, c.answeredCode);
  }
}

// The expected results 6 and 7 are the Win32 values IDYES and IDNO; Escape ends with the cancel
// result instead.
TEST_F(SaveAsTest, ConversionQuestionAnswersYesNoOrCancel) {
  struct Case {
    const char* what;
    std::function<void(VConvertWorkspaceDlg*)> work;
    int result;
    bool deleteObsolete;
  };
  const std::vector<Case> cases = {
      {"yes", [](VConvertWorkspaceDlg* d) { Click(d, VConvertWorkspaceDlg::kYes); }, 6, false},
      {"yes and delete",
       [](VConvertWorkspaceDlg* d) {
         Click(d, VConvertWorkspaceDlg::kDeleteObsolete);
         Click(d, VConvertWorkspaceDlg::kYes);
       },
       6, true},
      {"no", [](VConvertWorkspaceDlg* d) { Click(d, VConvertWorkspaceDlg::kNo); }, 7, false},
      {"escape", [](VConvertWorkspaceDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }, kModalCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VConvertWorkspaceDlg dialog(QStringLiteral("/w/Old.mcf"));
    // The box starts unticked, so files are deleted only after a deliberate click.
    EXPECT_FALSE(IsChecked(&dialog, VConvertWorkspaceDlg::kDeleteObsolete));
    EXPECT_TRUE(dialog.findChild<QLabel*>("16884")->text().startsWith("This workspace was created by a previous"));
    EXPECT_EQ(RunScripted(dialog, c.work), c.result);
    EXPECT_EQ(dialog.deleteObsolete, c.deleteObsolete);
  }
}

}  // namespace

namespace {

// The conversion is accepted only when the run is not quiet, a question is set and its answer is
// IDYES. The quiet case also carries a question that would answer yes, which shows that it is
// never called.
TEST_F(SaveAsTest, AnInteractiveRunAsksAQuietRunNeverConvertsAnOldWorkspaceOnDisk) {
  struct Case {
    const char* what;
    bool quiet;
    bool asks;
    int answer;
    bool answerDelete;
    bool accepted;
    bool deleteObsolete;
  };
  const Case cases[] = {
      {"yes", false, true, IDYES, true, true, true},
      {"yes, keep files", false, true, IDYES, false, true, false},
      {"no", false, true, IDNO, true, false, false},
      // A run without a user never converts on disk (its open converts in memory) and asks nothing.
      {"silent", true, true, IDYES, true, false, false},
      {"no question", false, false, IDYES, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    output.lines.clear();
    boxes.texts.clear();
    VWorkspace workspace;
    workspace.quiet = c.quiet;
    int asked = 0;
    if (c.asks)
      workspace.askConvert = [&](const QString& path, bool* remove) {
        ++asked;
        EXPECT_EQ(path, QStringLiteral("/w/Old.mcf"));
        *remove = c.answerDelete;
        return c.answer;
      };
    // Starts as true so that the cases expecting false prove that AcceptConversion clears it. In
    // the "no" case the question itself also asks for deletion, and the refusal must override
    // that.
    bool remove = true;
    EXPECT_EQ(workspace.AcceptConversion(QStringLiteral("/w/Old.mcf"), &remove), c.accepted);
    EXPECT_EQ(remove, c.deleteObsolete);
    // The question comes exactly once or not at all: 1 for "yes", 0 for "silent" although its
    // question is set.
    EXPECT_EQ(asked, c.asks && !c.quiet ? 1 : 0);
    EXPECT_TRUE(boxes.texts.isEmpty());
  }
}

}  // namespace

namespace {

// Maps the name of each file directly in the folder to its bytes, so comparing two results shows
// added, removed and changed files alike. Hidden files are included; subfolders are not entered. A
// file that cannot be opened counts as empty.
QMap<QString, QByteArray> FolderFiles(const QString& folder) {
  QMap<QString, QByteArray> s;
  for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
    QFile f(fi.filePath());
    s[fi.fileName()] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  return s;
}

// Opening an AUTOSAR 3 workspace asks "Convert Workspace": Yes converts (deleting the obsolete
// files only when ticked, the originals byte for byte otherwise) and opens, No and Escape leave
// the folder as it was; a quiet run asks nothing, opens the workspace converted in memory and
// leaves the folder as it was.
TEST_F(SaveAsTest, OpeningAnAutosar3WorkspaceAsksToConvertIt) {
  struct Case {
    const char* what;
    bool quiet;
    std::function<void(VConvertWorkspaceDlg*)> answer;
    int opened;
    bool obsoleteKept;
  };
  const Case cases[] = {
      {"yes", false, [](VConvertWorkspaceDlg* d) { Click(d, VConvertWorkspaceDlg::kYes); }, 1, true},
      {"yes, delete obsolete files", false,
       [](VConvertWorkspaceDlg* d) {
         Click(d, VConvertWorkspaceDlg::kDeleteObsolete);
         Click(d, VConvertWorkspaceDlg::kYes);
       },
       1, false},
      {"no", false, [](VConvertWorkspaceDlg* d) { Click(d, VConvertWorkspaceDlg::kNo); }, 0, true},
      {"escape", false, [](VConvertWorkspaceDlg* d) { QTest::keyClick(d, Qt::Key_Escape); }, 0, true},
      {"quiet run", true, nullptr, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    for (const QFileInfo& fi : QDir(QStringLiteral(MR_TEST_DATA "/arxml/ar3")).entryInfoList(QDir::Files))
      ASSERT_TRUE(QFile::copy(fi.filePath(), folder.filePath(fi.fileName())));
    // Taken after the copying and before the open, as the state that every later comparison refers
    // to.
    const auto before = FolderFiles(folder.path());
    boxes = RecordingBoxes();
    output.lines.clear();
    VWorkspace workspace;
    workspace.quiet = c.quiet;
    workspace.askConvert = AskConvertWorkspace;
    int asked = 0;
    // Counts every dialog, not just the conversion question, so the count of 1 below also rules
    // out a second one. The script must outlive the open, during which the dialog appears; the
    // quiet case has no answer to run.
    ScopedDialogScript script([&](QDialog* d) {
      ++asked;
      if (auto* convert = dynamic_cast<VConvertWorkspaceDlg*>(d); convert && c.answer) c.answer(convert);
    });
    EXPECT_EQ(workspace.OpenWorkspaceFile(folder.filePath(QStringLiteral("Types30.mcf"))), c.opened);
    EXPECT_EQ(asked, c.quiet ? 0 : 1);
    if (!c.opened) {
      EXPECT_EQ(FolderFiles(folder.path()), before);
      EXPECT_TRUE(boxes.texts.isEmpty());
      continue;
    }
    // The _AR4 files are the mark of a conversion on disk; a quiet run opens the workspace as well
    // but must not create them.
    EXPECT_EQ(QFileInfo::exists(folder.filePath(QStringLiteral("types_302_AR4.arxml"))), !c.quiet);
    if (!c.quiet) {
      for (const char* made : {"types_302_AR4.arxml", "AUTOSAR3_BaseTypes_AR4.arxml"})
        EXPECT_EQ(mr::test::SchemaFindings(folder.filePath(QString::fromUtf8(made))), QStringList()) << made;
    }
    const auto after = FolderFiles(folder.path());
    for (const char* old : {"Types30.mcf", "types_302.arxml", "types_302.dcb", "types_302.genattr"}) {
      const QString name = QString::fromUtf8(old);
      if (name.endsWith(u".mcf") && !c.quiet) continue;  // the conversion's own workspace file
      // With "yes" types_302.arxml is still there with its old bytes; with the deletion ticked it
      // is gone, together with its .dcb and .genattr companions.
      EXPECT_EQ(after.contains(name), c.obsoleteKept) << old;
      if (c.obsoleteKept) {
        EXPECT_EQ(after.value(name), before.value(name)) << old;
      }
    }
    if (c.quiet) {
      // Compares the whole folder, so a stray new file is caught too, which the loop over the
      // known names would miss.
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(boxes.texts.size(), c.quiet ? 0 : 1);
    if (!c.quiet) {
      EXPECT_TRUE(boxes.texts.value(0).startsWith(QStringLiteral("Workspace conversion finished.")));
    }
    EXPECT_TRUE(output.lines.join(QString()).contains(
        c.quiet ? QStringLiteral("is an AUTOSAR 3 workspace: it is read in its AUTOSAR %1 form, converted in memory")
                      .arg(mr::imex::DefaultSchema().release)
                : QStringLiteral("types_302.arxml (AUTOSAR 3.0.2) converted to")))
        << output.lines.join(QString()).toStdString();
    {
      // The element is looked up under read access, and the block ends that access before the
      // workspace is closed. The pointer is tested besides the result code, so a success without
      // an element fails as well.
      VWspReadAccess read;
      mr::com::ComPtr<mr::objsrv::IElement> e;
      EXPECT_TRUE(SUCCEEDED(workspace.Server()->FindByPath(QStringLiteral("/Types302/Counter"), &e)) && e);
    }
    EXPECT_EQ(workspace.CloseWorkspace(false), 1);
    // Compared once more because closing must not write the converted form to disk either.
    if (c.quiet) {
      EXPECT_EQ(FolderFiles(folder.path()), before);
    }
  }
}

}  // namespace
