// The blueprint mapping set sheet: creating in a package (refused without one, refused beside a
// set or blueprint of the same name), editing an existing set, Cancel, the notifications, and
// its opening from the library's category.
#include "dialogs/packages/blueprint_mapping_set_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "package_fixture.h"

using mr::objsrv::Prop;
using mr::objsrv::kind::kBlueprintMappingSet;

namespace {

// Plays a user in the blueprint mapping set sheet and checks what reaches the object server.
// Config chooses between editing a set and making a new one, a script fills in the sheet while
// DoModal runs, and the test then looks at the objects, the message boxes, the event batches and
// the recorded notifications. A refused or cancelled sheet must leave no batch and no notification
// behind.
constexpr int kName = VBlueprintMappingSetPropPage::kNameEdit;

class BlueprintMappingSetTest : public PackageTest {
 protected:
  // With a set the sheet edits it; with only a package it makes a new set there. With neither it
  // is a new set without a home, which the first refused case needs.
  VSmartPtr<VDialogConfig> Config(const char* set, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VBlueprintMappingSetDlgConfig);
    if (set) c->SetObject(Item(set));
    if (package) c->SetPackage(Item(package));
    return c;
  }
};

TEST_F(BlueprintMappingSetTest, NewSetsAreCheckedBeforeAnythingIsCreated) {
  struct Case {
    const char* package;
    const char* name;
    int focus;            // -1: created
    // Null where the wording is not compared; exactly one box is still expected.
    const char* message;
  } cases[] = {
      {nullptr, "Maps", 6705, "Cannot save Blueprint Mapping Set.\n\nThe package reference is missing."},
      {"/Body/Doors/Blueprints", "", kName, "Cannot save Blueprint Mapping Set.\n\nThe object name is missing."},
      {"/Body/Doors/Blueprints", "DoorMaps", kName, nullptr},
      // A blueprint of the package has the name in other letter case.
      {"/Body/Doors/Blueprints", "doorport", kName, nullptr},
      {"/Body/Doors/Blueprints", "SeatMaps", -1, nullptr},
  };
  for (const Case& c : cases) {
    // Boxes and events belong to the fixture and would carry over from the case before, while the
    // recorder is new in each round.
    boxes.texts.clear();
    ResetEvents();
    TypeIdRecorder notes;
    QString focus;
    Script([&](QDialog* d) {
      ReplaceText(d, kName, c.name);
      Click(d, kIdOk);
      // A refused OK leaves the sheet open. The focus is read at that moment, and Cancel is then
      // needed for DoModal to return.
      if (d->isVisible()) {
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        Click(d, kIdCancel);
      }
    });
    VBlueprintMappingSetPropSheet sheet(Config(nullptr, c.package));
    const int r = sheet.DoModal();
    if (c.focus == -1) {
      EXPECT_EQ(r, kModalOk) << c.name;
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
      ASSERT_TRUE(Find(QString(c.package) + "/" + c.name)) << c.name;
      EXPECT_EQ(events->batches, 1);
      EXPECT_EQ(notes.types, QList<int>({3, 101}));
    } else {
      EXPECT_EQ(r, kModalCancel) << c.name;
      ASSERT_EQ(boxes.texts.size(), 1) << c.name << boxes.texts.join("|").toStdString();
      if (c.message) { EXPECT_EQ(boxes.texts[0], c.message) << c.name; }
      EXPECT_EQ(focus, QString::number(c.focus)) << c.name;
      EXPECT_EQ(events->batches, 0) << c.name;
      EXPECT_TRUE(notes.types.isEmpty()) << c.name;
    }
  }
  // The refused "doorport" must not have replaced the blueprint whose name it shares.
  EXPECT_TRUE(Find("/Body/Doors/Blueprints/DoorPort"));
}

TEST_F(BlueprintMappingSetTest, AnExistingSetIsRenamedMovedOrLeftAsItWas) {
  // Cancel goes first, so DoorMaps is still at its old path when the OK round opens it.
  for (const int button : {kIdCancel, kIdOk}) {
    ResetEvents();
    TypeIdRecorder notes;
    QString shown, caption, description;
    Script([&](QDialog* d) {
      // The choose button below opens a second dialog, which this same script answers while the
      // outer call waits inside Click. The return keeps the sheet's steps from running on the
      // package dialog.
      if (qobject_cast<VSelectPackageDlg*>(d)) {
        TreeOf(d)->setCurrentItem(ItemAt(TreeOf(d), "Body/Ecus"));
        Click(d, kIdOk);
        return;
      }
      caption = d->windowTitle();
      shown = EditOf(d, kName)->text();
      ReplaceText(d, kName, "FrontMaps");
      TabsOf(d)->setCurrentIndex(2);
      description =
          d->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit))->toPlainText();
      TabsOf(d)->setCurrentIndex(1);
      Click(d, VPackageAssignmentPropPage::kChooseButton);
      Click(d, button);
    });
    VBlueprintMappingSetPropSheet sheet(Config("/Body/Doors/Blueprints/DoorMaps"));
    sheet.DoModal();
    EXPECT_EQ(caption, "Blueprint Mapping Set DoorMaps");
    EXPECT_EQ(shown, "DoorMaps");
    EXPECT_EQ(description, "Door blueprints");
    const bool ok = button == kIdOk;
    // With OK exactly one of the two paths exists: the set is moved, not copied.
    EXPECT_EQ(bool(Find("/Body/Ecus/FrontMaps")), ok);
    EXPECT_EQ(bool(Find("/Body/Doors/Blueprints/DoorMaps")), !ok);
    // The new name and the new package go out together, in one batch with one notification.
    EXPECT_EQ(events->batches, ok ? 1 : 0);
    EXPECT_EQ(notes.types, ok ? QList<int>({101}) : QList<int>());
  }
}

TEST_F(BlueprintMappingSetTest, TheNameEditTakesAtMost128NameCharacters) {
  QString typed;
  Script([&](QDialog* d) {
    ReplaceText(d, kName, "A b" + QString(140, 'c'));
    typed = EditOf(d, kName)->text();
    Click(d, kIdCancel);
  });
  VBlueprintMappingSetPropSheet sheet(Config(nullptr, "/Body/Doors/Blueprints"));
  sheet.DoModal();
  // The input has 143 characters. The space is dropped before the limit applies, which leaves "Ab"
  // and 126 times c, 128 in all. Cutting first would give only 127.
  EXPECT_EQ(typed, "Ab" + QString(126, 'c'));
}

TEST_F(BlueprintMappingSetTest, OpensFromTheLibraryForNewAndExistingSets) {
  InitPropertySheets();
  EXPECT_TRUE(HasPropertySheet(kBlueprintMappingSet));
  QStringList captions;
  Script([&](QDialog* d) {
    captions << d->windowTitle();
    Click(d, kIdCancel);
  });
  // A new set has no element yet, so the kind selects the sheet and the last argument gives the
  // package.
  EXPECT_EQ(RunPropertySheet(nullptr, kBlueprintMappingSet, nullptr, Find("/Body/Doors/Blueprints").Get()),
            kModalCancel);
  EXPECT_EQ(RunPropertySheet(Find("/Body/Doors/Blueprints/DoorMaps").Get(), kBlueprintMappingSet), kModalCancel);
  EXPECT_EQ(captions, QStringList({"New Blueprint Mapping Set", "Blueprint Mapping Set DoorMaps"}));
}

TEST_F(BlueprintMappingSetTest, AnElementOfAnotherKindDoesNotOpen) {
  Script([&](QDialog* d) { ADD_FAILURE() << "opened " << d->windowTitle().toStdString(); });
  VBlueprintMappingSetPropSheet sheet(Config("/Body/Doors/Blueprints/DoorPort"));
  // The result is -1 and not kModalCancel, which tells a sheet that never opened from one the user
  // cancelled. The script fails the test if a dialog does appear.
  EXPECT_EQ(sheet.DoModal(), -1);
}

}  // namespace
