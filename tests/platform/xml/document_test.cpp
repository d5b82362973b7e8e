/*
 * Drives the XML wrapper through its public calls and checks that parsing reaches no outside file
 * or host, that errors carry their place, and that saving either completes or leaves the target
 * alone. Input comes in two ways: as bytes given to ParseMemory with a name for messages, or as a
 * file written into the fixture's own directory and read by ParseFile. Failures come back as a
 * null Document plus a filled XmlError, so the tests check both. Two tests change state of the
 * whole process or of libxml2, the error handler and the file size limit, and must put it back
 * before they end.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include <libxml/globals.h>
#include <libxml/xmlerror.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/xml/atomic_file.h"
#include "platform/xml/document.h"
#include "tests/platform/xml/loopback_listener.h"

using namespace mr::xml;

namespace {

// Turns a QString into something a gtest failure message can stream.
std::string S(const QString& s) { return s.toStdString(); }

// gtest builds a new fixture for each test, so each has an empty directory of its own, deleted
// with its content when dir_ is destroyed. Tests may therefore reuse file names and count
// directory entries.
class XmlDocumentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  // Returns the full path for use in a parse. The content is on disk by then, because f is closed
  // and flushed when it goes out of scope. The check is an EXPECT since gtest's ASSERT macros need
  // a function returning void.
  QString Write(const QString& name, const QByteArray& content) {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    return f.fileName();
  }
  // A file that cannot be opened reads as empty, so compare the result with content that is not
  // empty if a missing file has to show up as a failure.
  static QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir_;
};

TEST_F(XmlDocumentTest, ExternalEntitiesAreNeverRead) {
  Write("secret.txt", "SECRET");
  Write("evil.dtd", "<!ENTITY leak \"LEAKED\">");
  const QString path = Write("doc.xml",
                             "<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE r [\n"
                             "  <!ENTITY x SYSTEM \"secret.txt\">\n"
                             "]>\n"
                             "<r><a>&x;</a><c v=\"plain\"/></r>\n");
  XmlError err;
  Document doc = Document::ParseFile(path, &err);
  ASSERT_FALSE(doc.IsNull()) << S(err.ToString());
  // secret.txt lies beside doc.xml, so the relative system identifier would resolve if the parser
  // loaded it; the test would prove nothing without that file.
  EXPECT_FALSE(doc.Root().Text().contains(QStringLiteral("SECRET"))) << S(doc.Root().Text());
  // The reference stays a reference in the tree, and is written back as one.
  EXPECT_EQ(doc.Root().FirstChildElement("a").FirstChild().Type(), NodeType::EntityReference);
  const QByteArray out = doc.ToBytes();
  EXPECT_TRUE(out.contains("&x;"));
  EXPECT_FALSE(out.contains("SECRET"));

  // An outside parameter entity is not read: the entity it would declare stays undefined.
  const QString pe = Write("pe.xml",
                           "<!DOCTYPE r [\n"
                           "  <!ENTITY % p SYSTEM \"evil.dtd\">\n"
                           "  %p;\n"
                           "]>\n"
                           "<r>&leak;</r>\n");
  Document peDoc = Document::ParseFile(pe, &err);
  // Both outcomes are accepted: a document without the text, or a refusal whose message names the
  // undefined entity. What must not happen is that evil.dtd supplies a value for it.
  if (!peDoc.IsNull()) {
    EXPECT_FALSE(peDoc.Root().Text().contains(QStringLiteral("LEAKED")));
  } else {
    EXPECT_TRUE(err.message.contains(QStringLiteral("leak"))) << S(err.ToString());
  }
}

TEST_F(XmlDocumentTest, NetworkAddressesAreNeverFetched) {
  // The listener must exist before the parse. The kernel completes a connection to a listening
  // socket without an accept, so SomeoneConnected can ask afterwards, and it returns at once
  // because the socket does not block.
  LoopbackListener listener;
  const QByteArray url = "http://127.0.0.1:" + QByteArray::number(listener.Port());
  // Two separate temptations to fetch: the external subset named by the DOCTYPE, and an external
  // entity that the content actually uses.
  const QString path = Write("net.xml",
                             "<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE r SYSTEM \"" + url + "/r.dtd\" [\n"
                             "  <!ENTITY e SYSTEM \"" + url + "/e.txt\">\n"
                             "]>\n"
                             "<r>&e;</r>\n");
  XmlError err;
  Document doc = Document::ParseFile(path, &err);
  ASSERT_FALSE(doc.IsNull()) << S(err.ToString());
  EXPECT_EQ(doc.Root().Text(), QString());
  EXPECT_FALSE(listener.SomeoneConnected());
  // A file name that is a network address is not opened either.
  Document remote = Document::ParseFile(QString::fromLatin1(url) + "/doc.xml", &err);
  EXPECT_TRUE(remote.IsNull());
  EXPECT_FALSE(listener.SomeoneConnected());
}

TEST_F(XmlDocumentTest, EntityExpansionBombsAreRefused) {
  QByteArray decl = "<!ENTITY lol0 \"lollollollollollollollollollol\">\n";
  // Each level refers ten times to the one below, so lol1 stands for 10 copies of lol0, lol2 for
  // 100, and lol9 for 10^9, from a few hundred bytes of declarations per level at most.
  for (int i = 1; i <= 9; ++i) {
    QByteArray refs;
    for (int k = 0; k < 10; ++k) refs += "&lol" + QByteArray::number(i - 1) + ";";
    decl += "<!ENTITY lol" + QByteArray::number(i) + " \"" + refs + "\">\n";
  }
  const QByteArray head = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n" + decl + "]>\n";
  // The entity is used in text, then in an attribute value, then not at all: the last body shows
  // that the declarations alone are enough for a refusal.
  for (const QByteArray& body : {QByteArray("<r>&lol9;</r>"), QByteArray("<r a=\"&lol9;\"/>"),
                                 QByteArray("<r/>")}) {
    XmlError err;
    Document doc = Document::ParseMemory(head + body, QStringLiteral("bomb.xml"), &err);
    EXPECT_TRUE(doc.IsNull()) << body.constData();
    EXPECT_FALSE(err.message.isEmpty());
    EXPECT_EQ(err.file, QStringLiteral("bomb.xml"));
  }
  // A loop through entities is refused too.
  XmlError err;
  EXPECT_TRUE(Document::ParseMemory("<!DOCTYPE r [<!ENTITY a \"&b;\"><!ENTITY b \"&a;\">]><r>&a;</r>",
                                    QStringLiteral("loop.xml"), &err)
                  .IsNull());
  // Small internal entities are fine.
  Document ok = Document::ParseMemory("<!DOCTYPE r [<!ENTITY n \"Name\"><!ENTITY m \"&n;&n;\">]><r>&m;</r>",
                                      QStringLiteral("ok.xml"), &err);
  ASSERT_FALSE(ok.IsNull()) << S(err.ToString());
  // Expansion is nested: m becomes two references to n, and each of those becomes Name.
  EXPECT_EQ(ok.Root().Text(), QStringLiteral("NameName"));
}

TEST_F(XmlDocumentTest, MalformedFileReportsFileLineAndColumn) {
  const QString path = Write("bad.xml", "<?xml version=\"1.0\"?>\n<r>\n  <a>text</b>\n</r>\n");
  XmlError err;
  EXPECT_TRUE(Document::ParseFile(path, &err).IsNull());
  EXPECT_EQ(err.file, path);
  EXPECT_EQ(err.line, 3);
  EXPECT_GT(err.column, 0);
  EXPECT_TRUE(err.message.contains(QStringLiteral("mismatch"))) << S(err.message);
  EXPECT_TRUE(err.ToString().startsWith(path + ":3:")) << S(err.ToString());

  // An undefined namespace prefix is an error too; a missing file names the file.
  EXPECT_TRUE(Document::ParseMemory("<r>\n<x:a/></r>", QStringLiteral("ns.xml"), &err).IsNull());
  EXPECT_EQ(err.line, 2);
  EXPECT_TRUE(Document::ParseFile(Path("missing.xml"), &err).IsNull());
  EXPECT_EQ(err.file, Path("missing.xml"));
}

TEST_F(XmlDocumentTest, ErrorHandlersArePutBack) {
  // Static, so that the lambda can count without a capture; a lambda with captures would not
  // convert to the C function pointer libxml2 takes.
  static int calls = 0;
  xmlStructuredErrorFunc mine = [](void*, xmlErrorPtr) { ++calls; };
  // Only the address matters: it is the context pointer that must be found again after the parse.
  int marker = 0;
  xmlSetStructuredErrorFunc(&marker, mine);
  XmlError err;
  EXPECT_TRUE(Document::ParseMemory("<r>", QStringLiteral("x"), &err).IsNull());
  // The parse fails, yet the handler installed here hears nothing of it. The function and its
  // context are then checked separately, since restoring just one would pair them wrongly.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(xmlStructuredError, mine);
  EXPECT_EQ(xmlStructuredErrorContext, &marker);
  // libxml2 would otherwise keep the address of marker after this test has returned.
  xmlSetStructuredErrorFunc(nullptr, nullptr);
}

// Both attributes are required and config may hold nothing but item elements; the documents below
// break these rules one by one.
constexpr char kDtd[] =
    "<!ELEMENT config (item*)>\n"
    "<!ATTLIST config version CDATA #REQUIRED>\n"
    "<!ELEMENT item (#PCDATA)>\n"
    "<!ATTLIST item name CDATA #REQUIRED>\n";

TEST_F(XmlDocumentTest, ValidatesAgainstTheProgramsDtdOnlyWithDoctype) {
  XmlError err;
  Dtd dtd = Dtd::Parse(kDtd, &err);
  ASSERT_FALSE(dtd.IsNull()) << S(err.ToString());

  // The DOCTYPE names a file that does not exist: only our own DTD is used.
  Document good = Document::ParseMemory(
      "<!DOCTYPE config SYSTEM \"nowhere.dtd\">\n<config version=\"1\"><item name=\"a\">x</item></config>",
      QStringLiteral("good.xml"), &err);
  ASSERT_FALSE(good.IsNull()) << S(err.ToString());
  std::vector<XmlError> errors;
  EXPECT_TRUE(good.ValidateIfDeclared(dtd, &errors));
  EXPECT_TRUE(errors.empty());

  Document bad = Document::ParseMemory(
      "<!DOCTYPE config SYSTEM \"nowhere.dtd\">\n<config>\n<item>x</item>\n<other/>\n</config>",
      QStringLiteral("bad.xml"), &err);
  ASSERT_FALSE(bad.IsNull());
  EXPECT_FALSE(bad.ValidateIfDeclared(dtd, &errors));
  ASSERT_GE(errors.size(), 3u);  // missing version, missing name, undeclared element
  bool sawLine3 = false;
  for (const XmlError& e : errors) {
    EXPECT_EQ(e.file, QStringLiteral("bad.xml"));
    sawLine3 = sawLine3 || (e.line == 3 && e.message.contains(QStringLiteral("name")));
  }
  EXPECT_TRUE(sawLine3);

  // Without a DOCTYPE the file is not validated.
  Document plain = Document::ParseMemory("<config><other/></config>", QStringLiteral("plain.xml"), &err);
  errors.clear();
  // The same document passes here and fails in the next call: ValidateIfDeclared accepts it for
  // want of a DOCTYPE, while Validate applies the DTD regardless and meets the undeclared element.
  EXPECT_TRUE(plain.ValidateIfDeclared(dtd, &errors));
  EXPECT_FALSE(plain.Validate(dtd, &errors));

  // The document element must be the one the DOCTYPE names.
  Document wrongRoot = Document::ParseMemory("<!DOCTYPE config><item name=\"a\"/>", QStringLiteral("w.xml"), &err);
  errors.clear();
  EXPECT_FALSE(wrongRoot.ValidateIfDeclared(dtd, &errors));

  EXPECT_TRUE(Dtd::Parse("<!ELEMENT broken (", &err).IsNull());
  EXPECT_FALSE(err.message.isEmpty());
}

TEST_F(XmlDocumentTest, XPathWithNamespaces) {
  XmlError err;
  Document doc = Document::ParseMemory(
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\"><AR-PACKAGES>"
      "<AR-PACKAGE><SHORT-NAME>A</SHORT-NAME></AR-PACKAGE>"
      "<AR-PACKAGE><SHORT-NAME>B</SHORT-NAME></AR-PACKAGE>"
      "</AR-PACKAGES></AUTOSAR>",
      QStringLiteral("ns.arxml"), &err);
  ASSERT_FALSE(doc.IsNull());
  // The prefix belongs to the query, not to the document, which uses a default namespace. XPath
  // matches on the URI, so any prefix bound to it would do.
  const Namespaces ns{{QStringLiteral("ar"), QStringLiteral("http://autosar.org/schema/r4.0")}};
  QList<Node> all = doc.SelectAll("//ar:AR-PACKAGE/ar:SHORT-NAME", ns);
  ASSERT_EQ(all.size(), 2);
  EXPECT_EQ(all[1].Text(), QStringLiteral("B"));
  Node one = doc.SelectOne("//ar:AR-PACKAGE", ns);
  // A relative path starts from the node it is called on; the first package in document order is
  // the one named A.
  EXPECT_EQ(one.SelectOne("ar:SHORT-NAME", ns).Text(), QStringLiteral("A"));
  EXPECT_TRUE(doc.SelectAll("//AR-PACKAGE").isEmpty());  // no namespace: nothing
  EXPECT_TRUE(doc.SelectOne("//ar:NONE", ns).IsNull());

  EXPECT_TRUE(doc.SelectAll("//ar:[", ns, &err).isEmpty());
  EXPECT_FALSE(err.message.isEmpty());
  EXPECT_TRUE(doc.SelectAll("//x:A", {}, &err).isEmpty());  // unknown prefix
  EXPECT_FALSE(err.message.isEmpty());
}

TEST_F(XmlDocumentTest, WritesUtf16AndReadsItBack) {
  Document doc = Document::Create(QStringLiteral("result"), QStringLiteral("urn:test"));
  Node item = doc.Root().AppendElement(QStringLiteral("item"));
  // The text mixes characters that need escaping in XML with one outside the basic plane, which
  // takes a surrogate pair in UTF-16.
  const QString text = QString::fromUtf8("Grüße \xE2\x82\xAC <&> \xF0\x9F\x99\x82");
  item.SetText(text);
  item.SetAttribute(QStringLiteral("name"), QStringLiteral("a\"b"));
  const QString path = Path("out.xml");
  XmlError err;
  ASSERT_TRUE(doc.Save(path, {Encoding::Utf16, true}, &err)) << S(err.ToString());
  const QByteArray bytes = Read(path);
  ASSERT_GE(bytes.size(), 4);
  // FF FE is the little-endian byte order mark, and the next four bytes are "<?" in that order.
  // The explicit length of 4 is needed because the literal contains zero bytes.
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
  EXPECT_EQ(bytes.mid(2, 4), QByteArray("<\0?\0", 4));

  Document back = Document::ParseFile(path, &err);
  ASSERT_FALSE(back.IsNull()) << S(err.ToString());
  // Finding t:item also shows that an element appended without a namespace argument lands in that
  // of its parent.
  Node r = back.SelectOne("/t:result/t:item", {{QStringLiteral("t"), QStringLiteral("urn:test")}});
  EXPECT_EQ(r.Text(), text);
  EXPECT_EQ(r.Attribute(QStringLiteral("name")), QStringLiteral("a\"b"));

  // UTF-8, indented.
  const QByteArray utf8 = doc.ToBytes();
  EXPECT_TRUE(utf8.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<result xmlns=\"urn:test\">\n  <item"))
      << utf8.constData();
}

TEST_F(XmlDocumentTest, FailedWriteLeavesTheOldFile) {
  // The disk takes no more than a few bytes of a file (a file size limit), so writing the new
  // content fails after its temporary file exists. The long name leaves the temporary name no
  // room for its suffix unless it is shortened.
  const QString name = QString(250, QLatin1Char('n'));
  // The old content has to be written before the limit is lowered, as it is longer than the four
  // bytes allowed afterwards.
  const QString path = Write(name, "old content");
  Document doc = Document::Create(QStringLiteral("r"));
  XmlError err;
  rlimit previous{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Copying keeps the hard limit as it is. Only the soft limit goes down, because an unprivileged
  // process could not raise a lowered hard limit again.
  rlimit small = previous;
  small.rlim_cur = 4;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that Save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked only after the limit is restored, since gtest's own output may
  // go to a file and would fall under the limit too.
  const bool saved = doc.Save(path, {}, &err);
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_EQ(err.file, path);
  EXPECT_EQ(Read(path), QByteArray("old content"));
  // A single entry means that no temporary file was left behind.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);

  // Content that fails halfway is abandoned as well.
  const QString other = Write("other.txt", "keep");
  QString why;
  // The callback has already written bytes when it returns false, so the target survives only if
  // those bytes went elsewhere.
  EXPECT_FALSE(WriteFileAtomically(other, [](QIODevice& d) { d.write("partial"); return false; }, &why));
  EXPECT_EQ(Read(other), QByteArray("keep"));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(Document().Save(other, {}, &err));
  EXPECT_EQ(Read(other), QByteArray("keep"));

  EXPECT_TRUE(WriteFileAtomically(other, QByteArray("new")));
  EXPECT_EQ(Read(other), QByteArray("new"));
  // The two are the file with the long name and other.txt; neither the failed nor the successful
  // writes left anything more.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(XmlDocumentTest, LargeFilesLoad) {
  // Well above libxml2's 10 MB single-item limit in total, made of ordinary elements.
  QByteArray big = "<r>\n";
  const QByteArray line = "  <ITEM><SHORT-NAME>Element_with_a_name</SHORT-NAME><VALUE>12345</VALUE></ITEM>\n";
  while (big.size() < 11 * 1024 * 1024) big += line;
  big += "</r>\n";
  const QString path = Write("big.xml", big);
  XmlError err;
  Document doc = Document::ParseFile(path, &err);
  ASSERT_FALSE(doc.IsNull()) << S(err.ToString());
  const Node last = doc.Root().ChildElements().back();
  EXPECT_GT(last.Line(), 65535);  // line numbers are not cut at 16 bits
  // The same bytes go in from memory, so that the size is accepted on both ways in.
  EXPECT_FALSE(Document::ParseMemory(big, QStringLiteral("big"), &err).IsNull()) << S(err.ToString());
}

TEST_F(XmlDocumentTest, EditingNodes) {
  XmlError err;
  Document doc = Document::ParseMemory("<r a=\"1\"><x/><y>t</y></r>", QStringLiteral("e.xml"), &err);
  Node r = doc.Root();
  EXPECT_EQ(r.Attribute(QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_TRUE(r.RemoveAttribute(QStringLiteral("a")));
  EXPECT_FALSE(r.HasAttribute(QStringLiteral("a")));
  Node x = r.FirstChildElement(QStringLiteral("x"));
  x.Remove();
  // Remove also clears the handle it was called on, so x cannot refer to the removed element; r
  // stays usable.
  EXPECT_TRUE(x.IsNull());
  EXPECT_EQ(r.ChildElements().size(), 1);
  // SetText takes plain characters, not markup: the five characters of "&amp;" stay five when read
  // back, and are written with their ampersand escaped once more.
  r.FirstChildElement().SetText(QStringLiteral("<b>&amp;"));
  EXPECT_EQ(r.FirstChildElement().Text(), QStringLiteral("<b>&amp;"));
  EXPECT_TRUE(doc.ToBytes({Encoding::Utf8, false}).contains("<y>&lt;b&gt;&amp;amp;</y>"));
  // Calls on a null Node give empty results, which lets lookups be chained without a check after
  // each step.
  EXPECT_TRUE(Node().Text().isEmpty());
  EXPECT_TRUE(Node().SelectAll("//*").isEmpty());
}

}  // namespace
