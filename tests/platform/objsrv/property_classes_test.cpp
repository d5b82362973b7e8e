// The classes of properties and the stored forms of their texts: every row read, written,
// cleared and refused on a file as another tool writes it.
#include <gtest/gtest.h>

#include <set>

#include "platform/com/comerror.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/property_classes.h"
#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// Tabs, CRLF, comments, empty elements, UUIDs; numbers and enum texts the server does not write.
const char kFixture[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!-- exported by a tool of the supplier -->\r\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\r\n"
    "<AR-PACKAGES>\r\n"
    "\t<AR-PACKAGE UUID=\"6f1c2a9e-0d41-4b7a-9a43-3e2f51c0b001\"><SHORT-NAME>P</SHORT-NAME>\r\n"
    "\t<ELEMENTS>\r\n"
    "\t\t<SW-BASE-TYPE UUID=\"6f1c2a9e-0d41-4b7a-9a43-3e2f51c0b002\"><SHORT-NAME>Hex</SHORT-NAME>\r\n"
    "\t\t\t<CATEGORY>FIXED_LENGTH</CATEGORY>\r\n"
    "\t\t\t<BASE-TYPE-SIZE>0x10</BASE-TYPE-SIZE>\r\n"
    "\t\t\t<BASE-TYPE-ENCODING>BCD-PACKED-SIGNED</BASE-TYPE-ENCODING>\r\n"
    "\t\t\t<NATIVE-DECLARATION>uint16</NATIVE-DECLARATION>\r\n"
    "\t\t</SW-BASE-TYPE>\r\n"
    "\t\t<SW-BASE-TYPE><SHORT-NAME>Word</SHORT-NAME><BASE-TYPE-SIZE>eight</BASE-TYPE-SIZE></SW-BASE-TYPE>\r\n"
    "\t\t<UNIT><SHORT-NAME>Kmh</SHORT-NAME><FACTOR-SI-TO-UNIT>0.25</FACTOR-SI-TO-UNIT><OFFSET-SI-TO-UNIT />"
    "</UNIT>\r\n"
    "\t\t<DATA-CONSTR><SHORT-NAME>Range</SHORT-NAME><DATA-CONSTR-RULES><DATA-CONSTR-RULE><PHYS-CONSTRS>\r\n"
    "\t\t\t<LOWER-LIMIT INTERVAL-TYPE=\"OPEN\">-5</LOWER-LIMIT>\r\n"
    "\t\t</PHYS-CONSTRS></DATA-CONSTR-RULE></DATA-CONSTR-RULES></DATA-CONSTR>\r\n"
    "\t\t<MODE-DECLARATION-GROUP><SHORT-NAME>Modes</SHORT-NAME><MODE-DECLARATIONS>\r\n"
    "\t\t\t<MODE-DECLARATION><SHORT-NAME>Off</SHORT-NAME><VALUE>4294967295</VALUE></MODE-DECLARATION>\r\n"
    "\t\t\t<MODE-DECLARATION><SHORT-NAME>On</SHORT-NAME></MODE-DECLARATION>\r\n"
    "\t\t</MODE-DECLARATIONS></MODE-DECLARATION-GROUP>\r\n"
    "\t\t<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY>"
    "</APPLICATION-PRIMITIVE-DATA-TYPE>\r\n"
    "\t\t<SENDER-RECEIVER-INTERFACE><SHORT-NAME>If</SHORT-NAME><IS-SERVICE>false</IS-SERVICE>\r\n"
    "\t\t\t<DATA-ELEMENTS><VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Value</SHORT-NAME>\r\n"
    "\t\t\t\t<TYPE-TREF DEST=\"APPLICATION-PRIMITIVE-DATA-TYPE\">/P/Speed</TYPE-TREF>\r\n"
    "\t\t\t</VARIABLE-DATA-PROTOTYPE></DATA-ELEMENTS>\r\n"
    "\t\t</SENDER-RECEIVER-INTERFACE>\r\n"
    "\t\t<COMPU-METHOD><SHORT-NAME>Lin</SHORT-NAME><COMPU-INTERNAL-TO-PHYS><COMPU-SCALES>\r\n"
    "\t\t\t<COMPU-SCALE><LOWER-LIMIT INTERVAL-TYPE=\"CLOSED\">0</LOWER-LIMIT></COMPU-SCALE>\r\n"
    "\t\t\t<!-- the second range -->\r\n"
    "\t\t\t<COMPU-SCALE><LOWER-LIMIT INTERVAL-TYPE=\"OPEN\">10</LOWER-LIMIT></COMPU-SCALE>\r\n"
    "\t\t</COMPU-SCALES></COMPU-INTERNAL-TO-PHYS></COMPU-METHOD>\r\n"
    "\t\t<CONSTANT-SPECIFICATION><SHORT-NAME>Rule</SHORT-NAME><VALUE-SPEC><NUMERICAL-RULE-BASED-VALUE-SPECIFICATION>"
    "<RULE-BASED-VALUES><ARGUMENTSS><RULE-ARGUMENTS><V>1</V></RULE-ARGUMENTS></ARGUMENTSS></RULE-BASED-VALUES>"
    "</NUMERICAL-RULE-BASED-VALUE-SPECIFICATION></VALUE-SPEC></CONSTANT-SPECIFICATION>\r\n"
    "\t</ELEMENTS>\r\n"
    "\t</AR-PACKAGE>\r\n"
    "</AR-PACKAGES>\r\n"
    "</AUTOSAR>\r\n";

// The element at path, or below it the child at a position among those of a kind, for each
// (kind, position) of steps (kind 0: no step).
ComPtr<IElement> ElementOf(TestingModel& t, const char* path, const int (&steps)[4]) {
  ComPtr<IElement> e = t.Find(QString::fromLatin1(path));
  for (int i = 0; e && i < 4 && steps[i]; i += 2) {
    ComPtr<ICollection> children;
    ComPtr<IElement> child;
    if (e->GetChildrenOfKind(steps[i], &children) == S_OK) children->GetItem(steps[i + 1], &child);
    e = child;
  }
  return e;
}

QVariant ValueOf(IElement* e, Prop p, HRESULT* hr = nullptr) {
  QVariant v;
  const HRESULT got = e->GetProperty(p, &v);
  if (hr) *hr = got;
  return v;
}

constexpr HRESULT kAny = 1;  // a read that succeeds, S_OK or S_FALSE

struct Case {
  const char* what;
  PropertyClass cls;
  StoredForm form;  // of a stored or tool value (kText otherwise)
  const char* path;  // of the element
  int steps[4];      // to the element below it (ElementOf)
  Prop prop;
  QVariant before;   // as the file gives it
  QVariant write;    // then written
  HRESULT writeResult;
  QVariant after;    // read back
};

const Case kCases[] = {
    // stored texts, each form: the file's text read, a write, the value after it
    {"text", PropertyClass::kStored, StoredForm::kText, "/P/Hex", {}, Prop::NativeDeclaration,
     QStringLiteral("uint16"), QStringLiteral("unsigned short"), S_OK, QStringLiteral("unsigned short")},
    {"text cleared", PropertyClass::kStored, StoredForm::kText, "/P/Hex", {}, Prop::NativeDeclaration,
     QStringLiteral("unsigned short"), QVariant(), S_OK, QVariant()},
    {"hexadecimal number", PropertyClass::kStored, StoredForm::kNumber, "/P/Hex", {}, Prop::BaseTypeSize, 16, 8,
     S_OK, 8},
    {"a word where a number goes, then 0", PropertyClass::kStored, StoredForm::kNumber, "/P/Word", {},
     Prop::BaseTypeSize, 0, 0, S_OK, 0},
    {"enum text the model has no value for", PropertyClass::kStored, StoredForm::kEnum, "/P/Hex", {}, Prop::Encoding,
     -1, 1, S_OK, 1},
    {"enum past the last text", PropertyClass::kStored, StoredForm::kEnum, "/P/Hex", {}, Prop::Encoding, 1, 16,
     E_INVALIDARG, 1},
    {"enum below the first text", PropertyClass::kStored, StoredForm::kEnum, "/P/Hex", {}, Prop::Encoding, 1, -1,
     E_INVALIDARG, 1},
    {"64-bit number", PropertyClass::kStored, StoredForm::kInt64, "/P/Modes/Off", {}, Prop::Value,
     qlonglong(4294967295LL), qlonglong(4294967296LL), S_OK, qlonglong(4294967296LL)},
    {"64-bit number absent", PropertyClass::kStored, StoredForm::kInt64, "/P/Modes/On", {}, Prop::Value,
     QVariant(), qlonglong(3), S_OK, qlonglong(3)},
    {"flag", PropertyClass::kStored, StoredForm::kFlag, "/P/If", {}, Prop::IsService, false, true, S_OK, true},
    {"flag of two texts", PropertyClass::kStored, StoredForm::kEnumFlag, "/P/Range", {}, Prop::PhysLowerIncluded,
     false, true, S_OK, true},
    {"double", PropertyClass::kStored, StoredForm::kDouble, "/P/Kmh", {}, Prop::Factor, 0.25, 0.2, S_OK, 0.2},
    {"double of an empty element", PropertyClass::kStored, StoredForm::kDouble, "/P/Kmh", {}, Prop::Offset, 0.0,
     0.0, S_OK, 0.0},
    // the other classes
    {"tool value", PropertyClass::kToolValue, StoredForm::kFlag, "/P/Hex", {}, Prop::PlatformSpecific, false, true,
     S_OK, true},
    {"lock of an element inside a packageable one", PropertyClass::kToolValue, StoredForm::kFlag, "/P/If/Value", {},
     Prop::Locked, false, true, MR_E_WRONG_KIND, false},
    {"presence", PropertyClass::kPresence, StoredForm::kText, "/P/Range", {}, Prop::PhysLimitsPresent, true, false,
     S_OK, false},
    {"reference", PropertyClass::kReference, StoredForm::kText, "/P/If/Value", {}, Prop::DataType,
     QStringLiteral("/P/Speed"), QStringLiteral("/P/Hex"), E_INVALIDARG, QStringLiteral("/P/Speed")},
    {"position", PropertyClass::kPosition, StoredForm::kNumber, "/P/Lin", {kind::kCompuContent, 1, kind::kCompuScale, 2}, Prop::ScaleKey, 1, 1,
     E_INVALIDARG, 1},
    {"no place in this form", PropertyClass::kAbsent, StoredForm::kText, "/P/Rule", {kind::kArrayElementValue, 1},
     Prop::Label, QVariant(), QStringLiteral("x"), MR_E_WRONG_KIND, QVariant()},
    {"no place, nothing written", PropertyClass::kAbsent, StoredForm::kText, "/P/Rule", {kind::kArrayElementValue, 1},
     Prop::Label, QVariant(), QVariant(), S_OK, QVariant()},
    {"computed", PropertyClass::kComputed, StoredForm::kNumber, "/P/Speed", {}, Prop::Category, 11, 10, S_OK, 10},
    {"computed of another form", PropertyClass::kComputed, StoredForm::kNumber, "/P/Speed", {}, Prop::Category, 10,
     12, MR_E_WRONG_KIND, 10},
    {"computed out of range", PropertyClass::kComputed, StoredForm::kNumber, "/P/Speed", {}, Prop::Category, 10,
     99, E_INVALIDARG, 10},
    {"computed without a write", PropertyClass::kComputed, StoredForm::kFlag, "/P/Speed", {}, Prop::ReadOnly,
     false, true, E_INVALIDARG, false},
};

TEST(ObjsrvPropertyClasses, EveryRowReadsWritesAndRefuses) {
  TestingModel t;
  ASSERT_GE(t.model().AddDocument(QStringLiteral("supplier.arxml"), TreeFromXml(kFixture)), 0);
  std::set<PropertyClass> classes;
  std::set<StoredForm> forms;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ComPtr<IElement> e = ElementOf(t, c.path, c.steps);
    ASSERT_TRUE(e);
    // The case is of the class and form it names.
    const Located loc = LocateProperty(t.model().impl(), HandleElem(&t.model(), e.Get()), c.prop);
    ASSERT_TRUE(loc.spec);
    EXPECT_EQ(ClassOfProperty(*loc.spec, PropertyType(c.prop)), c.cls);
    classes.insert(c.cls);
    if (c.cls == PropertyClass::kStored || c.cls == PropertyClass::kToolValue) {
      EXPECT_EQ(FormOfProperty(*loc.spec, PropertyType(c.prop)), c.form);
      forms.insert(c.form);
    }
    HRESULT hr = S_OK;
    EXPECT_EQ(ValueOf(e.Get(), c.prop, &hr), c.before);
    EXPECT_EQ(hr, c.before.isValid() ? S_OK : S_FALSE);
    EXPECT_EQ(e->SetProperty(c.prop, c.write), c.writeResult);
    mr::com::TakeErrorInfo();
    EXPECT_EQ(ValueOf(e.Get(), c.prop, &hr), c.after);
    EXPECT_TRUE(SUCCEEDED(hr));
    if (c.writeResult == S_OK && c.write.isValid() && !c.before.isValid()) {
      ASSERT_EQ(e->SetProperty(c.prop, QVariant()), S_OK);  // and cleared again
      EXPECT_FALSE(ValueOf(e.Get(), c.prop).isValid());
    }
  }
  // Every class and every stored form has its case.
  EXPECT_EQ(classes.size(), static_cast<std::size_t>(PropertyClass::Count_));
  EXPECT_EQ(forms.size(), static_cast<std::size_t>(StoredForm::Count_));
}

// The computed properties' rows: each reads, and writes where its row has a write for the
// element's kind; a row without one, or of another kind, refuses and leaves the value.
TEST(ObjsrvPropertyClasses, ComputedRowsWriteOnTheirKindsOnly) {
  TestingModel t;
  auto pkg = t.Package("P");
  auto sr = t.Interface(pkg, "If", 1);
  auto u8 = t.DataType(pkg, "u8");
  auto de = t.DataElement(sr, "D", u8);
  auto swc = t.ComponentType(pkg, "Swc");
  auto port = t.Port(swc, "Out", 0, sr);
  auto spec = t.Create(kind::kSenderReceiverComSpec, port, QString(), 0);
  auto memory = t.Create(kind::kPerInstanceMemory, swc, QStringLiteral("Buffer"), 0);
  const struct {
    const char* what;
    ComPtr<IElement> e;
    Prop prop;
    QVariant before, write;
    HRESULT writeResult;
    QVariant after;
  } cases[] = {
      {"a port's direction", port, Prop::Direction, 0, 1, S_OK, 1},
      {"a com spec's direction follows its port (requiring since the row before)", spec, Prop::Direction, 1, 0,
       E_INVALIDARG, 1},
      {"a flag of the sub-kind", spec, Prop::Queued, false, true, E_INVALIDARG, false},
      {"the sub-kind", sr, Prop::InterfaceKind, 1, 2, E_INVALIDARG, 1},
      {"a data element's handling of invalid values", de, Prop::ExtInteger, 2, 0, S_OK, 0},
      {"out of range", de, Prop::ExtInteger, 0, 3, E_INVALIDARG, 0},
      {"a memory's typing", memory, Prop::TypedByDataType, false, true, S_OK, true},
      {"a category flag of a component type", swc, Prop::ComponentCategoryFlag1, false, true, S_OK, true},
      {"a component type's realization", swc, Prop::ComponentKind, 73, 195, S_OK, 195},
      {"the implementation, a reference", swc, Prop::Implementation, QString(), QStringLiteral("/P/Impl"),
       E_INVALIDARG, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.e);
    const Located loc = LocateProperty(t.model().impl(), HandleElem(&t.model(), c.e.Get()), c.prop);
    ASSERT_TRUE(loc.spec);
    EXPECT_EQ(ClassOfProperty(*loc.spec, PropertyType(c.prop)), PropertyClass::kComputed);
    EXPECT_EQ(ValueOf(c.e.Get(), c.prop), c.before);
    EXPECT_EQ(c.e->SetProperty(c.prop, c.write), c.writeResult);
    mr::com::TakeErrorInfo();
    EXPECT_EQ(ValueOf(c.e.Get(), c.prop), c.after);
  }
}

// A property the element's kind lacks is refused both ways; a write of the value the element
// has leaves it unmodified, also where its class refuses writes.
TEST(ObjsrvPropertyClasses, UnknownPropertiesAndUnchangedValues) {
  TestingModel t;
  const int doc = t.model().AddDocument(QStringLiteral("supplier.arxml"), TreeFromXml(kFixture));
  ASSERT_GE(doc, 0);
  ComPtr<IElement> unit = t.Find(QStringLiteral("/P/Kmh"));
  ASSERT_TRUE(unit);
  QVariant v;
  EXPECT_EQ(unit->GetProperty(Prop::Period, &v), E_INVALIDARG);
  EXPECT_EQ(unit->SetProperty(Prop::Period, 1.0), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  ASSERT_FALSE(t.model().DocumentModified(doc));
  EXPECT_EQ(unit->SetProperty(Prop::Factor, 0.25), S_OK);
  ComPtr<IElement> scale = ElementOf(t, "/P/Lin", {kind::kCompuContent, 1, kind::kCompuScale, 2});
  ASSERT_TRUE(scale);
  EXPECT_EQ(scale->SetProperty(Prop::ScaleKey, 1), E_INVALIDARG);  // the position refuses even its own value
  mr::com::TakeErrorInfo();
  EXPECT_FALSE(t.model().DocumentModified(doc));
  EXPECT_EQ(unit->SetProperty(Prop::Factor, 0.5), S_OK);
  EXPECT_TRUE(t.model().DocumentModified(doc));
}

// Every row of the schema's properties belongs to a class: a path of the '#' forms is never read
// as the text at a path, and a flag of two texts has exactly two.
TEST(ObjsrvPropertyClasses, EverySchemaRowHasAClass) {
  for (const PropertySpec& spec : PropertySpecs()) {
    const PropType type = PropertyType(spec.prop);
    const PropertyClass cls = ClassOfProperty(spec, type);
    SCOPED_TRACE(std::string(PropertyName(spec.prop)) + " " + spec.path);
    if (spec.path[0] == '#') EXPECT_NE(cls, PropertyClass::kStored);
    else EXPECT_TRUE(cls == PropertyClass::kStored || cls == PropertyClass::kReference);
    if (FormOfProperty(spec, type) == StoredForm::kEnumFlag) {
      ASSERT_TRUE(spec.enumTexts[0] && spec.enumTexts[1]);
      EXPECT_EQ(spec.enumTexts[2], nullptr);
    }
  }
}

}  // namespace
