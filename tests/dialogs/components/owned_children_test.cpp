// The children a component type's dialog data holds (parameters, memories, runnables, exclusive
// areas, inter-runnable variables, NV block descriptors), on the NV block component of files as
// other tools write them: each kind is new while the type's data does not hold it, and only then.
#include <functional>

#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/runnables/runnable_data.h"

namespace {

class OwnedChildrenTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("nv_blocks");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("store.arxml")};
    DialogTest::SetUp();
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Vehicle/Storage/OdometerStore")));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
  }
  VSmartPtr<VComponentTypeDlgData> type;
};

using OwnedChildParent = VComponentTypeDlgData;

// A row of the table: how a child of the kind is made, held by the type and let go.
struct OwnedChildCase {
  const char* kind;
  std::function<VSmartPtr<VDialogData>(VDialogData* parent)> make;
  std::function<void(OwnedChildParent*, VDialogData*)> add;
  std::function<void(OwnedChildParent*, VDialogData*)> remove;
};

template <class Child>
OwnedChildCase OwnedChildRow(const char* kind, void (OwnedChildParent::*add)(Child*),
                             void (OwnedChildParent::*remove)(VDialogData*)) {
  return {kind, [](VDialogData* parent) { return VSmartPtr<VDialogData>(new Child(parent, nullptr)); },
          [add](OwnedChildParent* type, VDialogData* child) { (type->*add)(static_cast<Child*>(child)); },
          [remove](OwnedChildParent* type, VDialogData* child) { (type->*remove)(child); }};
}

TEST_F(OwnedChildrenTest, AChildIsNewUntilItsComponentTypeHoldsIt) {
  using P = OwnedChildParent;
  const OwnedChildCase cases[] = {
      OwnedChildRow("calibration parameter", &P::AddCalibrationParameter, &P::RemoveCalibrationParameter),
      OwnedChildRow("per-instance memory", &P::AddPerInstanceMemory, &P::RemovePerInstanceMemory),
      OwnedChildRow("runnable", &P::AddRunnable, &P::RemoveRunnable),
      OwnedChildRow("exclusive area", &P::AddExclusiveArea, &P::RemoveExclusiveArea),
      OwnedChildRow("inter-runnable variable", &P::AddInterRunnableVariable, &P::RemoveInterRunnableVariable),
      OwnedChildRow("NV block descriptor", &P::AddNVBlockDescriptor, &P::RemoveNVBlockDescriptor),
  };
  for (const OwnedChildCase& c : cases) {
    SCOPED_TRACE(c.kind);
    VSmartPtr<VDialogData> child = c.make(type.Get());
    EXPECT_TRUE(child->IsNew());
    c.add(type.Get(), child.Get());
    EXPECT_FALSE(child->IsNew());
    c.remove(type.Get(), child.Get());
    EXPECT_TRUE(child->IsNew());
    // Opened on its own, without an element.
    EXPECT_TRUE(c.make(nullptr)->IsNew());
  }
  // A descriptor the type read from the file is held by it.
  ASSERT_FALSE(type->GetNVBlockDescriptors().empty());
  EXPECT_FALSE(type->GetNVBlockDescriptors().front()->IsNew());
}

}  // namespace
