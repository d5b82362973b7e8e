// On files as other tools write them: the display text of sub-element mappings from their element
// paths, and blueprints that leave queued com specs without an init value.
#include <gtest/gtest.h>

#include "core/bo/element_display_names.h"
#include "core/bo/element_operations.h"
#include "core/bo/model_access.h"
#include "platform/objsrv/testing_model.h"
#include "tests/core/object/persisted_workspace.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace os = mr::objsrv;

ComPtr<IElement> FindSubElementAndQueued(os::Model* model, const char* path) { return FindIn(model, path); }

ComPtr<IElement> Nth(IElement* e, int kind, int n) {
  ComPtr<ICollection> c;
  ComPtr<IElement> out;
  if (e && SUCCEEDED(e->GetChildrenOfKind(kind, &c)) && c) c->GetItem(n, &out);
  EXPECT_TRUE(out) << kind << " " << n;
  return out;
}

TEST(SubElementMappingTexts, NameThePathsOfBothSides) {
  PersistedWorkspace ws{{QStringLiteral("sub_element_paths/types.arxml"), QStringLiteral("sub_element_paths/mappings.arxml")}};
  ComPtr<os::Model> model = ws.Open();
  ASSERT_TRUE(model);
  auto body = Nth(FindSubElementAndQueued(model.Get(), "/Vehicle/Mappings/BodyToChassis/Body").Get(), os::kind::kDataPrototypeMapping, 1);
  auto impl = Nth(FindSubElementAndQueued(model.Get(), "/Vehicle/Mappings/BodyToChassis/Impl").Get(), os::kind::kDataPrototypeMapping, 1);
  struct Case {
    ComPtr<IElement> mapping;
    int n;
    const char* text;
  } cases[] = {
      {body, 1, "BodyIf.Chassis -> ChassisIf.Frame[Wheels.Wheel[2].Speed=>Wheels.Wheel[0].Speed]"},
      {body, 2, "BodyIf.Chassis -> ChassisIf.Frame[Load=>-]"},
      {impl, 1, "ImplIf.Raw -> ImplIf.Copy[Axle.Left=>-]"},
  };
  for (const Case& c : cases) {
    auto sub = Nth(c.mapping.Get(), os::kind::kSubElementMapping, c.n);
    QString text;
    ASSERT_EQ(GetElementDisplayName(sub.Get(), 0, &text), S_OK) << c.text;
    EXPECT_EQ(text, QString::fromLatin1(c.text));
  }
  // The path read whole: context outermost first, then the target.
  QList<os::ReferenceEntry> path;
  ASSERT_EQ(bo::ReadSubElementPath(Nth(body.Get(), os::kind::kSubElementMapping, 1).Get(), 1, &path), S_OK);
  ASSERT_EQ(path.size(), 3);
  EXPECT_EQ(path[1].index, 0);
  EXPECT_EQ(path[2].path, QStringLiteral("/Vehicle/Types/WheelRec/Speed"));
}

TEST(QueuedComSpecs, BlueprintsGiveThemNoInitValue) {
  PersistedWorkspace ws{{QStringLiteral("com_specs/interfaces.arxml"), QStringLiteral("com_specs/components.arxml")}};
  ComPtr<os::Model> model = ws.Open();
  ASSERT_TRUE(model);
  auto bp = FindSubElementAndQueued(model.Get(), "/Blueprints/LightBp");
  auto port = FindSubElementAndQueued(model.Get(), "/Swcs/Body/Lamp/LevelIn");
  ComPtr<IElement> entry;
  ASSERT_EQ(bp->CreateChild(os::kind::kBlueprintInitValue, QString(), -1, &entry), S_OK);
  ASSERT_EQ(entry->SetReference(Prop::AccessedElement, FindSubElementAndQueued(model.Get(), "/Interfaces/Body/Light/Count").Get()), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(entry->SetReference(Prop::InitValue, FindSubElementAndQueued(model.Get(), "/Shared/Zero").Get()), S_OK);
  VARIANT_BOOL changed = VARIANT_FALSE;
  EXPECT_EQ(ApplyBlueprintToPort(port.Get(), bp.Get(), &changed), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(ApplyBlueprintComSpecs(bp.Get(), port.Get()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  auto queued = Nth(port.Get(), os::kind::kSenderReceiverComSpec, 2);
  ComPtr<ICollection> inits;
  int n = -1;
  ASSERT_EQ(queued->GetChildrenOfKind(os::kind::kInitValueSpec, &inits), S_OK);
  inits->GetCount(&n);
  EXPECT_EQ(n, 0);
}

}  // namespace
