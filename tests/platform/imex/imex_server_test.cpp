#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/imex/imex_server.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"

using namespace mr::imex;
using mr::com::ComPtr;

namespace {

QString Data(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + name; }

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ImExServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitImex();
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    McfFile m = NewMcf(mcf, *SchemaByCode(32), QString());
    for (const char* f : {"components.arxml", "interfaces.arxml", "datatypes.arxml"}) {
      QFile::copy(Data(QString::fromUtf8(f)), dir.filePath(QString::fromUtf8(f)));
      McfFileRef r;
      r.arxml = QString::fromUtf8(f);
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    ASSERT_TRUE(SaveMcfFile(m, mcf, &err));
    ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    server.SetObjectServer(model.Get());
  }
  ComPtr<mr::objsrv::IElement> Find(const char* path) {
    ComPtr<mr::objsrv::IElement> e;
    model->FindByPath(QString::fromUtf8(path), &e);
    return e;
  }
  QTemporaryDir dir;
  QString mcf;
  ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  ImExServer server;
};

}  // namespace

TEST_F(ImExServerTest, SchemaNamesForTheExportCodes) {
  QString name;
  for (int code : {24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}) EXPECT_EQ(server.GetSchemaName(code, 32, &name), S_OK) << code;
  server.GetSchemaName(33, 32, &name);
  EXPECT_EQ(name, QStringLiteral("AUTOSAR 4.3.1"));
  for (int code : {0, 7, 20, 22, 23, 26, 37}) EXPECT_EQ(server.GetSchemaName(code, 32, &name), E_INVALIDARG) << code;
}

TEST_F(ImExServerTest, ExportsTheSelectionWithTopLevelOwners) {
  ComPtr<mr::objsrv::ICollection> c;
  ASSERT_EQ(model->CreateCollection(&c), S_OK);
  ComPtr<mr::objsrv::IElement> port = Find("/Components/Speedometer/SpeedIn");
  ASSERT_TRUE(port);
  c->Add(port.Get());
  c->Add(Find("/Interfaces/Modes").Get());
  ASSERT_EQ(server.SetSchemaVersion(34), S_OK);
  server.SetCreateUuids(true);
  const QString out = dir.filePath(QStringLiteral("out.arxml"));
  ASSERT_EQ(server.Export(c.Get(), out), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray text = ReadAll(out);
  EXPECT_TRUE(text.contains("AUTOSAR_00046.xsd"));
  EXPECT_TRUE(text.contains("<SHORT-NAME>Speedometer</SHORT-NAME>"));  // the port's component type
  EXPECT_TRUE(text.contains("<MODE-DECLARATION-GROUP UUID=\""));    // the package's content, with a new UUID
  EXPECT_FALSE(text.contains("<SHORT-NAME>Cluster</SHORT-NAME>"));
  EXPECT_FALSE(text.contains("<SHORT-NAME>SpeedIf</SHORT-NAME>"));
  EXPECT_EQ(server.SetSchemaVersion(20), E_INVALIDARG);
  mr::com::TakeErrorInfo();

  ImExServer::FileInfo info;
  ASSERT_EQ(server.ExamineFile(out, &info), S_OK);
  EXPECT_EQ(info.schemaCode, 34);
  EXPECT_TRUE(info.autosar4);
  EXPECT_EQ(server.ExamineFile(Data(QStringLiteral("broken/truncated.arxml")), &info), MR_E_FILE_FORMAT);
  mr::com::TakeErrorInfo();
}

TEST_F(ImExServerTest, ImportAddsFilesOrChangesNothing) {
  const int before = model->DocumentCount();
  EXPECT_EQ(server.Import({Data(QStringLiteral("components.arxml"))}), MR_E_NAME_EXISTS);
  EXPECT_TRUE(mr::com::TakeErrorInfo().description.contains(QStringLiteral("components.arxml: /Components/")));
  EXPECT_EQ(server.Import({Data(QStringLiteral("system.arxml")), Data(QStringLiteral("broken/truncated.arxml"))}), MR_E_FILE_FORMAT);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(model->DocumentCount(), before);
  QFile::copy(Data(QStringLiteral("system.arxml")), dir.filePath(QStringLiteral("system.arxml")));
  ASSERT_EQ(server.Import({dir.filePath(QStringLiteral("system.arxml"))}), S_OK);
  EXPECT_EQ(model->DocumentCount(), before + 1);
  EXPECT_TRUE(Find("/System/VehSpeedSig"));
  ASSERT_EQ(model->Save(), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  McfFile m;
  ReadError e;
  ASSERT_TRUE(ReadMcfFile(mcf, &m, &e));
  EXPECT_EQ(m.fileRefs.back().arxml, QStringLiteral("system.arxml"));
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("system.arxml"))), ReadAll(Data(QStringLiteral("system.arxml"))));
}

namespace {

// With replacing on, a file's element takes the place of the model's element of the same path;
// two files that define one element still refuse the import, and then nothing changes.
TEST_F(ImExServerTest, ReplacingImportPutsTheFilesElementsInPlace) {
  server.SetReplaceExisting(true);
  const QString copy = dir.filePath(QStringLiteral("copy/components.arxml"));
  QDir().mkpath(QFileInfo(copy).absolutePath());
  ASSERT_TRUE(QFile::copy(Data(QStringLiteral("components.arxml")), copy));
  const QString twice = dir.filePath(QStringLiteral("twice/components.arxml"));
  QDir().mkpath(QFileInfo(twice).absolutePath());
  ASSERT_TRUE(QFile::copy(Data(QStringLiteral("components.arxml")), twice));
  const int before = model->DocumentCount();
  EXPECT_EQ(server.Import({copy, twice}), MR_E_NAME_EXISTS);
  mr::com::TakeErrorInfo();
  EXPECT_EQ(model->DocumentCount(), before);

  ComPtr<mr::objsrv::IElement> old = Find("/Components/Speedometer");
  ASSERT_TRUE(old);
  ASSERT_EQ(server.Import({copy}), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(model->DocumentCount(), before + 1);
  // The workspace's element is gone; the one of the file has its path.
  QString name;
  EXPECT_TRUE(FAILED(old->GetShortName(&name)));
  mr::com::TakeErrorInfo();
  ComPtr<mr::objsrv::IElement> now = Find("/Components/Speedometer");
  ASSERT_TRUE(now);
  EXPECT_EQ(now->GetShortName(&name), S_OK);
}

}  // namespace
