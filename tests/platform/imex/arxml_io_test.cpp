#include <gtest/gtest.h>

#include "fuzz/read_compare.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using namespace mr::xml;

namespace {

QString Fixture(const char* name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + QString::fromUtf8(name); }

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The marks a save copies by, comparable.
std::vector<std::tuple<NodeId, std::uint32_t, std::uint32_t, std::uint32_t>> MarksOf(const DocTree& t) {
  std::vector<std::tuple<NodeId, std::uint32_t, std::uint32_t, std::uint32_t>> out;
  for (const SourceMark& m : t.Source().marks) out.emplace_back(m.node, m.begin, m.end, m.nodes);
  return out;
}

std::string Canonical(const char* data, std::size_t size) {
  DocTree t;
  ReadResult r = ReadArxmlMemory(data, size, QStringLiteral("mem"), t);
  EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
  return WriteArxml(t);
}

}  // namespace

class FamilyFixture : public ::testing::TestWithParam<const char*> {};

// Each family reads without loss, matches the schema of its release, and its canonical form is
// stable: reading the written text and writing again gives the same bytes.
TEST_P(FamilyFixture, RoundTripIsStableAndSchemaClean) {
  DocTree t;
  ReadResult r = ReadArxmlFile(Fixture(GetParam()), t);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  ASSERT_NE(r.version, nullptr);
  for (const QString& i : mr::test::SchemaFindings(t, r.version->bit)) ADD_FAILURE() << i.toStdString();
  const std::string once = WriteArxml(t);
  const std::string twice = Canonical(once.data(), once.size());
  EXPECT_EQ(once, twice);
  // Written by us in canonical form already: byte for byte the file.
  const QByteArray file = mr::test::FileBytes(Fixture(GetParam()));
  EXPECT_EQ(once, file.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyFixture,
                         ::testing::Values("basetypes_units_compu.arxml", "datatypes.arxml", "constants.arxml",
                                           "interfaces.arxml", "components.arxml", "system.arxml"));

TEST(ArxmlIo, ForeignFileKeepsEverythingInPlace) {
  DocTree t;
  ReadResult r = ReadArxmlFile(Fixture("foreign_content.arxml"), t);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  EXPECT_EQ(r.version->release, "4.0.3");
  const std::string out = WriteArxml(t);
  // Comments and processing instructions where they stood, attributes in file order (namespace
  // declarations first), mixed content and CDATA exact, Latin-1 text now UTF-8, unknown elements kept.
  EXPECT_NE(out.find("<!-- written by another tool -->\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
                     "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation="), std::string::npos) << out;
  EXPECT_NE(out.find("<AR-PACKAGE T=\"2020-01-01T00:00:00\" UUID=\"X-1\">"), std::string::npos);
  EXPECT_NE(out.find("<L-2 L=\"EN\">Speed in <E TYPE=\"BOLD\">km/h</E>, not <E TYPE=\"ITALIC\">mph</E> \xc3\xa4\xc3\xb6\xc3\xbc &lt;ok&gt;</L-2>"), std::string::npos) << out;
  EXPECT_NE(out.find("<SD GID=\"Version\">1.2 &amp; more</SD>"), std::string::npos);
  EXPECT_NE(out.find("<SD GID=\"Weird\">a  b\t c</SD>"), std::string::npos);
  EXPECT_NE(out.find("<VENDOR-SPECIFIC-THING flavour=\"x\">keep <B>me</B></VENDOR-SPECIFIC-THING>"), std::string::npos);
  EXPECT_NE(out.find("<NATIVE-DECLARATION><![CDATA[signed short /* <raw> */]]></NATIVE-DECLARATION>"), std::string::npos);
  EXPECT_NE(out.find("        <!-- a comment between elements -->\n        <SW-BASE-TYPE>"), std::string::npos) << out;
  EXPECT_NE(out.find("        <?tool-hint keep?>\n"), std::string::npos);
  EXPECT_NE(out.find("</AUTOSAR>\n<!-- trailing -->\n"), std::string::npos);
  EXPECT_EQ(out.find('\r'), std::string::npos);
  // The unknown element is reported, not dropped.
  bool reported = false;
  for (const QString& i : mr::test::SchemaFindings(t, r.version->bit))
    reported |= i.contains(QStringLiteral("VENDOR-SPECIFIC-THING"));
  EXPECT_TRUE(reported);
  EXPECT_EQ(Canonical(out.data(), out.size()), out);
}

// In mixed content the whitespace between two inline elements is text: "two three" stays two
// words, in a compact file and in an indented one, through both parsers and a write.
TEST(ArxmlIo, WhitespaceBetweenInlineElementsOfMixedContentIsKept) {
  const char* const bodies[] = {
      "<L-2 L=\"EN\"><E TYPE=\"BOLD\">two</E> <E TYPE=\"BOLD\">three</E></L-2>",
      "<L-2 L=\"EN\"><E TYPE=\"BOLD\">two</E>\r\n\t\t\t<E TYPE=\"BOLD\">three</E></L-2>",
      "<L-2 L=\"EN\">one <E TYPE=\"BOLD\">two</E>\t<SUP>three</SUP> </L-2>",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    const std::string text = std::string(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\r\n"
        "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE>\r\n\t\t\t<SHORT-NAME>P</SHORT-NAME>\r\n\t\t\t<DESC>") + body +
        "</DESC>\r\n\t\t</AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
    mr::imex::ReadOptions spans;
    spans.keepSpans = true;
    EXPECT_EQ(mr::fuzz::BothReadsDiffer(text.data(), text.size(), spans), std::string());
    DocTree t;
    ReadResult r = ReadArxmlMemory(text.data(), text.size(), QStringLiteral("mem"), t);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    const std::string out = WriteArxml(t);
    std::string expected = body;
    for (std::size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at)) expected.erase(at, 1);
    EXPECT_NE(out.find(expected), std::string::npos) << out;
  }
}

// Special data groups hold their values and inner groups in any order, as tools write them; a
// plain sequence still has its order.
TEST(ArxmlIo, SchemaOrderAllowsAnyOrderInsideChoiceGroups) {
  const auto issues = [](const char* body) {
    const std::string text = std::string(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\"><AR-PACKAGES><AR-PACKAGE>") + body +
        "</AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
    DocTree t;
    ReadResult r = ReadArxmlMemory(text.data(), text.size(), QStringLiteral("mem"), t);
    EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
    QStringList out;
    for (const QString& i : mr::test::SchemaFindings(t, r.ok ? r.version->bit : 0)) out << i;
    return out;
  };
  const struct {
    const char* body;
    int outOfOrder;  // elements reported out of order
  } cases[] = {
      {"<SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"Tool\"><SDG GID=\"Inner\"><SD>1</SD></SDG>"
       "<SD GID=\"After\">2</SD><SDG GID=\"Second\"/></SDG></SDGS></ADMIN-DATA>", 0},
      {"<SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS><SDG GID=\"Tool\"><SD>1</SD><SDG GID=\"Inner\"/>"
       "</SDG></SDGS></ADMIN-DATA>", 0},
      {"<ADMIN-DATA/><SHORT-NAME>P</SHORT-NAME>", 1},
      // An element that jumped ahead: each element it jumped is out of order, not only the first
      // (the order is kept from the highest place seen).
      {"<SHORT-NAME>P</SHORT-NAME><ELEMENTS/><LONG-NAME/><CATEGORY>C</CATEGORY><ADMIN-DATA/>", 3},
      {"<SHORT-NAME>P</SHORT-NAME><ADMIN-DATA/><CATEGORY>C</CATEGORY><ELEMENTS/>", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const QStringList found = issues(c.body);
    EXPECT_EQ(found.filter(QStringLiteral("out of schema order")).size(), c.outOfOrder) << found.join(u'\n').toStdString();
  }
}

TEST(ArxmlIo, TextEscapingRoundTrips) {
  DocTree t;
  const NodeId root = t.AppendElementFast(t.DocumentNode(), Names::Intern("AUTOSAR"));
  t.AddAttributeFast(root, Names::Intern("xmlns"), "http://autosar.org/schema/r4.0");
  t.AddAttributeFast(root, Names::Intern("xmlns:xsi"), "http://www.w3.org/2001/XMLSchema-instance");
  t.AddAttributeFast(root, Names::Intern("xsi:schemaLocation"), "http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd");
  const NodeId a = t.AppendElementFast(root, Names::Intern("A"));
  t.AddAttributeFast(a, Names::Intern("V"), "q\"<&>\t\n\r'");
  t.AppendTextFast(a, NodeKind::Text, "x < y && z > w\r\n ]]> \"'");
  const NodeId b = t.AppendElementFast(root, Names::Intern("B"));
  t.AppendTextFast(b, NodeKind::CData, "one ]]> two");
  const NodeId c = t.AppendElementFast(root, Names::Intern("C"));
  t.AppendTextFast(c, NodeKind::Text, "   ");
  const std::string out = WriteArxml(t);
  DocTree back;
  ReadResult r = ReadArxmlMemory(out.data(), out.size(), QStringLiteral("mem"), back);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString() << out;
  const NodeId ra = back.FirstChildElement(back.Root(), Names::Intern("A"));
  EXPECT_EQ(back.Attribute(ra, Names::Intern("V")), "q\"<&>\t\n\r'");
  EXPECT_EQ(back.ElementText(ra), "x < y && z > w\r\n ]]> \"'");
  EXPECT_EQ(back.ElementText(back.FirstChildElement(back.Root(), Names::Intern("B"))), "one ]]> two");
  EXPECT_EQ(back.ElementText(back.FirstChildElement(back.Root(), Names::Intern("C"))), "   ");
  EXPECT_EQ(WriteArxml(back), out);
}

// Each broken file fails with a message naming the file and a position, and leaves the tree empty.
TEST(ArxmlIo, BrokenFilesAreRefusedWithPosition) {
  struct Case { const char* file; const char* needle; int line; };
  const Case cases[] = {
      {"broken/truncated.arxml", "", 0},
      {"broken/wrong_root.arxml", "not an AUTOSAR root", 2},
      {"broken/unknown_schema.arxml", "unknown AUTOSAR schema", 2},
      {"broken/autosar3.arxml", "namespace", 2},
      {"broken/no_namespace.arxml", "unknown AUTOSAR schema namespace \"\"", 2},
      {"broken/empty_namespace.arxml", "unknown AUTOSAR schema namespace \"\"", 2},
      {"broken/mismatched_tag.arxml", "", 6},
      {"broken/entity_expansion.arxml", "document type declarations are not allowed", 2},
      {"broken/external_entity.arxml", "document type declarations are not allowed", 2},
      {"broken/undefined_entity.arxml", "", 4},
      {"broken/empty.arxml", "", 0},
      {"broken/no_such_file.arxml", "does not exist", 0},
  };
  for (const Case& c : cases) {
    DocTree t;
    ReadResult r = ReadArxmlFile(Fixture(c.file), t);
    EXPECT_FALSE(r.ok) << c.file;
    const QString text = r.error.Text();
    EXPECT_TRUE(text.startsWith(Fixture(c.file) + QLatin1Char(':'))) << text.toStdString();
    EXPECT_TRUE(r.error.message.contains(QString::fromUtf8(c.needle))) << c.file << ": " << text.toStdString();
    if (c.line) {
      EXPECT_EQ(r.error.line, c.line) << text.toStdString();
    }
    EXPECT_FALSE(r.error.message.isEmpty());
    EXPECT_EQ(t.Root(), kNoNode) << c.file;
  }
}

// The demo's data types cut at every byte of its first elements after the document element's
// start tag (start tags, attributes, texts, end tags, nested to the depth of a base type's
// definition) and just before the document element's end tag: each cut is refused, and one that
// ends inside an element says the file is cut short, naming that element, never that there is
// extra content at its end.
TEST(ArxmlIo, AFileCutShortIsSaidToBeCutShort) {
  QFile whole(QStringLiteral(MR_SOURCE_DIR "/samples/DataTypes.arxml"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const qsizetype first = bytes.indexOf('>', bytes.indexOf("<AUTOSAR")) + 1, last = bytes.lastIndexOf("</AUTOSAR>");
  ASSERT_GT(first, 0);
  ASSERT_GT(last, first);
  QTemporaryDir dir;
  const QString cut = dir.filePath(QStringLiteral("DataTypes.arxml"));
  int cutShort = 0;
  std::vector<qsizetype> cuts;
  for (qsizetype n = first; n <= std::min(last, first + 1200); ++n) cuts.push_back(n);
  cuts.push_back(last - 1);
  cuts.push_back(last);
  for (const qsizetype n : cuts) {
    {
      QFile f(cut);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(bytes.left(n));
    }
    DocTree t;
    const ReadResult r = ReadArxmlFile(cut, t);
    ASSERT_FALSE(r.ok) << n;
    EXPECT_FALSE(r.error.message.contains(QStringLiteral("Extra content"))) << n << ": " << r.error.Text().toStdString();
    if (r.error.message.contains(QStringLiteral(": it is cut short"))) {
      EXPECT_TRUE(r.error.message.startsWith(QStringLiteral("the file ends inside the element <"))) << r.error.Text().toStdString();
      ++cutShort;
    }
  }
  EXPECT_GT(cutShort, 0);
}

// A file is read in pieces: text and multi-byte characters across the pieces read whole, and an
// error far into the file names its line.
TEST(ArxmlIo, LargeFilesReadAcrossPiecesAndErrorsKeepTheirLine) {
  QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n<AR-PACKAGES>\n";
  QByteArray body;
  for (int i = 0; i < 4000; ++i)
    body += "<AR-PACKAGE><SHORT-NAME>P" + QByteArray::number(i) + "</SHORT-NAME></AR-PACKAGE>\n";  // 4000 lines
  const QByteArray longText = QByteArray("x") + QString(100000, QChar(0xE4)).toUtf8();  // 200 KB, odd start
  const QByteArray good = head + body + "<AR-PACKAGE><SHORT-NAME>" + longText + "</SHORT-NAME></AR-PACKAGE>\n" +
                          "</AR-PACKAGES>\n</AUTOSAR>\n";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.arxml"));
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good);
  }
  DocTree t;
  ReadResult r = ReadArxmlFile(path, t);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  NodeId packages = t.FirstChildElement(t.Root(), Names::Intern("AR-PACKAGES"));
  NodeId last = kNoNode;
  int count = 0;
  for (NodeId c = t.FirstChildElement(packages); c != kNoNode; c = t.NextSibling(c))
    if (t.Kind(c) == NodeKind::Element) {
      last = c;
      ++count;
    }
  EXPECT_EQ(count, 4001);
  EXPECT_EQ(t.ElementText(t.FirstChildElement(last, Names::Intern("SHORT-NAME"))), longText.toStdString());

  // An unclosed element on line 3 + 4000 + 1 (after the 4000 packages).
  const QByteArray broken = head + body + "<AR-PACKAGE><SHORT-NAME>Q</AR-PACKAGE>\n</AR-PACKAGES>\n</AUTOSAR>\n";
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(broken);
  }
  r = ReadArxmlFile(path, t);
  ASSERT_FALSE(r.ok);
  EXPECT_EQ(r.error.line, 4004) << r.error.Text().toStdString();
  EXPECT_GT(r.error.column, 0);
  EXPECT_TRUE(r.error.Text().startsWith(path + QLatin1Char(':'))) << r.error.Text().toStdString();
}

// A file of several megabytes is counted in slices on several threads before it is parsed: it reads
// as the same bytes read in one pass do (the tree, its form, the marks a save copies by, the
// error of a broken file and its line), in the forms other tools write: one compact line with a
// UUID on every element, and CRLF lines indented with tabs, with comments (one holding "<" and
// ">") and empty elements written "<X />".
TEST(ArxmlIo, AFileCountedInSlicesReadsAsTheSameBytesInOnePass) {
  const QByteArray head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\"><AR-PACKAGES>";
  auto uuid = [](int i, int k) { return QByteArray::number(0x6f1d0000 + k, 16) + "-0000-4000-8000-" + QByteArray::number(i, 16).rightJustified(12, '0'); };
  auto make = [&](bool compact, int units) {
    const QByteArray nl = compact ? "" : "\r\n";
    auto ind = [&](int depth) { return compact ? QByteArray() : nl + QByteArray(depth, '\t'); };
    QByteArray b = head;
    for (int i = 0; i < units; ++i) {
      const QByteArray n = QByteArray::number(i);
      b += ind(1) + "<AR-PACKAGE UUID=\"" + uuid(i, 1) + "\">" + ind(2) + "<SHORT-NAME>P" + n + "</SHORT-NAME>" + ind(2) + "<ELEMENTS>";
      if (!compact) b += ind(3) + "<!-- types of " + n + " <and> their maps -->";
      b += ind(3) + "<IMPLEMENTATION-DATA-TYPE UUID=\"" + uuid(i, 2) + "\">" + ind(4) + "<SHORT-NAME>T" + n + "</SHORT-NAME>" + ind(4) +
           "<CATEGORY>VALUE</CATEGORY>" + ind(4) + "<SW-DATA-DEF-PROPS>" + ind(5) + "<SW-DATA-DEF-PROPS-VARIANTS>" + ind(6) +
           "<SW-DATA-DEF-PROPS-CONDITIONAL>" + ind(7) + "<BASE-TYPE-REF DEST=\"SW-BASE-TYPE\">/P" + n + "/B</BASE-TYPE-REF>" + ind(6) +
           "</SW-DATA-DEF-PROPS-CONDITIONAL>" + ind(5) + "</SW-DATA-DEF-PROPS-VARIANTS>" + ind(4) + "</SW-DATA-DEF-PROPS>" + ind(3) +
           "</IMPLEMENTATION-DATA-TYPE>";
      b += ind(3) + "<SW-BASE-TYPE UUID=\"" + uuid(i, 3) + "\">" + ind(4) + "<SHORT-NAME>B</SHORT-NAME>" + ind(4) + "<DESC />" + ind(3) + "</SW-BASE-TYPE>";
      b += ind(3) + "<SENDER-RECEIVER-INTERFACE UUID=\"" + uuid(i, 4) + "\">" + ind(4) + "<SHORT-NAME>If" + n + "</SHORT-NAME>" + ind(4) +
           "<DATA-ELEMENTS>" + ind(5) + "<VARIABLE-DATA-PROTOTYPE UUID=\"" + uuid(i, 5) + "\">" + ind(6) + "<SHORT-NAME>D</SHORT-NAME>" + ind(6) +
           "<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/P" + n + "/T" + n + "</TYPE-TREF>" + ind(5) + "</VARIABLE-DATA-PROTOTYPE>" + ind(4) +
           "</DATA-ELEMENTS>" + ind(3) + "</SENDER-RECEIVER-INTERFACE>" + ind(2) + "</ELEMENTS>" + ind(1) + "</AR-PACKAGE>";
    }
    return b + nl + "</AR-PACKAGES>" + nl + "</AUTOSAR>" + nl;
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.arxml"));
  auto write = [&](const QByteArray& bytes) { WriteBytes(path, bytes); };
  for (bool compact : {true, false}) {
    // At least two slices of 4 MB.
    const QByteArray good = make(compact, compact ? 9000 : 7300);
    ASSERT_GE(good.size(), 8 << 20);
    write(good);
    DocTree sliced, whole;
    const ReadResult a = ReadArxmlFile(path, sliced);
    const ReadResult b = ReadArxmlMemory(good.constData(), static_cast<std::size_t>(good.size()), path, whole);
    ASSERT_TRUE(a.ok) << a.error.Text().toStdString();
    ASSERT_TRUE(b.ok) << b.error.Text().toStdString();
    EXPECT_GT(a.stretches, 1u) << compact;  // read in stretches on several threads
    EXPECT_EQ(sliced.NodeCount(), whole.NodeCount()) << compact;
    EXPECT_EQ(WriteArxml(sliced), WriteArxml(whole)) << compact;
    EXPECT_EQ(sliced.Source().size, whole.Source().size);
    EXPECT_EQ(sliced.Source().hash, whole.Source().hash);
    EXPECT_EQ(MarksOf(sliced), MarksOf(whole)) << compact;
    EXPECT_GT(sliced.Source().marks.size(), 1000u);
    const FileForm& fa = sliced.Form();
    const FileForm& fb = whole.Form();
    EXPECT_EQ(std::tie(fa.newline, fa.indent, fa.compact, fa.emptyClose, fa.quote),
              std::tie(fb.newline, fb.indent, fb.compact, fb.emptyClose, fb.quote));
    EXPECT_EQ(fa.compact, compact);
    EXPECT_EQ(fa.newline, "\r\n");
    // Unchanged, it is written as the file stands.
    EXPECT_EQ(QByteArray::fromStdString(WriteArxmlInItsForm(sliced, path)), good) << compact;

    // A tag closed wrongly near the end: the same error at the same place.
    QByteArray broken = good;
    const qsizetype at = broken.lastIndexOf("</SHORT-NAME>");
    broken.replace(at, 13, "</SHORT-NAMX>");
    write(broken);
    DocTree t1, t2;
    const ReadResult c = ReadArxmlFile(path, t1);
    const ReadResult d = ReadArxmlMemory(broken.constData(), static_cast<std::size_t>(broken.size()), path, t2);
    ASSERT_FALSE(c.ok);
    ASSERT_FALSE(d.ok);
    EXPECT_EQ(c.error.Text(), d.error.Text()) << compact;
    EXPECT_EQ(c.error.line, compact ? 2 : broken.left(at).count('\n') + 1) << c.error.Text().toStdString();
  }
}

namespace {

// The inline text of an element: that of its first child when the child is not a node of its own
// (none when it is, or when there is no such child).
std::optional<std::string_view> InlineText(const DocTree& t, NodeId n) {
  const NodeId c = t.FirstChild(n);
  if (c != kNoNode && t.Kind(c) == NodeKind::Text && c >= t.NodeCount()) return t.NodeText(c);
  return std::nullopt;
}

// Node n of a tree as a line, to show where two trees differ.
std::string NodeLine(const DocTree& t, NodeId n) {
  auto id = [](NodeId m) { return m == kNoNode ? std::string("-") : std::to_string(m); };
  std::string l = std::to_string(static_cast<int>(t.Kind(n))) + " " + std::string(t.TagName(n)) + " p" + id(t.Parent(n)) +
                  " f" + id(t.FirstChild(n)) + " l" + id(t.LastChild(n)) + " n" + id(t.NextSibling(n)) + " v" + id(t.PrevSibling(n));
  if (t.Kind(n) == NodeKind::Element) {
    for (std::size_t a = 0; a < t.AttributeCount(n); ++a)
      l += " @" + std::string(Names::Text(t.AttributeName(n, a))) + "=" + std::string(t.AttributeValue(n, a));
    if (const std::optional<std::string_view> inl = InlineText(t, n)) l += " inline:" + std::string(*inl);
  } else {
    l += " text:" + std::string(t.NodeText(n));
  }
  const SourceSpan sp = t.Span(n);
  l += " [" + std::to_string(sp.begin) + "," + std::to_string(sp.end) + ")";
  return l;
}

// Whether node n holds the same in both trees (all that NodeLine shows), compared field by field.
bool SameNode(const DocTree& a, const DocTree& b, NodeId n) {
  if (a.Kind(n) != b.Kind(n) || a.TagName(n) != b.TagName(n) || a.Parent(n) != b.Parent(n) ||
      a.FirstChild(n) != b.FirstChild(n) || a.LastChild(n) != b.LastChild(n) || a.NextSibling(n) != b.NextSibling(n) ||
      a.PrevSibling(n) != b.PrevSibling(n))
    return false;
  if (a.Kind(n) == NodeKind::Element) {
    if (a.AttributeCount(n) != b.AttributeCount(n)) return false;
    for (std::size_t i = 0; i < a.AttributeCount(n); ++i)
      if (Names::Text(a.AttributeName(n, i)) != Names::Text(b.AttributeName(n, i)) || a.AttributeValue(n, i) != b.AttributeValue(n, i))
        return false;
    if (InlineText(a, n) != InlineText(b, n)) return false;
  } else if (a.NodeText(n) != b.NodeText(n)) {
    return false;
  }
  const SourceSpan sa = a.Span(n), sb = b.Span(n);
  return sa.begin == sb.begin && sa.end == sb.end;
}

}  // namespace

// A large file is parsed in stretches on several threads and the trees joined: node by node (ids,
// links, attributes, texts, spans), by the marks a save copies by and by the form, it is the tree
// one pass over the same bytes makes, in the forms other tools write. A stretch that begins
// inside a comment, or where a tag is not as the quick look at the tags took it, and a broken
// file are read on one thread: the same tree, and the same error at the same line and column.
TEST(ArxmlIo, AFileReadInStretchesIsTheFileReadInOnePassNodeByNode) {
  const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  const QByteArray root =
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">";
  auto uuid = [](int i, int k) { return QByteArray::number(0x6f1d0000 + k, 16) + "-0000-4000-8000-" + QByteArray::number(i, 16).rightJustified(12, '0'); };
  struct Shape {
    const char* name;
    QByteArray nl;
    QByteArray indent;  // empty: one compact line
    bool extras;        // comments holding "<" and ">", "<X />", CDATA, entities, mixed text, a PI
    int packages, perPackage;
    QByteArray middle;  // put in after half the packages
    bool apart;         // read in stretches (else on one thread)
  };
  // A comment of 9 MB holding tags: a stretch would begin inside it.
  QByteArray bigComment = "<!-- ";
  while (bigComment.size() < (9 << 20)) bigComment += "<AR-PACKAGE><SHORT-NAME>a > b</SHORT-NAME></AR-PACKAGE>\n  ";
  bigComment += "-->";
  // A tag whose value holds a ">": the quick look at the tags takes it for a start tag.
  const QByteArray valueWithGt =
      "<AR-PACKAGE><SHORT-NAME>V</SHORT-NAME><ELEMENTS><APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>W</SHORT-NAME>"
      "<DESC T=\"x>y\"/></APPLICATION-PRIMITIVE-DATA-TYPE></ELEMENTS></AR-PACKAGE>";
  const std::vector<Shape> shapes = {
      {"compact with UUIDs", "", "", false, 150, 120, {}, true},
      {"CRLF, tabs, comments, empty tags, CDATA, entities", "\r\n", "\t", true, 27, 700, {}, true},
      {"LF, two spaces, one deep package", "\n", "  ", true, 1, 14000, {}, true},
      {"a large comment holding tags", "\n", "  ", false, 2, 1000, bigComment, false},
      {"a value holding >", "", "", false, 3, 6000, valueWithGt, false},
  };
  auto make = [&](const Shape& sh) {
    const bool compact = sh.indent.isEmpty();
    auto ind = [&](int depth) {
      QByteArray r = sh.nl;
      for (int i = 0; i < depth; ++i) r += sh.indent;
      return r;
    };
    QByteArray b = decl + (compact ? QByteArray() : sh.nl) + root + ind(1) + "<AR-PACKAGES>";
    int e = 0;
    for (int p = 0; p < sh.packages; ++p) {
      if (p == sh.packages / 2) b += ind(2) + sh.middle;
      b += ind(2) + "<AR-PACKAGE UUID=\"" + uuid(p, 1) + "\">" + ind(3) + "<SHORT-NAME>P" + QByteArray::number(p) + "</SHORT-NAME>" + ind(3) + "<ELEMENTS>";
      for (int i = 0; i < sh.perPackage; ++i, ++e) {
        const QByteArray n = QByteArray::number(e);
        if (sh.extras && i % 7 == 0) b += ind(4) + "<!-- <" + n + "> a -> b -->";
        b += ind(4) + "<APPLICATION-PRIMITIVE-DATA-TYPE UUID=\"" + uuid(e, 2) + "\">" + ind(5) + "<SHORT-NAME>T" + n + "</SHORT-NAME>";
        if (sh.extras) {
          b += ind(5) + "<DESC>" + ind(6) + "<L-2 L=\"EN\">Speed &amp; load <TT>" + n + "</TT> &lt;fast&gt;</L-2>" + ind(5) + "</DESC>";
          if (i % 5 == 0) b += ind(5) + "<INTRODUCTION>" + ind(6) + "<P>" + ind(7) + "<L-1 L=\"EN\"><![CDATA[a < b && c > d]]></L-1>" + ind(6) + "</P>" + ind(5) + "</INTRODUCTION>";
          if (i % 11 == 0) b += ind(5) + "<?note " + n + "?>";
        }
        b += ind(5) + "<CATEGORY>VALUE</CATEGORY>" + ind(5) + "<SW-DATA-DEF-PROPS>" + ind(6) + "<SW-DATA-DEF-PROPS-VARIANTS>" + ind(7) +
             "<SW-DATA-DEF-PROPS-CONDITIONAL UUID=\"" + uuid(e, 3) + "\">" + ind(8) + "<COMPU-METHOD-REF DEST=\"COMPU-METHOD\">/P/C&amp;" + n + "</COMPU-METHOD-REF>" + ind(8) +
             (sh.extras && i % 3 == 0 ? QByteArray("<INVALID-VALUE />") : QByteArray("<UNIT-REF DEST=\"UNIT\">/P/U</UNIT-REF>")) + ind(7) +
             "</SW-DATA-DEF-PROPS-CONDITIONAL>" + ind(6) + "</SW-DATA-DEF-PROPS-VARIANTS>" + ind(5) + "</SW-DATA-DEF-PROPS>" + ind(4) +
             "</APPLICATION-PRIMITIVE-DATA-TYPE>";
      }
      b += ind(3) + "</ELEMENTS>" + ind(2) + "</AR-PACKAGE>";
    }
    b += ind(1) + "</AR-PACKAGES>" + (compact ? QByteArray() : sh.nl) + "</AUTOSAR>";
    if (sh.extras) b += sh.nl + "<!-- written by a tool -->";
    return b + sh.nl;
  };
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("large.arxml"));
  auto write = [&](const QByteArray& bytes) { WriteBytes(path, bytes); };
  ReadOptions spans;
  spans.keepSpans = true;
  for (const Shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    const QByteArray good = make(sh);
    ASSERT_GE(good.size(), 8 << 20);
    write(good);
    for (const ReadOptions& options : {ReadOptions{}, spans}) {
      DocTree apart, whole;
      const ReadResult a = ReadArxmlFile(path, apart, options);
      const ReadResult b = ReadArxmlMemory(good.constData(), static_cast<std::size_t>(good.size()), path, whole, options);
      ASSERT_TRUE(a.ok) << a.error.Text().toStdString();
      ASSERT_TRUE(b.ok) << b.error.Text().toStdString();
      EXPECT_EQ(a.stretches > 1, sh.apart) << a.stretches;
      EXPECT_EQ(a.version, b.version);
      EXPECT_EQ(apart.NodeCount(), whole.NodeCount());
      if (options.keepSpans) {
        ASSERT_EQ(apart.NodeCount(), whole.NodeCount());
        for (NodeId i = 0; i < apart.NodeCount(); ++i)
          if (!SameNode(apart, whole, i)) FAIL() << "node " << i << "\n" << NodeLine(apart, i) << "\n" << NodeLine(whole, i);
      }
      EXPECT_EQ(MarksOf(apart), MarksOf(whole));
      EXPECT_EQ(apart.Source().size, whole.Source().size);
      EXPECT_EQ(apart.Source().hash, whole.Source().hash);
      const FileForm& fa = apart.Form();
      const FileForm& fb = whole.Form();
      EXPECT_EQ(std::tie(fa.newline, fa.indent, fa.compact, fa.emptyClose, fa.quote),
                std::tie(fb.newline, fb.indent, fb.compact, fb.emptyClose, fb.quote));
      EXPECT_EQ(fa.compact, sh.indent.isEmpty());
      EXPECT_EQ(QByteArray::fromStdString(WriteArxmlInItsForm(apart, path)), good);
    }
    // Broken near the start, in the middle and near the end (each in another stretch), and an
    // entity that is not allowed: the error of the one-pass read, at its line and column.
    if (!sh.apart) continue;  // read on one thread in any case
    const qsizetype mid = good.indexOf("<CATEGORY>", good.size() / 2);
    std::vector<std::tuple<qsizetype, qsizetype, QByteArray>> faults = {{mid, 10, "<CATEGORY>&unknown;"}};
    if (sh.extras && sh.packages > 1) {
      faults.emplace_back(good.indexOf("</SHORT-NAME>", 4096), 13, "</SHORT-NAMX>");
      faults.emplace_back(good.lastIndexOf("</CATEGORY>"), 11, "</CATEGORX>");
      faults.emplace_back(good.indexOf("<ELEMENTS>", good.size() / 3), 10, "<ELEMENTS><AR-PACKAGE>");
    }
    for (const auto& [at, length, text] : faults) {
      ASSERT_GT(at, 0);
      QByteArray broken = good;
      broken.replace(at, length, text);
      write(broken);
      DocTree t1, t2;
      const ReadResult c = ReadArxmlFile(path, t1);
      const ReadResult d = ReadArxmlMemory(broken.constData(), static_cast<std::size_t>(broken.size()), path, t2);
      ASSERT_FALSE(c.ok) << text.toStdString();
      ASSERT_FALSE(d.ok);
      EXPECT_EQ(c.error.Text(), d.error.Text()) << text.toStdString();
      EXPECT_EQ(std::tie(c.error.line, c.error.column), std::tie(d.error.line, d.error.column));
      EXPECT_EQ(t1.NodeCount(), 1u);
    }
  }
}

TEST(ArxmlIo, AtomicWriteReplacesOrLeavesTheFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.arxml"));
  QString error;
  ASSERT_TRUE(WriteFileAtomically(path, "one", 3, &error)) << error.toStdString();
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  ASSERT_TRUE(WriteFileAtomically(path, "two", 3, &error));
  EXPECT_EQ(mr::test::FileBytes(path), QByteArray("two"));
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::ReadGroup);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no temporary file left
  // A folder that does not exist: nothing is written, the error says where.
  EXPECT_FALSE(WriteFileAtomically(dir.filePath(QStringLiteral("missing/b.arxml")), "x", 1, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("missing/b.arxml")));
}
