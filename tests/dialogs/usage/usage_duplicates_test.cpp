// The duplicate UUIDs dialog on the real object server.
#include "core/object/command_item.h"
#include "core/object/library_items.h"
#include "dialogs/usage/duplicate_uuids_dialog.h"
#include "dialogs/usage/usage_strings.h"
#include "usage_fixture.h"

namespace {

namespace ctl = usage_ctl;
constexpr char kSensorUuid[] = "5E0A61C2-0003-4000-8000-000000000003";
constexpr char kUnitUuid[] = "5E0A61C2-0002-4000-8000-000000000002";

class DuplicatesTest : public UsageTest {
 protected:
  int Run(const std::function<void(VDuplicateUUIDsDlg*)>& work) {
    VDuplicateUUIDsDlg dialog{VDuplicateUUIDsDlgData()};
    return RunScripted<VDuplicateUUIDsDlg, VDuplicateUUIDsDlg>(dialog, work);
  }
  QString Uuid(const QString& path) { return TextOf(Find(path).Get(), mr::objsrv::Prop::Uuid); }
};

TEST_F(DuplicatesTest, ListsEveryElementThatSharesItsUuid) {
  Run([&](VDuplicateUUIDsDlg* d) {
    EXPECT_EQ(d->windowTitle(), "Objects with duplicate UUIDs");
    EXPECT_EQ(Names(d->Rows()), (std::set<QString>{"Sensor", "Orphan", "KmPerHour", "Volt"}));
    const int volt = RowOf(d->Rows(), "Volt");
    EXPECT_EQ(d->Rows().Row(volt).texts, (QStringList{"Volt", "Unit", "/Types", kUnitUuid}));
    EXPECT_TRUE(Enabled(d, ctl::kDeleteAll));
    EXPECT_FALSE(Enabled(d, ctl::kDelete));
    SelectRows(d->List(), {volt});
    EXPECT_TRUE(Enabled(d, ctl::kDelete));
  });
}

TEST_F(DuplicatesTest, RemoveAllClearsOnlyWritableElements) {
  Run([&](VDuplicateUUIDsDlg* d) {
    Click(d, ctl::kDeleteAll);
    // The read-only unit keeps its UUID, which no other element carries now.
    EXPECT_EQ(Column(d->Rows(), 0), QStringList{"<None>"});
    EXPECT_FALSE(Enabled(d, ctl::kDeleteAll));
    SelectRows(d->List(), {0});
    EXPECT_FALSE(Enabled(d, ctl::kDelete));
  });
  EXPECT_EQ(Uuid("/Types/Volt"), kUnitUuid);
  for (const char* path : {"/Types/KmPerHour", "/Components/Sensor", "/Components/Orphan"})
    EXPECT_TRUE(Uuid(path).isEmpty()) << path;
}

TEST_F(DuplicatesTest, RemoveUuidTakesTheSelectedRowsAlsoWhenAllAreSelected) {
  struct Case {
    std::vector<QString> selected;
    std::set<QString> left;
  } cases[] = {
      {{"Orphan"}, {"KmPerHour", "Volt"}},
      {{"Sensor", "Orphan", "KmPerHour", "Volt"}, {"<None>"}},
  };
  for (const Case& c : cases) {
    Run([&](VDuplicateUUIDsDlg* d) {
      QList<int> rows;
      for (const QString& name : c.selected) rows << RowOf(d->Rows(), name);
      SelectRows(d->List(), rows);
      Click(d, ctl::kDelete);
      EXPECT_EQ(Names(d->Rows()), c.left);
    });
    // Back to the UUIDs of the files for the next case.
    for (const char* path : {"/Components/Sensor", "/Components/Orphan"})
      ASSERT_EQ(Find(path)->SetProperty(mr::objsrv::Prop::Uuid, QString::fromLatin1(kSensorUuid)), S_OK);
    ASSERT_EQ(Find("/Types/KmPerHour")->SetProperty(mr::objsrv::Prop::Uuid, QString::fromLatin1(kUnitUuid)), S_OK);
  }
  EXPECT_EQ(Uuid("/Types/Volt"), kUnitUuid);
}

TEST_F(DuplicatesTest, TheCommandOpensItWhileAWorkspaceIsOpen) {
  QStringList titles;
  Script([&](QDialog* d) { titles << d->windowTitle(); });
  VSmartPtr<VCommandItem> item(new VElementCommandItem(VSelection{}));
  item->Execute(cmd::kFindDuplicateUuids, nullptr);
  EXPECT_EQ(titles, QStringList{"Objects with duplicate UUIDs"});
  GetDataManager()->ClearModel();
  item->Execute(cmd::kFindDuplicateUuids, nullptr);
  EXPECT_EQ(titles.size(), 1);
}

}  // namespace
