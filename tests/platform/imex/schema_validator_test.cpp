// The schema validator on a file as other tools write them (tabs, CRLF, comments, UUIDs on every
// element, "<X />", an optional element left out), and on one mutation of it per rule: each is
// found once, with its rule and the line of the element it is about.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/xml/identifier_rule.h"
#include "tests/schema_check.h"

namespace {

using mr::imex::SchemaIssue;
using mr::imex::SchemaRule;

// The fixture has LF line ends and tab indentation, and its texts double as search keys: the
// mutations below find their place by exact text, some across a line end and the tabs after it. A
// change of spacing, name or value here can therefore leave a key without a match, which
// SvReplaced reports. @XSD@ is filled in by SvBase or by the test itself, and the schema name put
// there tells the validator the release.
const char* const kSvBase =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- exported by another tool -->\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 @XSD@\">\n"
    "\t<AR-PACKAGES>\n"
    "\t\t<AR-PACKAGE UUID=\"0b5e7b7e-1d7c-4f43-9a55-000000000001\">\n"
    "\t\t\t<SHORT-NAME>Body</SHORT-NAME>\n"
    "\t\t\t<ELEMENTS>\n"
    "\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"0b5e7b7e-1d7c-4f43-9a55-000000000002\">\n"
    "\t\t\t\t\t<SHORT-NAME>DoorState_If</SHORT-NAME>\n"
    "\t\t\t\t\t<IS-SERVICE>false</IS-SERVICE>\n"
    "\t\t\t\t\t<DATA-ELEMENTS>\n"
    "\t\t\t\t\t\t<VARIABLE-DATA-PROTOTYPE UUID=\"0b5e7b7e-1d7c-4f43-9a55-000000000003\">\n"
    "\t\t\t\t\t\t\t<SHORT-NAME>State</SHORT-NAME>\n"
    "\t\t\t\t\t\t\t<!-- the type of the door state -->\n"
    "\t\t\t\t\t\t\t<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Body/DoorState_T</TYPE-TREF>\n"
    "\t\t\t\t\t\t</VARIABLE-DATA-PROTOTYPE>\n"
    "\t\t\t\t\t</DATA-ELEMENTS>\n"
    "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\n"
    "\t\t\t\t<IMPLEMENTATION-DATA-TYPE UUID=\"0b5e7b7e-1d7c-4f43-9a55-000000000004\">\n"
    "\t\t\t\t\t<SHORT-NAME>DoorState_T</SHORT-NAME>\n"
    "\t\t\t\t\t<CATEGORY>VALUE</CATEGORY>\n"
    "\t\t\t\t\t<SW-DATA-DEF-PROPS>\n"
    "\t\t\t\t\t\t<SW-DATA-DEF-PROPS-VARIANTS>\n"
    "\t\t\t\t\t\t\t<SW-DATA-DEF-PROPS-CONDITIONAL>\n"
    "\t\t\t\t\t\t\t\t<SW-CALIBRATION-ACCESS>READ-ONLY</SW-CALIBRATION-ACCESS>\n"
    "\t\t\t\t\t\t\t\t<SW-IMPL-POLICY>STANDARD</SW-IMPL-POLICY>\n"
    "\t\t\t\t\t\t\t</SW-DATA-DEF-PROPS-CONDITIONAL>\n"
    "\t\t\t\t\t\t</SW-DATA-DEF-PROPS-VARIANTS>\n"
    "\t\t\t\t\t</SW-DATA-DEF-PROPS>\n"
    "\t\t\t\t</IMPLEMENTATION-DATA-TYPE>\n"
    "\t\t\t\t<CONSTANT-SPECIFICATION UUID=\"0b5e7b7e-1d7c-4f43-9a55-000000000005\">\n"
    "\t\t\t\t\t<SHORT-NAME>DoorState_Init</SHORT-NAME>\n"
    "\t\t\t\t\t<ADMIN-DATA />\n"
    "\t\t\t\t\t<VALUE-SPEC>\n"
    "\t\t\t\t\t\t<NUMERICAL-VALUE-SPECIFICATION>\n"
    "\t\t\t\t\t\t\t<VALUE>0</VALUE>\n"
    "\t\t\t\t\t\t</NUMERICAL-VALUE-SPECIFICATION>\n"
    "\t\t\t\t\t</VALUE-SPEC>\n"
    "\t\t\t\t</CONSTANT-SPECIFICATION>\n"
    "\t\t\t</ELEMENTS>\n"
    "\t\t</AR-PACKAGE>\n"
    "\t</AR-PACKAGES>\n"
    "</AUTOSAR>\n";

// Replaces the first occurrence only, so a key must be long enough to meet the intended place
// first. A key that is not there fails the test and leaves the text as it was; without that
// failure, a mutation that changed nothing could pass as a case with no findings.
std::string SvReplaced(std::string s, const std::string& from, const std::string& to) {
  const std::size_t at = s.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return s;
  }
  return s.replace(at, from.size(), to);
}

// The input must have bare LF line ends, since a text already in CRLF would get a second CR on
// each line. For this reason every replacement is made before the conversion.
std::string SvCrlf(const std::string& s, bool crlf) {
  if (!crlf) return s;
  std::string out;
  for (char c : s) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The schema name goes in before the line ends are converted. Callers that still have replacements
// to make ask for LF here and convert afterwards.
std::string SvBase(const char* xsd, bool crlf) { return SvCrlf(SvReplaced(kSvBase, "@XSD@", xsd), crlf); }

// The line (from 1) of the first occurrence of `marker`.
int SvLineOf(const std::string& text, const std::string& marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return -1;
  int line = 1;
  for (std::size_t i = 0; i < at; ++i) line += text[i] == '\n';
  return line;
}

// Writes the text to Body.arxml in the caller's directory and validates it from disk, so the
// reading of the file is tested too. Each call overwrites the file of the one before. The caller
// owns the directory, and the file stays there after the return, which
// TheTestHelperNamesFileAndLine relies on.
std::vector<SchemaIssue> SvValidate(const std::string& text, QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("Body.arxml"));
  QFile f(path);
  // Without QIODevice::Text the bytes reach the disk as they are, so the LF and CRLF forms stay
  // distinct on every platform.
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.data(), static_cast<qint64>(text.size()));
  // Closing flushes the buffered bytes; the validator opens the file by its path and could
  // otherwise see it cut short.
  f.close();
  const mr::imex::FileValidation v = mr::imex::ValidateArxmlFile(path);
  EXPECT_TRUE(v.read) << v.error.toStdString();
  return v.issues;
}

// Three schema names in two line-end forms make six files. Each finding becomes a failure of its
// own with its text, so one run shows them all.
TEST(SchemaValidator, FilesAsOtherToolsWriteThemHaveNoFindings) {
  QTemporaryDir dir;
  for (const char* xsd : {"AUTOSAR_4-0-3.xsd", "AUTOSAR_4-2-2.xsd", "AUTOSAR_00046.xsd"})
    for (bool crlf : {false, true}) {
      const std::vector<SchemaIssue> issues = SvValidate(SvBase(xsd, crlf), dir);
      for (const SchemaIssue& i : issues) ADD_FAILURE() << xsd << (crlf ? " CRLF: " : ": ") << i.text.toStdString();
    }
}

// One case of the parameterized test: the first `from` in the base text becomes `to`, under the
// release that `xsd` names. Where `lineOf` is null, `rule` is not checked and only shows which
// rule the case is near.
struct SvMutation {
  const char* name;
  const char* xsd;
  const char* from;
  const char* to;
  SchemaRule rule;
  const char* lineOf;  // the text on the line the finding names; null: no finding (what the release allows)
};

const char* const kSv403 = "AUTOSAR_4-0-3.xsd";
const char* const kSv422 = "AUTOSAR_4-2-2.xsd";
// Names one past the longest identifier and exactly at it: the table in IdentifierRule expects 129
// characters refused and 128 accepted in each release it tries.
const std::string kSv129(129, 'a');
const std::string kSv128(128, 'a');

class SchemaMutation : public ::testing::TestWithParam<SvMutation> {};

TEST_P(SchemaMutation, IsFoundOnceWithItsRuleAndLine) {
  const SvMutation& m = GetParam();
  QTemporaryDir dir;
  for (bool crlf : {false, true}) {
    // The mutation is applied to the LF text and the result converted, because several keys
    // contain "\n" and would not match in CRLF text.
    const std::string text = SvCrlf(SvReplaced(SvBase(m.xsd, false), m.from, m.to), crlf);
    const std::vector<SchemaIssue> issues = SvValidate(text, dir);
    if (!m.lineOf) {
      for (const SchemaIssue& i : issues) ADD_FAILURE() << m.name << ": " << i.text.toStdString();
      continue;
    }
    // The count is asserted, not just expected: it proves that the fault causes no follow-on
    // findings, and it stops the test before issues[0] is read from an empty list.
    ASSERT_EQ(issues.size(), 1u) << m.name;
    EXPECT_EQ(issues[0].rule, m.rule) << issues[0].text.toStdString();
    EXPECT_EQ(issues[0].line, SvLineOf(text, m.lineOf)) << issues[0].text.toStdString();
  }
}


// The marker shows which element a finding is about. A missing child is reported at its parent:
// without its SHORT-NAME, "State" gives the line of VARIABLE-DATA-PROTOTYPE, 12. A repeated or
// misplaced child is reported at itself, but a second value in a choice at the parent, VALUE-SPEC.
// "MissingShortName" puts "\n" back so that the later lines keep their numbers. The two cases with
// "DoorState__If" make the same change under two releases, and only 4.0.3 refuses it.
const SvMutation kSvMutations[] = {
        SvMutation{"MissingShortName", kSv403, "<SHORT-NAME>State</SHORT-NAME>\n", "\n", SchemaRule::kMissing, "<VARIABLE-DATA-PROTOTYPE"},
        SvMutation{"DoubleUnderscoreIn403", kSv403, "DoorState_If</SHORT", "DoorState__If</SHORT", SchemaRule::kIdentifier,
                 "DoorState__If"},
        // The rule of the file's own release: 4.2.2 allows runs of "_".
        SvMutation{"DoubleUnderscoreIn422", kSv422, "DoorState_If</SHORT", "DoorState__If</SHORT", SchemaRule::kIdentifier,
                 nullptr},
        SvMutation{"Hyphen", kSv422, "DoorState_If</SHORT", "Door-State</SHORT", SchemaRule::kIdentifier, "Door-State"},
        SvMutation{"LeadingDigit", kSv422, "DoorState_If</SHORT", "1DoorState</SHORT", SchemaRule::kIdentifier, "1DoorState"},
        SvMutation{"TrailingDoubleUnderscoreIn403", kSv403, "DoorState_If</SHORT", "DoorState__</SHORT", SchemaRule::kIdentifier,
                 "DoorState__"},
        SvMutation{"WrongDest", kSv422, "DEST=\"IMPLEMENTATION-DATA-TYPE\"", "DEST=\"IMPLEMENTATION-TYPE\"", SchemaRule::kDest,
                 "<TYPE-TREF"},
        SvMutation{"EnumOfAnotherRelease", kSv403, "<SW-IMPL-POLICY>STANDARD", "<SW-IMPL-POLICY>MEASUREMENT", SchemaRule::kValue,
                 "<SW-IMPL-POLICY>"},
        SvMutation{"MissingRequiredAttribute", kSv422, " DEST=\"IMPLEMENTATION-DATA-TYPE\"", "", SchemaRule::kAttribute, "<TYPE-TREF"},
        SvMutation{"UnknownAttribute", kSv422, "<IS-SERVICE>", "<IS-SERVICE COLOR=\"red\">", SchemaRule::kAttribute, "<IS-SERVICE"},
        SvMutation{"BadNumber", kSv422, "STANDARD</SW-IMPL-POLICY>", "STANDARD</SW-IMPL-POLICY>\n<SW-INTENDED-RESOLUTION>fine</SW-INTENDED-RESOLUTION>",
                 SchemaRule::kValue, "fine<"},
        SvMutation{"BadTimeStamp", kSv422, "<SHORT-NAME>Body", "<SHORT-NAME T=\"yesterday\">Body", SchemaRule::kAttribute, "yesterday"},
        SvMutation{"UnknownChild", kSv422, "<CATEGORY>VALUE</CATEGORY>", "<CATEGORY>VALUE</CATEGORY><COLOR>red</COLOR>",
                 SchemaRule::kUnknownElement, "<COLOR>"},
        SvMutation{"WrongOrder", kSv422, "<SHORT-NAME>DoorState_T</SHORT-NAME>\n\t\t\t\t\t<CATEGORY>VALUE</CATEGORY>",
                 "<CATEGORY>VALUE</CATEGORY>\n\t\t\t\t\t<SHORT-NAME>DoorState_T</SHORT-NAME>", SchemaRule::kOrder,
                 "<SHORT-NAME>DoorState_T"},
        SvMutation{"Repeated", kSv422, "<CATEGORY>VALUE</CATEGORY>", "<CATEGORY>VALUE</CATEGORY>\n<CATEGORY>ARRAY</CATEGORY>",
                 SchemaRule::kRepeated, "<CATEGORY>ARRAY"},
        SvMutation{"TextAmongElements", kSv422, "<DATA-ELEMENTS>", "<DATA-ELEMENTS>stray", SchemaRule::kValue, "<DATA-ELEMENTS>"},
        SvMutation{"TwoValuesInOneChoice", kSv422, "<VALUE>0</VALUE>\n\t\t\t\t\t\t</NUMERICAL-VALUE-SPECIFICATION>",
                 "<VALUE>0</VALUE>\n\t\t\t\t\t\t</NUMERICAL-VALUE-SPECIFICATION><TEXT-VALUE-SPECIFICATION/>", SchemaRule::kRepeated,
                 "<VALUE-SPEC>"},
};

// The case name becomes the last part of the test's name, so GoogleTest needs it to be unique and
// made of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Rules, SchemaMutation, ::testing::ValuesIn(kSvMutations),
    [](const ::testing::TestParamInfo<SvMutation>& i) { return std::string(i.param.name); });

// Names at the limits of the identifier rule, the same table the validator, the name edits and
// the programs' own names go by.
TEST(IdentifierRule, EveryReleaseAtItsLimits) {
  // Two answers serve four releases: `in403` is expected of 4.0.3 and 4.1.3, `in422` of 4.2.1 and
  // 4.2.2.
  struct SvCase {
    std::string name;
    bool in403, in422;
  };
  // The answers differ only for runs of underscores: "a__b" and "a__" are refused by the older
  // pair and accepted by the newer, while the single trailing one of "a_" passes in both. The last
  // name ends in a letter outside ASCII, as two UTF-8 bytes.
  const SvCase cases[] = {
      {"a", true, true},           {kSv128, true, true},     {kSv129, false, false},   {"a_b", true, true},
      {"a_", true, true},          {"a__b", false, true},  {"a__", false, true},   {"_a", false, false},
      {"1a", false, false},        {"a-b", false, false},  {"", false, false},     {"A1_b2_C3", true, true},
      {"a\xc3\xa4", false, false},
  };
  const auto r403 = mr::xml::arschema::VersionByRelease("4.0.3")->bit;
  const auto r413 = mr::xml::arschema::VersionByRelease("4.1.3")->bit;
  const auto r421 = mr::xml::arschema::VersionByRelease("4.2.1")->bit;
  const auto r422 = mr::xml::arschema::VersionByRelease("4.2.2")->bit;
  for (const SvCase& c : cases) {
    EXPECT_EQ(mr::xml::IsValidIdentifier(c.name, r403), c.in403) << c.name;
    EXPECT_EQ(mr::xml::IsValidIdentifier(c.name, r413), c.in403) << c.name;
    EXPECT_EQ(mr::xml::IsValidIdentifier(c.name, r421), c.in422) << c.name;
    EXPECT_EQ(mr::xml::IsValidIdentifier(c.name, r422), c.in422) << c.name;
    // The QString overload has to give the same answer as the one for std::string.
    EXPECT_EQ(mr::xml::IsValidIdentifier(QString::fromStdString(c.name), r403), c.in403) << c.name;
  }
  // The rules cover every release, once.
  mr::xml::arschema::VersionMask covered = 0;
  for (const mr::xml::IdentifierRule& r : mr::xml::IdentifierRules()) {
    // A release bit already in `covered` would mean that two rules claim the same release. The
    // check after the loop finds the opposite fault, a release that no rule claims.
    EXPECT_EQ(covered & r.releases & mr::xml::arschema::AllVersions(), 0u);
    covered |= r.releases;
  }
  EXPECT_EQ(covered & mr::xml::arschema::AllVersions(), mr::xml::arschema::AllVersions());
  // The name is changed in place and the result tells whether it had to be. For 4.0.3 each run of
  // underscores shrinks to one, whether of two or three, and the single one at the end stays.
  QString made = QStringLiteral("DRE__RpDoorState___State_");
  EXPECT_TRUE(mr::xml::FitIdentifierToRelease(made, r403));
  EXPECT_EQ(made, QStringLiteral("DRE_RpDoorState_State_"));
  // 4.2.2 allows the double underscore, so there is nothing to fit and the result is false.
  QString later = QStringLiteral("DRE__RpDoorState_State");
  EXPECT_FALSE(mr::xml::FitIdentifierToRelease(later, r422));
}

// The test helper names the file and the line of each finding.
TEST(SchemaValidator, TheTestHelperNamesFileAndLine) {
  QTemporaryDir dir;
  const std::string text = SvCrlf(SvReplaced(SvBase(kSv422, false), "<SHORT-NAME>Body", "<SHORT-NAME>2Body"), true);
  // The findings are ignored here; the call is made for the file it leaves in `dir`.
  SvValidate(text, dir);
  const QString path = dir.filePath(QStringLiteral("Body.arxml"));
  const QStringList found = mr::test::SchemaFindings(path);
  ASSERT_EQ(found.size(), 1);
  EXPECT_TRUE(found[0].startsWith(path + QStringLiteral(":%1: AUTOSAR/").arg(SvLineOf(text, "2Body")))) << found[0].toStdString();
  // A file that cannot be read gives an entry that says so, not an empty list, which would look
  // like a file without findings.
  EXPECT_TRUE(mr::test::SchemaFindings(dir.filePath(QStringLiteral("none.arxml")))[0].contains(QStringLiteral("unreadable")));
}

// The findings of `text` (as LF and as CRLF) are `expected` (rule, a text on the finding's line),
// in that order, each with a path that begins with `path`.
void SvExpectInOrder(const std::string& text, const std::vector<std::pair<SchemaRule, std::string>>& expected,
                     const char* path) {
  QTemporaryDir dir;
  for (bool crlf : {false, true}) {
    const std::string file = SvCrlf(text, crlf);
    const std::vector<SchemaIssue> issues = SvValidate(file, dir);
    // The assertion keeps the loop within both lists. A fatal failure returns from this helper
    // only, not from the test that called it, so the callers make this their last step.
    ASSERT_EQ(issues.size(), expected.size());
    for (std::size_t i = 0; i < issues.size(); ++i) {
      EXPECT_EQ(issues[i].rule, expected[i].first) << i << ": " << issues[i].text.toStdString();
      // SvLineOf takes the first occurrence, so each expected text must first appear on the line
      // of its own finding.
      EXPECT_EQ(issues[i].line, SvLineOf(file, expected[i].second)) << i << ": " << issues[i].text.toStdString();
      EXPECT_TRUE(issues[i].text.startsWith(QString::fromLatin1(path))) << issues[i].text.toStdString();
    }
  }
}

}  // namespace

// A large file's package of many elements is checked on several threads: its findings still come
// in document order, those noted in the package's own list (an unknown element) between those of the
// elements around it, each with its path and line.
TEST(SchemaValidator, ManyElementsGiveTheirFindingsInDocumentOrder) {
  // Each placeholder appears once, as SvReplaced fills only the first it meets. @COLOUR@ sits
  // inside the start tag and becomes either nothing or a whole attribute with its leading space.
  const std::string one = "\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"0b5e7b7e-1d7c-4f43-9a55-10000000@N@\">\n"
                          "\t\t\t\t\t<SHORT-NAME>@NAME@</SHORT-NAME>\n"
                          "\t\t\t\t\t<IS-SERVICE@COLOUR@>false</IS-SERVICE>\n"
                          "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\n";
  struct Fault {
    int at;
    const char* name;     // a short name the release refuses, else nullptr
    const char* colour;   // an attribute IS-SERVICE does not have, of this value, else nullptr
    bool unknownAfter;    // an element of no known kind follows it
  };
  // The faults are in ascending order and include both ends, 0 and 999, and two neighbours, 7 and
  // 8. The unknown element after 7 must be reported between the findings of those two, although it
  // is noted in another list.
  const Fault faults[] = {{0, "If-0", nullptr, false}, {7, nullptr, "maybe", true},  {8, "8If", "never", false},
                          {31, nullptr, nullptr, true}, {500, "If-500", "yes", false}, {999, "If-999", nullptr, true}};
  std::string elements;
  std::vector<std::pair<SchemaRule, std::string>> expected;  // rule, text on its line
  for (int i = 0; i < 1000; ++i) {
    const Fault* f = nullptr;
    for (const Fault& x : faults)
      if (x.at == i) f = &x;
    // Pads the number to four digits, so 7 becomes "0007" and 31 becomes "0031", and gives every
    // element its own UUID.
    const std::string num = std::string(i < 10 ? "000" : i < 100 ? "00" : i < 1000 ? "0" : "") + std::to_string(i);
    const std::string name = f && f->name ? f->name : "If" + std::to_string(i);
    const std::string colour = f && f->colour ? std::string(" COLOR=\"") + f->colour + "\"" : "";
    elements += SvReplaced(SvReplaced(SvReplaced(one, "@N@", num), "@NAME@", name), "@COLOUR@", colour);
    // The pushes follow the order within the element: its name, then the attribute on IS-SERVICE,
    // then the unknown element behind it. The angle brackets make the marker match a whole name,
    // not a part of a longer one.
    if (f && f->name) expected.push_back({SchemaRule::kIdentifier, ">" + name + "<"});
    // The attribute's value is part of the marker, so each fault needs a colour of its own; with a
    // repeated one, SvLineOf would give the earlier line.
    if (f && f->colour) expected.push_back({SchemaRule::kAttribute, colour});
    if (f && f->unknownAfter) {
      const std::string tag = "COLOR-INTERFACE-" + std::to_string(i);
      elements += "\t\t\t\t<" + tag + " />\n";
      expected.push_back({SchemaRule::kUnknownElement, "<" + tag});
    }
  }
  // The new elements go in behind the three of the base, which have no findings and so add nothing
  // to the expected list.
  const std::string text = SvReplaced(SvReplaced(kSvBase, "@XSD@", kSv422), "\t\t\t</ELEMENTS>", elements + "\t\t\t</ELEMENTS>");
  SvExpectInOrder(text, expected, "AUTOSAR/AR-PACKAGES/AR-PACKAGE/ELEMENTS/");
}

// A file of a few packages of many elements each is checked a package on each thread, and each
// package's elements on several threads again: the findings still come in document order, those
// of a package's own name before those of its elements, and those noted in the list of packages
// (an unknown element after a package) between the packages around them.
TEST(SchemaValidator, AFewPackagesOfManyElementsGiveTheirFindingsInDocumentOrder) {
  const std::string one = "\t\t\t\t<SENDER-RECEIVER-INTERFACE UUID=\"0b5e7b7e-1d7c-4f43-9a55-1@P@000000@N@\">\n"
                          "\t\t\t\t\t<SHORT-NAME>@NAME@</SHORT-NAME>\n"
                          "\t\t\t\t\t<IS-SERVICE>false</IS-SERVICE>\n"
                          "\t\t\t\t</SENDER-RECEIVER-INTERFACE>\n";
  constexpr int kPackages = 3, kEach = 600;  // a tree large enough to be checked on several threads
  // Flat indexes over all packages: 600 + 250 is element 250 of package 1, and 1200 + 599 the last
  // element of the last package. Both ends of the whole range are among them.
  const int badNames[] = {0, 33, 599, 600 + 1, 600 + 250, 1200 + 64, 1200 + 599};  // package * kEach + element
  std::string packages;
  std::vector<std::pair<SchemaRule, std::string>> expected;  // rule, text on its line
  for (int p = 0; p < kPackages; ++p) {
    // Only the middle package has a bad name of its own, whose finding must come after all those
    // of package 0 and before those of its own elements.
    const std::string name = p == 1 ? "Pkg-1" : "Pkg" + std::to_string(p);
    packages += "\t\t<AR-PACKAGE UUID=\"0b5e7b7e-1d7c-4f43-9a55-00000000010" + std::to_string(p) + "\">\n\t\t\t<SHORT-NAME>" + name +
                "</SHORT-NAME>\n\t\t\t<ELEMENTS>\n";
    if (p == 1) expected.push_back({SchemaRule::kIdentifier, ">" + name + "<"});
    for (int i = 0; i < kEach; ++i) {
      const bool bad = std::find(std::begin(badNames), std::end(badNames), p * kEach + i) != std::end(badNames);
      const std::string num = std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
      // Good names such as "If033" recur in every package, so a bad one also carries its package
      // number, as in "If-0-033". Its marker then appears once in the text.
      const std::string element = bad ? "If-" + std::to_string(p) + "-" + num : "If" + num;
      packages += SvReplaced(SvReplaced(SvReplaced(one, "@P@", std::to_string(p)), "@N@", num), "@NAME@", element);
      if (bad) expected.push_back({SchemaRule::kIdentifier, ">" + element + "<"});
    }
    packages += "\t\t\t</ELEMENTS>\n\t\t</AR-PACKAGE>\n";
    // The unknown element stands between packages 0 and 1, so its finding belongs after that of
    // "If-0-599" and before that of "Pkg-1".
    if (p == 0) {
      packages += "\t\t<COLOR-PACKAGE />\n";
      expected.push_back({SchemaRule::kUnknownElement, "<COLOR-PACKAGE"});
    }
  }
  std::string text = SvReplaced(kSvBase, "@XSD@", kSv422);
  // The range runs from the start of the base's only package to the closing line of the package
  // list, so the generated packages replace it whole. The space after AR-PACKAGE keeps the key
  // from matching AR-PACKAGES.
  const std::size_t from = text.find("\t\t<AR-PACKAGE "), to = text.find("\t</AR-PACKAGES>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  text.replace(from, to - from, packages);
  // The common path is shorter than in the test before, because the findings on a package's name
  // and on the unknown element lie outside any ELEMENTS.
  SvExpectInOrder(text, expected, "AUTOSAR/AR-PACKAGES/");
}
