/*
 * Presents one component type of the model as an interface diagram and stores edits to it. The
 * data interface hands out a clone of its context as the sheet, the context yields a single block
 * for the type, and that block builds one object for each port that passes its filters. Ports ask
 * their owner block for the configurator, and the block asks its context, so one editable flag
 * drives read-only state and colours throughout. Writes to the model go through a change set that
 * must open first and be committed last. The dummy classes at the end supply an empty sheet
 * instead.
 */
#include "graphics/diagram/interface_design.h"

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "graphics/diagram/context_components.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"

using namespace model_names;
namespace ifkind = mr::objsrv::kind;
namespace ifstreams = mr::objsrv::streams;

namespace {

// The write protection of a packageable element; true when it has none to ask.
bool IfWriteProtected(IElement* e) {
  const ComPtr<mr::objsrv::IPackageableElement> p =
      e ? ComPtr<IElement>(e).As<mr::objsrv::IPackageableElement>() : ComPtr<mr::objsrv::IPackageableElement>();
  VARIANT_BOOL locked = VARIANT_FALSE;
  // A failed lock query also counts as protected, so callers that test this before writing refuse
  // when the state is unknown.
  if (!p || FAILED(p->GetLocked(&locked))) return true;
  return locked != VARIANT_FALSE;
}

// The editor forbids edits: a configurator whose editable flag is cleared.
bool IfLockedByEditor(const VConfigurator* conf) { return conf && !conf->IsEditable(); }

}  // namespace

// ---- generic bases ----

QString VGenContextComponent::GetValue(const QString& name) const {
  IElement* object = GetModelObject();
  QString text;
  if (!object || mr::design::KindOf(object) != ifkind::kComponentType ||
      FAILED(ifstreams::GetText(object, QString::fromLatin1(ifstreams::kTextNamespace), name, &text)))
    return {};
  return text;
}

// Returns nothing, so a refused or failed write is silent. Commit is reached only after the text
// has been written successfully.
void VGenContextComponent::SetValue(const QString& name, const QString& value) {
  IElement* object = GetModelObject();
  if (!object || IsWriteProtected() || mr::design::KindOf(object) != ifkind::kComponentType) return;
  mr::objsrv::ChangeSetScope set(mr::design::ModelOf(object));
  if (!set.IsOpen()) return;
  if (SUCCEEDED(ifstreams::SetText(object, QString::fromLatin1(ifstreams::kTextNamespace), name, value))) set.Commit();
}

// Null when there is no context. The editor check treats a null configurator as not locked, so
// such a component can still be editable.
VSmartPtr<VConfigurator> VGenComponent::GetConfigurator() const {
  return context_ ? context_->GetConfigurator() : VSmartPtr<VConfigurator>();
}

// ---- the context ----

VSWDInterfaceContextComponent::VSWDInterfaceContextComponent(ComPtr<IElement> componentType,
                                                             VSmartPtr<VConfigurator> conf)
    : VGenContextComponent(std::move(conf)), type_(std::move(componentType)) {}

// The clone shares the type and the configurator but not the cached name, which it reads again
// when first asked.
VSmartPtr<VSWDInterfaceContextComponent> VSWDInterfaceContextComponent::Clone() const {
  return VSmartPtr<VSWDInterfaceContextComponent>(new VSWDInterfaceContextComponent(type_, conf_));
}

// The name is cached once it is non-empty, so a later rename in the model does not show here. An
// empty result is looked up again on the next call.
QString VSWDInterfaceContextComponent::GetName() const {
  if (name_.isEmpty() && type_) name_ = mr::design::NameOf(type_.Get());
  return name_;
}

// Built from the cached name, so the key stays the same for this object after a rename. A type
// named Pump gives PumpSWDInterfaceContextComponent.
QString VSWDInterfaceContextComponent::GetObjectKey() const {
  return GetName() + QStringLiteral("SWDInterfaceContextComponent");
}

bool VSWDInterfaceContextComponent::IsReadOnly() const {
  if (!IsValid()) return false;
  // The editor lock wins over the element's own flag, which is consulted only when the
  // configurator is absent or editable.
  if (IfLockedByEditor(conf_.Get())) return true;
  return mr::design::IsReadOnlyFlag(type_.Get());
}

// Asks only for the element's write protection. The editor lock and the read-only flag belong to
// IsReadOnly and are not considered here.
bool VSWDInterfaceContextComponent::IsStorageReadOnly() const { return IsValid() && IfWriteProtected(type_.Get()); }

int VSWDInterfaceContextComponent::ReadDiagramStream(QByteArray* out) {
  return mr::design::ReadInterfaceGraphic(type_.Get(), out);
}

// Returns 1 only when the commit succeeded. An invalid or protected type, an unopened change set
// and a failed write all give 0.
int VSWDInterfaceContextComponent::WriteDiagramStream(const QByteArray& bytes) {
  if (!IsValid() || IsStorageReadOnly()) return 0;
  mr::objsrv::ChangeSetScope set(mr::design::ModelOf(type_.Get()));
  if (!set.IsOpen()) return 0;
  if (FAILED(ifstreams::Write(type_.Get(), QString::fromLatin1(ifstreams::kInterfaceGraphic),
                              QString::fromLatin1(ifstreams::kInterfaceGraphicKey), bytes)))
    return 0;
  return SUCCEEDED(set.Commit()) ? 1 : 0;
}

bool VSWDInterfaceContextComponent::RemovePorts(const std::vector<ComPtr<IElement>>& ports) {
  if (!IsValid() || ports.empty()) return false;
  mr::objsrv::ChangeSetScope set(mr::design::ModelOf(type_.Get()));
  if (!set.IsOpen()) return false;
  // All ports share one change set. A null entry or failed delete leaves before Commit, so deletes
  // that worked earlier in the loop are not committed either.
  for (const auto& p : ports)
    if (!p || FAILED(p->Delete())) return false;
  return SUCCEEDED(set.Commit());
}

void VSWDInterfaceContextComponent::CollectBlocks(std::vector<VSmartPtr<VSWDMasterComponent>>* out) const {
  out->clear();
  if (!IsValid()) return;
  // The block receives a clone of this context, and through it reaches the same configurator.
  out->push_back(VSmartPtr<VSWDMasterComponent>(
      new VSWDMasterComponent(type_, VSmartPtr<VGenContextComponent>(Clone().Get()))));
}

// Appends to the caller's list, unlike CollectBlocks, which clears its output first; hence the
// local vector.
void VSWDInterfaceContextComponent::GetDesignBlocks(std::vector<VSmartPtr<VBlock>>* out) {
  std::vector<VSmartPtr<VSWDMasterComponent>> blocks;
  CollectBlocks(&blocks);
  for (const auto& b : blocks) out->push_back(VSmartPtr<VBlock>(b.Get()));
}

// ---- the block ----

VSWDMasterComponent::VSWDMasterComponent(ComPtr<IElement> componentType, VSmartPtr<VGenContextComponent> context)
    : VGenComponent(std::move(context)), type_(std::move(componentType)) {}

QString VSWDMasterComponent::GetName() const {
  if (name_.isEmpty() && type_) name_ = mr::design::NameOf(type_.Get());
  return name_;
}

// Reads the name from the model on each call, so the label follows a rename while GetName keeps
// its cached value.
QString VSWDMasterComponent::GetLabelText() const { return IsValid() ? mr::design::NameOf(type_.Get()) : QString(); }

bool VSWDMasterComponent::IsReadOnly() const {
  if (!IsValid()) return false;
  if (IfLockedByEditor(GetConfigurator().Get())) return true;
  return mr::design::IsReadOnlyFlag(type_.Get());
}

// Only codes 4 and 32 are tinted; others are white. A missing configurator counts as editable:
// code 4 then gives 0xE1EEED, against grey 0xE6E6E6 when editing is locked.
std::uint32_t VSWDMasterComponent::GetFillColour(int code) const {
  if (code != 4 && code != 32) return 0xFFFFFF;
  if (mr::design::IsLowColourDisplay()) return 0xC0C0C0;
  const VSmartPtr<VConfigurator> conf = GetConfigurator();
  if (!conf || conf->IsEditable()) return code == 4 ? 0xE1EEED : 0xD2E7E6;
  return code == 4 ? 0xE6E6E6 : 0xD7D7D7;
}

int VSWDMasterComponent::GetImageId() const {
  ComPtr<IElement> kindObject;
  if (!IsValid() || FAILED(bo::GetComponentKindObject(type_.Get(), &kindObject)) || !kindObject) return 0;
  return mr::design::KindOf(kindObject.Get()) == 195 ? mr::design::RealizationImage(type_.Get(), true, 19264)
                                                 : mr::design::ComponentKindImage(type_.Get(), true);
}

// Both outputs are written in every case: 150 by 55 when the kind object has kind 74, otherwise 0
// by 0.
void VSWDMasterComponent::GetDefaultSize(int* width, int* height) const {
  ComPtr<IElement> kindObject;
  const bool sized = IsValid() && SUCCEEDED(bo::GetComponentKindObject(type_.Get(), &kindObject)) && kindObject &&
                     mr::design::KindOf(kindObject.Get()) == 74;
  *width = sized ? 150 : 0;
  *height = sized ? 55 : 0;
}

void VSWDMasterComponent::CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) {
  out->clear();
  const VSmartPtr<VConfigurator> conf = GetConfigurator();
  // The configurator is required here because its element filter is read in the loop; without one
  // the list stays empty.
  if (!IsValid() || !conf) return;
  ComPtr<mr::objsrv::ICollection> ports;
  if (FAILED(type_->GetChildrenOfKind(ifkind::kPortPrototype, &ports)) || !ports) return;
  int n = 0;
  ports->GetCount(&n);
  // The ports of one call share this new block as owner, which carries the same type and context
  // as the current one.
  const auto self = VSmartPtr<VSWDMasterComponent>(new VSWDMasterComponent(type_, context_));
  // Items are numbered from 1 and taken backwards, so three ports are visited as 3, 2, 1. If the
  // count stays 0, the loop is skipped.
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> port, iface;
    if (FAILED(ports->GetItem(i, &port)) || !port) continue;
    if (FAILED(port->GetReference(Prop::PortInterface, &iface)) || !iface) continue;
    QVariant hidden;
    // A port is dropped only when the hidden flag can be read and is set; a failed read keeps it.
    if (SUCCEEDED(iface->GetProperty(Prop::InterfaceHidden, &hidden)) && hidden.toBool()) continue;
    int kind = 0;
    // Ports of kind 3 appear only while the element filter is on. If the kind cannot be
    // determined, the port is kept.
    if (SUCCEEDED(GetPortInterfaceKindOfPort(port.Get(), &kind)) && kind == 3 && !conf->GetElementFilter()) continue;
    out->push_back(VSmartPtr<VObject>(new VSWDMasterInterface(port, self)));
  }
}

int VSWDMasterComponent::ReadDiagramStream(QByteArray* out) {
  out->clear();
  return 0;
}

// ---- its ports ----

VSWDMasterInterface::VSWDMasterInterface(ComPtr<IElement> port, VSmartPtr<VSWDMasterComponent> owner)
    : port_(std::move(port)), owner_(std::move(owner)) {}

VSmartPtr<VSWDMasterInterface> VSWDMasterInterface::Clone() const {
  auto copy = VSmartPtr<VSWDMasterInterface>(new VSWDMasterInterface(port_, owner_));
  // The constructor does not take the side, so it must be copied here or the clone could pick a
  // different symbol.
  copy->side_ = side_;
  return copy;
}

QString VSWDMasterInterface::GetName() const {
  if (name_.isEmpty() && port_) name_ = mr::design::NameOf(port_.Get());
  return name_;
}

QString VSWDMasterInterface::GetLabelText() const { return IsValid() ? mr::design::NameOf(port_.Get()) : QString(); }

VSmartPtr<VConfigurator> VSWDMasterInterface::Configurator() const {
  return owner_ ? owner_->GetConfigurator() : VSmartPtr<VConfigurator>();
}

bool VSWDMasterInterface::IsReadOnly() const {
  if (!IsValid()) return false;
  if (IfLockedByEditor(Configurator().Get())) return true;
  return mr::design::IsReadOnlyFlag(port_.Get());
}

// A missing port or failed read gives 0, which callers cannot tell from a stored direction of 0.
int VSWDMasterInterface::DirectionValue() const {
  QVariant v;
  if (!port_ || FAILED(port_->GetProperty(Prop::Direction, &v))) return 0;
  return v.toInt();
}

int VSWDMasterInterface::GetDirection() const {
  const int d = DirectionValue();
  // Folds every value other than 0 and 1 into 2, so a stored 3 is reported as 2.
  return d == 0 ? 0 : d == 1 ? 1 : 2;
}

int VSWDMasterInterface::GetSubShapeMask() const {
  const int d = DirectionValue();
  // Tests the raw value, not the folded one: 0 and 2 select 2070, while 1 and anything else select
  // 340.
  return d == 0 || d == 2 ? 2070 : 340;
}

int VSWDMasterInterface::GetSymbolTemplateId() const {
  int kind = 0;
  if (!IsValid() || FAILED(GetPortInterfaceKindOfPort(port_.Get(), &kind))) return 0;
  int direction = GetDirection();
  // Client/server and calibration ports that do both are drawn as required ones.
  if ((kind == 2 || kind == 3) && direction != 0) direction = 1;
  // The symbol depends on the side as well. A port of kind 2 with direction 2 arrives here with 1,
  // while one of kind 1 keeps its 2.
  return mr::design::IncludedPortSymbol(kind, side_, direction, false);
}

std::uint32_t VSWDMasterInterface::GetFillColour(int code) const {
  const bool part = code == 2 || code == 4 || code == 2048 || code == 4096;
  // Low-colour displays are handled before the validity check, so an invalid port still gets grey
  // for codes 2, 4 and 2048. Code 4096 is white here, though it is tinted on other displays.
  if (mr::design::IsLowColourDisplay()) return part && code != 4096 ? 0xC0C0C0 : 0xFFFFFF;
  if (!IsValid() || !part) return 0xFFFFFF;
  const VSmartPtr<VConfigurator> conf = Configurator();
  const bool required = DirectionValue() == 1;
  if (!conf || conf->IsEditable()) return required ? 0xEAF2F2 : 0xD5E8E7;
  return required ? 0xF2F2F2 : 0xD7D7D7;
}

// ---- the data interface ----

VSWDInterfaceViewAppDataInterface::VSWDInterfaceViewAppDataInterface(ComPtr<IElement> componentType,
                                                                     VSmartPtr<VConfigurator> conf)
    : context_(new VSWDInterfaceContextComponent(std::move(componentType), std::move(conf))) {}

ComPtr<VModelObject> VSWDInterfaceViewAppDataInterface::GetSheetBusinessObject() const {
  return ComPtr<VModelObject>(context_->GetModelObject());
}

void VSWDInterfaceViewAppDataInterface::GetSheets(std::vector<VSmartPtr<VBlock>>* out) {
  // The caller gets a clone, so the context held by this object is not handed out. The list is
  // appended to, not cleared.
  out->push_back(VSmartPtr<VBlock>(context_->Clone().Get()));
}

// ---- the placeholder ----

int VDummySheetFunction::ReadDiagramStream(QByteArray* out) {
  // Clearing the buffer keeps bytes from an earlier read from being taken for this sheet's
  // content.
  out->clear();
  return 0;
}

void VDummyAppDataInterface::GetSheets(std::vector<VSmartPtr<VBlock>>* out) {
  out->push_back(VSmartPtr<VBlock>(new VDummySheetFunction));
}

bool VDummyAppDataInterface::IsSheetKey(VBlock* sheet, const QString& key) {
  auto* s = dynamic_cast<VDummySheetFunction*>(sheet);
  // A null sheet or one of another type fails the cast and never matches. Sheets are compared by
  // key because GetSheets creates a new object on each call.
  return s && s->GetSheetKey() == key;
}

bool VDummyAppDataInterface::CreateSheet(const QString&, VSmartPtr<VBlock>* out) {
  *out = VSmartPtr<VBlock>(new VDummySheetFunction);
  // Succeeds for any key, which is ignored, and replaces whatever the output pointer held.
  return true;
}

VSmartPtr<VDummyDataInterfaceContextComponent> VDummyAppDataInterface::GetContextComponent() const {
  return VSmartPtr<VDummyDataInterfaceContextComponent>(new VDummyDataInterfaceContextComponent);
}
