// MRImEx -if on files in the forms other tools write them (UTF-16 of either byte order, with and
// without a byte-order mark; the document element after a long comment): each is taken as the
// open reads it, run as users run it (a process of its own, no display). A file that is no
// AUTOSAR file, or does not read, is refused as the open refuses it and nothing is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "platform/imex/mcf_file.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"
#include "tools/MRImEx/exit_codes.h"

namespace {




// A delivery of one sender-receiver interface, as text with the declaration's encoding given.
QString FormsDelivery(const QString& encoding) {
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
                        "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                        "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00044.xsd\">\r\n"
                        "  <AR-PACKAGES>\r\n    <AR-PACKAGE>\r\n      <SHORT-NAME>Delivered</SHORT-NAME>\r\n      <ELEMENTS>\r\n"
                        "        <SENDER-RECEIVER-INTERFACE>\r\n          <SHORT-NAME>Fan_If</SHORT-NAME>\r\n"
                        "          <LONG-NAME><L-4 L=\"DE\">Lüfter</L-4></LONG-NAME>\r\n"
                        "          <IS-SERVICE>false</IS-SERVICE>\r\n        </SENDER-RECEIVER-INTERFACE>\r\n"
                        "      </ELEMENTS>\r\n    </AR-PACKAGE>\r\n  </AR-PACKAGES>\r\n</AUTOSAR>\r\n")
      .arg(encoding);
}

QByteArray Utf16(const QString& text, bool bigEndian, bool bom) {
  QStringEncoder enc(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                     bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
  return enc.encode(text);
}

QByteArray LateRoot() {
  QString text = FormsDelivery(QStringLiteral("UTF-8"));
  const qsizetype root = text.indexOf(QStringLiteral("<AUTOSAR"));
  text.insert(root, QStringLiteral("<!-- %1 -->\r\n<?tool note?>\r\n").arg(QString(20000, u'c')));
  return text.toUtf8();
}

// A workspace of one file in `dir` (4.3.1).
QString FormsWorkspace(const QTemporaryDir& dir) {
  QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/interfaces.arxml"), dir.filePath(QStringLiteral("interfaces.arxml")));
  QFile::setPermissions(dir.filePath(QStringLiteral("interfaces.arxml")), QFile::ReadOwner | QFile::WriteOwner);
  const QString mcf = dir.filePath(QStringLiteral("W.mcf"));
  QFile f(mcf);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\n<MCF ARSCHEMA=\"431\">\n  <NAME>W</NAME>\n"
          "  <FILEREF>\n    <ARXML ROOTITEM=\"PACKAGE\">interfaces.arxml</ARXML>\n  </FILEREF>\n</MCF>\n");
  return mcf;
}

}  // namespace

TEST(MRImExImportForms, EveryFormTheOpenReadsIsImportedAndEveryOtherRefused) {
  const QString text = FormsDelivery(QStringLiteral("UTF-16"));
  const struct {
    const char* form;
    QByteArray bytes;
    bool taken;
    const char* refusal;  // a piece of the refusal when not taken
  } cases[] = {
      {"UTF-16 little-endian with a byte-order mark", Utf16(text, false, true), true, nullptr},
      {"UTF-16 big-endian with a byte-order mark", Utf16(text, true, true), true, nullptr},
      {"UTF-16 little-endian without a byte-order mark", Utf16(text, false, false), true, nullptr},
      {"UTF-16 big-endian without a byte-order mark", Utf16(text, true, false), true, nullptr},
      {"UTF-8 with the root after a 20 KB comment", LateRoot(), true, nullptr},
      {"UTF-8 with a byte-order mark", QByteArray("\xEF\xBB\xBF") + FormsDelivery(QStringLiteral("UTF-8")).toUtf8(), true, nullptr},
      // What the open refuses, the import refuses with the same words.
      {"another document element", QByteArray("<?xml version=\"1.0\"?>\n<CATALOG><ITEM/></CATALOG>\n"), false,
       "not an AUTOSAR root"},
      {"UTF-16 with a document type declaration",
       Utf16(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<!DOCTYPE AUTOSAR [<!ENTITY e \"x\">]>\n<AUTOSAR/>\n"), false,
             true),
       false, "document type declarations are not allowed"},
      {"not XML", QByteArray("this is no XML file\n"), false, "W.mcf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    QTemporaryDir ws, supplier;
    const QString mcf = FormsWorkspace(ws);
    const QString delivered = supplier.filePath(QStringLiteral("Delivered.arxml"));
    {
      QFile f(delivered);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    const QMap<QString, QByteArray> suppliers = mr::test::FileHashes(supplier.path()), before = mr::test::FileHashes(ws.path());
    const mr::test::ImExProcessRun r = mr::test::RunImExProcess({"-d", mcf, "-if", delivered});
    EXPECT_EQ(mr::test::FileHashes(supplier.path()), suppliers) << "the delivered file stays as it was";
    if (!c.taken) {
      EXPECT_NE(r.code, mrimex::kExitOk) << r.out.toStdString();
      if (c.refusal != std::string("W.mcf")) {
        EXPECT_TRUE(r.err.contains(QLatin1String(c.refusal))) << r.err.toStdString();
      }
      EXPECT_TRUE(r.err.contains(delivered)) << r.err.toStdString();
      EXPECT_EQ(mr::test::FileHashes(ws.path()), before) << "nothing is written";
      continue;
    }
    ASSERT_EQ(r.code, mrimex::kExitOk) << r.err.toStdString();
    mr::imex::McfFile m;
    ASSERT_TRUE(mr::imex::ReadMcfFile(mcf, &m, nullptr));
    ASSERT_EQ(m.fileRefs.size(), 2u);
    // The workspace opens with the delivered interface in it, its name as written.
    const QString out = ws.filePath(QStringLiteral("out/All.arxml"));
    QDir().mkpath(QFileInfo(out).absolutePath());
    const mr::test::ImExProcessRun exported = mr::test::RunImExProcess({"-d", mcf, "-ef", out});
    ASSERT_EQ(exported.code, mrimex::kExitOk) << exported.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(all.contains(QStringLiteral("<SHORT-NAME>Fan_If</SHORT-NAME>"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("<L-4 L=\"DE\">Lüfter</L-4>"))) << "the text as decoded";
    EXPECT_EQ(mr::test::SchemaFindings(out).join(u'\n').toStdString(), "");
    for (const mr::imex::McfFileRef& ref : m.fileRefs) {
      const QString file = QDir(ws.path()).absoluteFilePath(ref.arxml);
      EXPECT_EQ(mr::test::SchemaFindings(file).join(u'\n').toStdString(), "") << ref.arxml.toStdString();
    }
  }
}

// Packages as careless tools leave them (one without its SHORT-NAME, one with an empty one, two
// siblings of one name): the open reads such a file, so the import takes it too (the import ended
// in a crash on the package without a name).
TEST(MRImExImportForms, APackageWithoutItsShortNameIsImported) {
  QTemporaryDir ws, supplier;
  const QString mcf = FormsWorkspace(ws);
  const QString delivered = supplier.filePath(QStringLiteral("oddnames.arxml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/dialogs/oddnames.arxml"), delivered));
  const QMap<QString, QByteArray> suppliers = mr::test::FileHashes(supplier.path());
  const QMap<QString, QByteArray> before = mr::test::FileHashes(ws.path());
  const mr::test::ImExProcessRun r = mr::test::RunImExProcess({"-d", mcf, "-if", delivered});
  ASSERT_EQ(r.code, mrimex::kExitOk) << r.err.toStdString();
  EXPECT_EQ(mr::test::FileHashes(supplier.path()), suppliers) << "the delivered file stays as it was";
  mr::imex::McfFile m;
  ASSERT_TRUE(mr::imex::ReadMcfFile(mcf, &m, nullptr));
  ASSERT_EQ(m.fileRefs.size(), 2u);
  EXPECT_EQ(QFileInfo(QDir(ws.path()).absoluteFilePath(m.fileRefs[1].arxml)).canonicalFilePath().toStdString(),
            QFileInfo(delivered).canonicalFilePath().toStdString())
      << "a file no other workspace lists stays where it is";
  EXPECT_EQ(mr::test::ChangedFiles(before, mr::test::FileHashes(ws.path())).join(u' ').toStdString(), "W.mcf W.settings.ini")
      << "the workspace file and its settings store's delivered files only";
  // The next import reads the workspace with that package in it.
  const QString types = supplier.filePath(QStringLiteral("Types.arxml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(MR_SOURCE_DIR "/samples/DataTypes.arxml"), types));
  const mr::test::ImExProcessRun next = mr::test::RunImExProcess({"-d", mcf, "-if", types});
  ASSERT_EQ(next.code, mrimex::kExitOk) << next.err.toStdString();
  ASSERT_TRUE(mr::imex::ReadMcfFile(mcf, &m, nullptr));
  EXPECT_EQ(m.fileRefs.size(), 3u);
  EXPECT_EQ(mr::test::FileHashes(supplier.path()).value(QStringLiteral("oddnames.arxml")), suppliers.value(QStringLiteral("oddnames.arxml")));
}
