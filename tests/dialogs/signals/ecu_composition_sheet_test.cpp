// The ECU composition sheet in its full form on the real object server: the System page edits
// the ECU project the composition belongs to (its system version and package set and saved), its
// fields follow the project file's import setting, and OK without a change writes nothing; the
// question about changed service component files opens the file timestamp details.
#include <QPlainTextEdit>

#include "dialogs/framework/generic_dialogs.h"
#include "dialogs/packages/package_select_dialog.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/signals/ecu_composition_pages.h"
#include "dialogs/signals/timestamp_info_dialog.h"
#include "platform/gui/report_list.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr const char* kBodyComposition = "/Body/Ecu/BodyEcu";
constexpr const char* kCompositionsProject = "/Body/Ecu/BodyProject";

class EcuCompositionSheetTest : public DialogTest {
 protected:
  QString FixtureFolder() const override { return QStringLiteral("ecu_editors"); }
  QStringList FixtureFiles() const override {
    return {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml")};
  }
  VSmartPtr<VDialogConfig> Config() {
    VSmartPtr<VDialogConfig> c(new VECUCompositionDlgConfig);
    c->SetObject(Item(kBodyComposition));
    return c;
  }
  static QStringList Tabs(QDialog* d) {
    QStringList out;
    for (int i = 0; i < TabsOf(d)->count(); ++i) out << TabsOf(d)->tabText(i);
    return out;
  }
};

TEST_F(EcuCompositionSheetTest, TheSystemPageSetsTheProjectsVersionAndPackage) {
  ComPtr<mr::objsrv::IPackage> body = Find("/Body").As<mr::objsrv::IPackage>();
  ComPtr<mr::objsrv::IPackage> systems;
  ASSERT_EQ(body->CreateSubPackage("Systems", &systems), S_OK);
  ResetEvents();
  QStringList tabs;
  QString shownName, shownPackage;
  Script([&](QDialog* d) {
    if (auto* select = qobject_cast<VSelectPackageDlg*>(d)) {
      auto* data = dynamic_cast<VSelectPackageDlgData*>(select->GetDlgData().Get());
      data->SetSelectedPackage(VDataManager::WrapObject(systems.Get()));
      d->done(kModalOk);
      return;
    }
    tabs = Tabs(d);
    TabsOf(d)->setCurrentIndex(1);
    shownName = EditOf(d, ecu_composition_ctl::kSystemName)->text();
    Type(d, ecu_composition_ctl::kSystemVersion, "2.1.0");
    // The package page has a "..." of the same id: the System page's own.
    auto* system = d->findChild<VSystemPropPage*>();
    ASSERT_TRUE(system);
    Click(system, ecu_composition_ctl::kChoosePackage);
    shownPackage = EditOf(system, ecu_composition_ctl::kSystemPackage)->text();
    KeepScreenshot(d, "ecu_composition_system");
    Click(d, IDOK);
  });
  VECUCompositionPropSheet sheet(Config());
  ASSERT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(tabs, QStringList({"ECU Composition", "System", "Package", "Description"}));
  EXPECT_EQ(shownName, "BodyProject");
  EXPECT_EQ(shownPackage, "/Body/Systems");
  EXPECT_FALSE(Find(kCompositionsProject));
  EXPECT_TRUE(Find(kBodyComposition));
  const ComPtr<IElement> moved = Find("/Body/Systems/BodyProject");
  ASSERT_TRUE(moved);
  EXPECT_EQ(TextOf(moved.Get(), Prop::SystemVersion), "2.1.0");
  EXPECT_EQ(events->batches, 1);
  // The package may lie in another file of the workspace: the version is in one of them.
  const QString saved = Saved("system.arxml") + Saved("types.arxml") + Saved("swcs.arxml");
  EXPECT_EQ(saved.count("<SYSTEM-VERSION>2.1.0</SYSTEM-VERSION>"), 1);
}

TEST_F(EcuCompositionSheetTest, OkWithoutAChangeWritesNothing) {
  const QString before = Saved("system.arxml");
  Script([&](QDialog* d) {
    TabsOf(d)->setCurrentIndex(1);
    TabsOf(d)->setCurrentIndex(2);
    Click(d, IDOK);
  });
  VECUCompositionPropSheet sheet(Config());
  EXPECT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(events->batches, 0);
  EXPECT_EQ(Saved("system.arxml"), before);
}

TEST_F(EcuCompositionSheetTest, TheSystemFieldsFollowTheProjectFilesImportSetting) {
  const struct {
    const char* what;
    const char* setting;  // empty: no project file
    bool readOnly;
  } cases[] = {
      {"no project file", nullptr, false},
      {"communication only", "CommunicationOnly", false},
      {"another letter case", "communicationonly", true},
      {"everything", "All", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QFile mpa(dir.filePath("Project.mpa"));
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly));
    mpa.write(QByteArray("<ProjectAssistant><PNTSettings><SelectiveImport>") + (c.setting ? c.setting : "") +
              "</SelectiveImport></PNTSettings></ProjectAssistant>\n");
    mpa.close();
    ASSERT_EQ(Find(kCompositionsProject)->SetProperty(Prop::ProjectAssistantFile, c.setting ? QVariant(dir.filePath("Project.mpa")) : QVariant()),
              S_OK);
    VECUCompositionDlgData data(Config());
    ASSERT_TRUE(data.Load(true));
    for (int id : {3621, 6705, 6706, 16215, 16594, 16595})
      EXPECT_EQ(data.IsControlReadOnly(VECUCompositionDlgData::kSystemPage, id), c.readOnly) << id;
    EXPECT_TRUE(data.IsControlReadOnly(VECUCompositionDlgData::kSystemPage, 16589));
  }
}

TEST_F(EcuCompositionSheetTest, TheChangedFilesQuestionOpensTheTimestampDetails) {
  VFileChangeList changes;
  changes["/ws/services/Seat.arxml"] = {"/ws/services/Seat.arxml", "2026-01-03_10:00:00", "2026-02-01_08:30:15"};
  changes["/ws/services/Mirror.arxml"] = {"/ws/services/Mirror.arxml", "2026-01-03_10:00:00", "-"};
  QStringList rows, columns;
  QString caption;
  Script([&](QDialog* d) {
    if (auto* details = qobject_cast<VECUCTimestampInfoDlg*>(d)) {
      caption = d->windowTitle();
      KeepScreenshot(d, "file_timestamp_details");
      for (int r = 0; r < details->List()->GetItemCount(); ++r)
        rows << details->List()->GetItemText(r, 0) + "|" + details->List()->GetItemText(r, 1) + "|" +
                    details->List()->GetItemText(r, 2);
      for (int c = 0; c < details->List()->GetColumnCount(); ++c)
        columns << details->List()->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      Click(d, IDOK);
      return;
    }
    Click(d, VExternalFilesModifiedDlg::kDetails);
    Click(d, VExternalFilesModifiedDlg::kNo);
  });
  EXPECT_EQ(AskReloadExternalFiles(Find(kCompositionsProject).Get(), changes), IDNO);
  EXPECT_EQ(caption, "File Timestamp Details");
  EXPECT_EQ(columns, QStringList({"File", "during last import", "current value"}));
  EXPECT_EQ(rows, QStringList({"/ws/services/Mirror.arxml|2026-01-03 10:00:00|-",
                               "/ws/services/Seat.arxml|2026-01-03 10:00:00|2026-02-01 08:30:15"}));
  EXPECT_EQ(events->batches, 0);
}

}  // namespace
