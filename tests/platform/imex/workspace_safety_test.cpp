// Careless and hostile input to a workspace: a file listed twice, outside DTDs, deep nesting,
// special files as inputs, a save that fails halfway and the leftovers of a save that was killed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/xml/doctree.h"
#include "tests/platform/xml/loopback_listener.h"
#include "tests/platform/imex/staged_by_ended_writer.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mr::imex;
using mr::objsrv::Model;

namespace {

QString FixtureWorkspaceSafety(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + name; }

void Put(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(content);
}

// A folder with copies of the fixtures and a workspace file W.mcf listing them by the given texts.
struct SafetyWorkspace {
  QTemporaryDir dir;
  QString mcf;
  explicit SafetyWorkspace(const QStringList& fixtures) {
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    for (const QString& f : fixtures) EXPECT_TRUE(QFile::copy(FixtureWorkspaceSafety(f), dir.filePath(f)));
    List(fixtures);
  }
  void List(const QStringList& texts) {
    McfFile m = NewMcf(mcf, *SchemaByCode(32), QString());
    for (const QString& t : texts) {
      McfFileRef r;
      r.arxml = t;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    EXPECT_TRUE(SaveMcfFile(m, mcf, &err)) << err.toStdString();
  }
  // Every entry of the folder (hidden ones too) with its content; special files are not read.
  QMap<QString, QByteArray> Snapshot() const {
    QMap<QString, QByteArray> s;
    for (const QFileInfo& fi : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
      s[fi.fileName()] = fi.isFile() ? mr::test::FileBytes(fi.filePath()) : QByteArray("(special)");
    return s;
  }
};

class WorkspaceSafety : public ::testing::Test {
 protected:
  void SetUp() override { InitImex(); }
  mr::com::ComPtr<Model> model = Model::Create();
  QString LastError() { return mr::com::TakeErrorInfo().description; }
};

TEST_F(WorkspaceSafety, FileListedTwiceIsRefusedBeforeAnythingLoads) {
  struct Case {
    const char* name;
    QStringList texts;
  } cases[] = {
      {"same text", {"components.arxml", "datatypes.arxml", "datatypes.arxml"}},
      {"through ..", {"datatypes.arxml", "components.arxml", "sub/../datatypes.arxml"}},
      {"backslashes", {"datatypes.arxml", ".\\datatypes.arxml"}},
      {"through a link", {"datatypes.arxml", "link.arxml"}},
  };
  for (const Case& c : cases) {
    SafetyWorkspace ws({"components.arxml", "datatypes.arxml"});
    ASSERT_TRUE(QDir().mkdir(ws.dir.filePath(QStringLiteral("sub"))));
    ASSERT_TRUE(QFile::link(ws.dir.filePath(QStringLiteral("datatypes.arxml")), ws.dir.filePath(QStringLiteral("link.arxml"))));
    ws.List(c.texts);
    LoadedWorkspace loaded;
    ReadError err;
    EXPECT_FALSE(LoadWorkspace(ws.mcf, &loaded, &err)) << c.name;
    EXPECT_TRUE(err.message.contains(QStringLiteral("listed twice"))) << c.name << ": " << err.Text().toStdString();
    EXPECT_TRUE(err.message.contains(QStringLiteral("datatypes.arxml"))) << c.name;

    mr::com::ComPtr<Model> m = Model::Create();
    EXPECT_NE(m->Open(ws.mcf, QString(), 0), S_OK) << c.name;
    EXPECT_TRUE(LastError().contains(QStringLiteral("listed twice"))) << c.name;
    EXPECT_EQ(m->DocumentCount(), 0) << c.name;
  }
}

TEST_F(WorkspaceSafety, OutsideDtdOfAWorkspaceFileIsNeverReadNorFetched) {
  QTemporaryDir dir;
  const QString secret = dir.filePath(QStringLiteral("shadow"));
  Put(secret, "root:SECRET-HASH:19000::::::\n");
  LoopbackListener listener;
  const QByteArray url = listener.Url();
  const QByteArray body = "<MCF ARSCHEMA=\"430\"><NAME>W</NAME></MCF>\n";
  struct Case {
    const char* name;
    QByteArray doctype;
  } cases[] = {
      {"SYSTEM path", "<!DOCTYPE MCF SYSTEM \"" + QFile::encodeName(secret) + "\">"},
      {"SYSTEM file URL", "<!DOCTYPE MCF SYSTEM \"file://" + QFile::encodeName(secret) + "\">"},
      {"SYSTEM http", "<!DOCTYPE MCF SYSTEM \"" + url + "/mcf.dtd\">"},
      {"PUBLIC", "<!DOCTYPE MCF PUBLIC \"-//Example//MCF//EN\" \"" + url + "/mcf.dtd\">"},
      {"SYSTEM with internal subset", "<!DOCTYPE MCF SYSTEM \"" + url + "/mcf.dtd\" [<!ELEMENT NAME (#PCDATA)>]>"},
      {"outside parameter entity", "<!DOCTYPE MCF [<!ENTITY % p SYSTEM \"" + url + "/p.dtd\"> %p;]>"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QStringLiteral("W.mcf"));
    Put(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + c.doctype + "\n" + body);
    McfFile m;
    ReadError err;
    EXPECT_FALSE(ReadMcfFile(path, &m, &err)) << c.name;
    EXPECT_EQ(err.file, path) << c.name;
    EXPECT_GT(err.line, 0) << c.name << ": " << err.Text().toStdString();
    EXPECT_FALSE(err.Text().contains(QStringLiteral("SECRET"))) << c.name << ": " << err.Text().toStdString();
    EXPECT_FALSE(listener.SomeoneConnected()) << c.name;
  }
  // The AUTOSAR reader refuses a document type of any kind, before anything is read.
  const QString arxml = dir.filePath(QStringLiteral("t.arxml"));
  Put(arxml, "<?xml version=\"1.0\"?>\n<!DOCTYPE AUTOSAR SYSTEM \"" + url + "/a.dtd\">\n<AUTOSAR/>\n");
  mr::xml::DocTree tree;
  const ReadResult r = ReadArxmlFile(arxml, tree);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.line, 2);
  EXPECT_FALSE(listener.SomeoneConnected());
}

// <AUTOSAR> with one package whose admin data hold `depth` nested special data groups.
QByteArray DeepFile(int depth) {
  QByteArray s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://autosar.org/schema/r4.0 "
      "AUTOSAR_00046.xsd\"><AR-PACKAGES><AR-PACKAGE><SHORT-NAME>P</SHORT-NAME><ADMIN-DATA><SDGS>\n";
  for (int i = 0; i < depth; ++i) s += "<SDG GID=\"g\">";
  for (int i = 0; i < depth; ++i) s += "</SDG>";
  return s + "\n</SDGS></ADMIN-DATA></AR-PACKAGE></AR-PACKAGES></AUTOSAR>\n";
}

TEST_F(WorkspaceSafety, DeepNestingIsRefusedWithItsPositionAndDeepTreesWriteBounded) {
  QTemporaryDir dir;
  const QString deep = dir.filePath(QStringLiteral("deep.arxml"));
  Put(deep, DeepFile(10000));
  mr::xml::DocTree tree;
  ReadResult r = ReadArxmlFile(deep, tree);
  ASSERT_FALSE(r.ok);
  EXPECT_TRUE(r.error.message.contains(QStringLiteral("nested deeper than 256"))) << r.error.Text().toStdString();
  EXPECT_EQ(r.error.line, 3);
  EXPECT_GT(r.error.column, 0);
  EXPECT_EQ(tree.NodeCount(), 1u);  // left empty

  const QString fine = dir.filePath(QStringLiteral("fine.arxml"));
  Put(fine, DeepFile(200));
  r = ReadArxmlFile(fine, tree);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();

  // A tree built deeper than any reader takes (by edits) copies and writes without recursion,
  // and its lines stop growing at a bounded indentation.
  using mr::xml::Names;
  mr::xml::DocTree built;
  mr::xml::NodeId n = built.AppendElementFast(built.DocumentNode(), Names::Intern("AUTOSAR"));
  for (int i = 0; i < 100000; ++i) n = built.AppendElementFast(n, Names::Intern("SDG"));
  mr::xml::DocTree copy;
  copy.Append(copy.DocumentNode(), copy.CopySubtree(built, built.Root()));
  EXPECT_EQ(copy.NodeCount(), built.NodeCount());
  const std::string text = WriteArxml(copy);
  std::size_t longest = 0;
  for (std::size_t b = 0, e; b < text.size(); b = e + 1) {
    e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    longest = std::max(longest, e - b);
  }
  EXPECT_LE(longest, 200u);
  EXPECT_EQ(text, WriteArxml(built));
}

TEST_F(WorkspaceSafety, SpecialFilesAsInputsAreRefusedAtOnce) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("pipe.arxml"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString fifoMcf = dir.filePath(QStringLiteral("pipe.mcf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifoMcf).constData(), 0600), 0);
  for (const QString& path : {fifo, QStringLiteral("/dev/zero")}) {
    mr::xml::DocTree tree;
    const ReadResult r = ReadArxmlFile(path, tree);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.message.contains(QStringLiteral("not a regular file"))) << r.error.Text().toStdString();
  }
  for (const QString& path : {fifoMcf, QStringLiteral("/dev/zero")}) {
    McfFile m;
    ReadError err;
    EXPECT_FALSE(ReadMcfFile(path, &m, &err));
    EXPECT_TRUE(err.message.contains(QStringLiteral("not a regular file"))) << err.Text().toStdString();
  }
  // A workspace listing a pipe fails to open instead of blocking.
  SafetyWorkspace ws({"datatypes.arxml"});
  ASSERT_EQ(::mkfifo(QFile::encodeName(ws.dir.filePath(QStringLiteral("p.arxml"))).constData(), 0600), 0);
  ws.List({"datatypes.arxml", "p.arxml"});
  EXPECT_NE(model->Open(ws.mcf, QString(), 0), S_OK);
  EXPECT_TRUE(LastError().contains(QStringLiteral("p.arxml")));
}

TEST_F(WorkspaceSafety, SaveThatFailsOnALaterFileLeavesEveryFileOld) {
  SafetyWorkspace ws({"components.arxml", "datatypes.arxml", "interfaces.arxml"});
  ASSERT_EQ(model->Open(ws.mcf, QString(), 0), S_OK) << LastError().toStdString();
  for (const char* path : {"/Components/Speedometer", "/DataTypes/Ptr_T", "/Interfaces/TickIf"}) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    ASSERT_EQ(model->FindByPath(QString::fromLatin1(path), &e), S_OK) << path;
    ASSERT_EQ(e->SetShortName(QStringLiteral("Renamed")), S_OK) << path;
  }
  for (int i = 0; i < model->DocumentCount(); ++i) ASSERT_TRUE(model->DocumentModified(i));
  // The last file written can no longer be replaced: its place is taken by a pipe.
  const QString last = ws.dir.filePath(QStringLiteral("interfaces.arxml"));
  ASSERT_TRUE(QFile::remove(last));
  ASSERT_EQ(::mkfifo(QFile::encodeName(last).constData(), 0600), 0);
  auto before = ws.Snapshot();
  EXPECT_NE(mr::test::SaveChecked(model), S_OK);
  EXPECT_TRUE(LastError().contains(QStringLiteral("interfaces.arxml")));
  EXPECT_EQ(ws.Snapshot(), before);  // the first two are old, and no temporary file is left
}

TEST_F(WorkspaceSafety, OpenRemovesLeftoversOfAKilledSaveAndRefusesAForgedJournal) {
  SafetyWorkspace ws({"components.arxml", "datatypes.arxml"});
  const auto clean = ws.Snapshot();
  // A kill before the journal: temporary files beside the workspace's files, the files old.
  mr::test::StagedByEndedWriter(ws.dir.filePath(QStringLiteral("datatypes.arxml")));
  mr::test::StagedByEndedWriter(ws.mcf);
  LoadedWorkspace loaded;
  ReadError err;
  ASSERT_TRUE(LoadWorkspace(ws.mcf, &loaded, &err)) << err.Text().toStdString();
  EXPECT_TRUE(loaded.recoveryNote.contains(QStringLiteral("were removed"))) << loaded.recoveryNote.toStdString();
  EXPECT_EQ(ws.Snapshot(), clean);

  // A journal that names anything but a file's own temporary file is not followed.
  const QString victim = ws.dir.filePath(QStringLiteral("components.arxml"));
  QByteArray crafted;
  ASSERT_TRUE(SaveJournalText(SaveJournalPath(ws.mcf), {mr::xml::StagedFile{victim, ws.mcf, 0, false}}, &crafted));
  Put(SaveJournalPath(ws.mcf), crafted);
  EXPECT_FALSE(LoadWorkspace(ws.mcf, &loaded, &err));
  EXPECT_TRUE(err.message.contains(QStringLiteral("interrupted save"))) << err.Text().toStdString();
  EXPECT_EQ(mr::test::FileBytes(victim), clean.value(QStringLiteral("components.arxml")));
  EXPECT_EQ(mr::test::FileBytes(ws.mcf), clean.value(QStringLiteral("W.mcf")));
}

}  // namespace
