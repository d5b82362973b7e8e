// The reader's own tokenizer against libxml2 alone: every fixture and a table of small inputs at
// every edge read to the same tree, spans, marks, form and hash (or the same error), and the
// tokenizer gives the bytes to libxml2 exactly where it is not certain of them.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "fuzz/read_compare.h"
#include "fuzz/targets.h"
#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"

namespace {

using mr::imex::FastGiveUp;
using mr::imex::ReadOptions;
using mr::imex::ReadResult;

// This must stay an array and not become a pointer: the cases below cut the declaration off a
// document with sizeof kFastDecl - 1, which is the text's length, line feed included and
// terminating zero left out.
const char kFastDecl[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// An AUTOSAR document with `body` inside its one package.
std::string FastDoc(const std::string& body, const std::string& decl = kFastDecl) {
  // Both arguments go in as they are, with nothing escaped, so a body can carry broken markup on
  // purpose. A declaration other than the default brings its own line feed or has none. The result
  // ends in exactly one line feed, which the NoLineEnd case relies on when it drops the last byte.
  return decl +
         "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00046.xsd\">\n  <AR-PACKAGES>\n    <AR-PACKAGE>\n"
         "      <SHORT-NAME>P</SHORT-NAME>\n" +
         body + "\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n";
}

// Text inside a special data element, where any text is kept.
std::string FastSd(const std::string& text, const std::string& decl = kFastDecl) {
  // All of this stands on one line with no blanks around the text, so the SD element holds exactly
  // what the caller passes, and a run of blanks such as the BlankText case is its whole content.
  return FastDoc("      <ADMIN-DATA><SDGS><SDG GID=\"g\"><SD>" + text + "</SD></SDG></SDGS></ADMIN-DATA>", decl);
}

std::string FastLong(char c, std::size_t n) { return std::string(n, c); }

// One row of the table: the input, the reason the tokenizer is expected to stop, and the place.
// Rows are filled by position, so the order of the fields matters, and the two flags come last so
// that rows needing only their defaults can leave them out.
struct FastCase {
  const char* name;
  std::string bytes;
  FastGiveUp why;
  // It has to be long enough for the first match to be the intended place. For a repeated
  // attribute "<SDG GID" names the start of the tag, while "& b" tells the lone ampersand from
  // those that begin a reference.
  std::string at;  // the bytes the tokenizer gives up at (their first occurrence; empty: offset 0)
  // Rows whose root is W or d turn this off. Otherwise the root itself would be the reason to give
  // up, as in the NotAutosar row, and the edge under test would never be reached.
  bool requireAutosar = true;
  bool fromEnd = false;  // `at`'s last occurrence (empty: the end of the bytes)
};

std::vector<FastCase> FastCases() {
  // Both prefixes are bound to one namespace, so a:v and b:v are the same attribute although they
  // are spelled differently. The DuplicateNamespacedAttribute row needs this, while PrefixedNames
  // uses a:v and b:w, which stay distinct.
  const std::string root = "<W xmlns:a=\"http://x.org/a\" xmlns:b=\"http://x.org/a\">";
  std::string deep;
  // The 257 elements are opened and never closed. The row expects the tokenizer to stop at the
  // last of them, so 256 open levels are still taken and the next one is not.
  for (int i = 0; i < 257; ++i) deep += "<d>";
  std::string crlf = FastDoc("      <ADMIN-DATA>\r\n        <SDGS/>\r\n      </ADMIN-DATA>");
  // Puts a carriage return before each line feed that lacks one, leaving the pairs already in the
  // body alone. The insertion moves the line feed to i + 1, so stepping by two goes past it; a
  // smaller step would find the same one again.
  for (std::size_t i = 0; (i = crlf.find('\n', i)) != std::string::npos; i += 2)
    if (i == 0 || crlf[i - 1] != '\r') crlf.insert(i, "\r");
  // A whole document for the two truncation rows. Truncated keeps everything up to and including
  // "</SD>" and expects the give-up at the end of the bytes. TruncatedInTag ends in "<ADMI" and
  // expects it at the start of that unfinished tag.
  const std::string sd = FastSd("x");
  // The expected place depends on the kind of trouble. A wrong byte, reference or "<" inside a
  // value is reported where it stands, but a repeated attribute, an undeclared prefix or a missing
  // blank is reported at the "<" of its tag, and a bad comment at its start. Literals such as
  // "\xFF" "b" are split because the b would otherwise be read as another hex digit, and the Utf16
  // row gives its length of 10 because its bytes contain zeros. CDATA is tested on both sides of
  // its limit: 299 characters are read, 300 are not.
  return {
      // Read by the tokenizer.
      {"Indented", FastSd("x"), FastGiveUp::None, ""},
      {"NoDeclaration", FastSd("x").substr(sizeof kFastDecl - 1), FastGiveUp::None, ""},
      {"DeclarationSingleQuotedStandalone", FastSd("x", "<?xml version='1.0' encoding='utf-8' standalone='no' ?>"), FastGiveUp::None, ""},
      {"DeclarationWithoutEncoding", FastSd("x", "<?xml version=\"1.0\"?>"), FastGiveUp::None, ""},
      {"ByteOrderMark", "\xEF\xBB\xBF" + FastSd("x"), FastGiveUp::None, ""},
      {"ByteOrderMarkWithoutDeclaration", "\xEF\xBB\xBF" + FastSd("x").substr(sizeof kFastDecl - 1), FastGiveUp::None, ""},
      {"CrLf", crlf, FastGiveUp::None, ""},
      {"CrLfInTextAndValues", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a\r\nb\"><SD>one\r\ntwo\r\n</SD></SDG></SDGS></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"Tabs", FastDoc("\t\t\t<ADMIN-DATA>\n\t\t\t\t<SDGS/>\n\t\t\t</ADMIN-DATA>"), FastGiveUp::None, ""},
      {"SpaceBeforeEmptyClose", FastDoc("<ADMIN-DATA><SDGS /></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"EmptyClose", FastDoc("<ADMIN-DATA><SDGS/></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"Compact", "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME></AR-PACKAGE></AR-PACKAGES></AUTOSAR>", FastGiveUp::None, ""},
      {"CommentsAroundTheRoot", "<!-- before -->\n" + FastSd("x").substr(sizeof kFastDecl - 1) + "<!-- after -->\n<?pi after?>\n", FastGiveUp::None, ""},
      {"Comments", FastDoc("<!---->\n<!-- a -->\n<!---x-->\n<!-- &<]> -->\n<!-- line\r\nend -->\n<!-- \xC3\xA4 -->"), FastGiveUp::None, ""},
      {"CData", FastSd("<![CDATA[a<b>&c]]]><![CDATA[]]>x<![CDATA[r\r\nn]]>"), FastGiveUp::None, ""},
      {"CDataJustShortEnough", FastSd("<![CDATA[" + FastLong('c', 299) + "]]>"), FastGiveUp::None, ""},
      {"CharacterReferences", FastSd("&#13;&#10;&#9;&#38;&#x26;&#60;&#x1F600;&#160;&#65;&lt;&gt;&amp;&quot;&apos;"), FastGiveUp::None, ""},
      {"ReferencesInValues", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"&#38;&#x26;&amp;&amp;#38;&#9;&#10;&#13;&lt;&quot;&apos;&#60;\"/></SDGS></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"BlanksInValues", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a\tb\nc  d\r\ne\"/></SDGS></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"SingleQuotes", FastDoc("<ADMIN-DATA><SDGS><SDG GID='a\"b'/></SDGS></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"BlanksAroundEquals", FastDoc("<ADMIN-DATA><SDGS><SDG  GID = \"a\"  ></SDG ></SDGS></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"NotAscii", FastSd("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5 \xF0\x9F\x98\x80 \x7F"), FastGiveUp::None, ""},
      {"NotAsciiValue", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"\xC3\xA4\xE2\x82\xAC\"/></SDGS></ADMIN-DATA>"), FastGiveUp::None, ""},
      {"ProcessingInstructions", FastSd("a<?pi?>b<?pi   data  ?>c"), FastGiveUp::None, ""},
      {"BlankText", FastSd("   "), FastGiveUp::None, ""},
      {"MixedContent", FastDoc("<DESC><L-2 L=\"EN\">one <E>two</E> <E>three</E>\n</L-2></DESC>"), FastGiveUp::None, ""},
      {"PrefixedNames", root + "<a:X a:v=\"1\" b:w=\"2\" v=\"3\"><Y xmlns=\"http://x.org/c\" xmlns:a=\"http://x.org/d\"/></a:X></W>", FastGiveUp::None, "", false},
      {"DefaultNamespaceUndeclared", "<W xmlns=\"http://x.org/a\"><X xmlns=\"\"/></W>", FastGiveUp::None, "", false},
      {"AnyRoot", "<W/>", FastGiveUp::None, "", false},
      {"NoLineEnd", FastSd("x").substr(0, FastSd("x").size() - 1) + "  ", FastGiveUp::None, ""},
      // Given to libxml2.
      {"OtherEncoding", FastSd("x", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"), FastGiveUp::Encoding, ""},
      {"OtherVersion", FastSd("x", "<?xml version=\"1.1\"?>"), FastGiveUp::Encoding, ""},
      {"Utf16", std::string("\xFF\xFE<\0A\0/\0>\0", 10), FastGiveUp::Encoding, ""},
      {"Doctype", "<!DOCTYPE AUTOSAR>\n" + FastSd("x").substr(sizeof kFastDecl - 1), FastGiveUp::Doctype, "<!DOCTYPE"},
      {"EntityReference", FastSd("a&nbsp;b"), FastGiveUp::Entity, "&nbsp;"},
      {"EntityReferenceInValue", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a&x;\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Entity, "&x;"},
      // Character references at each edge of the characters XML allows: inside, read here; just
      // outside, given to libxml2, which refuses them.
      {"ReferenceLastControlBelowSpace", FastSd("a&#x1F;b"), FastGiveUp::Entity, "&#x1F;"},
      {"ReferenceBeforeTab", FastSd("a&#8;b"), FastGiveUp::Entity, "&#8;"},
      {"ReferenceBetweenLineFeedAndReturn", FastSd("a&#xB;b"), FastGiveUp::Entity, "&#xB;"},
      {"ReferenceSpace", FastSd("a&#x20;b"), FastGiveUp::None, ""},
      {"ReferenceBeforeSurrogates", FastSd("a&#xD7FF;b"), FastGiveUp::None, ""},
      {"ReferenceFirstSurrogate", FastSd("a&#xD800;b"), FastGiveUp::Entity, "&#xD800;"},
      {"ReferenceLastSurrogate", FastSd("a&#57343;b"), FastGiveUp::Entity, "&#57343;"},
      {"ReferenceAfterSurrogates", FastSd("a&#xE000;b"), FastGiveUp::None, ""},
      {"ReferenceLastBeforeNonCharacters", FastSd("a&#xFFFD;b"), FastGiveUp::None, ""},
      {"ReferenceToFFFE", FastSd("a&#xFFFE;b"), FastGiveUp::Entity, "&#xFFFE;"},
      {"ReferenceToFFFF", FastSd("a&#65535;b"), FastGiveUp::Entity, "&#65535;"},
      {"ReferenceToFFFFInValue", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a&#xFFFF;\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Entity, "&#xFFFF;"},
      {"ReferenceFirstSupplementary", FastSd("a&#x10000;b"), FastGiveUp::None, ""},
      {"ReferenceLastCharacter", FastSd("a&#x10FFFF;b"), FastGiveUp::None, ""},
      {"ReferenceToNoCharacter", FastSd("a&#0;b"), FastGiveUp::Entity, "&#0;"},
      {"ReferenceWithCapitalX", FastSd("a&#X41;b"), FastGiveUp::Entity, "&#X41;"},
      {"ReferenceBeyondUnicode", FastSd("a&#x110000;b"), FastGiveUp::Entity, "&#x110000;"},
      {"AmpersandAlone", FastSd("a & b"), FastGiveUp::Entity, "& b"},
      {"InvalidUtf8", FastSd("a\xFF" "b"), FastGiveUp::Utf8, "\xFF"},
      {"OverlongUtf8", FastSd("a\xC0\xAF" "b"), FastGiveUp::Utf8, "\xC0"},
      {"Surrogate", FastSd("a\xED\xA0\x80" "b"), FastGiveUp::Utf8, "\xED"},
      {"NotACharacter", FastSd("a\xEF\xBF\xBE" "b"), FastGiveUp::Utf8, "\xEF\xBF"},
      {"InvalidUtf8InValue", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"\xE2\x82\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Utf8, "\xE2"},
      {"ControlCharacter", FastSd("a\x01" "b"), FastGiveUp::Char, "\x01"},
      {"LoneCarriageReturn", FastSd("a\rb"), FastGiveUp::Char, "\rb"},
      {"LoneCarriageReturnInValue", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a\rb\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Char, "\rb"},
      {"CDataEndInText", FastSd("a]]>b"), FastGiveUp::Char, "]]>"},
      {"NameNotAscii", FastSd("<\xC3\x84/>"), FastGiveUp::Name, "<\xC3\x84"},
      {"NameWithTwoColons", root + "<a:b:c/></W>", FastGiveUp::Name, "<a:b", false},
      {"UndeclaredPrefix", FastSd("<x:Y/>"), FastGiveUp::Namespace, "<x:Y"},
      {"UndeclaredAttributePrefix", FastDoc("<ADMIN-DATA><SDGS><SDG x:GID=\"a\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Namespace, "<SDG x"},
      {"XmlPrefix", FastDoc("<ADMIN-DATA><SDGS><SDG xml:lang=\"en\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Namespace, "<SDG xml"},
      {"EmptyPrefixedNamespace", "<W xmlns:a=\"\"/>", FastGiveUp::Namespace, "", false},
      {"RelativeNamespace", "<W xmlns=\"relative\"/>", FastGiveUp::Namespace, "", false},
      {"DuplicateAttribute", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a\" GID=\"b\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Attribute, "<SDG GID"},
      {"DuplicateNamespacedAttribute", root + "<X a:v=\"1\" b:v=\"2\"/></W>", FastGiveUp::Attribute, "<X", false},
      {"DuplicateDeclaration", "<W xmlns:a=\"http://x.org/a\" xmlns:a=\"http://x.org/b\"/>", FastGiveUp::Attribute, "", false},
      {"NoBlankBetweenAttributes", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a\"T=\"b\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Markup, "<SDG GID"},
      {"LessThanInValue", FastDoc("<ADMIN-DATA><SDGS><SDG GID=\"a<b\"/></SDGS></ADMIN-DATA>"), FastGiveUp::Markup, "<b\""},
      {"TextAfterTheRoot", FastSd("x") + "tail", FastGiveUp::Markup, "tail"},
      {"SecondRoot", FastSd("x") + "<AUTOSAR/>", FastGiveUp::Markup, "<AUTOSAR/>"},
      {"Truncated", sd.substr(0, sd.find("</SD>") + 5), FastGiveUp::Markup, "", true, true},
      {"TruncatedInTag", sd.substr(0, sd.find("<ADMIN-DATA>") + 5), FastGiveUp::Markup, "<ADMI"},
      {"DoubleHyphenInComment", FastSd("<!-- a -- b -->"), FastGiveUp::Markup, "<!-- a"},
      {"CommentEndingInMarkupOpen", FastSd("<!-- a <!-->"), FastGiveUp::Markup, "<!-- a"},
      {"Mismatch", FastSd("x</SDX>"), FastGiveUp::Mismatch, "</SDX>"},
      {"CDataTooLong", FastSd("<![CDATA[" + FastLong('c', 300) + "]]>"), FastGiveUp::CData, "<![CDATA["},
      {"ReservedPiTarget", FastSd("<?xml-stylesheet href=\"a\"?>"), FastGiveUp::Pi, "<?xml-"},
      {"DeclarationNotFirst", " " + FastSd("x"), FastGiveUp::Pi, "<?xml"},
      {"PiWithCarriageReturn", FastSd("<?pi a\r\nb?>"), FastGiveUp::Char, "\r\nb?>"},
      {"TooDeep", deep, FastGiveUp::Tree, "<d>", false, true},
      {"NotAutosar", "<W/>", FastGiveUp::Tree, ""},
      {"OtherAutosarNamespace", "<AUTOSAR xmlns=\"http://autosar.org/3.0\"/>", FastGiveUp::Tree, ""},
      {"UnknownSchema", "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"x\"/>", FastGiveUp::Tree, ""},
      {"Empty", "", FastGiveUp::Markup, ""},
  };
}

// The offset a case expects the tokenizer to give up at.
std::uint64_t FastWhere(const FastCase& c) {
  // A row without a marker means one of the two ends of the input: offset 0 for trouble in the
  // very first tag or the declaration, or the size of the bytes where the input just stops.
  if (c.at.empty()) return c.fromEnd ? c.bytes.size() : 0;
  // For the TooDeep row the search from the end finds the 257th "<d>" at 256 * 3 = 768, where a
  // search from the front would give 0.
  const std::size_t at = c.fromEnd ? c.bytes.rfind(c.at) : c.bytes.find(c.at);
  // A marker that does not occur in the bytes becomes the largest 64-bit value, which no real
  // offset equals, so a mistyped row fails instead of passing by chance.
  return at == std::string::npos ? ~std::uint64_t{0} : at;
}

TEST(FastRead, EachEdgeReadsAsLibxml2ReadsAndGivesUpWhereExpected) {
  for (const FastCase& c : FastCases()) {
    // Each row runs with spans kept and not kept, and the reason and the offset must be the same
    // in both.
    for (const bool spans : {false, true}) {
      ReadOptions options;
      options.requireAutosar = c.requireAutosar;
      options.keepSpans = spans;
      ReadResult fast;
      // An empty string means the two reads agree, and any other text is the difference, which the
      // failure then prints. The call also fills in the tokenizer's result for the checks below.
      // EXPECT rather than ASSERT lets the remaining rows run after a failure.
      EXPECT_EQ(mr::fuzz::BothReadsDiffer(c.bytes.data(), c.bytes.size(), options, &fast), "") << c.name;
      EXPECT_EQ(static_cast<int>(fast.gaveUp), static_cast<int>(c.why)) << c.name;
      // For a row that is read through, FastWhere would return 0 for the empty marker, which says
      // nothing about a place, so the offset is compared only after a give-up.
      if (c.why != FastGiveUp::None) {
        EXPECT_EQ(fast.gaveUpAt, FastWhere(c)) << c.name;
      }
    }
  }
}

// A case read fast by mistake would not show a difference where libxml2 fails: those that must
// fail do, and those read fast keep their text.
TEST(FastRead, EdgesThatLibxml2RefusesFailWithItsMessage) {
  // Each name must be spelled exactly as in the table, because the inner loop picks its row by
  // name and only a matching row reaches the expectations.
  for (const char* name : {"Doctype", "EntityReference", "Mismatch", "DuplicateAttribute", "TooDeep", "NotAutosar", "UndeclaredPrefix", "Empty"}) {
    for (const FastCase& c : FastCases()) {
      if (std::string(c.name) != name) continue;
      ReadOptions options;
      options.requireAutosar = c.requireAutosar;
      mr::xml::DocTree t;
      // libxmlOnly is left at its default, so this takes the ordinary route: the tokenizer gives
      // up first, and the error has to come out of the read that follows.
      const ReadResult r = mr::imex::ReadArxmlMemory(c.bytes.data(), c.bytes.size(), QStringLiteral("in"), t, options);
      EXPECT_FALSE(r.ok) << name;
      EXPECT_FALSE(r.error.message.isEmpty()) << name;
    }
  }
  // Two rules meet here. A carriage return written as a reference survives, while a literal CR LF
  // pair becomes one line feed; and the ampersand from &#38; is plain text that does not start a
  // new reference.
  const std::string text = FastSd("&#13;a&#38;b\r\nc");
  mr::xml::DocTree t;
  ASSERT_TRUE(mr::imex::ReadArxmlMemory(text.data(), text.size(), QStringLiteral("in"), t).ok);
  // The path starts below the root, so AUTOSAR itself is not named in it.
  const mr::xml::NodeId sd = t.Descend(t.Root(), "AR-PACKAGES/AR-PACKAGE/ADMIN-DATA/SDGS/SDG/SD");
  EXPECT_EQ(t.ElementText(sd), "\ra&b\nc");
}

// Both parsers on a fixture file, from memory and from the file, in both modes.
void FastCompareFile(const QString& path, int* fast, int* all) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray bytes = f.readAll();
  for (const bool require : {false, true}) {
    ReadOptions options;
    options.requireAutosar = require;
    // Spans are tied to the other option, so two of the four combinations are run: any root with
    // spans, and AUTOSAR required without them.
    options.keepSpans = !require;
    ReadResult r;
    EXPECT_EQ(mr::fuzz::BothReadsDiffer(bytes.constData(), static_cast<std::size_t>(bytes.size()), options, &r), "") << path.toStdString();
    // Counted in one of the two passes, so each file counts once, and in the one that takes any
    // root, so that a fixture with another root is not held against the tokenizer.
    if (!require) {
      ++*all;
      if (r.gaveUp == FastGiveUp::None) ++*fast;
    }
    mr::xml::DocTree a, b;
    const ReadResult ra = mr::imex::ReadArxmlFile(path, a, options);
    // Only this option changes between the two file reads, so a difference can come from nothing
    // but the parser used.
    options.libxmlOnly = true;
    const ReadResult rb = mr::imex::ReadArxmlFile(path, b, options);
    EXPECT_EQ(mr::fuzz::ReadDifference(a, ra, b, rb), "") << path.toStdString();
  }
}

TEST(FastRead, EveryFixtureReadsAsLibxml2Reads) {
  int fast = 0, all = 0;
  for (const QString& folder : {QStringLiteral(MR_TEST_DATA), QStringLiteral(MR_SOURCE_DIR "/samples")}) {
    // Searches each folder with all its subfolders, and only for these two file endings.
    QDirIterator it(folder, {QStringLiteral("*.arxml"), QStringLiteral("*.mcf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) FastCompareFile(it.next(), &fast, &all);
  }
  // The fuzzers' inputs, as they stand and as the recipes they may be.
  QDirIterator corpus(QStringLiteral(MR_TEST_DATA "/fuzz/arxml"), QDir::Files);
  while (corpus.hasNext()) {
    QFile f(corpus.next());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The derived input is compared as well as the raw bytes, each under both sets of options, so
    // every corpus file gives four comparisons. None of them add to the counts checked below.
    const std::string amplified = mr::fuzz::AmplifiedArxml(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    ReadOptions anyRoot;
    anyRoot.requireAutosar = false;
    anyRoot.keepSpans = true;
    for (const ReadOptions& options : {ReadOptions{}, anyRoot}) {
      EXPECT_EQ(mr::fuzz::BothReadsDiffer(bytes.constData(), static_cast<std::size_t>(bytes.size()), options), "");
      EXPECT_EQ(mr::fuzz::BothReadsDiffer(amplified.data(), amplified.size(), options), "");
    }
  }
  // Most fixtures are plain UTF-8: the tokenizer reads them itself.
  EXPECT_GT(all, 200);
  // Asks for more than 80 percent in whole numbers. With 250 fixtures at least 201 must be read by
  // the tokenizer, since 2010 > 2000 but 200 would only give 2000.
  EXPECT_GT(fast * 10, all * 8) << fast << " of " << all;
}

// A large file is read in stretches on several threads, each by the tokenizer where it can and by
// libxml2 where it cannot: the same as libxml2 alone.
TEST(FastRead, LargeFileInStretchesReadsAsLibxml2Reads) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const bool longCData : {false, true}) {
    std::string body;
    // Each package takes about 165 bytes, so the file comes to nearly 15 million bytes. It has to
    // stay large enough to be split, or the check on the number of stretches below fails.
    for (int i = 0; i < 90000; ++i) {
      body += "<AR-PACKAGE UUID=\"u" + std::to_string(i) + "\"><SHORT-NAME>Package" + std::to_string(i) +
              "</SHORT-NAME><!-- c --><ADMIN-DATA><SDGS><SDG GID=\"g\"><SD>v&amp;" + std::to_string(i) + "</SD></SDG></SDGS></ADMIN-DATA></AR-PACKAGE>\r\n";
      // In the second round one CDATA section of 400 characters, above the 299 the tokenizer
      // takes, is placed a little over three quarters of the way in, so that trouble turns up well
      // after the start of the file.
      if (longCData && i == 70000) body += "<AR-PACKAGE><SHORT-NAME>C</SHORT-NAME><DESC><L-2 L=\"EN\"><![CDATA[" + FastLong('c', 400) + "]]></L-2></DESC></AR-PACKAGE>\r\n";
    }
    const std::string text = std::string(kFastDecl) +
                             "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\r\n<AR-PACKAGES>\r\n" + body + "</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
    const QString path = dir.filePath(QStringLiteral("big.arxml"));
    QFile f(path);
    // Both rounds write to the same path, so the second replaces the first.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
    // Closing writes out what is still buffered; the reads below open the file by its path and
    // must find all of it.
    f.close();
    for (const bool spans : {false, true}) {
      ReadOptions options;
      options.keepSpans = spans;
      mr::xml::DocTree a, b;
      const ReadResult ra = mr::imex::ReadArxmlFile(path, a, options);
      options.libxmlOnly = true;
      const ReadResult rb = mr::imex::ReadArxmlFile(path, b, options);
      // Two reads that failed alike could also compare as equal, so success is required before the
      // comparison counts.
      ASSERT_TRUE(ra.ok) << ra.error.Text().toStdString();
      // Makes sure the file really was split; read in one piece, the comparison would say nothing
      // about joining the stretches.
      EXPECT_GE(ra.stretches, 2u);
      EXPECT_EQ(mr::fuzz::ReadDifference(a, ra, b, rb), "");
      // A single section that the tokenizer leaves to libxml2 sets the reason for the whole
      // result.
      EXPECT_EQ(static_cast<int>(ra.gaveUp), static_cast<int>(longCData ? FastGiveUp::CData : FastGiveUp::None));
      if (longCData) {
        // The offset counts from the start of the file and not from the start of the stretch that
        // holds the section. There is only one CDATA section in the text, so the first match is
        // the right one.
        EXPECT_EQ(ra.gaveUpAt, text.find("<![CDATA["));
      }
    }
  }
}

// A text read again is kept once by either parser, where it comes last in the file, after an equal
// attribute and in pieces (around a character reference): a file that repeats
// texts takes no more of the store than one that holds each once.
TEST(FastRead, TextsReadAgainAreKeptOnce) {
  // The first element has the same text as its attribute's value. The second reads as /A&B/x and
  // reaches the reader in pieces because of the reference.
  const std::string sd = "<SD GID=\"/Types/uint8\">/Types/uint8</SD>\r\n\t", pieces = "<SD>/A&amp;B/x</SD>";
  const std::string once = FastDoc("\t<ADMIN-DATA><SDGS><SDG GID=\"g\">" + sd + pieces + "</SDG></SDGS></ADMIN-DATA>");
  // Six elements but no text that the other document lacks. The last one has no attribute and no
  // blanks after it, so its text is the last in the file to be stored.
  const std::string again = FastDoc("\t<ADMIN-DATA><SDGS><SDG GID=\"g\">" + sd + pieces + sd + pieces + sd +
                                    "<SD>/Types/uint8</SD></SDG></SDGS></ADMIN-DATA>");
  for (const bool libxmlOnly : {false, true}) {
    SCOPED_TRACE(libxmlOnly);
    ReadOptions options;
    options.libxmlOnly = libxmlOnly;
    mr::xml::DocTree a, b;
    ASSERT_TRUE(mr::imex::ReadArxmlMemory(once.data(), once.size(), QStringLiteral("once"), a, options).ok);
    ASSERT_TRUE(mr::imex::ReadArxmlMemory(again.data(), again.size(), QStringLiteral("again"), b, options).ok);
    // Both documents hold the same distinct texts, so any extra byte in the second store means
    // that a repeated text was stored again.
    EXPECT_EQ(b.TextStoreBytes(), a.TextStoreBytes());
    const mr::xml::NodeId sdg = b.Descend(b.Root(), "AR-PACKAGES/AR-PACKAGE/ADMIN-DATA/SDGS/SDG");
    int n = 0;
    // The elements alternate, with /A&B/x at positions 1 and 3. Position 5 is odd too, but holds
    // the extra last element, hence the test n < 5.
    for (mr::xml::NodeId c = b.FirstChildElement(sdg); c != mr::xml::kNoNode; c = b.NextSiblingElement(c), ++n)
      EXPECT_EQ(b.ElementText(c), n % 2 == 1 && n < 5 ? "/A&B/x" : "/Types/uint8") << n;
    // Without this count, a walk that ended early or never started would pass.
    EXPECT_EQ(n, 6);
  }
  ReadResult r;
  EXPECT_EQ(mr::fuzz::BothReadsDiffer(again.data(), again.size(), ReadOptions{}, &r), "");
}

// A piece of a file read again inside an element standing for its parent (as a save reads it).
TEST(FastRead, FragmentReadsAsLibxml2Reads) {
  // W takes the place of the real parent and carries the namespace declaration, which puts the
  // package inside it in the AUTOSAR namespace. The blank after the E element checks that text in
  // mixed content is kept alike.
  const std::string bytes =
      "<W xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><DESC><L-2 L=\"EN\">a <E>b</E> </L-2></DESC>"
      "<!-- c --></AR-PACKAGE></W>";
  ReadOptions options;
  // The root is W, so requiring AUTOSAR would make the tokenizer give up at once.
  options.requireAutosar = false;
  options.keepSpans = true;
  // The path runs from the outside in and ends at the element that W stands for.
  options.fragmentPath = {mr::xml::Names::Intern("AUTOSAR"), mr::xml::Names::Intern("AR-PACKAGES")};
  ReadResult r;
  EXPECT_EQ(mr::fuzz::BothReadsDiffer(bytes.data(), bytes.size(), options, &r), "");
  // Agreement alone would also hold if libxml2 had done all the work; this makes sure the
  // tokenizer reads the fragment itself.
  EXPECT_EQ(static_cast<int>(r.gaveUp), static_cast<int>(FastGiveUp::None));
}

}  // namespace
