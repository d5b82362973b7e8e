// What the array and record constant dialogs read and write, answered by constants and invalid
// values loaded from a file as other tools write it: records holding arrays, arrays of records,
// application values with units and texts inside, labels, comments and empty containers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// String literals, so that they join the raw strings on either side. A macro name inside a raw
// string would stay plain text, which is why kConstants is closed and reopened around them.
#define SWDDP_OPEN "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>"
#define SWDDP_CLOSE "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"

// The places the tests ask for follow from this text. In WheelInit, Speed is field 1 although an
// XML comment stands before it, History is field 2 and Position field 3. Adding, removing or
// moving a value here shifts the rows below that reach it by position.
const char kConstants[] = R"(<AUTOSAR xmlns="http://autosar.org/schema/r4.0">
<AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>
    <UNIT><SHORT-NAME>KmPerHour</SHORT-NAME><DISPLAY-NAME>km/h</DISPLAY-NAME></UNIT>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Constants</SHORT-NAME><ELEMENTS>
    <CONSTANT-SPECIFICATION><SHORT-NAME>WheelInit</SHORT-NAME>
      <VALUE-SPEC><RECORD-VALUE-SPECIFICATION><SHORT-LABEL>Wheel</SHORT-LABEL><FIELDS>
        <!-- the speed as the driver reads it -->
        <APPLICATION-VALUE-SPECIFICATION><SHORT-LABEL>Speed</SHORT-LABEL><CATEGORY>VALUE</CATEGORY>
          <SW-VALUE-CONT><UNIT-REF DEST="UNIT">/Shared/KmPerHour</UNIT-REF>
            <SW-VALUES-PHYS><V>12.5</V></SW-VALUES-PHYS></SW-VALUE-CONT>
        </APPLICATION-VALUE-SPECIFICATION>
        <ARRAY-VALUE-SPECIFICATION><SHORT-LABEL>History</SHORT-LABEL><ELEMENTS>
          <NUMERICAL-VALUE-SPECIFICATION><VALUE>1</VALUE></NUMERICAL-VALUE-SPECIFICATION>
          <NUMERICAL-VALUE-SPECIFICATION><VALUE>2</VALUE></NUMERICAL-VALUE-SPECIFICATION>
        </ELEMENTS></ARRAY-VALUE-SPECIFICATION>
        <TEXT-VALUE-SPECIFICATION><SHORT-LABEL>Position</SHORT-LABEL><VALUE>Front</VALUE></TEXT-VALUE-SPECIFICATION>
      </FIELDS></RECORD-VALUE-SPECIFICATION></VALUE-SPEC>
    </CONSTANT-SPECIFICATION>
    <CONSTANT-SPECIFICATION><SHORT-NAME>Wheels</SHORT-NAME>
      <VALUE-SPEC><ARRAY-VALUE-SPECIFICATION><ELEMENTS>
        <RECORD-VALUE-SPECIFICATION><FIELDS>
          <NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Slip</SHORT-LABEL><VALUE>0</VALUE></NUMERICAL-VALUE-SPECIFICATION>
        </FIELDS></RECORD-VALUE-SPECIFICATION>
        <RECORD-VALUE-SPECIFICATION><FIELDS>
          <NUMERICAL-VALUE-SPECIFICATION><SHORT-LABEL>Slip</SHORT-LABEL><VALUE>0.25</VALUE></NUMERICAL-VALUE-SPECIFICATION>
          <APPLICATION-VALUE-SPECIFICATION><SHORT-LABEL>State</SHORT-LABEL><CATEGORY>STRING</CATEGORY>
            <SW-VALUE-CONT><SW-VALUES-PHYS><VT>Locked</VT></SW-VALUES-PHYS></SW-VALUE-CONT>
          </APPLICATION-VALUE-SPECIFICATION>
        </FIELDS></RECORD-VALUE-SPECIFICATION>
      </ELEMENTS></ARRAY-VALUE-SPECIFICATION></VALUE-SPEC>
    </CONSTANT-SPECIFICATION>
    <CONSTANT-SPECIFICATION><SHORT-NAME>Nothing</SHORT-NAME>
      <VALUE-SPEC><ARRAY-VALUE-SPECIFICATION><ELEMENTS/></ARRAY-VALUE-SPECIFICATION></VALUE-SPEC>
    </CONSTANT-SPECIFICATION>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Types</SHORT-NAME><ELEMENTS>
    <APPLICATION-ARRAY-DATA-TYPE><SHORT-NAME>History</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
      )" SWDDP_OPEN R"(
        <INVALID-VALUE><ARRAY-VALUE-SPECIFICATION><ELEMENTS>
          <NUMERICAL-VALUE-SPECIFICATION><VALUE>255</VALUE></NUMERICAL-VALUE-SPECIFICATION>
        </ELEMENTS></ARRAY-VALUE-SPECIFICATION></INVALID-VALUE>
      )" SWDDP_CLOSE R"(
    </APPLICATION-ARRAY-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AUTOSAR>)";

class ArrayRecordConstantsCoverage : public ::testing::Test {
 protected:
  // The text goes into the model as a tree, without a file or persistence. The member m is
  // initialised when the fixture is constructed, so it is ready when SetUp runs.
  void SetUp() override { m->AddDocument("Constants.arxml", TreeFromXml(kConstants)); }
  ComPtr<Model> m = Model::Create();
};

// Each row names an element by path, the steps down from it as kind and position from 1, a
// property and its expected text. The ConstantKind numbers follow from the XML: 0 is a text, 2 an
// array, 3 a record and 5 an application value.
TEST_F(ArrayRecordConstantsCoverage, ValuesAndTheirElementsAnswerWhatTheDialogsRead) {
  constexpr int kField = kind::kRecordElementValue, kItem = kind::kArrayElementValue;
  // Traced: in WheelInit, field 2 is the array History and its item 2 holds 2, so ValueText gives
  // "2". In Wheels, field 2 of item 2 is a STRING whose text stands in a VT, and both ConstantText
  // and ValueText answer Locked. The invalid value of the type History is reached by a step of its
  // own kind before the item.
  CheckRows(*m.Get(), {
      {"/Constants/WheelInit", {}, Prop::ConstantKind, "3"},
      {"/Constants/WheelInit", {{kField, 1}}, Prop::ConstantKind, "5"},
      {"/Constants/WheelInit", {{kField, 1}}, Prop::Label, "Speed"},
      {"/Constants/WheelInit", {{kField, 1}}, Prop::CategoryText, "VALUE"},
      {"/Constants/WheelInit", {{kField, 1}}, Prop::ValueText, "12.5"},
      {"/Constants/WheelInit", {{kField, 1}}, Prop::Unit, "/Shared/KmPerHour"},
      {"/Constants/WheelInit", {{kField, 2}}, Prop::ConstantKind, "2"},
      {"/Constants/WheelInit", {{kField, 2}}, Prop::Label, "History"},
      {"/Constants/WheelInit", {{kField, 2}, {kItem, 2}}, Prop::ValueText, "2"},
      {"/Constants/WheelInit", {{kField, 3}}, Prop::ConstantKind, "0"},
      {"/Constants/WheelInit", {{kField, 3}}, Prop::ValueText, "Front"},
      {"/Constants/Wheels", {}, Prop::ConstantKind, "2"},
      {"/Constants/Wheels", {{kItem, 2}}, Prop::ConstantKind, "3"},
      {"/Constants/Wheels", {{kItem, 2}, {kField, 1}}, Prop::ValueText, "0.25"},
      {"/Constants/Wheels", {{kItem, 2}, {kField, 2}}, Prop::CategoryText, "STRING"},
      {"/Constants/Wheels", {{kItem, 2}, {kField, 2}}, Prop::ConstantText, "Locked"},
      {"/Constants/Wheels", {{kItem, 2}, {kField, 2}}, Prop::ValueText, "Locked"},
      {"/Constants/Nothing", {}, Prop::ConstantKind, "2"},
      {"/Types/History", {{kind::kInvalidValueSpec, 1}}, Prop::ConstantKind, "2"},
      {"/Types/History", {{kind::kInvalidValueSpec, 1}, {kItem, 1}}, Prop::ValueText, "255"},
  });
  ComPtr<IElement> nothing = RowElement(*m.Get(), "/Constants/Nothing", {});
  ComPtr<ICollection> items;
  // An empty ELEMENTS is an array with nothing in it: the call succeeds and hands out a collection
  // of 0 entries, which a caller can count without a special case.
  ASSERT_EQ(nothing->GetChildrenOfKind(kind::kArrayElementValue, &items), S_OK);
  int n = -1;
  items->GetCount(&n);
  EXPECT_EQ(n, 0);
}

// Reads a property as text, a number in decimal digits. A failed read fails the test but does not
// stop it: the untouched QVariant then gives an empty string, so the comparisons in this file fail
// too.
QString Text(IElement* e, Prop p) {
  QVariant v;
  EXPECT_TRUE(SUCCEEDED(e->GetProperty(p, &v)));
  return v.toString();
}

TEST(ArrayRecordConstantsCreation, ElementsAreCreatedWhereTheDialogsCreateThem) {
  TestingModel t;
  auto pkg = t.Package("Constants");
  auto unit = t.Create(kind::kUnit, t.Package("Units"), "Volt");
  // A record constant whose field is an array holding an application value with a unit.
  auto record = t.Create(kind::kConstant, pkg, "Record");
  // The kind is set before the fields are created, so that they are made under a constant that is
  // already a record. The same order is kept for the array field and its items.
  ASSERT_EQ(record->SetProperty(Prop::ConstantKind, 3), S_OK);
  auto field = t.Create(kind::kRecordElementValue, record, "");
  ASSERT_EQ(field->SetProperty(Prop::ConstantKind, 2), S_OK);
  ASSERT_EQ(field->SetProperty(Prop::Label, QStringLiteral("Samples")), S_OK);
  // The two items have the same constant kind, 5, and differ in category: VALUE takes its number
  // through ValueText, STRING its text through ConstantText.
  auto item = t.Create(kind::kArrayElementValue, field, "");
  ASSERT_EQ(item->SetProperty(Prop::ConstantKind, 5), S_OK);
  ASSERT_EQ(item->SetProperty(Prop::CategoryText, QStringLiteral("VALUE")), S_OK);
  ASSERT_EQ(item->SetProperty(Prop::ValueText, QStringLiteral("3.3")), S_OK);
  ASSERT_EQ(item->SetReference(Prop::Unit, unit.Get()), S_OK);
  auto text = t.Create(kind::kArrayElementValue, field, "");
  ASSERT_EQ(text->SetProperty(Prop::ConstantKind, 5), S_OK);
  ASSERT_EQ(text->SetProperty(Prop::CategoryText, QStringLiteral("STRING")), S_OK);
  ASSERT_EQ(text->SetProperty(Prop::ConstantText, QStringLiteral("High")), S_OK);
  EXPECT_EQ(Text(field.Get(), Prop::Label), "Samples");
  EXPECT_EQ(Text(item.Get(), Prop::ValueText), "3.3");
  ComPtr<IElement> target;
  ASSERT_EQ(item->GetReference(Prop::Unit, &target), S_OK);
  EXPECT_EQ(PathOf(target.Get()), "/Units/Volt");
  // The text is a VT and nothing else: it reads back as the value, with no V beside it.
  EXPECT_EQ(Text(text.Get(), Prop::ValueText), "High");
  EXPECT_EQ(Text(text.Get(), Prop::ConstantText), "High");

  // The invalid value of an array type holds elements, of a record type fields.
  for (int kind : {2, 3}) {
    SCOPED_TRACE(kind);
    // The loop variable has the name of the namespace kind. kind::kDataType still finds the
    // namespace, because a name before :: is looked up among namespaces and types only. Without ::
    // the name is the number: 2 makes an array type of category 13, 3 a record type of category
    // 15.
    auto type = t.Create(kind::kDataType, t.Package("Types"), kind == 2 ? "Array" : "Record", kind == 2 ? 13 : 15);
    ComPtr<IElement> invalid;
    ASSERT_EQ(type->CreateChild(kind::kInvalidValueSpec, QString(), kind, &invalid), S_OK);
    const int entryKind = kind == 2 ? kind::kArrayElementValue : kind::kRecordElementValue;
    ComPtr<IElement> entry;
    // No kind is given for the entry (-1). Once it has the value 7 it reads as constant kind 1, a
    // number, in both passes.
    ASSERT_EQ(invalid->CreateChild(entryKind, QString(), -1, &entry), S_OK);
    ASSERT_EQ(entry->SetProperty(Prop::ValueText, QStringLiteral("7")), S_OK);
    ComPtr<ICollection> entries;
    ASSERT_EQ(invalid->GetChildrenOfKind(entryKind, &entries), S_OK);
    int n = 0;
    entries->GetCount(&n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(Text(entry.Get(), Prop::ConstantKind), "1");
    EXPECT_EQ(Text(entry.Get(), Prop::ValueText), "7");
  }
}

// Constants of every value kind as the constant sheets store them (an array by rule, records of
// arrays, application values with units, references), saved into a new workspace whose file the
// content model accepts.
class ConstantsSaved : public CoverageWorkspace {
 protected:
  void SetUp() override { NewWorkspace(); }
};

// Builds the constants in one model, saves them and checks the rows against the model read back,
// so an answer kept only in memory cannot pass. Kind 4, a reference to another constant, comes in
// here beside the kinds used above.
TEST_F(ConstantsSaved, ConstantsOfEveryKindSaveInTheirAutosarFormAndReadBack) {
  auto pkg = CompanyPackage("Constants");
  ASSERT_TRUE(pkg);
  auto volt = Make(kind::kUnit, pkg, "Volt");
  auto text = Make(kind::kConstant, pkg, "Name");
  Set(text, Prop::ConstantKind, 0);
  Set(text, Prop::ValueText, QStringLiteral("Lamp"));
  auto number = Make(kind::kConstant, pkg, "Limit");
  Set(number, Prop::ConstantKind, 1);
  Set(number, Prop::ValueText, QStringLiteral("42"));
  Set(number, Prop::Label, QStringLiteral("Upper"));
  auto reference = Make(kind::kConstant, pkg, "LimitRef");
  Set(reference, Prop::ConstantKind, 4);
  Ref(reference, Prop::ReferencedConstant, number);
  auto voltage = Make(kind::kConstant, pkg, "Voltage");
  Set(voltage, Prop::ConstantKind, 5);
  Set(voltage, Prop::CategoryText, QStringLiteral("VALUE"));
  Set(voltage, Prop::ValueText, QStringLiteral("13.5"));
  Ref(voltage, Prop::Unit, volt);
  // An array of two numbers and one filled by rule up to a size.
  auto pair = Make(kind::kConstant, pkg, "Pair");
  Set(pair, Prop::ConstantKind, 2);
  // The items set only a value and no kind. They take places in the order they are created: the
  // one with 2 is item 2 in the rows, and its ArrayIndex, which counts from 0, is 1.
  Set(Make(kind::kArrayElementValue, pair), Prop::ValueText, QStringLiteral("1"));
  Set(Make(kind::kArrayElementValue, pair), Prop::ValueText, QStringLiteral("2"));
  auto steps = Make(kind::kConstant, pkg, "Steps");
  Set(steps, Prop::ConstantKind, 2);
  // ValueFlag marks the form filled by rule: a single item is given, 0, while ArraySize says 8.
  // Pair does not set the flag and reads back false.
  Set(steps, Prop::ValueFlag, true);
  Set(steps, Prop::ContinuationMode, 1);
  Set(steps, Prop::ArraySize, 8);
  Set(Make(kind::kArrayElementValue, steps), Prop::ValueText, QStringLiteral("0"));
  // A record whose fields are a number, an array of application values and a reference.
  auto record = Make(kind::kConstant, pkg, "Record");
  Set(record, Prop::ConstantKind, 3);
  // The fields are created in the order in which the rows count them: Gain is field 1, Samples
  // field 2, and the reference made last is field 3.
  auto gain = Make(kind::kRecordElementValue, record);
  Set(gain, Prop::Label, QStringLiteral("Gain"));
  Set(gain, Prop::ValueText, QStringLiteral("0.5"));
  auto samples = Make(kind::kRecordElementValue, record);
  Set(samples, Prop::ConstantKind, 2);
  Set(samples, Prop::Label, QStringLiteral("Samples"));
  auto sample = Make(kind::kArrayElementValue, samples);
  Set(sample, Prop::ConstantKind, 5);
  Set(sample, Prop::CategoryText, QStringLiteral("VALUE"));
  Set(sample, Prop::ValueText, QStringLiteral("3.3"));
  Ref(sample, Prop::Unit, volt);
  // The size indicator is tool data: a constant keeps it in its ADMIN-DATA; a value inside it has
  // no ADMIN-DATA in AUTOSAR, so it takes the default (as a copy of values writes it) and refuses
  // any other value rather than making the file invalid.
  Set(record, Prop::SizeIndicator, 2);
  // Accepted but not kept: after reopening, both inner values answer with an empty text, while the
  // record answers 2.
  Set(samples, Prop::SizeIndicator, 0);
  Set(sample, Prop::SizeIndicator, 0);
  EXPECT_EQ(sample->SetProperty(Prop::SizeIndicator, 3), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  auto limit = Make(kind::kRecordElementValue, record);
  Set(limit, Prop::ConstantKind, 4);
  Ref(limit, Prop::ReferencedConstant, number);
  // Stops before the save if a step above failed, since the rows would then report on a model that
  // was only half built.
  ASSERT_FALSE(HasFailure());

  ComPtr<Model> again = SaveCheckAndReopen();
  ASSERT_TRUE(again);
// A literal that joins the name after it: C "Limit" is "/Company/Constants/Limit". It is undefined
// right after the table, since a macro of one letter would also replace that name in code further
// down.
#define C "/Company/Constants/"
  constexpr int kField = kind::kRecordElementValue, kItem = kind::kArrayElementValue;
  // Traced: field 2 of Record is the array Samples, its item 1 the application value 3.3 with the
  // unit Volt. Field 3 has ElementKey 2, since the key counts from 0 and the steps from 1.
  // References are compared as paths.
  CheckRows(*again.Get(), {
      {C "Name", {}, Prop::ConstantKind, "0"},
      {C "Name", {}, Prop::ValueText, "Lamp"},
      {C "Limit", {}, Prop::ConstantKind, "1"},
      {C "Limit", {}, Prop::ValueText, "42"},
      {C "Limit", {}, Prop::Label, "Upper"},
      {C "LimitRef", {}, Prop::ConstantKind, "4"},
      {C "LimitRef", {}, Prop::ReferencedConstant, C "Limit"},
      {C "Voltage", {}, Prop::ConstantKind, "5"},
      {C "Voltage", {}, Prop::ValueText, "13.5"},
      {C "Voltage", {}, Prop::Unit, C "Volt"},
      {C "Pair", {}, Prop::ConstantKind, "2"},
      {C "Pair", {{kItem, 2}}, Prop::ValueText, "2"},
      {C "Pair", {{kItem, 2}}, Prop::ArrayIndex, "1"},
      {C "Pair", {}, Prop::ValueFlag, "false"},
      {C "Steps", {}, Prop::ValueFlag, "true"},
      {C "Steps", {}, Prop::ContinuationMode, "1"},
      {C "Steps", {}, Prop::ArraySize, "8"},
      {C "Steps", {{kItem, 1}}, Prop::ValueText, "0"},
      {C "Record", {}, Prop::ConstantKind, "3"},
      {C "Record", {{kField, 1}}, Prop::Label, "Gain"},
      {C "Record", {{kField, 1}}, Prop::ValueText, "0.5"},
      {C "Record", {{kField, 2}}, Prop::ConstantKind, "2"},
      {C "Record", {{kField, 2}, {kItem, 1}}, Prop::ConstantKind, "5"},
      {C "Record", {{kField, 2}, {kItem, 1}}, Prop::ValueText, "3.3"},
      {C "Record", {{kField, 2}, {kItem, 1}}, Prop::Unit, C "Volt"},
      {C "Record", {{kField, 3}}, Prop::ConstantKind, "4"},
      {C "Record", {{kField, 3}}, Prop::ReferencedConstant, C "Limit"},
      {C "Record", {{kField, 3}}, Prop::ElementKey, "2"},
      {C "Record", {}, Prop::SizeIndicator, "2"},
      {C "Record", {{kField, 2}}, Prop::SizeIndicator, ""},
      {C "Record", {{kField, 2}, {kItem, 1}}, Prop::SizeIndicator, ""},
  });
#undef C
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef SWDDP_OPEN
#undef SWDDP_CLOSE
