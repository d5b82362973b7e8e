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

TEST_F(OwnedChildrenTest, AChildIsNewUntilItsComponentTypeHoldsIt) {
  using T = VComponentTypeDlgData;
  struct Case {
    const char* kind;
    std::function<VSmartPtr<VDialogData>(VDialogData* parent)> make;
    std::function<void(T*, VDialogData*)> add;
    std::function<void(T*, VDialogData*)> remove;
  } cases[] = {
      {"calibration parameter",
       [](VDialogData* p) { return VSmartPtr<VDialogData>(new VCalibrationParameterDlgData(p, nullptr)); },
       [](T* t, VDialogData* c) { t->AddCalibrationParameter(static_cast<VCalibrationParameterDlgData*>(c)); },
       [](T* t, VDialogData* c) { t->RemoveCalibrationParameter(c); }},
      {"per-instance memory",
       [](VDialogData* p) { return VSmartPtr<VDialogData>(new VPerInstanceMemoryDlgData(p, nullptr)); },
       [](T* t, VDialogData* c) { t->AddPerInstanceMemory(static_cast<VPerInstanceMemoryDlgData*>(c)); },
       [](T* t, VDialogData* c) { t->RemovePerInstanceMemory(c); }},
      {"runnable", [](VDialogData* p) { return VSmartPtr<VDialogData>(new VRunnableDlgData(p, nullptr)); },
       [](T* t, VDialogData* c) { t->AddRunnable(static_cast<VRunnableDlgData*>(c)); },
       [](T* t, VDialogData* c) { t->RemoveRunnable(c); }},
      {"exclusive area", [](VDialogData* p) { return VSmartPtr<VDialogData>(new VExclusiveAreaDlgData(p, nullptr)); },
       [](T* t, VDialogData* c) { t->AddExclusiveArea(static_cast<VExclusiveAreaDlgData*>(c)); },
       [](T* t, VDialogData* c) { t->RemoveExclusiveArea(c); }},
      {"inter-runnable variable",
       [](VDialogData* p) { return VSmartPtr<VDialogData>(new VInterRunnableVarDlgData(p, nullptr)); },
       [](T* t, VDialogData* c) { t->AddInterRunnableVariable(static_cast<VInterRunnableVarDlgData*>(c)); },
       [](T* t, VDialogData* c) { t->RemoveInterRunnableVariable(c); }},
      {"NV block descriptor",
       [](VDialogData* p) { return VSmartPtr<VDialogData>(new VNVBlockDescriptorDlgData(p, nullptr)); },
       [](T* t, VDialogData* c) { t->AddNVBlockDescriptor(static_cast<VNVBlockDescriptorDlgData*>(c)); },
       [](T* t, VDialogData* c) { t->RemoveNVBlockDescriptor(c); }},
  };
  for (const Case& c : cases) {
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
