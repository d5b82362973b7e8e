/*
 * Checks the schema lookups of arschema: releases, element types and their order, version masks,
 * character data and insert positions. The schema tests go down from the root element to a type
 * and query that type, mostly through the Path helper. The insert test builds a small DocTree by
 * hand, and the pattern test compares the matcher with QRegularExpression for the patterns that
 * types and attributes use. Each test sets up what it needs, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include <set>
#include <string>
#include <vector>

#include "platform/xml/arschema.h"

using namespace mr::xml;
namespace as = mr::xml::arschema;

namespace {
// Each tag is looked up in the type of the element found before it. A failed step returns
// kNoElement at once, so the type of a missing element is not asked for. An empty list gives the
// root itself.
as::ElementDef Path(std::initializer_list<const char*> tags, as::VersionMask v = 0xFFFFFFFFu) {
  as::ElementDef d = as::RootElement();
  for (const char* t : tags) {
    d = as::FindSubElement(as::ElementType(d), std::string_view(t), v);
    if (d == as::kNoElement) return d;
  }
  return d;
}
}  // namespace

TEST(ArSchema, VersionsAndSchemaLocations) {
  // A release added to the table needs this count changed too.
  ASSERT_EQ(as::Versions().size(), 22u);
  struct Case { const char* loc; const char* release; };
  // Both spellings of the file name are covered: AUTOSAR_4-0-3.xsd carries the release itself,
  // AUTOSAR_00046.xsd a number that maps to 4.4.0. Extra blanks and a folder before the name must
  // not matter.
  const Case cases[] = {
      {"http://autosar.org/schema/r4.0 AUTOSAR_4-0-3.xsd", "4.0.3"},
      {"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd", "4.3.0"},
      {"http://autosar.org/schema/r4.0 AUTOSAR_00044.xsd", "4.3.1"},
      {"http://autosar.org/schema/r4.0  AUTOSAR_00046.xsd ", "4.4.0"},
      {"http://autosar.org/schema/r4.0 ../xsd/AUTOSAR_00048.xsd", "4.5.0"},
      {"http://autosar.org/schema/r4.0 AUTOSAR_00049.xsd", "4.6.0"},
      {"http://autosar.org/schema/r4.0 AUTOSAR_00051.xsd", "R22-11"},
  };
  for (const Case& c : cases) {
    const as::Version* v = as::VersionFromSchemaLocation(c.loc);
    ASSERT_NE(v, nullptr) << c.loc;
    EXPECT_EQ(v->release, c.release);
    // Pointers are compared: both lookups must lead to the same table entry, not just to equal
    // ones.
    EXPECT_EQ(as::VersionByRelease(c.release), v);
  }
  // Null is the answer for an unknown schema file, for a known file under another namespace, and
  // for empty text.
  EXPECT_EQ(as::VersionFromSchemaLocation("http://autosar.org/schema/r4.0 AUTOSAR_9-9-9.xsd"), nullptr);
  EXPECT_EQ(as::VersionFromSchemaLocation("http://autosar.org/3.2.1 AUTOSAR_4-3-0.xsd"), nullptr);
  EXPECT_EQ(as::VersionFromSchemaLocation(""), nullptr);
  EXPECT_EQ(as::VersionByRelease("4.0.3")->xsd, "AUTOSAR_4-0-3.xsd");
}

TEST(ArSchema, ElementsTypesOrderAndIdentity) {
  EXPECT_EQ(as::ElementName(as::RootElement()), "AUTOSAR");
  const as::ElementDef pkg = Path({"AR-PACKAGES", "AR-PACKAGE"});
  ASSERT_NE(pkg, as::kNoElement);
  const as::TypeDef pt = as::ElementType(pkg);
  EXPECT_TRUE(as::IsIdentifiable(pt));
  EXPECT_EQ(as::TypeMode(pt), as::Mode::Sequence);
  std::size_t sn = 0, el = 0, sub = 0;
  EXPECT_NE(as::FindSubElement(pt, std::string_view("SHORT-NAME"), 0xFFFFFFFFu, &sn), as::kNoElement);
  EXPECT_NE(as::FindSubElement(pt, std::string_view("ELEMENTS"), 0xFFFFFFFFu, &el), as::kNoElement);
  EXPECT_NE(as::FindSubElement(pt, std::string_view("AR-PACKAGES"), 0xFFFFFFFFu, &sub), as::kNoElement);
  // SHORT-NAME must come first. Of the other two only the relative order is fixed, so further
  // elements between them do not break the test.
  EXPECT_EQ(sn, 0u);
  EXPECT_LT(el, sub);
  EXPECT_TRUE(as::FindAttribute(pt, "UUID"));
  EXPECT_FALSE(as::FindAttribute(pt, "NO-SUCH"));
  // ELEMENTS is a bag of every packageable kind; the SHORT-NAME element has no SHORT-NAME.
  const as::ElementDef elements = Path({"AR-PACKAGES", "AR-PACKAGE", "ELEMENTS"});
  EXPECT_EQ(as::TypeMode(as::ElementType(elements)), as::Mode::Bag);
  EXPECT_FALSE(as::IsIdentifiable(as::ElementType(Path({"AR-PACKAGES", "AR-PACKAGE", "SHORT-NAME"}))));

  // A kind is referenced by its DEST value.
  const as::ElementDef adt = as::FindSubElement(as::ElementType(elements), std::string_view("APPLICATION-PRIMITIVE-DATA-TYPE"));
  ASSERT_NE(adt, as::kNoElement);
  bool destFound = false;
  // A type may have several DEST values, so one match among them is enough.
  for (std::size_t i = 0; i < as::TypeDestCount(as::ElementType(adt)); ++i)
    destFound |= as::TypeDest(as::ElementType(adt), i) == "APPLICATION-PRIMITIVE-DATA-TYPE";
  EXPECT_TRUE(destFound);
}

TEST(ArSchema, VersionMasksAndCharData) {
  // The AUTOSAR root's first sub-element came with later releases.
  const as::TypeDef root = as::ElementType(as::RootElement());
  const as::SubElement first = as::TypeSubElements(root)[0];
  const as::VersionMask v401 = as::Versions()[0].bit;
  // This is the precondition of the next check: the release must lack the element, or the filtered
  // lookup would rightly find it.
  EXPECT_FALSE(first.versions & v401);
  EXPECT_EQ(as::FindSubElement(root, as::ElementNameId(first.element), v401), as::kNoElement);
  // The same name without a mask is found, so the miss above comes from the release and not from
  // the name.
  EXPECT_NE(as::FindSubElement(root, as::ElementNameId(first.element)), as::kNoElement);

  // The DEST attribute of a reference holds an enumeration of kinds.
  const as::ElementDef tref = Path({"AR-PACKAGES", "AR-PACKAGE", "ELEMENTS", "APPLICATION-ARRAY-DATA-TYPE", "ELEMENT", "TYPE-TREF"});
  ASSERT_NE(tref, as::kNoElement);
  as::AttributeDef dest;
  ASSERT_TRUE(as::FindAttribute(as::ElementType(tref), "DEST", &dest));
  EXPECT_EQ(as::CharDataKind(dest.chardata), as::CharKind::Enum);
  EXPECT_TRUE(as::CharDataAccepts(dest.chardata, "APPLICATION-PRIMITIVE-DATA-TYPE", as::AllVersions()));
  // A word outside the enumeration is turned down even with every release allowed.
  EXPECT_FALSE(as::CharDataAccepts(dest.chardata, "NO-SUCH-KIND", as::AllVersions()));
}

// InsertPosition answers with the existing child that the new one goes in front of, in the form
// InsertBefore takes, or with kNoNode when it goes last.
TEST(ArSchema, InsertPositionFollowsSchemaOrder) {
  DocTree t;
  const NodeId root = t.AppendElementFast(t.DocumentNode(), Names::Intern("AUTOSAR"));
  const NodeId pkgs = t.AppendElementFast(root, Names::Intern("AR-PACKAGES"));
  const NodeId pkg = t.AppendElementFast(pkgs, Names::Intern("AR-PACKAGE"));
  const NodeId sn = t.AppendElementFast(pkg, Names::Intern("SHORT-NAME"));
  const NodeId sub = t.AppendElementFast(pkg, Names::Intern("AR-PACKAGES"));
  EXPECT_EQ(as::ResolveNode(t, sn), as::FindSubElement(as::ElementType(as::ResolveNode(t, pkg)), std::string_view("SHORT-NAME")));
  // ELEMENTS goes between SHORT-NAME and AR-PACKAGES; CATEGORY right after SHORT-NAME.
  EXPECT_EQ(as::InsertPosition(t, pkg, Names::Intern("ELEMENTS")), sub);
  // The new element has no place among the children until InsertBefore puts it in front of sub.
  const NodeId elements = t.CreateElement(Names::Intern("ELEMENTS"));
  t.InsertBefore(pkg, elements, sub);
  // The answer is now elements and no longer sub, since the node just inserted is the first child
  // that CATEGORY must precede.
  EXPECT_EQ(as::InsertPosition(t, pkg, Names::Intern("CATEGORY")), elements);
  // A bag appends after the last element of the same tag; foreign parents append.
  const NodeId a = t.AppendElementFast(elements, Names::Intern("SW-BASE-TYPE"));
  // UNIT makes "after the last of the same tag" differ from "at the end": a second SW-BASE-TYPE
  // goes before UNIT, while COMPU-METHOD, with none of its tag there yet, goes last.
  t.AppendElementFast(elements, Names::Intern("UNIT"));
  EXPECT_EQ(as::InsertPosition(t, elements, Names::Intern("SW-BASE-TYPE")), t.NextSibling(a));
  EXPECT_EQ(as::InsertPosition(t, elements, Names::Intern("COMPU-METHOD")), kNoNode);
  // The schema has no such tag, so the node resolves to nothing and there is no order to follow
  // for its children.
  const NodeId foreign = t.AppendElementFast(elements, Names::Intern("VENDOR-THING"));
  EXPECT_EQ(as::ResolveNode(t, foreign), as::kNoElement);
  EXPECT_EQ(as::InsertPosition(t, foreign, Names::Intern("X")), kNoNode);
  // The fields of a record value keep their order: a new field is the last one, also when a
  // field of its tag comes before a field of another tag.
  NodeId n = t.AppendElementFast(elements, Names::Intern("CONSTANT-SPECIFICATION"));
  // Each pass nests the next tag in the element just made, so n ends as the FIELDS node.
  for (const char* tag : {"VALUE-SPEC", "RECORD-VALUE-SPECIFICATION", "FIELDS"}) n = t.AppendElementFast(n, Names::Intern(tag));
  t.AppendElementFast(n, Names::Intern("NUMERICAL-VALUE-SPECIFICATION"));
  t.AppendElementFast(n, Names::Intern("ARRAY-VALUE-SPECIFICATION"));
  // The rule for ELEMENTS above would give the ARRAY-VALUE-SPECIFICATION node here, which would
  // put the new field second instead of third.
  EXPECT_EQ(as::InsertPosition(t, n, Names::Intern("NUMERICAL-VALUE-SPECIFICATION")), kNoNode);
}

// The patterns matched by hand (references, names, numbers) answer as their expressions do, on
// every pattern of the content model and at the edges of each.
TEST(ArschemaPatterns, TheHandMatchersAnswerAsTheExpressions) {
  namespace ars = mr::xml::arschema;
  // Used behind a slash below, the two lengths show a limit that lies between them.
  const std::string long128(128, 'a'), long129(129, 'a');
  const std::vector<std::string> values = {
      "", "a", "A_1", "_a", "a_", "a__b", "1a", "a-b", "/A/B", "A/B", "/A//B", "/A/", "/", "//A", "/1A",
      "/" + long128, "/" + long129, "/A/" + long128, "0", "00", "01", "07", "08", "10", "+5", "-5", "+0",
      "0x1F", "0X", "0b101", "true", "false", "TRUE", "2", "1.5", ".0", "1e3", "12.50", "INF", " 1", "1 "};
  // Types and attributes can share character data, so a set keeps each id from being checked
  // twice. It may also hold kNoCharData, which the loop below skips.
  std::set<std::uint32_t> patterns;
  for (ars::TypeDef t = 0; t < ars::TypeCount(); ++t) {
    patterns.insert(ars::TypeCharData(t));
    for (std::size_t i = 0; i < ars::TypeAttributeCount(t); ++i) patterns.insert(ars::TypeAttribute(t, i).chardata);
  }
  int checked = 0;
  for (std::uint32_t cd : patterns) {
    if (cd == ars::kNoCharData || ars::CharDataKind(cd) != ars::CharKind::Pattern) continue;
    const std::string_view p = ars::CharDataPattern(cd);
    // Without the anchors hasMatch would accept a part of the value: an expression for letters
    // would match "a-b" by its "a". The view is passed with its length, as it need not end in a
    // zero.
    const QRegularExpression re(QRegularExpression::anchoredPattern(QString::fromUtf8(p.data(), static_cast<qsizetype>(p.size()))));
    for (const std::string& v : values) {
      EXPECT_EQ(ars::CharDataPatternMatches(cd, v), re.match(QString::fromStdString(v)).hasMatch()) << p << " on \"" << v << "\"";
      ++checked;
    }
    // The older releases' own patterns, in each release of their rows.
    for (const ars::CharDataReleaseFacets& row : ars::CharDataReleases(cd)) {
      const QRegularExpression old(QRegularExpression::anchoredPattern(QString::fromUtf8(row.pattern.data(), static_cast<qsizetype>(row.pattern.size()))));
      for (const ars::Version& release : ars::Versions()) {
        // A row speaks only for the releases in its mask; the others are not compared with its
        // pattern.
        if (!(row.versions & release.bit)) continue;
        // The lookup by release must pick this very row, or the comparisons below would test
        // another pattern.
        EXPECT_EQ(ars::CharDataPattern(cd, release.bit), row.pattern);
        for (const std::string& v : values)
          EXPECT_EQ(ars::CharDataPatternMatches(cd, v, release.bit), old.match(QString::fromStdString(v)).hasMatch())
              << row.pattern << " in " << release.release << " on \"" << v << "\"";
      }
    }
  }
  // If no pattern were found, the loops would compare nothing and the test would pass without
  // having checked a thing.
  EXPECT_GT(checked, 0);
}
