// Imports as suppliers deliver files and other workspaces hold them: what the import takes, and
// that no file it did not create is ever written.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/streams.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::com::ComPtr;

namespace {

// Runs imports, and one export, of an ImExServer against workspaces in temporary folders and
// judges them by the bytes left on disk. The helpers supply copied fixtures or generated XML;
// MakeWorkspace lists fixture copies in an .mcf, a Model opens it, and the server is bound to that
// Model before it is used. Import changes the open Model; SaveChecked then brings the change to
// disk, which is why hashes are taken before the step under check and compared after the save.
// Where persistence matters, a second Model opens the same .mcf, so that nothing can be answered
// from the first one's memory. Tests that loop over cases build a workspace per case and leave the
// fixture's own alone.
QString DeliveryData(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + name; }

// Hex text rather than raw bytes, so that a failed comparison prints two readable strings instead
// of the content of whole files.
QByteArray DeliveryHash(const QString& path) { return mr::test::BytesHash(mr::test::FileBytes(path)).toHex(); }

// False when the file can't be opened or takes fewer bytes than given. Without the Text flag line
// ends go out as they stand, which the "\r\n" of DeliveredForm relies on. The QFile closes at the
// return, so the content is on disk before the caller imports it.
bool DeliveryWrite(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The written file passes the project's validator in its release (the workspace's where it
// names none); `ownForm`: a file read without a schema location keeps its form, which the
// content model asks for.
void ExpectDeliverySchemaValid(const QString& path, int workspaceCode, bool ownForm = false) {
  // Each finding becomes a failure of its own without ending the test, so one run shows them all.
  // `ownForm` drops just the finding about the missing location; any other still counts. The code
  // must be one that SchemaByCode knows, as its result is dereferenced unchecked.
  for (const QString& finding : mr::test::SchemaFindings(path, SchemaByCode(workspaceCode)->Mask()))
    if (!ownForm || !finding.contains(u"xsi:schemaLocation is missing"_qs)) ADD_FAILURE() << finding.toStdString();
}

// A workspace of three files, and the server on it.
class XmlDeliveryTest : public ::testing::Test {
 protected:
  // The order matters: the .mcf has to exist before the model opens it, and the server gets a
  // model that is already open. A failed ASSERT here keeps the test body from running. Output
  // lines gather in `output` for the whole test unless a test clears them.
  void SetUp() override {
    InitImex();
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    ASSERT_TRUE(MakeWorkspace(mcf, {"components.arxml", "interfaces.arxml", "datatypes.arxml"}));
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    server.SetObjectServer(model.Get());
    server.SetOutputLine([this](const QString& text, int) { output << text; });
  }
  // A workspace in the folder of mcfPath listing copies of the fixtures named.
  static bool MakeWorkspace(const QString& mcfPath, std::initializer_list<const char*> files) {
    // The folder of mcfPath must exist already, as nothing here creates it. Code 32 is also the
    // one the tests pass to ExpectDeliverySchemaValid.
    McfFile m = NewMcf(mcfPath, *SchemaByCode(32), QString());
    const QDir folder = QFileInfo(mcfPath).dir();
    for (const char* f : files) {
      const QString name = QString::fromUtf8(f);
      // QFile::copy fails when the target exists, so a file already in the folder is listed as it
      // stands instead of being copied again. A failed copy ends the work before any .mcf is
      // written.
      if (!QFileInfo::exists(folder.filePath(name)) && !QFile::copy(DeliveryData(name), folder.filePath(name))) return false;
      McfFileRef r;
      r.arxml = name;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    // The error text stays here; a caller learns of a failed save just by the false returned.
    QString err;
    return SaveMcfFile(m, mcfPath, &err);
  }
  QStringList Listed() const {
    McfFile m;
    ReadError e;
    QStringList out;
    if (!ReadMcfFile(mcf, &m, &e)) return out;
    for (const McfFileRef& r : m.fileRefs) out << r.arxml;
    return out;
  }
  // Declared first and therefore destroyed last: the server and the model are gone before the
  // folder and its files are removed.
  QTemporaryDir dir;
  QString mcf;
  ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  ImExServer server;
  QStringList output;
};

// A file listed by another workspace is that workspace's: it comes in as a copy in this one's
// folder, and neither it nor the other workspace is ever written.
TEST_F(XmlDeliveryTest, AFileOfAnotherWorkspaceComesInAsACopy) {
  // One place of the other workspace and the file name it leads to.
  struct Case {
    const char* folder;  // of the other workspace, below this one's ("" the same folder)
    const char* copy;    // the file this workspace lists afterwards
  };
  // In the first case system.arxml lies in the subfolder "other", so its name is still free beside
  // W.mcf and the copy keeps it. In the second both workspaces share one folder, the name is taken
  // by the very file being imported, and the copy becomes system_2.arxml.
  for (const Case& c : {Case{"other", "system.arxml"}, Case{"", "system_2.arxml"}}) {
    SCOPED_TRACE(c.folder);
    QTemporaryDir d;
    const QString wsMcf = d.filePath(QStringLiteral("W.mcf"));
    ASSERT_TRUE(MakeWorkspace(wsMcf, {"datatypes.arxml"}));
    ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
    ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK);
    ImExServer s;
    s.SetObjectServer(m.Get());
    QStringList said;
    s.SetOutputLine([&said](const QString& text, int) { said << text; });
    const QString otherFolder = QString::fromUtf8(c.folder).isEmpty() ? d.path() : d.filePath(QString::fromUtf8(c.folder));
    // MakeWorkspace copies into this folder and so needs it to exist. For the shared folder the
    // call changes nothing, since mkpath accepts a folder that is already there.
    QDir().mkpath(otherFolder);
    const QString otherMcf = QDir(otherFolder).filePath(QStringLiteral("Other.mcf"));
    ASSERT_TRUE(MakeWorkspace(otherMcf, {"system.arxml"}));
    const QString theirs = QDir(otherFolder).filePath(QStringLiteral("system.arxml"));
    // Both hashes come after the other workspace is complete and before the import, so any later
    // difference is the work of the import or of a save.
    const QByteArray fileHash = DeliveryHash(theirs), mcfHash = DeliveryHash(otherMcf);
    ASSERT_EQ(s.Import({theirs}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // The user is told once that the file belongs to another workspace; filter matches the phrase
    // anywhere in a line.
    EXPECT_EQ(said.filter(u"is a file of the workspace"_qs).size(), 1) << said.join(u'\n').toStdString();
    ASSERT_EQ(mr::test::SaveChecked(m), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    McfFile mf;
    ReadError re;
    ASSERT_TRUE(ReadMcfFile(wsMcf, &mf, &re));
    // The list starts with datatypes.arxml, so back() has an entry to return, and the imported
    // file is expected behind it.
    EXPECT_EQ(mf.fileRefs.back().arxml.toStdString(), c.copy);
    EXPECT_EQ(DeliveryHash(theirs), fileHash) << "the other workspace's file was written";
    EXPECT_EQ(DeliveryHash(otherMcf), mcfHash);
    ExpectDeliverySchemaValid(d.filePath(QString::fromUtf8(c.copy)), 32);
    // An edit of the imported element goes to the copy only.
    ComPtr<mr::objsrv::IElement> signal;
    // The hashes above would also hold if the model were still tied to the other workspace's file
    // and merely had nothing to write. The rename forces a write, which shows which file the
    // element really belongs to.
    ASSERT_EQ(m->FindByPath(u"/System/VehSpeedSig"_qs, &signal), S_OK);
    ASSERT_EQ(signal->SetShortName(u"VehSpeedSignal"_qs), S_OK);
    ASSERT_EQ(mr::test::SaveChecked(m), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(DeliveryHash(theirs), fileHash) << "the other workspace's file was written";
    EXPECT_TRUE(mr::test::FileBytes(d.filePath(QString::fromUtf8(c.copy))).contains("VehSpeedSignal"));
  }
}

// An overwriting import never puts an element of another kind at a path the workspace holds.
TEST_F(XmlDeliveryTest, AnElementOfAnotherKindAtAnExistingPathIsRefused) {
  const QString file = dir.filePath(QStringLiteral("types_other_kind.arxml"));
  // UInt8 meets an IMPLEMENTATION-DATA-TYPE that the workspace holds at /DataTypes/UInt8, while
  // Fresh has a path that is still free. A refusal therefore has to hold back Fresh as well,
  // although nothing stands in its way.
  ASSERT_TRUE(DeliveryWrite(file, QByteArrayLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\n"
      "\t<AR-PACKAGES>\n\t\t<AR-PACKAGE>\n\t\t\t<SHORT-NAME>DataTypes</SHORT-NAME>\n\t\t\t<ELEMENTS>\n"
      "\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE UUID=\"5E0A0000-0000-4000-8000-000000000001\">"
      "<SHORT-NAME>UInt8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></APPLICATION-PRIMITIVE-DATA-TYPE>\n"
      "\t\t\t\t<APPLICATION-PRIMITIVE-DATA-TYPE><SHORT-NAME>Fresh</SHORT-NAME><CATEGORY>VALUE</CATEGORY>"
      "</APPLICATION-PRIMITIVE-DATA-TYPE>\n"
      "\t\t\t</ELEMENTS>\n\t\t</AR-PACKAGE>\n\t</AR-PACKAGES>\n</AUTOSAR>\n")));
  const QByteArray before = DeliveryHash(dir.filePath(QStringLiteral("datatypes.arxml")));
  const int docs = model->DocumentCount();
  // The same server and model go through both modes, so the second import also runs on what the
  // first refusal left behind. The kinds are looked for in the overwrite message alone, since
  // there the path being taken is not reason enough to refuse.
  for (auto mode : {ImExServer::kOverwriteExisting, ImExServer::kRefuseExisting}) {
    server.SetExistingElements(mode);
    EXPECT_EQ(server.Import({file}), MR_E_NAME_EXISTS);
    const QString why = mr::com::TakeErrorInfo().description;
    if (mode == ImExServer::kOverwriteExisting) {
      EXPECT_TRUE(why.contains(u"/DataTypes/UInt8"_qs) && why.contains(u"IMPLEMENTATION-DATA-TYPE"_qs) &&
                  why.contains(u"APPLICATION-PRIMITIVE-DATA-TYPE"_qs))
          << why.toStdString();
    }
    EXPECT_EQ(model->DocumentCount(), docs);
    ComPtr<mr::objsrv::IElement> fresh;
    // The result is not looked at: `fresh` starts out null in each round, and whether it got an
    // element is what counts.
    model->FindByPath(u"/DataTypes/Fresh"_qs, &fresh);
    EXPECT_FALSE(fresh) << "nothing half-done";
  }
  // A refused import must not leave a change waiting in the model; if it did, this save would
  // carry it into datatypes.arxml.
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(DeliveryHash(dir.filePath(QStringLiteral("datatypes.arxml"))), before);
}

// What is not a regular file is refused before it is opened: a named pipe would wait for a
// writer for ever.
TEST_F(XmlDeliveryTest, ANamedPipeIsRefusedAtOnce) {
  const QString pipe = dir.filePath(QStringLiteral("delivery.arxml"));
  // Mode 0600 lets the owner read and write, so a refusal can't come from missing permissions.
  // encodeName gives the name in the bytes the file system uses, and its temporary lives until
  // mkfifo has returned.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const int docs = model->DocumentCount();
  // Should the server ever open the pipe first, the test hangs here instead of failing.
  EXPECT_EQ(server.Import({pipe}), MR_E_FILE_FORMAT);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(u"not a regular file"_qs));
  ImExServer::FileInfo info;
  // Examining a file reads it too, so it needs the same refusal ahead of the open.
  EXPECT_EQ(server.ExamineFile(pipe, &info), MR_E_FILE_FORMAT);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(model->DocumentCount(), docs);
}

// Two deliveries that share elements: those alike apart from UUIDs, whitespace and the order of
// a bag are one element; the one that differs is settled by the mode. Delivered files are never
// written.
QByteArray SupplierFile(const char* own, const char* limitCategory, bool variant) {
  // The variant has other UUIDs, tabs instead of blanks, one line per element and the data
  // elements of the interface (a bag) in the other order.
  const QByteArray x = "<VARIABLE-DATA-PROTOTYPE UUID=\"" + QByteArray(variant ? "B1" : "A1") +
                       "000000-0000-4000-8000-000000000001\"><SHORT-NAME>X</SHORT-NAME>"
                       "<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/Counter_T</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>";
  // Y carries no UUID in either file, so a shared element without one is covered as well.
  const QByteArray y = "<VARIABLE-DATA-PROTOTYPE><SHORT-NAME>Y</SHORT-NAME>"
                       "<TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Shared/Counter_T</TYPE-TREF></VARIABLE-DATA-PROTOTYPE>";
  const QByteArray ws = variant ? "\n\t\t\t" : "\n            ";
  // The package Shared holds Counter_T, Limit_T and CountIf in both deliveries; the package named
  // by `own` holds an Own_T found in that delivery alone. So a second delivery has something to
  // bring even when all of Shared is already there. Both strings go into the XML unescaped and
  // must be free of markup characters.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\n<AR-PACKAGES>\n"
         "<AR-PACKAGE><SHORT-NAME>Shared</SHORT-NAME><ELEMENTS>" + ws +
         "<IMPLEMENTATION-DATA-TYPE UUID=\"" + QByteArray(variant ? "B2" : "A2") +
         "000000-0000-4000-8000-000000000002\"><SHORT-NAME>Counter_T</SHORT-NAME>" + ws +
         "  <CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>" + ws +
         "<IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Limit_T</SHORT-NAME><CATEGORY>" + limitCategory +
         "</CATEGORY></IMPLEMENTATION-DATA-TYPE>" + ws +
         "<SENDER-RECEIVER-INTERFACE><SHORT-NAME>CountIf</SHORT-NAME><IS-SERVICE>false</IS-SERVICE><DATA-ELEMENTS>" +
         (variant ? y + ws + x : x + y) + "</DATA-ELEMENTS></SENDER-RECEIVER-INTERFACE>\n"
         "</ELEMENTS></AR-PACKAGE>\n"
         "<AR-PACKAGE><SHORT-NAME>" + own + "</SHORT-NAME><ELEMENTS><IMPLEMENTATION-DATA-TYPE><SHORT-NAME>Own_T"
         "</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE></ELEMENTS></AR-PACKAGE>\n"
         "</AR-PACKAGES>\n</AUTOSAR>\n";
}

// Both deliveries go into one Import call, so they clash with each other and not with the
// workspace, whose datatypes.arxml plays no part in it. The earlier path in the list counts as the
// existing side: keeping leaves Limit_T at the VALUE of SupplierA, overwriting gives it the
// TYPE_REFERENCE of SupplierB.
TEST_F(XmlDeliveryTest, OverlappingDeliveriesAreOneElementOrAClashSettledByTheMode) {
  struct Case {
    const char* name;
    ImExServer::ExistingElements mode;
    const char* limitB;  // Limit_T's category in the second delivery (the first has VALUE)
    HRESULT result;
    // Null in the refused case, as are the two file names. They are never read there, because the
    // loop goes on to the next case before it reaches them.
    const char* limitAfter;  // Limit_T's category in the workspace afterwards
    const char* listedA;     // the files the workspace lists for the deliveries
    const char* listedB;
  };
  // A delivered file is listed under its own name as long as the workspace takes it whole.
  // SupplierB shares elements with SupplierA, so the workspace lists SupplierB_Imported.arxml for
  // it in each accepted case. SupplierA.arxml is taken whole until a clash is overwritten: its
  // Limit_T then no longer holds, and as the delivery may not be written, SupplierA_Imported.arxml
  // takes its place.
  const Case cases[] = {
      {"alike refused", ImExServer::kRefuseExisting, "VALUE", S_OK, "VALUE", "SupplierA.arxml", "SupplierB_Imported.arxml"},
      {"alike kept", ImExServer::kKeepExisting, "VALUE", S_OK, "VALUE", "SupplierA.arxml", "SupplierB_Imported.arxml"},
      {"alike overwritten", ImExServer::kOverwriteExisting, "VALUE", S_OK, "VALUE", "SupplierA.arxml", "SupplierB_Imported.arxml"},
      {"clash refused", ImExServer::kRefuseExisting, "TYPE_REFERENCE", MR_E_NAME_EXISTS, nullptr, nullptr, nullptr},
      {"clash kept", ImExServer::kKeepExisting, "TYPE_REFERENCE", S_OK, "VALUE", "SupplierA.arxml", "SupplierB_Imported.arxml"},
      {"clash overwritten", ImExServer::kOverwriteExisting, "TYPE_REFERENCE", S_OK, "TYPE_REFERENCE",
       "SupplierA_Imported.arxml", "SupplierB_Imported.arxml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir d;
    const QString wsMcf = d.filePath(QStringLiteral("W.mcf"));
    ASSERT_TRUE(MakeWorkspace(wsMcf, {"datatypes.arxml"}));
    ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
    ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK);
    ImExServer s;
    s.SetObjectServer(m.Get());
    s.SetExistingElements(c.mode);
    const QString a = d.filePath(QStringLiteral("SupplierA.arxml")), b = d.filePath(QStringLiteral("SupplierB.arxml"));
    ASSERT_TRUE(DeliveryWrite(a, SupplierFile("SupplierA", "VALUE", false)));
    ASSERT_TRUE(DeliveryWrite(b, SupplierFile("SupplierB", c.limitB, true)));
    // Taken before the import, so that the comparison covers the import and the save together.
    const QByteArray hashA = DeliveryHash(a), hashB = DeliveryHash(b);
    const int docs = m->DocumentCount();
    EXPECT_EQ(s.Import({a, b}), c.result);
    // Fetched right after the import, before a later call can report an error of its own.
    const QString why = mr::com::TakeErrorInfo().description;
    if (c.result != S_OK) {
      // The user has to find the clash from the message alone, so it must name the element and
      // both files.
      EXPECT_TRUE(why.contains(u"/Shared/Limit_T"_qs) && why.contains(u"SupplierA.arxml"_qs) && why.contains(u"SupplierB.arxml"_qs))
          << why.toStdString();
      // A refusal covers the whole call: SupplierA, which could have come in by itself, must not
      // stay behind as a document.
      EXPECT_EQ(m->DocumentCount(), docs);
      continue;
    }
    ASSERT_EQ(mr::test::SaveChecked(m), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    EXPECT_EQ(DeliveryHash(a), hashA) << "a delivered file was written";
    EXPECT_EQ(DeliveryHash(b), hashB) << "a delivered file was written";
    McfFile mf;
    ReadError re;
    ASSERT_TRUE(ReadMcfFile(wsMcf, &mf, &re));
    QStringList listed;
    for (const McfFileRef& r : mf.fileRefs) listed << r.arxml;
    EXPECT_TRUE(listed.contains(QString::fromUtf8(c.listedA))) << listed.join(u' ').toStdString();
    EXPECT_TRUE(listed.contains(QString::fromUtf8(c.listedB))) << listed.join(u' ').toStdString();
    // Each shared element once in the workspace's files, Limit_T as the mode settled it.
    int counters = 0, limits = 0;
    QByteArray limitText;
    for (const QString& f : listed) {
      const QByteArray text = mr::test::FileBytes(d.filePath(f));
      counters += int(text.count("<SHORT-NAME>Counter_T</SHORT-NAME>"));
      const qsizetype at = text.indexOf("<SHORT-NAME>Limit_T</SHORT-NAME>");
      if (at >= 0) {
        ++limits;
        // 80 bytes reach past the category: the name tag takes 32 and
        // <CATEGORY>TYPE_REFERENCE</CATEGORY> 35, which leaves 13 for a line break and indentation
        // between them.
        limitText = text.mid(at, 80);
      }
      ExpectDeliverySchemaValid(d.filePath(f), 32);
    }
    EXPECT_EQ(counters, 1);
    EXPECT_EQ(limits, 1);
    EXPECT_TRUE(limitText.contains("<CATEGORY>" + QByteArray(c.limitAfter) + "</CATEGORY>")) << limitText.toStdString();
    // The checks above read the files one by one; opening the .mcf anew shows that together they
    // still make a workspace.
    ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
    EXPECT_EQ(reopened->Open(wsMcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  }
}

// One by one: the second delivery alike to the first changes nothing of the first file, in
// every mode.
TEST_F(XmlDeliveryTest, ADeliveryAlikeToTheWorkspacesElementsWritesNothing) {
  for (auto mode : {ImExServer::kRefuseExisting, ImExServer::kKeepExisting, ImExServer::kOverwriteExisting}) {
    // The mode shows as its number in a failure message.
    SCOPED_TRACE(int(mode));
    QTemporaryDir d;
    const QString wsMcf = d.filePath(QStringLiteral("W.mcf"));
    ASSERT_TRUE(MakeWorkspace(wsMcf, {"datatypes.arxml"}));
    ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
    ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK);
    ImExServer s;
    s.SetObjectServer(m.Get());
    s.SetExistingElements(mode);
    const QString a = d.filePath(QStringLiteral("SupplierA.arxml")), b = d.filePath(QStringLiteral("SupplierB.arxml"));
    ASSERT_TRUE(DeliveryWrite(a, SupplierFile("SupplierA", "VALUE", false)));
    // The variant differs from the first delivery in UUIDs, whitespace and the order of X and Y,
    // none of which may count as a change. Limit_T is VALUE in both, so no mode has a clash to
    // settle.
    ASSERT_TRUE(DeliveryWrite(b, SupplierFile("SupplierB", "VALUE", true)));
    const QByteArray hashA = DeliveryHash(a), hashB = DeliveryHash(b);
    ASSERT_EQ(s.Import({a}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    // Saved between the two imports, so SupplierB meets elements that are already part of the
    // stored workspace and not, as in the test before, another file of the same call.
    ASSERT_EQ(mr::test::SaveChecked(m), S_OK);
    ASSERT_EQ(s.Import({b}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    ASSERT_EQ(mr::test::SaveChecked(m), S_OK);
    EXPECT_EQ(DeliveryHash(a), hashA) << "the first delivery was written";
    EXPECT_EQ(DeliveryHash(b), hashB) << "the second delivery was written";
    // The package SupplierB is new to the workspace and needs a home. It gets a file of its own,
    // since neither delivery may be written.
    EXPECT_TRUE(QFileInfo::exists(d.filePath(QStringLiteral("SupplierB_Imported.arxml"))));
    ExpectDeliverySchemaValid(d.filePath(QStringLiteral("SupplierB_Imported.arxml")), 32);
  }
}

// The lock of "Lock created objects" is the tool's own data: a later delivery of the same
// elements is alike to the locked ones, brings nothing and writes nothing.
TEST_F(XmlDeliveryTest, ADeliveryAlikeToLockedElementsBringsNothing) {
  server.SetLockImportedElements(true);
  QDir().mkpath(dir.filePath(QStringLiteral("first")));
  QDir().mkpath(dir.filePath(QStringLiteral("second")));
  // Two folders, because both deliveries have the same file name.
  const QString first = dir.filePath(QStringLiteral("first/system.arxml")), second = dir.filePath(QStringLiteral("second/system.arxml"));
  ASSERT_TRUE(QFile::copy(DeliveryData(QStringLiteral("system.arxml")), first));
  ASSERT_TRUE(QFile::copy(DeliveryData(QStringLiteral("system.arxml")), second));
  ASSERT_EQ(server.Import({first}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray firstHash = DeliveryHash(first), secondHash = DeliveryHash(second);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(DeliveryHash(first), firstHash) << "the lock went into the delivered file";
  const int docs = model->DocumentCount();
  // A second server with default options: it was never told to lock, so the locks it meets are
  // those the first import left in the model.
  ImExServer again;
  again.SetObjectServer(model.Get());
  ASSERT_EQ(again.Import({second}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // Unlike SupplierB above, this delivery has no package of its own. With all of it alike to what
  // is there, no document is added.
  EXPECT_EQ(model->DocumentCount(), docs);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(DeliveryHash(first), firstHash);
  EXPECT_EQ(DeliveryHash(second), secondHash);
}

// A delivery as suppliers' tools write it: UUIDs, comments, another tool's special data, `<X />`.
QByteArray DeliveredForm(const char* form) {
  // Compact leaves both pieces empty and puts the whole file on one line; the other forms have
  // CRLF line ends and tabs. Comparing through string_view compares the text, where two char
  // pointers would compare addresses.
  const bool compact = std::string_view(form) == "compact";
  const QByteArray nl = compact ? "" : "\r\n", in = compact ? "" : "\t";
  // Just the form of that exact name goes without the attribute; any other name gets it.
  QByteArray location = std::string_view(form) == "no schema location"
                            ? QByteArray()
                            : QByteArray(" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00051.xsd\"");
  QByteArray t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nl + "<!-- delivered by a supplier -->" + nl +
                 "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"" +
                 location + ">" + nl + in + "<AR-PACKAGES>" + nl;
  // Appends one line at its depth: line(2, x) adds two tabs, x and CRLF, or x alone in the compact
  // form.
  const auto line = [&](int depth, const QByteArray& text) {
    for (int i = 0; i < depth; ++i) t += in;
    t += text + nl;
  };
  line(2, "<AR-PACKAGE UUID=\"6B0B9D1E-0000-4000-8000-000000000001\">");
  line(3, "<SHORT-NAME>Brakes</SHORT-NAME>");
  line(3, "<ELEMENTS>");
  line(4, "<SYSTEM-SIGNAL UUID=\"6B0B9D1E-0000-4000-8000-000000000002\">");
  line(5, "<SHORT-NAME>BrakeSig</SHORT-NAME>");
  // Data of a different tool, which has to outlive each save, whereas this tool's own data must
  // never show up beside it.
  line(5, "<ADMIN-DATA><SDGS><SDG GID=\"SupplierTool\"><SD GID=\"Origin\">B</SD></SDG></SDGS></ADMIN-DATA>");
  line(5, "<DYNAMIC-LENGTH>false</DYNAMIC-LENGTH>");
  // The blank before the slash is part of the check: a writer that put out <PHYSICAL-PROPS/> would
  // fail the byte comparison.
  line(5, "<PHYSICAL-PROPS />");
  line(4, "</SYSTEM-SIGNAL>");
  line(4, "<!-- the group of the brake signals -->");
  line(4, "<SYSTEM-SIGNAL-GROUP UUID=\"6B0B9D1E-0000-4000-8000-000000000003\">");
  line(5, "<SHORT-NAME>BrakeGroup</SHORT-NAME>");
  // The second place that spells out the signal's path, so renaming BrakeSig has to change the
  // file here too.
  line(5, "<SYSTEM-SIGNAL-REFS><SYSTEM-SIGNAL-REF DEST=\"SYSTEM-SIGNAL\">/Brakes/BrakeSig</SYSTEM-SIGNAL-REF></SYSTEM-SIGNAL-REFS>");
  line(4, "</SYSTEM-SIGNAL-GROUP>");
  line(3, "</ELEMENTS>");
  line(2, "</AR-PACKAGE>");
  line(1, "</AR-PACKAGES>");
  t += "</AUTOSAR>" + nl;
  return t;
}

// False also stands for a path that isn't found, an element without the interface and a failed
// call. A check that something is not locked therefore needs another one that the element exists.
bool DeliveredLocked(mr::objsrv::Model& m, const QString& path) {
  ComPtr<mr::objsrv::IElement> e;
  VARIANT_BOOL v = VARIANT_FALSE;
  if (FAILED(m.FindByPath(path, &e)) || !e) return false;
  ComPtr<mr::objsrv::IPackageableElement> pe = e.As<mr::objsrv::IPackageableElement>();
  return pe && SUCCEEDED(pe->GetLocked(&v)) && v == VARIANT_TRUE;
}

// The tool's own data of a delivered file's elements (the lock of "Lock created objects") is
// kept in the workspace's settings: the file stays byte for byte through the import, saves,
// reopens and an unlock; what the user changes in it is written, without any tool data.
TEST_F(XmlDeliveryTest, ToolDataOfADeliveredFileStaysInTheWorkspace) {
  // Each form goes through four blocks, each with a model of its own that is released at the
  // block's end. What one block knows of the one before comes from disk.
  for (const char* form : {"indented", "compact", "no schema location"}) {
    SCOPED_TRACE(form);
    QTemporaryDir d;
    const QString wsMcf = d.filePath(QStringLiteral("W.mcf"));
    ASSERT_TRUE(MakeWorkspace(wsMcf, {"datatypes.arxml"}));
    QDir().mkpath(d.filePath(QStringLiteral("delivery")));
    const QString file = d.filePath(QStringLiteral("delivery/Brakes.arxml"));
    const QByteArray delivered = DeliveredForm(form);
    ASSERT_TRUE(DeliveryWrite(file, delivered));
    // The workspace's own file is watched too: the lock belongs in the settings, not in some other
    // XML file.
    const QByteArray hash = DeliveryHash(file), typesHash = DeliveryHash(d.filePath(QStringLiteral("datatypes.arxml")));
    {
      ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
      ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK);
      ImExServer s;
      s.SetObjectServer(m.Get());
      s.SetLockImportedElements(true);
      ASSERT_EQ(s.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      EXPECT_TRUE(DeliveredLocked(*m, u"/Brakes/BrakeSig"_qs));
      ASSERT_EQ(mr::test::SaveChecked(m), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      EXPECT_EQ(DeliveryHash(file), hash) << "the import's lock went into the delivered file";
      EXPECT_EQ(DeliveryHash(d.filePath(QStringLiteral("datatypes.arxml"))), typesHash);
      QString settings;
      // The record's key is the element's path, a bar and the name of the value. That is why a
      // rename or a move has to bring the record along.
      ASSERT_EQ(m->ReadSetting(QString::fromLatin1(mr::objsrv::kDeliveredToolSection), u"/Brakes/BrakeSig|Locked"_qs, &settings), S_OK);
      EXPECT_EQ(settings, u"true"_qs);
    }
    // Opened again, the lock is there and refuses an edit; unlocked and saved, the file stays.
    {
      ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
      ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      // The delivered file has just been shown to be unchanged, so the lock can come from nowhere
      // but the workspace's settings.
      ASSERT_TRUE(DeliveredLocked(*m, u"/Brakes/BrakeSig"_qs));
      ComPtr<mr::objsrv::IElement> sig;
      ASSERT_EQ(m->FindByPath(u"/Brakes/BrakeSig"_qs, &sig), S_OK);
      EXPECT_EQ(sig->SetShortName(u"BrakeSignal"_qs), MR_E_LOCKED);
      // Taking off the lock is itself allowed on a locked element, while the rename one line
      // earlier is refused.
      ASSERT_EQ(sig.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_FALSE), S_OK);
      ASSERT_EQ(mr::test::SaveChecked(m), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      EXPECT_EQ(DeliveryHash(file), hash) << "the unlock went into the delivered file";
    }
    // The user's own change is written into the file, in its form, and the lock taken again
    // follows the new name; no tool data goes into the file.
    {
      ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
      ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK);
      ASSERT_FALSE(DeliveredLocked(*m, u"/Brakes/BrakeSig"_qs));
      // Unlocking the signal left the group alone: locks are kept element by element.
      ASSERT_TRUE(DeliveredLocked(*m, u"/Brakes/BrakeGroup"_qs));
      ComPtr<mr::objsrv::IElement> sig;
      ASSERT_EQ(m->FindByPath(u"/Brakes/BrakeSig"_qs, &sig), S_OK);
      // The rename also has to reach the reference inside BrakeGroup, which is still locked. The
      // lock bars edits of the group, not the upkeep of its references.
      ASSERT_EQ(sig->SetShortName(u"BrakeSignal"_qs), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      ASSERT_EQ(sig.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
      ASSERT_EQ(mr::test::SaveChecked(m), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      // The expected file is the delivered text with two replacements. The patterns include the
      // tags or angle brackets around the name, so nothing but the signal's name and the reference
      // to it can match. All else, from CRLF and comments to UUIDs and the other tool's data, must
      // come back byte for byte.
      QByteArray expected = delivered;
      expected.replace("<SHORT-NAME>BrakeSig</SHORT-NAME>", "<SHORT-NAME>BrakeSignal</SHORT-NAME>");
      expected.replace(">/Brakes/BrakeSig<", ">/Brakes/BrakeSignal<");
      EXPECT_EQ(mr::test::FileBytes(file), expected);
      ExpectDeliverySchemaValid(file, 32, std::string_view(form) == "no schema location");
    }
    {
      ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
      ASSERT_EQ(m->Open(wsMcf, QString(), 0), S_OK);
      EXPECT_TRUE(DeliveredLocked(*m, u"/Brakes/BrakeSignal"_qs));
      EXPECT_TRUE(DeliveredLocked(*m, u"/Brakes/BrakeGroup"_qs));
      QList<QPair<QString, QString>> entries;
      ASSERT_EQ(m->ReadSection(QString::fromLatin1(mr::objsrv::kDeliveredToolSection), &entries), S_OK);
      // The whole section is compared, so a record left under the old path /Brakes/BrakeSig would
      // fail here as well.
      EXPECT_EQ(entries, (QList<QPair<QString, QString>>{{u"/Brakes/BrakeGroup|Locked"_qs, u"true"_qs},
                                                          {u"/Brakes/BrakeSignal|Locked"_qs, u"true"_qs}}));
      // Deleted, it takes its record along.
      ComPtr<mr::objsrv::IElement> group;
      ASSERT_EQ(m->FindByPath(u"/Brakes/BrakeGroup"_qs, &group), S_OK);
      ASSERT_EQ(group.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_FALSE), S_OK);
      ASSERT_EQ(group->Delete(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
      // Read without a save in between: the open model's settings already reflect the deletion.
      ASSERT_EQ(m->ReadSection(QString::fromLatin1(mr::objsrv::kDeliveredToolSection), &entries), S_OK);
      EXPECT_EQ(entries, (QList<QPair<QString, QString>>{{u"/Brakes/BrakeSignal|Locked"_qs, u"true"_qs}}));
    }
  }
}

// A diagram and view settings stored on an element of a delivered file are the workspace's too.
TEST_F(XmlDeliveryTest, StreamsAndTextValuesOfADeliveredElementStayInTheWorkspace) {
  const QString file = dir.filePath(QStringLiteral("Brakes.arxml"));
  ASSERT_TRUE(DeliveryWrite(file, DeliveredForm("indented")));
  const QByteArray hash = DeliveryHash(file);
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray diagram(70000, '\0');
  // As 7 and 256 share no factor, the pattern runs through all 256 byte values before it repeats:
  // 0, 7, 14 and so on, with 37 * 7 = 259 wrapping to 3. Zero bytes and bytes that are no valid
  // text are thus part of the diagram, and storing it as plain text would damage it.
  for (int i = 0; i < diagram.size(); ++i) diagram[i] = static_cast<char>(i * 7);
  {
    ComPtr<mr::objsrv::IElement> sig;
    ASSERT_EQ(model->FindByPath(u"/Brakes/BrakeSig"_qs, &sig), S_OK);
    namespace st = mr::objsrv::streams;
    ASSERT_EQ(st::Write(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, diagram), S_OK);
    ASSERT_EQ(st::SetText(sig.Get(), QString::fromLatin1(st::kTextNamespace), u"View"_qs, u"zoom=2"_qs), S_OK);
    ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  }
  EXPECT_EQ(DeliveryHash(file), hash) << "the tool's data went into the delivered file";
  ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
  // The fixture's model is still open; the new one has read its state from disk, so what it
  // returns was really saved.
  ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<mr::objsrv::IElement> sig;
  ASSERT_EQ(reopened->FindByPath(u"/Brakes/BrakeSig"_qs, &sig), S_OK);
  namespace st = mr::objsrv::streams;
  QByteArray read;
  ASSERT_EQ(st::Open(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, false, &read), S_OK);
  EXPECT_EQ(read, diagram);
  QStringList keys;
  ASSERT_EQ(st::Keys(sig.Get(), QString::fromLatin1(st::kStructureGraphic), &keys), S_OK);
  EXPECT_EQ(keys, QStringList{u"0"_qs});
  QString view;
  ASSERT_EQ(st::GetText(sig.Get(), QString::fromLatin1(st::kTextNamespace), u"View"_qs, &view), S_OK);
  EXPECT_EQ(view, u"zoom=2"_qs);
  // Removed, and the settings let go of them; the file stays.
  ASSERT_EQ(st::Remove(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs), S_OK);
  // A null text removes the value instead of storing an empty one, as the empty section at the end
  // shows.
  ASSERT_EQ(st::SetText(sig.Get(), QString::fromLatin1(st::kTextNamespace), u"View"_qs, QString()), S_OK);
  // S_FALSE says that there is no such stream. It passes SUCCEEDED, so callers who need the data
  // must compare with S_OK.
  EXPECT_EQ(st::Open(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, false, &read), S_FALSE);
  ASSERT_EQ(mr::test::SaveChecked(reopened), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(DeliveryHash(file), hash);
  QList<QPair<QString, QString>> entries;
  reopened->ReadSection(QString::fromLatin1(mr::objsrv::kDeliveredToolSection), &entries);
  // This import ran without locking, so the diagram and the text were the only records, and with
  // both removed the section must be empty.
  EXPECT_TRUE(entries.isEmpty()) << entries.size();
}

// An element moved from a delivered file into a file of the workspace keeps what the settings
// kept for it, and the next write of it goes into its own file.
TEST_F(XmlDeliveryTest, AnElementMovedOutOfADeliveredFileKeepsItsToolData) {
  const QString file = dir.filePath(QStringLiteral("Brakes.arxml"));
  ASSERT_TRUE(DeliveryWrite(file, DeliveredForm("indented")));
  const QByteArray hash = DeliveryHash(file);
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  namespace st = mr::objsrv::streams;
  const QByteArray diagram("a diagram of the brake signal");
  ComPtr<mr::objsrv::IElement> sig, types;
  ASSERT_EQ(model->FindByPath(u"/Brakes/BrakeSig"_qs, &sig), S_OK);
  ASSERT_EQ(st::Write(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, diagram), S_OK);
  ASSERT_EQ(st::SetText(sig.Get(), QString::fromLatin1(st::kTextNamespace), u"View"_qs, u"zoom=2"_qs), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(DeliveryHash(file), hash);
  // The package /DataTypes comes from datatypes.arxml, a file of the workspace itself, so the move
  // takes the signal out of the delivered file.
  ASSERT_EQ(model->FindByPath(u"/DataTypes"_qs, &types), S_OK);
  ASSERT_EQ(model->MoveInto(sig.Get(), types.Get()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  QByteArray read;
  // Read straight after the move, with neither a save nor a new write: the record must be found
  // although the path it was stored under is gone.
  ASSERT_EQ(st::Open(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, false, &read), S_OK);
  EXPECT_EQ(read, diagram);
  // Written again, it goes into its new file and the settings let go of it.
  ASSERT_EQ(st::Write(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, diagram + "!"), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QString types_file = dir.filePath(QStringLiteral("datatypes.arxml"));
  EXPECT_TRUE(mr::test::FileBytes(types_file).contains("MR-STREAMS"));
  ExpectDeliverySchemaValid(types_file, 32);
  ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
  ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // From here `sig` belongs to the reopened model, and both values are read through it no matter
  // where each is kept.
  ASSERT_EQ(reopened->FindByPath(u"/DataTypes/BrakeSig"_qs, &sig), S_OK);
  ASSERT_EQ(st::Open(sig.Get(), QString::fromLatin1(st::kStructureGraphic), u"0"_qs, false, &read), S_OK);
  EXPECT_EQ(read, diagram + "!");
  QString view;
  ASSERT_EQ(st::GetText(sig.Get(), QString::fromLatin1(st::kTextNamespace), u"View"_qs, &view), S_OK);
  EXPECT_EQ(view, u"zoom=2"_qs);
  QList<QPair<QString, QString>> entries;
  reopened->ReadSection(QString::fromLatin1(mr::objsrv::kDeliveredToolSection), &entries);
  // The diagram's record is gone since its new home is datatypes.arxml. What remains is the View
  // text, under the path the element has after the move.
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].first, u"/DataTypes/BrakeSig|MR-TEXT-VALUES|MerovanSAR|View"_qs);
}

// A change set that locks a delivered element and is reverted leaves no record behind.
TEST_F(XmlDeliveryTest, ARevertedLockOfADeliveredElementLeavesNoRecord) {
  const QString file = dir.filePath(QStringLiteral("Brakes.arxml"));
  ASSERT_TRUE(DeliveryWrite(file, DeliveredForm("indented")));
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<mr::objsrv::IElement> sig;
  ASSERT_EQ(model->FindByPath(u"/Brakes/BrakeSig"_qs, &sig), S_OK);
  {
    // Nothing in the block accepts the change set, so it is taken back when `changes` goes out of
    // scope. The lock has to be checked inside the braces, where it still holds.
    mr::objsrv::ChangeSetScope changes(model.Get());
    ASSERT_EQ(sig.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(DeliveredLocked(*model, u"/Brakes/BrakeSig"_qs));
  }
  EXPECT_FALSE(DeliveredLocked(*model, u"/Brakes/BrakeSig"_qs));
  QString value;
  // S_FALSE means that no such entry exists, which is more than a lock stored as false: the revert
  // removes the record itself.
  EXPECT_EQ(model->ReadSetting(QString::fromLatin1(mr::objsrv::kDeliveredToolSection), u"/Brakes/BrakeSig|Locked"_qs, &value), S_FALSE);
  // The imported file is the last document. Locking and reverting must not turn it into an
  // ordinary workspace file, or later tool data would be written into it.
  EXPECT_TRUE(model->DocumentDelivered(model->DocumentCount() - 1));
}

// A file whose root names no schema location is read in the workspace's release, said so in
// one line, and written back without one.
TEST_F(XmlDeliveryTest, AFileWithoutSchemaLocationIsReadInTheWorkspacesRelease) {
  QByteArray text = mr::test::FileBytes(DeliveryData(QStringLiteral("system.arxml")));
  text.replace(" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_00051.xsd\"", "");
  // The replacement matches one exact spelling and does nothing when the fixture is written
  // otherwise. This stops the test before it could pass on a file that still names its schema.
  ASSERT_FALSE(text.contains("schemaLocation"));
  const QString file = dir.filePath(QStringLiteral("system.arxml"));
  ASSERT_TRUE(DeliveryWrite(file, text));
  ImExServer::FileInfo info;
  ASSERT_EQ(server.ExamineFile(file, &info), S_OK);
  EXPECT_TRUE(info.autosar4);
  ASSERT_EQ(server.Import({file}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  // The output holds the lines of both the examination and the import, and the remark may appear
  // once in all of them.
  EXPECT_EQ(output.filter(u"names no schema"_qs).size(), 1) << output.join(u'\n').toStdString();
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(mr::test::FileBytes(file), text) << "taken as it stands";
  // Opened with the workspace and changed, it is written without a schema location.
  ComPtr<mr::objsrv::Model> reopened = mr::objsrv::Model::Create();
  ASSERT_EQ(reopened->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(reopened->FindByPath(u"/System/VehSpeedSig"_qs, &e), S_OK);
  // Without a change the save leaves the file alone, so an edit is needed to see what the writer
  // makes of a root without a schema location.
  ASSERT_EQ(e->SetShortName(u"VehSpeedSignal"_qs), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(reopened), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray saved = mr::test::FileBytes(file);
  EXPECT_TRUE(saved.contains("VehSpeedSignal"));
  EXPECT_FALSE(saved.contains("schemaLocation")) << saved.left(300).toStdString();
  ExpectDeliverySchemaValid(file, 32, true);
}

// The export of a component type alone: by default it holds what the type refers to, so that
// nothing points outside the file; without the referenced elements it names what it leaves out.
TEST_F(XmlDeliveryTest, AnExportHoldsWhatItRefersToOrNamesIt) {
  ComPtr<mr::objsrv::ICollection> c;
  ASSERT_EQ(model->CreateCollection(&c), S_OK);
  ComPtr<mr::objsrv::IElement> type;
  ASSERT_EQ(model->FindByPath(u"/Components/Speedometer"_qs, &type), S_OK);
  c->Add(type.Get());
  for (bool referenced : {true, false}) {
    SCOPED_TRACE(referenced);
    // Otherwise the second round would also find the lines about outside references from the
    // first.
    output.clear();
    server.SetExportReferencedElements(referenced);
    const QString out = dir.filePath(referenced ? u"whole.arxml"_qs : u"alone.arxml"_qs);
    ASSERT_EQ(server.Export(c.Get(), out), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    const QStringList outside = output.filter(u"is referred to by the export but not in it"_qs);
    const QByteArray text = mr::test::FileBytes(out);
    if (referenced) {
      EXPECT_TRUE(text.contains("<SHORT-NAME>SpeedIf</SHORT-NAME>"));
      EXPECT_TRUE(text.contains("<SHORT-NAME>Speed_T</SHORT-NAME>"));
      // Only what the workspace itself lacks stays outside.
      for (const QString& line : outside) {
        // A line starts with the path, so "/Interfaces/SpeedIf is referred to by ..." gives
        // "/Interfaces/SpeedIf". `held` stays null when the workspace has no such element, the one
        // good reason for leaving it out of this export.
        ComPtr<mr::objsrv::IElement> held;
        model->FindByPath(line.section(u' ', 0, 0), &held);
        EXPECT_FALSE(held) << line.toStdString();
      }
    } else {
      EXPECT_FALSE(text.contains("<SHORT-NAME>SpeedIf</SHORT-NAME>"));
      // contains on a list compares whole lines, unlike filter, so the wording must match to the
      // full stop.
      EXPECT_TRUE(outside.contains(u"/Interfaces/SpeedIf is referred to by the export but not in it."_qs))
          << output.join(u'\n').toStdString();
    }
    // An export must be valid in either mode, even where its references lead outside the file.
    ExpectDeliverySchemaValid(out, 32);
  }
}

}  // namespace
