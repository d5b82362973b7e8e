// The data constraint sheet on the real object server: what it shows of constraints as other
// tools write them, what it writes (and what it leaves alone), validation with the focused
// control, Cancel, and the sheet opened by kind.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include "core/constants/workspace_option_keys.h"
#include "dialog_fixture.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/units/data_constraint_sheet.h"
#include "platform/objsrv/roles.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::IPackageableElement;
using mr::objsrv::Prop;
using PConstraintSheet = VDataConstrPropPage;

namespace {

// Adds constraints.arxml to the usual fixture files. Most tests pass a configuration and a script
// to Run, then check the texts the script kept, the boxes, the events and the model.
class ConstraintTest : public DialogTest {
 protected:
  QStringList FixtureFiles() const override {
    return DialogTest::FixtureFiles() << QStringLiteral("constraints.arxml");
  }

  // An element opens that constraint; a package without an element opens the sheet for a new one
  // there.
  VSmartPtr<VDialogConfig> Config(const char* element, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VDataConstrDlgConfig);
    if (element) c->SetObject(Item(element));
    if (package) c->SetPackage(Item(package));
    return c;
  }
  // Runs the sheet with the script played on it; the modal result.
  int Run(const VSmartPtr<VDialogConfig>& config, const std::function<void(QDialog*)>& script) {
    // Set before the sheet, since DoModal returns only when it has closed. A script that clicks no
    // button leads to kModalCancel, which the tests that merely look at the sheet rely on.
    Script(script);
    VDataConstrPropSheet sheet(config);
    return sheet.DoModal();
  }
};

QCheckBox* Box(QWidget* d, int id) { return d->findChild<QCheckBox*>(QString::number(id)); }
QComboBox* ComboConstraintSheet(QWidget* d, int id) { return d->findChild<QComboBox*>(QString::number(id)); }
// A line edit is judged by its read-only state, as it can be enabled and still refuse typing.
// Other controls are judged by being enabled, and a control that is not there counts as not
// editable.
bool EditableConstraintSheet(QWidget* d, int id) {
  QWidget* w = d->findChild<QWidget*>(QString::number(id));
  if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
  return w && w->isEnabled();
}
// The object name is the control's id as text, so it can be compared with QString::number(id); it
// is empty when nothing has the focus.
QString FocusName() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
// If the property gives no value, the QVariant stays invalid and reads as false, so false also
// covers "not set".
bool Flag(IElement* e, Prop p) {
  QVariant v;
  e->GetProperty(p, &v);
  return v.toBool();
}

// What the page shows of one range: min, max, range index, -INF, +INF, specified, and which of
// min and max can be typed in.
QString RangeShown(QWidget* d, int specified, int range, int lower, int lowerInf, int upper, int upperInf) {
  // For example "-INF|1.5e2|3|-.S|re": minimum -INF, maximum 1.5e2, range index 3, lower limit
  // infinite, upper not, range specified, minimum read-only, maximum editable. The arg calls fill
  // the lowest places still open, so their order has to follow the numbers.
  return QStringLiteral("%1|%2|%3|%4%5%6|%7%8")
      .arg(EditOf(d, lower)->text(), EditOf(d, upper)->text())
      .arg(ComboConstraintSheet(d, range)->currentIndex())
      .arg(Box(d, lowerInf)->isChecked() ? "-" : ".", Box(d, upperInf)->isChecked() ? "+" : ".",
           Box(d, specified)->isChecked() ? "S" : ".", EditableConstraintSheet(d, lower) ? "e" : "r", EditableConstraintSheet(d, upper) ? "e" : "r");
}
// The ids are plain ints and must come in the order RangeShown takes them; two swapped ids would
// still compile.
QString PhysicalShown(QWidget* d) {
  return RangeShown(d, PConstraintSheet::kPhysicalSpecified, PConstraintSheet::kPhysicalRange, PConstraintSheet::kPhysicalLower, PConstraintSheet::kPhysicalLowerInfinite,
                    PConstraintSheet::kPhysicalUpper, PConstraintSheet::kPhysicalUpperInfinite);
}
QString InternalShown(QWidget* d) {
  return RangeShown(d, PConstraintSheet::kInternalSpecified, PConstraintSheet::kInternalRange, PConstraintSheet::kInternalLower, PConstraintSheet::kInternalLowerInfinite,
                    PConstraintSheet::kInternalUpper, PConstraintSheet::kInternalUpperInfinite);
}

TEST_F(ConstraintTest, ShowsConstraintsAsOtherToolsWriteThem) {
  struct Case {
    const char* path;
    // The third field is the range index: 0 includes both limits, 1 leaves out the lower one, 2
    // the upper one and 3 both. A range that is not specified reads "||0|...|rr": empty edits,
    // index 0, no box ticked, nothing to type in.
    QString physical, internal;
  } cases[] = {
      {"/Types/Constraints/Speed_Limits", "0|300|0|..S|ee", "0|65535|2|..S|ee"},
      // An infinite limit reads as open; the range without a lower limit shows an empty edit.
      {"/Types/Constraints/Temp_Open", "-INF|1.5e2|3|-.S|re", "||0|...|rr"},
      {"/Types/Constraints/Raw_Upper", "||0|...|rr", "|100|0|..S|ee"},
      {"/Shared/Speed_Limits", "-10|INF|2|.+S|er", "||0|...|rr"},
  };
  for (const Case& c : cases) {
    QString caption, physical, internal;
    // The script reads and clicks nothing, hence the result kModalCancel.
    EXPECT_EQ(Run(Config(c.path),
                  [&](QDialog* d) {
                    caption = d->windowTitle();
                    physical = PhysicalShown(d);
                    internal = InternalShown(d);
                  }),
              kModalCancel);
    EXPECT_EQ(physical, c.physical) << c.path;
    EXPECT_EQ(internal, c.internal) << c.path;
    EXPECT_TRUE(caption.startsWith("Data Constraint ")) << caption.toStdString();
  }
  EXPECT_EQ(events->batches, 0);
}

// Each case starts a new constraint, makes one fault, clicks OK and expects one message with the
// focus on the control at fault. The sheet stays open after the refusal and is then cancelled.
TEST_F(ConstraintTest, ValidationNamesTheFaultAndFocusesItsControl) {
  // Shared by a text that is no number, a missing limit and a minimum above the maximum; what
  // differs between them is the control that gets the focus.
  const QString incorrect =
      "Cannot save the Data Constraint.\n\nIncorrect constraint specification.\n\nPlease provide :\n- a correct "
      "numerical definitions\n- the minimum is less than the maximum\n";
  struct Case {
    // "temp_open" collides with the existing Temp_Open, so names that differ just in case count as
    // the same.
    const char* name;
    // Changes as little as the fault needs. All limits start at 0.0, so with "1e" typed as the
    // maximum the minimum is still valid and the focus goes to the maximum; with 10 and 5 both are
    // numbers, and the minimum gets it.
    std::function<void(QDialog*)> edit;
    QString message;
    int focus;
  } cases[] = {
      {"", {}, "Cannot save Data Constraint.\n\nThe object name is missing.", PConstraintSheet::kNameEdit},
      {"temp_open", {},
       "Cannot save Data Constraint.\n\nThe package </Types/Constraints> already contains an object with name "
       "'temp_open'.",
       PConstraintSheet::kNameEdit},
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kPhysicalLower, "10"), Type(d, PConstraintSheet::kPhysicalUpper, "5"); }, incorrect,
       PConstraintSheet::kPhysicalLower},
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kPhysicalLower, "-"); }, incorrect, PConstraintSheet::kPhysicalLower},
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kPhysicalLower, "."); }, incorrect, PConstraintSheet::kPhysicalLower},
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kPhysicalUpper, "1e"); }, incorrect, PConstraintSheet::kPhysicalUpper},
      // No limit can hold this.
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kPhysicalUpper, "1e999"); }, incorrect, PConstraintSheet::kPhysicalUpper},
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kInternalLower, "7"), Type(d, PConstraintSheet::kInternalUpper, "-7"); }, incorrect,
       PConstraintSheet::kInternalLower},
      {"C", [](QDialog* d) { Type(d, PConstraintSheet::kInternalUpper, ""); }, incorrect, PConstraintSheet::kInternalUpper},
      {"C",
       [](QDialog* d) {
         // Both ranges of a new constraint start ticked, so one click on each box leaves neither
         // specified.
         Click(d, PConstraintSheet::kPhysicalSpecified);
         Click(d, PConstraintSheet::kInternalSpecified);
       },
       "Cannot save the Data Constraint.\n\nThe constraint specification is missing.\n\nPlease provide :\n- an "
       "internal or a physical data constraint specification",
       PConstraintSheet::kInternalUpper},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the comparison below sees this case's message alone.
    boxes.texts.clear();
    QString focus;
    EXPECT_EQ(Run(Config(nullptr, "/Types/Constraints"),
                  [&](QDialog* d) {
                    Type(d, PConstraintSheet::kNameEdit, c.name);
                    // The two cases about the name leave edit empty, and calling an empty
                    // std::function would throw.
                    if (c.edit) c.edit(d);
                    // Leaves the constraint page before OK: the sheet has to turn back to it,
                    // because a control on a hidden page cannot hold the focus.
                    TabsOf(d)->setCurrentIndex(2);
                    Click(d, kIdOk);
                    // Lets pending events run, so that a focus change still on its way has arrived
                    // before it is read.
                    QApplication::processEvents();
                    focus = FocusName();
                    Click(d, kIdCancel);
                  }),
              kModalCancel)
        << c.name;
    EXPECT_EQ(boxes.texts, QStringList({c.message})) << c.name;
    EXPECT_EQ(focus, QString::number(c.focus)) << c.message.toStdString();
  }
  // None of the refused attempts made an element.
  EXPECT_FALSE(Find("/Types/Constraints/C"));
  EXPECT_EQ(events->batches, 0);
}

TEST_F(ConstraintTest, NewConstraintIsWrittenWithEveryFlagAndSurvivesASave) {
  EXPECT_EQ(Run(Config(nullptr, "/Types/Constraints"),
                [&](QDialog* d) {
                  EXPECT_EQ(d->windowTitle(), "New Data Constraint");
                  // A new constraint starts with both ranges given and closed.
                  EXPECT_EQ(PhysicalShown(d), "0.0|0.0|0|..S|ee");
                  EXPECT_EQ(InternalShown(d), "0.0|0.0|0|..S|ee");
                  Type(d, PConstraintSheet::kNameEdit, "Torque");
                  // Equal limits are a valid range.
                  Type(d, PConstraintSheet::kPhysicalLower, "5");
                  Type(d, PConstraintSheet::kPhysicalUpper, "5");
                  // The box supplies the lower limit, so no number is typed for it; the upper one
                  // is still given below.
                  Click(d, PConstraintSheet::kInternalLowerInfinite);
                  // Index 3 leaves both limits out of the range, which the check below finds again
                  // as IntUpperIncluded being false.
                  ComboConstraintSheet(d, PConstraintSheet::kInternalRange)->setCurrentIndex(3);
                  Type(d, PConstraintSheet::kInternalUpper, "2.5e3");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  // Used twice, on the model in memory and on the one read back from the files. The assertion
  // leaves the lambda when the element is missing, before any property is read from it.
  auto check = [](IElement* c) {
    ASSERT_TRUE(c);
    EXPECT_TRUE(Flag(c, Prop::PhysLimitsPresent));
    EXPECT_TRUE(Flag(c, Prop::IntLimitsPresent));
    EXPECT_EQ(TextOf(c, Prop::PhysLowerLimit), "5");
    EXPECT_EQ(TextOf(c, Prop::PhysUpperLimit), "5");
    EXPECT_TRUE(Flag(c, Prop::PhysLowerIncluded));
    EXPECT_TRUE(Flag(c, Prop::PhysUpperIncluded));
    EXPECT_TRUE(Flag(c, Prop::IntLowerInfinite));
    // An infinite limit is stored both as a flag and as the text -INF.
    EXPECT_EQ(TextOf(c, Prop::IntLowerLimit), "-INF");
    EXPECT_FALSE(Flag(c, Prop::IntUpperIncluded));
    EXPECT_FALSE(Flag(c, Prop::IntUpperInfinite));
    // The number is kept as it was typed, not rewritten as 2500.
    EXPECT_EQ(TextOf(c, Prop::IntUpperLimit), "2.5e3");
    EXPECT_TRUE(Flag(c, Prop::IntUpperDefined));
  };
  check(Find("/Types/Constraints/Torque").Get());
  // Creating the constraint and setting all its values makes a single batch.
  EXPECT_EQ(events->batches, 1);

  // Through the files: a second workspace reads what the first wrote.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // A model of its own, which has nothing but the files to read from; the save above therefore has
  // to come first.
  mr::objsrv::TestingModel reread;
  ASSERT_EQ(reread.Root()->Open(dir.filePath("W.mcf"), QString(), 0), S_OK);
  check(reread.Find("/Types/Constraints/Torque").Get());
}

TEST_F(ConstraintTest, StoringUnchangedWritesNothingAndCancelKeepsTheModel) {
  for (const char* path : {"/Types/Constraints/Speed_Limits", "/Types/Constraints/Temp_Open",
                           "/Types/Constraints/Raw_Upper", "/Shared/Speed_Limits"}) {
    // Each path is judged by its own events.
    ResetEvents();
    // Raw_Upper cannot be stored as it is (its lower limit is missing): it is refused, not changed.
    EXPECT_EQ(Run(Config(path),
                  [](QDialog* d) {
                    Click(d, kIdOk);
                    // The result is still 0 when OK was refused. Cancel is clicked only then, as
                    // an accepted sheet has already ended.
                    if (d->result() == 0) Click(d, kIdCancel);
                  }),
              QString::fromLatin1(path).endsWith(QLatin1String("Raw_Upper")) ? kModalCancel : kModalOk)
        << path;
    EXPECT_EQ(events->lines, QStringList()) << path;
  }

  ResetEvents();
  EXPECT_EQ(Run(Config("/Types/Constraints/Speed_Limits"),
                [](QDialog* d) {
                  Type(d, PConstraintSheet::kPhysicalUpper, "250");
                  // The internal range of Speed_Limits is specified, so this click takes it away.
                  Click(d, PConstraintSheet::kInternalSpecified);
                  // Stores the maximum of 250 and the removed range while the sheet stays open;
                  // the minimum typed afterwards is what Cancel drops.
                  Click(d, kIdApplyNow);
                  Type(d, PConstraintSheet::kPhysicalLower, "1");
                  Click(d, kIdCancel);
                }),
            kModalCancel);
  // Apply kept its changes; what came after it is gone.
  auto c = Find("/Types/Constraints/Speed_Limits");
  EXPECT_EQ(TextOf(c.Get(), Prop::PhysUpperLimit), "250");
  EXPECT_EQ(TextOf(c.Get(), Prop::PhysLowerLimit), "0");
  EXPECT_FALSE(Flag(c.Get(), Prop::IntLimitsPresent));
  // With the range its limits go too, not just the mark that it is present.
  EXPECT_FALSE(Flag(c.Get(), Prop::IntUpperDefined));
}

TEST_F(ConstraintTest, InfiniteBoxesSwitchTheirEditAndKeepTheIntervalKind) {
  QStringList shown;
  EXPECT_EQ(Run(Config("/Types/Constraints/Temp_Open"),
                [&](QDialog* d) {
                  // Starts from "-INF|1.5e2|3|-.S|re". Unticking the lower box replaces -INF by
                  // 0.0 and opens the edit; ticking the upper one shows INF and closes its edit.
                  // The index stays 3 through both.
                  Click(d, PConstraintSheet::kPhysicalLowerInfinite);
                  shown << PhysicalShown(d);
                  Click(d, PConstraintSheet::kPhysicalUpperInfinite);
                  shown << PhysicalShown(d);
                  // Has to come before typing the maximum, since the edit is read-only while the
                  // box is ticked.
                  Click(d, PConstraintSheet::kPhysicalUpperInfinite);
                  // The open lower limit stays open once it is no longer infinite.
                  ComboConstraintSheet(d, PConstraintSheet::kPhysicalRange)->setCurrentIndex(1);
                  Type(d, PConstraintSheet::kPhysicalLower, "-40");
                  Type(d, PConstraintSheet::kPhysicalUpper, "150");
                  // The package page and back: the page keeps what was typed.
                  TabsOf(d)->setCurrentIndex(1);
                  TabsOf(d)->setCurrentIndex(0);
                  shown << PhysicalShown(d);
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_EQ(shown, QStringList({"0.0|1.5e2|3|..S|ee", "0.0|INF|3|.+S|er", "-40|150|1|..S|ee"}));
  auto c = Find("/Types/Constraints/Temp_Open");
  EXPECT_FALSE(Flag(c.Get(), Prop::PhysLowerInfinite));
  // Index 1 is stored as two flags: the lower limit is not included, the upper one is.
  EXPECT_FALSE(Flag(c.Get(), Prop::PhysLowerIncluded));
  EXPECT_EQ(TextOf(c.Get(), Prop::PhysLowerLimit), "-40");
  EXPECT_TRUE(Flag(c.Get(), Prop::PhysUpperIncluded));
  EXPECT_EQ(TextOf(c.Get(), Prop::PhysUpperLimit), "150");
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
}

TEST_F(ConstraintTest, AMissingLimitIsRefusedUntilItIsGiven) {
  const QString incorrect =
      "Cannot save the Data Constraint.\n\nIncorrect constraint specification.\n\nPlease provide :\n- a correct "
      "numerical definitions\n- the minimum is less than the maximum\n";
  QString focus;
  EXPECT_EQ(Run(Config("/Types/Constraints/Raw_Upper"),
                [&](QDialog* d) {
                  // Refused, because the internal range is specified without a minimum. The sheet
                  // stays open, and the same run goes on to repair it.
                  Click(d, kIdOk);
                  QApplication::processEvents();
                  focus = FocusName();
                  // Declaring the limit infinite is enough to give it; the second OK then passes
                  // without a number.
                  Click(d, PConstraintSheet::kInternalLowerInfinite);
                  Click(d, kIdOk);
                }),
            kModalOk);
  // Exactly one message, so the second OK raised none.
  EXPECT_EQ(boxes.texts, QStringList({incorrect}));
  EXPECT_EQ(focus, QString::number(PConstraintSheet::kInternalLower));
  auto c = Find("/Types/Constraints/Raw_Upper");
  EXPECT_TRUE(Flag(c.Get(), Prop::IntLowerInfinite));
  // An infinite limit counts as defined.
  EXPECT_TRUE(Flag(c.Get(), Prop::IntLowerDefined));
  EXPECT_EQ(TextOf(c.Get(), Prop::IntUpperLimit), "100");
  EXPECT_FALSE(Flag(c.Get(), Prop::PhysLimitsPresent));
}

TEST_F(ConstraintTest, RenameKeepsReferrersAndTheirLocks) {
  auto type = Find("/Types/Speeds/VehicleSpeed");
  // VehicleSpeed refers to the constraint and is locked before the rename: its reference has to
  // follow the new name without the lock being lost.
  ASSERT_EQ(type.As<IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(Run(Config("/Types/Constraints/Speed_Limits"),
                [](QDialog* d) {
                  Type(d, PConstraintSheet::kNameEdit, "Speed_Range");
                  Click(d, kIdOk);
                }),
            kModalOk);
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join("|").toStdString();
  QString path;
  type->GetReferencePath(Prop::DataConstraint, &path);
  EXPECT_EQ(path, "/Types/Constraints/Speed_Range");
  // Starts as false, so a call that sets nothing fails the check below.
  VARIANT_BOOL locked = VARIANT_FALSE;
  type.As<IPackageableElement>()->GetLocked(&locked);
  EXPECT_NE(locked, VARIANT_FALSE);
}

TEST_F(ConstraintTest, OpensByKindFromTheLibrary) {
  QString caption;
  Script([&](QDialog* d) { caption = d->windowTitle(); });
  EXPECT_TRUE(HasPropertySheet(mr::objsrv::kind::kDataConstraint));
  // With -1 as the kind the element itself decides which sheet opens. Without an element, as in
  // the next call, the kind chooses the sheet and the last argument gives the package for the new
  // one.
  EXPECT_EQ(RunPropertySheet(Find("/Shared/Speed_Limits").Get(), -1), kModalCancel);
  EXPECT_EQ(caption, "Data Constraint Speed_Limits");
  EXPECT_EQ(RunPropertySheet(nullptr, mr::objsrv::kind::kDataConstraint, nullptr, Find("/Shared").Get()),
            kModalCancel);
  EXPECT_EQ(caption, "New Data Constraint");
}

// The data constraint row of a data type's page opens the sheet: "Properties" on the type's
// constraint, "Create New" on a new one in the default package for constraints, which then
// becomes the type's constraint.
TEST_F(ConstraintTest, TheDataTypesButtonsOpenTheSheet) {
  InitPropertySheets();
  int refused = 0;
  // Has to be written before the sheets run: it decides that the new constraint ends up as
  // /Shared/Speed_New.
  ASSERT_EQ(t.Root()->WriteSetting(kSectionDefaultPackages, kOptDefaultPackageDataConstrs, "/Shared", &refused), S_OK);
  QStringList titles;
  QString shown;
  Script([&](QDialog* d) {
    // The script meets three dialogs: the type's sheet and, from inside its two clicks below, the
    // constraint's sheet twice. The first of those is cancelled, the second gets a name and OK;
    // the number of titles tells which one it is.
    if (dynamic_cast<VDataConstrPropSheet*>(d)) {
      titles << d->windowTitle();
      if (titles.size() == 1) return Click(d, kIdCancel);
      Type(d, PConstraintSheet::kNameEdit, "Speed_New");
      return Click(d, kIdOk);
    }
    // 6955 opens the type's present constraint and 6954 a new one, in the order of the titles
    // checked below. Each click returns when the opened sheet has closed, so 6952 then shows the
    // new name.
    Click(d, 6955);
    Click(d, 6954);
    shown = EditOf(d, 6952)->text();
    Click(d, kIdOk);
  });
  VSmartPtr<VDialogConfig> config(new VDataTypeDlgConfig);
  config->SetObject(Item("/Types/Speeds/VehicleSpeed"));
  VNumericAppPropSheet sheet(config);
  EXPECT_EQ(sheet.DoModal(), kModalOk) << boxes.texts.join("|").toStdString();
  EXPECT_EQ(titles, QStringList({"Data Constraint Speed_Limits", "New Data Constraint"}));
  EXPECT_EQ(shown, "Speed_New");
  QString path;
  // Read from the model after the type's own OK, which is what stores the new reference.
  Find("/Types/Speeds/VehicleSpeed")->GetReferencePath(Prop::DataConstraint, &path);
  EXPECT_EQ(path, "/Shared/Speed_New");
}

// The two ranges lie one below the other, each with its limits on one line. Set
// MR_SCREENSHOT_DIR to keep a picture.
TEST_F(ConstraintTest, PageLaysOutBothRanges) {
  // Filled while the sheet is open, as there is nothing left to grab after Run.
  QImage picture;
  EXPECT_EQ(Run(Config("/Types/Constraints/Speed_Limits"),
                [&](QDialog* d) {
                  // The size is fixed and the events are run, so that the layout is settled before
                  // positions are measured.
                  d->resize(560, 420);
                  QApplication::processEvents();
                  // Positions are mapped to the dialog, because x and y of widgets with different
                  // parents cannot be compared directly.
                  auto at = [d](int id) { return d->findChild<QWidget*>(QString::number(id))->mapTo(d, QPoint(0, 0)); };
                  EXPECT_LT(at(PConstraintSheet::kPhysicalLower).x(), at(PConstraintSheet::kPhysicalUpper).x());
                  EXPECT_EQ(at(PConstraintSheet::kPhysicalLower).y(), at(PConstraintSheet::kPhysicalUpper).y());
                  EXPECT_LT(at(PConstraintSheet::kPhysicalUpper).y(), at(PConstraintSheet::kInternalSpecified).y());
                  EXPECT_LT(at(PConstraintSheet::kInternalSpecified).y(), at(PConstraintSheet::kInternalLower).y());
                  picture = d->grab().toImage();
                }),
            kModalCancel);
  if (const QString keep = qEnvironmentVariable("MR_SCREENSHOT_DIR"); !keep.isEmpty())
    picture.save(QDir(keep).filePath("data_constraint_sheet.png"));
}

}  // namespace
