// A settings store the workspace file may not name refuses the open whatever else is wrong with
// the workspace: its refusal is said before a listed file that is missing, listed twice or
// broken, the open reads nothing of the store, writes nothing, and the model keeps what it held.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/com/comerror.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "tests/file_hashes.h"

using namespace mr::imex;

namespace {

QString StoreFixture(const QString& name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + name; }

constexpr const char* kStoreRefusal = "cannot be the workspace's settings store: it is a file the workspace lists";

// W.mcf in a folder of its own, listing copies of two fixtures and whatever a case adds, its
// settings store entry naming the second listed file (the first one broken where asked).
struct RefusedStoreWorkspace {
  QTemporaryDir dir;
  QString mcf;
  explicit RefusedStoreWorkspace(const QStringList& moreRefs, bool brokenFirst = false) {
    mcf = dir.filePath(QStringLiteral("W.mcf"));
    const QStringList copied{QStringLiteral("components.arxml"), QStringLiteral("interfaces.arxml")};
    for (const QString& f : copied) {
      EXPECT_TRUE(QFile::copy(StoreFixture(f), dir.filePath(f)));
      QFile::setPermissions(dir.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
    }
    if (brokenFirst) {
      QFile broken(dir.filePath(copied.front()));
      EXPECT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
      broken.write("<?xml version=\"1.0\"?>\n<AUTOSAR><AR-PACKAGES><AR-PACKAGE></AUTOSAR>\n");
    }
    McfFile m = NewMcf(mcf, *SchemaByCode(32), QString());
    m.profileSettings = copied.back();
    for (const QString& ref : copied + moreRefs) {
      McfFileRef r;
      r.arxml = ref;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
    }
    QString err;
    EXPECT_TRUE(SaveMcfFile(m, mcf, &err)) << err.toStdString();
  }
};

struct RefusedStoreCase {
  const char* what;
  QStringList moreRefs;
  bool brokenFirst;
};

const RefusedStoreCase kRefusedStoreCases[] = {
    {"every listed file there and sound", {}, false},
    {"a listed file missing", {QStringLiteral("no/such.arxml")}, false},
    {"a file listed twice", {QStringLiteral("./components.arxml")}, false},
    {"a listed file broken", {}, true},
};

TEST(SettingsStoreOpen, ARefusedStoreIsSaidFirstAndLeavesTheWorkspaceAsItWas) {
  for (const RefusedStoreCase& c : kRefusedStoreCases) {
    RefusedStoreWorkspace ws(c.moreRefs, c.brokenFirst);
    const auto before = mr::test::FolderHashes(ws.dir.path());
    LoadedWorkspace w;
    w.mcf.name = QStringLiteral("untouched");
    ReadError e;
    EXPECT_FALSE(LoadWorkspace(ws.mcf, &w, &e)) << c.what;
    EXPECT_TRUE(e.Text().contains(QString::fromUtf8(kStoreRefusal))) << c.what << ": " << e.Text().toStdString();
    EXPECT_EQ(w.mcf.name, QStringLiteral("untouched")) << c.what;
    EXPECT_TRUE(w.documents.empty()) << c.what;
    EXPECT_EQ(mr::test::FolderHashes(ws.dir.path()), before) << c.what;
  }
}

// The look runs beside the whole load: the read begins, the refusal comes with its end, and once
// said no document is handed on to be indexed.
TEST(SettingsStoreOpen, ARefusalHandsOnNoFurtherDocument) {
  RefusedStoreWorkspace ws({});
  const auto before = mr::test::FolderHashes(ws.dir.path());
  LoadedWorkspace w;
  ReadError e;
  ASSERT_TRUE(BeginLoadWorkspace(ws.mcf, &w, &e)) << e.Text().toStdString();
  ASSERT_TRUE(w.reading);
  ASSERT_EQ(w.documents.size(), 2u);
  ReadError said;
  EXPECT_TRUE(w.reading->StoreRefused(&said));
  EXPECT_TRUE(said.Text().contains(QString::fromUtf8(kStoreRefusal))) << said.Text().toStdString();
  for (std::size_t i = 0; i < w.documents.size(); ++i) EXPECT_FALSE(w.reading->Arrive(i)) << i;
  ReadError finished;
  EXPECT_FALSE(FinishLoadWorkspace(&w, &finished));
  EXPECT_EQ(finished.Text(), said.Text());
  EXPECT_TRUE(w.settingsPath.isEmpty());  // the store is not read
  w.reading.reset();
  EXPECT_EQ(mr::test::FolderHashes(ws.dir.path()), before);
}

// The user's path: the object server's open, which keeps the workspace it had.
TEST(SettingsStoreOpen, TheObjectServersOpenKeepsTheModelItHad) {
  InitImex();
  RefusedStoreWorkspace good({});
  McfFile sound;
  QString err;
  ASSERT_TRUE(ReadMcfFile(good.mcf, &sound, nullptr));
  sound.profileSettings.clear();
  ASSERT_TRUE(SaveMcfFile(sound, good.mcf, &err)) << err.toStdString();
  auto model = mr::objsrv::Model::Create();
  ASSERT_EQ(model->Open(good.mcf, QString(), 0), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const std::size_t elements = model->ElementCount();
  ASSERT_GT(elements, 1u);
  for (const RefusedStoreCase& c : kRefusedStoreCases) {
    RefusedStoreWorkspace ws(c.moreRefs, c.brokenFirst);
    const auto before = mr::test::FolderHashes(ws.dir.path());
    EXPECT_TRUE(FAILED(model->Open(ws.mcf, QString(), 0))) << c.what;
    const QString said = mr::com::TakeErrorInfo().description;
    EXPECT_TRUE(said.contains(QString::fromUtf8(kStoreRefusal))) << c.what << ": " << said.toStdString();
    EXPECT_EQ(model->ElementCount(), elements) << c.what;
    EXPECT_EQ(model->DocumentCount(), 2) << c.what;
    EXPECT_EQ(mr::test::FolderHashes(ws.dir.path()), before) << c.what;
  }
}

}  // namespace
