// Dialog data base, name and clash checks and the value helpers, on a workspace loaded from files.
#include "dialogs/framework/dialog_data.h"

#include <limits>

#include "dialog_fixture.h"
#include "dialogs/units/unit_sheet.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;

namespace {

// Tests on unit dialog data. Expectations read the recorded events and message boxes as well as
// return values, so a test clears those lists before the step it wants to judge.
class DataTest : public DialogTest {
 protected:
  // With a path the data edits that existing element; without one it describes a new element,
  // placed in the package if one is given. A failed load is reported through EXPECT, so the data
  // is still returned and the test goes on.
  VSmartPtr<VUnitDlgData> Unit(const char* path, const char* package = nullptr) {
    VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
    if (path) c->SetObject(Item(path));
    if (package) c->SetPackage(Item(package));
    VSmartPtr<VUnitDlgData> d(new VUnitDlgData(c));
    EXPECT_TRUE(d->Load(true));
    return d;
  }
};

TEST_F(DataTest, LoadReadsTheSharedStateAndTheFields) {
  auto d = Unit("/Types/Units/KmPerHour");
  EXPECT_EQ(d->GetName(), "KmPerHour");
  EXPECT_EQ(d->GetDescription(), "Speed of vehicles");
  EXPECT_EQ(d->GetPackagePath(), "/Types/Units");
  EXPECT_EQ(d->displayName.Get(), "km/h");
  EXPECT_DOUBLE_EQ(d->factor.Get(), 3.6);
  EXPECT_FALSE(d->IsNew());
  EXPECT_FALSE(d->IsReadOnly());
  EXPECT_EQ(d->GetQualifiedName(), "KmPerHour");
  EXPECT_TRUE(d->IsSameItem(Item("/Types/Units/KmPerHour").Get()));
  EXPECT_FALSE(d->IsSameItem(Item("/Types/Units/Volt").Get()));
}

TEST_F(DataTest, StoreWritesOnlyWhatChanged) {
  auto d = Unit("/Types/Units/KmPerHour");
  ResetEvents();
  ASSERT_TRUE(d->Store(true));
  // The events were cleared after loading, so a line here would be a write of a field nobody
  // touched.
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  // Within 1e-7 is no change; more is.
  const struct {
    double factor;
    bool written;
  } cases[] = {{3.6 + 5e-8, false}, {3.6 + 2e-7, true}};
  // The order of the cases matters: the first leaves the stored factor at 3.6, so the second
  // starts from that value and its 2e-7 exceeds the limit.
  for (const auto& c : cases) {
    ResetEvents();
    d->factor.Set(c.factor);
    ASSERT_TRUE(d->Store(true));
    EXPECT_EQ(events->lines.contains("changed /Types/Units/KmPerHour Factor"), c.written) << c.factor;
  }
  // A display name that differs only in letter case is written.
  ResetEvents();
  d->displayName.Set("KM/H");
  ASSERT_TRUE(d->Store(true));
  EXPECT_EQ(TextOf(Find("/Types/Units/KmPerHour").Get(), Prop::DisplayName), "KM/H");
}

TEST_F(DataTest, RenameWithMoveIsOneWriteAndLeavesNoTemporaryName) {
  auto d = Unit("/Types/Units/KmPerHour");
  d->SetName("Kph");
  d->SetPackageItem(Item("/Types/Empty"));
  ResetEvents();
  ASSERT_TRUE(d->Store(true));
  EXPECT_TRUE(Find("/Types/Empty/Kph"));
  // A brace in an event line would show that the element passed through a temporary name on its
  // way to Kph.
  for (const QString& line : events->lines) EXPECT_FALSE(line.contains("{")) << line.toStdString();
  // A move into a package where the name is taken fails as a whole.
  auto other = Unit("/Types/Other/Volt");
  other->SetPackageItem(Item("/Types/Units"));
  // Both packages hold a Volt, so the move clashes. The exception must leave the element under its
  // old path.
  EXPECT_THROW(other->Store(true), mr::com::ComError);
  EXPECT_TRUE(Find("/Types/Other/Volt"));
}

TEST_F(DataTest, ShortNameChecks) {
  auto d = Unit(nullptr, "/Types/Empty");
  const struct {
    const char* name;
    int errorId;
    int result;
  } cases[] = {
      {"", 16105, 7}, {"_a", 6736, 7}, {"1a", 6736, 7}, {"a_1", 0, -1}, {"a b", 0, 7},
  };
  // The 7 is the caller's own code, handed back on refusal, while -1 means accepted. "a b" has no
  // error id and is refused all the same, so CheckShortName tests more than GetShortNameErrorId
  // does.
  for (const auto& c : cases) {
    boxes.texts.clear();
    EXPECT_EQ(VDialogData::GetShortNameErrorId(c.name), c.errorId) << c.name;
    EXPECT_EQ(d->CheckShortName(c.name, 7), c.result) << c.name;
    // Every refusal says why.
    EXPECT_EQ(boxes.texts.size(), c.result == -1 ? 0 : 1) << c.name;
  }
}

TEST_F(DataTest, ClashChecksSeeThePackageAndTheWorkspace) {
  const struct {
    const char* package;
    const char* name;
    int result;
    const char* message;
  } cases[] = {
      {"/Types/Units", "Meter", 9, nullptr},  // in the other file's part of the same package
      {"/Types/Units", "meter", 9, nullptr}, {"/Types/Units", "Ohm", -1, nullptr},
      {"/Types/Empty", "Volt", -1, nullptr},  // the same name elsewhere is no clash
  };
  // Each case starts from a new unit in the package under test, so there is no element of its own
  // to leave out. "meter" clashes with Meter because letter case is ignored, and the passed 9
  // comes back.
  for (const auto& c : cases) {
    boxes.texts.clear();
    auto d = Unit(nullptr, c.package);
    ComPtr<IElement> owner = Find(c.package);
    EXPECT_EQ(d->CheckNameUnique(248, c.name, owner, 9), c.result) << c.name;
    EXPECT_EQ(boxes.texts.size(), c.result == -1 ? 0 : 1) << c.name;
  }
  // The edited element never clashes with itself.
  auto volt = Unit("/Types/Units/Volt");
  // "volt" would match the stored Volt if the edited element were not left out of the comparison.
  EXPECT_EQ(volt->CheckPackageAndSiblingNames(Find("/Types/Units"), "volt", 9), -1);
  EXPECT_EQ(volt->CheckSiblingNames(248, "Volt", 9), -1);
}

// The compu method's file is read-only.
class ReadOnlyFileTest : public DataTest {
 protected:
  // The fixture's constructor runs before SetUp, so the file name is already in the list when
  // SetUp begins.
  ReadOnlyFileTest() { readOnlyFiles << "types.arxml"; }
};

TEST_F(ReadOnlyFileTest, RenamingAnElementThatReadOnlyItemsReferIsRefused) {
  VARIANT_BOOL ro = VARIANT_FALSE;
  Find("/Types/CompuMethods/Speed_Linear")->GetReadOnly(&ro);
  // Whether the file really is read-only depends on the user running the test, so the loaded
  // element is asked and the test skips if it is writable.
  if (ro == VARIANT_FALSE) GTEST_SKIP() << "files stay writable for this user";
  auto d = Unit("/Types/Units/KmPerHour");
  EXPECT_EQ(d->CheckReadOnlyReferences("KmPerHour", 5), -1);  // no rename, no check
  EXPECT_EQ(d->CheckReadOnlyReferences("Kph", 5), 5);
  // Exactly one message is expected, which also proves that the check with the unchanged name
  // stayed silent.
  EXPECT_EQ(boxes.texts,
            QStringList({"Cannot save Kph.\n\nThe object is referenced by one or more read-only items.\n"}));
  // An element of the read-only file opens read-only.
  VSmartPtr<VDialogConfig> c(new VUnitDlgConfig);
  // This data is built without calling Load, so the read-only state and its reason must be
  // available straight after construction.
  c->SetObject(Item("/Types/Units/Meter"));
  VUnitDlgData meter(c);
  EXPECT_TRUE(meter.IsReadOnly());
  EXPECT_EQ(meter.GetReadOnlyReason(), "The element is read-only.");
}

TEST_F(DataTest, SubElementOfAReadOnlyParentIsReadOnly) {
  auto parent = Unit("/Types/Units/Volt");
  parent->SetEditable(false);
  VSmartPtr<VDialogData> child(new VDialogData(Item("/Types/Units/KmPerHour"), parent.Get(), true));
  EXPECT_TRUE(child->IsReadOnly());
  EXPECT_EQ(child->GetQualifiedName(), "Volt::");
  // The child is not rebuilt or reloaded, so its read-only state has to be worked out from the
  // parent at each call.
  parent->SetEditable(true);
  EXPECT_FALSE(child->IsReadOnly());
}

TEST_F(DataTest, NewElementOfAPackageableKindNeedsItsPackage) {
  auto d = Unit(nullptr);
  d->SetName("Ohm");
  // The qualified call runs the base class's check, even if the unit data has a Validate of its
  // own. A named element without a package gives 6705 and a message; with an empty name the same
  // check passes silently.
  EXPECT_EQ(d->VDialogData::Validate(), 6705);
  EXPECT_EQ(boxes.texts, QStringList({"Cannot save Unit.\n\nThe package reference is missing."}));
  boxes.texts.clear();
  d->SetName("");
  EXPECT_EQ(d->VDialogData::Validate(), -1);
  EXPECT_TRUE(boxes.texts.isEmpty());
}

TEST(ValueHelpers, ParseAndFormat) {
  const double big = std::numeric_limits<double>::max();
  const struct {
    const char* text;
    int fields;
    double value;
  } doubles[] = {
      {"inf", 1, big},    {"+INF", 1, big}, {"1.#inf", 1, big}, {"-Inf", 1, -big},     {"-1.#INF", 1, -big},
      {"2.5abc", 1, 2.5}, {"abc", 0, 0},    {"", 0, 0},         {"-0.125", 1, -0.125},
  };
  for (const auto& c : doubles) {
    // Starting at 99 shows that a failed parse writes 0 instead of leaving the old value. Infinity
    // in its accepted spellings becomes the largest finite double, with its sign.
    double v = 99;
    EXPECT_EQ(ParseDoubleWithInfinity(c.text, &v), c.fields) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  int i = 5;
  EXPECT_EQ(ParseLong("42x", &i), 1);
  EXPECT_EQ(i, 42);
  EXPECT_EQ(ParseLong("x", &i), 0);
  EXPECT_EQ(i, 0);
  qint64 l = 0;
  // The value does not fit in 32 bits, so a parse through a narrower type would show.
  EXPECT_EQ(ParseInt64("-9000000000", &l, true), 1);
  EXPECT_EQ(l, -9000000000LL);
  QString s;
  EXPECT_EQ(FormatDoubleText(&s, 0.1), 3);
  EXPECT_EQ(s, "0.1");
  FormatDoubleText(&s, 0.1 + 0.2);
  EXPECT_EQ(s.toDouble(), 0.1 + 0.2);
  // The text is 0.30000000000000004: two characters for "0." and seventeen digits. Fewer digits
  // would not read back as the same double, while 0.1 needs just its three characters.
  EXPECT_EQ(s.size(), 19);  // seventeen digits are needed
}

}  // namespace
