// The element functions on the real object server.
#include <gtest/gtest.h>

#include "core/bo/data_type_categories.h"
#include "core/bo/element_display_names.h"
#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;

QString Display(IElement* e, std::uint8_t flags) {
  QString t;
  const HRESULT hr = GetElementDisplayName(e, flags, &t);
  EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
  return t;
}

TEST(ServerIntegration, DisplayNamesAndPaths) {
  TestingModel t;
  auto sub = t.Package("Top/Sub");
  auto top = t.Find("/Top");
  ASSERT_TRUE(top);
  auto sr = t.Interface(sub, "If", 1);
  auto ct = t.ComponentType(sub, "CT", 73);
  auto port = t.Port(ct, "P", 0, sr);
  auto type = t.DataType(sub, "D", 12);
  EXPECT_EQ(Display(port.Get(), 1), "/Top/Sub/CT.P");
  EXPECT_EQ(Display(port.Get(), 0x80), "/Top/Sub/CT.P");
  EXPECT_EQ(Display(port.Get(), 0), "CT.P");
  EXPECT_EQ(Display(sub.Get(), 1), "Top/Sub");
  EXPECT_EQ(Display(sub.Get(), 0), "Sub");
  EXPECT_EQ(Display(type.Get(), 1), "/Top/Sub/D");
  EXPECT_EQ(Display(sr.Get(), 1), "/Top/Sub/If");
  EXPECT_EQ(Display(ct.Get(), 0), "CT");

  QString path;
  EXPECT_EQ(GetElementPackagePath(port.Get(), &path), S_OK);
  EXPECT_EQ(path, "Top/Sub");
  ComPtr<os::ICollection> tops;
  ASSERT_EQ(t.Root()->GetTopLevelElementsOfKind(243, &tops), S_OK);
  ComPtr<IElement> found;
  EXPECT_EQ(FindElementByPath(t.Root(), "/Top/Sub/CT", &found), S_OK);
  EXPECT_TRUE(AreSameModelObjects(found.Get(), ct.Get()));
  EXPECT_EQ(FindElementByPath(t.Root(), "top/Sub", &found), S_FALSE);
  VARIANT_BOOL ancestor = VARIANT_FALSE;
  EXPECT_EQ(IsAncestorPackage(top.Get(), ct.Get(), &ancestor), S_OK);
  EXPECT_EQ(ancestor, VARIANT_TRUE);
}

TEST(ServerIntegration, DataTypeDetails) {
  TestingModel t;
  auto pkg = t.Package("Types");
  auto value = t.DataType(pkg, "V", 12);
  auto ref = t.DataType(pkg, "R", 17);
  ComPtr<IElement> detail;
  ASSERT_EQ(bo::GetDetail(ref.Get(), &detail), S_OK);
  ASSERT_TRUE(detail);
  EXPECT_TRUE(bo::Answers<os::ITypeReferenceDetail>(detail.Get()));
  ASSERT_EQ(detail->SetReference(os::Prop::ReferencedType, value.Get()), S_OK);
  ComPtr<IElement> resolved;
  EXPECT_EQ(ResolveTypeReference(ref.Get(), &resolved), S_OK);
  EXPECT_TRUE(AreSameModelObjects(resolved.Get(), value.Get()));
  EXPECT_TRUE(IsTypeReferenceType(ref.Get()));
  VARIANT_BOOL impl = VARIANT_FALSE;
  EXPECT_EQ(IsDataTypeCategoryInGroupA(value.Get(), &impl), S_OK);
  EXPECT_EQ(impl, VARIANT_TRUE);
}

}  // namespace
