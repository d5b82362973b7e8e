// Identity of model objects and package paths, on workspaces read from AUTOSAR XML: keys come
// from the files' UUIDs, a shared package is split over two files, one of them read-only.
#include <gtest/gtest.h>

#include <set>

#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/bo/nvm_port_names.h"
#include "platform/objsrv/schema.h"
#include "server_builders.h"

namespace {

using namespace sb;

// Keys chosen so that the identity words differ where the order is decided: the first word
// negative in one (signed order), the last word only in another.
const char kTypesIdentityPaths[] = R"(<AR-PACKAGE><SHORT-NAME>Ids</SHORT-NAME><ELEMENTS>
  <!-- written by a configuration tool -->
  <IMPLEMENTATION-DATA-TYPE UUID="00000001-0000-0002-0000-000300000004"><SHORT-NAME>A</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE UUID="00000001-0000-0002-0000-000300000005"><SHORT-NAME>C</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE UUID="ffffffff-0000-0009-0000-000900000009"><SHORT-NAME>D</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE UUID="00000002-0000-0000-0000-000000000000"><SHORT-NAME>Y</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
  <IMPLEMENTATION-DATA-TYPE UUID="00000003-0000-0000-0000-000000000000"><SHORT-NAME>Z</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
</ELEMENTS></AR-PACKAGE>)";

El FindIdentityPaths(TestingModel& t, const QString& path) {
  El e = t.Find(path);
  EXPECT_TRUE(e) << path.toStdString();
  return e;
}

// Another handle of the same element: a look-up by its key.
El Again(TestingModel& t, const El& e) {
  El again;
  int k = -1;
  e->GetModelTypeId(&k);
  ThrowIfFailed(t.Root()->FindByKey(k, os::KeyOf(e.Get()), &again));
  return again;
}

std::uint64_t XorOfIdentity(IElement* e) {
  std::int32_t w[5];
  ThrowIfFailed(e->GetIdentity(&w[0], &w[1], &w[2], &w[3], &w[4]));
  std::int64_t h = 0;
  for (std::int32_t x : w) h ^= x;
  return static_cast<std::uint64_t>(h);
}

TEST(Identity, SamePointerNeverAsksTheServer) {
  TestingModel t;
  FailingElement a(t.DataType(t.Package("P"), "A"), "GetIdentity");
  EXPECT_TRUE(AreSameModelObjects(&a, &a));
  EXPECT_FALSE(ModelObjectLess(&a, &a));
  EXPECT_TRUE(AreSameModelObjects(nullptr, nullptr));
}

TEST(Identity, EqualityOrderAndHash) {
  TestingModel t;
  Load(t, {{"ids.arxml", kTypesIdentityPaths}});
  El a = FindIdentityPaths(t, "/Ids/A"), c = FindIdentityPaths(t, "/Ids/C"), d = FindIdentityPaths(t, "/Ids/D");
  El b = Again(t, a);  // another handle of the same object
  ASSERT_NE(a.Get(), b.Get());
  EXPECT_TRUE(AreSameModelObjects(a.Get(), b.Get()));
  EXPECT_TRUE(ModelObjectEqual(a.Get(), b.Get()));
  EXPECT_FALSE(ModelObjectLess(a.Get(), b.Get()));
  EXPECT_FALSE(ModelObjectLess(b.Get(), a.Get()));
  EXPECT_EQ(HashModelObject(a.Get()), HashModelObject(b.Get()));
  EXPECT_TRUE(ModelObjectLess(a.Get(), c.Get()));  // the last key word decides
  EXPECT_FALSE(ModelObjectLess(c.Get(), a.Get()));
  EXPECT_TRUE(ModelObjectLess(d.Get(), a.Get()));  // word 1 signed: ffffffff before 00000001
  EXPECT_FALSE(AreSameModelObjects(a.Get(), nullptr));
  EXPECT_EQ(HashModelObject(nullptr), ~0ull);
  EXPECT_EQ(HashModelObject(a.Get()), XorOfIdentity(a.Get()));
  // A negative word spreads its sign into the upper half of the hash.
  EXPECT_EQ(HashModelObject(d.Get()), XorOfIdentity(d.Get()));
  EXPECT_EQ(HashModelObject(d.Get()) >> 32, 0xFFFFFFFFull);

  std::set<IElement*, ModelObjectLessThan> s{a.Get(), b.Get(), c.Get()};
  EXPECT_EQ(s.size(), 2u);
  // A deleted element keeps its identity, so sets holding it stay ordered.
  const std::uint64_t before = HashModelObject(c.Get());
  ASSERT_EQ(c->Delete(), S_OK);
  EXPECT_EQ(HashModelObject(c.Get()), before);
  EXPECT_EQ(s.count(c.Get()), 1u);
}

// The same file opened in two models: the key words agree, the model's index tells them apart.
TEST(Identity, ElementsOfTwoModels) {
  TestingModel one, two;
  Load(one, {{"ids.arxml", kTypesIdentityPaths}});
  Load(two, {{"ids.arxml", kTypesIdentityPaths}});
  El a1 = FindIdentityPaths(one, "/Ids/A"), a2 = FindIdentityPaths(two, "/Ids/A");
  EXPECT_EQ(os::KeyOf(a1.Get()), os::KeyOf(a2.Get()));
  EXPECT_FALSE(AreSameModelObjects(a1.Get(), a2.Get()));
  EXPECT_NE(ModelObjectLess(a1.Get(), a2.Get()), ModelObjectLess(a2.Get(), a1.Get()));
  EXPECT_EQ(ModelObjectLess(a1.Get(), a2.Get()), one.model().ModelIndex() < two.model().ModelIndex());
}

TEST(Identity, FailingGetterRaises) {
  TestingModel t;
  auto pkg = t.Package("P");
  FailingElement a(t.DataType(pkg, "A"), "GetIdentity");
  El b = t.DataType(pkg, "B");
  EXPECT_THROW(AreSameModelObjects(&a, b.Get()), mr::com::ComError);
  try {
    HashModelObject(&a);
    FAIL();
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
  }
}

TEST(Identity, CompoundKeys) {
  TestingModel t;
  Load(t, {{"ids.arxml", kTypesIdentityPaths}});
  El x = FindIdentityPaths(t, "/Ids/A"), x2 = Again(t, x), y = FindIdentityPaths(t, "/Ids/Y"), z = FindIdentityPaths(t, "/Ids/Z");
  ModelObjectKey<2> k1{{x.Get(), z.Get()}}, k2{{x2.Get(), y.Get()}}, k3{{y.Get(), x.Get()}};
  EXPECT_TRUE(k2 < k1);  // same first member: the second decides
  EXPECT_TRUE(k1 < k3);  // first members differ: they decide alone
  EXPECT_FALSE(k3 < k1);
  EXPECT_TRUE((ModelObjectKey<2>{{x.Get(), y.Get()}} == k2));
  EXPECT_EQ(k1.Hash(), HashModelObject(x.Get()) ^ HashModelObject(z.Get()));
}

TEST(Identity, HashBstrText) {
  EXPECT_EQ(HashBstrText(QString()), 0xDEADBEEFull);
  EXPECT_EQ(HashBstrText(QString("")), 0xDEADBEEFull);
  EXPECT_EQ(HashBstrText("A"), 0xDEADBF71ull);
  EXPECT_EQ(HashBstrText("AB"), 0xDFA5BFEBull);
  EXPECT_EQ(HashBstrText("abc"), 0xDDBDC417ull);
  // Only the units up to the first null count.
  EXPECT_EQ(HashBstrText(QString("AB") + QChar(0) + "xyz"), 0xDFA5BFEBull);
  // Units with the high bit set sign-extend into the upper half.
  EXPECT_NE(HashBstrText(QString(QChar(0x8000)) + QChar(0x8000)) >> 32, 0u);
}

// The shared AUTOSAR package as two files hold it: the project's own components, and a
// delivered file with the platform types (read-only where the workspace says so), a deep
// package tree, a component named like one of the project's in another package, an element
// named like a sub-package, and the package set of an end-to-end protection.
const char kProject[] = R"(<AR-PACKAGE><SHORT-NAME>AUTOSAR</SHORT-NAME><AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>Services</SHORT-NAME><ELEMENTS>
    <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>CT</SHORT-NAME>
      <INTERNAL-BEHAVIORS><SWC-INTERNAL-BEHAVIOR><SHORT-NAME>Ib</SHORT-NAME>
        <RUNNABLES><RUNNABLE-ENTITY><SHORT-NAME>Run</SHORT-NAME></RUNNABLE-ENTITY></RUNNABLES>
      </SWC-INTERNAL-BEHAVIOR></INTERNAL-BEHAVIORS>
    </APPLICATION-SW-COMPONENT-TYPE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AR-PACKAGE>)";
const char kDelivered[] = R"(<AR-PACKAGE><SHORT-NAME>AUTOSAR</SHORT-NAME><ELEMENTS>
    <END-TO-END-PROTECTION-SET><SHORT-NAME>Services</SHORT-NAME></END-TO-END-PROTECTION-SET>
  </ELEMENTS><AR-PACKAGES>
  <AR-PACKAGE><SHORT-NAME>Platform</SHORT-NAME><AR-PACKAGES>
    <AR-PACKAGE><SHORT-NAME>ImplementationDataTypes</SHORT-NAME><ELEMENTS>
      <IMPLEMENTATION-DATA-TYPE><SHORT-NAME>uint8</SHORT-NAME><CATEGORY>VALUE</CATEGORY></IMPLEMENTATION-DATA-TYPE>
    </ELEMENTS></AR-PACKAGE>
    <AR-PACKAGE><SHORT-NAME>Components</SHORT-NAME><ELEMENTS>
      <APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>CT</SHORT-NAME></APPLICATION-SW-COMPONENT-TYPE>
    </ELEMENTS></AR-PACKAGE>
  </AR-PACKAGES></AR-PACKAGE>
  <AR-PACKAGE><SHORT-NAME>Services</SHORT-NAME><ELEMENTS>
    <SENDER-RECEIVER-INTERFACE><SHORT-NAME>Delivered</SHORT-NAME></SENDER-RECEIVER-INTERFACE>
  </ELEMENTS></AR-PACKAGE>
</AR-PACKAGES></AR-PACKAGE>)";

struct Packages : ::testing::Test {
  void Open(bool deliveredReadOnly) {
    t.model().AddDocument("project.arxml", TreeFromPackages(kProject));
    t.model().AddDocument("delivered.arxml", TreeFromPackages(kDelivered), deliveredReadOnly);
    autosar = FindIdentityPaths(t, "/AUTOSAR");
    services = FindIdentityPaths(t, "/AUTOSAR/Services");
    platform = FindIdentityPaths(t, "/AUTOSAR/Platform");
    types = FindIdentityPaths(t, "/AUTOSAR/Platform/ImplementationDataTypes");
    ct = FindIdentityPaths(t, "/AUTOSAR/Services/CT");
    runnable = FindIdentityPaths(t, "/AUTOSAR/Services/CT/Ib/Run");
  }
  ComPtr<ICollection> Tops() {
    ComPtr<ICollection> tops;
    ThrowIfFailed(t.Root()->GetTopLevelElementsOfKind(kind::kPackage, &tops));
    return tops;
  }
  TestingModel t;
  El autosar, services, platform, types, ct, runnable;
};

TEST_F(Packages, Paths) {
  Open(false);
  QString p;
  EXPECT_EQ(GetPackagePath(autosar.Get(), &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR");
  EXPECT_EQ(GetPackagePath(services.Get(), &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR/Services");
  EXPECT_EQ(GetPackagePath(types.Get(), &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR/Platform/ImplementationDataTypes");
  const struct {
    const char* element;
    const char* package;
  } cases[] = {{"/AUTOSAR/Services/CT/Ib/Run", "AUTOSAR/Services"},
               {"/AUTOSAR/Services/CT", "AUTOSAR/Services"},
               {"/AUTOSAR/Platform/Components/CT", "AUTOSAR/Platform/Components"},
               {"/AUTOSAR/Platform/ImplementationDataTypes/uint8", "AUTOSAR/Platform/ImplementationDataTypes"},
               {"/AUTOSAR/Services/Delivered", "AUTOSAR/Services"}};
  for (const auto& c : cases) {
    p.clear();
    EXPECT_EQ(GetElementPackagePath(FindIdentityPaths(t, c.element).Get(), &p), S_OK) << c.element;
    EXPECT_EQ(p, c.package) << c.element;
  }
  EXPECT_EQ(GetPackagePath(nullptr, &p), E_INVALIDARG);
  // A package without a name is no package the server makes.
  El unnamed;
  EXPECT_TRUE(FAILED(t.model().CreateElement(kind::kPackage, autosar.Get(), QString(), -1, &unnamed)));
  mr::com::ClearErrorInfo();
  // A deleted element is in no package any more: the failure leaves the text alone.
  El gone = FindIdentityPaths(t, "/AUTOSAR/Platform/Components/CT");
  ASSERT_EQ(gone->Delete(), S_OK);
  p = "keep";
  EXPECT_TRUE(FAILED(GetElementPackagePath(gone.Get(), &p)));
  EXPECT_EQ(p, "keep");
}

// Every kind the server keeps in packages has a package path, the end-to-end protection set too.
TEST_F(Packages, PackageableKindsAreTheServersOwn) {
  Open(false);
  int count = 0;
  for (int id = -1; id < 400; ++id) {
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(IsPackageableKind(id, &b), S_OK);
    EXPECT_EQ(b == VARIANT_TRUE, os::IsPackageableKind(id)) << id;
    if (b == VARIANT_TRUE) ++count;
  }
  EXPECT_GE(count, 29);
  VARIANT_BOOL b = VARIANT_TRUE;
  IsPackageableKind(kind::kPackage, &b);
  EXPECT_EQ(b, VARIANT_FALSE);
  ComPtr<ICollection> sets;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kEndToEndProtectionSet, &sets), S_OK);
  El set;
  ASSERT_EQ(sets->GetItem(1, &set), S_OK);
  QString p;
  EXPECT_EQ(GetElementPackagePath(set.Get(), &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR");
}

TEST_F(Packages, Lookups) {
  Open(false);
  auto tops = Tops();
  El found;
  const struct {
    const char* path;
    const char* found;  // nullptr: nothing
  } packages[] = {{"/AUTOSAR/Services", "/AUTOSAR/Services"},
                  {"AUTOSAR/Services", "/AUTOSAR/Services"},
                  {"AUTOSAR/Platform/ImplementationDataTypes", "/AUTOSAR/Platform/ImplementationDataTypes"},
                  {"autosar/Services", nullptr},
                  {"", nullptr},
                  {"AUTOSAR/Platform/Nothing", nullptr}};
  for (const auto& c : packages) {
    EXPECT_EQ(FindPackageByPath(tops.Get(), c.path, &found), c.found ? S_OK : S_FALSE) << c.path;
    EXPECT_EQ(os::PathOf(found.Get()), c.found ? QString(c.found) : QString()) << c.path;
  }
  EXPECT_EQ(FindPackageByPath(nullptr, "AUTOSAR", &found), S_FALSE);
  EXPECT_EQ(FindPackageByPath(tops.Get(), "AUTOSAR", nullptr), E_POINTER);

  EXPECT_EQ(FindElementInPackages(tops.Get(), "/AUTOSAR", &found), S_OK);
  EXPECT_TRUE(AreSameModelObjects(found.Get(), autosar.Get()));
  EXPECT_EQ(FindElementInPackages(tops.Get(), "AUTOSAR/Services/CT", &found), S_OK);
  EXPECT_TRUE(AreSameModelObjects(found.Get(), ct.Get()));
  EXPECT_EQ(FindElementInPackages(tops.Get(), "AUTOSAR/Platform/Components/CT", &found), S_OK);
  EXPECT_FALSE(AreSameModelObjects(found.Get(), ct.Get()));  // same name, other package
  EXPECT_EQ(FindElementInPackages(tops.Get(), "/AUTOSAR/Platform/", &found), S_OK);
  EXPECT_TRUE(AreSameModelObjects(found.Get(), platform.Get()));
  // An element named like a sub-package (a file no editor would write): the look-up answers
  // what the server's own path look-up answers.
  EXPECT_EQ(FindElementInPackages(tops.Get(), "/AUTOSAR/Services/", &found), S_OK);
  EXPECT_TRUE(AreSameModelObjects(found.Get(), t.Find("/AUTOSAR/Services").Get()));
  EXPECT_EQ(FindElementInPackages(tops.Get(), "AUTOSAR/Nothing", &found), S_FALSE);
}

TEST_F(Packages, ContentOfAReadOnlyFile) {
  Open(true);
  VARIANT_BOOL b = VARIANT_FALSE;
  // The project's own package content is writable; the shared package holds delivered content.
  El own = t.Package("Own");
  t.DataType(own, "T");
  EXPECT_EQ(IsPackageContentReadOnly(own.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsPackageContentReadOnly(autosar.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsPackageContentReadOnly(types.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

TEST_F(Packages, TreeChecks) {
  Open(false);
  VARIANT_BOOL b = VARIANT_TRUE;
  EXPECT_EQ(IsPackageContentReadOnly(autosar.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);

  EXPECT_EQ(IsAncestorPackage(autosar.Get(), autosar.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsAncestorPackage(autosar.Get(), services.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsAncestorPackage(autosar.Get(), ct.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  El uint8 = FindIdentityPaths(t, "/AUTOSAR/Platform/ImplementationDataTypes/uint8");
  EXPECT_EQ(IsAncestorPackage(autosar.Get(), uint8.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsAncestorPackage(services.Get(), types.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsAncestorPackage(nullptr, ct.Get(), &b), E_INVALIDARG);

  EXPECT_EQ(IsLockedInPackageChain(ct.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  // The server locks packageable elements and root packages, not sub-packages; a locked root
  // package locks what lies in it.
  EXPECT_TRUE(FAILED(bo::Query<os::IPackageableElement>(services.Get())->SetLocked(VARIANT_TRUE)));
  mr::com::ClearErrorInfo();
  ASSERT_EQ(bo::Query<os::IPackageableElement>(autosar.Get())->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(IsLockedInPackageChain(ct.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  ASSERT_EQ(bo::Query<os::IPackageableElement>(autosar.Get())->SetLocked(VARIANT_FALSE), S_OK);
  EXPECT_EQ(IsLockedInPackageChain(ct.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  ASSERT_EQ(bo::Query<os::IPackageableElement>(ct.Get())->SetLocked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(IsLockedInPackageChain(ct.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  El neighbour = FindIdentityPaths(t, "/AUTOSAR/Services/Delivered");
  EXPECT_EQ(IsLockedInPackageChain(neighbour.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsLockedInPackageChain(runnable.Get(), &b), E_NOINTERFACE);
}

TEST(NvMPortNames, Classes) {
  struct Case {
    const char* name;
    int cls;
  } cases[] = {{"NvMService_AC2_Block1", 2}, {"NvMService_AC3", 3}, {"NvSWC_NvMService_AC2", 2}, {"NvMService", 1},
               {"NvMService_Foo", 0},       {"NvMServiceX", 0},     {"NvMService_DSx", 1},        {"nvmservice_DS", 0},
               {"MyNvMService_DS", 0},      {"", 0},                {"NvSWC_NvMService", 1},      {"NvSWC_NvMService_SRBS1", 1}};
  TestingModel t;
  auto swc = t.ComponentType(t.Package("Nv"), "Swc", kind::kApplicationComponentKind);
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyNvMServicePortShortName(c.name), c.cls) << c.name;
    if (!*c.name) continue;  // a port always has a name
    auto port = t.Port(swc, c.name, 1, nullptr);
    EXPECT_EQ(ClassifyNvMServicePortName(port), c.cls) << c.name;
    ++n;
  }
  EXPECT_EQ(n, 11);
  EXPECT_EQ(ClassifyNvMServicePortName(nullptr), 0);
}

}  // namespace
