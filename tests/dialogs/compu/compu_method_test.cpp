// The compu method dialog data on the real object server, with compu methods as other tools
// write them: what a load reads, that an unchanged store writes nothing, what a store writes,
// and the validation rules.
#include <QRegularExpression>
#include <cmath>

#include "compu_fixture.h"
#include "tests/schema_check.h"

using mr::objsrv::Prop;

namespace {

// Writes the scales as "value=identifier" in order of position, for example
// "0=GEAR_N,1=FIRST,-1=R". Scales that are not VCompuScaleDlgData, such as bitfield scales, are
// left out.
QString ValueTexts(const VCompuScaleList& list) {
  QStringList texts;
  for (VCompuScaleCommon* s : Sorted(list))
    if (auto* scale = dynamic_cast<VCompuScaleDlgData*>(s)) texts << scale->GetValueText() + "=" + s->GetIdentifier();
  return texts.join(u',');
}

class CompuMethodTest : public CompuTest {};

TEST_F(CompuMethodTest, LoadReadsWhatTheFilesSay) {
  const struct {
    const char* path;
    int category;
    bool intToPhys, physToInt;
    const char* unit;
    // An empty string means that the direction has no scale. A lone "=" is one scale whose value
    // text and identifier are both empty.
    const char* intScales;
    const char* physScales;
  } cases[] = {
      {"/Types/Compu/Temp_Rational", compu::kLinear, true, false, "Volt", "0..255=", ""},
      {"/Types/Compu/Gear_TextTable", compu::kTextTable, true, false, "", "0=GEAR_N,1=FIRST,-1=R", ""},
      {"/Types/Compu/Level_Mixed", compu::kScaleLinearAndTextTable, true, true, "KmPerHour",
       "-INF..-10=,-2=LEVEL_INVALID,1e5..+INF=", "0..100="},
      // A category the sheet does not edit shows as Scale-Linear.
      {"/Types/Compu/Poly_RatFunc", compu::kScaleLinear, false, true, "", "", "="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    VSmartPtr<VCompuMethodDlgData> m = Method(c.path);
    EXPECT_EQ(m->GetCategory(), c.category);
    EXPECT_EQ(m->useIntToPhys, c.intToPhys);
    EXPECT_EQ(m->usePhysToInt, c.physToInt);
    // The unit is optional and null where the method has none, as in Gear_TextTable.
    EXPECT_EQ(m->unit ? m->unit->GetName() : QString(), c.unit);
    EXPECT_EQ(ValueTexts(m->GetScaleList(compu::kIntToPhys)), c.intScales);
    EXPECT_EQ(ValueTexts(m->GetScaleList(compu::kPhysToInt)), c.physScales);
  }
  // Rational coefficients divide by their denominator; infinite limits keep "0.0" as their text.
  VSmartPtr<VCompuMethodDlgData> temp = Method("/Types/Compu/Temp_Rational");
  auto* scale = dynamic_cast<VCompuScaleDlgData*>(temp->GetScaleList(1).front().Get());
  ASSERT_TRUE(scale);
  // The file has the numerators -40 and 1 over the denominator 3. Offset and factor are the
  // quotients, which have no exact binary form, hence the comparison with tolerance.
  EXPECT_DOUBLE_EQ(scale->GetFactor(), 1.0 / 3);
  EXPECT_DOUBLE_EQ(scale->GetOffset(), -40.0 / 3);
  EXPECT_EQ(temp->displayFormat, "%5.2f");
  EXPECT_EQ(temp->defaultIntToPhys, "0");
  VSmartPtr<VCompuMethodDlgData> level = Method("/Types/Compu/Level_Mixed");
  auto* first = dynamic_cast<VCompuScaleDlgData*>(Sorted(level->GetScaleList(1)).front());
  EXPECT_TRUE(first->lowerInfinite);
  EXPECT_EQ(first->lowerText, "0.0");
  EXPECT_FALSE(first->UpperClosed());
  // A limit without an interval kind is closed.
  VSmartPtr<VCompuMethodDlgData> gear = Method("/Types/Compu/Gear_TextTable");
  EXPECT_EQ(gear->defaultIntToPhys, "UNKNOWN");
  for (VCompuScaleCommon* s : Sorted(gear->GetScaleList(1)))
    EXPECT_TRUE(static_cast<VCompuScaleDlgData*>(s)->LowerClosed() && static_cast<VCompuScaleDlgData*>(s)->UpperClosed());
}

TEST_F(CompuMethodTest, AnUnchangedStoreLeavesTheFilesAsTheyWere) {
  for (const char* path : {"/Types/Compu/Temp_Rational", "/Types/Compu/Gear_TextTable", "/Types/Compu/Level_Mixed",
                           "/Types/Compu/Status_Bits", "/Types/Compu/Poly_RatFunc"}) {
    SCOPED_TRACE(path);
    // Clears what earlier paths recorded, so that a line found below belongs to this method.
    ResetEvents();
    VSmartPtr<VCompuMethodDlgData> m = Method(path);
    EXPECT_TRUE(Store(m.Get()));
    EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  }
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  // Compares the complete text, so even a respelled number such as 1e5 written as 100000 would
  // fail here.
  EXPECT_EQ(SavedFile("compu.arxml"), SourceFile("compu.arxml"));
  EXPECT_TRUE(answering.texts.isEmpty()) << answering.Firsts().toStdString();
}

TEST_F(CompuMethodTest, ACopyKeepsTheDisplayFormatAndTheDefaultValues) {
  VSmartPtr<VCompuMethodDlgData> m = Method("/Types/Compu/Temp_Rational");
  // Assigned after the load, which makes this field dirty while displayFormat stays clean. The
  // copy has to show the same difference, as the flag is what marks a change.
  m->defaultIntToPhys = "5";
  VSmartPtr<VDialogData> copy = m->Clone();
  // Clone returns the base type, so the cast also proves that the copy is a compu method's data.
  auto* c = dynamic_cast<VCompuMethodDlgData*>(copy.Get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->displayFormat, "%5.2f");
  EXPECT_FALSE(c->displayFormat.IsDirty());
  // What the user changed stays a change in the copy.
  EXPECT_EQ(c->defaultIntToPhys, "5");
  EXPECT_TRUE(c->defaultIntToPhys.IsDirty());
  EXPECT_EQ(c->unit ? c->unit->GetName() : QString(), "Volt");
}

TEST_F(CompuMethodTest, StoreWritesOnlyWhatChanged) {
  VSmartPtr<VCompuMethodDlgData> m = Method("/Types/Compu/Temp_Rational");
  auto* scale = dynamic_cast<VCompuScaleDlgData*>(m->GetScaleList(1).front().Get());
  // Not above 1e-7: no change.
  scale->factor += 5e-8;
  ResetEvents();
  EXPECT_TRUE(Store(m.Get()));
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join("|").toStdString();
  // The factor keeps the denominator of the rational coefficients.
  scale->factor = 2.0;
  scale->upperText = "1000";
  m->defaultIntToPhys = "7";
  m->displayFormat = "%-8.3e";
  EXPECT_TRUE(Store(m.Get()));
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = SavedFile("compu.arxml");
  // The denominator stays 3, so the factor 2.0 is written as the numerator 2.0 * 3 = 6. The
  // numerator -40 stays because the offset was not touched.
  EXPECT_TRUE(saved.contains("<V>-40</V>\n                        <V>6</V>")) << saved.toStdString();
  EXPECT_TRUE(saved.contains("<UPPER-LIMIT INTERVAL-TYPE=\"CLOSED\">1000</UPPER-LIMIT>"));
  EXPECT_TRUE(saved.contains("<V>7</V>"));
  EXPECT_TRUE(saved.contains("<DISPLAY-FORMAT>%-8.3e</DISPLAY-FORMAT>"));
  VSmartPtr<VCompuMethodDlgData> again = Method("/Types/Compu/Temp_Rational");
  // Reading the stored coefficients back gives 6 / 3 = 2.0 again.
  EXPECT_DOUBLE_EQ(dynamic_cast<VCompuScaleDlgData*>(again->GetScaleList(1).front().Get())->GetFactor(), 2.0);
}

TEST_F(CompuMethodTest, ANewCompuMethodIsCreatedWithItsUsedDirectionsOnly) {
  // An empty path gives the data of a compu method that does not exist yet; the store creates its
  // element.
  VSmartPtr<VCompuMethodDlgData> m = Method("");
  m->SetName("CM_1");
  m->unit = new VDataItemDlgData(Item("/Types/Units/Volt"));
  m->unit->Load(true);
  // The scale is told its method and its direction when it is made, and the same direction must be
  // passed to AddScale below.
  VSmartPtr<VCompuScaleCommon> scale(new VCompuScaleDlgData(m.Get(), compu::kIntToPhys));
  scale->Load(true);
  static_cast<VCompuScaleDlgData*>(scale.Get())->upperText = "100";
  static_cast<VCompuScaleDlgData*>(scale.Get())->factor = 0.5;
  m->AddScale(compu::kIntToPhys, scale);
  // Validation comes before the store, as the dialog data must be complete by then: a linear
  // method needs its unit and its limits.
  EXPECT_EQ(m->Validate(), -1) << answering.Firsts().toStdString();
  ASSERT_TRUE(Store(m.Get()));
  auto created = Find("/Types/NewCompu/CM_1");
  ASSERT_TRUE(created);
  int kind = 0;
  created->GetModelTypeId(&kind);
  EXPECT_EQ(kind, mr::objsrv::kind::kCompuMethod);
  VSmartPtr<VCompuMethodDlgData> again = Method("/Types/NewCompu/CM_1");
  EXPECT_EQ(again->GetCategory(), compu::kLinear);
  EXPECT_TRUE(again->useIntToPhys);
  EXPECT_FALSE(again->usePhysToInt);
  // The test set neither the lower limit 0.0 nor the identifier CompuScale; both are defaults of a
  // new scale.
  EXPECT_EQ(ValueTexts(again->GetScaleList(1)), "0.0..100=CompuScale");
  EXPECT_DOUBLE_EQ(dynamic_cast<VCompuScaleDlgData*>(again->GetScaleList(1).front().Get())->GetFactor(), 0.5);
  EXPECT_EQ(again->unit ? again->unit->GetName() : QString(), "Volt");
  // The new scale converts by rational coefficients over the denominator 1, as other tools write it.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
  const QString saved = SavedFile("compu.arxml");
  // Cuts away all that precedes the new method, because other methods in the file have the
  // elements whose absence is checked below. The rest runs to the end of the file, so no method
  // with those elements may follow CM_1.
  const QString cm = saved.mid(saved.indexOf("<SHORT-NAME>CM_1</SHORT-NAME>"));
  // The offset comes first and the factor second: 0 and 0.5 over 1.
  EXPECT_TRUE(cm.contains(
      QRegularExpression("<V>0</V>\\s*<V>0.5</V>\\s*</COMPU-NUMERATOR>\\s*<COMPU-DENOMINATOR>\\s*<V>1</V>")))
      << cm.toStdString();
  EXPECT_FALSE(cm.contains("COMPU-PHYS-TO-INTERNAL"));
  EXPECT_FALSE(cm.contains("COMPU-CONST"));
}

TEST_F(CompuMethodTest, DirectionsAndCategoriesDecideWhatTheModelKeeps) {
  const struct {
    const char* path;
    std::function<void(VCompuMethodDlgData*)> change;
    bool intToPhys, physToInt;
    // The number of internal-to-physical scales after the reload. It is 0 for the switch to the
    // bitfield category, because the scales of the mixed table are not carried over, although the
    // direction itself stays in use.
    int intCount;
  } cases[] = {
      // The unused direction loses its content.
      {"/Types/Compu/Level_Mixed", [](VCompuMethodDlgData* m) { m->usePhysToInt = false; }, true, false, 3},
      // A bitfield text table converts internal to physical only.
      {"/Types/Compu/Level_Mixed", [](VCompuMethodDlgData* m) { m->SetCategory(compu::kBitfieldTextTable); }, true,
       false, 0},
      // Scales move, and the model follows their positions.
      {"/Types/Compu/Gear_TextTable",
       [](VCompuMethodDlgData* m) { m->MoveScaleDown(1, Sorted(m->GetScaleList(1))[0]); }, true, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The cases share one workspace and store into it, so the second Level_Mixed case starts from
    // what the first one left.
    VSmartPtr<VCompuMethodDlgData> m = Method(c.path);
    c.change(m.Get());
    ASSERT_TRUE(Store(m.Get()));
    VSmartPtr<VCompuMethodDlgData> again = Method(c.path);
    EXPECT_EQ(again->useIntToPhys, c.intToPhys);
    EXPECT_EQ(again->usePhysToInt, c.physToInt);
    EXPECT_EQ(int(again->GetScaleList(1).size()), c.intCount);
  }
  // Moving a scale does not change the count, so the order is checked separately: GEAR_N and FIRST
  // have changed places.
  EXPECT_EQ(ValueTexts(Method("/Types/Compu/Gear_TextTable")->GetScaleList(1)), "1=FIRST,0=GEAR_N,-1=R");
}

// The changes are validated but not stored, so each case starts from the method as the file has
// it. Pairs of cases show where a rule ends: a missing unit is refused for the linear method and
// accepted for the text table.
TEST_F(CompuMethodTest, ValidationNamesTheFirstBrokenRuleAndItsControl) {
  const struct {
    const char* path;
    std::function<void(VCompuMethodDlgData*)> change;
    const char* message;  // the first line of the message, empty: valid
    // The number of the control that Validate returns for the broken rule, or -1 when the data is
    // valid.
    int control;
  } cases[] = {
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->SetName(""); }, "Cannot save compu method.", 6783},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->unit = nullptr; }, "Cannot save the compu method.",
       16095},
      {"/Types/Compu/Gear_TextTable", [](VCompuMethodDlgData* m) { m->unit = nullptr; }, "", -1},
      {"/Types/Compu/Temp_Rational",
       [](VCompuMethodDlgData* m) {
         // A linear method takes a single scale. The second one gets position 1, behind the loaded
         // one, and is refused at the same control as a scale in an identical method.
         VSmartPtr<VCompuScaleCommon> s(new VCompuScaleDlgData(m, 1));
         s->SetPosition(1);
         m->AddScale(1, s);
       },
       "Cannot save the compu method.", 6812},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->SetCategory(compu::kIdentical); },
       "Cannot save the compu method.", 6812},
      {"/Types/Compu/Temp_Rational",
       [](VCompuMethodDlgData* m) {
         m->SetCategory(compu::kIdentical);
         // Identical methods have no scales, so removing the only one makes the data valid.
         m->RemoveScale(1, m->GetScaleList(1).front().Get());
       },
       "", -1},
      // Two scales define the identifier GEAR_N over different ranges; over equal ranges they may.
      {"/Types/Compu/Gear_TextTable",
       [](VCompuMethodDlgData* m) { Sorted(m->GetScaleList(1))[1]->SetSymbol("GEAR_N"); },
       "Cannot save the compu method.", 16190},
      {"/Types/Compu/Gear_TextTable",
       [](VCompuMethodDlgData* m) {
         // Both limits of the second scale move from 1 to 0, the range of the first GEAR_N, so the
         // shared identifier no longer names two different ranges.
         auto v = Sorted(m->GetScaleList(1));
         v[1]->SetSymbol("GEAR_N");
         static_cast<VCompuScaleDlgData*>(v[1])->lowerText = "0";
         static_cast<VCompuScaleDlgData*>(v[1])->upperText = "0";
       },
       "", -1},
      {"/Types/Compu/Temp_Rational",
       [](VCompuMethodDlgData* m) {
         static_cast<VCompuScaleDlgData*>(m->GetScaleList(1).front().Get())->lowerText = "";
       },
       "Cannot save the compu method.", 16190},
      // A limit must be a number the file can hold, in either direction; an infinite limit's
      // text is not used.
      {"/Types/Compu/Temp_Rational",
       [](VCompuMethodDlgData* m) {
         static_cast<VCompuScaleDlgData*>(m->GetScaleList(1).front().Get())->lowerText = "-";
       },
       "Cannot save the compu method.", 16190},
      {"/Types/Compu/Level_Mixed",
       [](VCompuMethodDlgData* m) {
         // List 0 is the physical-to-internal direction, which shows that the rule is not limited
         // to the direction most cases use.
         static_cast<VCompuScaleDlgData*>(m->GetScaleList(0).front().Get())->upperText = ".";
       },
       "Cannot save the compu method.", 16190},
      {"/Types/Compu/Level_Mixed",
       [](VCompuMethodDlgData* m) {
         // An empty upper limit is accepted here, unlike the "." of the case above.
         static_cast<VCompuScaleDlgData*>(m->GetScaleList(0).front().Get())->upperText = "";
       },
       "", -1},
      {"/Types/Compu/Level_Mixed",
       [](VCompuMethodDlgData* m) {
         // Two changes in one valid case: the first scale has an infinite lower limit, so the text
         // "abc" does not count, and "0x1F" is accepted as a hexadecimal number.
         auto* first = static_cast<VCompuScaleDlgData*>(Sorted(m->GetScaleList(1)).front());
         first->lowerText = "abc";
         static_cast<VCompuScaleDlgData*>(m->GetScaleList(0).front().Get())->upperText = "0x1F";
       },
       "", -1},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->displayFormat = "%5.22f"; },
       "Invalid display format. Please insert a valid display format string, e.g. %d", 6786},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->displayFormat = "5.2f"; },
       "Invalid display format. Please insert a valid display format string, e.g. %d", 6786},
      // Letter case is ignored, as for the data types' display formats.
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->displayFormat = "%D"; }, "", -1},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->displayFormat = "%d"; }, "", -1},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->displayFormat = ""; }, "", -1},
      // A typed default value must be a number; a text the file holds there stays as it is.
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->defaultIntToPhys = "-"; },
       "Cannot save the compu method.", 7098},
      {"/Types/Compu/Temp_Rational", [](VCompuMethodDlgData* m) { m->defaultIntToPhys = "-1.5e3"; }, "", -1},
      {"/Types/Compu/Gear_TextTable", [](VCompuMethodDlgData* m) { m->defaultIntToPhys = "UNKNOWN"; }, "", -1},
      {"/Types/Compu/Gear_TextTable", [](VCompuMethodDlgData* m) { m->defaultIntToPhys = "UNKNOWN_2"; },
       "Cannot save the compu method.", 7098},
      {"/Types/Compu/Level_Mixed", [](VCompuMethodDlgData* m) { m->defaultPhysToInt = "1e"; },
       "Cannot save the compu method.", 7099},
  };
  int i = 0;
  for (const auto& c : cases) {
    // The same path occurs in many cases, so the trace carries a running index to tell them apart.
    SCOPED_TRACE(std::to_string(i++) + " " + c.path);
    answering.texts.clear();
    VSmartPtr<VCompuMethodDlgData> m = Method(c.path);
    c.change(m.Get());
    EXPECT_EQ(m->Validate(), c.control);
    EXPECT_EQ(answering.Firsts(), c.message);
  }
}

// Shows which of symbol, text and label a scale is identified by and when it may go without any.
// An identifier that fails the check, such as "2ON" or "1st", is still what GetIdentifier returns.
TEST_F(CompuMethodTest, ScaleValidationNeedsIdentifiersWhereTheCategoryDoes) {
  const struct {
    int category;
    const char* lower;
    const char* upper;
    // With an open upper limit, 5 to 5.0 is not a point, so the scale needs no identifier. With a
    // closed one it is a point entry and is refused without one. The limits are compared as
    // numbers: "1e5" equals "100000".
    bool upperClosed;
    const char* symbol;
    const char* text;
    const char* label;
    int control;
    // In a text table a symbol wins over the text, and the text over the label. "On State"
    // contains a blank and is no identifier, so the label "Lbl" takes its place.
    const char* identifier;
  } cases[] = {
      // Limits of equal value make a point entry of a mixed table, which needs an identifier.
      {compu::kScaleLinearAndTextTable, "5", "5.0", true, "", "", "", 6791, ""},
      {compu::kScaleLinearAndTextTable, "5", "5.0", false, "", "", "", -1, ""},
      {compu::kScaleLinearAndTextTable, "1e5", "100000", true, "", "", "", 6791, ""},
      {compu::kTextTable, "0", "0", true, "2ON", "", "", 6819, "2ON"},
      {compu::kTextTable, "0", "0", true, "_ON", "", "", -1, "_ON"},
      {compu::kTextTable, "0", "0", true, "", "ON_STATE", "", -1, "ON_STATE"},
      {compu::kTextTable, "0", "0", true, "", "On State", "Lbl", -1, "Lbl"},
      {compu::kLinear, "0", "0", true, "", "", "1st", 6791, "1st"},
      {compu::kLinear, "0", "0", true, "", "", "", -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lower) + ".." + c.upper + " " + c.symbol + "/" + c.text + "/" + c.label);
    VSmartPtr<VCompuMethodDlgData> m = Method("");
    m->SetCategory(c.category);
    // The scale keeps pointing to the method, so m has to be declared before it and is destroyed
    // after it.
    VCompuScaleDlgData scale(m.Get(), 1);
    scale.lowerText = c.lower;
    scale.upperText = c.upper;
    scale.SetUpperClosed(c.upperClosed);
    scale.SetSymbol(c.symbol);
    scale.SetTextValue(c.text);
    scale.SetLabel(c.label);
    EXPECT_EQ(scale.Validate(), c.control);
    EXPECT_EQ(scale.GetIdentifier(), c.identifier);
  }
  // What a category uses of a scale.
  VSmartPtr<VCompuMethodDlgData> m = Method("");
  VCompuScaleDlgData scale(m.Get(), 1);
  scale.SetSymbol("S");
  scale.factor = 3;
  for (int category : {compu::kIdentical, compu::kLinear, compu::kTextTable, compu::kScaleLinearAndTextTable}) {
    // The same scale is asked under each category. The getters answer by the method's current
    // category and the stored values stay: the factor reads 1 under kIdentical and 3 again under
    // kLinear.
    m->SetCategory(category);
    // Relies on the order of the category constants: of the four used here, the two with texts are
    // not below kTextTable.
    const bool texts = category >= compu::kTextTable,
               scaling = category != compu::kIdentical && category != compu::kTextTable;
    EXPECT_EQ(scale.GetSymbol(), texts ? "S" : "") << category;
    EXPECT_EQ(scale.GetFactor(), scaling ? 3.0 : 1.0) << category;
  }
}

// A rename carries the references of the data types along and leaves their locks as they were;
// a read-only data type that uses the compu method refuses it.
class CompuRenameTest : public CompuTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The file of the data type joins the workspace, read-only for the model or not (file
  // permissions do not hold for every user).
  void SetUp() override {
    // The base SetUp comes first, because it provides the workspace that the document is added to.
    CompuTest::SetUp();
    std::vector<mr::imex::LoadedDocument> documents;
    mr::imex::ReadError error;
    ASSERT_TRUE(mr::imex::LoadArxmlFiles({QStringLiteral(MR_TEST_DATA "/arxml/dialogs/compu_users.arxml")}, &documents,
                                         &error));
    // The tree is moved into the model, so the loaded documents must not be used after this loop.
    // The test parameter becomes the document's read-only flag.
    for (mr::imex::LoadedDocument& d : documents) t.model().AddDocument(d.path, std::move(d.tree), GetParam());
  }
};

// Runs once with a writable and once with a read-only data type. The writable one must follow the
// rename although it is locked; the read-only one must make the whole rename fail without a trace.
TEST_P(CompuRenameTest, RenameKeepsLocksOrIsRefusedByReadOnlyUsers) {
  const bool readOnly = GetParam();
  auto user = Find("/Users/Gear").As<mr::objsrv::IPackageableElement>();
  ASSERT_TRUE(user);
  // The lock is set only on the writable run, so the final check expects a lock exactly when the
  // file is not read-only.
  if (!readOnly) { ASSERT_EQ(user->SetLocked(VARIANT_TRUE), S_OK); }
  VSmartPtr<VCompuMethodDlgData> m = Method("/Types/Compu/Gear_TextTable");
  m->SetName("Gear_Renamed");
  bool refused = false;
  // The test opens the change set itself, so that it can revert everything that Store did before
  // it threw.
  ASSERT_EQ(t.Root()->BeginChangeSet(), S_OK);
  try {
    m->Store(true);
  } catch (const mr::com::ComError& e) {
    // A different error leaves refused false, and the comparison with readOnly then fails on the
    // read-only run.
    refused = e.Error() == MR_E_READ_ONLY;
  }
  EXPECT_EQ(refused ? t.Root()->RevertChangeSet() : t.Root()->CommitChangeSet(), S_OK);
  EXPECT_EQ(refused, readOnly);
  EXPECT_EQ(bool(Find("/Types/Compu/Gear_Renamed")), !readOnly);
  QString path;
  // Read after the commit or revert, so the path shows the final state: the new name when the
  // rename went through, the old one when it was taken back.
  user->GetReferencePath(Prop::CompuMethod, &path);
  EXPECT_EQ(path, readOnly ? "/Types/Compu/Gear_TextTable" : "/Types/Compu/Gear_Renamed");
  VARIANT_BOOL locked = VARIANT_FALSE;
  user->GetLocked(&locked);
  EXPECT_EQ(locked != VARIANT_FALSE, !readOnly);
}

// Bool() runs the test with false and with true, which GetParam returns in SetUp and in the test
// body.
INSTANTIATE_TEST_SUITE_P(ReadOnlyOrNot, CompuRenameTest, ::testing::Bool());

// Kind 0 is the short name, which must begin with a letter, and kind 1 also accepts a leading
// underscore, so "_On" passes only there. Kind 2 does not exist, and even "On" fails for it.
TEST_F(CompuMethodTest, IdentifierPatterns) {
  const struct {
    const char* text;
    bool shortName, cIdentifier;
  } cases[] = {{"On", true, true}, {"_On", false, true},  {"1st", false, false},
               {"", false, false}, {"a b", false, false}, {"A_1", true, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidIdentifier(c.text, 0), c.shortName) << c.text;
    EXPECT_EQ(IsValidIdentifier(c.text, 1), c.cIdentifier) << c.text;
    EXPECT_FALSE(IsValidIdentifier(c.text, 2)) << c.text;
  }
  // For an unknown kind the function returns false and leaves the caller's string alone, which the
  // preset text proves.
  QString pattern = "kept";
  EXPECT_FALSE(GetIdentifierPattern(7, &pattern));
  EXPECT_EQ(pattern, "kept");
}

}  // namespace
