// The axis sheet on the real object server: an axis type as other tools write it (its first
// axis entry holds the fields), a new axis type, an axis type without an entry, and an embedded
// axis of a characteristic table.
#include <QCheckBox>

#include "aggregate_fixture.h"
#include "core/constants/patterns.h"
#include "dialogs/datatypes/axis_type.h"

using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using AxisPage = VAxisAppPropPage;

namespace {

// Drives the axis sheet as a real modal dialog and checks what reaches the model. A test first
// queues a script with Play, then builds the sheet from AxisConfig and calls DoModal, during which
// the script works the open dialog. The script copies what it sees into locals of the test and has
// to close the dialog itself, or DoModal would not return. Stored values are then read back
// through Entry, except for the embedded axis, which has no element and is checked in the dialog
// data.
class AxisTypeSheetTest : public AggregateTest {
 protected:
  // A null path leaves the configuration without an object: the test of a new type then sets a
  // package instead, and the embedded axis gets neither.
  VSmartPtr<VDialogConfig> AxisConfig(const char* path, bool embedded = false) {
    auto* c = new VAxisAppDlgConfig;
    if (path) c->SetObject(Item(path));
    c->SetNameOptional(embedded);
    return VSmartPtr<VDialogConfig>(c);
  }
  // Children count from 1, so this is the first axis entry. The type is looked up again on each
  // call, so a call after OK or Reopen does not work on an element fetched earlier.
  mr::com::ComPtr<mr::objsrv::IElement> Entry(const char* path) { return Child(Find(path).Get(), kind::kAxis, 1); }
};

TEST_F(AxisTypeSheetTest, ShowsTheAxisOfTheTypeAndOkKeepsItsCategory) {
  QStringList shown;
  // Starts as the opposite of the expected value, so a script that did not run cannot pass the
  // check.
  bool minEditable = false;
  Play({[&](QDialog* d) {
    for (int id : {AxisPage::kNameEdit, AxisPage::kInputTypeEdit, AxisPage::kMinEdit, AxisPage::kMaxEdit, AxisPage::kCompuMethodEdit,
                   AxisPage::kDataConstraintEdit, AxisPage::kUnitEdit})
      shown << EditOf(d, id)->text();
    shown << ComboOf(d, AxisPage::kCategoryCombo)->currentText() << ComboOf(d, AxisPage::kCalibrationCombo)->currentText();
    minEditable = Enabled(d, AxisPage::kMinEdit);
    EXPECT_FALSE(ComboOf(d, AxisPage::kCategoryCombo)->isEnabled());
    Click(d, kIdOk);
  }});
  VAxisAppPropSheet sheet(AxisConfig("/Types/Axes/RpmAxis"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  // The order is that of the script: the seven edit fields as their ids are listed, then the
  // category and calibration combos.
  EXPECT_EQ(shown, (QStringList{"RpmAxis", "Speed", "2", "8", "Speed_Linear", "<None>", "KmPerHour", "STD_AXIS",
                                "ReadWrite"}));
  EXPECT_TRUE(minEditable);
  // The category the file gives stays; nothing else changed either.
  auto entry = Entry("/Types/Axes/RpmAxis");
  EXPECT_EQ(IntOf(entry.Get(), Prop::AxisCategory), 0);
  EXPECT_EQ(events->batches, 0);
}

TEST_F(AxisTypeSheetTest, ANewAxisTypeGetsItsEntryWithTheFields) {
  Play({[&](QDialog* d) {
    Type(d, AxisPage::kNameEdit, "AX_1");
    d->findChild<QCheckBox*>(QString::number(AxisPage::kDynamicResize))->click();
    Type(d, AxisPage::kMinEdit, "2");
    Type(d, AxisPage::kMaxEdit, "8");
    Click(d, kIdOk);
  }});
  VSmartPtr<VDialogConfig> config = AxisConfig(nullptr);
  // With no object in the configuration, the package is what places the new type under
  // /Types/Axes.
  config->SetPackage(Item("/Types/Axes"));
  VAxisAppPropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join('|').toStdString();
  auto type = Find("/Types/Axes/AX_1");
  ASSERT_TRUE(type);
  EXPECT_EQ(IntOf(type.Get(), Prop::Category), 20);
  Reopen();
  // Fetched only after Reopen, so the checks below concern the reopened workspace and not the
  // elements the sheet worked on.
  auto entry = Entry("/Types/Axes/AX_1");
  ASSERT_TRUE(entry);
  EXPECT_EQ(IntOf(entry.Get(), Prop::MinAxisPoints), 2);
  EXPECT_EQ(IntOf(entry.Get(), Prop::MaxAxisPoints), 8);
  EXPECT_EQ(IntOf(entry.Get(), Prop::AxisCategory), 1);
  EXPECT_EQ(IntOf(entry.Get(), Prop::CalibrationAccess), 0);
  // The script picks no reference, so all four have to stay empty in the new entry.
  for (Prop p : {Prop::DataType, Prop::CompuMethod, Prop::DataConstraint, Prop::Unit}) EXPECT_EQ(RefOf(entry.Get(), p), "");
}

TEST_F(AxisTypeSheetTest, ChecksNameThePointsAndTheName) {
  struct Case {
    const char *min, *max, *name;
    const char* message;
    int focus;
  };
  // A null message marks input that must be accepted; its focus of -1 is not compared, as the loop
  // continues before that. Equal limits (4 and 4) pass, while 9 over 4 is refused. Messages are
  // compared as prefixes, so an entry may stop before the text ends.
  const Case cases[] = {
      {"9", "4", "RpmAxis",
       "The value of 'Min Axis Points'(<9>) is greater than the value of 'Max Axis Points' (<4>) . This is not allowed.",
       AxisPage::kMinEdit},
      {"4", "4", "RpmAxis", nullptr, -1},
      {"2", "8", "TempAxis", "Cannot save Application Axis.\n\nThe workspace already contains", AxisPage::kNameEdit},
      {"2", "8", "", "Cannot save application axis.\n\nThe object name is missing.", AxisPage::kNameEdit},
  };
  for (const Case& c : cases) {
    // The box texts belong to the fixture and outlive a pass; without clearing them the count of
    // one below would include earlier cases.
    boxes.texts.clear();
    QString focused;
    bool open = false;
    Play({[&](QDialog* d) {
      Type(d, AxisPage::kNameEdit, c.name);
      d->findChild<QCheckBox*>(QString::number(AxisPage::kDynamicResize))->setChecked(true);
      // setChecked does not emit clicked, so the signal is sent by hand to run what is connected
      // to it. A plain click() would instead uncheck a box that is already checked.
      d->findChild<QCheckBox*>(QString::number(AxisPage::kDynamicResize))->clicked(true);
      Type(d, AxisPage::kMinEdit, c.min);
      Type(d, AxisPage::kMaxEdit, c.max);
      Click(d, kIdOk);
      // A refused OK leaves the sheet visible with result 0. The focus is read before Cancel,
      // which is needed here to end the modal loop.
      open = d->isVisible() && d->result() == 0;
      if (QWidget* f = QApplication::focusWidget()) focused = f->objectName();
      if (open) Click(d, kIdCancel);
    }});
    VAxisAppPropSheet sheet(AxisConfig("/Types/Axes/RpmAxis"));
    sheet.DoModal();
    if (!c.message) {
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join('|').toStdString();
      EXPECT_FALSE(open);
      continue;
    }
    // Has to be an ASSERT, since the next line indexes the first text.
    ASSERT_EQ(boxes.texts.size(), 1) << c.name << c.min;
    EXPECT_TRUE(boxes.texts[0].startsWith(QString::fromUtf8(c.message))) << boxes.texts[0].toStdString();
    EXPECT_TRUE(open);
    EXPECT_EQ(focused, QString::number(c.focus)) << c.name << c.min;
  }
}

TEST_F(AxisTypeSheetTest, AnAxisTypeWithoutEntryGetsOneOnOk) {
  Play({[&](QDialog* d) {
    Type(d, AxisPage::kMaxEdit, "5");
    Click(d, kIdOk);
  }});
  VAxisAppPropSheet sheet(AxisConfig("/Types/Axes/TempAxis"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  // Exactly one entry: OK must create the missing one and not add a second.
  EXPECT_EQ(ChildNames(Find("/Types/Axes/TempAxis").Get(), kind::kAxis).size(), 1);
  EXPECT_EQ(IntOf(Entry("/Types/Axes/TempAxis").Get(), Prop::MaxAxisPoints), 5);
}

TEST_F(AxisTypeSheetTest, ReferencesChosenOrClearedReachTheEntry) {
  struct Case {
    int select;
    QString pick;
    Prop prop;
    const char* expected;
  };
  // The input type case has to stay last: the check of `offered` after the loop expects the list
  // of that selection. The passes share one model, but each changes a different property, so they
  // don't disturb each other.
  const Case cases[] = {
      {AxisPage::kCompuMethodEdit + 1, "<None>", Prop::CompuMethod, ""},
      {AxisPage::kUnitEdit + 1, "Volt", Prop::Unit, "/Types/Units/Volt"},
      {AxisPage::kInputTypeEdit + 1, "Speed", Prop::DataType, "/Types/Base/Speed"},
  };
  for (const Case& c : cases) {
    Play({[&](QDialog* d) {
      // The answer has to be in place before the click that opens the selection.
      picks = {c.pick};
      Click(d, c.select);
      Click(d, kIdOk);
    }});
    VAxisAppPropSheet sheet(AxisConfig("/Types/Axes/RpmAxis"));
    EXPECT_EQ(sheet.DoModal(), kModalOk);
    EXPECT_EQ(RefOf(Entry("/Types/Axes/RpmAxis").Get(), c.prop), c.expected) << c.pick.toStdString();
  }
  // The input variable types offered are the numeric application types only.
  EXPECT_EQ(offered, (QStringList{"<None>", "Speed"}));
}

TEST_F(AxisTypeSheetTest, AnEmbeddedAxisShowsItselfLocalAndHasNoPackage) {
  int pages = 0;
  bool nameEditable = true;
  QString name, category;
  Play({[&](QDialog* d) {
    pages = TabsOf(d)->count();
    name = EditOf(d, AxisPage::kNameEdit)->text();
    nameEditable = Enabled(d, AxisPage::kNameEdit);
    category = ComboOf(d, AxisPage::kCategoryCombo)->currentText();
    Type(d, AxisPage::kMaxEdit, "3");
    Click(d, kIdOk);
  }});
  VAxisAppPropSheet sheet(AxisConfig(nullptr, true));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  EXPECT_EQ(pages, 2);
  EXPECT_EQ(name, "[local]");
  EXPECT_FALSE(nameEditable);
  EXPECT_EQ(category, "STD_AXIS");
  // No element was written, so the typed maximum is read from the dialog data, which the sheet
  // still in scope keeps alive.
  auto* axis = dynamic_cast<VAxisAppDlgData*>(sheet.GetDlgData().Get());
  ASSERT_TRUE(axis);
  EXPECT_EQ(axis->maxAxisPoints, 3);
  EXPECT_FALSE(axis->HasElement());
}

}  // namespace

namespace {

// Removes the category first, then presses OK with no edits: a value the entry lacks must not be
// filled in with the default the sheet displays.
TEST_F(AxisTypeSheetTest, OkOnAnEntryWithoutCategoryLeavesItOut) {
  auto entry = Entry("/Types/Axes/RpmAxis");
  ASSERT_TRUE(entry);
  ASSERT_TRUE(SUCCEEDED(entry->SetProperty(Prop::AxisCategory, QVariant())));
  QVariant before;
  ASSERT_TRUE(SUCCEEDED(entry->GetProperty(Prop::AxisCategory, &before)));
  ASSERT_TRUE(before.isNull());
  Play({[&](QDialog* d) { Click(d, kIdOk); }});
  VAxisAppPropSheet sheet(AxisConfig("/Types/Axes/RpmAxis"));
  EXPECT_EQ(sheet.DoModal(), kModalOk);
  QVariant after;
  ASSERT_TRUE(SUCCEEDED(Entry("/Types/Axes/RpmAxis")->GetProperty(Prop::AxisCategory, &after)));
  // Tested with isNull because toInt() of a null QVariant is 0, the same number as a stored
  // category 0, and would hide the difference.
  EXPECT_TRUE(after.isNull()) << after.toInt();
  // The other values stay as the file gives them.
  EXPECT_EQ(IntOf(Entry("/Types/Axes/RpmAxis").Get(), Prop::MaxAxisPoints), 8);
  EXPECT_EQ(IntOf(Entry("/Types/Axes/RpmAxis").Get(), Prop::MinAxisPoints), 2);
}

}  // namespace
