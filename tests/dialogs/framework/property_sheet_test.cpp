// The sheet protocol on the real object server, worked through the proof sheets: load, edit,
// validate with focus, OK, Apply and Cancel with the events each sends, failed stores, read-only
// elements and a sheet opened from a sheet.
#include <QClipboard>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QComboBox>
#include <QAbstractButton>
#include <QTest>

#include "core/object/neighbours/property_dialogs.h"
#include <QElapsedTimer>

#include <functional>

#include "dialog_fixture.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/packages/package_sheet.h"
#include "dialogs/units/unit_sheet.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::IPackageableElement;
using mr::objsrv::Prop;

namespace {

// The fixture finds controls by object name, which is the control's id as a decimal number, so the
// same constants serve to look an edit up and to compare with the name of the focused widget.
constexpr int kNamePropertySheet = VUnitPropPage::kNameEdit;
constexpr int kDisplay = VUnitPropPage::kDisplayNameEdit;
constexpr int kFactor = VUnitPropPage::kFactorEdit;
constexpr int kOffset = VUnitPropPage::kOffsetEdit;

// What is set decides what the sheet opens on: a unit gives a sheet for that element, a package
// alone gives a new unit inside it, and neither gives a new unit that still lacks its package. A
// null item is skipped rather than passed on.
VSmartPtr<VDialogConfig> UnitConfig(const VSmartPtr<VDataItem>& unit, const VSmartPtr<VDataItem>& package = {}) {
  VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
  if (unit) c->SetObject(unit);
  if (package) c->SetPackage(package);
  return c;
}

class SheetTest : public DialogTest {};

// The script is handed over before the sheet exists and runs once DoModal shows it. The locals it
// fills can therefore be checked only after DoModal has returned, and this pattern repeats in the
// tests below.
TEST_F(SheetTest, ExistingUnitLoadsEditsAndStoresInOneBatch) {
  QStringList shown;
  QString caption;
  Script([&](QDialog* d) {
    caption = d->windowTitle();
    // The texts are read before the first Retype, so they show what was loaded from the model and
    // not what the script types.
    shown << EditOf(d, kNamePropertySheet)->text() << EditOf(d, kDisplay)->text() << EditOf(d, kFactor)->text()
          << EditOf(d, kOffset)->text();
    Retype(d, kDisplay, "kph");
    Retype(d, kFactor, "0.5");
    TabsOf(d)->setCurrentIndex(2);
    auto* description = d->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit));
    // The text area keeps lines, not line-end characters: the "\r\n" put in here comes back from
    // the model as a single "\n".
    description->setPlainText("Speed\r\nof cars");
    Click(d, kIdOk);
  });
  VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/KmPerHour")));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(caption, "Unit KmPerHour");
  EXPECT_EQ(shown, QStringList({"KmPerHour", "km/h", "3.6", "0"}));
  auto unit = Find("/Types/Units/KmPerHour");
  EXPECT_EQ(TextOf(unit.Get(), Prop::DisplayName), "kph");
  EXPECT_DOUBLE_EQ(NumberOf(unit.Get(), Prop::Factor), 0.5);
  EXPECT_EQ(TextOf(unit.Get(), Prop::Description), "Speed\nof cars");
  // Three fields on two pages were changed, yet listeners get a single batch, because OK stores
  // the sheet as one set of changes.
  EXPECT_EQ(events->batches, 1);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

// Each case opens a sheet for a new unit in a package that already holds Volt, types a name that
// must be refused and presses OK from another page.
TEST_F(SheetTest, ValidationShowsTheOwningPageFocusesTheControlAndKeepsTheSheet) {
  struct Case {
    QString name;
    QString message;
  } cases[] = {
      {"", "Cannot save Unit.\n\nThe object name is missing."},
      // Case-insensitive among the package's elements.
      {"VOLT", "Cannot save Unit.\n\nThe package </Types/Units> already contains an object with name 'VOLT'."},
      {"_x",
       "Cannot save the Unit.\n\nPlease check following rules :\n- do not use the underscore or a number as "
       "leading character for the name"},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    ResetEvents();
    int page = -1;
    QString focus;
    Script([&](QDialog* d) {
      Retype(d, kNamePropertySheet, c.name);
      // Leaving the name's page first gives the later check its meaning: page 0 can be current
      // after OK only if the failed validation brought it back.
      TabsOf(d)->setCurrentIndex(2);
      Click(d, kIdOk);
      page = TabsOf(d)->currentIndex();
      // Pending events are run before the focus is read, so that a focus change still waiting in
      // the event loop is counted.
      QApplication::processEvents();
      focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      // A refused OK leaves the sheet open, so the script has to close it or DoModal would not
      // return.
      Click(d, kIdCancel);
    });
    VUnitPropSheet sheet(UnitConfig(nullptr, Item("/Types/Units")));
    EXPECT_EQ(sheet.DoModal(), kModalCancel) << c.name.toStdString();
    EXPECT_EQ(boxes.texts, QStringList({c.message})) << c.name.toStdString();
    EXPECT_EQ(page, 0) << c.name.toStdString();
    EXPECT_EQ(focus, QString::number(kNamePropertySheet)) << c.name.toStdString();
    EXPECT_EQ(events->batches, 0);
  }
  ComPtr<IElement> none;
  // Volt itself exists here. The lookup by path tells upper from lower case, while the name check
  // that refused VOLT does not.
  EXPECT_FALSE(Find("/Types/Units/VOLT"));
}

// A sheet whose last page repeats the controls of its first.
class TwinPageUnitSheet : public VUnitPropSheet {
 public:
  // The base class adds its own pages first, so the repeated page comes last. Both copies work on
  // the same dialog data and hold controls with the same ids.
  explicit TwinPageUnitSheet(const VSmartPtr<VDialogConfig>& config) : VUnitPropSheet(config) {
    AddDataPage(new VUnitPropPage(GetDlgData()));
  }
};

TEST_F(SheetTest, AFailingControlThatSeveralPagesHoldIsShownOnTheFirst) {
  int page = -1;
  bool onFirstPage = false;
  // The sheet is built ahead of the script here because the script refers to it, to ask for its
  // first page.
  TwinPageUnitSheet sheet(UnitConfig(nullptr, Item("/Types/Units")));
  Script([&](QDialog* d) {
    // The starting page is neither of the twins, so the sheet has to choose between them when the
    // empty name fails.
    TabsOf(d)->setCurrentIndex(2);
    Click(d, kIdOk);
    page = TabsOf(d)->currentIndex();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    // Both twins have an edit with this object name, so the name alone can't tell which one has
    // the focus. Being a descendant of page 0 does.
    onFirstPage = focus && focus->objectName() == QString::number(kNamePropertySheet) &&
                  sheet.DataPage(0)->isAncestorOf(focus);
    Click(d, kIdCancel);
  });
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(boxes.texts, QStringList({"Cannot save Unit.\n\nThe object name is missing."}));
  EXPECT_EQ(page, 0);
  EXPECT_TRUE(onFirstPage);
}

// The first sheet gets a valid name but no package, so validation passes the name and stops at the
// package page. The second has its package and is stored with the factor and offset left at their
// defaults.
TEST_F(SheetTest, NewUnitNeedsAPackageAndIsCreatedWithItsDefaults) {
  QStringList shown;
  Script([&](QDialog* d) {
    shown << d->windowTitle() << EditOf(d, kFactor)->text() << EditOf(d, kOffset)->text();
    Retype(d, kNamePropertySheet, "Ampere");
    Click(d, kIdOk);
    // The package page shows the message's control.
    shown << QString::number(TabsOf(d)->currentIndex());
    Click(d, kIdCancel);
  });
  VUnitPropSheet missing(UnitConfig(nullptr));
  EXPECT_EQ(missing.DoModal(), kModalCancel);
  EXPECT_EQ(shown, QStringList({"New Unit", "1", "0", "1"}));
  EXPECT_EQ(boxes.texts, QStringList({"Cannot save Unit.\n\nThe package reference is missing."}));

  // A script of its own for the second sheet: this time OK closes it, so no Cancel follows.
  Script([&](QDialog* d) {
    Retype(d, kNamePropertySheet, "Ampere");
    Click(d, kIdOk);
  });
  VUnitPropSheet sheet(UnitConfig(nullptr, Item("/Types/Empty")));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  auto unit = Find("/Types/Empty/Ampere");
  ASSERT_TRUE(unit);
  EXPECT_DOUBLE_EQ(NumberOf(unit.Get(), Prop::Factor), 1.0);
  // The events are not reset between the two sheets, so a count of 1 also shows that the refused
  // one sent no batch.
  EXPECT_EQ(events->batches, 1);
  EXPECT_TRUE(events->lines.contains("created /Types/Empty/Ampere"));
}

// Apply ends one set of changes and the sheet goes on with the next. Cancel then drops the display
// name typed afterwards but not the applied rename, and DoModal still answers kModalCancel.
TEST_F(SheetTest, ApplyStoresAndKeepsTheSheetCancelUndoesOnlyWhatFollowed) {
  int batchesAfterApply = -1;
  QString captionAfterApply;
  Script([&](QDialog* d) {
    Retype(d, kNamePropertySheet, "Kph");
    Click(d, kIdApplyNow);
    // The count is noted while the sheet is still open, to show that the batch is sent by Apply
    // itself and not when the sheet closes.
    batchesAfterApply = events->batches;
    captionAfterApply = d->windowTitle();
    Retype(d, kDisplay, "never");
    Click(d, kIdCancel);
  });
  VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/KmPerHour")));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(batchesAfterApply, 1);
  EXPECT_EQ(captionAfterApply, "Unit Kph");
  auto unit = Find("/Types/Units/Kph");
  ASSERT_TRUE(unit);
  EXPECT_EQ(TextOf(unit.Get(), Prop::DisplayName), "km/h");
  // The compu method's reference followed the rename.
  auto method = Find("/Types/CompuMethods/Speed_Linear");
  QString path;
  // The reference is read back as a path. It was not touched by the sheet, so the new path shows
  // that it follows the unit and not the old name.
  method->GetReferencePath(Prop::Unit, &path);
  EXPECT_EQ(path, "/Types/Units/Kph");
  EXPECT_EQ(events->batches, 1);
}

// A unit data whose store writes and then fails, once.
class FailingUnitDlgData : public VUnitDlgData {
 public:
  using VUnitDlgData::VUnitDlgData;
  // Holds for one call: the first Store clears it, and later calls answer what the base class
  // answers.
  bool failNext = true;
  // The base class writes first and the failure is reported afterwards, so the model has already
  // been changed when the sheet learns of it. A failure before the write would leave nothing to
  // revert.
  bool Store(bool complete) override {
    const bool stored = VUnitDlgData::Store(complete);
    if (std::exchange(failNext, false)) return false;
    return stored;
  }
};

class FailingUnitSheet : public VMerovanDataPropSheet {
 public:
  explicit FailingUnitSheet(const VSmartPtr<VDialogConfig>& config)
      : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new FailingUnitDlgData(config))) {
    AddDataPage(new VUnitPropPage(GetDlgData()));
    AddDataPage(new VPackageAssignmentPropPage(GetDlgData()));
  }
};

// Both buttons go through the same steps: the first store fails, the input and the "New Unit"
// title stay and no batch is sent, then a second OK stores the same input without retyping.
TEST_F(SheetTest, AFailedStoreRevertsSaysWhyAndKeepsTheInput) {
  for (const int button : {kIdApplyNow, kIdOk}) {
    boxes.texts.clear();
    ResetEvents();
    QString kept, caption;
    int batches = -1;
    Script([&](QDialog* d) {
      Retype(d, kNamePropertySheet, "Watt");
      Retype(d, kDisplay, "W");
      Click(d, button);
      kept = EditOf(d, kNamePropertySheet)->text() + "," + EditOf(d, kDisplay)->text();
      caption = d->windowTitle();
      batches = events->batches;
      Click(d, kIdOk);  // the second store succeeds
    });
    FailingUnitSheet sheet(UnitConfig(nullptr, Item("/Types/Empty")));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(kept, "Watt,W");
    EXPECT_EQ(caption, "New Unit");
    EXPECT_EQ(batches, 0);
    // One text in the list means that the second, successful store showed no message.
    EXPECT_EQ(boxes.texts,
              QStringList({"Cannot save Unit.\n\nThe changes could not be written.\n\nNothing was changed."}));
    auto unit = Find("/Types/Empty/Watt");
    ASSERT_TRUE(unit) << button;
    EXPECT_EQ(TextOf(unit.Get(), Prop::DisplayName), "W");
    EXPECT_EQ(events->batches, 1);
    // The next pass creates Watt in the same package again, and its name would be refused as a
    // duplicate if this one stayed.
    unit->Delete();
  }
}

// A unit data whose store lets the window work for a while (as a question asked in a store
// does), noting whether the sheet's fields took input meanwhile.
class SlowUnitDlgData : public VUnitDlgData {
 public:
  using VUnitDlgData::VUnitDlgData;
  // With 0 the waiting loop in Store is not entered and no events are processed there. Otherwise
  // it is the least time Store keeps the event loop running.
  int waitMs = 0;
  // Set by the test once the sheet's edit exists. While it is empty, Store records nothing.
  std::function<bool()> fieldTakesInput;
  std::vector<bool> seen;
  // The field is sampled after the wait and before the base class stores, which is the moment when
  // a long store must already show as busy. Handling events in the loop is what lets the sheet
  // react at all, since Store itself blocks the thread.
  bool Store(bool complete) override {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (fieldTakesInput) seen.push_back(fieldTakesInput());
    return VUnitDlgData::Store(complete);
  }
};

class SlowUnitSheet : public VMerovanDataPropSheet {
 public:
  // Takes ready-made data, so that the test can keep its own pointer to it and read what Store
  // recorded.
  explicit SlowUnitSheet(VSmartPtr<VDialogData> data) : VMerovanDataPropSheet(std::move(data)) {
    AddDataPage(new VUnitPropPage(GetDlgData()));
  }
};

// A store that runs long greys the sheet until it ends; a quick one leaves it as it was.
TEST_F(SheetTest, ALongStoreShowsTheSheetBusyUntilItEnds) {
  struct Case {
    int waitMs;
    // Four times the delay leaves a slow machine room to grey the sheet before the sample is
    // taken, and a wait of 0 ends well before the delay has passed.
    bool greyedDuring;
  } cases[] = {{0, false}, {4 * VMerovanDataPropSheet::kBusyDelayMs, true}};
  for (const Case& c : cases) {
    auto* raw = new SlowUnitDlgData(UnitConfig(Item("/Types/Units/KmPerHour")));
    // This pointer lives until the end of the pass, after the sheet is gone, so raw can still be
    // read in the checks below.
    VSmartPtr<VDialogData> data(raw);
    raw->waitMs = c.waitMs;
    bool editableAfter = false;
    Script([&](QDialog* d) {
      QLineEdit* display = EditOf(d, kDisplay);
      raw->fieldTakesInput = [display] { return !display->isReadOnly() && display->isEnabled(); };
      // The text is the one the unit already has, so the next case starts from the same model.
      // Retyping it is still enough for Apply to call Store, as the single recorded entry shows.
      Retype(d, kDisplay, "km/h");
      Click(d, kIdApplyNow);
      editableAfter = !display->isReadOnly() && display->isEnabled();
      Click(d, kIdCancel);
    });
    SlowUnitSheet sheet(data);
    sheet.DoModal();
    ASSERT_EQ(raw->seen.size(), 1u) << c.waitMs;
    // The sample says whether the field took input, the opposite of greyed: a wait of 0 must
    // record true and the long wait false.
    EXPECT_EQ(raw->seen.front(), !c.greyedDuring) << c.waitMs;
    EXPECT_TRUE(editableAfter) << c.waitMs;
    // The busy look must not leave the data itself marked read-only, or the sheet would go on
    // refusing input after the store.
    EXPECT_FALSE(raw->IsReadOnly()) << c.waitMs;
  }
}

TEST_F(SheetTest, ANumberFieldWithoutANumberKeepsTheUser) {
  Script([&](QDialog* d) {
    // A lone minus sign can be typed, as the start of a negative number, but it is not a number.
    // It is therefore caught at OK, with the focus put on the field.
    Retype(d, kFactor, "-");
    Click(d, kIdOk);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::number(kFactor));
    Click(d, kIdCancel);
  });
  VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/Volt")));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_EQ(boxes.texts, QStringList({"Enter a number."}));
  EXPECT_EQ(events->batches, 0);
}

TEST_F(SheetTest, LockedElementOpensReadOnlyWithTheReason) {
  auto volt = Find("/Types/Units/Volt");
  ASSERT_EQ(volt.As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  // Clears what locking the unit may have sent, so that the final count covers the sheet alone.
  ResetEvents();
  QString caption, reason;
  // Each flag starts as the opposite of what is expected, so a script that did not run fails the
  // checks instead of passing them.
  bool nameReadOnly = false, okEnabled = false, cancelEnabled = false, chooseEnabled = true;
  Script([&](QDialog* d) {
    caption = d->windowTitle();
    reason = d->toolTip();
    nameReadOnly = EditOf(d, kNamePropertySheet)->isReadOnly();
    okEnabled = d->findChild<QWidget*>("1")->isEnabled();
    cancelEnabled = d->findChild<QWidget*>("2")->isEnabled();
    TabsOf(d)->setCurrentIndex(1);
    chooseEnabled = d->findChild<QWidget*>(QString::number(VPackageAssignmentPropPage::kChooseButton))->isEnabled();
    // OK on a read-only sheet closes it with kModalOk, although there is nothing to store and no
    // batch is sent.
    Click(d, kIdOk);
  });
  VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/Volt")));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(caption, "Unit Volt (read-only)");
  EXPECT_EQ(reason, "The element is locked.");
  EXPECT_TRUE(nameReadOnly);
  EXPECT_TRUE(okEnabled);
  EXPECT_TRUE(cancelEnabled);
  EXPECT_FALSE(chooseEnabled);
  EXPECT_EQ(events->batches, 0);
}

// A read-only sheet has one look on every page: its edits read-only and greyed, its text areas
// read-only, its buttons and combos off (Cancel and OK closing), and " (read-only)" once in its
// title, not on each tab.
TEST_F(SheetTest, AReadOnlySheetLooksOneWayOnEveryPage) {
  ASSERT_EQ(Find("/Types/Units/Volt").As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  QStringList differing, tabs;
  Script([&](QDialog* d) {
    // Every tab is shown once before the controls are examined, so that whatever a page sets up on
    // being shown is in place.
    for (int page = 0; page < TabsOf(d)->count(); ++page) {
      TabsOf(d)->setCurrentIndex(page);
      tabs << TabsOf(d)->tabText(page);
    }
    for (QWidget* w : d->findChildren<QWidget*>()) {
      const int id = ControlId(w);
      // Widgets without a control id are passed over, as are the tabs and the two buttons that
      // must keep working. Apply is not among these exceptions, so it has to be off like other
      // buttons.
      if (id == 0 || id == kIdOk || id == kIdCancel || id == kIdSheetTabs) continue;
      // Kinds not named below, such as labels, take no input and count as locked.
      bool locked = true;
      if (auto* e = qobject_cast<QLineEdit*>(w))
        locked = e->isReadOnly() && IsEditMarkedReadOnly(e);
      else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        locked = t->isReadOnly();
      else if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
        locked = !w->isEnabled();
      if (!locked) differing << w->objectName();
    }
    Click(d, kIdCancel);
  });
  VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/Volt")));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_TRUE(differing.isEmpty()) << differing.join(",").toStdString();
  EXPECT_FALSE(tabs.join("|").contains("read-only")) << tabs.join("|").toStdString();
}

TEST_F(SheetTest, ASheetOpenedFromASheetStoresInsideItsParentsSet) {
  // Cancel has to come first: it leaves no Nested package and the old display name behind, which
  // the OK pass needs as its starting point.
  for (const int outerButton : {kIdCancel, kIdOk}) {
    ResetEvents();
    int batchesInside = -1;
    bool existsInside = false;
    int depth = 0;
    Script([&](QDialog* d) {
      // The script runs for each dialog that opens. The first run works the unit sheet and, from
      // inside it, opens the package sheet, whose own run takes the other branch.
      if (++depth == 1) {
        // The outer sheet opens a package sheet for a new package.
        VPackagePropSheet inner(nullptr, Item("/Types"), true, d);
        EXPECT_EQ(inner.DoModal(), kModalOk);
        // The new package can already be found in the model although its batch has not been sent:
        // storing and telling the listeners are separate steps.
        existsInside = bool(Find("/Types/Nested"));
        batchesInside = events->batches;
        Retype(d, kDisplay, "volt");
        Click(d, outerButton);
      } else {
        Retype(d, VPackagePropPage::kNameEdit, "Nested");
        Click(d, kIdOk);
      }
    });
    VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/Volt")));
    EXPECT_EQ(sheet.DoModal(), outerButton == kIdOk ? kModalOk : kModalCancel);
    EXPECT_TRUE(existsInside);
    EXPECT_EQ(batchesInside, 0);  // the parent's set holds it back
    const bool kept = outerButton == kIdOk;
    EXPECT_EQ(bool(Find("/Types/Nested")), kept);
    // On OK the nested package and the unit's display name go out together as one batch. On Cancel
    // both are undone and nothing is sent, even though the inner sheet had ended with OK.
    EXPECT_EQ(events->batches, kept ? 1 : 0);
    EXPECT_EQ(TextOf(Find("/Types/Units/Volt").Get(), Prop::DisplayName), kept ? "volt" : "V");
  }
}

// The same name and a name differing only in case are both refused, but with different messages.
// The outermost level checks its names as well.
TEST_F(SheetTest, PackageSheetCreatesRenamesAndRefuses) {
  struct Case {
    const char* parent;  // null: the outermost level
    const char* name;
    const char* message;  // null: created
  } cases[] = {
      {"/Types", "Units", "Cannot save Package.\n\nThe workspace already contains an object with name 'Units'."},
      {"/Types", "units", "Cannot save Package.\n\nThere already exists an object with name 'units'."},
      {nullptr, "types", "Cannot save Package.\n\nThere already exists an object with name 'types'."},
      {"/Types", "Fresh", nullptr},
      {nullptr, "Top", nullptr},
  };
  for (const Case& c : cases) {
    boxes.texts.clear();
    Script([&](QDialog* d) {
      Retype(d, VPackagePropPage::kNameEdit, c.name);
      Click(d, kIdOk);
      // An accepted name has already closed the sheet with OK, so Cancel is pressed only where the
      // sheet was refused and is still showing.
      if (d->isVisible()) Click(d, kIdCancel);
    });
    VPackagePropSheet sheet(nullptr, c.parent ? Item(c.parent) : nullptr, true);
    const int r = sheet.DoModal();
    // Without a parent the path starts at the root, so the last case looks for "/Top", and the one
    // before it for "/Types/Fresh".
    const QString path = QString(c.parent ? c.parent : "") + "/" + c.name;
    if (c.message) {
      EXPECT_EQ(r, kModalCancel) << c.name;
      EXPECT_EQ(boxes.texts, QStringList({c.message})) << c.name;
    } else {
      EXPECT_EQ(r, kModalOk) << c.name;
      EXPECT_TRUE(boxes.texts.isEmpty()) << c.name << boxes.texts.join("|").toStdString();
      EXPECT_TRUE(Find(path)) << c.name;
    }
  }
}

TEST_F(SheetTest, RenamingAPackageWithALockedElementIsRefusedDescriptionAloneIsStored) {
  ASSERT_EQ(Find("/Types/Units/Volt").As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  Script([&](QDialog* d) {
    Retype(d, VPackagePropPage::kNameEdit, "Units2");
    Click(d, kIdOk);
    // With its old name back the package is no longer being renamed, so the locked unit inside it
    // does not stand in the way of the description.
    Retype(d, VPackagePropPage::kNameEdit, "Units");
    TabsOf(d)->setCurrentIndex(1);
    d->findChild<QPlainTextEdit*>(QString::number(description_page::kDescriptionEdit))->setPlainText("All units");
    Click(d, kIdOk);
  });
  VPackagePropSheet sheet(Item("/Types/Units"), nullptr, true);
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  // Exactly one box means that the second OK passed without a message. The check also stops the
  // test before boxes.texts[0] is read from an empty list.
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].startsWith("Cannot rename Package.")) << boxes.texts[0].toStdString();
  EXPECT_EQ(TextOf(Find("/Types/Units").Get(), Prop::Description), "All units");
}

TEST_F(SheetTest, NameEditsRefuseOtherCharactersAlsoWhenPasted) {
  QString typed, pasted;
  Script([&](QDialog* d) {
    Retype(d, VPackagePropPage::kNameEdit, "A b-c_1");
    // The space and the hyphen are dropped while the characters around them are kept, so "A b-c_1"
    // arrives as "Abc_1".
    typed = EditOf(d, VPackagePropPage::kNameEdit)->text();
    QApplication::clipboard()->setText("X y!");
    QLineEdit* e = EditOf(d, VPackagePropPage::kNameEdit);
    // Everything is selected so that the paste replaces the text. Added to "Abc_1", it would
    // differ from "X y!" whatever the edit let through.
    e->selectAll();
    e->paste();
    pasted = e->text();
    Click(d, kIdCancel);
  });
  VPackagePropSheet sheet(nullptr, Item("/Types"), true);
  sheet.DoModal();
  EXPECT_EQ(typed, "Abc_1");
  EXPECT_NE(pasted, "X y!");
  // A name that reaches the data some other way is refused with a message, not silently.
  VSmartPtr<VDialogData> data(new VPackageDlgData(nullptr, Item("/Types"), true));
  // SetName goes past the edit and its filter, so Validate is the one to refuse the name. It
  // answers with the id of the control to blame, which is how a sheet knows what to focus.
  data->SetName("X y!");
  EXPECT_EQ(data->Validate(), VPackagePropPage::kNameEdit);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts[0].contains("no valid short name")) << boxes.texts[0].toStdString();
}

TEST_F(SheetTest, CancelAfterCreatingElementsLeavesTheModelAsItWas) {
  Script([&](QDialog* d) {
    // Something the sheet's neighbours create while it is open.
    ComPtr<IElement> made;
    // The element is made directly on the object server, not through the sheet's data. It still
    // falls into the set of changes the open sheet holds, so Cancel removes it along with the
    // typed display name.
    t.Root()->CreateElement(248, Find("/Types/Empty").Get(), "Temp", -1, &made);
    ASSERT_TRUE(made);
    Retype(d, kDisplay, "changed");
    Click(d, kIdCancel);
  });
  VUnitPropSheet sheet(UnitConfig(Item("/Types/Units/Volt")));
  EXPECT_EQ(sheet.DoModal(), kModalCancel);
  EXPECT_FALSE(Find("/Types/Empty/Temp"));
  EXPECT_EQ(events->batches, 0);
}

// The core asks for sheets by class name or by element and kind, without knowing the dialog
// classes. The one script serves the three sheets opened here and overwrites the caption each
// time, so it is checked after every call.
TEST_F(SheetTest, CoreSheetRequestsOpenTheRealSheets) {
  InitPropertySheets();
  QString caption;
  Script([&](QDialog* d) {
    caption = d->windowTitle();
    Click(d, kIdCancel);
  });
  VSmartPtr<VDialogConfig> config = UnitConfig(Item("/Types/Units/Volt"));
  VPropSheetRequest request(QStringLiteral("VUnitPropSheet"), config);
  EXPECT_EQ(request.DoModal(), kModalCancel);
  EXPECT_EQ(caption, "Unit Volt");
  EXPECT_EQ(RunPropertySheet(Find("/Types/Units").Get(), -1), kModalCancel);
  EXPECT_EQ(caption, "Package Units");
  // Without an element the kind decides, and the sheet opens for a new one.
  EXPECT_EQ(RunPropertySheet(nullptr, 248), kModalCancel);
  EXPECT_EQ(caption, "New Unit");
  EXPECT_EQ(RunPropertySheet(nullptr, 62), -1);  // no sheet of that kind here
  // The hook is emptied again so that sheets set up here do not answer requests made by tests that
  // run later.
  SetPropSheetHook({});
}

}  // namespace
