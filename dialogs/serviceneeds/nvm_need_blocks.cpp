// The RAM block and default value of an NvM block need: data assignments of the service
// dependency in the roles "ramBlock" (the per-instance memory, by USED-DATA-ELEMENT of a memory
// typed by a data type, by USED-PIM-REF of one of the C form) and "defaultValue" (the
// calibration parameter, by USED-PARAMETER-ELEMENT).
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

using ElementPtr = VDialogData::ElementPtr;

constexpr char kRamBlockRole[] = "ramBlock";
constexpr char kDefaultValueRole[] = "defaultValue";
constexpr char kNvBlockComponentCategory[] = "NV_BLOCK_COMPONENT";

bool SameBlockObject(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

ElementPtr DataAssignmentOf(IElement* need, const char* role) {
  for (const ComPtr<IElement>& a : vmodel::Children(need, kind::kRoleBasedDataAssignment)) {
    QVariant r;
    ThrowIfFailed(a->GetProperty(Prop::Role, &r));
    if (r.toString() == QLatin1String(role)) return a;
  }
  return nullptr;
}

ElementPtr AssignedTarget(IElement* assignment, Prop p) {
  ComPtr<IElement> target;
  const HRESULT hr = assignment->GetReference(p, &target);
  if (hr == MR_E_NOT_FOUND) {
    mr::com::ClearErrorInfo();
    return nullptr;
  }
  ThrowIfFailed(hr);
  return target;
}

// Points the assignment of the role at the target through the property (none removes it).
void StoreDataAssignment(IElement* need, const char* role, const ElementPtr& target, Prop p) {
  ElementPtr a = DataAssignmentOf(need, role);
  if (!target) {
    if (a) ThrowIfFailed(a->Delete());
    return;
  }
  if (!a) {
    ThrowIfFailed(need->CreateChild(kind::kRoleBasedDataAssignment, QString(), -1, &a));
    ThrowIfFailed(a->SetProperty(Prop::Role, QString::fromLatin1(role)));
  }
  for (Prop other : {Prop::UsedVariable, Prop::UsedPim, Prop::UsedParameter})
    if (other != p && AssignedTarget(a.Get(), other)) ThrowIfFailed(a->SetReference(other, nullptr));
  if (!SameBlockObject(AssignedTarget(a.Get(), p).Get(), target.Get())) ThrowIfFailed(a->SetReference(p, target.Get()));
}

}  // namespace

bool VServiceNeedsDlgData::TakesRamBlockAndDefaultValue() const {
  const VNeedAttributeField* category = Attribute(Prop::CategoryText);
  return needKind_ == kind::kNvBlockNeed &&
         !(category && category->Value().toString() == QLatin1String(kNvBlockComponentCategory));
}

void VServiceNeedsDlgData::SetRamBlock(VPerInstanceMemoryDlgData* memory) {
  if (VComponentTypeDlgData* type = GetComponentTypeDlgData(); type && memory)
    for (const auto& n : type->GetServiceNeeds())
      if (n.Get() != this && n->ramBlock.Get() == memory) n->ramBlock = nullptr;
  ramBlock = VSmartPtr<VPerInstanceMemoryDlgData>(memory);
}

void VServiceNeedsDlgData::LoadNvMBlocks(IElement* need) {
  ramBlock = nullptr;
  defaultValue = nullptr;
  loadedRamBlock_ = loadedDefaultValue_ = nullptr;
  VComponentTypeDlgData* type = GetComponentTypeDlgData();
  if (!type) return;
  // A block the type does not hold (another type's, an unresolved one) stays as the file has it.
  if (const ElementPtr a = DataAssignmentOf(need, kRamBlockRole)) {
    ElementPtr memory = AssignedTarget(a.Get(), Prop::UsedVariable);
    if (!memory) memory = AssignedTarget(a.Get(), Prop::UsedPim);
    if (memory) {
      ramBlock = LoadedElementOf(type->GetPerInstanceMemories(), memory.Get());
      if (ramBlock) loadedRamBlock_ = memory;
    }
  }
  if (const ElementPtr a = DataAssignmentOf(need, kDefaultValueRole))
    if (const ElementPtr parameter = AssignedTarget(a.Get(), Prop::UsedParameter)) {
      defaultValue = LoadedElementOf(type->GetCalibrationParameters(), parameter.Get());
      if (defaultValue) loadedDefaultValue_ = parameter;
    }
}

void VServiceNeedsDlgData::StoreNvMBlocks(IElement* need) {
  VComponentTypeDlgData* type = GetComponentTypeDlgData();
  const bool takes = TakesRamBlockAndDefaultValue();
  // A memory or parameter the type no longer lists is none; so is one not yet in the model.
  const ElementPtr memory = takes && ramBlock && type && type->HasPerInstanceMemory(ramBlock.Get()) && ramBlock->HasElement()
                                ? ramBlock->GetElement()
                                : nullptr;
  const ElementPtr parameter = takes && defaultValue && type && type->HasCalibrationParameter(defaultValue.Get()) &&
                                       defaultValue->HasElement()
                                   ? defaultValue->GetElement()
                                   : nullptr;
  if (!SameBlockObject(memory.Get(), loadedRamBlock_.Get())) {
    const bool typed = !ramBlock || ramBlock->IsTypedByDataType();
    StoreDataAssignment(need, kRamBlockRole, memory, typed ? Prop::UsedVariable : Prop::UsedPim);
    loadedRamBlock_ = memory;
  }
  if (!SameBlockObject(parameter.Get(), loadedDefaultValue_.Get())) {
    StoreDataAssignment(need, kDefaultValueRole, parameter, Prop::UsedParameter);
    loadedDefaultValue_ = parameter;
  }
  if (!takes) {
    ramBlock = nullptr;
    defaultValue = nullptr;
  }
}

void VServiceNeedsDlgData::StoreRamBlockAndDefaultValue() {
  if (needKind_ == kind::kNvBlockNeed && HasElement() && !IsReadOnly()) StoreNvMBlocks(GetElement().Get());
}

VServiceNeedsDlgData* NvMBlockNeedOf(const VComponentTypeDlgData& type, const VDialogData* memory) {
  if (!memory) return nullptr;
  for (const auto& n : type.GetServiceNeeds())
    if (n->GetNeedKind() == kind::kNvBlockNeed && n->ramBlock.Get() == memory) return n.Get();
  return nullptr;
}
