/*
 * Declares the message and payload types that senders fill and listeners read. A VNotifyMessage
 * holds one payload per item key, in a map sorted by key, beside a list of the order of adding.
 * VNotifyKind gives a concrete kind its type id, text, emptiness rule and copying Clone, while
 * payload types add their own data and override Clone so that a copy loses none of it. Copying a
 * message clones its payloads, but the data items and model references inside them are shared.
 * Kinds marked never empty report themselves filled even without an item.
 */
#pragma once
// Notification messages: what happened (the type id) and to which elements (the items). Each item
// is stored with a payload that keeps the element's key and model type id from the time of
// sending, so listeners recognise elements that are gone from the model meanwhile.
#include <QByteArray>
#include <QString>
#include <map>
#include <typeinfo>
#include <vector>

#include "core/object/data_item.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"
#include "platform/com/unknown.h"

using VModelRef = mr::com::ComPtr<mr::com::IUnknown>;

// Holds what identifies an element after sending: type id and key, for the element and for its
// context. Comparisons go through the key, so they work when object is null.
class VMessageInfoBase : public VIRefCount {
 public:
  VMessageInfoBase() = default;
  VMessageInfoBase(const VMessageInfoBase&) = default;
  virtual VSmartPtr<VMessageInfoBase> Clone() const;
  virtual bool HasKey(const QByteArray& key) const;
  virtual bool IsObject(VModelObject* object) const;
  // Being the exact opposite of HasKey, this is true for an empty key.
  virtual bool LacksKey(const QByteArray& key) const { return !HasKey(key); }
  // True for a null object as well, since IsObject rejects null.
  virtual bool IsOtherObject(VModelObject* object) const { return !IsObject(object); }
  virtual void* GetInterface(const std::type_info& type) { return nullptr; }

  int typeId = -1;
  // UTF-8 bytes of the element's key; empty when neither a model object nor the caller supplied
  // one.
  QByteArray key;
  VModelObject* object = nullptr;  // kept only with the keep flag; the item clone holds it
  int contextTypeId = -1;
  QByteArray contextKey;
  // Borrowed like object; null unless the keep flag was set and the context had a model object.
  VModelObject* contextObject = nullptr;
};

class VMessageInfo : public VMessageInfoBase {
 public:
  VMessageInfo() = default;
  VMessageInfo(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep);
  VMessageInfo(const VSmartPtr<VDataItem>& item, bool keep);
  // Copies the smart pointers, so a payload and its clone refer to the same item and context.
  VMessageInfo(const VMessageInfo&) = default;
  VSmartPtr<VMessageInfoBase> Clone() const override;
  virtual bool IsItem(const VSmartPtr<VDataItem>& item) const;
  // Dispatches to the virtual IsItem, so a payload that overrides IsItem changes this test too. A
  // null item counts as another item.
  virtual bool IsOtherItem(const VSmartPtr<VDataItem>& item) const { return !IsItem(item); }

  // Set only with the keep flag, so check for null before use. The constructor stores a clone,
  // whereas a selection item without an interface is stored as it is.
  VSmartPtr<VDataItem> item;
  VSmartPtr<VDataItem> context;
};

// Keys in code-unit order, a null key before every other key.
struct VNotifyKeyLess {
  bool operator()(const QString& a, const QString& b) const {
    // QString::compare treats null and empty as equal, so without this test they would share one
    // map entry. Two null keys give false, which the strict ordering of std::map requires. The
    // resulting order is null, empty, "A", "a", "b".
    if (a.isNull() || b.isNull()) return a.isNull() && !b.isNull();
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
  }
};
using VNotifyItemMap = std::map<QString, VSmartPtr<VMessageInfo>, VNotifyKeyLess>;

class VIMessage : public VIRefCount {
 public:
  virtual int GetTypeId() = 0;
  virtual VSmartPtr<VIMessage> Clone() = 0;
  virtual QString Describe() = 0;
  virtual bool IsEmpty() = 0;
};

// Keeps items_ and order_ in step through Store. Derived classes should add entries through it,
// since an entry put straight into the map has no place in the ordered lists.
class VNotifyMessage : public VIMessage {
 public:
  explicit VNotifyMessage(bool flag = false) : flag_(flag) {}
  // Copies the flag and a clone of every payload under the same keys.
  VNotifyMessage(const VNotifyMessage& other);

  int GetTypeId() override { return -1; }
  // Returns null; a message can be cloned through the interface only if its class overrides this.
  // VCommandStoreMessage inherits the null result until VNotifyKind is put on top of it.
  VSmartPtr<VIMessage> Clone() override { return nullptr; }
  QString Describe() override { return QStringLiteral("Unspecified notify message.\n"); }
  // Gives access to the live map. The ordered readers tolerate an erased entry, while an entry
  // inserted here appears in Payloads but not in PayloadsInOrder or FirstPayload.
  virtual VNotifyItemMap& GetItems() { return items_; }
  bool IsEmpty() override { return items_.empty(); }
  virtual bool GetFlag() { return flag_; }
  virtual void AddItemPair(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep);
  virtual void AddItem(const VSmartPtr<VDataItem>& item, bool keep);

  bool ContainsItem(const VSmartPtr<VDataItem>& item);
  // Takes the UTF-8 form that payloads carry and converts it back for the map; an empty key is
  // never found.
  bool ContainsKey(const QByteArray& key) const;
  // The payloads in key order (for listeners and tests).
  std::vector<VSmartPtr<VMessageInfo>> Payloads() const;
  // The payloads in the order the sender added them, and the first of them (null when none):
  // a message naming an element and the elements around it names the element first.
  std::vector<VSmartPtr<VMessageInfo>> PayloadsInOrder() const;
  VSmartPtr<VMessageInfo> FirstPayload() const;

 protected:
  static bool Usable(const VSmartPtr<VDataItem>& item) { return item && item->HasInterface(); }
  // Stores under the item's key unless the key is present (the first entry stays).
  void Store(const QString& key, VMessageInfo* payload);
  // Stores a plain payload of a usable item (with its context), as the command messages do.
  void StoreUsable(const VSmartPtr<VDataItem>& item, bool keep);
  void StoreUsable(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep);

  VNotifyItemMap items_;
  // Holds each key once, because Store appends only after a successful insertion.
  std::vector<QString> order_;  // the keys of items_, as they were stored
  bool flag_ = false;
};

// The shape every kind shares: a fixed type id and text, a copying Clone, and whether the kind is
// delivered without items.
template <class Self, int kTypeId, bool kNeverEmpty, class Base = VNotifyMessage>
class VNotifyKind : public Base {
 public:
  using Base::Base;
  // The template argument Self is the concrete class: it supplies kText to Describe and the copy
  // constructor to Clone. The type id is part of the type and cannot vary between objects of one
  // kind.
  int GetTypeId() override { return kTypeId; }
  QString Describe() override { return QString::fromLatin1(Self::kText); }
  // A kind may override this again, as the close editor message does; its own rule then replaces
  // kNeverEmpty altogether.
  bool IsEmpty() override { return kNeverEmpty ? false : Base::IsEmpty(); }
  // Copies through the constructor of Self, so fields of the kind travel along with the flag, the
  // order and the cloned payloads. Each Self must therefore be copyable.
  VSmartPtr<VIMessage> Clone() override { return VSmartPtr<VIMessage>(new Self(static_cast<const Self&>(*this))); }
};

struct VTabInfo {
  int kind = 0;
  VSmartPtr<VDataItem> item;
  int view = 0;
  int extra = 0;
};

struct VSelectionSource {
  int first = 0;
  VModelRef object;
  int second = 0;
  int third = 0;
};

// Inherits the constructor that takes the flag; VRefreshAllNotifyMessage has no such using line,
// so its flag stays false.
class VReloadAllNotifyMessage : public VNotifyKind<VReloadAllNotifyMessage, 1, true> {
 public:
  static constexpr const char* kText = "Reload all notification message.\n";
  using VNotifyKind::VNotifyKind;
};
class VRefreshAllNotifyMessage : public VNotifyKind<VRefreshAllNotifyMessage, 2, true> {
 public:
  static constexpr const char* kText = "Refresh all notification message.\n";
};
class VCreateNotifyMessage : public VNotifyKind<VCreateNotifyMessage, 3, false> {
 public:
  static constexpr const char* kText = "Create notification message.\n";
};
class VCreateLinkNotifyMessage : public VNotifyKind<VCreateLinkNotifyMessage, 4, false> {
 public:
  static constexpr const char* kText = "Create-Link notification message.\n";
};

// Comes in two forms: built from an item like other payloads, or from a bare key and type id plus
// the parent, with object and item left null.
class VDeleteMessageInfo : public VMessageInfo {
 public:
  VDeleteMessageInfo(const VSmartPtr<VDataItem>& item, bool keep) : VMessageInfo(item, keep) {}
  VDeleteMessageInfo(const QByteArray& key, int typeId, const VSmartPtr<VDataItem>& parent);
  VDeleteMessageInfo(const VDeleteMessageInfo&) = default;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VDeleteMessageInfo(*this); }
  VSmartPtr<VDataItem> GetParent() const { return parent_; }

 private:
  // Null in the form built from an item. The parent is shared, not cloned.
  VSmartPtr<VDataItem> parent_;
};

class VDeleteNotifyMessage : public VNotifyKind<VDeleteNotifyMessage, 5, false> {
 public:
  static constexpr const char* kText = "Delete notification message.\n";
  // Overridden so that the entry is a VDeleteMessageInfo and listeners can ask it for a parent.
  void AddItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  // Records an element with the parent it was deleted from; the key and type id are read now,
  // so listeners still recognise the element after it is gone.
  void AddDeletedItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent);
};

class VDeleteLinkNotifyMessage : public VNotifyKind<VDeleteLinkNotifyMessage, 6, false> {
 public:
  static constexpr const char* kText = "Delete-Link notification message.\n";
};

class VSaveMessageInfo : public VMessageInfo {
 public:
  using VMessageInfo::VMessageInfo;
  // Without this override a copied message would hold a plain VMessageInfo, and a listener testing
  // for the save payload type would miss it. The other derived payload types override Clone for
  // the same reason.
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VSaveMessageInfo(*this); }
};
class VSaveNotifyMessage : public VNotifyKind<VSaveNotifyMessage, 8, true> {
 public:
  static constexpr const char* kText = "Save notification message.\n";
  // With this constructor there is no default one, so the sender must state the value. It is
  // separate from the flag of the base class, which stays false here.
  explicit VSaveNotifyMessage(bool value) : value_(value) {}
  bool GetValue() const { return value_; }
  void AddSaveItem(const VSmartPtr<VDataItem>& item, bool keep);

 private:
  bool value_;
};

class VCloseWorkspaceNotifyMessage : public VNotifyKind<VCloseWorkspaceNotifyMessage, 9, true> {
 public:
  static constexpr const char* kText = "Close workspace notification message.\n";
  explicit VCloseWorkspaceNotifyMessage(bool value) : value_(value) {}
  bool GetValue() const { return value_; }

 private:
  bool value_;
};

class VNavigateInHierarchyMessageInfo : public VMessageInfo {
 public:
  // Passes true for keep, so item and context are cloned when the item has an interface. The
  // target is shared with the sender instead.
  VNavigateInHierarchyMessageInfo(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
                                  const VSmartPtr<VDataItem>& target, int value)
      : VMessageInfo(item, context, true), target(target), value(value) {}
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VNavigateInHierarchyMessageInfo(*this); }
  VSmartPtr<VDataItem> target;
  int value;
};
// Derives from the navigate payload, so a cast to that type also succeeds for a step; test for the
// step type first when the difference matters.
class VStepInHierarchyMessageInfo : public VNavigateInHierarchyMessageInfo {
 public:
  using VNavigateInHierarchyMessageInfo::VNavigateInHierarchyMessageInfo;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VStepInHierarchyMessageInfo(*this); }
};

class VNavigateInHierarchyNotifyMessage : public VNotifyKind<VNavigateInHierarchyNotifyMessage, 10, false> {
 public:
  static constexpr const char* kText = "Navigate in hierarchy notification message.\n";
  using VNotifyMessage::AddItem;
  // This overload would hide the inherited AddItem with two arguments if the using declaration
  // above were missing.
  void AddItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
               const VSmartPtr<VDataItem>& target, int value);
};
class VStepInHierarchyNotifyMessage : public VNotifyKind<VStepInHierarchyNotifyMessage, 11, false> {
 public:
  static constexpr const char* kText = "Step in hierarchy notification message.\n";
  using VNotifyMessage::AddItem;
  void AddItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context,
               const VSmartPtr<VDataItem>& target, int value);
};

class VCloseEditorMessageInfo : public VMessageInfo {
 public:
  using VMessageInfo::VMessageInfo;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VCloseEditorMessageInfo(*this); }
};
class VCloseEditorNotifyMessage : public VNotifyKind<VCloseEditorNotifyMessage, 21, false> {
 public:
  static constexpr const char* kText = "Close editor notification message.\n";
  VCloseEditorNotifyMessage(bool flag, int editorKind) : VNotifyKind(flag), editorKind_(editorKind) {}
  // An int selects the editor kind and a bool the flag, so the argument type matters: 12 sets the
  // kind with the flag false, true sets the flag with kind 0.
  explicit VCloseEditorNotifyMessage(int editorKind) : editorKind_(editorKind) {}
  explicit VCloseEditorNotifyMessage(bool flag) : VNotifyKind(flag), editorKind_(0) {}
  bool IsEmpty() override;
  void AddItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  int GetEditorKind() const { return editorKind_; }

 private:
  int editorKind_;
};

class VChangeSelectionMessageInfo : public VMessageInfo {
 public:
  using VMessageInfo::VMessageInfo;
  VChangeSelectionMessageInfo(const VChangeSelectionMessageInfo&) = default;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VChangeSelectionMessageInfo(*this); }
  // Compares the data item's own key, so items without a model object are recognised too.
  bool IsItem(const VSmartPtr<VDataItem>& item) const override;
};
class VChangeSelectionNotifyMessage : public VNotifyKind<VChangeSelectionNotifyMessage, 22, false> {
 public:
  static constexpr const char* kText = "Change selection notification message.\n";
  // Accepts what the base refuses: a null item, an item without an interface, and a null context.
  void AddItemPair(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) override;
  void AddItem(const VSmartPtr<VDataItem>& item, bool keep) override;
  // The source travels beside the items and does not affect IsEmpty.
  void SetSource(const VSelectionSource& source) { source_ = source; }
  VSelectionSource GetSource() const { return source_; }

 private:
  VSelectionSource source_;
};

class VWorkspaceSettingsNotifyMessage : public VNotifyKind<VWorkspaceSettingsNotifyMessage, 23, true> {
 public:
  static constexpr const char* kText = "Workspace settings notification message.\n";
  // The second argument picks the array written and is not a previous value. SetSetting1(true,
  // false) writes new_[1]; with old_[1] still false, HasChanged(1) becomes true.
  void SetSetting0(bool value, bool old) { Set(0, value, old); }
  void SetSetting1(bool value, bool old) { Set(1, value, old); }
  void SetSetting2(bool value, bool old) { Set(2, value, old); }
  bool GetSetting0(bool old) const { return old ? old_[0] : new_[0]; }
  bool GetSetting1(bool old) const { return old ? old_[1] : new_[1]; }
  bool GetSetting2(bool old) const { return old ? old_[2] : new_[2]; }
  bool HasChanged(int i) const { return i >= 0 && i <= 2 && old_[i] != new_[i]; }

 private:
  void Set(int i, bool value, bool old) { (old ? old_ : new_)[i] = value; }
  // Both arrays start equal, so a setting that is not filled in counts as unchanged.
  bool old_[3] = {false, false, false};
  bool new_[3] = {false, false, false};
};

class VGlobalSettingsNotifyMessage : public VNotifyKind<VGlobalSettingsNotifyMessage, 24, true> {
 public:
  static constexpr const char* kText = "Global settings notification message.\n";
  VGlobalSettingsNotifyMessage();
  bool GetCurrentSetting(int i) const;
  bool HasChanged(int i) const;
  // Each HasChanged call loads the configuration anew, up to three times here; evaluation stops at
  // the first change.
  bool HasAnyChanged() const { return HasChanged(0) || HasChanged(1) || HasChanged(2); }
  void TakeSnapshot();
  bool GetKeptSetting(int i) const { return i >= 0 && i <= 2 && kept_[i]; }

 private:
  // The constructor overwrites these values with the current settings. Cloning copies them instead
  // of taking a new snapshot, so a clone compares against the same starting point.
  bool kept_[3] = {true, true, true};
};

class VHilightMessageInfo : public VMessageInfo {
 public:
  VHilightMessageInfo(const VModelRef& a, const VModelRef& b, const VSmartPtr<VDataItem>& item,
                      const VSmartPtr<VDataItem>& context, int value)
      : VMessageInfo(item, context, true), a(a), b(b), ownItem(item), ownContext(context), value(value) {}
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VHilightMessageInfo(*this); }
  VModelRef a;
  VModelRef b;
  // The sender's own item, held besides the inherited clone; it is set even when the item has no
  // interface and the inherited one stays null.
  VSmartPtr<VDataItem> ownItem;
  VSmartPtr<VDataItem> ownContext;
  int value;
};
class VHilightNotifyMessage : public VNotifyKind<VHilightNotifyMessage, 25, false> {
 public:
  static constexpr const char* kText = "Hilight notification message.\n";
  explicit VHilightNotifyMessage(int hilightKind = 4) : hilightKind_(hilightKind) {}
  void AddHighlight(const VModelRef& a, const VModelRef& b, const VSmartPtr<VDataItem>& item,
                    const VSmartPtr<VDataItem>& context, int value);
  int GetHilightKind() const { return hilightKind_; }
  void SetText(const QString& text) { text_ = text; }
  QString GetText() const { return text_; }
  void SetSource(const VSelectionSource& source) { source_ = source; }
  VSelectionSource GetSource() const { return source_; }

 private:
  int hilightKind_;
  QString text_;
  VSelectionSource source_;
};

class VOpenWorkspaceNotifyMessage : public VNotifyKind<VOpenWorkspaceNotifyMessage, 26, true> {
 public:
  static constexpr const char* kText = "Open workspace notification message.\n";
};

class VCreatePortPrototypeMessageInfo : public VMessageInfo {
 public:
  using VMessageInfo::VMessageInfo;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VCreatePortPrototypeMessageInfo(*this); }
};
class VCreatePortPrototypeNotifyMessage : public VNotifyKind<VCreatePortPrototypeNotifyMessage, 29, false> {
 public:
  static constexpr const char* kText = "Create port prototype notification message.\n";
  void AddItem(const VSmartPtr<VDataItem>& item, bool keep) override;
};

// Stores a payload for every usable item, without looking for an item already present.
class VCommandStoreMessage : public VNotifyMessage {
 public:
  using VNotifyMessage::VNotifyMessage;
  virtual void AddItemWithContext(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep);
  virtual void AddCommandItem(const VSmartPtr<VDataItem>& item, bool keep);
};

// Takes its item methods from VCommandStoreMessage, the fourth template argument, while
// VNotifyKind adds the type id, the text and a working Clone.
class VOpenInEditorNotifyMessage : public VNotifyKind<VOpenInEditorNotifyMessage, 30, true, VCommandStoreMessage> {
 public:
  static constexpr const char* kText = "Open in editor notification message.\n";
  VOpenInEditorNotifyMessage(int editorKind, int value) : editorKind_(editorKind), value_(value) {}
  int GetEditorKind() const { return editorKind_; }
  int GetValue() const { return value_; }

 private:
  int editorKind_;
  int value_;
};

class VRefreshNotifyMessage : public VNotifyKind<VRefreshNotifyMessage, 35, true> {
 public:
  static constexpr const char* kText = "Refresh notification message.\n";
};

class VActivateTabNotifyMessage : public VNotifyKind<VActivateTabNotifyMessage, 39, true> {
 public:
  static constexpr const char* kText = "ActivateTab notification message.\n";
  VActivateTabNotifyMessage(const VTabInfo& info, int flag) : info_(info), tabFlag_(flag) {}
  VTabInfo GetTabInfo() const { return info_; }
  int GetTabFlag() const { return tabFlag_; }

 private:
  VTabInfo info_;
  int tabFlag_;
};

// Tab information alone does not fill the message; IsEmpty looks at the items.
class VSelectItemNotifyMessage : public VNotifyKind<VSelectItemNotifyMessage, 40, false> {
 public:
  static constexpr const char* kText = "SelectItems notification message.\n";
  VSelectItemNotifyMessage() = default;
  explicit VSelectItemNotifyMessage(const VTabInfo& info) : info_(info) {}
  VTabInfo GetTabInfo() const { return info_; }
  int GetValue() const { return value_; }
  void SetValue(int value) { value_ = value; }

 private:
  VTabInfo info_;
  // Stays -1 until SetValue is called.
  int value_ = -1;
};

class VPreDeleteNotifyMessage : public VNotifyKind<VPreDeleteNotifyMessage, 42, false> {
 public:
  static constexpr const char* kText = "PreDelete notification message.\n";
  // The parent must have an interface, whereas the item only has to be non-null. The payload is
  // built with keep set and has the parent as its context.
  void AddChildItem(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& parent);
};

class VCheckStructuralConstraintsNotifyMessage
    : public VNotifyKind<VCheckStructuralConstraintsNotifyMessage, 51, false> {
 public:
  static constexpr const char* kText = "Check consistency notification message.\n";
  explicit VCheckStructuralConstraintsNotifyMessage(int scope) : scope_(scope) {}
  // Scope 2 needs no items: with an empty map, scope 2 gives false and scope 1 gives true.
  bool IsEmpty() override { return scope_ != 2 && items_.empty(); }
  int GetScope() const { return scope_; }

 private:
  int scope_;
};

class VSynchroniseNotifyMessage : public VNotifyKind<VSynchroniseNotifyMessage, 52, false> {
 public:
  static constexpr const char* kText = "Synchronise notification message.\n";
  VSynchroniseNotifyMessage(int scope, bool flag) : VNotifyKind(flag), scope_(scope) {}
  bool IsEmpty() override { return scope_ != 2 && items_.empty(); }
  int GetScope() const { return scope_; }

 private:
  int scope_;
};

class VECUDataMappingChangedNotifyMessage : public VNotifyKind<VECUDataMappingChangedNotifyMessage, 53, false> {
 public:
  static constexpr const char* kText = "ECU data mapping update notification message.\n";
  // The two references are held for the message's life but do not count as items, so IsEmpty still
  // depends on the map.
  VECUDataMappingChangedNotifyMessage(const VModelRef& first, const VModelRef& second) : first_(first), second_(second) {}
  VModelRef GetFirst() const { return first_; }
  VModelRef GetSecond() const { return second_; }

 private:
  VModelRef first_;
  VModelRef second_;
};

class VSwitchViewMessageInfo : public VMessageInfo {
 public:
  // Builds a payload without an element: typeId stays -1, key stays empty and reference is null.
  VSwitchViewMessageInfo(int view) : view(view) {}
  VSwitchViewMessageInfo(const VSmartPtr<VDataItem>& item, int view, int value, const VModelRef& reference)
      : VMessageInfo(item, true), view(view), value(value), reference(reference) {}
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VSwitchViewMessageInfo(*this); }
  int view;
  int value = 0;
  VModelRef reference;
};
class VSwitchViewNotifyMessage : public VNotifyKind<VSwitchViewNotifyMessage, 55, false> {
 public:
  static constexpr const char* kText = "Switch view notification message.\n";
  void AddView(int view);
  // The item must have an interface. The first view stored for an item stays, even if a later call
  // gives another.
  void AddItemView(const VSmartPtr<VDataItem>& item, int view, int value = 0, const VModelRef& reference = {});
};

class VCompletePortPrototypeNotifyMessage : public VNotifyKind<VCompletePortPrototypeNotifyMessage, 57, false> {
 public:
  static constexpr const char* kText = "Complete port prototype notification message.\n";
  // The base version refuses an item whose context has no interface; this one stores it regardless
  // and also accepts a null context.
  void AddItemPair(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep) override;
};

class VECUE2EProtectionChangedNotifyMessage
    : public VNotifyKind<VECUE2EProtectionChangedNotifyMessage, 58, false> {
 public:
  static constexpr const char* kText = "ECU End-to-End Protection update notification message.\n";
  explicit VECUE2EProtectionChangedNotifyMessage(const VModelRef& object) : object_(object) {}
  VModelRef GetObject() const { return object_; }

 private:
  VModelRef object_;
};

class VPortTerminateMessageInfo : public VMessageInfo {
 public:
  // The keep flag covers the item alone; port and instance are held whatever its value.
  VPortTerminateMessageInfo(const VSmartPtr<VDataItem>& item, bool keep, const VSmartPtr<VDataItem>& port,
                            const VSmartPtr<VDataItem>& instance, int value)
      : VMessageInfo(item, keep), port(port), instance(instance), value(value) {}
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VPortTerminateMessageInfo(*this); }
  VSmartPtr<VDataItem> port;
  VSmartPtr<VDataItem> instance;
  int value;
};
class VPortTerminateNotifyMessage : public VNotifyKind<VPortTerminateNotifyMessage, 59, false> {
 public:
  static constexpr const char* kText = "Port terminate notification message.\n";
  // The item must stand for a port prototype placed in a component prototype, or be a port
  // terminator (its port in its context).
  void AddPortItem(const VSmartPtr<VDataItem>& item, int value);
};

class VTreeNodeNotifyMessageInfo : public VMessageInfo {
 public:
  using VMessageInfo::VMessageInfo;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VTreeNodeNotifyMessageInfo(*this); }
};
// Derives straight from VNotifyMessage because the type id is set per object, which the template's
// fixed id does not allow. Type id, text and Clone are therefore written out here, and IsEmpty
// follows the items.
class VTreeNodeNotifyMessage : public VNotifyMessage {
 public:
  explicit VTreeNodeNotifyMessage(int typeId = 60) : typeId_(typeId) {}
  int GetTypeId() override { return typeId_; }
  QString Describe() override { return QStringLiteral("Select tree node notification message.\n"); }
  VSmartPtr<VIMessage> Clone() override { return new VTreeNodeNotifyMessage(*this); }
  void AddTreeItem(const VSmartPtr<VDataItem>& item);

 private:
  int typeId_;
};

class VStartAssistantNotifyMessage : public VNotifyKind<VStartAssistantNotifyMessage, 62, true, VCommandStoreMessage> {
 public:
  static constexpr const char* kText = "Start assistant notification message.\n";
  VStartAssistantNotifyMessage(int assistantKind, std::vector<VModelRef> objects, const VModelRef& first,
                               const VModelRef& second, const VModelRef& third)
      : assistantKind_(assistantKind), objects_(std::move(objects)), first_(first), second_(second), third_(third) {}
  int GetAssistantKind() const { return assistantKind_; }
  // The reference is valid only as long as the message lives. A clone has its own vector, whose
  // entries refer to the same objects.
  const std::vector<VModelRef>& GetObjects() const { return objects_; }
  VModelRef GetFirst() const { return first_; }
  VModelRef GetSecond() const { return second_; }
  VModelRef GetThird() const { return third_; }

 private:
  int assistantKind_;
  std::vector<VModelRef> objects_;
  VModelRef first_, second_, third_;
};

// Without items this reports itself empty. The inherited AddItem applies, so items that lack an
// interface or are already present are skipped.
class VSaveAsDefaultNotifyMessage : public VNotifyKind<VSaveAsDefaultNotifyMessage, 301, false> {
 public:
  static constexpr const char* kText = "Save as default notification message.\n";
};
