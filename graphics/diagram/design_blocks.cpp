#include "graphics/diagram/design_blocks.h"

#include "core/bo/port_queries.h"
#include "core/object/model_service_access.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace dsnkind = mr::objsrv::kind;

namespace mr::design {

QString NameOf(IElement* e) {
  QString n;
  if (!e || FAILED(e->GetShortName(&n))) return {};
  return n;
}

int KindOf(IElement* e) {
  int k = -1;
  if (!e || FAILED(e->GetModelTypeId(&k))) return -1;
  return k;
}

ComPtr<IElement> StructureContainerOf(IElement* compositionType) {
  if (!compositionType) return nullptr;
  ComPtr<ICollection> kinds;
  if (FAILED(compositionType->GetChildrenOfKind(dsnkind::kCompositionKind, &kinds)) || !kinds) return nullptr;
  int n = 0;
  kinds->GetCount(&n);
  ComPtr<IElement> k;
  if (n > 0) kinds->GetItem(1, &k);
  return k;
}

}  // namespace mr::design

namespace {

using mr::design::KindOf;
using mr::design::NameOf;

ComPtr<IElement> DsnRef(IElement* e, Prop p) {
  ComPtr<IElement> out;
  if (e) (void)e->GetReference(p, &out);
  return out;
}

std::vector<ComPtr<IElement>> DsnChildren(IElement* e, int kind) {
  std::vector<ComPtr<IElement>> out;
  ComPtr<ICollection> c;
  if (!e || FAILED(e->GetChildrenOfKind(kind, &c)) || !c) return out;
  int n = 0;
  c->GetCount(&n);
  out.reserve(n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    if (SUCCEEDED(c->GetItem(i, &item)) && item) out.push_back(item);
  }
  return out;
}

bool DsnReadOnly(IElement* e) {
  VARIANT_BOOL ro = VARIANT_FALSE;
  return !e || FAILED(e->GetReadOnly(&ro)) || ro != VARIANT_FALSE;
}

mr::objsrv::IModel* DsnModelOf(IElement* e) {
  ComPtr<mr::objsrv::IModelService> svc;
  if (!e || FAILED(e->GetOwnerModel(&svc)) || !svc) return nullptr;
  ComPtr<mr::objsrv::IModel> model;
  if (FAILED(svc->GetModel(&model)) || !model) return nullptr;
  return model.Get();  // the model outlives its elements
}

constexpr std::uint32_t kDsnProvidingColour = 0xD5E8E7;
constexpr std::uint32_t kDsnRequiringColour = 0xEAF2F2;

}  // namespace

// ---- ports ----

VSignalInterface::VSignalInterface(ComPtr<IElement> port, VSmartPtr<VConfigurator> conf)
    : port_(std::move(port)), conf_(std::move(conf)) {}

QString VSignalInterface::GetNameText() const {
  if (name_.isEmpty() && port_) name_ = NameOf(port_.Get());
  return name_;
}

QString VSignalInterface::GetLabelText() const { return IsValid() ? NameOf(port_.Get()) : QString(); }

int VSignalInterface::GetDirection() const {
  if (!IsValid()) return 1;
  QVariant v;
  if (FAILED(port_->GetProperty(Prop::Direction, &v))) return 1;
  const int d = v.toInt();
  return d == 0 || d == 1 ? d : 2;
}

int VSignalInterface::GetSymbolTemplateId() const {
  if (!IsValid()) return 0;
  return side_ == 0 ? 19210 : 19201;
}

std::uint32_t VSignalInterface::GetFillColour(int code) const {
  if (code == 1024) return triangle_;
  if (code == 4 || code == 1) return fill_;
  return 0xFFFFFF;
}

void VSignalInterface::SetPartColour(int code, std::uint32_t colour) {
  if (code == 4) fill_ = colour;
  if (code == 1024) triangle_ = colour;
}

int VSignalInterface::GetInterfaceKind() const {
  int k = 0;
  if (!port_ || FAILED(GetPortInterfaceKindOfPort(port_.Get(), &k))) return 0;
  return k;
}

void VSignalInterface::ColourFromHost(IElement* host) {
  if (!host) return;
  VARIANT_BOOL providing = VARIANT_FALSE;
  if (FAILED(IsProvidingInContext(port_.Get(), host, &providing))) return;
  fill_ = providing != VARIANT_FALSE ? kDsnProvidingColour : kDsnRequiringColour;
}

VContextPortPrototype::VContextPortPrototype(ComPtr<IElement> port, bool severalSheets, VSmartPtr<VConfigurator> conf)
    : VSignalInterface(std::move(port), std::move(conf)), severalSheets_(severalSheets) {
  if (!IsValid()) return;
  ComPtr<IElement> parent;
  if (FAILED(port_->GetParent(&parent)) || !parent) return;
  ComPtr<IElement> host;
  if (KindOf(parent.Get()) == dsnkind::kEcuSwComposition) host = parent;
  else if (KindOf(parent.Get()) == dsnkind::kComponentType) host = mr::design::StructureContainerOf(parent.Get());
  ColourFromHost(host.Get());
}

int VContextPortPrototype::GetPlacedSymbolTemplateId(int placement) const {
  if (!IsValid()) return 0;
  // On the frame a composition's provided port leaves at the right, a required one enters at the left.
  if (placement == 1) return GetDirection() == 1 ? 19201 : 19210;
  return GetSymbolTemplateId();
}

VIncludedPortPrototype::VIncludedPortPrototype(ComPtr<IElement> port, ComPtr<IElement> prototype,
                                               VSmartPtr<VConfigurator> conf)
    : VSignalInterface(std::move(port), std::move(conf)), prototype_(std::move(prototype)) {
  if (!IsValid()) return;
  side_ = GetDirection() == 1 ? 0 : 1;
  ComPtr<IElement> parent;
  if (SUCCEEDED(prototype_->GetParent(&parent)) && parent)
    ColourFromHost(mr::design::StructureContainerOf(parent.Get()).Get());
}

bool VIncludedPortPrototype::IsValid() const { return port_ && prototype_; }

QString VIncludedPortPrototype::GetNameText() const {
  if (!name_.isEmpty() || !IsValid()) return name_;
  name_ = NameOf(port_.Get()) + QLatin1Char('_') + NameOf(prototype_.Get());
  return name_;
}

QString VIncludedPortPrototype::GetLegacyKey(std::int32_t version) const {
  if (!IsValid() || static_cast<std::uint32_t>(version) >= 104) return {};
  return NameOf(port_.Get());
}

// ---- connections ----

VSoftwareDesignConnection::VSoftwareDesignConnection(ComPtr<IElement> connector, VSmartPtr<VConfigurator> conf)
    : connector_(std::move(connector)), conf_(std::move(conf)) {}

void VSoftwareDesignConnection::PresetTexts(const QString& first, const QString& second, const QString& owner) {
  preset_ = true;
  presetEnd_[0] = first;
  presetEnd_[1] = second;
  presetOwner_ = owner;
}

QString VSoftwareDesignConnection::EndText(int end) const {
  if (!connector_) return {};
  if (preset_) return presetEnd_[end == 1 ? 0 : 1];
  ComPtr<IElement> port, context;
  if (FAILED(GetConnectorEnd(connector_.Get(), end, &port, &context)) || !port) return {};
  if (KindOf(port.Get()) != dsnkind::kPortPrototype) return {};
  if (context && KindOf(context.Get()) == dsnkind::kComponentPrototype)
    return NameOf(port.Get()) + QLatin1Char('_') + NameOf(context.Get());
  return NameOf(port.Get());
}

QString VSoftwareDesignConnection::GetFirstEndText() const { return EndText(1); }
QString VSoftwareDesignConnection::GetSecondEndText() const { return EndText(2); }

QString VSoftwareDesignConnection::GetOwnerText() const {
  if (preset_) return presetOwner_;
  ComPtr<IElement> owner;
  if (!connector_ || FAILED(connector_->GetParent(&owner)) || !owner) return {};
  const int k = KindOf(owner.Get());
  if (k == dsnkind::kComponentType || k == dsnkind::kEcuSwComposition) return NameOf(owner.Get());
  if (k == dsnkind::kCompositionKind) {
    ComPtr<IElement> type;
    if (SUCCEEDED(owner->GetParent(&type)) && type) return NameOf(type.Get());
  }
  return {};
}

QString VSoftwareDesignConnection::GetNameText() const {
  if (!name_.isEmpty() || !connector_) return name_;
  name_ = GetFirstEndText() + QLatin1Char('_') + GetSecondEndText() + QLatin1Char('_') + GetOwnerText();
  return name_;
}

std::uint32_t VSoftwareDesignConnection::GetFillColour(int code) const {
  if (code != 0) return 0xFFFFFF;
  // Inconsistent connectors are marked only when the editor asks for it; the verdict comes from
  // the model service's check and compatibility grade, never from a guess here.
  if (!connector_ || !conf_ || !conf_->GetHighlightConnectors()) return 0;
  ComPtr<mr::objsrv::ICollection> items;
  mr::objsrv::IModel* model = DsnModelOf(connector_.Get());
  if (!model || FAILED(model->CreateCollection(&items)) || !items || FAILED(items->Add(connector_.Get()))) return 255;
  if (!RunModelServiceCheck(items.Get(), false)) return 255;
  int state = -1;
  if (QueryPortCompatibility(connector_.Get(), nullptr, &state) && state != -1) return 255;
  return 0;
}

// ---- blocks ----

QString VDesignBlock::GetName() const {
  if (name_.isEmpty() && object_) name_ = NameOf(object_.Get());
  return name_;
}

QString VDesignBlock::GetKeyText() const { return GetName(); }

std::int32_t VDesignBlock::GetStoredColour(int code) const { return code == 4 ? body_ : code == 32 ? header_ : 0; }

void VDesignBlock::SetStoredColour(int code, std::int32_t value) {
  if (code == 4) body_ = value;
  if (code == 32) header_ = value;
}

int VDesignBlock::IsDiagramReadOnly() { return DsnReadOnly(object_.Get()) ? 1 : 0; }

ComPtr<IElement> VComponentPrototype::GetComponentType() const { return DsnRef(object_.Get(), Prop::ComponentType); }

QString VComponentPrototype::GetLabelText() const {
  if (!IsValid()) return {};
  const QString own = NameOf(object_.Get());
  const ComPtr<IElement> type = GetComponentType();
  return type ? own + QStringLiteral("::") + NameOf(type.Get()) : own;
}

int VComponentPrototype::HasGraphic() const {
  const ComPtr<IElement> type = GetComponentType();
  if (!type) return -1;
  QByteArray bytes;
  const HRESULT hr = mr::objsrv::streams::Open(type.Get(), QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphic),
                                               QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphicKey), false, &bytes);
  return hr == S_OK && !bytes.isEmpty() ? 1 : -1;
}

std::uint32_t VComponentPrototype::GetFillColour(int code) const { return 0xFFFFFF; }

void VComponentPrototype::CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) {
  const ComPtr<IElement> type = GetComponentType();
  if (!type) return;
  for (const auto& port : DsnChildren(type.Get(), dsnkind::kPortPrototype))
    out->push_back(VSmartPtr<VObject>(new VIncludedPortPrototype(port, object_, conf_)));
}

int VComponentPrototype::ReadDiagramStream(QByteArray* out) {
  out->clear();
  const ComPtr<IElement> type = GetComponentType();
  if (!type) return 0;
  const HRESULT hr = mr::objsrv::streams::Open(type.Get(), QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphic),
                                               QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphicKey), false, out);
  return hr == S_OK && !out->isEmpty() ? 1 : 0;
}

ComPtr<IElement> VContextComponentType::GetStructureContainer() const {
  return mr::design::StructureContainerOf(object_.Get());
}

mr::objsrv::IModel* VContextComponentType::ModelOf() const { return DsnModelOf(object_.Get()); }

void VContextComponentType::CollectBlocks(std::vector<VSmartPtr<VComponentPrototype>>* out) const {
  for (const auto& p : DsnChildren(object_.Get(), dsnkind::kComponentPrototype))
    out->push_back(VSmartPtr<VComponentPrototype>(new VComponentPrototype(p, conf_)));
}

void VContextComponentType::CollectPorts(std::vector<VSmartPtr<VSignalInterface>>* out) const {
  for (const auto& p : DsnChildren(object_.Get(), dsnkind::kPortPrototype))
    out->push_back(VSmartPtr<VSignalInterface>(new VContextPortPrototype(p, false, conf_)));
}

void VContextComponentType::CollectConnections(std::vector<VSmartPtr<VSoftwareDesignConnection>>* out) const {
  for (const auto& c : DsnChildren(object_.Get(), dsnkind::kConnector))
    out->push_back(VSmartPtr<VSoftwareDesignConnection>(new VSoftwareDesignConnection(c, conf_)));
}

int VContextComponentType::ReadDiagramStream(QByteArray* out) {
  out->clear();
  const ComPtr<IElement> c = GetStructureContainer();
  if (!c) return 0;
  const HRESULT hr = mr::objsrv::streams::Open(c.Get(), QString::fromLatin1(mr::objsrv::streams::kStructureGraphic),
                                               QStringLiteral("0"), false, out);
  return hr == S_OK && !out->isEmpty() ? 1 : 0;
}

VSmartPtr<VComponentPrototype> VContextComponentType::CreatePrototype(const QString& name, IElement* componentType) {
  if (!IsValid() || DsnReadOnly(object_.Get()) || name.isEmpty() || !componentType) return nullptr;
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return nullptr;
  ComPtr<IElement> proto;
  if (FAILED(object_->CreateChild(dsnkind::kComponentPrototype, name, -1, &proto)) || !proto) return nullptr;
  if (FAILED(proto->SetReference(Prop::ComponentType, componentType))) return nullptr;
  if (FAILED(set.Commit())) return nullptr;
  return VSmartPtr<VComponentPrototype>(new VComponentPrototype(proto, conf_));
}

VSmartPtr<VSoftwareDesignConnection> VContextComponentType::CreateConnection(VSignalInterface* first,
                                                                           VSignalInterface* second) {
  if (!IsValid() || DsnReadOnly(object_.Get()) || !first || !second || !first->IsValid() || !second->IsValid())
    return nullptr;
  auto* inner1 = dynamic_cast<VIncludedPortPrototype*>(first);
  auto* inner2 = dynamic_cast<VIncludedPortPrototype*>(second);
  if (!inner1 && !inner2) return nullptr;  // two outer ports are no connector of this composition
  if (!inner1) std::swap(first, second), std::swap(inner1, inner2);
  // An assembly joins two prototypes; a delegation an inner port with the composition's own.
  const int subKind = inner2 ? 0 : 1;
  const QString name = NameOf(first->GetModelObject()) + QLatin1Char('_') + NameOf(second->GetModelObject());
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return nullptr;
  ComPtr<IElement> conn;
  if (FAILED(object_->CreateChild(dsnkind::kConnector, name, subKind, &conn)) || !conn) return nullptr;
  if (FAILED(conn->SetReference(Prop::FirstPort, first->GetModelObject())) ||
      FAILED(conn->SetReference(Prop::FirstComponent, inner1->GetPrototypeObject())) ||
      FAILED(conn->SetReference(Prop::SecondPort, second->GetModelObject())))
    return nullptr;
  if (inner2 && FAILED(conn->SetReference(Prop::SecondComponent, inner2->GetPrototypeObject()))) return nullptr;
  if (FAILED(set.Commit())) return nullptr;
  return VSmartPtr<VSoftwareDesignConnection>(new VSoftwareDesignConnection(conn, conf_));
}

int VContextComponentType::RemoveDesignChild(VObject* child) {
  if (!IsValid() || DsnReadOnly(object_.Get()) || !child) return 0;
  IElement* target = nullptr;
  if (auto* b = dynamic_cast<VComponentPrototype*>(child)) target = b->GetModelObject();
  else if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(child)) target = c->GetConnectorObject();
  else if (auto* p = dynamic_cast<VContextPortPrototype*>(child)) target = p->GetModelObject();
  if (!target) return 0;
  QString targetKey;
  if (FAILED(target->GetKey(&targetKey)) || targetKey.isEmpty()) return 0;
  auto same = [&](IElement* e) {
    QString k;
    return e && SUCCEEDED(e->GetKey(&k)) && k == targetKey;
  };
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return 0;
  // A prototype takes the connectors that reach it along.
  if (dynamic_cast<VComponentPrototype*>(child) || dynamic_cast<VContextPortPrototype*>(child)) {
    for (const auto& c : DsnChildren(object_.Get(), dsnkind::kConnector)) {
      for (int end = 1; end <= 2; ++end) {
        ComPtr<IElement> port, ctx;
        GetConnectorEnd(c.Get(), end, &port, &ctx);
        if (same(ctx.Get()) || same(port.Get())) {
          if (FAILED(c->Delete())) return 0;
          break;
        }
      }
    }
  }
  if (FAILED(target->Delete())) return 0;
  return SUCCEEDED(set.Commit()) ? 1 : 0;
}

QString VContextComponentType::GetStoredText(const QString& key) const {
  QString text;
  if (!object_ || FAILED(mr::objsrv::streams::GetText(object_.Get(), QString::fromLatin1(mr::objsrv::streams::kTextNamespace),
                                                        key, &text)))
    return {};
  return text;
}

void VContextComponentType::SetStoredText(const QString& key, const QString& value) {
  if (!object_ || DsnReadOnly(object_.Get())) return;
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return;
  if (SUCCEEDED(mr::objsrv::streams::SetText(object_.Get(), QString::fromLatin1(mr::objsrv::streams::kTextNamespace),
                                              key, value)))
    set.Commit();
}
