// The bound fields on the real object server: an untouched field writes nothing, also where the
// element leaves the value out or names an element no file holds; an edit writes only its value;
// controls that hold no value answer the control and a message in words; indeterminate and
// read-only fields store nothing; enumerations keep literals they do not know; lists of
// references reuse their holders.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QRadioButton>
#include <QStringListModel>
#include <memory>

#include "dialog_fixture.h"
#include "tests/util/test_strings.h"
#include "core/bo/model_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "platform/objsrv/schema.h"
#include "util/time_units.h"
#include "util/gui/double_exchange.h"
#include "platform/objsrv/change_set_scope.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

constexpr VEnumEntry kFieldTestEncodings[] = {
    {0, "NONE", "None"}, {1, "2C", "Two's complement"}, {2, "IEEE754", "IEEE 754"}};
constexpr VEnumEntry kFieldTestCompuCategories[] = {
    {0, "IDENTICAL", "Identical"}, {1, "LINEAR", "Linear"}, {3, "TEXTTABLE", "Text Table"}};

class FieldsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("fields");
    fixtureFiles = {QStringLiteral("fields.arxml")};
    DialogTest::SetUp();
    original = Bytes();
  }
  QByteArray Bytes() const {
    QFile f(dir.filePath(QStringLiteral("fields.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Stores the fields into the element in one change set and saves; true when a field wrote.
  bool StoreAndSave(std::span<VBoundField* const> fields, IElement* element) {
    mr::objsrv::ChangeSetScope set(t.Root());
    EXPECT_TRUE(set.IsOpen());
    const bool wrote = vfields::StoreAll(fields, element);
    EXPECT_EQ(set.Commit(), S_OK);
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    return wrote;
  }
  // The included data type set of the component type Meter.
  ComPtr<IElement> MeterDataTypeSet() {
    ComPtr<IElement> set;
    if (ComPtr<IElement> meter = Find(QStringLiteral("/Fields/Meter")))
      for (const ComPtr<IElement>& s : vmodel::Children(meter.Get(), kind::kIncludedDataTypeSet)) set = s;
    return set;
  }
  QString RefPath(IElement* e, Prop p) {
    QString path;
    e->GetReferencePath(p, &path);
    return path;
  }
  QByteArray original;
};

// One field of each kind over an element, and whether the element holds a value for it.
struct FieldCase {
  const char* element;
  std::function<std::unique_ptr<VBoundField>()> make;
};

std::vector<FieldCase> FieldCases() {
  using std::make_unique;
  return {
      {"/Fields/Bare", [] { return make_unique<VTextField>(1, Prop::DisplayName); }},
      {"/Fields/Volt", [] { return make_unique<VTextField>(1, Prop::DisplayName); }},
      // Left out in the file, shown as 1: still nothing to write.
      {"/Fields/Bare", [] { return make_unique<VNumberField>(1, Prop::Factor, 1.0, 1e-7); }},
      {"/Fields/Volt", [] { return make_unique<VNumberField>(1, Prop::Factor, 1.0, 1e-7); }},
      {"/Fields/byte", [] { return make_unique<VIntField>(1, Prop::BaseTypeSize, 0, 0, 4096); }},
      {"/Fields/byte", [] { return make_unique<VEnumField>(1, Prop::BaseTypeEncoding, kFieldTestEncodings, 0); }},
      {"/Fields/packed", [] { return make_unique<VEnumField>(1, Prop::BaseTypeEncoding, kFieldTestEncodings, 0); }},
      {"/Fields/Raw", [] { return make_unique<VEnumField>(1, Prop::Category, kFieldTestCompuCategories, 0); }},
      {"/Fields/Raw", [] { return make_unique<VRefField>(1, Prop::Unit, kind::kUnit); }},
      {"/Fields/Scaled", [] { return make_unique<VRefField>(1, Prop::Unit, kind::kUnit); }},
      {"/Fields/Lost", [] { return make_unique<VRefField>(1, Prop::Unit, kind::kUnit); }},
      {"/Fields/Lamp/Lights",
       [] { return make_unique<VRefListField>(1, kind::kPortGroupOuterPort, Prop::MemberPort, kind::kPortPrototype); }},
      {"/Fields/Lamp/Empty",
       [] { return make_unique<VRefListField>(1, kind::kPortGroupOuterPort, Prop::MemberPort, kind::kPortPrototype); }},
  };
}

TEST_F(FieldsTest, UntouchedFieldsWriteNothingEvenWhereTheFileLeavesTheValueOut) {
  for (const FieldCase& c : FieldCases()) {
    SCOPED_TRACE(c.element);
    const ComPtr<IElement> e = Find(c.element);
    ASSERT_TRUE(e);
    std::unique_ptr<VBoundField> field = c.make();
    field->Load(e.Get());
    EXPECT_FALSE(field->IsDirty());
    VBoundField* fields[] = {field.get()};
    EXPECT_FALSE(StoreAndSave(fields, e.Get()));
    // Through its control and back, as a page does on OK.
    std::unique_ptr<QWidget> control;
    if (dynamic_cast<VEnumField*>(field.get()))
      control = std::make_unique<QComboBox>();
    else if (dynamic_cast<VRefListField*>(field.get()))
      control = std::make_unique<QListView>();
    else
      control = std::make_unique<QLineEdit>();
    field->ToControl(control.get());
    VFieldError error;
    EXPECT_TRUE(field->FromControl(control.get(), &error));
    EXPECT_FALSE(field->IsDirty());
    EXPECT_FALSE(StoreAndSave(fields, e.Get()));
  }
  EXPECT_EQ(Bytes(), original);
}

TEST_F(FieldsTest, AnEditWritesItsValueAndAnEditBackIsNoChange) {
  const ComPtr<IElement> bare = Find("/Fields/Bare");
  VTextField name(1, Prop::DisplayName);
  VNumberField factor(2, Prop::Factor, 1.0, 1e-7);
  VNumberField offset(3, Prop::Offset, 0.0, 1e-7);
  VBoundField* fields[] = {&name, &factor, &offset};
  vfields::LoadAll(fields, bare.Get());
  factor.Set(1.00000001);  // within the tolerance
  name.Set(QStringLiteral("x"));
  name.Set(QString());
  EXPECT_FALSE(vfields::AnyDirty(fields));
  factor.Set(1000);
  EXPECT_TRUE(StoreAndSave(fields, bare.Get()));
  EXPECT_EQ(NumberOf(bare.Get(), Prop::Factor), 1000);
  QVariant v;
  bare->GetProperty(Prop::Offset, &v);
  EXPECT_TRUE(v.isNull()) << "an untouched neighbour stays left out";
  bare->GetProperty(Prop::DisplayName, &v);
  EXPECT_TRUE(v.isNull());
  // What it wrote is now what it holds.
  EXPECT_FALSE(factor.IsDirty());
  EXPECT_FALSE(StoreAndSave(fields, bare.Get()));
}

TEST_F(FieldsTest, ControlsThatHoldNoValueAnswerTheirControlAndAMessageInWords) {
  struct Case {
    std::function<std::unique_ptr<VBoundField>()> make;
    QString typed;
    QString message;
  } cases[] = {
      {[] { return std::make_unique<VIntField>(17, Prop::BaseTypeSize, 8, 1, 4096); }, "0",
       "Enter an integer between 1 and 4096."},
      {[] { return std::make_unique<VIntField>(17, Prop::BaseTypeSize, 8, 1, 4096); }, "8 bits",
       "Enter an integer between 1 and 4096."},
      {[] { return std::make_unique<VNumberField>(17, Prop::Factor, 1.0); }, "e5", kEnterNumberMessage},
      {[] { return std::make_unique<VNumberField>(17, Prop::Factor, 1.0); }, "NaN", kEnterNumberMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    std::unique_ptr<VBoundField> field = c.make();
    QLineEdit edit;
    field->ToControl(&edit);
    edit.setText(c.typed);
    VFieldError error;
    EXPECT_FALSE(field->FromControl(&edit, &error));
    EXPECT_EQ(error.controlId, 17);
    EXPECT_EQ(error.message, c.message);
    EXPECT_FALSE(field->IsDirty()) << "the value stays";
    EXPECT_EQ(edit.text(), c.typed) << "the user's text stays";
  }
  // A rule of the data's own, said in words.
  VTextField name(5, Prop::DisplayName);
  name.SetCheck([](const QString& v) { return v.isEmpty() ? QStringLiteral("Enter a display name.") : QString(); });
  VBoundField* fields[] = {&name};
  const VFieldError e = vfields::ValidateAll(fields);
  EXPECT_EQ(e.controlId, 5);
  EXPECT_EQ(e.message, "Enter a display name.");
}

TEST_F(FieldsTest, IndeterminateAndReadOnlyFieldsStoreNothing) {
  const ComPtr<IElement> volt = Find("/Fields/Volt");
  VTextField name(1, Prop::DisplayName);
  VBoolField flag(2, Prop::IsService);
  name.Load(volt.Get());
  name.SetIndeterminate(true);
  QLineEdit edit;
  name.ToControl(&edit);
  EXPECT_TRUE(edit.text().isEmpty());
  VFieldError error;
  EXPECT_TRUE(name.FromControl(&edit, &error));
  EXPECT_TRUE(name.IsIndeterminate()) << "an empty edit keeps the several values";
  QCheckBox check;
  flag.SetIndeterminate(true);
  flag.ToControl(&check);
  EXPECT_EQ(check.checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(flag.FromControl(&check, &error));
  EXPECT_TRUE(flag.IsIndeterminate());
  VNumberField factor(3, Prop::Factor, 1.0);
  factor.Load(volt.Get());
  factor.Set(2);
  factor.SetReadOnly(true);
  VBoundField* fields[] = {&name, &factor};
  EXPECT_FALSE(StoreAndSave(fields, volt.Get()));
  EXPECT_EQ(NumberOf(volt.Get(), Prop::Factor), 1);
  // Typing ends the indeterminate state.
  edit.setText(QStringLiteral("mV"));
  EXPECT_TRUE(name.FromControl(&edit, &error));
  EXPECT_FALSE(name.IsIndeterminate());
  EXPECT_TRUE(StoreAndSave(fields, volt.Get()));
  QVariant v;
  volt->GetProperty(Prop::DisplayName, &v);
  EXPECT_EQ(v.toString(), "mV");
}

TEST_F(FieldsTest, EnumerationsShowTheirTextsAndWriteTheirLiteralOrCode) {
  const ComPtr<IElement> packed = Find("/Fields/packed");
  VEnumField encoding(1, Prop::BaseTypeEncoding, kFieldTestEncodings, 0);
  encoding.Load(packed.Get());
  QComboBox combo;
  encoding.ToControl(&combo);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(1), "Two's complement");
  EXPECT_EQ(combo.currentIndex(), -1) << "a literal the table does not know selects nothing";
  combo.setCurrentIndex(2);
  VFieldError error;
  EXPECT_TRUE(encoding.FromControl(&combo, &error));
  VBoundField* fields[] = {&encoding};
  EXPECT_TRUE(StoreAndSave(fields, packed.Get()));
  QVariant v;
  packed->GetProperty(Prop::BaseTypeEncoding, &v);
  EXPECT_EQ(v.toString(), "IEEE754");

  const ComPtr<IElement> raw = Find("/Fields/Raw");
  VEnumField category(2, Prop::Category, kFieldTestCompuCategories, 0);
  category.Load(raw.Get());
  EXPECT_EQ(category.Get(), 0);
  EXPECT_FALSE(category.Set(2)) << "no code of the table";
  EXPECT_TRUE(category.Set(3));
  VBoundField* more[] = {&category};
  EXPECT_TRUE(StoreAndSave(more, raw.Get()));
  raw->GetProperty(Prop::Category, &v);
  EXPECT_EQ(v.toInt(), 3);
}

// An enumeration shown by radio buttons checks the radio of its value, takes the checked one,
// and a field of no property leaves the element alone in a load and a store.
TEST_F(FieldsTest, AnEnumerationOfRadiosAndAFieldOfNoPropertyLeaveTheElementAlone) {
  static constexpr int kRadios[] = {11, 12, 13};
  QWidget page;
  QRadioButton* radios[3];
  for (int i = 0; i < 3; ++i) {
    radios[i] = new QRadioButton(&page);
    radios[i]->setObjectName(QString::number(kRadios[i]));
  }
  VEnumField encoding(-1, kSettingField, kFieldTestEncodings, 0);
  encoding.ShowAsRadios(kRadios);
  EXPECT_EQ(encoding.ControlId(), 11);
  encoding.LoadValue(2);
  encoding.ToControl(radios[0]);
  EXPECT_TRUE(radios[2]->isChecked());
  radios[1]->setChecked(true);
  VFieldError error;
  EXPECT_TRUE(encoding.FromControl(radios[0], &error));
  EXPECT_EQ(encoding.Get(), 1);
  EXPECT_TRUE(encoding.IsDirty());
  VBoolField flag(1, kSettingField, false);
  flag.LoadValue(true);
  const ComPtr<IElement> byte = Find("/Fields/byte");
  encoding.Load(byte.Get());
  flag.Load(byte.Get());
  EXPECT_EQ(encoding.Get(), 1) << "no property to load from";
  EXPECT_TRUE(flag.Get());
  flag = false;
  VBoundField* fields[] = {&encoding, &flag};
  EXPECT_FALSE(StoreAndSave(fields, byte.Get()));
  EXPECT_EQ(Bytes(), original);
}

// A field that takes a code when none is chosen keeps an unknown value given to it, shows no
// choice for it, and takes that code for no choice, shown by radios or by a combo box.
TEST_F(FieldsTest, AnEnumerationThatTakesACodeForNoChoiceShowsNoneForAnUnknownValue) {
  static constexpr int kRadios[] = {11, 12, 13};
  const struct {
    bool radios;
    int given;
    int chosen;  // the entry the user picks (-1: none)
    int taken;
  } cases[] = {{true, 7, -1, 0}, {true, 7, 2, 2}, {true, 1, -1, 1}, {false, 7, -1, 0}, {false, 7, 1, 1}, {false, 2, -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.radios) + "/" + std::to_string(c.given) + "/" + std::to_string(c.chosen));
    QWidget page;
    QRadioButton* radios[3];
    for (int i = 0; i < 3; ++i) {
      radios[i] = new QRadioButton(&page);
      radios[i]->setObjectName(QString::number(kRadios[i]));
    }
    auto* combo = new QComboBox(&page);
    VEnumField encoding(1, kSettingField, kFieldTestEncodings, 0);
    if (c.radios) encoding.ShowAsRadios(kRadios);
    encoding.TakeWhenNoneChosen(0);
    encoding.LoadValue(c.given);
    EXPECT_EQ(encoding.Get(), c.given);
    QWidget* control = c.radios ? static_cast<QWidget*>(radios[0]) : combo;
    encoding.ToControl(control);
    const bool known = c.given >= 0 && c.given < 3;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(radios[i]->isChecked(), c.radios && known && i == c.given);
    if (!c.radios) {
      EXPECT_EQ(combo->currentIndex(), known ? c.given : -1);
    }
    if (c.chosen >= 0 && c.radios) radios[c.chosen]->setChecked(true);
    if (c.chosen >= 0 && !c.radios) combo->setCurrentIndex(c.chosen);
    VFieldError error;
    EXPECT_TRUE(encoding.FromControl(control, &error));
    EXPECT_EQ(encoding.Get(), c.taken);
  }
}

// Fields take values as the plain members they replace, also in a chain: each keeps its own
// property and control.
TEST_F(FieldsTest, AChainedAssignmentGivesTheValueNotTheOtherFieldsBinding) {
  VTextField lower(1, Prop::LowerLimit, "0.0"), upper(2, Prop::UpperLimit, "0.0");
  lower = upper = QStringLiteral("5");
  EXPECT_EQ(lower.Get(), "5");
  EXPECT_EQ(upper.Get(), "5");
  EXPECT_EQ(lower.ControlId(), 1);
  EXPECT_EQ(lower.Property(), Prop::LowerLimit);
  VNumberField factor(3, Prop::Factor, 1.0, 1e-7);
  factor += 0.5;
  factor = factor.Get() * 2;
  EXPECT_DOUBLE_EQ(factor.Get(), 3.0);
  EXPECT_EQ(factor.ControlId(), 3);
}

// A literal of another tool (or release) is shown as it stands where the field is asked to, and
// stays in the file until the user picks an entry of the table; picking it back keeps it.
TEST_F(FieldsTest, AnEnumerationShowsALiteralItDoesNotKnowAsItStandsAndKeepsIt) {
  const ComPtr<IElement> packed = Find("/Fields/packed");
  VEnumField encoding(1, Prop::BaseTypeEncoding, kFieldTestEncodings, 0);
  encoding.ShowUnknownAsItStands();
  encoding.Load(packed.Get());
  QComboBox combo;
  encoding.ToControl(&combo);
  ASSERT_EQ(combo.count(), 4);
  EXPECT_EQ(combo.currentText(), "BCD-P");
  VFieldError error;
  VBoundField* fields[] = {&encoding};
  struct Step {
    int pick;  // combo index, -1: leave as shown
    bool dirty;
  } steps[] = {{-1, false}, {1, true}, {3, false}};
  for (const Step& step : steps) {
    if (step.pick >= 0) combo.setCurrentIndex(step.pick);
    EXPECT_TRUE(encoding.FromControl(&combo, &error));
    EXPECT_EQ(encoding.IsDirty(), step.dirty) << step.pick;
  }
  EXPECT_FALSE(StoreAndSave(fields, packed.Get()));
  EXPECT_EQ(Bytes(), original);
  // Shown again (the page filled once more), it is still the file's literal.
  encoding.ToControl(&combo);
  EXPECT_EQ(combo.count(), 4);
  EXPECT_EQ(combo.currentText(), "BCD-P");
  combo.setCurrentIndex(2);
  EXPECT_TRUE(encoding.FromControl(&combo, &error));
  EXPECT_TRUE(StoreAndSave(fields, packed.Get()));
  QVariant v;
  packed->GetProperty(Prop::BaseTypeEncoding, &v);
  EXPECT_EQ(v.toString(), "IEEE754");
}

TEST_F(FieldsTest, ReferencesChangeOnlyWhenChosenAndKeepWhatTheWorkspaceCannotResolve) {
  const ComPtr<IElement> lost = Find("/Fields/Lost");
  const ComPtr<IElement> scaled = Find("/Fields/Scaled");
  VRefField lostUnit(1, Prop::Unit, kind::kUnit);
  lostUnit.Load(lost.Get());
  QLineEdit edit;
  lostUnit.ToControl(&edit);
  EXPECT_EQ(edit.text(), "<None>");
  VBoundField* lostFields[] = {&lostUnit};
  EXPECT_FALSE(StoreAndSave(lostFields, lost.Get()));
  EXPECT_EQ(RefPath(lost.Get(), Prop::Unit), "/Elsewhere/Ampere");

  VRefField unit(1, Prop::Unit, kind::kUnit);
  unit.Load(scaled.Get());
  ASSERT_TRUE(unit.Get());
  EXPECT_FALSE(unit.SetElement(Find("/Fields/Raw").Get())) << "a compu method is no unit";
  EXPECT_GE(unit.CollectCandidates().size(), 2u);
  ASSERT_TRUE(unit.SetElement(Find("/Fields/Bare").Get()));
  EXPECT_TRUE(unit.IsDirty());
  ASSERT_TRUE(unit.SetElement(Find("/Fields/Volt").Get()));
  EXPECT_FALSE(unit.IsDirty()) << "chosen back";
  unit.Set(nullptr);
  VBoundField* fields[] = {&unit};
  EXPECT_TRUE(StoreAndSave(fields, scaled.Get()));
  EXPECT_TRUE(RefPath(scaled.Get(), Prop::Unit).isEmpty());
  ASSERT_TRUE(unit.SetElement(Find("/Fields/Bare").Get()));
  EXPECT_TRUE(StoreAndSave(fields, scaled.Get()));
  EXPECT_EQ(RefPath(scaled.Get(), Prop::Unit), "/Fields/Bare");
}

// Clear is none chosen by the user: a reference to nothing loads as none, and only a Clear makes
// the field write it away; an element that names no unit or names one the workspace holds
// behaves as with Set(nullptr).
TEST_F(FieldsTest, ClearWritesAwayAReferenceToNothingThatSetNoneKeeps) {
  struct {
    const char* element;
    bool pathToNothing, dirty;
    const char* removedLine;  // what the store takes out of the file ("" for nothing)
  } const cases[] = {
      {"/Fields/Lost", true, true, "\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Elsewhere/Ampere</UNIT-REF>\n"},
      {"/Fields/Raw", false, false, ""},
      {"/Fields/Scaled", false, true, "\t\t\t\t\t<UNIT-REF DEST=\"UNIT\">/Fields/Volt</UNIT-REF>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    const QByteArray before = Bytes();
    const ComPtr<IElement> e = Find(QString::fromLatin1(c.element));
    VRefField unit(1, Prop::Unit, kind::kUnit);
    unit.Load(e.Get());
    EXPECT_EQ(unit.LoadedPathToNothing(), c.pathToNothing);
    unit.Clear();
    EXPECT_EQ(unit.IsDirty(), c.dirty);
    unit.Revert();
    EXPECT_FALSE(unit.IsDirty());
    unit.Clear();
    if (c.pathToNothing) {
      unit.Set(nullptr);
      EXPECT_FALSE(unit.IsDirty()) << "none set again is no choice of the user's";
      unit.Clear();
    }
    VBoundField* fields[] = {&unit};
    EXPECT_EQ(StoreAndSave(fields, e.Get()), c.dirty);
    EXPECT_TRUE(RefPath(e.Get(), Prop::Unit).isEmpty());
    EXPECT_FALSE(unit.IsDirty());
    EXPECT_FALSE(unit.LoadedPathToNothing());
    QByteArray expected = before;
    expected.replace(QByteArray(c.removedLine), QByteArray());
    EXPECT_EQ(Bytes().toStdString(), expected.toStdString());
  }
}

TEST_F(FieldsTest, ListsOfReferencesReuseTheirHoldersInPlace) {
  const ComPtr<IElement> group = Find("/Fields/Lamp/Lights");
  VRefListField ports(1, kind::kPortGroupOuterPort, Prop::MemberPort, kind::kPortPrototype);
  ports.Load(group.Get());
  ASSERT_EQ(ports.Get().size(), 2u);
  QListView view;
  ports.ToControl(&view);
  auto* model = qobject_cast<QStringListModel*>(view.model());
  ASSERT_TRUE(model);
  EXPECT_EQ(model->stringList().size(), 2);
  auto holders = [&] {
    ComPtr<ICollection> c;
    group->GetChildrenOfKind(kind::kPortGroupOuterPort, &c);
    QStringList paths;
    for (const ComPtr<IElement>& h : vmodel::Items(c.Get())) paths << RefPath(h.Get(), Prop::MemberPort);
    return paths;
  };
  VRefField status(9, Prop::MemberPort, kind::kPortPrototype);
  ASSERT_TRUE(status.SetElement(Find("/Fields/Lamp/Status").Get()));
  std::vector<VRefListField::Ref> list = ports.Get();
  list.erase(list.begin());
  list.push_back(status.Get());
  ports.Set(list);
  VBoundField* fields[] = {&ports};
  EXPECT_TRUE(StoreAndSave(fields, group.Get()));
  EXPECT_EQ(holders(), (QStringList{"/Fields/Lamp/LevelOut", "/Fields/Lamp/Status"}));
  list.pop_back();
  ports.Set(list);
  EXPECT_TRUE(StoreAndSave(fields, group.Get()));
  EXPECT_EQ(holders(), QStringList{"/Fields/Lamp/LevelOut"});
  EXPECT_FALSE(StoreAndSave(fields, group.Get()));
}

}  // namespace

namespace {

// A time shows as a whole count of the largest unit that holds it, in its edit and the unit
// combo beside it (found around the edit, also from inside a group); a count that is no whole
// number of 0 or more leaves the count, an emptied edit is 0.
TEST_F(FieldsTest, ATimeShowsAndTakesACountOfAUnitInItsEditAndTheComboBesideIt) {
  QWidget page;
  auto* group = new QWidget(&page);
  auto* edit = new QLineEdit(group);
  edit->setObjectName(QStringLiteral("16289"));
  auto* combo = new QComboBox(&page);
  combo->setObjectName(QStringLiteral("16290"));
  VTimeField time{16289, 16290, Prop::TransmissionAcknowledgeTimeout};
  time.count = 1500;
  time.unit = kTimeUnitMilliseconds;
  time.ToControl(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("1500"));
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("usec"));
  EXPECT_EQ(combo->currentIndex(), kTimeUnitMilliseconds);
  EXPECT_DOUBLE_EQ(time.Seconds(), 1.5);

  const struct {
    const char* typed;
    int unit;
    int count;
  } cases[] = {{"40", kTimeUnitMicroseconds, 40}, {" 7 ", kTimeUnitSeconds, 7}, {"-3", kTimeUnitSeconds, 7},
               {"x", kTimeUnitSeconds, 7},       {"", kTimeUnitMilliseconds, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    edit->setText(QString::fromLatin1(c.typed));
    combo->setCurrentIndex(c.unit);
    EXPECT_TRUE(time.FromControl(edit, nullptr));
    EXPECT_EQ(time.count, c.count);
    EXPECT_EQ(time.unit, c.unit);
  }
  // Shown again, the combo keeps its three units.
  time.ToControl(edit);
  EXPECT_EQ(combo->count(), 3);
}

// A time field with unit texts of its own shows them; one that refuses counts below a minimum
// answers its control and its rule for every text that is no whole number of at least the
// minimum, the count and unit as they were, and takes the others.
TEST_F(FieldsTest, ATimeShowsItsOwnUnitTextsAndRefusesCountsBelowItsMinimum) {
  ScopedTestStrings texts{{9101, "u"}, {9102, "m"}, {9103, "s"}, {9104, "At least one."}};
  static constexpr int kUnits[] = {9101, 9102, 9103};
  QWidget page;
  auto* edit = new QLineEdit(&page);
  edit->setObjectName(QStringLiteral("16289"));
  auto* combo = new QComboBox(&page);
  combo->setObjectName(QStringLiteral("16290"));
  VTimeField time{16289, 16290, kSettingField, kUnits};
  time.RefuseCountsBelow(1, 9104);
  time.LoadValue(0.02);
  EXPECT_FALSE(time.IsDirty());
  time.ToControl(edit);
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("u"));
  EXPECT_EQ(combo->itemText(2), QStringLiteral("s"));
  EXPECT_EQ(edit->text(), QStringLiteral("20"));
  EXPECT_EQ(combo->currentIndex(), kTimeUnitMilliseconds);

  const struct {
    const char* typed;
    bool taken;
    int count;
  } cases[] = {{"0", false, 20}, {"", false, 20}, {"-4", false, 20}, {"x", false, 20}, {" 3 ", true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    time.LoadValue(0.02);
    edit->setText(QString::fromLatin1(c.typed));
    combo->setCurrentIndex(kTimeUnitSeconds);
    VFieldError error;
    EXPECT_EQ(time.FromControl(edit, &error), c.taken);
    EXPECT_EQ(time.count, c.count);
    EXPECT_EQ(time.unit, c.taken ? kTimeUnitSeconds : kTimeUnitMilliseconds);
    EXPECT_EQ(error.controlId, c.taken ? -1 : 16289);
    EXPECT_EQ(error.message, c.taken ? QString() : QStringLiteral("At least one."));
  }
}

// A list of references under a role (an included data type set's data types) writes only what
// the user changed: a removed type's reference goes, an added one comes last, the others, one the
// workspace cannot resolve among them, stay where the file has them; unchanged, it writes nothing.
TEST_F(FieldsTest, AListOfReferencesUnderARoleWritesOnlyWhatTheUserChanged) {
  const ComPtr<IElement> set = MeterDataTypeSet();
  ASSERT_TRUE(set);
  const auto names = [](const std::vector<VRoleRefListField::ElementPtr>& list) {
    QStringList n;
    for (const auto& e : list) n << vmodel::ShortName(e.Get());
    return n.join(u',');
  };
  VRoleRefListField types(mr::objsrv::kIncludedDataTypesRole);
  types.Load(set.Get());
  EXPECT_EQ(names(types.Targets()), QStringLiteral("U8,U16"));
  {
    mr::objsrv::ChangeSetScope scope(t.Root());
    EXPECT_FALSE(types.Store(set.Get()));
    EXPECT_EQ(scope.Commit(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes(), original);
  // Added twice and a loaded one again: each target once.
  EXPECT_TRUE(types.Add(Find(QStringLiteral("/Fields/Flag"))));
  EXPECT_FALSE(types.Add(Find(QStringLiteral("/Fields/Flag"))));
  EXPECT_FALSE(types.Add(Find(QStringLiteral("/Fields/U16"))));
  types.Remove(Find(QStringLiteral("/Fields/U8")));
  EXPECT_TRUE(types.IsRemoved(Find(QStringLiteral("/Fields/U8")).Get()));
  EXPECT_EQ(names(types.Targets()), QStringLiteral("U16,Flag"));
  {
    mr::objsrv::ChangeSetScope scope(t.Root());
    EXPECT_TRUE(types.Store(set.Get()));
    EXPECT_EQ(scope.Commit(), S_OK);
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString file = QString::fromUtf8(Bytes());
  const QString refs = file.section(QStringLiteral("<DATA-TYPE-REFS>"), 1).section(QStringLiteral("</DATA-TYPE-REFS>"), 0, 0);
  EXPECT_FALSE(refs.contains(QStringLiteral("/Fields/U8<"))) << refs.toStdString();
  EXPECT_LT(refs.indexOf(QStringLiteral("/Elsewhere/Gone")), refs.indexOf(QStringLiteral("/Fields/U16")));
  EXPECT_LT(refs.indexOf(QStringLiteral("/Fields/U16")), refs.indexOf(QStringLiteral("/Fields/Flag"))) << refs.toStdString();
  EXPECT_FALSE(types.IsDirty());
  EXPECT_EQ(names(types.Loaded()), QStringLiteral("U16,Flag"));
}

// Read as the file lists them: an unresolved reference keeps its place and its text; a role the
// model cannot read throws, or is answered as refused; reading writes nothing.
TEST_F(FieldsTest, TheReferencesUnderARoleReadAsTheFileListsThem) {
  const ComPtr<IElement> set = MeterDataTypeSet();
  ASSERT_TRUE(set);
  const QString role = QString::fromLatin1(mr::objsrv::kIncludedDataTypesRole);
  QStringList read;
  for (const mr::objsrv::ReferenceEntry& e : RoleReferencesOf(set.Get(), role))
    read << (e.target ? vmodel::ShortName(e.target.Get()) : QStringLiteral("?") + e.path);
  EXPECT_EQ(read, QStringList({"U8", "?/Elsewhere/Gone", "U16"}));
  EXPECT_TRUE(RoleReferencesOf(nullptr, role).isEmpty());
  const QString unreadable = QStringLiteral("");
  bool refused = false;
  EXPECT_TRUE(RoleReferencesOf(set.Get(), unreadable, &refused).isEmpty());
  EXPECT_TRUE(refused);
  EXPECT_THROW(RoleReferencesOf(set.Get(), unreadable), mr::com::ComError);
  RoleReferencesOf(set.Get(), role, &refused);
  EXPECT_FALSE(refused);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  EXPECT_EQ(Bytes(), original);
}

}  // namespace

namespace {

// A list of references to the datas of a sheet (an operation's possible errors: its interface's
// errors, new ones among them): it holds the targets the sheet has a data of; a target still
// without element is written once it has one; a removed target's reference goes, the others and
// one the sheet has no data of stay where the file has them; unchanged, it writes nothing.
TEST_F(FieldsTest, AListOfReferencesToTheSheetsDatasWritesATargetOnceItHasItsElement) {
  const ComPtr<IElement> set = MeterDataTypeSet();
  ASSERT_TRUE(set);
  // The sheet's datas: U8 and U16 of the file, and a new one that has no element yet.
  const VSmartPtr<VDataItemDlgData> u8 = MakeElementReference(Find(QStringLiteral("/Fields/U8")).Get());
  const VSmartPtr<VDataItemDlgData> u16 = MakeElementReference(Find(QStringLiteral("/Fields/U16")).Get());
  const VSmartPtr<VDataItemDlgData> fresh = MakeElementReference(Find(QStringLiteral("/Fields/Flag")).Get());
  ASSERT_TRUE(u8 && u16 && fresh);
  u8->SetElement(u8->GetObject());
  u16->SetElement(u16->GetObject());
  ASSERT_FALSE(fresh->HasElement());
  const auto resolve = [&](IElement* e) -> VSmartPtr<VDataItemDlgData> {
    for (const auto& d : {u8, u16})
      if (ModelObjectEqual(d->GetElement().Get(), e)) return d;
    return nullptr;
  };
  const auto names = [](const VDataRefListField<VDataItemDlgData>& list) {
    QStringList n;
    for (const auto& d : list.Get()) n << (d->HasElement() ? vmodel::ShortName(d->GetElement().Get()) : QStringLiteral("new"));
    return n.join(u',');
  };
  const auto store = [&](VDataRefListField<VDataItemDlgData>& list) {
    mr::objsrv::ChangeSetScope scope(t.Root());
    const bool wrote = list.Store(set.Get());
    EXPECT_EQ(scope.Commit(), S_OK);
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
    return wrote;
  };
  const auto refs = [&] {
    return QString::fromUtf8(Bytes())
        .section(QStringLiteral("<DATA-TYPE-REFS>"), 1)
        .section(QStringLiteral("</DATA-TYPE-REFS>"), 0, 0);
  };
  VDataRefListField<VDataItemDlgData> types(mr::objsrv::kIncludedDataTypesRole);
  types.Load(set.Get(), resolve);
  EXPECT_EQ(names(types), QStringLiteral("U8,U16"));  // /Elsewhere/Gone: no data of the sheet
  EXPECT_FALSE(store(types));
  EXPECT_EQ(Bytes(), original);

  types.Remove(u8.Get());
  types.Add(fresh);
  types.Add(u16);  // once
  EXPECT_EQ(names(types), QStringLiteral("U16,new"));
  EXPECT_TRUE(store(types));
  EXPECT_FALSE(refs().contains(QStringLiteral("/Fields/U8<"))) << refs().toStdString();
  EXPECT_FALSE(refs().contains(QStringLiteral("/Fields/Flag<"))) << refs().toStdString();
  EXPECT_LT(refs().indexOf(QStringLiteral("/Elsewhere/Gone")), refs().indexOf(QStringLiteral("/Fields/U16")));

  // The sheet made the new target's element: the next store writes it, last.
  fresh->SetElement(Find(QStringLiteral("/Fields/Flag")));
  EXPECT_TRUE(store(types));
  EXPECT_LT(refs().indexOf(QStringLiteral("/Fields/U16")), refs().indexOf(QStringLiteral("/Fields/Flag"))) << refs().toStdString();
  const QByteArray written = Bytes();
  EXPECT_FALSE(store(types));
  EXPECT_EQ(Bytes(), written);
}

}  // namespace
