// Array depth, array size kinds, the value type lists and the implementation type behind an
// application type, on data types read from AUTOSAR XML.
#include <gtest/gtest.h>

#include "core/bo/data_type_structure.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"
#include "tests/platform/objsrv/xml_fixture.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Model;
namespace os = mr::objsrv;

// Spares each type the three wrapper elements around its properties. The argument has to be a
// string literal, because the pieces are joined by literal concatenation. Macros are not expanded
// inside a raw string, which is why the XML below is closed and reopened around each use.
#define MR_SWDDP(x)                                                                                      \
  "<SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>" x \
  "</SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>"

// As a configuration tool writes them: implementation types with base types, a fixed and a
// variable array, an array of arrays, an application array, and the set that maps it.
const char kTypes[] = R"(<AR-PACKAGE><SHORT-NAME>Base</SHORT-NAME><ELEMENTS>
  <SW-BASE-TYPE><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE></SW-BASE-TYPE>
</ELEMENTS></AR-PACKAGE>
<AR-PACKAGE><SHORT-NAME>Impl</SHORT-NAME><ELEMENTS>
  <!-- plain value -->
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>UInt8</SHORT-NAME><CATEGORY>VALUE</CATEGORY>)" MR_SWDDP(
    "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/Base/uint8</BASE-TYPE-REF>") R"(</IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Fixed8</SHORT-NAME><CATEGORY>ARRAY</CATEGORY><SUB-ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>Element</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
      <ARRAY-SIZE>8</ARRAY-SIZE><ARRAY-SIZE-SEMANTICS>FIXED-SIZE</ARRAY-SIZE-SEMANTICS>)" MR_SWDDP(
    "<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Impl/UInt8</IMPLEMENTATION-DATA-TYPE-REF>") R"(
    </IMPLEMENTATION-DATA-TYPE-ELEMENT></SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Var8</SHORT-NAME><CATEGORY>ARRAY</CATEGORY><SUB-ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>Element</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
      <ARRAY-SIZE>8</ARRAY-SIZE><ARRAY-SIZE-HANDLING>ALL-INDICES-SAME-ARRAY-SIZE</ARRAY-SIZE-HANDLING>
      <ARRAY-SIZE-SEMANTICS>VARIABLE-SIZE</ARRAY-SIZE-SEMANTICS>)" MR_SWDDP(
    "<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Impl/UInt8</IMPLEMENTATION-DATA-TYPE-REF>") R"(
    </IMPLEMENTATION-DATA-TYPE-ELEMENT></SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Matrix</SHORT-NAME><CATEGORY>ARRAY</CATEGORY><SUB-ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE-ELEMENT><SHORT-NAME>Row</SHORT-NAME><CATEGORY>TYPE_REFERENCE</CATEGORY>
      <ARRAY-SIZE>4</ARRAY-SIZE><ARRAY-SIZE-SEMANTICS>FIXED-SIZE</ARRAY-SIZE-SEMANTICS>)" MR_SWDDP(
    "<IMPLEMENTATION-DATA-TYPE-REF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Impl/Fixed8</IMPLEMENTATION-DATA-TYPE-REF>") R"(
    </IMPLEMENTATION-DATA-TYPE-ELEMENT></SUB-ELEMENTS></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>
<AR-PACKAGE><SHORT-NAME>App</SHORT-NAME><ELEMENTS>
  <APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>
  <APPLICATION-ARRAY-DATA-TYPE><SHORT-NAME>Speeds</SHORT-NAME><CATEGORY>ARRAY</CATEGORY>
    <ELEMENT><SHORT-NAME>Speed</SHORT-NAME><CATEGORY>VALUE</CATEGORY>
      <TYPE-TREF DEST="APPLICATION-PRIMITIVE-DATA-TYPE">/App/Speed</TYPE-TREF>
      <ARRAY-SIZE-SEMANTICS>FIXED-SIZE</ARRAY-SIZE-SEMANTICS><MAX-NUMBER-OF-ELEMENTS>8</MAX-NUMBER-OF-ELEMENTS>
    </ELEMENT></APPLICATION-ARRAY-DATA-TYPE>
  <DATA-TYPE-MAPPING-SET><SHORT-NAME>Maps</SHORT-NAME><DATA-TYPE-MAPS>
    <DATA-TYPE-MAP>
      <APPLICATION-DATA-TYPE-REF DEST="APPLICATION-ARRAY-DATA-TYPE">/App/Speeds</APPLICATION-DATA-TYPE-REF>
      <IMPLEMENTATION-DATA-TYPE-REF DEST="IMPLEMENTATION-DATA-TYPE">/Impl/Fixed8</IMPLEMENTATION-DATA-TYPE-REF>
    </DATA-TYPE-MAP>
  </DATA-TYPE-MAPS></DATA-TYPE-MAPPING-SET>
</ELEMENTS></AR-PACKAGE>)";

// The test framework makes a new fixture object for each test, so each one works on its own model,
// which holds just the packages of kTypes.
class Structure : public ::testing::Test {
 protected:
  void SetUp() override { m->AddDocument("types.arxml", TreeFromPackages(kTypes)); }
  // A wrong path is reported with its text and null is returned. The test then goes on, and the
  // call that receives the null may report a second failure.
  ComPtr<IElement> Find(const char* path) {
    ComPtr<IElement> e;
    m->FindByPath(QString::fromLatin1(path), &e);
    EXPECT_TRUE(e) << path;
    return e;
  }
  // Asks one yes or no question about a type. The answer starts as 7, which is neither
  // VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a function that succeeds without writing its
  // answer fails the comparison. SUCCEEDED also lets S_FALSE through.
  static VARIANT_BOOL Ask(HRESULT (*f)(IElement*, VARIANT_BOOL*), const ComPtr<IElement>& t) {
    VARIANT_BOOL answer = 7;
    EXPECT_TRUE(SUCCEEDED(f(t.Get(), &answer)));
    return answer;
  }
  ComPtr<Model> m = Model::Create();
};

TEST_F(Structure, ArrayDepth) {
  struct Case {
    const char* path;
    int depth;
  } cases[] = {{"/Impl/UInt8", 0}, {"/Impl/Fixed8", 1}, {"/Impl/Matrix", 2}, {"/App/Speeds", 1}};
  // The depth follows the element references: Row of Matrix refers to Fixed8, whose Element refers
  // to UInt8, so two arrays are passed before a plain value ends the walk. Speeds is counted as an
  // application type, with no mapping passed in. The start value is -1 because 0 is a valid depth.
  for (const auto& c : cases) {
    int depth = -1;
    EXPECT_EQ(GetArrayDimensionCount(Find(c.path).Get(), &depth), S_OK) << c.path;
    EXPECT_EQ(depth, c.depth) << c.path;
  }
}

TEST_F(Structure, ArraySizeKinds) {
  struct Case {
    const char* path;
    VARIANT_BOOL fixed, variableWithoutProfile;
  } cases[] = {{"/Impl/Fixed8", VARIANT_TRUE, VARIANT_FALSE},
               {"/Impl/Var8", VARIANT_FALSE, VARIANT_TRUE},
               {"/Impl/UInt8", VARIANT_FALSE, VARIANT_FALSE},
               {"/App/Speeds", VARIANT_TRUE, VARIANT_FALSE}};
  // Var8 states a size handling on its element but the type names no size profile, hence variable
  // without profile. UInt8 answers no to both questions, so a no to the first does not mean that
  // the array is variable.
  for (const auto& c : cases) {
    EXPECT_EQ(Ask(IsFixedSizeArray, Find(c.path)), c.fixed) << c.path;
    EXPECT_EQ(Ask(IsVariableSizeArrayWithoutProfile, Find(c.path)), c.variableWithoutProfile) << c.path;
  }
  // A fixed application array is no dynamic one.
  EXPECT_EQ(Ask(IsDynamicApplicationArray, Find("/App/Speeds")), VARIANT_FALSE);
  VARIANT_BOOL answer = VARIANT_FALSE;
  // A null type is an error and not a plain no, so the code has to be checked before the answer is
  // used.
  EXPECT_EQ(IsFixedSizeArray(nullptr, &answer), E_INVALIDARG);
}

TEST_F(Structure, ValueTypeLists) {
  // n stays -1 if no collection came back, which equals none of the expected counts.
  auto count = [&](int selector) {
    ComPtr<os::ICollection> c;
    EXPECT_EQ(GetValueDataTypes(m.Get(), selector, &c), S_OK);
    int n = -1;
    if (c) c->GetCount(&n);
    return n;
  };
  // Fixed8, Var8, Matrix and Speeds are arrays and are not counted. Selector 0 gives both plain
  // values together, while 1 and 2 give one each.
  EXPECT_EQ(count(0), 2);  // Speed and UInt8
  EXPECT_EQ(count(1), 1);
  EXPECT_EQ(count(2), 1);
  ComPtr<os::ICollection> axes;
  // A model without axis types still gives S_OK and a real, empty collection, so its count can be
  // read without a null check.
  EXPECT_EQ(GetAxisDataTypes(m.Get(), &axes), S_OK);
  int n = -1;
  axes->GetCount(&n);
  EXPECT_EQ(n, 0);
}

TEST_F(Structure, ImplementationTypeBehindAnApplicationType) {
  ComPtr<IElement> out;
  // An implementation type stands for itself, with or without a mapping holder.
  EXPECT_EQ(GetImplementationDataType(Find("/Impl/Var8"), nullptr, &out), S_OK);
  EXPECT_EQ(os::PathOf(out.Get()), "/Impl/Var8");
  // An application type without a holder has none.
  EXPECT_EQ(GetImplementationDataType(Find("/App/Speeds"), nullptr, &out), S_OK);
  // The set Maps does map Speeds to Fixed8, but the function does not search the model for it when
  // no holder is passed. As out held Var8 before, this also shows that an earlier result does not
  // survive the call.
  EXPECT_FALSE(out);
  // A holder that is none answers S_FALSE.
  EXPECT_EQ(GetImplementationDataType(Find("/App/Speeds"), Find("/Impl/UInt8").Get(), &out), S_FALSE);
  // UInt8 is an element but holds no mapping, which gives S_FALSE where a null holder gave S_OK.
  // Both pass SUCCEEDED, so the result has to be tested for null in either case.
  EXPECT_FALSE(out);
}

}  // namespace

#include "core/bo/platform_types.h"

namespace {

// Platform types as the platform package writes them, and a type of a project on one of their
// base types.
const char kPlatformTypes[] = R"(<AR-PACKAGE><SHORT-NAME>AUTOSAR_Platform</SHORT-NAME><AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>BaseTypes</SHORT-NAME><ELEMENTS>
    <SW-BASE-TYPE><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY><BASE-TYPE-SIZE>8</BASE-TYPE-SIZE>
      <BASE-TYPE-ENCODING>NONE</BASE-TYPE-ENCODING><NATIVE-DECLARATION>uint8</NATIVE-DECLARATION></SW-BASE-TYPE>
    <SW-BASE-TYPE><SHORT-NAME>sint16</SHORT-NAME><CATEGORY>FIXED_LENGTH</CATEGORY><BASE-TYPE-SIZE>16</BASE-TYPE-SIZE>
      <BASE-TYPE-ENCODING>2C</BASE-TYPE-ENCODING><NATIVE-DECLARATION>sint16</NATIVE-DECLARATION></SW-BASE-TYPE>
  </ELEMENTS></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>ImplementationDataTypes</SHORT-NAME><ELEMENTS>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>VALUE</CATEGORY>)" MR_SWDDP(
    "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/AUTOSAR_Platform/BaseTypes/uint8</BASE-TYPE-REF>") R"(</IMPLEMENTATION-DATA-TYPE>
    <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>sint16</SHORT-NAME><CATEGORY>VALUE</CATEGORY>)" MR_SWDDP(
    "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/AUTOSAR_Platform/BaseTypes/sint16</BASE-TYPE-REF>") R"(</IMPLEMENTATION-DATA-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AR-PACKAGE>
<AR-PACKAGE><SHORT-NAME>Project</SHORT-NAME><ELEMENTS>
  <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Percent</SHORT-NAME><CATEGORY>VALUE</CATEGORY>)" MR_SWDDP(
    "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/AUTOSAR_Platform/BaseTypes/uint8</BASE-TYPE-REF>") R"(</IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";

// Asks three functions about each type. Percent tells them apart: it is no platform type, so group
// and id are 0, yet it stands on the base type uint8 and therefore has the same range and counts
// as an integer.
TEST(PlatformTypesOnTheServer, InfoRangeAndIntegerKind) {
  ComPtr<Model> m = Model::Create();
  m->AddDocument("platform.arxml", TreeFromPackages(kPlatformTypes));
  struct Case {
    const char* path;
    VARIANT_BOOL platform;
    int group, id, encoding;
    double minimum, maximum;
  } cases[] = {
      {"/AUTOSAR_Platform/ImplementationDataTypes/uint8", VARIANT_TRUE, 2, 2, 12, 0, 255},
      {"/AUTOSAR_Platform/ImplementationDataTypes/sint16", VARIANT_TRUE, 3, 6, 1, -32768, 32767},
      {"/Project/Percent", VARIANT_FALSE, 0, 0, 12, 0, 255},  // a platform base, not a platform type
  };
  // The range follows from the base type's size and encoding: 8 bits unsigned give 0 to 2^8 - 1 =
  // 255, and 16 bits in two's complement give -2^15 = -32768 to 2^15 - 1 = 32767.
  for (const auto& c : cases) {
    ComPtr<IElement> t;
    ASSERT_EQ(m->FindByPath(QString::fromLatin1(c.path), &t), S_OK) << c.path;
    VARIANT_BOOL platform = 7;
    int group = -1, id = -1;
    EXPECT_EQ(GetPlatformTypeInfo(t.Get(), &platform, &group, &id), S_OK) << c.path;
    EXPECT_EQ(platform, c.platform) << c.path;
    EXPECT_EQ(group, c.group) << c.path;
    EXPECT_EQ(id, c.id) << c.path;
    int encoding = -1;
    // The start values match no row, and lo above hi is no range at all, so an output left
    // unwritten is noticed.
    double lo = 1, hi = -1;
    EXPECT_EQ(GetIntegerValueRange(t.Get(), &encoding, &lo, &hi), S_OK) << c.path;
    EXPECT_EQ(encoding, c.encoding) << c.path;
    EXPECT_EQ(lo, c.minimum) << c.path;
    EXPECT_EQ(hi, c.maximum) << c.path;
    VARIANT_BOOL integer = VARIANT_FALSE;
    EXPECT_EQ(IsIntegerLikeType(t.Get(), &integer), S_OK) << c.path;
    EXPECT_EQ(integer, VARIANT_TRUE) << c.path;
  }
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef MR_SWDDP
