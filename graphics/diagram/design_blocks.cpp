/*
 * Wraps model elements as the ports, connections and blocks that a software design diagram draws,
 * and carries the diagram's edits back into the model. Blocks collect their children as new
 * wrappers that share the block's configurator, which decides on visibility and colours. Wrappers
 * read names, directions and hosts from the model and cache some of them, so a cached name does
 * not follow a later rename. Edits check for read-only, open a change set, make all their changes
 * and commit last; a wrapper for a new element is handed out only after the commit succeeded.
 */
#include "graphics/diagram/design_blocks.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "core/bo/model_access.h"
#include "graphics/canvas/archive.h"
#include "core/bo/element_operations.h"
#include "core/bo/port_queries.h"
#include "core/object/model_service_access.h"
#include "graphics/diagram/interface_design.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/model_names.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/properties.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/streams.h"

using namespace model_names;
namespace dsnkind = mr::objsrv::kind;

namespace mr::design {

QString NameOf(IElement* e) {
  QString n;
  if (!e || FAILED(e->GetShortName(&n))) return {};
  return n;
}

// Null and a failed query both give -1, so callers can compare the result with a kind without
// testing the element first.
int KindOf(IElement* e) {
  int k = -1;
  if (!e || FAILED(e->GetModelTypeId(&k))) return -1;
  return k;
}

// An element that is null or cannot be asked counts as read-only, so the editing methods below
// refuse it.
bool IsReadOnlyFlag(IElement* e) {
  VARIANT_BOOL ro = VARIANT_FALSE;
  return !e || FAILED(e->GetReadOnly(&ro)) || ro != VARIANT_FALSE;
}

mr::objsrv::IModel* ModelOf(IElement* e) {
  ComPtr<mr::objsrv::IModelService> svc;
  if (!e || FAILED(e->GetOwnerModel(&svc)) || !svc) return nullptr;
  ComPtr<mr::objsrv::IModel> model;
  if (FAILED(svc->GetModel(&model)) || !model) return nullptr;
  return model.Get();  // the model outlives its elements
}

// Entries that cannot be found or dropped are skipped, and the rest go into one change set. follow
// runs for each created element while that set is still open, so its own changes can join the same
// commit. If nothing was made or the commit fails, the result is empty, even though follow may
// already have been called.
std::vector<ComPtr<IElement>> DropLibraryElements(const std::vector<VDndEntry>& entries, IElement* target,
                                                 const std::function<void(IElement*, IElement*)>& follow) {
  std::vector<ComPtr<IElement>> made;
  mr::objsrv::IModel* model = ModelOf(target);
  if (!model) return made;
  mr::objsrv::ChangeSetScope set(model);
  if (!set.IsOpen()) return made;
  for (const VDndEntry& e : entries) {
    ComPtr<IElement> source, created;
    if (!e.object || FAILED(model->FindByKey(e.object->typeId, QString::fromLatin1(e.object->key), &source)) ||
        !source)
      continue;
    if (FAILED(DropElementOn(source.Get(), target, &created)) || !created) continue;
    if (follow) follow(source.Get(), created.Get());
    made.push_back(created);
  }
  if (made.empty() || FAILED(set.Commit())) return {};
  return made;
}

ComPtr<IElement> StructureContainerOf(IElement* compositionType) {
  if (!compositionType) return nullptr;
  ComPtr<ICollection> kinds;
  if (FAILED(compositionType->GetChildrenOfKind(dsnkind::kCompositionKind, &kinds)) || !kinds) return nullptr;
  int n = 0;
  kinds->GetCount(&n);
  ComPtr<IElement> k;
  // Collections count from 1, so this is the first container; a type without one gives null.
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

// Copies the children into a vector, so a caller may delete elements while walking it, as
// RemoveDesignChild does. Items that cannot be read are left out, so the result can be shorter
// than the collection's count.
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

bool DsnReadOnly(IElement* e) { return mr::design::IsReadOnlyFlag(e); }
mr::objsrv::IModel* DsnModelOf(IElement* e) { return mr::design::ModelOf(e); }

constexpr std::uint32_t kDsnProvidingColour = 0xD5E8E7;
constexpr std::uint32_t kDsnRequiringColour = 0xEAF2F2;

}  // namespace

// ---- ports ----

namespace {

// Context ports: per interface kind, side and direction column (required, provided, both) the
// variants {several sheets, terminated, plain}. Client/server and calibration ports draw every
// direction but required as provided.
constexpr int kDsnContextSymbols[6][2][3][3] = {
    {{{19209, 19266, 19208}, {19211, 19275, 19210}, {19323, 19325, 19324}},
     {{19200, 19294, 19199}, {19202, 19288, 19201}, {19329, 19331, 19330}}},
    {{{19213, 19270, 4}, {19207, 19298, 19205}, {19207, 19298, 19205}},
     {{19204, 19283, 19203}, {19198, 19297, 19197}, {19198, 19297, 19197}}},
    {{{19233, 19279, 19232}, {19230, 19273, 19229}, {19230, 19273, 19229}},
     {{19227, 19292, 19238}, {19236, 19286, 19235}, {19236, 19286, 19235}}},
    {{{19254, 19280, 19253}, {19251, 19274, 19262}, {19334, 19336, 19335}},
     {{19259, 19293, 19258}, {19256, 19287, 19255}, {19344, 19346, 19345}}},
    {{{19306, 19308, 19307}, {19301, 19303, 19302}, {19340, 19339, 19341}},
     {{19316, 19318, 19321}, {19311, 19313, 19312}, {19349, 19351, 19350}}},
    {{{42043, 42045, 42044}, {42042, 42040, 42041}, {42046, 42048, 42047}},
     {{42052, 42054, 42053}, {42049, 42051, 42050}, {42055, 42057, 42056}}},
};
// Ports of prototypes (and of the interface diagram's block): the variants {terminated, plain}.
constexpr int kDsnIncludedSymbols[6][2][3][2] = {
    {{{19300, 25015}, {19277, 25013}, {19327, 19326}}, {{19296, 25014}, {19290, 25016}, {19333, 19332}}},
    {{{19271, 19192}, {19282, 19191}, {19282, 19191}}, {{19284, 19190}, {19269, 19189}, {19269, 19189}}},
    {{{19278, 19231}, {19272, 19228}, {19272, 19228}}, {{19291, 19237}, {19285, 19234}, {19285, 19234}}},
    {{{19267, 19249}, {19276, 19252}, {19338, 19337}}, {{19295, 19248}, {19289, 19257}, {19348, 19347}}},
    {{{19310, 19309}, {19305, 19304}, {19343, 19342}}, {{19320, 19319}, {19315, 19314}, {19353, 19352}}},
    {{{42037, 42031}, {42036, 42030}, {42034, 42028}}, {{42039, 42033}, {42038, 42032}, {42035, 42029}}},
};

// The direction column of the tables: required, provided, both.
int DsnDirectionColumn(int direction) { return direction == 1 ? 0 : direction == 0 ? 1 : 2; }
// Guards both tables: interface kinds count from 1 while the rows count from 0, and the side is
// used directly as an index. Kind 0, the answer for an unreadable interface, therefore ends up as
// symbol 0.
bool DsnInTables(int interfaceKind, int side) { return interfaceKind >= 1 && interfaceKind <= 6 && (side == 0 || side == 1); }

constexpr std::uint32_t kDsnLowGrey = 0xC0C0C0;
constexpr std::uint32_t kDsnDimRequiring = 0xDEDEDE;
constexpr std::uint32_t kDsnWhite = 0xFFFFFF;

}  // namespace

namespace mr::design {

// Several sheets take precedence over a terminator. Kind 2, side 0, direction 1 selects row 1,
// column 0, that is {19213, 19270, 4}: 19213 with several sheets, else 19270 when terminated, else
// 4.
int ContextPortSymbol(int interfaceKind, int side, int direction, bool severalSheets, bool terminated) {
  if (!DsnInTables(interfaceKind, side)) return 0;
  const int* v = kDsnContextSymbols[interfaceKind - 1][side][DsnDirectionColumn(direction)];
  return severalSheets ? v[0] : terminated ? v[1] : v[2];
}

// Kind 1, side 1, direction 0 selects {19290, 25016}; a port without terminator then gets 25016.
int IncludedPortSymbol(int interfaceKind, int side, int direction, bool terminated) {
  if (!DsnInTables(interfaceKind, side)) return 0;
  return kDsnIncludedSymbols[interfaceKind - 1][side][DsnDirectionColumn(direction)][terminated ? 0 : 1];
}

int PlaceholderPortSymbol(int interfaceKind, int flags, int typeKind, bool receiverOnly, bool onSheet) {
  // The cast to unsigned allows the test of the top bit, which is the sign bit of the int.
  const bool ctrl = (static_cast<unsigned>(flags) & 0x80000000u) != 0;
  // Flag 0x04 gives side 0 and 0x08 gives side 1; if bits of both masks are set, side 0 wins.
  // Without any of them the side is -1 and the drop can at most make a port of the sheet, whose
  // side then follows ctrl.
  const int side = flags & 0x14 ? 0 : flags & 0x28 ? 1 : -1;
  // The direction the drop gives the port it makes.
  if (side >= 0)
    return IncludedPortSymbol(interfaceKind, side, NewPortDirectionFor(false, interfaceKind, typeKind, receiverOnly, ctrl), false);
  if (onSheet && (flags & 0x03))
    return ContextPortSymbol(interfaceKind, ctrl ? 1 : 0, NewPortDirectionFor(true, interfaceKind, typeKind, false, ctrl), false, false);
  return 0;
}

// Gives 0 when the kind object is missing, whereas KindOf gives -1 when such an object exists but
// cannot tell its type.
int ComponentKindOf(IElement* componentType) {
  ComPtr<IElement> kindObject;
  if (!componentType || FAILED(bo::GetComponentKindObject(componentType, &kindObject)) || !kindObject) return 0;
  return KindOf(kindObject.Get());
}

// A port without an interface is hidden, while a hidden flag that cannot be read leaves it
// visible. Interface kind 3 needs the configurator's element filter to be on; a null configurator
// counts as off.
bool IsPortShown(IElement* port, const VConfigurator* conf) {
  ComPtr<IElement> iface;
  if (!port || FAILED(port->GetReference(Prop::PortInterface, &iface)) || !iface) return false;
  QVariant hidden;
  if (SUCCEEDED(iface->GetProperty(Prop::InterfaceHidden, &hidden)) && hidden.toBool()) return false;
  int kind = 0;
  return !(SUCCEEDED(GetPortInterfaceKindOfPort(port, &kind)) && kind == 3 && !(conf && conf->GetElementFilter()));
}

bool IsPrototypeShown(IElement* prototype, const VConfigurator* conf) {
  ComPtr<IElement> type, kindObject;
  // A prototype whose type or kind cannot be found stays visible, so it can still be seen and
  // removed in the diagram. Of the known kinds, 195 is hidden regardless of the filter and 200 is
  // shown only with it.
  if (!prototype || FAILED(prototype->GetReference(Prop::ComponentType, &type)) || !type) return true;
  if (FAILED(bo::GetComponentKindObject(type.Get(), &kindObject)) || !kindObject) return true;
  const int kind = KindOf(kindObject.Get());
  return kind != 195 && (kind != 200 || (conf && conf->GetElementFilter()));
}

bool IsLowColourDisplay() {
  // The primary screen is asked for only when the running application is a GUI one. Without a
  // screen the display counts as low colour, as does a depth of 8 bits.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                                         : nullptr;
  return !screen || screen->depth() < 9;
}

// Finds the terminator that names both this port and this context. The port alone is not enough:
// two prototypes of one type share the type's ports, and only one of them may have the port
// terminated.
ComPtr<IElement> PortTerminatorOf(IElement* port, IElement* context) {
  QString portKey, contextKey;
  if (!port || !context || FAILED(port->GetKey(&portKey)) || FAILED(context->GetKey(&contextKey))) return nullptr;
  // The terminators are kept by the composition (or ECU composition) that holds the context.
  ComPtr<IElement> holder(context);
  if (KindOf(context) == dsnkind::kComponentPrototype && (FAILED(context->GetParent(&holder)) || !holder)) return nullptr;
  for (const auto& t : DsnChildren(holder.Get(), dsnkind::kPortTerminator)) {
    ComPtr<IElement> p, ctx;
    QString k;
    // k serves both comparisons in turn, so the port's key must be compared before the context's
    // key is read into it.
    if (SUCCEEDED(t->GetReference(Prop::TerminatedPort, &p)) && p && SUCCEEDED(p->GetKey(&k)) && k == portKey &&
        SUCCEEDED(t->GetReference(Prop::ContextComponent, &ctx)) && ctx && SUCCEEDED(ctx->GetKey(&k)) && k == contextKey)
      return t;
  }
  return nullptr;
}

}  // namespace mr::design

VSignalInterface::VSignalInterface(ComPtr<IElement> port, VSmartPtr<VConfigurator> conf)
    : port_(std::move(port)), conf_(std::move(conf)) {}

QString VSignalInterface::GetNameText() const {
  // The name is kept after the first successful read, while GetLabelText reads the model each
  // time.
  if (name_.isEmpty() && port_) name_ = NameOf(port_.Get());
  return name_;
}

QString VSignalInterface::GetLabelText() const { return IsValid() ? NameOf(port_.Get()) : QString(); }

int VSignalInterface::GetDirection() const {
  // A direction that cannot be read counts as 1, required; any stored value besides 0 and 1
  // becomes 2, both.
  if (!IsValid()) return 1;
  QVariant v;
  if (FAILED(port_->GetProperty(Prop::Direction, &v))) return 1;
  const int d = v.toInt();
  return d == 0 || d == 1 ? d : 2;
}

bool VSignalInterface::IsReadOnly() const { return DsnReadOnly(port_.Get()); }

int VSignalInterface::GetSymbolTemplateId() const {
  if (!IsValid()) return 0;
  // SymbolFor is where the subclasses differ: ports of the context and ports of prototypes take
  // their symbols from different tables.
  return SymbolFor(GetInterfaceKind(), side_, GetDirection());
}

ComPtr<IElement> VSignalInterface::Host() const {
  // hostRead_ also records that no host was found, so a port without one does not repeat the
  // search each time it is coloured.
  if (!hostRead_) {
    host_ = DiagramHost();
    hostRead_ = true;
  }
  return host_;
}

// The tests run from the strongest to the weakest: unknown part or no host, low-colour display,
// locked, connectivity, highlighting, then the plain colours by role. Their order matters, since
// several conditions can hold at once; connectivity, for instance, hides the compatibility
// colours.
std::uint32_t VSignalInterface::GetFillColour(int code) const {
  if (code != 2 && code != 4 && code != 2048 && code != 4096) return kDsnWhite;
  const ComPtr<IElement> host = IsValid() ? Host() : nullptr;
  if (!host) return kDsnWhite;
  const bool c = bool(conf_);
  const bool active = c && conf_->GetConnectivityDisplayActive();
  const bool highlight = c && conf_->GetHighlightPorts();
  const bool showing = c && conf_->GetShowConnectivity() && active;
  const bool readOnly = IsReadOnly();
  const bool locked = readOnly || (c && !conf_->IsEditable());
  if (mr::design::IsLowColourDisplay()) {
    if (!active && locked) return kDsnLowGrey;
    // With few colours the stored fill is the one distinction kept, and only while connectivity is
    // shown; everything else is grey.
    if (showing && (code == 4 || code == 4096)) return fill_;
    return kDsnLowGrey;
  }
  VARIANT_BOOL answer = VARIANT_FALSE;
  if (FAILED(IsProvidingInContext(port_.Get(), host.Get(), &answer))) return kDsnWhite;
  const bool providing = answer != VARIANT_FALSE;
  // An active connectivity display or highlighting lifts the dimming at this point; highlighting
  // applies its own dimming further down.
  if (!(active || highlight) && locked) return providing ? kDsnLowGrey : kDsnDimRequiring;
  if (showing) {
    // fill_ starts as the colour of the port's role and can be replaced through SetPartColour.
    // Codes 2 and 2048 keep the role's colour.
    if (code == 4 || code == 4096) return fill_;
    return providing ? kDsnProvidingColour : kDsnRequiringColour;
  }
  if (highlight) {
    // highlight is true only with a configurator, so conf_ can be used here without a test.
    const bool dim = readOnly || !conf_->IsEditable();
    const std::uint32_t base = dim ? (providing ? kDsnLowGrey : kDsnDimRequiring)
                                   : (providing ? kDsnProvidingColour : kDsnRequiringColour);
    if (code != 4) return base;
    int verdict = -1;
    // The port is compared in relation to its holder. If no verdict can be had, the role's colour
    // stays, so a failed query does not look like an incompatibility.
    if (!QueryPortCompatibility(port_.Get(), PortHolder(), &verdict)) return base;
    // The low byte is red, as in the 255 that marks a connector. So 0x1E14FA is red 250, green 20,
    // blue 30, a strong red; verdict 1 gives a yellow and verdict 2 a light blue.
    switch (verdict) {
      case 0: return 0x1E14FA;
      case 1: return 0x00E4FF;
      case 2: return 0xFAD185;
      default: return base;
    }
  }
  return providing ? kDsnProvidingColour : kDsnRequiringColour;
}

void VSignalInterface::SetPartColour(int code, std::uint32_t colour) {
  // GetFillColour returns this value for codes 4 and 4096 while connectivity is shown; codes other
  // than 4 and 1024 are ignored.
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
  // When the role cannot be determined, fill_ keeps the value it had.
  if (FAILED(IsProvidingInContext(port_.Get(), host, &providing))) return;
  fill_ = providing != VARIANT_FALSE ? kDsnProvidingColour : kDsnRequiringColour;
}

// The element that hosts the diagram of a prototype's ports: an ECU composition holds its
// prototypes itself, a composition type in its structure.
namespace {
ComPtr<IElement> DsnPrototypeHost(IElement* parent) {
  if (KindOf(parent) == dsnkind::kEcuSwComposition) return ComPtr<IElement>(parent);
  return mr::design::StructureContainerOf(parent);
}
}  // namespace

VContextPortPrototype::VContextPortPrototype(ComPtr<IElement> port, bool severalSheets, VSmartPtr<VConfigurator> conf)
    : VSignalInterface(std::move(port), std::move(conf)), severalSheets_(severalSheets) {
  if (!IsValid()) return;
  ComPtr<IElement> parent;
  if (FAILED(port_->GetParent(&parent)) || !parent) return;
  // This is done here and not in the base constructor because Host calls the virtual DiagramHost,
  // and during base construction the override of this class is not yet reachable. A port without a
  // parent gets neither colour nor terminator.
  ColourFromHost(Host().Get());
  terminator_ = mr::design::PortTerminatorOf(port_.Get(), parent.Get());
}

ComPtr<IElement> VContextPortPrototype::DiagramHost() const {
  ComPtr<IElement> parent;
  if (!port_ || FAILED(port_->GetParent(&parent)) || !parent) return nullptr;
  if (KindOf(parent.Get()) == dsnkind::kEcuSwComposition) return parent;
  // A component type does not host the diagram itself; its structure container does, and a type
  // without one gives null.
  if (KindOf(parent.Get()) == dsnkind::kComponentType) return mr::design::StructureContainerOf(parent.Get());
  return nullptr;
}

IElement* VContextPortPrototype::PortHolder() const {
  ComPtr<IElement> parent;
  if (!port_ || FAILED(port_->GetParent(&parent))) return nullptr;
  // holder_ keeps the parent alive behind the raw pointer returned, which is good until the next
  // successful call replaces it or this port goes away.
  holder_ = parent;
  return holder_.Get();
}

int VContextPortPrototype::SymbolFor(int interfaceKind, int side, int direction) const {
  return mr::design::ContextPortSymbol(interfaceKind, side, direction, severalSheets_, IsTerminated());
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
  // Required ports go to side 0 and all others to side 1. The side must be set before a symbol is
  // chosen, because it selects the row in the symbol table.
  side_ = GetDirection() == 1 ? 0 : 1;
  ColourFromHost(Host().Get());
  terminator_ = mr::design::PortTerminatorOf(port_.Get(), prototype_.Get());
}

namespace {
// Whether two handles stand for one element (handles of one element may differ).
bool DsnSameElement(IElement* a, IElement* b) {
  // Two nulls count as the same element, which the callers below rely on or exclude as they need.
  // Empty keys match nothing, so two elements without a key are the same only if their handles
  // are.
  if (a == b) return true;
  QString x, y;
  return a && b && SUCCEEDED(a->GetKey(&x)) && SUCCEEDED(b->GetKey(&y)) && !x.isEmpty() && x == y;
}
}  // namespace

bool VSignalInterface::IsSameModelObject(const VObject* other) const {
  const auto* o = dynamic_cast<const VSignalInterface*>(other);
  if (!o || !port_ || o->GetKind() != GetKind() || !DsnSameElement(o->port_.Get(), port_.Get())) return false;
  // A port of a type appears once for each prototype of that type, so the prototypes must match
  // too. Ports of a dropped type have no prototype on either side, and the two nulls compare as
  // equal.
  const auto* a = dynamic_cast<const VIncludedPortPrototype*>(this);
  const auto* b = dynamic_cast<const VIncludedPortPrototype*>(o);
  return !a || (b && DsnSameElement(a->GetPrototypeObject(), b->GetPrototypeObject()));
}

bool VSoftwareDesignConnection::IsSameModelObject(const VObject* other) const {
  const auto* o = dynamic_cast<const VSoftwareDesignConnection*>(other);
  // connector_ is tested first because two wrappers without a connector would otherwise pass as
  // the same.
  return o && connector_ && o->GetKind() == GetKind() && DsnSameElement(o->connector_.Get(), connector_.Get());
}

bool VDesignBlock::IsSameModelObject(const VObject* other) const {
  const auto* o = dynamic_cast<const VDesignBlock*>(other);
  return o && object_ && o->GetKind() == GetKind() && DsnSameElement(o->object_.Get(), object_.Get());
}

VIncludedPortPrototype::VIncludedPortPrototype(ComPtr<IElement> port, ComPtr<IElement> prototype,
                                               VSmartPtr<VConfigurator> conf, IElement* host, ComPtr<IElement> terminator)
    : VSignalInterface(std::move(port), std::move(conf)), prototype_(std::move(prototype)) {
  if (!IsValid()) return;
  side_ = GetDirection() == 1 ? 0 : 1;
  // The host is handed over before anything asks for it, so Host does not search for it again.
  // CollectDesignPorts uses this constructor to read host and terminators once for all ports of a
  // prototype; both may be null.
  SeedHost(ComPtr<IElement>(host));
  ColourFromHost(host);
  terminator_ = std::move(terminator);
}

ComPtr<IElement> VIncludedPortPrototype::DiagramHost() const {
  ComPtr<IElement> parent;
  if (!prototype_ || FAILED(prototype_->GetParent(&parent)) || !parent) return nullptr;
  return DsnPrototypeHost(parent.Get());
}

int VIncludedPortPrototype::SymbolFor(int interfaceKind, int side, int direction) const {
  return mr::design::IncludedPortSymbol(interfaceKind, side, direction, IsTerminated());
}

// A prototype is not required, since the ports of a dropped type have none.
bool VIncludedPortPrototype::IsValid() const { return bool(port_); }

QString VIncludedPortPrototype::GetNameText() const {
  if (!name_.isEmpty() || !IsValid()) return name_;
  // Port In of prototype Ctrl is named In_Ctrl, which tells apart the same port on several
  // prototypes of one type. The text is built once and kept.
  name_ = prototype_ ? NameOf(port_.Get()) + QLatin1Char('_') + NameOf(prototype_.Get()) : NameOf(port_.Get());
  return name_;
}

QString VIncludedPortPrototype::GetLegacyKey(std::int32_t version) const {
  // The cast turns a negative version into a very large number, so -1 gives no legacy key, like
  // 104 and above; 103 still gives the port's bare name.
  if (!IsValid() || static_cast<std::uint32_t>(version) >= 104) return {};
  return NameOf(port_.Get());
}

// ---- connections ----

VSoftwareDesignConnection::VSoftwareDesignConnection(ComPtr<IElement> connector, VSmartPtr<VConfigurator> conf)
    : connector_(std::move(connector)), conf_(std::move(conf)) {}

// Supplies the texts so that naming the connection needs no reads of its ends or owner. It has to
// come before the first GetNameText, which keeps the name it builds.
void VSoftwareDesignConnection::PresetTexts(const QString& first, const QString& second, const QString& owner) {
  preset_ = true;
  presetEnd_[0] = first;
  presetEnd_[1] = second;
  presetOwner_ = owner;
}

QString VSoftwareDesignConnection::EndText(int end) const {
  if (!connector_) return {};
  // End 1 reads the first text and any other number the second.
  if (preset_) return presetEnd_[end == 1 ? 0 : 1];
  ComPtr<IElement> port, context;
  if (FAILED(GetConnectorEnd(connector_.Get(), end, &port, &context)) || !port) return {};
  if (KindOf(port.Get()) != dsnkind::kPortPrototype) return {};
  // An end on a prototype is written as in VIncludedPortPrototype::GetNameText, for instance
  // In_Ctrl; an end on the composition's own port is just the port's name.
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
  // A connector kept in the structure container belongs to the type one level up, and that type's
  // name is the text.
  if (k == dsnkind::kCompositionKind) {
    ComPtr<IElement> type;
    if (SUCCEEDED(owner->GetParent(&type)) && type) return NameOf(type.Get());
  }
  return {};
}

QString VSoftwareDesignConnection::GetNameText() const {
  if (!name_.isEmpty() || !connector_) return name_;
  // Ends Out_A and In_B in owner Comp give Out_A_In_B_Comp. The name is read once; later renames
  // of ports, prototypes or the owner do not change it.
  name_ = GetFirstEndText() + QLatin1Char('_') + GetSecondEndText() + QLatin1Char('_') + GetOwnerText();
  return name_;
}

namespace {
VConnectorCheckScope*& InnermostConnectorCheck() {
  static VConnectorCheckScope* innermost = nullptr;
  return innermost;
}
}  // namespace

// Gathers the connectors and makes this scope the innermost one; no check runs until the first
// verdict is asked for. Designs that are no connections or have no connector are passed over.
VConnectorCheckScope::VConnectorCheckScope(const std::vector<VSmartPtr<VObject>>& designs)
    : outer_(InnermostConnectorCheck()) {
  for (const auto& d : designs)
    if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(d.Get()); c && c->GetConnectorObject())
      connectors_.emplace_back(c->GetConnectorObject());
  InnermostConnectorCheck() = this;
}

// Restores the enclosing scope, so nested scopes must end in the reverse order of their creation.
VConnectorCheckScope::~VConnectorCheckScope() { InnermostConnectorCheck() = outer_; }

int VConnectorCheckScope::VerdictOf(IElement* connector) {
  VConnectorCheckScope* scope = InnermostConnectorCheck();
  // -1 means that there is no verdict, and the caller then has to check the connector itself; 0 is
  // failed and 1 is passed.
  return scope && connector ? scope->Verdict(connector) : -1;
}

int VConnectorCheckScope::Verdict(IElement* connector) {
  if (!checked_) {
    // Set before the work starts, so an attempt that fails is not repeated for each connector; the
    // map then stays empty and later calls get -1.
    checked_ = true;
    // The connectors of the first one's model, in one collection; one that cannot be added is
    // checked on its own when asked.
    mr::objsrv::IModel* model = connectors_.empty() ? nullptr : DsnModelOf(connectors_.front().Get());
    ComPtr<mr::objsrv::ICollection> items;
    if (!model || FAILED(model->CreateCollection(&items)) || !items) return -1;
    // added runs parallel to the collection, so passed[i] belongs to added[i]. If one of three
    // connectors cannot be added, both must have two entries; a differing size makes each added
    // connector count as failed.
    std::vector<IElement*> added;
    for (const auto& c : connectors_)
      if (DsnModelOf(c.Get()) == model && SUCCEEDED(items->Add(c.Get()))) added.push_back(c.Get());
    std::vector<bool> passed;
    // A check that cannot be run fails every connector, as each check of its own would.
    const bool run = RunModelServiceCheckEach(items.Get(), &passed) && passed.size() == added.size();
    for (std::size_t i = 0; i < added.size(); ++i) verdicts_[added[i]] = run && passed[i];
  }
  // Verdicts are found by handle, not by key; a different handle for the same element is not found
  // and gives -1.
  const auto it = verdicts_.find(connector);
  return it == verdicts_.end() ? -1 : it->second ? 1 : 0;
}

std::uint32_t VSoftwareDesignConnection::GetFillColour(int code) const {
  if (code != 0) return 0xFFFFFF;
  // Inconsistent connectors are marked only when the editor asks for it; the verdict comes from
  // the model service's check and compatibility grade, never from a guess here.
  if (!connector_ || !conf_ || !conf_->GetHighlightConnectors()) return 0;
  // A failed verdict from the scope ends here as red. A passed one skips the single check but not
  // the grade query below, because passing the check does not settle whether the two ends fit.
  const int verdict = VConnectorCheckScope::VerdictOf(connector_.Get());
  if (verdict == 0) return 255;
  if (verdict < 0) {
    ComPtr<mr::objsrv::ICollection> items;
    mr::objsrv::IModel* model = DsnModelOf(connector_.Get());
    // A connector that cannot be put up for the check is marked like one that fails it.
    if (!model || FAILED(model->CreateCollection(&items)) || !items || FAILED(items->Add(connector_.Get()))) return 255;
    if (!RunModelServiceCheck(items.Get(), false)) return 255;
  }
  // A connector of grade 2 works (the two ends differ only in what the requirer does not use):
  // only the grades that cannot work are red.
  int state = mr::objsrv::kGradeCompatible;
  // A grade query that fails adds no mark; the connector has already passed the check by then.
  if (QueryPortCompatibility(connector_.Get(), nullptr, &state) && !mr::objsrv::GradeAllowsConnection(state)) return 255;
  return 0;
}

// ---- blocks ----

int mr::design::RealizationImage(IElement* componentType, bool allFlags, int plainImage) {
  const auto flag = [componentType](mr::objsrv::Prop p) {
    VARIANT_BOOL v = VARIANT_FALSE;
    // A flag that cannot be read counts as not set.
    return SUCCEEDED(bo::ReadBool(componentType, p, &v)) && v == VARIANT_TRUE;
  };
  // A realization shows what it realizes: a hardware abstraction, a complex driver or a service
  // proxy (a dropped type tells only the first apart).
  if (flag(mr::objsrv::Prop::ComponentCategoryFlag1)) return 19263;
  if (allFlags && flag(mr::objsrv::Prop::ComponentCategoryFlag2)) return 19265;
  if (allFlags && flag(mr::objsrv::Prop::ComponentCategoryFlag3)) return 19354;
  return plainImage;
}

int mr::design::ComponentKindImage(IElement* componentType, bool allFlags) {
  ComPtr<IElement> kindObject;
  if (!componentType || FAILED(bo::GetComponentKindObject(componentType, &kindObject)) || !kindObject) return 0;
  switch (KindOf(kindObject.Get())) {
    // Only this kind looks at the category flags; the others have one fixed image each, and 0
    // stands for no image.
    case 73: return RealizationImage(componentType, allFlags, 19237);
    case 74: return 19238;
    case 77: return 19239;
    case 200: return 19243;
    case 272: return 19322;
    default: return 0;
  }
}

int mr::design::ReadInterfaceGraphic(IElement* componentType, QByteArray* out) {
  out->clear();
  if (!componentType) return 0;
  const HRESULT hr = mr::objsrv::streams::Open(componentType, QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphic),
                                               QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphicKey), false, out);
  // A stream counts as present only if the open returns exactly S_OK and delivers bytes; an empty
  // stream is reported as none.
  return hr == S_OK && !out->isEmpty() ? 1 : 0;
}

// The state is static and so shared by all blocks with the same family index: loading or clearing
// through one block affects the others. An index outside 0 to 2 falls back to family 1.
VDesignBlock::FamilyState& VDesignBlock::Family() const {
  static FamilyState families[3];
  const int i = FamilyIndex();
  return families[i >= 0 && i < 3 ? i : 1];
}

int VDesignBlock::LoadObjectSet(mr::canvas::Archive& ar) {
  mr::objsrv::IModel* model = IsValid() ? DsnModelOf(object_.Get()) : nullptr;
  // Without a model, or with an archive that is not being read, the shared set is emptied rather
  // than left as it was.
  if (!model || !ar.IsLoading()) {
    ClearObjectSet();
    return 0;
  }
  // The set is built aside and moved into the family after the last entry was read, so a broken
  // archive returns 0 and leaves the previous set untouched.
  ObjectSet found;
  try {
    const std::int32_t n = ar.ReadCount(5);  // a path of at least one byte and a type id each
    for (std::int32_t i = 0; i < n; ++i) {
      // Path and kind are both read before anything is looked up; skipping one for a missing
      // element would shift all the entries after it.
      const QString path = ar.ReadString();
      const std::int32_t kind = ar.ReadInt32();
      ComPtr<IElement> e;
      QString key;
      // An element that is gone, or whose path now leads to another kind, is dropped silently.
      // Four stored paths with one missing therefore give a result of 3.
      if (SUCCEEDED(model->FindByPath(path, &e)) && e && KindOf(e.Get()) == kind && SUCCEEDED(e->GetKey(&key)))
        found.emplace(key, e);
    }
  } catch (const mr::canvas::ArchiveError&) {
    return 0;
  }
  Family().objects = std::move(found);
  return static_cast<int>(Family().objects.size());
}

QString VDesignBlock::GetName() const {
  if (name_.isEmpty() && object_) name_ = NameOf(object_.Get());
  return name_;
}

QString VDesignBlock::GetKeyText() const { return GetName(); }

// Code 4 is the body and 32 the header; other codes read as 0 and are ignored by SetStoredColour.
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
  // Prototype Left of type Door reads Left::Door; without a type only the prototype's own name is
  // shown.
  return type ? own + QStringLiteral("::") + NameOf(type.Get()) : own;
}

QString VComponentPrototype::GetLegacyKey(std::int32_t version) const {
  // The limit differs from that of the ports: 102 is the last version with a legacy key here, and
  // negative versions pass too.
  if (!IsValid() || version > 102) return {};
  const ComPtr<IElement> type = GetComponentType();
  ComPtr<IElement> kindObject;
  // Blocks of kind 74 were keyed by their own name and the others by the name of their type, so
  // two prototypes of one type can give the same legacy key.
  if (type && SUCCEEDED(bo::GetComponentKindObject(type.Get(), &kindObject)) && kindObject && KindOf(kindObject.Get()) == 74)
    return GetName();
  return type ? NameOf(type.Get()) : QString();
}

int VComponentPrototype::HasGraphic() const {
  QByteArray bytes;
  // A missing graphic is reported as -1, not 0, so the result must not be used as a plain truth
  // value.
  return mr::design::ReadInterfaceGraphic(GetComponentType().Get(), &bytes) ? 1 : -1;
}

std::uint32_t VComponentPrototype::GetFillColour(int code) const {
  if (!IsValid() || !conf_ || (code != 4 && code != 32)) return 0xFFFFFF;
  if (mr::design::IsLowColourDisplay()) return 0xC0C0C0;
  const ComPtr<IElement> type = GetComponentType();
  // The block looks locked if either the prototype or its type is read-only, since it shows parts
  // of both.
  const bool readOnly = DsnReadOnly(object_.Get()) || (type && DsnReadOnly(type.Get()));
  if (readOnly || !conf_->IsEditable()) return code == 4 ? 0xE6E6E6 : 0xD7D7D7;
  return code == 4 ? 0xE1EEED : 0xD2E7E6;
}

int VComponentPrototype::GetImageId() const { return mr::design::ComponentKindImage(GetComponentType().Get(), true); }

void VComponentPrototype::CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) {
  const ComPtr<IElement> type = GetComponentType();
  if (!type) return;
  // The composition's structure and the terminators of this prototype, read once for its ports.
  ComPtr<IElement> parent, host;
  QString ownKey;
  std::map<QString, ComPtr<IElement>> terminators;  // by port key
  if (object_ && SUCCEEDED(object_->GetParent(&parent)) && parent && SUCCEEDED(object_->GetKey(&ownKey))) {
    // The ports belong to the type, but role and terminators depend on where this prototype sits,
    // so both are taken from the prototype's parent.
    host = DsnPrototypeHost(parent.Get());
    // Does in one pass what PortTerminatorOf would do for each port: only terminators naming this
    // prototype are kept, and if a port has several, the first one stays.
    for (const auto& t : DsnChildren(parent.Get(), dsnkind::kPortTerminator)) {
      ComPtr<IElement> p, ctx;
      QString k, portKey;
      if (SUCCEEDED(t->GetReference(Prop::ContextComponent, &ctx)) && ctx && SUCCEEDED(ctx->GetKey(&k)) && k == ownKey &&
          SUCCEEDED(t->GetReference(Prop::TerminatedPort, &p)) && p && SUCCEEDED(p->GetKey(&portKey)))
        terminators.emplace(portKey, t);
    }
  }
  for (const auto& port : DsnChildren(type.Get(), dsnkind::kPortPrototype)) {
    if (!mr::design::IsPortShown(port.Get(), conf_.Get())) continue;
    QString portKey;
    port->GetKey(&portKey);
    const auto t = terminators.find(portKey);
    out->push_back(VSmartPtr<VObject>(
        new VIncludedPortPrototype(port, object_, conf_, host.Get(), t == terminators.end() ? nullptr : t->second)));
  }
}

int VComponentPrototype::ReadDiagramStream(QByteArray* out) {
  return mr::design::ReadInterfaceGraphic(GetComponentType().Get(), out);
}

// The graphic belongs to the type, so writing it through one prototype changes it for all
// prototypes of that type.
int VComponentPrototype::WriteDiagramStream(const QByteArray& bytes) {
  const ComPtr<IElement> type = GetComponentType();
  // The type's port diagram writes its own stream, as it does when it is edited.
  return type ? VSWDInterfaceContextComponent(type, conf_).WriteDiagramStream(bytes) : 0;
}

VSmartPtr<VSWDInterfaceContextComponent> VComponentPrototype::GetTypeContext() const {
  ComPtr<IElement> type = GetComponentType();
  return type ? VSmartPtr<VSWDInterfaceContextComponent>(new VSWDInterfaceContextComponent(std::move(type), conf_)) : nullptr;
}

QString VComponentPrototype::GetTypeKey() const {
  const ComPtr<IElement> type = GetComponentType();
  return type ? NameOf(type.Get()) : QString();
}


int VDropComponentType::HasGraphic() const {
  QByteArray bytes;
  return IsValid() && mr::design::ReadInterfaceGraphic(object_.Get(), &bytes) ? 1 : -1;
}

std::uint32_t VDropComponentType::GetFillColour(int code) const {
  if (code != 4 && code != 32) return 0xFFFFFF;
  if (mr::design::IsLowColourDisplay()) return 0xC0C0C0;
  // A missing configurator counts as editable here, whereas a VComponentPrototype without one is
  // drawn white.
  if (conf_ && !conf_->IsEditable()) return code == 4 ? 0xE6E6E6 : 0xD7D7D7;
  return code == 4 ? 0xE1EEED : 0xD2E7E6;
}

// Passing false limits the category flags to the first, so a type with only the second flag set
// gets the plain image.
int VDropComponentType::GetImageId() const { return mr::design::ComponentKindImage(object_.Get(), false); }

void VDropComponentType::CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) {
  // Every port with a visible interface, calibration ports too.
  auto all = VSmartPtr<VConfigurator>(new VConfigurator);
  // This configurator only widens the choice of ports; the wrappers get conf_, so their colours
  // still follow the editor. They have no prototype yet, hence the null.
  all->SetElementFilter(true);
  for (const auto& port : DsnChildren(object_.Get(), dsnkind::kPortPrototype))
    if (mr::design::IsPortShown(port.Get(), all.Get()))
      out->push_back(VSmartPtr<VObject>(new VIncludedPortPrototype(port, nullptr, conf_)));
}

int VDropComponentType::ReadDiagramStream(QByteArray* out) { return mr::design::ReadInterfaceGraphic(object_.Get(), out); }

ComPtr<IElement> VContextComponentType::GetStructureContainer() const {
  return mr::design::StructureContainerOf(object_.Get());
}

mr::objsrv::IModel* VContextComponentType::ModelOf() const { return DsnModelOf(object_.Get()); }

void VContextComponentType::CollectBlocks(std::vector<VSmartPtr<VComponentPrototype>>* out) const {
  // Prototypes are read from the type itself, not from its structure container, which serves as
  // host and holds the graphic.
  for (const auto& p : DsnChildren(object_.Get(), dsnkind::kComponentPrototype))
    if (mr::design::IsPrototypeShown(p.Get(), conf_.Get()))
      out->push_back(VSmartPtr<VComponentPrototype>(new VComponentPrototype(p, conf_)));
}

void VContextComponentType::CollectPorts(std::vector<VSmartPtr<VSignalInterface>>* out) const {
  for (const auto& p : DsnChildren(object_.Get(), dsnkind::kPortPrototype))
    if (mr::design::IsPortShown(p.Get(), conf_.Get()))
      out->push_back(VSmartPtr<VSignalInterface>(new VContextPortPrototype(p, false, conf_)));
}

void VECUComposition::CollectPorts(std::vector<VSmartPtr<VSignalInterface>>* out) const {
  // Unlike the base version, a port needs nothing but an interface: neither the hidden flag nor
  // the filter on interface kind 3 applies to an ECU composition.
  for (const auto& p : DsnChildren(object_.Get(), dsnkind::kPortPrototype)) {
    ComPtr<IElement> iface;
    if (SUCCEEDED(p->GetReference(Prop::PortInterface, &iface)) && iface)
      out->push_back(VSmartPtr<VSignalInterface>(new VContextPortPrototype(p, false, conf_)));
  }
}

void VContextComponentType::CollectConnections(std::vector<VSmartPtr<VSoftwareDesignConnection>>* out) const {
  for (const auto& c : DsnChildren(object_.Get(), dsnkind::kConnector))
    out->push_back(VSmartPtr<VSoftwareDesignConnection>(new VSoftwareDesignConnection(c, conf_)));
}

int VContextComponentType::ReadDiagramStream(QByteArray* out) {
  out->clear();
  // The structure's graphic is stored on the container, while the interface graphic is stored on
  // the type. A type without a container reads as having no graphic.
  const ComPtr<IElement> c = GetStructureContainer();
  if (!c) return 0;
  const HRESULT hr = mr::objsrv::streams::Open(c.Get(), QString::fromLatin1(mr::objsrv::streams::kStructureGraphic),
                                               QStringLiteral("0"), false, out);
  return hr == S_OK && !out->isEmpty() ? 1 : 0;
}

VSmartPtr<VComponentPrototype> VContextComponentType::CreatePrototype(const QString& name, IElement* componentType) {
  // Everything that can be refused without touching the model is tested before the change set is
  // opened.
  if (!IsValid() || DsnReadOnly(object_.Get()) || name.isEmpty() || !componentType) return nullptr;
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return nullptr;
  ComPtr<IElement> proto;
  if (FAILED(object_->CreateChild(dsnkind::kComponentPrototype, name, -1, &proto)) || !proto) return nullptr;
  // The type is set in the same change set as the creation; if that fails, the method returns
  // without committing, so that no prototype without a type is committed.
  if (FAILED(proto->SetReference(Prop::ComponentType, componentType))) return nullptr;
  if (FAILED(set.Commit())) return nullptr;
  return VSmartPtr<VComponentPrototype>(new VComponentPrototype(proto, conf_));
}

VSmartPtr<VComponentPrototype> VContextComponentType::CreateBlockFromDrop(const QString& name, VObject* dropped) {
  auto* type = dynamic_cast<VDropComponentType*>(dropped);
  // Dropped objects other than a valid component type are refused with null; the remaining
  // conditions are tested by CreatePrototype.
  if (!type || !type->IsValid()) return nullptr;
  return CreatePrototype(name, type->GetModelObject());
}

// Brings the two ends into a fixed order, then creates the connector and sets its references in
// one change set. A failure at any step returns null without a commit.
VSmartPtr<VSoftwareDesignConnection> VContextComponentType::CreateConnection(VSignalInterface* first,
                                                                           VSignalInterface* second) {
  if (!IsValid() || DsnReadOnly(object_.Get()) || !first || !second || !first->IsValid() || !second->IsValid())
    return nullptr;
  auto* inner1 = dynamic_cast<VIncludedPortPrototype*>(first);
  auto* inner2 = dynamic_cast<VIncludedPortPrototype*>(second);
  if (!inner1 && !inner2) return nullptr;  // two outer ports are no connector of this composition
  // Afterwards first is an inner port in every case. Both pairs must be swapped together, because
  // inner1 has to describe first. For an outer port Speed and an inner port In this gives the name
  // In_Speed, sub-kind 1 and no second component.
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
  // Set only for an assembly; the outer port of a delegation belongs to no prototype.
  if (inner2 && FAILED(conn->SetReference(Prop::SecondComponent, inner2->GetPrototypeObject()))) return nullptr;
  if (FAILED(set.Commit())) return nullptr;
  return VSmartPtr<VSoftwareDesignConnection>(new VSoftwareDesignConnection(conn, conf_));
}

int VContextComponentType::RemoveDesignChild(VObject* child) {
  if (!IsValid() || DsnReadOnly(object_.Get()) || !child) return 0;
  // A port of a prototype finds no target and gives 0: it belongs to the prototype's type and
  // cannot be removed from this composition.
  IElement* target = nullptr;
  if (auto* b = dynamic_cast<VComponentPrototype*>(child)) target = b->GetModelObject();
  else if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(child)) target = c->GetConnectorObject();
  else if (auto* p = dynamic_cast<VContextPortPrototype*>(child)) target = p->GetModelObject();
  if (!target) return 0;
  QString targetKey;
  if (FAILED(target->GetKey(&targetKey)) || targetKey.isEmpty()) return 0;
  // Compared by key, since the handles read from the connectors need not be the ones the child
  // holds. Null, as for the missing context of an outer port, matches nothing.
  auto same = [&](IElement* e) {
    QString k;
    return e && SUCCEEDED(e->GetKey(&k)) && k == targetKey;
  };
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return 0;
  // A prototype takes the connectors that reach it along.
  if (dynamic_cast<VComponentPrototype*>(child) || dynamic_cast<VContextPortPrototype*>(child)) {
    // The connectors are deleted before the element they refer to, while their ends can still be
    // resolved. Port and context are both compared, so one loop serves prototypes and outer ports
    // alike.
    for (const auto& c : DsnChildren(object_.Get(), dsnkind::kConnector)) {
      for (int end = 1; end <= 2; ++end) {
        ComPtr<IElement> port, ctx;
        GetConnectorEnd(c.Get(), end, &port, &ctx);
        if (same(ctx.Get()) || same(port.Get())) {
          if (FAILED(c->Delete())) return 0;
          // The connector is gone at this point, so its second end must not be read; this also
          // prevents a second deletion when both ends match.
          break;
        }
      }
    }
  }
  if (FAILED(target->Delete())) return 0;
  // The removal counts only once committed. Connectors and element share one change set, so they
  // are committed together.
  return SUCCEEDED(set.Commit()) ? 1 : 0;
}

QString VContextComponentType::GetStoredText(const QString& key) const {
  QString text;
  // A text that was not stored, a failed read and an empty text all come back as an empty string.
  if (!object_ || FAILED(mr::objsrv::streams::GetText(object_.Get(), QString::fromLatin1(mr::objsrv::streams::kTextNamespace),
                                                        key, &text)))
    return {};
  return text;
}

void VContextComponentType::SetStoredText(const QString& key, const QString& value) {
  // A read-only object ignores the write without telling the caller. Each text stored has its own
  // change set, committed only if the write succeeded.
  if (!object_ || DsnReadOnly(object_.Get())) return;
  mr::objsrv::ChangeSetScope set(ModelOf());
  if (!set.IsOpen()) return;
  if (SUCCEEDED(mr::objsrv::streams::SetText(object_.Get(), QString::fromLatin1(mr::objsrv::streams::kTextNamespace),
                                              key, value)))
    set.Commit();
}
