/*
 * Fills notification messages with payloads and looks them up again. The Add methods check their
 * arguments, build a payload of the type that suits the message and hand it to Store, which writes
 * the key map and the order list together. The first entry under a key wins. Payloads copy keys
 * and type ids while the model object can still be reached, and later comparisons use those
 * copies. The global settings message instead compares freshly loaded configuration with a
 * snapshot.
 */
#include "core/object/notify_message.h"

#include "core/object/data_manager.h"
#include "core/bo/model_access.h"
#include "core/object/editor_settings.h"
#include "platform/objsrv/roles.h"

namespace {
QByteArray Narrow(const QString& s) { return s.toUtf8(); }
}  // namespace

VSmartPtr<VMessageInfoBase> VMessageInfoBase::Clone() const { return new VMessageInfoBase(*this); }

// An empty key matches nothing, not even a payload whose own key is empty because it was built
// without a model object.
bool VMessageInfoBase::HasKey(const QByteArray& k) const { return !k.isEmpty() && k == key; }

// Compares keys instead of pointers, so a different object pointer with the same key still matches
// and the stored raw pointer is not touched.
bool VMessageInfoBase::IsObject(VModelObject* o) const {
  if (!o) return false;
  return Narrow(vmodel::Key(o)) == key;
}

// Without an item, or with one that has no model object, typeId stays -1 and key stays empty; the
// context fields follow the same rule.
VMessageInfo::VMessageInfo(const VSmartPtr<VDataItem>& it, const VSmartPtr<VDataItem>& ctx, bool keep) {
  mr::com::ComPtr<VModelObject> o = it ? it->GetObject() : nullptr;
  if (o) {
    typeId = vmodel::TypeId(o.Get());
    key = Narrow(vmodel::Key(o.Get()));
  }
  mr::com::ComPtr<VModelObject> c = ctx ? ctx->GetObject() : nullptr;
  if (c) {
    contextTypeId = vmodel::TypeId(c.Get());
    contextKey = Narrow(vmodel::Key(c.Get()));
  }
  if (keep) {
    // These raw pointers take no reference of their own; o and c release theirs when the
    // constructor ends. The item is cloned only if it has an interface, and the context clone
    // depends on that same test.
    object = o.Get();
    contextObject = c.Get();
    if (it && it->HasInterface()) {
      item = it->Clone();
      if (ctx) context = ctx->Clone();
    }
  }
}

VMessageInfo::VMessageInfo(const VSmartPtr<VDataItem>& it, bool keep) : VMessageInfo(it, nullptr, keep) {}

VSmartPtr<VMessageInfoBase> VMessageInfo::Clone() const { return new VMessageInfo(*this); }

bool VMessageInfo::IsItem(const VSmartPtr<VDataItem>& it) const {
  if (!it) return false;
  return IsObject(it->GetObject().Get());
}

// Each payload is copied through its virtual Clone, so a derived payload keeps its type and extra
// fields. The loop runs in key order, which is why order_ is copied separately to preserve the
// order of adding.
VNotifyMessage::VNotifyMessage(const VNotifyMessage& other)
    : VIMessage(other), order_(other.order_), flag_(other.flag_) {
  for (const auto& [k, payload] : other.items_) {
    VSmartPtr<VMessageInfoBase> c = payload->Clone();
    items_.emplace(k, c.DynamicCast<VMessageInfo>());
  }
}

void VNotifyMessage::Store(const QString& k, VMessageInfo* payload) {
  // Takes ownership before the insertion is tried, so a payload refused as a duplicate is released
  // on return. Storing b, a, b leaves order_ as b, a and the map as a, b, with the second b
  // payload dropped.
  VSmartPtr<VMessageInfo> held(payload);
  if (items_.emplace(k, held).second) order_.push_back(k);
}

std::vector<VSmartPtr<VMessageInfo>> VNotifyMessage::PayloadsInOrder() const {
  std::vector<VSmartPtr<VMessageInfo>> out;
  // GetItems hands out the map for changes, so a key in order_ may have been erased from it; the
  // lookup skips such keys.
  for (const QString& k : order_)
    if (auto it = items_.find(k); it != items_.end()) out.push_back(it->second);
  return out;
}

VSmartPtr<VMessageInfo> VNotifyMessage::FirstPayload() const {
  for (const QString& k : order_)
    if (auto it = items_.find(k); it != items_.end()) return it->second;
  return nullptr;
}

bool VNotifyMessage::ContainsItem(const VSmartPtr<VDataItem>& item) {
  if (!Usable(item)) return false;
  return items_.count(item->GetKey()) > 0;
}

bool VNotifyMessage::ContainsKey(const QByteArray& k) const {
  if (k.isEmpty()) return false;
  return items_.count(QString::fromUtf8(k)) > 0;
}

std::vector<VSmartPtr<VMessageInfo>> VNotifyMessage::Payloads() const {
  std::vector<VSmartPtr<VMessageInfo>> out;
  for (const auto& [k, p] : items_) out.push_back(p);
  return out;
}

void VNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, bool keep) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VMessageInfo(item, keep));
}

void VNotifyMessage::AddItemPair(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) {
  if (!Usable(item) || ContainsItem(item)) return;
  if (!Usable(context)) return;
  Store(item->GetKey(), new VMessageInfo(item, context, keep));
}

VDeleteMessageInfo::VDeleteMessageInfo(const QByteArray& k, int type, const VSmartPtr<VDataItem>& parent)
    : parent_(parent) {
  typeId = type;
  key = k;
}

void VDeleteNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, bool keep) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VDeleteMessageInfo(item, keep));
}

void VDeleteNotifyMessage::AddDeletedItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent) {
  if (!item) return;
  if (!parent) {
    AddItem(item, true);
    return;
  }
  // With a parent given, the item itself needs no interface: key and type id come from the data
  // item, and the usable test applies to the parent.
  const QString k = item->GetKey();
  const int type = item->GetTypeId();
  if (Usable(parent) && !ContainsKey(Narrow(k))) Store(k, new VDeleteMessageInfo(Narrow(k), type, parent));
}

void VSaveNotifyMessage::AddSaveItem(const VSmartPtr<VDataItem>& item, bool keep) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VSaveMessageInfo(item, keep));
}

void VNavigateInHierarchyNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                                const VSmartPtr<VDataItem>& target, int value) {
  if (!item || !context || !target) return;
  Store(item->GetKey(), new VNavigateInHierarchyMessageInfo(item, context, target, value));
}

void VStepInHierarchyNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                            const VSmartPtr<VDataItem>& target, int value) {
  // The context may be null here, unlike when navigating; contextTypeId then stays -1.
  if (!item || !target) return;
  Store(item->GetKey(), new VStepInHierarchyMessageInfo(item, context, target, value));
}

// With no items the message still counts as filled if the flag is set or the editor kind is 10, 12
// or 13. Kind 12 without flag or items gives false, kind 11 gives true.
bool VCloseEditorNotifyMessage::IsEmpty() {
  return !flag_ && items_.empty() && editorKind_ != 10 && editorKind_ != 12 && editorKind_ != 13;
}

void VCloseEditorNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, bool keep) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VCloseEditorMessageInfo(item, keep));
}

bool VChangeSelectionMessageInfo::IsItem(const VSmartPtr<VDataItem>& it) const {
  if (!it) return false;
  return Narrow(it->GetKey()) == key;
}

void VChangeSelectionNotifyMessage::AddItemPair(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                                bool keep) {
  // Selecting nothing is itself stored as an entry, so the message does not report itself empty.
  // The payload has an empty key and typeId -1, and the fixed map key allows one such entry per
  // message.
  if (!item) {
    Store(QStringLiteral("EMPTY_KEY"), new VChangeSelectionMessageInfo());
    return;
  }
  // The usual constructor reads the key from the model object; for an item without an interface it
  // is taken from the item, and the context is ignored. With keep set, the payload shares the
  // sender's item instead of a clone.
  if (!item->HasInterface()) {
    auto* p = new VChangeSelectionMessageInfo();
    p->key = Narrow(item->GetKey());
    if (keep) p->item = item;
    Store(item->GetKey(), p);
    return;
  }
  Store(item->GetKey(), new VChangeSelectionMessageInfo(item, context, keep));
}

void VChangeSelectionNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, bool keep) {
  AddItemPair(item, nullptr, keep);
}

VGlobalSettingsNotifyMessage::VGlobalSettingsNotifyMessage() { TakeSnapshot(); }

bool VGlobalSettingsNotifyMessage::GetCurrentSetting(int i) const {
  VSmartPtr<VConfigurator> config = MakeCounted<VConfigurator>();
  config->Load();
  switch (i) {
    case 0: return config->GetHighlightConnectors();
    case 1: return config->GetHighlightPorts();
    case 2: return config->GetShowConnectivity();
    default: return false;
  }
}

// The range test must come before kept_ is indexed. If kept_[1] was true at the snapshot and the
// port highlight now reads false, index 1 counts as changed until TakeSnapshot runs again.
bool VGlobalSettingsNotifyMessage::HasChanged(int i) const {
  if (i < 0 || i > 2) return false;
  return GetCurrentSetting(i) != kept_[i];
}

void VGlobalSettingsNotifyMessage::TakeSnapshot() {
  for (int i = 0; i < 3; ++i) kept_[i] = GetCurrentSetting(i);
}

// All four arguments are required. Entries are keyed by the item alone, so a second highlight for
// the same item with other references is ignored.
void VHilightNotifyMessage::AddHighlight(const VModelRef& a, const VModelRef& b, const VSmartPtr<VDataItem>& item,
                                         const VSmartPtr<VDataItem>& context, int value) {
  if (!a || !b || !item || !context) return;
  Store(item->GetKey(), new VHilightMessageInfo(a, b, item, context, value));
}

void VCreatePortPrototypeNotifyMessage::AddItem(const VSmartPtr<VDataItem>& item, bool keep) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VCreatePortPrototypeMessageInfo(item, keep));
}

void VNotifyMessage::StoreUsable(const VSmartPtr<VDataItem>& item, bool keep) {
  if (!Usable(item)) return;
  Store(item->GetKey(), new VMessageInfo(item, keep));
}

void VNotifyMessage::StoreUsable(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) {
  if (!Usable(item)) return;
  Store(item->GetKey(), new VMessageInfo(item, context, keep));
}

void VCommandStoreMessage::AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                              bool keep) {
  StoreUsable(item, context, keep);
}

void VCommandStoreMessage::AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep) { StoreUsable(item, keep); }

void VPreDeleteNotifyMessage::AddChildItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent) {
  if (!item || !parent || !Usable(parent)) return;
  const QString k = item->GetKey();
  if (ContainsKey(Narrow(k))) return;
  Store(k, new VMessageInfo(item, parent, true));
}

// The constant key leaves room for one entry without an item; a second call with another view does
// not replace the first.
void VSwitchViewNotifyMessage::AddView(int view) {
  Store(QStringLiteral("VSwitchViewMessageInfo"), new VSwitchViewMessageInfo(view));
}

void VSwitchViewNotifyMessage::AddItemView(const VSmartPtr<VDataItem>& item, int view, int value,
                                           const VModelRef& reference) {
  if (!Usable(item)) return;
  Store(item->GetKey(), new VSwitchViewMessageInfo(item, view, value, reference));
}

void VCompletePortPrototypeNotifyMessage::AddItemPair(const VSmartPtr<VDataItem>& item,
                                                      const VSmartPtr<VDataItem>& context, bool keep) {
  if (!Usable(item)) return;
  Store(item->GetKey(), new VMessageInfo(item, context, keep));
}

void VPortTerminateNotifyMessage::AddPortItem(const VSmartPtr<VDataItem>& item, int value) {
  if (!Usable(item)) return;
  mr::com::ComPtr<VModelObject> port, instance;
  mr::com::ComPtr<VModelObject> object = item->GetObject();
  if (object && vmodel::TypeId(object.Get()) == mr::objsrv::kind::kPortTerminator) {
    // A terminator stands for the port it leaves open in its context (a component prototype, or
    // the composition for its own port).
    mr::com::ThrowIfFailed(object->GetReference(mr::objsrv::Prop::TerminatedPort, &port));
    mr::com::ThrowIfFailed(object->GetReference(mr::objsrv::Prop::ContextComponent, &instance));
    if (!port || !instance) return;
  } else {
    // Any other item is resolved from its reference interface when it has one, otherwise from its
    // general interface; if resolving fails, nothing is stored.
    mr::com::ComPtr<VModelReference> reference = item->GetReferenceInterface();
    if (!vmodel::ResolvePortInstance(reference ? static_cast<mr::com::IUnknown*>(reference.Get()) : item->GetAnyInterface(),
                                     &port, &instance))
      return;
  }
  VSmartPtr<VDataItem> portItem = GetDataManager()->CreateTypedDataItem(port.Get());
  VSmartPtr<VDataItem> instanceItem = GetDataManager()->CreateTypedDataItem(instance.Get());
  if (!portItem || !instanceItem) return;
  // The value doubles as the keep flag: 2 keeps a clone of the item, 0 leaves item null. Port and
  // instance are held in both cases.
  Store(item->GetKey(), new VPortTerminateMessageInfo(item, value != 0, portItem, instanceItem, value));
}

void VTreeNodeNotifyMessage::AddTreeItem(const VSmartPtr<VDataItem>& item) {
  if (!Usable(item)) return;
  Store(item->GetKey(), new VTreeNodeNotifyMessageInfo(item, true));
}
