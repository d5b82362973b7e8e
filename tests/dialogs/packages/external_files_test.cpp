// The external files of an ECU project: stored names resolved inside the project's folder only
// (no "..", no absolute names, "\" of older workspaces, letter case of the files), the time
// stamps loaded, the references written back, and the dialog that edits them.
#include <QDateTime>
#include <QDir>
#include <QListWidget>

#include "app/project_assistant.h"
#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/packages/external_files_dialog.h"
#include "package_fixture.h"
#include "platform/objsrv/change_set_scope.h"
#include "util/macro_expansion.h"
#include "util_model/workspace_file_source.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

constexpr const char* kEcu = "/Body/Ecus/FrontEcu";

void WriteFile(const QString& path, const QDateTime& modified = {}) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write("<AUTOSAR/>\n");
  f.flush();
  if (modified.isValid()) {
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
  }
}

QDateTime At(const char* text) { return QDateTime::fromString(text, "yyyy-MM-dd_HH:mm:ss"); }

class ExternalFilesTest : public PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    MacroEnvironment env;
    env.loadProjectAssistant = ReadProjectAssistantFolders;
    SetMacroEnvironment(env);
    services = dir.filePath("services");
    WriteFile(services + "/Seat.arxml", At("2026-01-03_00:00:00"));
    WriteFile(services + "/sub/mirror.arxml", At("2026-01-12_00:00:00"));
    WriteFile(services + "/Other.arxml");
    WriteFile(dir.filePath("outside.arxml"));
    QFile mpa(dir.filePath("Project.mpa"));
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly));
    mpa.write("<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Folders><ServiceComponents>services</ServiceComponents>"
              "</Folders>\n</ProjectAssistant>\n");
    mpa.close();
    ASSERT_EQ(Find(kEcu)->SetProperty(Prop::ProjectAssistantFile, dir.filePath("Project.mpa")), S_OK);
    ResetEvents();
  }
  void TearDown() override {
    SetMacroEnvironment({});
    PackageTest::TearDown();
  }
  // The stored references as "name=stamp", in model order.
  QStringList References() {
    QStringList out;
    ComPtr<ICollection> files;
    Find(kEcu)->GetChildrenOfKind(mr::objsrv::kind::kObservedFile, &files);
    int n = 0;
    files->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> f;
      files->GetItem(i, &f);
      out << TextOf(f.Get(), Prop::FileName) + "=" + TextOf(f.Get(), Prop::TimeStamp);
    }
    return out;
  }
  QString services;
};

// The ECU project's dialog data as the project sheet holds it: the folder of its files.
class FolderData : public VDialogData, public VExternalFilesFolderSource {
 public:
  explicit FolderData(QString folder) : folder_(std::move(folder)) {}
  QString GetExternalFilesFolder() const override { return folder_; }

 private:
  QString folder_;
};

QStringList Loaded(const VExternalFilesDlgData& files) {
  QStringList out;
  for (const auto& [key, entry] : files.GetFiles()) out << key + ":" + entry.fileName + "=" + entry.timeStamp;
  return out;
}

TEST_F(ExternalFilesTest, StoredNamesCountOnlyInsideTheFolder) {
  ASSERT_TRUE(QFile::link(dir.filePath("outside.arxml"), services + "/link.arxml"));
  struct Case {
    const char* stored;
    const char* found;  // below the folder; null: not found
  } cases[] = {
      {"Seat.arxml", "Seat.arxml"},
      {"seat.ARXML", "Seat.arxml"},
      {"sub\\Mirror.ARXML", "sub/mirror.arxml"},
      {"sub/../Seat.arxml", "Seat.arxml"},
      {"./Other.arxml", "Other.arxml"},
      {"../outside.arxml", nullptr},
      {"..\\outside.arxml", nullptr},
      {"sub/../../outside.arxml", nullptr},
      {"link.arxml", nullptr},
      {"sub", nullptr},
      {"Gone.arxml", nullptr},
      {"", nullptr},
      {"C:\\services\\Seat.arxml", nullptr},
  };
  for (const Case& c : cases) {
    const QString found = ResolveFileInFolder(services, c.stored);
    EXPECT_EQ(found, c.found ? QDir(services).filePath(c.found) : QString()) << c.stored;
  }
  // An absolute name, even of a file inside the folder.
  EXPECT_EQ(ResolveFileInFolder(services, services + "/Seat.arxml"), QString());
  EXPECT_EQ(ResolveFileInFolder(QString(), "Seat.arxml"), QString());
}

TEST_F(ExternalFilesTest, LoadKeepsTheFilesThatAreThereWithTheirStoredStamps) {
  FolderData project(services);
  VExternalFilesDlgData files(Item(kEcu), &project);
  ASSERT_TRUE(files.Load(false));
  EXPECT_EQ(Loaded(files), QStringList({"SEAT.ARXML:Seat.arxml=2026-01-05_08:00:00",
                                        "SUB/MIRROR.ARXML:sub\\Mirror.ARXML=2026-01-06_08:00:00"}));
  EXPECT_TRUE(files.IsFileSelected("seat.arxml"));
  EXPECT_TRUE(files.IsFileSelected("SUB/mirror.arxml"));
  EXPECT_FALSE(files.IsFileSelected("Gone.arxml"));
  // With the flag set nothing happens.
  VExternalFilesDlgData untouched(Item(kEcu), &project);
  EXPECT_TRUE(untouched.Load(true));
  EXPECT_TRUE(untouched.GetFiles().empty());
}

TEST_F(ExternalFilesTest, TheOpeningTimeAndTheFileTimesGiveTheStampsWhenTheOptionIsOn) {
  VWorkspaceOptions options;
  options.Load(t.Root());
  options.SetFlag(kOptLoadExternalServiceFiles, true);
  ASSERT_EQ(options.Store(t.Root()), S_OK);
  FolderData project(services);
  VExternalFilesDlgData files(Item(kEcu), &project);
  files.SetWorkspaceOpenTime("2026-01-10_00:00:00");
  ASSERT_TRUE(files.Load(false));
  // Seat: last changed before the opening, so its file time. Mirror: changed after it, so the
  // later of its stamp and the opening.
  EXPECT_EQ(Loaded(files), QStringList({"SEAT.ARXML:Seat.arxml=2026-01-03_00:00:00",
                                        "SUB/MIRROR.ARXML:sub\\Mirror.ARXML=2026-01-10_00:00:00"}));
}

TEST_F(ExternalFilesTest, StoreWritesWhatIsTickedAndDropsWhatIsNotThere) {
  FolderData project(services);
  VExternalFilesDlgData files(Item(kEcu), &project);
  ASSERT_TRUE(files.Load(false));
  files.RemoveFile("SEAT.arxml");
  files.AddFile("Other.arxml");
  files.AddFile("other.ARXML");  // the same file
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(files.Store(false));
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(References(), QStringList({"sub\\Mirror.ARXML=2026-01-06_08:00:00", "Other.arxml="}));
  EXPECT_EQ(events->batches, 1);
}

// Files ticked together are written in the order of their names, whatever the order of the
// ticks; a file the project names twice keeps its first reference, which takes the stamp of the
// last; a second store writes nothing.
TEST_F(ExternalFilesTest, NewFilesFollowInTheOrderOfTheirNamesAndAFileNamedTwiceKeepsOneReference) {
  WriteFile(services + "/Zeta.arxml");
  WriteFile(services + "/alpha.arxml");
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    ComPtr<IElement> again;
    ASSERT_EQ(Find(kEcu)->CreateChild(mr::objsrv::kind::kObservedFile, QString(), -1, &again), S_OK);
    ASSERT_EQ(again->SetProperty(Prop::FileName, QStringLiteral("SEAT.arxml")), S_OK);
    ASSERT_EQ(again->SetProperty(Prop::TimeStamp, QStringLiteral("2026-02-01_00:00:00")), S_OK);
    ASSERT_EQ(set.Commit(), S_OK);
  }
  FolderData project(services);
  VExternalFilesDlgData files(Item(kEcu), &project);
  ASSERT_TRUE(files.Load(false));
  EXPECT_EQ(Loaded(files), QStringList({"SEAT.ARXML:SEAT.arxml=2026-02-01_00:00:00",
                                        "SUB/MIRROR.ARXML:sub\\Mirror.ARXML=2026-01-06_08:00:00"}));
  files.AddFile("Zeta.arxml");
  files.AddFile("Other.arxml");
  files.AddFile("alpha.arxml");
  ResetEvents();
  for (int round = 0; round < 2; ++round) {
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(files.Store(false));
    ASSERT_EQ(set.Commit(), S_OK);
  }
  EXPECT_EQ(References(), QStringList({"Seat.arxml=2026-02-01_00:00:00", "sub\\Mirror.ARXML=2026-01-06_08:00:00",
                                       "alpha.arxml=", "Other.arxml=", "Zeta.arxml="}));
  EXPECT_EQ(events->batches, 1);
}

TEST_F(ExternalFilesTest, WithoutAFolderNothingIsDropped) {
  FolderData project{QString()};
  VExternalFilesDlgData files(Item(kEcu), &project);
  ASSERT_TRUE(files.Load(false));
  EXPECT_TRUE(files.GetFiles().empty());
  ASSERT_TRUE(files.Store(false));
  EXPECT_EQ(References().size(), 4);
}

TEST_F(ExternalFilesTest, TheDialogTicksTheReferencedFilesAndOkWritesTheChanges) {
  for (const int button : {kIdCancel, kIdOk}) {
    QStringList shown;
    QString folder;
    VExternalFilesDlg dialog(Item(kEcu));
    Script([&](QDialog* d) {
      if (button == kIdOk) KeepScreenshot(d, "external_files");
      folder = EditOf(d, VExternalFilesDlg::kFolderEdit)->text();
      auto* list = d->findChild<QListWidget*>(QString::number(VExternalFilesDlg::kFileList));
      for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
      for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(list->item(i)->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
      Click(d, button);
    });
    const int r = dialog.DoModal();
    EXPECT_EQ(folder, QDir::toNativeSeparators(services + "/"));
    EXPECT_EQ(shown, QStringList({"Other.arxml-", "Seat.arxml+"}));
    if (button == kIdOk) {
      EXPECT_EQ(r, kModalOk);
      EXPECT_EQ(References(), QStringList({"sub\\Mirror.ARXML=2026-01-06_08:00:00", "Other.arxml="}));
    } else {
      EXPECT_EQ(r, kModalCancel);
      EXPECT_EQ(References().size(), 4);
      EXPECT_EQ(events->batches, 0);
    }
  }
}

TEST_F(ExternalFilesTest, AProjectWithoutAFolderSaysSoAndKeepsItsReferences) {
  ASSERT_EQ(Find(kEcu)->SetProperty(Prop::ProjectAssistantFile, QString()), S_OK);
  Script([&](QDialog* d) { Click(d, kIdOk); });
  VExternalFilesDlg dialog(Item(kEcu));
  EXPECT_EQ(dialog.DoModal(), kModalOk);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("The ECU project FrontEcu names no folder")) << boxes.texts[0].toStdString();
  EXPECT_EQ(References().size(), 4);
}

}  // namespace
