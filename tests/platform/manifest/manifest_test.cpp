/*
 * Checks how a table of components and versions becomes status bits, component lists and a verdict
 * on consistency, as seen through two COM-style facades. A test gets its facade from ProgIdFactory
 * or builds one around a table with MakeManifestServer, then asks it for the component list of an
 * application number. Helpers copy such a list into plain rows for comparison or ask the server
 * for its verdict on it. Class registrations live in the factory, outside the fixture, and they
 * change the outcome, so they are undone after each test.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "mr_version.h"
#include "platform/com/factory.h"
#include "platform/manifest/manifest.h"

using namespace mr::manifest;
using mr::com::ComObject;
using mr::com::ComPtr;
using mr::com::IUnknown;
using mr::com::ProgIdFactory;

namespace {

const QString kObjSrv = QStringLiteral("Ostrel.Merovan.Pentaro.BOCompatibility.BOFunctionality.MrObjSrv");
const QString kImEx = QStringLiteral("Ostrel.Merovan.Pnt.ImExServer4");

// Offers nothing beyond IUnknown, which is enough where a test needs a class to be registered or
// an object to be created.
class Dummy final : public ComObject<IUnknown> {};

// One component as plain values. status starts at -1, so a getter that succeeds without writing it
// cannot pass for status 0.
struct Row {
  QString description, file, className, path;
  Version required{}, found{};
  std::int32_t status = -1;
};

// Uses EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
// in a function that returns one.
template <class Item>
Row ReadRow(Item* item) {
  Row r;
  EXPECT_EQ(item->GetRequiredInfo(&r.description, &r.file, &r.required[0], &r.required[1], &r.required[2],
                                  &r.required[3]),
            S_OK);
  EXPECT_EQ(item->GetFoundInfo(&r.className, &r.path, &r.found[0], &r.found[1], &r.found[2], &r.found[3]), S_OK);
  EXPECT_EQ(item->get_Status(&r.status), S_OK);
  return r;
}

// Items are numbered from 1 up to and including the count. Attach takes over the reference handed
// out by get_Item without adding another. A null item is skipped, which leaves the result shorter
// than the count.
QList<Row> Rows(IManifestComponentList* list) {
  QList<Row> rows;
  std::int32_t n = 0;
  EXPECT_EQ(list->get_Count(&n), S_OK);
  for (std::int32_t i = 1; i <= n; ++i) {
    IManifestComponent* raw = nullptr;
    EXPECT_EQ(list->get_Item(i, &raw), S_OK);
    ComPtr<IManifestComponent> item = ComPtr<IManifestComponent>::Attach(raw);
    if (item) rows << ReadRow(item.Get());
  }
  return rows;
}

// Fetches a new list on each call, so it sees registrations made since the last one. The answer
// starts as true, so a false result has to come from the server.
bool Consistent(IApplicationManifest* m, std::int32_t app) {
  IManifestComponentList* raw = nullptr;
  EXPECT_EQ(m->GetApplication(app, &raw), S_OK);
  ComPtr<IManifestComponentList> list = ComPtr<IManifestComponentList>::Attach(raw);
  VARIANT_BOOL ok = VARIANT_TRUE;
  EXPECT_EQ(m->CheckApplication(list.Get(), 0, &ok), S_OK);
  return IsVariantTrue(ok);
}

class ManifestTest : public ::testing::Test {
 protected:
  void SetUp() override { Init(); }
  // Also covers names a test did not register, so each test can begin with these classes
  // unregistered.
  void TearDown() override {
    for (const QString& p : {kObjSrv, kImEx, QStringLiteral("Test.Thing")}) ProgIdFactory::Unregister(p);
  }
  // Called by the tests themselves and not by SetUp, so that a test can first look at the state
  // without these classes.
  static void RegisterOurClasses() {
    for (const QString& p : {kObjSrv, kImEx})
      ProgIdFactory::Register(p, [] { return ComPtr<IUnknown>(new Dummy); });
  }
};

TEST_F(ManifestTest, ServerIsCreatedByClassIdAndListsTheBuild) {
  RegisterOurClasses();
  ComPtr<IApplicationManifest> m;
  // The factory takes a class id in place of a ProgID here, and has to find it in lower case.
  ASSERT_EQ(ProgIdFactory::Create(QString::fromLatin1(kManifestServerClass).toLower(), &m), S_OK);
  ASSERT_TRUE(m);

  // On Linux this link points to the running program; resolving it gives the folder the program
  // really lies in, whatever the working directory is.
  const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QLatin1Char('/');
  QString required, available;
  VARIANT_BOOL result = VARIANT_FALSE;
  ASSERT_EQ(m->Initialize(folder, &required, &available, &result), S_OK);
  const QString build = QStringLiteral(MR_VERSION_TEXT) + QStringLiteral(".0");
  EXPECT_EQ(required, build);
  EXPECT_EQ(available, build);

  for (std::int32_t app : {kDesignProgram, kConsoleTools}) {
    IManifestComponentList* raw = nullptr;
    ASSERT_EQ(m->GetApplication(app, &raw), S_OK);
    ComPtr<IManifestComponentList> list = ComPtr<IManifestComponentList>::Attach(raw);
    const QList<Row> rows = Rows(list.Get());
    // Fatal, because the next line reads the first row.
    ASSERT_GE(rows.size(), 5);
    EXPECT_EQ(rows[0].file, QStringLiteral("mr_com"));
    for (const Row& r : rows) {
      EXPECT_EQ(r.status, 0) << r.file.toStdString();
      EXPECT_EQ(r.required, BuildVersion());
      EXPECT_EQ(r.found, BuildVersion());
      // Our components are linked into the running program.
      EXPECT_EQ(r.path, QStringLiteral("test_manifest"));
    }
    EXPECT_TRUE(Consistent(m.Get(), app));
  }
  // The design program has its window libraries besides the platform ones.
  IManifestComponentList* raw = nullptr;
  m->GetApplication(kDesignProgram, &raw);
  ComPtr<IManifestComponentList> design = ComPtr<IManifestComponentList>::Attach(raw);
  // raw can be used again without a leak, as the design pointer already owns the previous list.
  m->GetApplication(kConsoleTools, &raw);
  ComPtr<IManifestComponentList> console = ComPtr<IManifestComponentList>::Attach(raw);
  EXPECT_GT(Rows(design.Get()).size(), Rows(console.Get()).size());
}

// Components without a class name are unaffected by registration and stay at status 0. One
// component of the console tools names a class, and that alone makes the whole application
// inconsistent.
TEST_F(ManifestTest, UnregisteredClassMakesItsComponentInconsistent) {
  ComPtr<IApplicationManifest> m = MakeManifestServer(BuiltInManifest());
  IManifestComponentList* raw = nullptr;
  ASSERT_EQ(m->GetApplication(kConsoleTools, &raw), S_OK);
  ComPtr<IManifestComponentList> list = ComPtr<IManifestComponentList>::Attach(raw);
  int missing = 0;
  for (const Row& r : Rows(list.Get())) {
    if (r.className.isEmpty()) {
      EXPECT_EQ(r.status, 0);
    } else {
      EXPECT_EQ(r.status, kStatusClassMissing) << r.file.toStdString();
      ++missing;
    }
  }
  EXPECT_EQ(missing, 1);
  EXPECT_FALSE(Consistent(m.Get(), kConsoleTools));
  RegisterOurClasses();
  // The same server now gives the other answer, so registration is looked up when it is asked and
  // not fixed when it is created.
  EXPECT_TRUE(Consistent(m.Get(), kConsoleTools));
}

TEST_F(ManifestTest, StatusBitsOfAGivenTable) {
  // A found version of nullopt stands for a component that could not be found. The path is built
  // from the name, so "same" gives lib/same.
  auto entry = [](const char* file, Version required, std::optional<Version> found, bool optional = false) {
    ComponentEntry c;
    c.fileName = QString::fromLatin1(file);
    c.relativePath = QStringLiteral("lib/") + c.fileName;
    c.required = required;
    c.found = found;
    c.optional = optional;
    return c;
  };
  struct Case {
    ComponentEntry entry;
    std::int32_t status;
  };
  const QList<Case> cases{
      {entry("same", {1, 2, 3, 4}, Version{1, 2, 3, 4}), 0},
      {entry("newer-build", {1, 2, 3, 4}, Version{1, 2, 4, 0}), 0},
      {entry("newer-minor", {1, 2, 0, 0}, Version{1, 3, 0, 0}), kStatusVersionMismatch},
      {entry("older-major", {2, 0, 0, 0}, Version{1, 9, 0, 0}), kStatusVersionMismatch},
      {entry("older-patch", {1, 2, 3, 0}, Version{1, 2, 2, 9}), kStatusOlderBuild},
      {entry("older-build", {1, 2, 3, 4}, Version{1, 2, 3, 1}), kStatusOlderBuild},
      {entry("absent", {1, 0, 0, 0}, std::nullopt), kStatusCannotLoad},
      {entry("optional", {1, 0, 0, 0}, std::nullopt, true), kStatusNotChecked | kStatusCannotLoad},
  };
  ManifestTable t;
  t.requiredVersion = QStringLiteral("1.0");
  t.availableVersion = QStringLiteral("1.0");
  for (const Case& c : cases) {
    EXPECT_EQ(ComponentStatus(c.entry), c.status) << c.entry.fileName.toStdString();
    // The index 7 is simply this table's application number. Rows come back in the order of entry,
    // which the checks by index below depend on.
    t.applications[7] << c.entry;
  }
  ComPtr<IApplicationManifest> m = MakeManifestServer(t);
  QString req, avail;
  // The last argument may be null when the caller does not want the result.
  ASSERT_EQ(m->Initialize(QStringLiteral("/opt/x/"), &req, &avail, nullptr), S_OK);
  IManifestComponentList* raw = nullptr;
  ASSERT_EQ(m->GetApplication(7, &raw), S_OK);
  ComPtr<IManifestComponentList> list = ComPtr<IManifestComponentList>::Attach(raw);
  const QList<Row> rows = Rows(list.Get());
  ASSERT_EQ(rows.size(), cases.size());
  // The path is the entry's relative one; the folder given to Initialize is not put in front of
  // it.
  EXPECT_EQ(rows[1].path, QStringLiteral("lib/newer-build"));
  EXPECT_EQ(rows[1].found, (Version{1, 2, 4, 0}));
  // Row 6 is the absent component: a version that was not found reads as four zeros, so the status
  // and not the version tells that it is missing.
  EXPECT_EQ(rows[6].found, (Version{0, 0, 0, 0}));

  // Only the checked components decide: the optional one alone does not make it inconsistent.
  ManifestTable onlyOptional = t;
  // Keeps just the matching component and the optional one; the full table is checked afterwards
  // for contrast.
  onlyOptional.applications[7] = {cases[0].entry, cases.back().entry};
  EXPECT_TRUE(Consistent(MakeManifestServer(onlyOptional).Get(), 7));
  EXPECT_FALSE(Consistent(m.Get(), 7));
}

// An unknown application number is not refused by GetApplication. It answers S_OK with a list of
// one row, which names the server's own file and carries kStatusConfigUnreadable, so a caller has
// to look at the status or the verdict to notice.
TEST_F(ManifestTest, UnknownApplicationCannotBeRead) {
  ComPtr<IApplicationManifest> m = MakeManifestServer(BuiltInManifest());
  IManifestComponentList* raw = nullptr;
  ASSERT_EQ(m->GetApplication(99, &raw), S_OK);
  ComPtr<IManifestComponentList> list = ComPtr<IManifestComponentList>::Attach(raw);
  const QList<Row> rows = Rows(list.Get());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].status, kStatusConfigUnreadable);
  EXPECT_EQ(rows[0].file, QString::fromLatin1(kManifestServerFile));
  EXPECT_FALSE(Consistent(m.Get(), 99));

  // An index outside the list answers no item, and is no error.
  IManifestComponent* none = reinterpret_cast<IManifestComponent*>(&raw);  // any non-null value
  // The list has one item, so 2 lies just past its end and 0 just before its start. The pointer is
  // set beforehand so that its being nulled can be seen; it is not dereferenced.
  EXPECT_EQ(list->get_Item(2, &none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(list->get_Item(0, &none), S_FALSE);
}

TEST_F(ManifestTest, CreatesObjectsByProgId) {
  ComPtr<IApplicationManifest> m = MakeManifestServer(BuiltInManifest());
  ProgIdFactory::Register(QStringLiteral("Test.Thing"), [] { return ComPtr<IUnknown>(new Dummy); });
  IUnknown* obj = nullptr;
  ASSERT_EQ(m->CreateObject(QStringLiteral("Test.Thing"), &obj), S_OK);
  ASSERT_NE(obj, nullptr);
  // A count of 0 after one release shows that the caller held the sole reference: neither the
  // server nor the factory keeps the object alive.
  EXPECT_EQ(obj->Release(), 0u);

  // Set to something non-null so that the check after the failed call proves the output was
  // cleared.
  obj = reinterpret_cast<IUnknown*>(&m);  // any non-null value
  EXPECT_EQ(m->CreateObject(QStringLiteral("Nobody.Here"), &obj), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(m->CreateObject(QString(), &obj), E_INVALIDARG);
  EXPECT_EQ(m->CreateObject(QStringLiteral("Test.Thing"), nullptr), E_POINTER);
}

TEST_F(ManifestTest, LibraryFacadeReadsTheSameTable) {
  RegisterOurClasses();
  ComPtr<IManifestLibrary> lib;
  ASSERT_EQ(ProgIdFactory::Create(QString::fromLatin1(kManifestLibraryClass), &lib), S_OK);
  EXPECT_FALSE(lib.As<IApplicationManifest>());  // the two facades are different classes
  QString req, avail;
  ASSERT_EQ(lib->Initialize(QStringLiteral("/x/"), &req, &avail, nullptr), S_OK);
  // Just the equality is checked here; the exact text is covered by the test of the other facade.
  EXPECT_EQ(req, avail);

  IManifestLibraryComponents* raw = nullptr;
  ASSERT_EQ(lib->GetComponents(kConsoleTools, &raw), S_OK);
  ComPtr<IManifestLibraryComponents> list = ComPtr<IManifestLibraryComponents>::Attach(raw);
  std::int32_t n = 0;
  ASSERT_EQ(list->get_Count(&n), S_OK);
  ASSERT_GT(n, 0);
  IManifestLibraryComponent* first = nullptr;
  ASSERT_EQ(list->get_Item(1, &first), S_OK);
  ComPtr<IManifestLibraryComponent> c = ComPtr<IManifestLibraryComponent>::Attach(first);
  QString name, file, cls, path;
  Version v{};
  ASSERT_EQ(c->GetRequired(&name, &file, &v[0], &v[1], &v[2], &v[3]), S_OK);
  EXPECT_EQ(file, QStringLiteral("mr_com"));
  EXPECT_EQ(v, BuildVersion());
  // Both start at -1, so the zeros expected below must have been written by the getters.
  std::int32_t flags = -1, flags2 = -1;
  EXPECT_EQ(c->get_ProblemFlags(&flags), S_OK);
  EXPECT_EQ(c->get_ProblemFlags2(&flags2), S_OK);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(flags2, 0);
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(lib->IsConsistent(list.Get(), nullptr, &ok), S_OK);
  EXPECT_TRUE(IsVariantTrue(ok));

  // Number 3 has no components here. As with the other facade the call succeeds with a single
  // explanatory item, but this one names the library's file.
  ASSERT_EQ(lib->GetComponents(3, &raw), S_OK);
  ComPtr<IManifestLibraryComponents> unknown = ComPtr<IManifestLibraryComponents>::Attach(raw);
  ASSERT_EQ(unknown->get_Item(1, &first), S_OK);
  ComPtr<IManifestLibraryComponent> u = ComPtr<IManifestLibraryComponent>::Attach(first);
  ASSERT_EQ(u->GetRequired(&name, &file, &v[0], &v[1], &v[2], &v[3]), S_OK);
  EXPECT_EQ(file, QString::fromLatin1(kManifestLibraryFile));
  // The list is required, while the second argument may be null, as in the successful call above.
  EXPECT_EQ(lib->IsConsistent(nullptr, nullptr, &ok), E_POINTER);
}

}  // namespace
