// Values that AUTOSAR writes in elements of its own are read from and written to those elements,
// as files of other tools hold them: calibration access, infinite limits, rational coefficients,
// mode group ordering and on-transition value, the queued implementation policy.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/objsrv/testing_model.h"
#include "xml_fixture.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// A types file as an authoring tool writes it: namespace and schema location on the root, UUIDs,
// admin data, the SW-DATA-DEF-PROPS variant wrapper, comments between the elements.
const char kTypesFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<AUTOSAR xmlns="http://autosar.org/schema/r4.0" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
         xsi:schemaLocation="http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd">
  <AR-PACKAGES>
    <AR-PACKAGE UUID="6a1f0c2e-0000-4000-8000-000000000001">
      <SHORT-NAME>Vendor</SHORT-NAME>
      <AR-PACKAGES>
        <AR-PACKAGE UUID="6a1f0c2e-0000-4000-8000-000000000002">
          <SHORT-NAME>Constraints</SHORT-NAME>
          <ELEMENTS>
            <!-- lower limit open to minus infinity -->
            <DATA-CONSTR UUID="6a1f0c2e-0000-4000-8000-000000000003">
              <SHORT-NAME>Speed_Constr</SHORT-NAME>
              <DATA-CONSTR-RULES>
                <DATA-CONSTR-RULE>
                  <PHYS-CONSTRS>
                    <LOWER-LIMIT INTERVAL-TYPE="INFINITE">-INF</LOWER-LIMIT>
                    <UPPER-LIMIT INTERVAL-TYPE="CLOSED">250</UPPER-LIMIT>
                  </PHYS-CONSTRS>
                  <INTERNAL-CONSTRS>
                    <LOWER-LIMIT INTERVAL-TYPE="OPEN">0</LOWER-LIMIT>
                    <UPPER-LIMIT>65535</UPPER-LIMIT>
                  </INTERNAL-CONSTRS>
                </DATA-CONSTR-RULE>
              </DATA-CONSTR-RULES>
            </DATA-CONSTR>
          </ELEMENTS>
        </AR-PACKAGE>
        <AR-PACKAGE UUID="6a1f0c2e-0000-4000-8000-000000000004">
          <SHORT-NAME>CompuMethods</SHORT-NAME>
          <ELEMENTS>
            <COMPU-METHOD UUID="6a1f0c2e-0000-4000-8000-000000000005">
              <SHORT-NAME>Speed_Tenth</SHORT-NAME>
              <CATEGORY>LINEAR</CATEGORY>
              <COMPU-INTERNAL-TO-PHYS>
                <COMPU-SCALES>
                  <COMPU-SCALE>
                    <LOWER-LIMIT INTERVAL-TYPE="CLOSED">0</LOWER-LIMIT>
                    <UPPER-LIMIT INTERVAL-TYPE="INFINITE">INF</UPPER-LIMIT>
                    <COMPU-RATIONAL-COEFFS>
                      <COMPU-NUMERATOR><V>5</V><V>1</V></COMPU-NUMERATOR>
                      <COMPU-DENOMINATOR><V>10</V></COMPU-DENOMINATOR>
                    </COMPU-RATIONAL-COEFFS>
                  </COMPU-SCALE>
                  <COMPU-SCALE>
                    <COMPU-RATIONAL-COEFFS>
                      <COMPU-NUMERATOR><V>0</V><V>2</V></COMPU-NUMERATOR>
                    </COMPU-RATIONAL-COEFFS>
                  </COMPU-SCALE>
                </COMPU-SCALES>
              </COMPU-INTERNAL-TO-PHYS>
            </COMPU-METHOD>
          </ELEMENTS>
        </AR-PACKAGE>
        <AR-PACKAGE UUID="6a1f0c2e-0000-4000-8000-000000000006">
          <SHORT-NAME>Interfaces</SHORT-NAME>
          <ELEMENTS>
            <SENDER-RECEIVER-INTERFACE UUID="6a1f0c2e-0000-4000-8000-000000000007">
              <SHORT-NAME>Speed_If</SHORT-NAME>
              <IS-SERVICE>false</IS-SERVICE>
              <DATA-ELEMENTS>
                <VARIABLE-DATA-PROTOTYPE UUID="6a1f0c2e-0000-4000-8000-000000000008">
                  <SHORT-NAME>ReadOnly</SHORT-NAME>
                  <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                    <SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>
                    <SW-IMPL-POLICY>QUEUED</SW-IMPL-POLICY>
                  </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                </VARIABLE-DATA-PROTOTYPE>
                <VARIABLE-DATA-PROTOTYPE UUID="6a1f0c2e-0000-4000-8000-000000000009">
                  <SHORT-NAME>NotAccessible</SHORT-NAME>
                  <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                    <SW-CALIBRATION-ACCESS>NOT-ACCESSIBLE</SW-CALIBRATION-ACCESS>
                    <SW-IMPL-POLICY>STANDARD</SW-IMPL-POLICY>
                  </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                </VARIABLE-DATA-PROTOTYPE>
                <VARIABLE-DATA-PROTOTYPE UUID="6a1f0c2e-0000-4000-8000-00000000000a">
                  <SHORT-NAME>ReadWrite</SHORT-NAME>
                  <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                    <SW-CALIBRATION-ACCESS>READ-WRITE</SW-CALIBRATION-ACCESS>
                    <SW-IMPL-POLICY>MEASUREMENT-POINT</SW-IMPL-POLICY>
                  </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                </VARIABLE-DATA-PROTOTYPE>
                <VARIABLE-DATA-PROTOTYPE UUID="6a1f0c2e-0000-4000-8000-00000000000b">
                  <SHORT-NAME>NotSpecified</SHORT-NAME>
                  <SW-DATA-DEF-PROPS><SW-DATA-DEF-PROPS-VARIANTS><SW-DATA-DEF-PROPS-CONDITIONAL>
                    <DISPLAY-FORMAT>%5.1f</DISPLAY-FORMAT>
                  </SW-DATA-DEF-PROPS-CONDITIONAL></SW-DATA-DEF-PROPS-VARIANTS></SW-DATA-DEF-PROPS>
                </VARIABLE-DATA-PROTOTYPE>
              </DATA-ELEMENTS>
            </SENDER-RECEIVER-INTERFACE>
          </ELEMENTS>
        </AR-PACKAGE>
        <AR-PACKAGE UUID="6a1f0c2e-0000-4000-8000-00000000000c">
          <SHORT-NAME>Modes</SHORT-NAME>
          <ELEMENTS>
            <MODE-DECLARATION-GROUP UUID="6a1f0c2e-0000-4000-8000-00000000000d">
              <SHORT-NAME>EcuState</SHORT-NAME>
              <CATEGORY>EXPLICIT_ORDER</CATEGORY>
              <INITIAL-MODE-REF DEST="MODE-DECLARATION">/Vendor/Modes/EcuState/Startup</INITIAL-MODE-REF>
              <MODE-DECLARATIONS>
                <MODE-DECLARATION UUID="6a1f0c2e-0000-4000-8000-00000000000e">
                  <SHORT-NAME>Startup</SHORT-NAME><VALUE>0</VALUE></MODE-DECLARATION>
                <MODE-DECLARATION UUID="6a1f0c2e-0000-4000-8000-00000000000f">
                  <SHORT-NAME>Run</SHORT-NAME><VALUE>1</VALUE></MODE-DECLARATION>
              </MODE-DECLARATIONS>
              <ON-TRANSITION-VALUE>255</ON-TRANSITION-VALUE>
            </MODE-DECLARATION-GROUP>
            <MODE-DECLARATION-GROUP UUID="6a1f0c2e-0000-4000-8000-000000000010">
              <SHORT-NAME>Plain</SHORT-NAME>
            </MODE-DECLARATION-GROUP>
          </ELEMENTS>
        </AR-PACKAGE>
      </AR-PACKAGES>
    </AR-PACKAGE>
  </AR-PACKAGES>
</AUTOSAR>
)";

// Each test checks the loaded file from two sides: At and Get ask the model by AUTOSAR path, while
// TextAt, AttrAt and HasToolData look at the XML tree itself. A value that is written and read
// back through the same wrong place would pass the first check but not the second. gtest builds a
// new fixture object for each test, so what one test writes is not seen by the next.
class FileForms : public ::testing::Test {
 protected:
  // The helpers below read Document(0), so the types file has to be the first document added to
  // this model.
  void SetUp() override { m->AddDocument("Vendor_Types.arxml", TreeFromXml(kTypesFile)); }
  ComPtr<IElement> At(const char* path) {
    ComPtr<IElement> e;
    // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and so do not
    // compile in a function that returns one. A failed lookup is reported here with its path, and
    // the function still returns.
    EXPECT_EQ(m->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    return e;
  }
  QVariant Get(const ComPtr<IElement>& e, Prop p) {
    QVariant v;
    // SUCCEEDED accepts S_FALSE as well as S_OK, so a property without a value does not fail here.
    // A test that has to tell the two apart calls GetProperty itself, as the one on mode groups
    // does for its plain group.
    EXPECT_TRUE(SUCCEEDED(e->GetProperty(p, &v))) << PropertyName(p);
    return v;
  }
  // The node at "A/B[2]/C" below n (the k-th element of that tag, from 1).
  static mr::xml::NodeId Walk(const mr::xml::DocTree& t, mr::xml::NodeId n, std::string_view path) {
    // Each round consumes one segment of the path. A step that finds nothing leaves kNoNode and
    // ends the loop, so a missing element at any depth gives kNoNode, and an empty path gives n
    // back.
    while (n != mr::xml::kNoNode && !path.empty()) {
      const auto slash = path.find('/');
      std::string_view seg = path.substr(0, slash);
      // The last segment has no slash and must empty the path explicitly: npos + 1 wraps to 0, so
      // substr would return the same segment again and the loop would not advance.
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      int index = 1;
      if (const auto open = seg.find('['); open != std::string_view::npos) {
        // stoi stops at the first character that is no digit, so "3]" gives 3 and the closing
        // bracket need not be cut. The number is read before the next line shortens seg to the
        // bare tag.
        index = std::stoi(std::string(seg.substr(open + 1)));
        seg = seg.substr(0, open);
      }
      const mr::xml::NameId tag = mr::xml::Names::Intern(seg);
      // The first element of the tag already counts as number 1, so the loop below moves on index
      // - 1 times: "[3]" takes two steps to the next sibling, and a segment without a number takes
      // none. Running out of siblings ends both loops with kNoNode.
      n = t.FirstChildElement(n, tag);
      while (n != mr::xml::kNoNode && --index > 0) n = t.NextSiblingElement(n, tag);
    }
    return n;
  }
  // The text of the element at path below the root and an attribute of it.
  std::string TextAt(const char* path) {
    const auto& t = m->Document(0);
    // The walk starts at the children of the root, so a path begins with AR-PACKAGES and does not
    // name AUTOSAR itself.
    mr::xml::NodeId n = Walk(t, t.Root(), path);
    // The marker keeps a missing element apart from one that is there with empty text. The tests
    // rely on it to show that an element has been removed.
    return n == mr::xml::kNoNode ? std::string("<absent>") : t.ElementText(n);
  }
  std::string AttrAt(const char* path, const char* attr) {
    const auto& t = m->Document(0);
    mr::xml::NodeId n = Walk(t, t.Root(), path);
    if (n == mr::xml::kNoNode) return "<absent>";
    bool found = false;
    std::string_view v = t.Attribute(n, mr::xml::Names::Intern(attr), &found);
    // The flag decides, not the text, since an attribute may be present with an empty value. The
    // view is copied into a string for the caller.
    return found ? std::string(v) : std::string("<none>");
  }
  // ADMIN-DATA/SDGS is where AUTOSAR lets tools keep data of their own. The tests use this to show
  // that a value with an AUTOSAR element did not go there. The answer is also false when
  // elementPath leads to no element, so the path must match the file exactly.
  bool HasToolData(const char* elementPath) {
    const auto& t = m->Document(0);
    mr::xml::NodeId n = Walk(t, t.Root(), elementPath);
    return n != mr::xml::kNoNode && Walk(t, n, "ADMIN-DATA/SDGS") != mr::xml::kNoNode;
  }
  ComPtr<Model> m = Model::Create();
};

// Kept as a literal so that an index and the rest of a path can be joined to it at compile time.
// The index picks one of the inner packages in file order: none or [1] is Constraints, [2]
// CompuMethods, [3] Interfaces and [4] Modes.
#define PKG "AR-PACKAGES/AR-PACKAGE/AR-PACKAGES/AR-PACKAGE"
// Ends with a slash, so the tag of a property follows directly. The three levels are the variant
// wrapper that stands around every SW-DATA-DEF-PROPS content in the types file.
#define SWDDP "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"

// The codes are 0 for READ-ONLY, 1 for NOT-ACCESSIBLE, 2 for READ-WRITE and 3 for an element that
// has no SW-CALIBRATION-ACCESS. The last case has properties, but just a display format, so 3
// comes from the missing access element and not from missing properties.
TEST_F(FileForms, CalibrationAccessCodesFollowTheModelsOrder) {
  struct Case {
    const char* element;
    int code;
  } cases[] = {{"ReadOnly", 0}, {"NotAccessible", 1}, {"ReadWrite", 2}, {"NotSpecified", 3}};
  for (const Case& c : cases) {
    // The temporary QByteArray lives until the end of the full expression, so the pointer from
    // constData stays valid during the call of At.
    auto e = At(QByteArray("/Vendor/Interfaces/Speed_If/").append(c.element).constData());
    EXPECT_EQ(Get(e, Prop::CalibrationAccess).toInt(), c.code) << c.element;
  }
  // Writing a code writes AUTOSAR's text; "not specified" is no calibration access at all, never
  // a text AUTOSAR lacks.
  auto e = At("/Vendor/Interfaces/Speed_If/ReadOnly");
  ASSERT_EQ(e->SetProperty(Prop::CalibrationAccess, 3), S_OK);
  // VARIABLE-DATA-PROTOTYPE carries no index here, so the path leads to the first data element,
  // ReadOnly, the one that was just changed.
  const char* path = PKG "[3]/ELEMENTS/SENDER-RECEIVER-INTERFACE/DATA-ELEMENTS/VARIABLE-DATA-PROTOTYPE/" SWDDP
                         "SW-CALIBRATION-ACCESS";
  EXPECT_EQ(TextAt(path), "<absent>");
  EXPECT_EQ(Get(e, Prop::CalibrationAccess).toInt(), 3);
  // From 3 back to 1 means that the access element, gone after the previous write, has to be made
  // again inside the existing properties.
  ASSERT_EQ(e->SetProperty(Prop::CalibrationAccess, 1), S_OK);
  EXPECT_EQ(TextAt(path), "NOT-ACCESSIBLE");
  // 3 is the last code, so 4 is the first value out of range and is refused as an invalid
  // argument.
  EXPECT_EQ(e->SetProperty(Prop::CalibrationAccess, 4), E_INVALIDARG);
}

// The physical lower limit is INFINITE, the physical upper one CLOSED, the internal lower one
// OPEN, and the internal upper one has no interval type. Together they cover each form that a
// limit takes in reading.
TEST_F(FileForms, InfiniteLimitsAreTheIntervalTypeOfTheLimit) {
  auto dc = At("/Vendor/Constraints/Speed_Constr");
  EXPECT_TRUE(Get(dc, Prop::PhysLowerInfinite).toBool());
  // An infinite end is not an included one: both flags are derived from the same INTERVAL-TYPE
  // attribute, so they cannot both be true for one limit.
  EXPECT_FALSE(Get(dc, Prop::PhysLowerIncluded).toBool());
  EXPECT_FALSE(Get(dc, Prop::PhysUpperInfinite).toBool());
  EXPECT_TRUE(Get(dc, Prop::PhysUpperIncluded).toBool());
  // OPEN excludes the limit's value but is still a finite limit, so it must not be reported as
  // infinite.
  EXPECT_FALSE(Get(dc, Prop::IntLowerInfinite).toBool());
  EXPECT_FALSE(Get(dc, Prop::IntUpperInfinite).toBool());  // no INTERVAL-TYPE: closed

  const char* rule = PKG "/ELEMENTS/DATA-CONSTR/DATA-CONSTR-RULES/DATA-CONSTR-RULE/";
  std::string intLower = std::string(rule) + "INTERNAL-CONSTRS/LOWER-LIMIT";
  std::string physLower = std::string(rule) + "PHYS-CONSTRS/LOWER-LIMIT";
  // Clearing the flag of a limit that is not infinite keeps its open interval.
  ASSERT_EQ(dc->SetProperty(Prop::IntLowerInfinite, false), S_OK);
  // Writing false must not simply store CLOSED: the limit was OPEN, thus already not infinite, and
  // such a write would change the range from excluding 0 to including it.
  EXPECT_EQ(AttrAt(intLower.c_str(), "INTERVAL-TYPE"), "OPEN");
  // Setting it writes INFINITE; clearing an infinite limit makes it closed.
  ASSERT_EQ(dc->SetProperty(Prop::IntLowerInfinite, true), S_OK);
  EXPECT_EQ(AttrAt(intLower.c_str(), "INTERVAL-TYPE"), "INFINITE");
  ASSERT_EQ(dc->SetProperty(Prop::PhysLowerInfinite, false), S_OK);
  EXPECT_EQ(AttrAt(physLower.c_str(), "INTERVAL-TYPE"), "CLOSED");
  EXPECT_FALSE(Get(dc, Prop::PhysLowerInfinite).toBool());
  // The writes above went to the attribute of the limits, so the constraint gained no tool data
  // beside them.
  EXPECT_FALSE(HasToolData(PKG "/ELEMENTS/DATA-CONSTR"));

  // The same rule holds for the limits of a computation scale, under other property names. Scales
  // have no short name, so they are reached by kind and position: method, then its content, then
  // the scale.
  auto cm = At("/Vendor/CompuMethods/Speed_Tenth");
  ComPtr<ICollection> contents, scales;
  ASSERT_EQ(cm->GetChildrenOfKind(kind::kCompuContent, &contents), S_OK);
  ComPtr<IElement> content, scale;
  ASSERT_EQ(contents->GetItem(1, &content), S_OK);
  ASSERT_EQ(content->GetChildrenOfKind(kind::kCompuScale, &scales), S_OK);
  // Positions in a collection start at 1. The first scale is the one with limits, from a closed 0
  // up to INF.
  ASSERT_EQ(scales->GetItem(1, &scale), S_OK);
  EXPECT_FALSE(Get(scale, Prop::LowerUnbounded).toBool());
  EXPECT_TRUE(Get(scale, Prop::UpperUnbounded).toBool());
  EXPECT_FALSE(Get(scale, Prop::UpperClosed).toBool());
}

// Factor and offset are no texts of the file but are calculated from it. The first V of the
// numerator is the offset part and the second the factor part, each divided by the denominator.
TEST_F(FileForms, RationalCoefficientsKeepTheirDenominator) {
  auto cm = At("/Vendor/CompuMethods/Speed_Tenth");
  ComPtr<ICollection> contents, scales;
  ASSERT_EQ(cm->GetChildrenOfKind(kind::kCompuContent, &contents), S_OK);
  ComPtr<IElement> content, tenth, plain;
  ASSERT_EQ(contents->GetItem(1, &content), S_OK);
  ASSERT_EQ(content->GetChildrenOfKind(kind::kCompuScale, &scales), S_OK);
  ASSERT_EQ(scales->GetItem(1, &tenth), S_OK);
  ASSERT_EQ(scales->GetItem(2, &plain), S_OK);
  // (5 + 1 x) / 10
  EXPECT_DOUBLE_EQ(Get(tenth, Prop::Factor).toDouble(), 0.1);
  // The first numerator value, 5, over the denominator 10 gives the offset 0.5, just as the second
  // one, 1, gives the factor 0.1.
  EXPECT_DOUBLE_EQ(Get(tenth, Prop::Offset).toDouble(), 0.5);
  // Without a denominator the numerator stands as it is.
  EXPECT_DOUBLE_EQ(Get(plain, Prop::Factor).toDouble(), 2.0);
  // A written factor keeps the denominator of the file: the numerator follows.
  ASSERT_EQ(tenth->SetProperty(Prop::Factor, 0.25), S_OK);
  EXPECT_DOUBLE_EQ(Get(tenth, Prop::Factor).toDouble(), 0.25);
  // The offset must not move when the factor is written: its numerator 5 and the denominator 10
  // are both as before, so it stays 0.5.
  EXPECT_DOUBLE_EQ(Get(tenth, Prop::Offset).toDouble(), 0.5);
  const char* coeffs = PKG "[2]/ELEMENTS/COMPU-METHOD/COMPU-INTERNAL-TO-PHYS/COMPU-SCALES/COMPU-SCALE/COMPU-RATIONAL-COEFFS/";
  EXPECT_EQ(TextAt((std::string(coeffs) + "COMPU-DENOMINATOR/V").c_str()), "10");
  // 0.25 times the denominator 10 is 2.5, which goes to the second V. Storing 0.25 there without
  // the multiplication would read back as 0.025.
  EXPECT_EQ(TextAt((std::string(coeffs) + "COMPU-NUMERATOR/V[2]").c_str()), "2.5");
}

TEST_F(FileForms, ModeGroupOrderingAndOnTransitionValueAreItsOwnElements) {
  auto group = At("/Vendor/Modes/EcuState");
  // The two Ext properties read below belong to this role, so a group that does not answer it ends
  // the test here.
  ASSERT_TRUE(group.As<IModeGroupExtRole>());
  // The ordering is read from CATEGORY: 1 stands for EXPLICIT_ORDER and, as the write below shows,
  // 0 for ALPHABETIC_ORDER.
  EXPECT_EQ(Get(group, Prop::ExtInteger).toInt(), 1);
  EXPECT_EQ(Get(group, Prop::ExtText).toString(), QStringLiteral("255"));
  ASSERT_EQ(group->SetProperty(Prop::ExtInteger, 0), S_OK);
  ASSERT_EQ(group->SetProperty(Prop::ExtText, QStringLiteral("7")), S_OK);
  const char* g = PKG "[4]/ELEMENTS/MODE-DECLARATION-GROUP/";
  EXPECT_EQ(TextAt((std::string(g) + "CATEGORY").c_str()), "ALPHABETIC_ORDER");
  EXPECT_EQ(TextAt((std::string(g) + "ON-TRANSITION-VALUE").c_str()), "7");
  // Both values have landed in CATEGORY and ON-TRANSITION-VALUE, so no tool data may have appeared
  // in the group.
  EXPECT_FALSE(HasToolData(PKG "[4]/ELEMENTS/MODE-DECLARATION-GROUP"));
  // A group without them: nothing to read.
  auto plain = At("/Vendor/Modes/Plain");
  QVariant v;
  // S_FALSE says that the call worked but there is no value. GetProperty is called directly
  // because Get treats that answer like S_OK and would hide the difference.
  EXPECT_EQ(plain->GetProperty(Prop::ExtText, &v), S_FALSE);
}

// QUEUED is the one policy that reads as true. STANDARD, MEASUREMENT-POINT and a missing policy
// all read as false, so the flag alone cannot tell which policy the file holds.
TEST_F(FileForms, QueuedIsTheImplementationPolicy) {
  struct Case {
    const char* element;
    bool queued;
  } cases[] = {{"ReadOnly", true}, {"NotAccessible", false}, {"ReadWrite", false}, {"NotSpecified", false}};
  for (const Case& c : cases) {
    auto e = At(QByteArray("/Vendor/Interfaces/Speed_If/").append(c.element).constData());
    EXPECT_EQ(Get(e, Prop::Queued).toBool(), c.queued) << c.element;
  }
  // The third data element is ReadWrite, whose policy is MEASUREMENT-POINT. Its text is compared
  // because the flag would read false even if the policy had been replaced.
  const char* policy = PKG "[3]/ELEMENTS/SENDER-RECEIVER-INTERFACE/DATA-ELEMENTS/VARIABLE-DATA-PROTOTYPE[3]/" SWDDP
                           "SW-IMPL-POLICY";
  // Not queued already: another policy stays as the file has it.
  ASSERT_EQ(At("/Vendor/Interfaces/Speed_If/ReadWrite")->SetProperty(Prop::Queued, false), S_OK);
  EXPECT_EQ(TextAt(policy), "MEASUREMENT-POINT");
  auto queued = At("/Vendor/Interfaces/Speed_If/ReadOnly");
  ASSERT_EQ(queued->SetProperty(Prop::Queued, false), S_OK);
  EXPECT_FALSE(Get(queued, Prop::Queued).toBool());
  // This data element has no SW-IMPL-POLICY to begin with, so setting the flag has to add the
  // policy and not just change a text.
  auto fresh = At("/Vendor/Interfaces/Speed_If/NotSpecified");
  ASSERT_EQ(fresh->SetProperty(Prop::Queued, true), S_OK);
  EXPECT_TRUE(Get(fresh, Prop::Queued).toBool());
  // The fourth data element is NotSpecified, the one that was just made queued. The flag must not
  // have been kept as tool data.
  EXPECT_FALSE(HasToolData(PKG "[3]/ELEMENTS/SENDER-RECEIVER-INTERFACE/DATA-ELEMENTS/VARIABLE-DATA-PROTOTYPE[4]"));
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef PKG
#undef SWDDP
