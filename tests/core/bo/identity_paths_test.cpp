#include <gtest/gtest.h>

#include <map>
#include <set>

#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/bo/nvm_port_names.h"
#include "fake_model.h"
#include "platform/com/comerror.h"

namespace {

using fake::Element;

TEST(Identity, SamePointerNeverAsksTheServer) {
  fake::Model m;
  Element* a = m.New(62, "A");
  EXPECT_TRUE(AreSameModelObjects(a, a));
  EXPECT_FALSE(ModelObjectLess(a, a));
  EXPECT_EQ(a->identityReads, 0);
  EXPECT_TRUE(AreSameModelObjects(nullptr, nullptr));
}

TEST(Identity, EqualityOrderAndHash) {
  fake::Model m;
  Element* a = m.New(62, "A")->Identity(1, 2, 3, 4, 5);
  Element* b = m.New(62, "B")->Identity(1, 2, 3, 4, 5);  // another handle of the same object
  Element* c = m.New(62, "C")->Identity(1, 2, 3, 4, 6);
  Element* d = m.New(62, "D")->Identity(-1, 9, 9, 9, 9);
  Element* empty = m.New(62, "E")->Identity(-1, -1, -1, -1, -1);
  EXPECT_TRUE(AreSameModelObjects(a, b));
  EXPECT_TRUE(ModelObjectEqual(a, b));
  EXPECT_FALSE(ModelObjectLess(a, b));
  EXPECT_FALSE(ModelObjectLess(b, a));
  EXPECT_EQ(HashModelObject(a), HashModelObject(b));
  EXPECT_TRUE(ModelObjectLess(a, c));  // tail decides
  EXPECT_FALSE(ModelObjectLess(c, a));
  EXPECT_TRUE(ModelObjectLess(d, a));  // word 1 signed: -1 before 1
  EXPECT_FALSE(AreSameModelObjects(a, nullptr));
  EXPECT_TRUE(AreSameModelObjects(empty, nullptr));
  EXPECT_EQ(HashModelObject(nullptr), ~0ull);
  EXPECT_EQ(HashModelObject(a), static_cast<std::uint64_t>(1 ^ 2 ^ 3 ^ 4 ^ 5));
  EXPECT_EQ(HashModelObject(d), static_cast<std::uint64_t>(static_cast<std::int64_t>(-1 ^ 9 ^ 9 ^ 9 ^ 9)));

  std::set<mr::objsrv::IElement*, ModelObjectLessThan> s{a, b, c};
  EXPECT_EQ(s.size(), 2u);
}

TEST(Identity, FailingGetterRaises) {
  fake::Model m;
  Element* a = m.New(62, "A")->Fail("GetIdentity", E_FAIL);
  Element* b = m.New(62, "B");
  EXPECT_THROW(AreSameModelObjects(a, b), mr::com::ComError);
  try {
    HashModelObject(a);
    FAIL();
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
  }
}

TEST(Identity, CompoundKeys) {
  fake::Model m;
  Element* x = m.New(1, "x")->Identity(1, 0, 0, 0, 0);
  Element* x2 = m.New(1, "x2")->Identity(1, 0, 0, 0, 0);
  Element* y = m.New(1, "y")->Identity(2, 0, 0, 0, 0);
  Element* z = m.New(1, "z")->Identity(3, 0, 0, 0, 0);
  ModelObjectKey<2> k1{{x, z}}, k2{{x2, y}}, k3{{y, x}};
  EXPECT_TRUE(k2 < k1);  // same first member: the second decides
  EXPECT_TRUE(k1 < k3);  // first members differ: they decide alone
  EXPECT_FALSE(k3 < k1);
  EXPECT_TRUE((ModelObjectKey<2>{{x, y}} == k2));
  EXPECT_EQ(k1.Hash(), HashModelObject(x) ^ HashModelObject(z));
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

struct PackageFixture : ::testing::Test {
  fake::Model m;
  Element* autosar = m.Package("AUTOSAR");
  Element* services = m.Package("Services", autosar);
  Element* empty = m.Package("", autosar);
  Element* ct = services->Add(72, "CT")->Packageable();
  Element* runnable = ct->Add(39, "Run");
  Element* servicesElement = nullptr;
};

TEST_F(PackageFixture, Paths) {
  QString p;
  EXPECT_EQ(GetPackagePath(autosar, &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR");
  EXPECT_EQ(GetPackagePath(services, &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR/Services");
  EXPECT_EQ(GetPackagePath(empty, &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR/");
  EXPECT_EQ(GetElementPackagePath(runnable, &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR/Services");
  EXPECT_EQ(GetElementPackagePath(ct, &p), S_OK);
  EXPECT_EQ(p, "AUTOSAR/Services");
  EXPECT_EQ(GetPackagePath(nullptr, &p), E_INVALIDARG);
  Element* orphan = m.New(39, "Loose");
  p = "keep";
  EXPECT_EQ(GetElementPackagePath(orphan, &p), E_INVALIDARG);
  EXPECT_EQ(p, "keep");
}

TEST_F(PackageFixture, PackageableKinds) {
  int count = 0;
  for (int id = -1; id < 400; ++id) {
    VARIANT_BOOL b = VARIANT_FALSE;
    EXPECT_EQ(IsPackageableKind(id, &b), S_OK);
    if (b == VARIANT_TRUE) ++count;
  }
  EXPECT_EQ(count, 29);
  VARIANT_BOOL b = VARIANT_TRUE;
  IsPackageableKind(243, &b);
  EXPECT_EQ(b, VARIANT_FALSE);
}

TEST_F(PackageFixture, Lookups) {
  auto tops = fake::MakeCollection(m.TopLevel(243));
  mr::com::ComPtr<mr::objsrv::IElement> found;
  EXPECT_EQ(FindPackageByPath(tops.Get(), "/AUTOSAR/Services", &found), S_OK);
  EXPECT_EQ(fake::E(found.Get()), services);
  EXPECT_EQ(FindPackageByPath(tops.Get(), "AUTOSAR/Services", &found), S_OK);
  EXPECT_EQ(fake::E(found.Get()), services);
  EXPECT_EQ(FindPackageByPath(tops.Get(), "autosar/Services", &found), S_FALSE);
  EXPECT_EQ(found.Get(), nullptr);
  EXPECT_EQ(FindPackageByPath(tops.Get(), "", &found), S_FALSE);
  EXPECT_EQ(FindPackageByPath(tops.Get(), "AUTOSAR/", &found), S_OK);  // the package with the empty name
  EXPECT_EQ(fake::E(found.Get()), empty);
  EXPECT_EQ(FindPackageByPath(nullptr, "AUTOSAR", &found), S_FALSE);
  EXPECT_EQ(FindPackageByPath(tops.Get(), "AUTOSAR", nullptr), E_POINTER);

  EXPECT_EQ(FindElementInPackages(tops.Get(), "/AUTOSAR", &found), S_OK);
  EXPECT_EQ(fake::E(found.Get()), autosar);
  EXPECT_EQ(FindElementInPackages(tops.Get(), "/AUTOSAR/Services/", &found), S_OK);
  EXPECT_EQ(fake::E(found.Get()), services);
  EXPECT_EQ(FindElementInPackages(tops.Get(), "AUTOSAR/Services/CT", &found), S_OK);
  EXPECT_EQ(fake::E(found.Get()), ct);
  // An element named like a sub-package wins over the sub-package.
  Element* named = autosar->Add(62, "Services")->Packageable();
  EXPECT_EQ(FindElementInPackages(tops.Get(), "/AUTOSAR/Services/", &found), S_OK);
  EXPECT_EQ(fake::E(found.Get()), named);
  EXPECT_EQ(FindElementInPackages(tops.Get(), "AUTOSAR/Nothing", &found), S_FALSE);
}

TEST_F(PackageFixture, TreeChecks) {
  VARIANT_BOOL b = VARIANT_TRUE;
  EXPECT_EQ(IsPackageContentReadOnly(autosar, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  runnable->ReadOnly();  // a child of an element in a sub-package
  EXPECT_EQ(IsPackageContentReadOnly(autosar, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);

  EXPECT_EQ(IsAncestorPackage(autosar, autosar, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsAncestorPackage(autosar, services, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsAncestorPackage(autosar, ct, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsAncestorPackage(services, empty, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsAncestorPackage(nullptr, ct, &b), E_INVALIDARG);

  EXPECT_EQ(IsLockedInPackageChain(ct, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  autosar->Locked();
  EXPECT_EQ(IsLockedInPackageChain(ct, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsLockedInPackageChain(runnable, &b), E_NOINTERFACE);
}

TEST(NvMPortNames, Classes) {
  struct Case {
    const char* name;
    int cls;
  } cases[] = {{"NvMService_AC2_Block1", 2}, {"NvMService_AC3", 3}, {"NvSWC_NvMService_AC2", 2}, {"NvMService", 1},
               {"NvMService_Foo", 0},       {"NvMServiceX", 0},     {"NvMService_DSx", 1},        {"nvmservice_DS", 0},
               {"MyNvMService_DS", 0},      {"", 0},                {"NvSWC_NvMService", 1},      {"NvSWC_NvMService_SRBS1", 1}};
  fake::Model m;
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyNvMServicePortShortName(c.name), c.cls) << c.name;
    Element* port = m.New(78, c.name);
    EXPECT_EQ(ClassifyNvMServicePortName(mr::com::ComPtr<mr::objsrv::IElement>(port)), c.cls) << c.name;
  }
  EXPECT_EQ(ClassifyNvMServicePortName(nullptr), 0);
}

}  // namespace
