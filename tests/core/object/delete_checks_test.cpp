#include "core/object/delete_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "util_model/referrer_index.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

int CountOf(ICollection* c) {
  int n = -1;
  c->GetCount(&n);
  return n;
}

class DeleteChecksTest : public ::testing::Test {
 protected:
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("Top");
};

TEST_F(DeleteChecksTest, TablesHoldTheirEntries) {
  EXPECT_EQ(RelatedKindTable().size(), 32u);
  EXPECT_EQ(RelatedKinds(72), VKindList{103});
  EXPECT_EQ(RelatedKinds(243).size(), 30u);
  EXPECT_EQ(RelatedKinds(62).front(), 63);
  EXPECT_TRUE(RelatedKinds(106).empty());
  EXPECT_TRUE(RelatedKinds(9999).empty());
  EXPECT_EQ(SubPackageKindTable().at(243), VKindList{243});
  EXPECT_TRUE(IsDeleteCheckedKind(344));
  EXPECT_FALSE(IsDeleteCheckedKind(78));
}

TEST_F(DeleteChecksTest, NullElementGivesFalseAndLeavesTheKind) {
  int blocking = 4711;
  EXPECT_FALSE(CheckDeletable(nullptr, 72, blocking));
  EXPECT_FALSE(CheckComponentTypeDeletable(nullptr, blocking));
  EXPECT_FALSE(CheckPackageDeletable(nullptr, blocking));
  EXPECT_FALSE(CheckElementDeletable(nullptr, blocking));
  EXPECT_EQ(blocking, 4711);
  EXPECT_EQ(CollectReferrers(nullptr), nullptr);
}

TEST_F(DeleteChecksTest, ReferredElementsReportTheFirstReferringKind) {
  auto u8 = t.DataType(pkg, "uint8");
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "Value", u8);
  auto swc = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(swc, "P", 0, sr);
  auto composition = t.ComponentType(pkg, "Comp", 77);
  ComPtr<ICollection> kinds;
  ASSERT_EQ(composition->GetChildrenOfKind(77, &kinds), S_OK);
  ComPtr<IElement> kindObject;
  ASSERT_EQ(kinds->GetItem(1, &kindObject), S_OK);
  t.Prototype(kindObject, "Proto", swc);

  int blocking = 0;
  EXPECT_FALSE(CheckDataTypeDeletable(u8.Get(), blocking));
  EXPECT_EQ(blocking, 71);
  EXPECT_FALSE(CheckPortInterfaceDeletable(sr.Get(), blocking));
  EXPECT_EQ(blocking, 78);
  EXPECT_FALSE(CheckComponentTypeDeletable(swc.Get(), blocking));
  EXPECT_EQ(blocking, 103);
  EXPECT_FALSE(CheckElementDeletable(swc.Get(), blocking));
  EXPECT_EQ(blocking, 103);
  // The composition itself is referred to by nothing.
  EXPECT_TRUE(CheckComponentTypeDeletable(composition.Get(), blocking));
  EXPECT_EQ(blocking, -1);
  // A kind outside the checked ones: deletable, blocking -1; a kind with an empty list too.
  blocking = 5;
  EXPECT_TRUE(CheckElementDeletable(port.Get(), blocking));
  EXPECT_EQ(blocking, -1);
  EXPECT_TRUE(CheckDeletable(sr.Get(), 308, blocking));
  EXPECT_TRUE(CheckDeletable(sr.Get(), 9999, blocking));

  ComPtr<ICollection> referrers = CollectReferrers(sr.Get());
  ASSERT_TRUE(referrers);
  ASSERT_EQ(CountOf(referrers.Get()), 1);
  ComPtr<IElement> first;
  ASSERT_EQ(referrers->GetItem(1, &first), S_OK);
  EXPECT_EQ(KeyOf(first.Get()), KeyOf(port.Get()));
  // A kind whose list is empty gives an empty collection, not null.
  ComPtr<ICollection> none = CollectReferrers(de.Get());
  ASSERT_TRUE(none);
  EXPECT_EQ(CountOf(none.Get()), 0);
}

TEST_F(DeleteChecksTest, PackagesLookIntoSubPackagesFirst) {
  auto outer = t.Package("Outer");
  auto inner = t.Package("Outer/Inner");
  t.ComponentType(inner, "Swc", 73);
  auto direct = t.Package("Direct");
  t.ComponentType(direct, "Swc2", 73);
  auto empty = t.Package("Empty/Sub");
  int blocking = 0;
  EXPECT_FALSE(CheckPackageDeletable(outer.Get(), blocking));
  EXPECT_EQ(blocking, 243);
  EXPECT_FALSE(CheckPackageDeletable(inner.Get(), blocking));
  EXPECT_EQ(blocking, 72);
  EXPECT_FALSE(CheckElementDeletable(direct.Get(), blocking));
  EXPECT_EQ(blocking, 72);
  EXPECT_TRUE(CheckPackageDeletable(t.Find("/Empty").Get(), blocking));
  EXPECT_TRUE(CheckPackageDeletable(empty.Get(), blocking));
}

// Kinds the contents table does not list still keep their package from being deleted with them.
TEST_F(DeleteChecksTest, PackageWithElementsOfUnlistedKindsIsKept) {
  const struct {
    const char* package;
    int kind;
  } cases[] = {
      {"MemMap", kind::kAddressingMethod},
      {"Criteria", kind::kPostBuildVariantCriterionValueSet},
  };
  for (const auto& c : cases) {
    auto held = t.Package(QString::fromLatin1(c.package));
    t.Create(c.kind, held, "Only");
    int blocking = 0;
    EXPECT_FALSE(CheckPackageDeletable(held.Get(), blocking)) << c.package;
    EXPECT_EQ(blocking, c.kind) << c.package;
    EXPECT_FALSE(CheckElementDeletable(held.Get(), blocking)) << c.package;
    auto outer = t.Package(QStringLiteral("Outer%1").arg(QLatin1String(c.package)));
    auto inner = t.Package(QStringLiteral("Outer%1/Inner").arg(QLatin1String(c.package)));
    t.Create(c.kind, inner, "Deep");
    EXPECT_FALSE(CheckPackageDeletable(outer.Get(), blocking)) << c.package;
    EXPECT_EQ(blocking, kind::kPackage) << c.package;
  }
}

TEST_F(DeleteChecksTest, ConstantUsedAsAValueOfAnotherConstant) {
  ComPtr<IElement> target, holder, element;
  try {
    target = t.Create(63, pkg, "Target");
    holder = t.Create(63, pkg, "Holder");
    element = t.Create(192, holder, "", 0);
    t.SetRef(element, Prop::ReferencedConstant, target);
  } catch (const mr::com::ComError& e) {
    GTEST_SKIP() << "the model cannot make array element values yet: " << e.what();
  }
  int blocking = 0;
  EXPECT_FALSE(CheckConstantDeletable(target.Get(), blocking));
  EXPECT_EQ(blocking, 63);
  EXPECT_TRUE(CheckConstantDeletable(holder.Get(), blocking));
}

// Every kind the checks ask for is one the server has: a kind it lacks could never block a
// deletion.
TEST_F(DeleteChecksTest, EveryRelatedKindIsAServerKind) {
  for (const auto& [key, kinds] : RelatedKindTable()) {
    EXPECT_NE(FindKind(key), nullptr) << key;
    for (int k : kinds) EXPECT_NE(FindKind(k), nullptr) << k << " related to " << key;
  }
}

// What only maps and mappings refer to is still referred to.
TEST_F(DeleteChecksTest, ElementsReferredToOnlyByMapsAreKept) {
  auto impl = t.DataType(pkg, "Impl", 12);
  auto appl = t.DataType(pkg, "Appl", 11);
  auto modeType = t.DataType(pkg, "ModeType", 12);
  auto group = t.Create(kind::kModeDeclarationGroup, pkg, "Group");
  auto set = t.Create(kind::kDataTypeMappingSet, pkg, "Set");
  auto map = t.Create(kind::kDataTypeMap, set, "");
  t.SetRef(map, Prop::MappedApplicationType, appl);
  t.SetRef(map, Prop::MappedImplementationType, impl);
  auto requestMap = t.Create(kind::kModeRequestTypeMap, set, "");
  t.SetRef(requestMap, Prop::MappedImplementationType, modeType);
  t.SetRef(requestMap, Prop::ModeGroup, group);
  auto lone = t.DataType(pkg, "Lone", 12);
  struct Case {
    ComPtr<IElement> element;
    int kind;
    int blocking;
  } cases[] = {
      {impl, kind::kDataType, kind::kDataTypeMap},
      {appl, kind::kDataType, kind::kDataTypeMap},
      {modeType, kind::kDataType, kind::kModeRequestTypeMap},
      {group, kind::kModeDeclarationGroup, kind::kModeRequestTypeMap},
  };
  for (const Case& c : cases) {
    int blocking = 0;
    EXPECT_FALSE(CheckDeletable(c.element.Get(), c.kind, blocking)) << NameOf(c.element.Get()).toStdString();
    EXPECT_EQ(blocking, c.blocking) << NameOf(c.element.Get()).toStdString();
  }
  int blocking = 0;
  EXPECT_TRUE(CheckDataTypeDeletable(lone.Get(), blocking));
}

// A constant that only a data type's invalid value names is in use: by the delete checks and by
// the referrer index, read from files and set through the data type's property alike.
class InvalidValueConstants : public ::testing::Test {
 protected:
  void SetUp() override {
    QStringList paths;
    for (const char* f : {"types.arxml", "constants.arxml"})
      paths << QStringLiteral(MR_TEST_DATA "/arxml/invalid_values/") + QString::fromLatin1(f);
    std::vector<mr::imex::LoadedDocument> documents;
    mr::imex::ReadError error;
    ASSERT_TRUE(mr::imex::LoadArxmlFiles(paths, &documents, &error)) << error.Text().toStdString();
    for (mr::imex::LoadedDocument& d : documents) t.model().AddDocument(d.path, std::move(d.tree));
  }
  TestingModel t;
};

TEST_F(InvalidValueConstants, AConstantNamedOnlyByAnInvalidValueIsInUse) {
  auto invalid = t.Find(QStringLiteral("/Shared/Limits/Invalid"));
  auto sameName = t.Find(QStringLiteral("/Body/Limits/Invalid"));
  auto spare = t.Find(QStringLiteral("/Shared/Limits/Spare"));
  ASSERT_TRUE(invalid && sameName && spare);
  int blocking = 0;
  EXPECT_FALSE(CheckConstantDeletable(invalid.Get(), blocking));
  EXPECT_EQ(blocking, kind::kDataType);
  EXPECT_TRUE(CheckConstantDeletable(sameName.Get(), blocking));
  VReferrerIndex index(t.Root());
  EXPECT_FALSE(index.IsUnreferenced(invalid.Get(), blocking));
  EXPECT_EQ(blocking, kind::kDataType);
  EXPECT_TRUE(index.IsUnreferenced(sameName.Get(), blocking));
  EXPECT_TRUE(index.IsUnreferenced(spare.Get(), blocking));

  // Set through the property, the invalid value is an element at once and replaces the number.
  auto current = t.Find(QStringLiteral("/Body/Types/Current"));
  ASSERT_EQ(current->SetReference(Prop::InvalidValue, spare.Get()), S_OK);
  ComPtr<ICollection> values;
  ASSERT_EQ(current->GetChildrenOfKind(kind::kInvalidValueSpec, &values), S_OK);
  ASSERT_EQ(CountOf(values.Get()), 1);
  ComPtr<IElement> value;
  values->GetItem(1, &value);
  QVariant k;
  ASSERT_EQ(value->GetProperty(Prop::ConstantKind, &k), S_OK);
  EXPECT_EQ(k.toInt(), 4);
  EXPECT_FALSE(CheckConstantDeletable(spare.Get(), blocking));
  EXPECT_EQ(blocking, kind::kDataType);
  VReferrerIndex fresh(t.Root());
  EXPECT_FALSE(fresh.IsUnreferenced(spare.Get(), blocking));
}


// A data type used by one element only, one type per kind that keeps a type, read from files as
// other tools write them: each is in use, and names the kind that uses it.
TEST(DeleteChecksOfTypes, ATypeUsedOnlyByOneElementOfEachKindIsKept) {
  TestingModel t;
  QStringList paths;
  for (const char* f : {"types.arxml", "component.arxml"})
    paths << QStringLiteral(MR_TEST_DATA "/arxml/type_users/") + QString::fromLatin1(f);
  std::vector<mr::imex::LoadedDocument> documents;
  mr::imex::ReadError error;
  ASSERT_TRUE(mr::imex::LoadArxmlFiles(paths, &documents, &error)) << error.Text().toStdString();
  for (mr::imex::LoadedDocument& d : documents) t.model().AddDocument(d.path, std::move(d.tree));
  const struct {
    const char* type;
    int blocking;  // -1: deletable
  } rows[] = {
      {"/Types/PimType", kind::kPerInstanceMemory},
      {"/Types/IrvType", kind::kInterRunnableVariable},
      {"/Types/ParamType", kind::kCalibrationParameter},
      {"/Types/ElementType", kind::kDataElement},
      {"/Types/ArgType", kind::kArgument},
      {"/Types/RecordFieldType", kind::kImplementationRecordElement},
      {"/Types/Unused", -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type);
    auto type = t.Find(QString::fromLatin1(row.type));
    ASSERT_TRUE(type);
    int blocking = 0;
    EXPECT_EQ(CheckDataTypeDeletable(type.Get(), blocking), row.blocking == -1);
    EXPECT_EQ(blocking, row.blocking);
    VReferrerIndex index(t.Root());
    EXPECT_EQ(index.IsUnreferenced(type.Get(), blocking), row.blocking == -1);
  }
}

}  // namespace
