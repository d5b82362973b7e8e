/*
 * Checks how workspace files, schema lookups and settings stores are read and written, then how
 * loading a workspace brings them together. Fixtures on disk and byte strings in memory go through
 * the readers, and what is written goes back through them, so reader and writer are held to the
 * same rules. Refusals are tested as closely as successes: the error must name the fault, and in
 * the cases with a marked target the caller's object must keep its contents.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/imex/settings_store.h"
#include "platform/imex/workspace_io.h"

using namespace mr::imex;

namespace {
// The folder part is joined to MR_TEST_DATA at compile time, so that macro must be a string
// literal. Tests also compare this exact text with resolved paths and error prefixes.
QString Ws(const char* name) { return QStringLiteral(MR_TEST_DATA "/arxml/ws/") + QString::fromUtf8(name); }
}  // namespace

TEST(Mcf, ReadsEveryElementWithBothSeparators) {
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(Ws("Demo.mcf"), &m, &e)) << e.Text().toStdString();
  EXPECT_EQ(m.arSchema, QStringLiteral("430"));
  EXPECT_EQ(m.name, QStringLiteral("Demo Caf\u00e9"));
  EXPECT_EQ(m.profileSettings, QStringLiteral("Demo.settings.ini"));
  EXPECT_EQ(m.projectAssistant, QStringLiteral("../proj/p.mpa"));
  ASSERT_TRUE(m.extSwcSupport.has_value());
  EXPECT_TRUE(*m.extSwcSupport);
  ASSERT_EQ(m.fileRefs.size(), 2u);
  EXPECT_EQ(m.fileRefs[0].arxml, QStringLiteral("parts/components.arxml"));
  EXPECT_EQ(m.fileRefs[0].type, QStringLiteral("a/b"));  // attribute texts stay as written
  EXPECT_EQ(m.fileRefs[0].rootItem, QStringLiteral("COMPONENTTYPE"));
  EXPECT_EQ(m.fileRefs[0].dcb, QStringLiteral("parts/components.dcb"));
  EXPECT_EQ(m.externalFiles, QStringList{QStringLiteral("extern/service.arxml")});
  // A relative entry is resolved against the folder of the workspace file and cleaned: from
  // arxml/ws, "../proj/p.mpa" becomes arxml/proj/p.mpa. An absolute path comes back unchanged.
  EXPECT_EQ(ResolveMcfPath(Ws("Demo.mcf"), m.projectAssistant),
            QDir::cleanPath(QStringLiteral(MR_TEST_DATA "/arxml/proj/p.mpa")));
  EXPECT_EQ(ResolveMcfPath(Ws("Demo.mcf"), QStringLiteral("/abs/x.arxml")), QStringLiteral("/abs/x.arxml"));
}

TEST(Mcf, ReaderRulesWithoutDocumentType) {
  // One record holds two ARXML elements, the second with a backslash that must come back as a
  // slash. The next record has only a DCB, and X hides a PROJECTASSISTANT one level too deep.
  const QByteArray text =
      "<MCF><NAME>N</NAME><FILEREF><ARXML ROOTITEM=\"PACKAGE\">a.arxml</ARXML><ARXML ROOTITEM=\"SIGNAL\">b\\c.arxml</ARXML></FILEREF>"
      "<FILEREF><DCB>x.dcb</DCB></FILEREF><X><PROJECTASSISTANT>deep.mpa</PROJECTASSISTANT></X></MCF>";
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfMemory(text, QStringLiteral("t.mcf"), &m, &e)) << e.Text().toStdString();
  EXPECT_EQ(m.arSchema, QStringLiteral("21XSDREV0017"));  // the document type's default
  ASSERT_EQ(m.fileRefs.size(), 1u);                      // a record without ARXML text is dropped
  EXPECT_EQ(m.fileRefs[0].arxml, QStringLiteral("b/c.arxml"));  // the later element wins
  EXPECT_EQ(m.fileRefs[0].rootItem, QStringLiteral("SIGNAL"));
  EXPECT_TRUE(m.projectAssistant.isEmpty());  // only direct children of the root count

  // Enumerated values hold without a document type too: what is read can be written valid.
  EXPECT_FALSE(ReadMcfMemory("<MCF ARSCHEMA=\"999\"><NAME>x</NAME></MCF>", QStringLiteral("s.mcf"), &m, &e));
  EXPECT_TRUE(e.message.contains(QStringLiteral("ARSCHEMA")));
  // The enumerated names are case-sensitive, so "ecuproject" in small letters is refused.
  EXPECT_FALSE(ReadMcfMemory("<MCF><NAME>x</NAME><FILEREF><ARXML ROOTITEM=\"ecuproject\">a</ARXML></FILEREF></MCF>",
                             QStringLiteral("r.mcf"), &m, &e));
  EXPECT_EQ(e.line, 1);
  ASSERT_TRUE(ReadMcfMemory("<MCF/>", QStringLiteral("e.mcf"), &m, &e));
  EXPECT_TRUE(m.empty);
  // The first read filled m with one record, so an empty list here also shows that a successful
  // read does not append to what the caller passed in.
  EXPECT_TRUE(m.fileRefs.empty());
}

TEST(Mcf, WrittenFileIsValidAndReadsBackEqual) {
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(Ws("Demo.mcf"), &m, &e));
  // The name mixes markup characters with two characters that ISO-8859-1 cannot hold. Those must
  // leave as numeric references, and U+1F600, two UTF-16 units in a QString, must become one
  // reference and not two.
  m.name = QStringLiteral("A & <B> \u20ac \U0001F600");
  // A double quote inside an attribute value would end the attribute early if it were written
  // bare.
  m.fileRefs[0].type = QStringLiteral("q\"t");
  const QByteArray bytes = WriteMcf(m);
  EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<!DOCTYPE MCF ["));
  EXPECT_TRUE(bytes.contains("<NAME>A &amp; &lt;B&gt; &#x20AC; &#x1F600;</NAME>"));
  McfFile back;
  ASSERT_TRUE(ReadMcfMemory(bytes, QStringLiteral("w.mcf"), &back, &e)) << e.Text().toStdString();  // validated
  EXPECT_EQ(back, m);
  // Writing what was read back gives the same bytes, so saving an unchanged workspace again does
  // not alter its text.
  EXPECT_EQ(WriteMcf(back), bytes);
  // A new workspace names its settings store beside it.
  const McfFile n = NewMcf(QStringLiteral("/w/Project.mcf"), *SchemaByCode(33), QString());
  EXPECT_EQ(n.arSchema, QStringLiteral("431"));
  EXPECT_EQ(n.profileSettings, QStringLiteral("Project.settings.ini"));
  EXPECT_TRUE(ReadMcfMemory(WriteMcf(n), QStringLiteral("n.mcf"), &back, &e)) << e.Text().toStdString();
}

TEST(Mcf, BadFilesAreRefused) {
  struct Case { const char* file; const char* needle; };
  const Case cases[] = {
      {"invalid_dtd.mcf", "does not match its document type"},
      {"entities.mcf", "entity declarations are not allowed"},
      {"truncated.mcf", ""},
      {"no_such.mcf", "does not exist"},
  };
  for (const Case& c : cases) {
    McfFile m;
    // The marker shows that a failed read leaves the caller's object alone; a reader that filled
    // it while parsing would overwrite the name.
    m.name = QStringLiteral("untouched");
    ReadError e;
    EXPECT_FALSE(ReadMcfFile(Ws(c.file), &m, &e)) << c.file;
    EXPECT_TRUE(e.message.contains(QString::fromUtf8(c.needle))) << e.Text().toStdString();
    EXPECT_TRUE(e.Text().startsWith(Ws(c.file) + QLatin1Char(':'))) << e.Text().toStdString();
    EXPECT_EQ(m.name, QStringLiteral("untouched"));
  }
  McfFile m;
  ReadError e;
  // Well-formed XML is not enough: the root element itself must be MCF.
  EXPECT_FALSE(ReadMcfMemory("<WORKSPACE/>", QStringLiteral("r.mcf"), &m, &e));
  EXPECT_TRUE(e.message.contains(QStringLiteral("not MCF")));
}

TEST(Schemas, CodesNamesAndFileValues) {
  EXPECT_EQ(SchemaByName(QStringLiteral("autosar4.3.1"))->code, 33);
  EXPECT_EQ(SchemaByName(QStringLiteral("autosar4.6.0"))->arSchema, std::string_view("460"));
  // Another spelling of a release name is accepted by the same lookup. An unknown release gives a
  // null pointer, as the next line shows.
  EXPECT_EQ(SchemaByName(QStringLiteral("MCF_AUTOSAR_403"))->code, 25);
  EXPECT_EQ(SchemaByName(QStringLiteral("autosar3.2.1")), nullptr);
  // The server index is a numbering apart from the code: index 14 stands for code 36.
  EXPECT_EQ(SchemaByServerIndex(14)->code, 36);
  EXPECT_EQ(SchemaByArSchema(QStringLiteral("440"))->Version()->xsd, "AUTOSAR_00046.xsd");
  for (const SchemaInfo& s : Schemas()) EXPECT_NE(s.Version(), nullptr) << s.release;
}

TEST(Settings, SectionsKeepOrderEscapesAndWriteThrough) {
  SettingsStore s;
  QString err;
  ASSERT_TRUE(s.Load(Ws("Demo.settings.ini"), &err));
  EXPECT_EQ(s.Read(QStringLiteral("AUTOSAR_XML"), QStringLiteral("Path")), QStringLiteral("C:\\x\\y"));
  EXPECT_EQ(s.Read(QStringLiteral("MISC"), QStringLiteral("Note")), QStringLiteral("line one\nline two"));
  EXPECT_EQ(s.Read(QStringLiteral("misc"), QStringLiteral("Note")), QString());  // exact names
  EXPECT_TRUE(s.ReadSection(QStringLiteral("NONE")).isEmpty());

  QTemporaryDir dir;
  SettingsStore w;
  ASSERT_TRUE(w.Load(dir.filePath(QStringLiteral("n.settings.ini")), &err));  // missing: empty
  // Write returns 0 on success and stores to disk at once: r below loads the same path without any
  // save call in between. Key z goes in before a so that a sorting store would be noticed.
  EXPECT_EQ(w.Write(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("1")), 0);
  // The file holds one entry per line, so the line break and the backslash must be escaped on the
  // way out and restored on reading.
  EXPECT_EQ(w.Write(QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("two\nlines \\ ok")), 0);
  EXPECT_EQ(w.Write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")), 0);
  SettingsStore r;
  ASSERT_TRUE(r.Load(w.Path(), &err));
  const auto b = r.ReadSection(QStringLiteral("B"));
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b[0].first, QStringLiteral("z"));  // file order, not sorted
  EXPECT_EQ(b[1].second, QStringLiteral("two\nlines \\ ok"));
  // A store whose folder is gone reports 1 and keeps the value.
  SettingsStore gone;
  gone.SetPath(dir.filePath(QStringLiteral("missing/x.ini")));
  EXPECT_EQ(gone.Write(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")), 1);
  EXPECT_EQ(gone.Read(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));
}

// The store keeps ASCII lines as spans of the file and decodes the others: the same section or
// key met in both kinds of line, or written later, is one and the same.
TEST(Settings, AsciiAndDecodedLinesMeetAsOneText) {
  struct Case {
    const char* name;
    QByteArray file;
    const char* section;
    const char* key;
    QString value;        // what Read answers
    QByteArray written;   // Serialize
  };
  const QString e = QString(QChar(0xE9));
  // Serialize gives one normal form: LF line ends, UTF-8 text, repeated sections merged and
  // repeated keys reduced to the last value. In the trimming case "  v \r\r\n" loses only its
  // final CR LF; the other CR belongs to the value and is written as the escape \r.
  const Case cases[] = {
      {"a section again in a decoded line", "[S]\nK=1\n[S]\r\nL=\xC3\xA9\n", "S", "L", e, "[S]\nK=1\nL=\xC3\xA9\n"},
      {"a later decoded value wins", "[S]\nK=1\nK=\xC3\xA9\n", "S", "K", e, "[S]\nK=\xC3\xA9\n"},
      {"a later ASCII value wins", "[S]\nK=\xC3\xA9\nK=2\n", "S", "K", QStringLiteral("2"), "[S]\nK=2\n"},
      {"a line that is no UTF-8 is Latin-1", "[S]\nK=\xE9\n", "S", "K", e, "[S]\nK=\xC3\xA9\n"},
      {"names trimmed, a header's inside and values not", "  [ S ] \t\nK \t=  v \r\r\n", " S ", "K", QStringLiteral("  v \r"),
       "[ S ]\nK=  v \\r\n"},
      {"escapes in an ASCII line", "K=a\\nb\\\\\n", "", "K", QStringLiteral("a\nb\\"), "K=a\\nb\\\\\n"},
      // Escaped backslashes alone are escapes too: they read back as the backslashes they stand for.
      {"a value of backslashes only", "K=\\\\\\\\\n", "", "K", QStringLiteral("\\\\"), "K=\\\\\\\\\n"},
      {"a header without its bracket", "[S\nK=1\n", "S", "K", QStringLiteral("1"), "[S]\nK=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsStore s;
    s.Parse(c.file);
    EXPECT_EQ(s.Read(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.value);
    EXPECT_EQ(s.Serialize(), c.written);
    EXPECT_EQ(s.SectionNames().size(), 1);
  }
  // A write finds the key of an ASCII line, and the section of a decoded one.
  SettingsStore s;
  s.Parse("[S]\nK=1\n[\xC3\xA9]\nK=2\n");
  // Writing the value already held answers 0 even though this store was parsed from memory and
  // given no path. The two writes after it change the text, and their results are not looked at.
  EXPECT_EQ(s.Write(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1")), 0);
  s.Write(QStringLiteral("S"), QStringLiteral("K"), e);
  s.Write(e, QStringLiteral("L"), QStringLiteral("3"));
  // K is replaced in its place, L is appended to the section that was read from a decoded line,
  // and a blank line separates the sections.
  EXPECT_EQ(s.Serialize(), QByteArray("[S]\nK=\xC3\xA9\n\n[\xC3\xA9]\nK=2\nL=3\n"));
  // Bytes the array does not own may go once parsed.
  QByteArray owner("[S]\nK=kept\n");
  SettingsStore r;
  // fromRawData shares the bytes of owner without copying, and the fill below overwrites them in
  // place. A store that kept spans into the array it was given would then read "xxxx" instead of
  // "kept".
  r.Parse(QByteArray::fromRawData(owner.constData(), owner.size()));
  owner.fill('x');
  EXPECT_EQ(r.Read(QStringLiteral("S"), QStringLiteral("K")), QStringLiteral("kept"));
}

TEST(WorkspaceIo, LoadsEveryListedFile) {
  LoadedWorkspace w;
  ReadError e;
  ASSERT_TRUE(LoadWorkspace(Ws("Demo.mcf"), &w, &e)) << e.Text().toStdString();
  EXPECT_EQ(w.schema->code, 32);
  // Two files come from the FILEREF records and one from the external list.
  ASSERT_EQ(w.documents.size(), 3u);
  EXPECT_EQ(w.documents[0].path, Ws("parts/components.arxml"));
  EXPECT_EQ(w.documents[0].version->release, "4.3.0");
  EXPECT_EQ(w.documents[1].ref.rootItem, QStringLiteral("PORTINTERFACE"));
  EXPECT_FALSE(w.documents[1].external);
  // The external service file comes last, named as the workspace file names it.
  EXPECT_EQ(w.documents[2].path, Ws("extern/service.arxml"));
  EXPECT_TRUE(w.documents[2].external);
  EXPECT_EQ(w.documents[2].ref.arxml, QStringLiteral("extern/service.arxml"));
  // The settings come along with the workspace: the test loads no store itself, and the file is
  // the one named by the profile settings entry.
  EXPECT_EQ(w.settings.Read(QStringLiteral("AUTOSAR_XML"), QStringLiteral("KeepUUID")), QStringLiteral("1"));
}

TEST(WorkspaceIo, BadWorkspacesNameTheFault) {
  struct Case { const char* file; const char* needle; };
  // The last needle holds a file name and a line, so a fault inside a listed file is reported at
  // its place in that file and not at the workspace file.
  const Case cases[] = {
      {"missing_file.mcf", "no/such.arxml does not exist"},
      {"autosar3.mcf", "32XSDREV0002"},
      {"broken_member.mcf", "mismatched_tag.arxml:6:"},
  };
  for (const Case& c : cases) {
    LoadedWorkspace w;
    w.mcf.name = QStringLiteral("untouched");
    ReadError e;
    EXPECT_FALSE(LoadWorkspace(Ws(c.file), &w, &e)) << c.file;
    EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.needle))) << e.Text().toStdString();
    // For a broken member the workspace file has to be read first to learn which files it lists,
    // yet even then nothing of it may reach the caller.
    EXPECT_EQ(w.mcf.name, QStringLiteral("untouched"));
  }
}
