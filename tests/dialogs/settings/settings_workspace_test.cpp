// The workspace settings sheet on the real object server: what its pages show, what OK and Apply
// write (only what changed), Cancel, the notification of the editor switches and the migration
// of the service component package.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "core/constants/workspace_option_keys.h"
#include "app/project_assistant.h"
#include "dialogs/settings/workspace_settings_sheet.h"
#include "settings_fixture.h"
#include "util/macro_expansion.h"
#include "tests/schema_check.h"

using mr::objsrv::Prop;

namespace {

// Position of the "General" tab. The other pages are addressed by bare index, so a reordered sheet
// breaks most tests here at once; PagesShowTheStoredOptions pins the order by tab text.
constexpr int kGeneral = 3;

// Every option's stored text, by key.
QHash<QString, QString> StoredOptions(mr::objsrv::IModel* model) {
  // An entry goes in for each known key whatever ReadSetting returns. Two snapshots therefore hold
  // the same keys, which Differences relies on.
  QHash<QString, QString> out;
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    QString v;
    model->ReadSetting(*k.section, *k.key, &v);
    out.insert(*k.key, v);
  }
  return out;
}

// The keys whose text in b is not the text in a. It walks a alone, which is enough for two results
// of StoredOptions; a key found just in b would go unnoticed.
QStringList Differences(const QHash<QString, QString>& a, const QHash<QString, QString>& b) {
  QStringList keys;
  for (auto it = a.begin(); it != a.end(); ++it)
    if (b.value(it.key()) != it.value()) keys << it.key();
  // QHash iterates in no fixed order, so the keys are sorted to make the list comparable with an
  // expected one, which the caller must sort too.
  keys.sort();
  return keys;
}

// Brings a page to the front as a click on its tab would. That matters beyond looks: OK treats an
// "Import XML" page that was shown differently from one that was not.
void ShowPageAt(QWidget* sheet, int index) { TabsOf(sheet)->setCurrentIndex(index); }

class WorkspaceSettingsTest : public SettingsTest {
 protected:
  // Runs the sheet with the work played on it; its modal result.
  int Run(const std::function<void(VWorkspaceSettingsPropSheet*)>& work) {
    // A new sheet for each run, built after Open so that it starts from that workspace's stored
    // options. It dies when Run returns, so a widget pointer taken inside the work must not be
    // used afterwards; results are carried out in captured variables.
    VWorkspaceSettingsPropSheet sheet;
    return RunScripted(sheet, work);
  }
};

TEST_F(WorkspaceSettingsTest, PagesShowTheStoredOptions) {
  Open({"packages.arxml"});
  Run([&](VWorkspaceSettingsPropSheet* s) {
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Workspace Settings"));
    ASSERT_EQ(TabsOf(s)->count(), 6);
    // The position in this list is the page index used by DataPage and ShowPageAt in all the tests
    // below.
    const QStringList tabs = {"Port Check", "Mapping Check", "Misc. Checks", "General", "Default Packages", "Import XML"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(TabsOf(s)->tabText(i), tabs[i]);
    struct Case {
      int page;
      int id;
      bool checked;
      bool enabled;
    };
    // Stored: compatibility off with every detail on, graphic editors off, sender ports off (the
    // mode sender ports follow them when not stored), the import preset for created objects off.
    const Case cases[] = {
        {1, VMappingSettingsPropPage::kCompatible, false, true},
        {1, VMappingSettingsPropPage::kPartiallyCompatible, true, true},
        {1, 16315, true, true},
        {1, 16320, true, true},
        {0, 16393, false, true},
        {0, 16404, false, true},
        {0, 16395, true, true},
        {2, VMiscCheckSettingsPropPage::kDifferences, false, true},
        {kGeneral, VGeneralSettingsPropPage::kUseGraphicEditors, false, true},
        {kGeneral, VGeneralSettingsPropPage::kShowCalibration, true, false},
        {kGeneral, VGeneralSettingsPropPage::kLoadServiceComponents, false, true},
        {5, VImportXMLSettingsPropPage::kPresetForCreated, false, true},
    };
    for (const Case& c : cases) {
      ShowPageAt(s, c.page);
      QAbstractButton* b = ButtonOf(s->DataPage(c.page), c.id);
      // Stops the script before a missing control is dereferenced. In a lambda ASSERT returns from
      // the lambda alone, and the test body after Run still goes on.
      ASSERT_TRUE(b) << c.id;
      EXPECT_EQ(b->isChecked(), c.checked) << c.id;
      EXPECT_EQ(b->isEnabled(), c.enabled) << c.id;
    }
    // The choice of a preset depends on the check box in the last row of the table: that is off,
    // so the combo box is disabled but still shows its value. The "preset for created" case below
    // turns it on.
    auto* preset = s->DataPage(5)->findChild<QComboBox*>("6754");
    ASSERT_TRUE(preset);
    EXPECT_FALSE(preset->isEnabled());
    EXPECT_EQ(preset->currentText(), QStringLiteral("Keep"));
    EXPECT_EQ(s->DataPage(5)->findChild<QComboBox*>("7030")->currentText(), QStringLiteral("Use Default Packages"));
    // The experimental switch shows only for users who have it in their profile.
    EXPECT_FALSE(ButtonOf(s->DataPage(kGeneral), VGeneralSettingsPropPage::kExperimentalImEx)->isVisibleTo(s));
    // A default package that no longer exists shows as none.
    EXPECT_EQ(EditOf(s->DataPage(4), 10132)->text(), QStringLiteral("/Types/Units"));
    EXPECT_EQ(EditOf(s->DataPage(4), 10134)->text(), QString());
    // The user cannot type a package here. It is chosen with the button beside the field, as
    // DefaultPackageIsChosenWithTheSelectionDialog does.
    EXPECT_TRUE(EditOf(s->DataPage(4), 10134)->isReadOnly());
    // MR_SCREENSHOT_DIR keeps a picture of each page.
    if (const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR"); !keep.isEmpty())
      for (int i = 0; i < 6; ++i) {
        ShowPageAt(s, i);
        // Lets the pending layout and paint events of the page just shown run before the picture
        // is taken.
        QApplication::processEvents();
        s->grab().save(QDir(keep).filePath(QStringLiteral("workspace_settings_%1.png").arg(i)));
      }
  });
}

TEST_F(WorkspaceSettingsTest, OkWritesExactlyTheChangedOptions) {
  // One edit played on the sheet and its effect. "written" lists the keys whose stored text must
  // change, and a change to any other option fails the case. "values" are texts expected
  // afterwards, which may include keys the edit leaves alone.
  struct Case {
    const char* what;
    std::function<void(VWorkspaceSettingsPropSheet*)> edit;
    QStringList written;
    std::vector<std::pair<const QString*, const char*>> values;
  };
  const std::vector<Case> cases = {
      {"nothing", [](VWorkspaceSettingsPropSheet*) {}, {}, {}},
      {"one check box",
       [](VWorkspaceSettingsPropSheet* s) { Click(s->DataPage(0), 16323); },
       {kOptPortCompatCheckDelegationConnectorComSpec},
       {{&kOptPortCompatCheckDelegationConnectorComSpec, "0"}}},
      // "Compatible" checks every detail; the string terminator switch has no control and stays.
      {"compatible",
       [](VWorkspaceSettingsPropSheet* s) {
         // The details are stored as on, so the first click turns one off. "Compatible" must turn
         // it on again and lock it. As its text ends where it began, the compatibility key is the
         // one key written; a detail left off would appear as a second difference.
         ShowPageAt(s, 1);
         Click(s->DataPage(1), 16316);
         Click(s->DataPage(1), VMappingSettingsPropPage::kCompatible);
         EXPECT_FALSE(ButtonOf(s->DataPage(1), 16316)->isEnabled());
       },
       {kOptDataMappingCompatibility},
       {{&kOptDataMappingCompatibility, "1"}, {&kOptDataMappingUnit, "1"},
        {&kOptDataTypeUseTerminatingNullByteForStrings, "0"}}},
      {"partially compatible detail",
       [](VWorkspaceSettingsPropSheet* s) { Click(s->DataPage(1), 16317); },
       {kOptDataMappingScale},
       {{&kOptDataMappingScale, "0"}, {&kOptDataMappingCompatibility, "0"}}},
      // Turning blueprint compliance off clears its details.
      {"blueprints off",
       [](VWorkspaceSettingsPropSheet* s) {
         // Three details are expected to be "0" afterwards, but just two keys count as written:
         // kOptDifferentBlueprintDefinitions was already "0", so clearing it changes nothing.
         Click(s->DataPage(2), VMiscCheckSettingsPropPage::kBlueprintCompliance);
         EXPECT_FALSE(ButtonOf(s->DataPage(2), VMiscCheckSettingsPropPage::kWithoutPortInterface)->isEnabled());
       },
       {kOptBlueprintCompliance, kOptPortPrototypeBPWithoutPortInterface},
       {{&kOptBlueprintCompliance, "0"}, {&kOptPortPrototypeBPWithoutPortInterface, "0"},
        {&kOptDifferentBlueprintDefinitions, "0"}}},
      // The package import choice is written under its former key as well.
      {"package import",
       [](VWorkspaceSettingsPropSheet* s) { s->DataPage(5)->findChild<QComboBox*>("7030")->setCurrentIndex(1); },
       {kOptPackageImport, kOptPackageImportAR4},
       {{&kOptPackageImportAR4, "1"}, {&kOptPackageImport, "1"}}},
      {"preset for created",
       [](VWorkspaceSettingsPropSheet* s) {
         Click(s->DataPage(5), VImportXMLSettingsPropPage::kPresetForCreated);
         EXPECT_TRUE(s->DataPage(5)->findChild<QComboBox*>("6754")->isEnabled());
       },
       {kOptUseImportModePresetForCreated},
       {{&kOptUseImportModePresetForCreated, "1"}, {&kOptCheckDifferencesBeforeImport, "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reopening gives each case the original options, so what an earlier case stored cannot hide
    // or add a difference. The snapshot must come after this and before the sheet runs.
    Open({"packages.arxml"});
    const QHash<QString, QString> before = StoredOptions(Root());
    MessageLog log;
    const int r = Run([&](VWorkspaceSettingsPropSheet* s) {
      c.edit(s);
      Click(s, kIdOk);
    });
    EXPECT_EQ(r, kModalOk);
    // Sorted like the result of Differences, because QStringList compares element by element in
    // order.
    QStringList expected = c.written;
    expected.sort();
    EXPECT_EQ(Differences(before, StoredOptions(Root())), expected);
    // StoredOptions does not tell where a key was found, so the key must also have a text in one
    // of these two sections. If both are empty, the comparison gets an empty string and fails
    // against "0" or "1". A case that checks a key of another section needs that section added
    // here.
    for (const auto& [key, value] : c.values) EXPECT_EQ(Setting(kSectionCheckAndSynchronize, *key).isEmpty() &&
                                                            Setting(kSectionImexXmlSettings, *key).isEmpty()
                                                        ? QString()
                                                        : StoredOptions(Root()).value(*key),
                                                    QString::fromLatin1(value))
                                              << key->toStdString();
    // OK without a change must not mark the workspace as modified: the "nothing" case expects
    // false, the others true.
    EXPECT_EQ(Modified(), !expected.isEmpty());
    // Every store tells the listeners of the editor switches.
    EXPECT_EQ(log.Count(23), 1);
  }
}

TEST_F(WorkspaceSettingsTest, CancelLeavesTheWorkspaceAsItWas) {
  Open({"packages.arxml"});
  const QHash<QString, QString> before = StoredOptions(Root());
  MessageLog log;
  const int r = Run([&](VWorkspaceSettingsPropSheet* s) {
    // Two pages are edited, one of them with an editor switch, so a write or an announcement that
    // slipped through Cancel would show in the checks below.
    Click(s->DataPage(0), 16323);
    Click(s->DataPage(kGeneral), VGeneralSettingsPropPage::kUseGraphicEditors);
    Click(s, kIdCancel);
  });
  EXPECT_EQ(r, kModalCancel);
  EXPECT_TRUE(Differences(before, StoredOptions(Root())).isEmpty());
  EXPECT_FALSE(Modified());
  // A store sends this message even when nothing changed, so a count of zero shows that Cancel did
  // not store at all.
  EXPECT_EQ(log.Count(23), 0);
}

// Each record holds three pairs of previous and new value. "Previous" means the value at the last
// store, not the one the sheet opened with, so the three stores here must form a chain.
TEST_F(WorkspaceSettingsTest, EachApplyAnnouncesTheSwitchesAgainstTheLastApply) {
  Open({"packages.arxml"});
  MessageLog log;
  Run([&](VWorkspaceSettingsPropSheet* s) {
    ShowPageAt(s, kGeneral);
    QWidget* page = s->DataPage(kGeneral);
    Click(page, VGeneralSettingsPropPage::kUseGraphicEditors);
    // With graphic editors on, calibration objects can be chosen.
    EXPECT_TRUE(ButtonOf(page, VGeneralSettingsPropPage::kShowCalibration)->isEnabled());
    // Apply stores and leaves the sheet open, so the next click starts from the values just
    // stored.
    Click(s, kIdApplyNow);
    Click(page, 7087);
    Click(s, kIdApplyNow);
    Click(s, kIdOk);
  });
  // The records are indexed below, so a wrong count has to end the test here.
  ASSERT_EQ(log.workspace.size(), 3u);
  // Previous and new values of: calibration objects, graphic editors, data transformation.
  EXPECT_EQ(log.workspace[0], (std::array<bool, 6>{true, true, false, true, false, false}));
  // Graphic editors went from false to true in the first record and now read true, true, because
  // the first Apply is the new base. The click on 7087 shows as false, true in the last pair.
  EXPECT_EQ(log.workspace[1], (std::array<bool, 6>{true, true, true, true, false, true}));
  // The final OK had nothing left to change, so in each pair the previous value equals the new
  // one.
  EXPECT_EQ(log.workspace[2], (std::array<bool, 6>{true, true, true, true, true, true}));
  EXPECT_EQ(Setting(kSectionGraphicObjectFilter, kOptUseGraphicEditors), QStringLiteral("1"));
  EXPECT_EQ(Setting(kSectionMisc, kOptEnableDataTransformation), QStringLiteral("1"));
}

TEST_F(WorkspaceSettingsTest, DefaultPackageIsChosenWithTheSelectionDialog) {
  Open({"packages.arxml"});
  const int r = Run([&](VWorkspaceSettingsPropSheet* s) {
    ShowPageAt(s, 4);
    // The selection dialog opened by "..." of the compu methods.
    ScopedDialogScript select([&](QDialog* d) {
      auto* tree = d->findChild<QTreeWidget*>("6707");
      ASSERT_TRUE(tree);
      // "Compu" lies below "Types", so the search has to descend into the tree. Exactly one hit is
      // required, or the item picked could be another package of that name.
      const auto found = tree->findItems("Compu", Qt::MatchExactly | Qt::MatchRecursive);
      ASSERT_EQ(found.size(), 1);
      tree->setCurrentItem(found.front());
      Click(d, kIdOk);
    });
    // The script above must already be in place, because the selection dialog opens and closes
    // within this click. The next line can therefore read the chosen package at once.
    Click(s->DataPage(4), 10135);
    EXPECT_EQ(EditOf(s->DataPage(4), 10134)->text(), QStringLiteral("/Types/Compu"));
    Click(s, kIdOk);
  });
  EXPECT_EQ(r, kModalOk);
  // The field shows the path with a leading slash, the setting is stored without one:
  // "/Types/Compu" on the page becomes "Types/Compu" in the workspace.
  EXPECT_EQ(Setting(kSectionDefaultPackages, kOptDefaultPackageCompuMethods), QStringLiteral("Types/Compu"));
  // A default package the user did not touch keeps its stored text.
  EXPECT_EQ(Setting(kSectionDefaultPackages, kOptDefaultPackageUnits), QStringLiteral("Types/Units"));
}

TEST_F(WorkspaceSettingsTest, ServiceComponentLoadingMigratesWithTheStoreOnly) {
  // "answers" are the replies prepared for the message boxes and "boxesShown" the number of boxes
  // expected, which can be larger: "clash" has three answers and four boxes, the last being the
  // failure text. "stored" says whether OK closed the sheet, not whether the option was turned on;
  // "refused" is stored with the option still "0". "goneAfter" is filled just for cases that
  // really migrate.
  struct Case {
    const char* what;
    std::vector<const char*> files;
    std::deque<int> answers;
    bool modifyFirst;
    bool checkedAfterClick;
    int boxesShown;
    bool stored;
    QStringList presentAfter;
    QStringList goneAfter;
  };
  const std::vector<Case> cases = {
      {"nothing to migrate", {"packages.arxml"}, {IDYES}, false, true, 1, true, {"/Types/Units/Volt"}, {}},
      {"refused", {"packages.arxml", "services_old.arxml"}, {IDNO}, false, false, 1, true,
       {"/PELORIAN_SWCS_PNT/ServiceUnit"}, {}},
      {"migration refused", {"packages.arxml", "services_old.arxml"}, {IDYES, IDNO}, false, false, 2, true,
       {"/PELORIAN_SWCS_PNT/ServiceUnit"}, {}},
      {"unsaved changes", {"packages.arxml", "services_old.arxml"}, {IDYES, IDYES}, true, false, 3, true,
       {"/PELORIAN_SWCS_PNT/ServiceUnit"}, {}},
      // Without service component files every element is the workspace's own: it goes back below
      // "PELORIAN_SWCS_PNT" and the emptied "PELORIAN" goes.
      {"renamed", {"packages.arxml", "services_old.arxml"}, {IDYES, IDYES}, false, true, 2, true,
       {"/PELORIAN_SWCS_PNT/ServiceUnit", "/PELORIAN_SWCS_PNT/Shared/SharedUnit"}, {"/PELORIAN"}},
      {"merged", {"packages.arxml", "services_old.arxml", "services_new.arxml"}, {IDYES, IDYES}, false, true, 2, true,
       {"/PELORIAN_SWCS_PNT/ServiceUnit", "/PELORIAN_SWCS_PNT/Shared/SharedUnit", "/PELORIAN_SWCS_PNT/Shared/Existing"},
       {"/PELORIAN"}},
      // A clash whose unused elements may not be deleted stops the store: nothing of the
      // migration or of the options is kept.
      {"clash", {"packages.arxml", "services_old.arxml", "services_clash.arxml"}, {IDYES, IDYES, IDNO}, false, true, 4,
       false, {"/PELORIAN_SWCS_PNT/ServiceUnit", "/PELORIAN_SWCS_PNT/Shared/SharedUnit", "/PELORIAN/ServiceUnit"},
       {}},
      // Deleting the unused one resolves it: the user's ServiceUnit takes its place.
      {"clash resolved", {"packages.arxml", "services_old.arxml", "services_clash.arxml"}, {IDYES, IDYES, IDYES}, false,
       true, 3, true, {"/PELORIAN_SWCS_PNT/ServiceUnit", "/PELORIAN_SWCS_PNT/Shared/SharedUnit"}, {"/PELORIAN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.files);
    // An edit that is not saved. The "unsaved changes" case expects the check box to fall back to
    // off because of it, although both questions are answered with yes.
    if (c.modifyFirst) { ASSERT_EQ(Find("/Types/Units/Volt")->SetProperty(Prop::DisplayName, QStringLiteral("Volt")), S_OK); }
    // Set before the sheet runs, since the first questions come with the click on the check box
    // and not with OK.
    boxes.answers = c.answers;
    MessageLog log;
    bool keptOpen = false;
    Run([&](VWorkspaceSettingsPropSheet* s) {
      ShowPageAt(s, kGeneral);
      QWidget* page = s->DataPage(kGeneral);
      Click(page, VGeneralSettingsPropPage::kLoadServiceComponents);
      EXPECT_EQ(IsChecked(page, VGeneralSettingsPropPage::kLoadServiceComponents), c.checkedAfterClick);
      // Nothing changes before the store.
      if (c.files.size() > 1) { EXPECT_TRUE(Find("/PELORIAN_SWCS_PNT/ServiceUnit")); }
      Click(s, kIdOk);
      // Must be read while the sheet exists. A store that fails leaves it open, and Cancel then
      // ends the modal run.
      keptOpen = s->isVisible();
      if (keptOpen) Click(s, kIdCancel);
    });
    EXPECT_EQ(keptOpen, !c.stored);
    EXPECT_EQ(int(boxes.texts.size()), c.boxesShown) << boxes.texts.join("|").toStdString();
    for (const QString& p : c.presentAfter) EXPECT_TRUE(Find(p)) << p.toStdString();
    for (const QString& p : c.goneAfter) EXPECT_FALSE(Find(p)) << p.toStdString();
    // The cases that list vanished packages are those that moved elements: "renamed", "merged" and
    // "clash resolved". They expect message 1 once, the others not at all.
    const bool migrated = !c.goneAfter.isEmpty();
    EXPECT_EQ(log.Count(1), migrated ? 1 : 0);
    // Both conditions are needed for "1". "refused" is stored but unchecked and "clash" is checked
    // but not stored, so both stay at "0"; "renamed" meets both.
    EXPECT_EQ(Setting(kSectionMisc, kOptLoadExternalServiceFiles),
              c.stored && c.checkedAfterClick ? QStringLiteral("1") : QStringLiteral("0"));
    // Of the cases that do not migrate, this takes in the two with a single answer: "nothing to
    // migrate" must report the end of the migration, "refused" must not. The comparison with
    // checkedAfterClick covers both directions.
    if (migrated || c.answers.size() == 1) {
      EXPECT_TRUE(output.lines.contains(QStringLiteral("Workspace migration finished\n")) == c.checkedAfterClick);
    }
    // The failure names the clash and says that nothing was changed.
    if (!c.stored) {
      EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("contain duplicate elements"))) << boxes.texts.last().toStdString();
      EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("Nothing was changed.")));
      // A failed store also has to take back what it did before the clash, so the workspace counts
      // as unmodified.
      EXPECT_FALSE(Modified());
    }
  }
}

// A default package inside the former package keeps it: the user is told, the migration goes on.
TEST_F(WorkspaceSettingsTest, AFormerPackageThatHoldsADefaultPackageStays) {
  Open({"packages.arxml", "services_old.arxml", "services_new.arxml"});
  ASSERT_EQ(Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageUnits, QStringLiteral("PELORIAN_SWCS_PNT/Shared"),
                                 nullptr),
            S_OK);
  // The setting written above is an unsaved change, and with unsaved changes the check box would
  // not stay on, as the "unsaved changes" case shows. Saving first lets the migration start.
  ASSERT_EQ(mr::test::SaveChecked(Root()), S_OK);
  boxes.answers = {IDYES, IDYES};
  Run([&](VWorkspaceSettingsPropSheet* s) {
    ShowPageAt(s, kGeneral);
    Click(s->DataPage(kGeneral), VGeneralSettingsPropPage::kLoadServiceComponents);
    Click(s, kIdOk);
    if (s->isVisible()) Click(s, kIdCancel);
  });
  // The package that could not be removed does not fail the store: the option is kept as on.
  EXPECT_EQ(Setting(kSectionMisc, kOptLoadExternalServiceFiles), QStringLiteral("1"));
  EXPECT_TRUE(output.lines.contains(QStringLiteral("Package /PELORIAN_SWCS_PNT/Shared is used as a default package.\n")))
      << output.lines.join("|").toStdString();
  ASSERT_FALSE(boxes.texts.isEmpty());
  EXPECT_TRUE(boxes.texts.last().startsWith(QStringLiteral("Could not remove package PELORIAN_SWCS_PNT.")))
      << boxes.texts.last().toStdString();
  EXPECT_TRUE(Find("/PELORIAN_SWCS_PNT/Shared/SharedUnit"));
  EXPECT_TRUE(Find("/PELORIAN_SWCS_PNT/Shared/Existing"));
}

TEST_F(WorkspaceSettingsTest, LoadedServiceComponentsCannotBeSwitchedOff) {
  Open({"packages.arxml"});
  // Written before the sheet is built, because the page takes its state from the stored option.
  // With "0" stored the same check box is enabled, as PagesShowTheStoredOptions checks.
  ASSERT_EQ(Root()->WriteSetting(kSectionMisc, kOptLoadExternalServiceFiles, QStringLiteral("1"), nullptr), S_OK);
  Run([&](VWorkspaceSettingsPropSheet* s) {
    QAbstractButton* b = ButtonOf(s->DataPage(kGeneral), VGeneralSettingsPropPage::kLoadServiceComponents);
    EXPECT_TRUE(b->isChecked());
    EXPECT_FALSE(b->isEnabled());
  });
}

// After Apply the pages show what the stored options allow: service components once loaded
// cannot be switched off, and blueprint details cleared by the user stay disabled.
TEST_F(WorkspaceSettingsTest, ApplyLeavesThePagesAsTheStoredOptionsAllow) {
  Open({"packages.arxml"});
  // One answer is enough: without a former package in the workspace the click shows a single
  // question, as in the "nothing to migrate" case.
  boxes.answers = {IDYES};
  Run([&](VWorkspaceSettingsPropSheet* s) {
    ShowPageAt(s, 2);
    QWidget* misc = s->DataPage(2);
    Click(misc, VMiscCheckSettingsPropPage::kBlueprintCompliance);
    ShowPageAt(s, kGeneral);
    QWidget* general = s->DataPage(kGeneral);
    Click(general, VGeneralSettingsPropPage::kLoadServiceComponents);
    ASSERT_TRUE(IsChecked(general, VGeneralSettingsPropPage::kLoadServiceComponents));
    // Checked but not yet stored, so the user can still change their mind. The lock comes with
    // Apply, a few lines below.
    EXPECT_TRUE(ButtonOf(general, VGeneralSettingsPropPage::kLoadServiceComponents)->isEnabled());
    Click(s, kIdApplyNow);
    EXPECT_TRUE(IsChecked(general, VGeneralSettingsPropPage::kLoadServiceComponents));
    EXPECT_FALSE(ButtonOf(general, VGeneralSettingsPropPage::kLoadServiceComponents)->isEnabled());
    // Apply on the General page must not enable the details of another page again: blueprint
    // compliance is now stored as off.
    for (int id : {VMiscCheckSettingsPropPage::kWithoutPortInterface, VMiscCheckSettingsPropPage::kDifferences})
      EXPECT_FALSE(ButtonOf(misc, id)->isEnabled()) << id;
    Click(s, kIdOk);
  });
  EXPECT_EQ(Setting(kSectionMisc, kOptLoadExternalServiceFiles), QStringLiteral("1"));
  EXPECT_EQ(Setting(kSectionCheckAndSynchronize, kOptBlueprintCompliance), QStringLiteral("0"));
}

// OK on a shown "Import XML" page confirms its defaults for the next XML import, changed or not;
// a sheet closed without showing it leaves the import's own settings alone.
TEST_F(WorkspaceSettingsTest, ConfirmedImportPageRestartsTheImportFromTheStoredDefaults) {
  struct Case {
    const char* what;
    bool showImportPage;
    int closeWith;
    bool restarts;
  };
  const Case cases[] = {
      {"shown, OK", true, kIdOk, true},
      {"not shown, OK", false, kIdOk, false},
      {"shown, Cancel", true, kIdCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({"packages.arxml"});
    // The function returns a reference to state that outlives the sheet and the workspace. It is
    // cleared before each case so that an earlier "true" cannot pass for this one, and once more
    // after the loop for the tests that follow.
    VWorkspaceOptions::ImportSettingsChanged() = false;
    Run([&](VWorkspaceSettingsPropSheet* s) {
      if (c.showImportPage) ShowPageAt(s, 5);
      Click(s, c.closeWith);
    });
    EXPECT_EQ(VWorkspaceOptions::ImportSettingsChanged(), c.restarts);
    // Confirming the defaults is no change to the workspace, even where the flag was set.
    EXPECT_FALSE(Modified());
  }
  VWorkspaceOptions::ImportSettingsChanged() = false;
}

// The migration imports the service component files of the ECU projects in the same store: the
// files' elements take the place of the workspace's copies; a project file that is missing stops
// the store and leaves the workspace as it was.
TEST_F(WorkspaceSettingsTest, ServiceComponentFilesOfTheProjectsAreImportedWithTheMigration) {
#define kRoot                                                                 \
  "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" \
  "http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\""
  // The hook that reads a project file's folders. The environment is global, so it is set before
  // the workspaces open and reset at the end of the test.
  MacroEnvironment env;
  env.loadProjectAssistant = ReadProjectAssistantFolders;
  SetMacroEnvironment(env);
  // A workspace file whose SYSTEM names its project file in the tool data. The path differs by
  // case, hence a function. The "%WS%" in it is not a place marker of arg() and stays in the text
  // for the macro expansion.
  auto ecu = [](const char* projectFile) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" " kRoot ">\n"
               "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Projects</SHORT-NAME>\n      <ELEMENTS>\n"
               "        <SYSTEM>\n          <SHORT-NAME>Ecu</SHORT-NAME>\n          <ADMIN-DATA>\n            <SDGS>\n"
               "              <SDG GID=\"MR-TOOL-DATA\">\n                <SD GID=\"ProjectAssistantFile\">%1</SD>\n"
               "              </SDG>\n            </SDGS>\n          </ADMIN-DATA>\n        </SYSTEM>\n"
               "      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n")
        .arg(QLatin1String(projectFile));
  };
  // Names "services" as the folder of the service components, which is where the two files below
  // are put.
  const std::pair<QString, QString> project{
      "Project.mpa",
      "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <Folders><ServiceComponents>services</ServiceComponents>"
      "</Folders>\n</ProjectAssistant>\n"};
  // The project's copy of a service component, and one the workspace does not have yet.
  const std::pair<QString, QString> serviceFile{
      "services/Service.arxml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" " kRoot ">\n"
      "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>PELORIAN</SHORT-NAME>\n      <ELEMENTS>\n"
      "        <UNIT>\n          <SHORT-NAME>ServiceUnit</SHORT-NAME>\n"
      "          <DISPLAY-NAME>from the project</DISPLAY-NAME>\n        </UNIT>\n"
      "        <UNIT>\n          <SHORT-NAME>FileUnit</SHORT-NAME>\n        </UNIT>\n"
      "      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n"};
  // Lies in the same folder as Service.arxml. The import must pass it over, which the "Importing
  // 1" line in the output confirms.
  const std::pair<QString, QString> notAnArxmlFile{"services/readme.txt", "not imported"};
  struct Case {
    const char* what;
    const char* projectFile;
    bool stored;
  } cases[] = {{"imported", "%WS%/Project.mpa", true}, {"project file missing", "%WS%/Gone.mpa", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open({"packages.arxml", "services_old.arxml"},
         {{"ecu.arxml", ecu(c.projectFile)}, project, serviceFile, notAnArxmlFile});
    // Unsaved changes would stop the migration at the check box, before any file is looked for.
    ASSERT_FALSE(Modified());
    boxes.answers = {IDYES, IDYES};
    bool keptOpen = false;
    Run([&](VWorkspaceSettingsPropSheet* s) {
      ShowPageAt(s, kGeneral);
      Click(s->DataPage(kGeneral), VGeneralSettingsPropPage::kLoadServiceComponents);
      Click(s, kIdOk);
      keptOpen = s->isVisible();
      if (keptOpen) Click(s, kIdCancel);
    });
    EXPECT_EQ(keptOpen, !c.stored);
    if (c.stored) {
      EXPECT_TRUE(output.lines.contains(QStringLiteral("Importing 1 Service SWC files...\n"))) << output.lines.join("|").toStdString();
      ASSERT_TRUE(Find("/PELORIAN/ServiceUnit"));
      // The workspace has a ServiceUnit of its own, so finding one proves little. The display name
      // tells that this is the copy from the file.
      EXPECT_EQ(TextOf(Find("/PELORIAN/ServiceUnit").Get(), Prop::DisplayName), QStringLiteral("from the project"));
      EXPECT_TRUE(Find("/PELORIAN/FileUnit"));
      // What the files brought stays, read-only; the workspace's own element goes back.
      VARIANT_BOOL readOnly = VARIANT_FALSE;
      Find("/PELORIAN/FileUnit")->GetReadOnly(&readOnly);
      EXPECT_EQ(readOnly, VARIANT_TRUE);
      EXPECT_TRUE(Find("/PELORIAN_SWCS_PNT/Shared/SharedUnit"));
      // "/PELORIAN" itself stays here because the file's elements live in it, unlike in the
      // "renamed" case above; just the workspace's own "Shared" has left it.
      EXPECT_FALSE(Find("/PELORIAN/Shared"));
      EXPECT_EQ(Setting(kSectionMisc, kOptLoadExternalServiceFiles), QStringLiteral("1"));
    } else {
      ASSERT_FALSE(boxes.texts.isEmpty());
      EXPECT_TRUE(boxes.texts.last().contains(QStringLiteral("Gone.mpa is missing, workspace migration failed.")))
          << boxes.texts.last().toStdString();
      // The former package is untouched and no "/PELORIAN" remains, so the missing project file
      // undid the migration as a whole.
      EXPECT_TRUE(Find("/PELORIAN_SWCS_PNT/ServiceUnit"));
      EXPECT_FALSE(Find("/PELORIAN"));
      EXPECT_FALSE(Find("/PELORIAN/FileUnit"));
      EXPECT_FALSE(Modified());
      EXPECT_EQ(Setting(kSectionMisc, kOptLoadExternalServiceFiles), QStringLiteral("0"));
    }
  }
  // Takes the hook out again, so that later tests do not read project files through it.
  SetMacroEnvironment({});
#undef kRoot
}

}  // namespace
