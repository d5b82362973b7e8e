/*
 * Answers a diagram's questions about its model object and builds the design block that stands for
 * it. The contexts keep just the object and the configurator; GetFunction makes a new block on
 * each call. The structure contexts route their texts and their lists of blocks, ports and
 * connections through such a temporary block, so nothing may be kept on the block itself between
 * calls.
 */
#include "graphics/diagram/context_components.h"

#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/interface_design.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

// ---- common answers ----

bool VDataInterfaceContextComponent::IsReadOnly() const {
  if (!object_) return false;
  VARIANT_BOOL ro = VARIANT_FALSE;
  // A failed query does not count as read-only; the configurator then decides, and without one the
  // object counts as editable.
  if (SUCCEEDED(object_->GetReadOnly(&ro)) && ro != VARIANT_FALSE) return true;
  return conf_ && !conf_->IsEditable();
}

bool VDataInterfaceContextComponent::IsWriteProtected() const {
  const auto packaged = object_ ? object_.As<mr::objsrv::IPackageableElement>() : ComPtr<mr::objsrv::IPackageableElement>();
  ComPtr<mr::objsrv::IPackage> container;
  if (!packaged || FAILED(packaged->GetPackage(&container)) || !container) return true;
  VARIANT_BOOL locked = VARIANT_FALSE;
  return SUCCEEDED(container->GetLocked(&locked)) && locked != VARIANT_FALSE;
}

QString VDataInterfaceContextComponent::GetKey() const {
  QString key;
  if (!object_ || FAILED(object_->GetKey(&key))) return {};
  return key;
}

// ---- the kinds ----

VSmartPtr<VIDataInterfaceContextComponent> VDummyDataInterfaceContextComponent::Clone() const {
  return VSmartPtr<VIDataInterfaceContextComponent>(new VDummyDataInterfaceContextComponent);
}

VSmartPtr<VBlock> VSWD_InterfaceDIContextComponent::GetFunction() const {
  if (!object_) return nullptr;
  return VSmartPtr<VBlock>(new VSWDInterfaceContextComponent(object_, conf_));
}

VSmartPtr<VBlock> VSWD_StructureDIContextComponent::GetFunction() const {
  if (!object_) return nullptr;
  return VSmartPtr<VBlock>(new VContextComponentType(object_, conf_));
}

VSmartPtr<VBlock> VECUCompositionDIContextComponent::GetFunction() const {
  // An object of another kind yields no block, and then the texts read as empty and the lists get
  // nothing appended.
  if (!object_ || mr::design::KindOf(object_.Get()) != mr::objsrv::kind::kEcuSwComposition) return nullptr;
  return VSmartPtr<VBlock>(new VECUComposition(object_, conf_));
}

// ---- structure contexts ----

namespace {
// The block is new on each call. The returned handle takes its own reference, so the block
// outlives the local f; a missing block or one of another type gives null, which the callers test.
VSmartPtr<VContextComponentType> CtxFrameOf(const VStructureDIContextComponent& c) {
  const VSmartPtr<VBlock> f = c.GetFunction();
  return VSmartPtr<VContextComponentType>(dynamic_cast<VContextComponentType*>(f.Get()));
}
}  // namespace

QString VStructureDIContextComponent::GetValue(const QString& name) const {
  const auto frame = CtxFrameOf(*this);
  return frame ? frame->GetStoredText(name) : QString();
}

void VStructureDIContextComponent::SetValue(const QString& name, const QString& value) {
  // The text is written to the model object, not to the temporary block, so a later GetValue finds
  // it through a different block.
  if (const auto frame = CtxFrameOf(*this)) frame->SetStoredText(name, value);
}

void VStructureDIContextComponent::ListObjects(int category, std::vector<VSmartPtr<VObject>>* out) const {
  // Connections have no category here; they are reached through ListConnections alone.
  if (category == 0) ListBlocks(out);
  if (category == 1) ListInterfaces(out);
}

void VStructureDIContextComponent::ListBlocks(std::vector<VSmartPtr<VObject>>* out) const {
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  if (const auto frame = CtxFrameOf(*this)) frame->CollectBlocks(&blocks);
  for (const auto& b : blocks) out->push_back(VSmartPtr<VObject>(b.Get()));
}

void VStructureDIContextComponent::ListInterfaces(std::vector<VSmartPtr<VObject>>* out) const {
  std::vector<VSmartPtr<VSignalInterface>> ports;
  if (const auto frame = CtxFrameOf(*this)) frame->CollectPorts(&ports);
  for (const auto& p : ports) out->push_back(VSmartPtr<VObject>(p.Get()));
}

void VStructureDIContextComponent::ListConnections(std::vector<VSmartPtr<VObject>>* out) const {
  std::vector<VSmartPtr<VSoftwareDesignConnection>> connections;
  if (const auto frame = CtxFrameOf(*this)) frame->CollectConnections(&connections);
  for (const auto& c : connections) out->push_back(VSmartPtr<VObject>(c.Get()));
}
