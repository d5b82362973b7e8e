/*
 * Computes, for a component type or an ECU composition, the connectors inside it and the port ends
 * still unconnected, split into a providing and a requiring side, for the widgets that show them.
 * The controller keeps one entry per type key, shared by the views registered for that type, and
 * GetEntry fills it on request. Notifications and the model follower both lead to RefreshEntries,
 * which clears the built flag and refreshes the views, so the next GetEntry computes the rows
 * again. A view must be registered before GetEntry answers it, and an entry is dropped with its
 * last view.
 */
#include "editors/structure_list.h"

#include <QTimer>
#include <QWidget>

#include "core/bo/element_icons.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_message.h"
#include "editors/component_type/cte_explorer_nodes.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/gui/wnd_base.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "ui/editor_views.h"
#include "ui/model_follower.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

QString NameOf(IElement* e) {
  QString n;
  if (e) e->GetShortName(&n);
  return n;
}

ComPtr<IElement> InterfaceOf(IElement* port) {
  ComPtr<IElement> i;
  if (bo::Answers<os::IPortPrototype>(port)) port->GetReference(os::Prop::PortInterface, &i);
  return i;
}

int DirectionOf(IElement* port) {
  int d = 0;
  bo::ReadInt(port, os::Prop::Direction, &d);
  return d;
}

// What holds the prototypes and connectors of a shown type: its composition, or the ECU
// composition itself.
ComPtr<IElement> InsideOf(IElement* type) {
  if (type && vmodel::TypeId(type) == os::kind::kEcuSwComposition) return ComPtr<IElement>(type);
  return CompositionOfType(type);
}

// A port of a component type occurs once for each prototype of that type, so the port's key alone
// is not unique; the context tells the occurrences apart.
QString PairKey(IElement* port, IElement* context) { return vmodel::Key(port) + u'|' + vmodel::Key(context); }

std::shared_ptr<VStructureListPortEnd> MakeEnd(IElement* port, IElement* context, IElement* shownType) {
  auto end = std::make_shared<VStructureListPortEnd>();
  end->port = port;
  end->context = context;
  end->portName = NameOf(port);
  end->interfaceName = NameOf(InterfaceOf(port).Get());
  end->portImage = GetElementImageIndex(port);
  // A port of the shown type itself has no prototype to name, so its context reads "-" and has no
  // image. A prototype reads as its name and its type's name, for example door::DoorType, and
  // keeps an empty text when it has no type.
  if (context && shownType && vmodel::Key(context) == vmodel::Key(shownType)) {
    end->contextText = QStringLiteral("-");
    end->contextImage = -1;
  } else {
    end->contextImage = context ? GetElementImageIndex(context) : -1;
    if (bo::Answers<os::IComponentPrototype>(context)) {
      if (ComPtr<IElement> t = TypeOfPrototype(context))
        end->contextText = NameOf(context) + QStringLiteral("::") + NameOf(t.Get());
    } else {
      end->contextText = NameOf(context);
    }
  }
  return end;
}

// The ports of the type and of its inner prototypes: (port, context) pairs by the side they are
// on inside the composition. The type's own ports are seen from inside: a required outer port
// supplies the inner components.
void CollectPortEnds(IElement* type, std::map<QString, std::pair<ComPtr<IElement>, ComPtr<IElement>>>& providing,
                     std::map<QString, std::pair<ComPtr<IElement>, ComPtr<IElement>>>& requiring) {
  for (const auto& port : vmodel::Children(type, os::kind::kPortPrototype)) {
    if (!InterfaceOf(port.Get())) continue;
    const int d = DirectionOf(port.Get());
    // Direction 1 puts a port of the type itself into providing, while the same direction on a
    // prototype's port puts it into requiring further down. Direction 2 goes into both maps, so
    // such a port can be connected on one side and still be listed as open on the other.
    if (d == 1 || d == 2) providing[PairKey(port.Get(), type)] = {port, type};
    if (d == 0 || d == 2) requiring[PairKey(port.Get(), type)] = {port, type};
  }
  ComPtr<IElement> composition = InsideOf(type);
  if (!composition) return;
  for (const auto& prototype : vmodel::Children(composition.Get(), os::kind::kComponentPrototype)) {
    ComPtr<IElement> inner = TypeOfPrototype(prototype.Get());
    if (!inner) continue;
    for (const auto& port : vmodel::Children(inner.Get(), os::kind::kPortPrototype)) {
      if (!InterfaceOf(port.Get())) continue;
      const int d = DirectionOf(port.Get());
      if (d == 0 || d == 2) providing[PairKey(port.Get(), prototype.Get())] = {port, prototype};
      if (d == 1 || d == 2) requiring[PairKey(port.Get(), prototype.Get())] = {port, prototype};
    }
  }
}

}  // namespace

void VStructureListEntry::Clear() {
  providing.clear();
  requiring.clear();
  connectors.clear();
}

// Changes made in the model without a notification reach the lists too: at the end of each batch
// every entry is computed again (only entries with views exist).
class VCTEStructureListEditorController::Follower : public VModelEventFollower {
 public:
  explicit Follower(VCTEStructureListEditorController* c) : c_(c) {}

 protected:
  void OnCreated(IElement* e) override { Note(e); }
  // Only a string arrives for a deleted element, not its kind, so every deletion counts as
  // relevant.
  void OnDeleted(const QString&) override { Due(); }
  void OnChanged(IElement* e, bool) override { Note(e); }
  void OnMoved(IElement* e) override { Note(e); }
  void OnBatchDone() override {
    if (pending_) Due();
  }

 private:
  // Only the kinds the rows are made of matter.
  void Note(IElement* e) {
    int kind = -1;
    if (e) e->GetModelTypeId(&kind);
    switch (kind) {
      case os::kind::kPortInterface:
      case os::kind::kComponentType:
      case os::kind::kCompositionKind:
      case os::kind::kEcuSwComposition:
      case os::kind::kPortPrototype:
      case os::kind::kComponentPrototype:
      case os::kind::kConnector:
      case os::kind::kVariationPoint:
        Due();
        break;
      default:
        break;
    }
  }
  // Merges many changes into one RefreshAll. Inside a batch it only sets pending_, which
  // OnBatchDone turns into a new call; outside, the first change starts a zero timer and later
  // ones return while queued_ is set. Three port changes in one batch thus cause one
  // recomputation, run when control is back in the event loop.
  void Due() {
    pending_ = true;
    if (InBatch() || queued_) return;
    pending_ = false;
    queued_ = true;
    QTimer::singleShot(0, [this] {
      // Reset before the refresh, so that a change made during it can queue another one.
      queued_ = false;
      c_->RefreshAll();
    });
  }
  VCTEStructureListEditorController* c_;
  bool queued_ = false;
  bool pending_ = false;
};

VCTEStructureListEditorController::VCTEStructureListEditorController() { GetNotifyManager()->AddListener(this); }

VCTEStructureListEditorController::~VCTEStructureListEditorController() {
  GetNotifyManager()->RemoveListener(this);
  ClearEntries();
}

VCTEStructureListEditorController* VCTEStructureListEditorController::Instance() {
  // Lives until the program ends; the reference keeps it.
  static VSmartPtr<VCTEStructureListEditorController> instance(new VCTEStructureListEditorController);
  return instance.Get();
}

// The primary object of the structure view's document wins; the document's business object serves
// when there is none. The result is null unless the object is an ECU composition or answers as a
// component type, and RegisterView and GetEntry take null as a view with nothing to list.
ComPtr<IElement> VCTEStructureListEditorController::TypeOfView(QWidget* view) {
  VIWndBase* base = WndBaseOf(view);
  auto* doc = base ? qobject_cast<VEditorDoc*>(base->GetCreateContext()->currentDocument) : nullptr;
  auto* part = dynamic_cast<VBOItemEditorDocImpl<VIStructureViewEditorDoc>*>(doc);
  ComPtr<IElement> type = part ? part->GetPrimary() : nullptr;
  if (!type && doc) type = doc->GetBusinessObject();
  if (type && vmodel::TypeId(type.Get()) == os::kind::kEcuSwComposition) return type;
  return bo::Answers<os::IComponentType>(type.Get()) ? type : nullptr;
}

// The follower is made on first use and watches one model at a time, that of the element passed
// last.
void VCTEStructureListEditorController::Follow(IElement* element) {
  os::IModel* model = mr::design::ModelOf(element);
  if (!model) return;
  if (!follower_) follower_ = std::make_unique<Follower>(this);
  if (follower_->Model() != model) follower_->Attach(model);
}

void VCTEStructureListEditorController::RegisterView(QWidget* view) {
  ComPtr<IElement> type = TypeOfView(view);
  if (!view || !type) return;
  // A view moves to the entry of the type it shows now.
  UnregisterView(view);
  // Looked up only after the unregistration, which may have erased an entry and detached the
  // follower; Follow comes last for the same reason.
  auto& entry = entries_[vmodel::Key(type.Get())];
  if (!entry) {
    entry = std::make_unique<VStructureListEntry>();
    entry->type = type;
  }
  entry->views.insert(view);
  Follow(type.Get());
}

void VCTEStructureListEditorController::UnregisterView(QWidget* view) {
  if (!view) return;
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second->views.erase(view)) {
      if (it->second->views.empty()) entries_.erase(it);
      break;
    }
  // With no entry left there is nothing to recompute, so the follower lets go of the model but is
  // kept for the next registration.
  if (entries_.empty() && follower_) follower_->Attach(nullptr);
}

VStructureListEntry* VCTEStructureListEditorController::EntryOf(IElement* type) {
  if (!type) return nullptr;
  const auto it = entries_.find(vmodel::Key(type));
  return it == entries_.end() ? nullptr : it->second.get();
}

// The entry belongs to the controller and ends with its last view, so fetch the pointer again
// rather than keep it. A view that has come to show another type without registering again gets
// null, since the entry of the new type does not hold it.
VStructureListEntry* VCTEStructureListEditorController::GetEntry(QWidget* view) {
  ComPtr<IElement> type = TypeOfView(view);
  VStructureListEntry* entry = EntryOf(type.Get());
  if (!entry || !entry->views.count(view)) return nullptr;
  if (!entry->built) BuildEntry(*entry);
  return entry;
}

// Starts from all port ends and takes away those a connector uses. With A and B providing, C
// requiring and one connector from A to C, the result is one connector row, B as open providing
// end and no open requiring end.
void VCTEStructureListEditorController::BuildEntry(VStructureListEntry& entry) {
  entry.Clear();
  IElement* type = entry.type.Get();
  std::map<QString, std::pair<ComPtr<IElement>, ComPtr<IElement>>> providing, requiring;
  CollectPortEnds(type, providing, requiring);
  ComPtr<IElement> composition = InsideOf(type);
  // A type that is no composition has no rows, and is looked at again on every request.
  if (!composition) return;
  const auto connectors = vmodel::Children(composition.Get(), os::kind::kConnector);
  // Walks backwards, so the connector rows come out in the reverse of the order in which the
  // composition's children are returned.
  for (auto it = connectors.rbegin(); it != connectors.rend(); ++it) {
    ComPtr<IElement> p1, c1, p2, c2;
    if (FAILED(GetConnectorEnd(it->Get(), 1, &p1, &c1)) || FAILED(GetConnectorEnd(it->Get(), 2, &p2, &c2))) continue;
    // An outer end names no prototype: its context is the type itself.
    if (!c1 && p1) c1 = type;
    if (!c2 && p2) c2 = type;
    // Tested after the outer ends got their context. A connector with an end that lacks a port or
    // an interface gets no row, and its other end stays in the open lists.
    if (!p1 || !c1 || !p2 || !c2 || !InterfaceOf(p1.Get()) || !InterfaceOf(p2.Get())) continue;
    // End 1 is taken off the providing side and end 2 off the requiring side. Erasing an absent
    // key does nothing, so several connectors may share a port.
    providing.erase(PairKey(p1.Get(), c1.Get()));
    requiring.erase(PairKey(p2.Get(), c2.Get()));
    auto row = std::make_shared<VStructureListConnector>();
    row->connector = *it;
    row->first = *MakeEnd(p1.Get(), c1.Get(), type);
    row->second = *MakeEnd(p2.Get(), c2.Get(), type);
    entry.connectors.push_back(row);
  }
  // The maps are walked in key order, so the open ends are ordered by the port's key and not by
  // its name.
  for (const auto& [key, pair] : providing) entry.providing.push_back(MakeEnd(pair.first.Get(), pair.second.Get(), type));
  for (const auto& [key, pair] : requiring) entry.requiring.push_back(MakeEnd(pair.first.Get(), pair.second.Get(), type));
  entry.built = true;
}

void VCTEStructureListEditorController::RefreshEntries(const std::set<VStructureListEntry*>& entries) {
  // Views may unregister while they refresh: walk copies.
  std::vector<QWidget*> views;
  for (VStructureListEntry* e : entries) {
    // The flags of all entries are cleared before the first view refreshes, since GetEntry would
    // otherwise hand a refreshing view the old rows.
    e->built = false;
    views.insert(views.end(), e->views.begin(), e->views.end());
  }
  for (QWidget* v : views) {
    VIWndBase* base = WndBaseOf(v);
    if (!base) continue;
    if (base->IsActive() || v->isVisible()) base->Refresh(nullptr, 0, nullptr);
    else base->SetUpToDate(false);
  }
}

void VCTEStructureListEditorController::RefreshAll() {
  std::set<VStructureListEntry*> all;
  for (auto& [key, e] : entries_) all.insert(e.get());
  if (!all.empty()) RefreshEntries(all);
}

void VCTEStructureListEditorController::ClearEntries() { entries_.clear(); }

void VCTEStructureListEditorController::CollectAffectedEntries(int typeId, IElement* element,
                                                               std::set<VStructureListEntry*>& out) {
  // A change to a type reaches further than its own entry: an entry also lists the ports of its
  // inner prototypes, and those ports belong to the prototypes' types.
  const auto addTypeAndUsers = [&](IElement* type) {
    if (VStructureListEntry* e = EntryOf(type)) out.insert(e);
    // The compositions that hold a prototype of the type.
    ComPtr<ICollection> users;
    if (type && SUCCEEDED(type->GetReferrersOfKind(os::kind::kComponentPrototype, &users)) && users) {
      int n = 0;
      users->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> prototype, composition, owner;
        if (FAILED(users->GetItem(i, &prototype)) || !prototype) continue;
        prototype->GetParent(&composition);
        if (composition) composition->GetParent(&owner);
        if (VStructureListEntry* e = EntryOf(owner.Get())) out.insert(e);
      }
    }
  };
  switch (typeId) {
    case os::kind::kPortInterface:
      // Ports of any shown type may use the interface, and which ones do is not looked up, so
      // every entry counts as affected.
      for (auto& [key, e] : entries_) out.insert(e.get());
      break;
    case os::kind::kComponentType:
      addTypeAndUsers(element);
      break;
    case os::kind::kPortPrototype: {
      ComPtr<IElement> owner;
      if (element && InterfaceOf(element)) element->GetParent(&owner);
      addTypeAndUsers(owner.Get());
      break;
    }
    case os::kind::kComponentPrototype:
    case os::kind::kConnector: {
      ComPtr<IElement> composition, owner;
      if (element) element->GetParent(&composition);
      if (composition) composition->GetParent(&owner);
      if (VStructureListEntry* e = EntryOf(owner.Get())) out.insert(e);
      break;
    }
    default:
      break;
  }
}

void VCTEStructureListEditorController::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted() || entries_.empty()) return;
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  const int type = message->GetTypeId();
  const auto affected = [&](std::set<VStructureListEntry*>& out) {
    if (!m) return;
    for (const auto& [key, info] : m->GetItems())
      if (info) {
        ComPtr<IElement> e = info->item ? info->item->GetObject() : nullptr;
        CollectAffectedEntries(info->typeId, e.Get(), out);
      }
  };
  if (type == 3 || type == 29 || type == 35 || type == 57 || (type >= 101 && type <= 149) ) {
    VWaitCursor wait;
    std::set<VStructureListEntry*> set;
    affected(set);
    if (type == 35) RefreshAll();
    else if (!set.empty()) RefreshEntries(set);
  } else if (type == 52) {
    VWaitCursor wait;
    RefreshAll();
  } else if (type == 42) {
    // Types 42 and 5 work as a pair. The elements of type 42 can still be asked for their parents,
    // so the affected types are worked out here and only refreshed at type 5, the deletion itself.
    // Keys are kept instead of entry pointers because an entry may be dropped in between.
    pendingDelete_.clear();
    std::set<VStructureListEntry*> set;
    affected(set);
    for (VStructureListEntry* e : set) pendingDelete_.insert(vmodel::Key(e->type.Get()));
  } else if (type == 5) {
    std::set<VStructureListEntry*> set;
    for (const QString& key : pendingDelete_)
      if (auto it = entries_.find(key); it != entries_.end()) set.insert(it->second.get());
    if (!set.empty()) RefreshEntries(set);
  }
}
