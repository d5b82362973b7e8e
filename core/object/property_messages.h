/*
 * Pairs two class families: payloads that each watch one element, and notify messages that collect
 * them. A message creates its payloads through the virtual MakePayload, which the VPropertyKind
 * template fills in from its Payload argument. Listeners reach a payload's questions through the
 * small interfaces handed out by GetInterface, or through the payload classes directly. Both
 * families can be cloned, and a cloned payload carries the recorded old state with it, so it
 * measures changes from the same point.
 */
#pragma once
// Property-change messages: each payload keeps a snapshot of its element (name, read-only, lock
// and package flags, owner, and a kind-specific aspect) so listeners can ask what changed.
#include "core/object/notify_message.h"

class IVPropertyMessageInfoBase {
 public:
  virtual ~IVPropertyMessageInfoBase() = default;
  virtual bool IsNameChanged() = 0;
  virtual bool IsReadOnlyChanged() = 0;
  virtual bool IsLockChanged() = 0;
  virtual bool IsOwnerChanged() = 0;
  virtual bool IsKindChanged() = 0;
};

class IVPropertyPortInterfaceMessageInfo {
 public:
  virtual ~IVPropertyPortInterfaceMessageInfo() = default;
  virtual bool IsServiceChanged() = 0;
};

class VPropertyMessageInfo : public VMessageInfo, public IVPropertyMessageInfoBase {
 public:
  VPropertyMessageInfo(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep, bool changed);
  VPropertyMessageInfo(const VSmartPtr<VDataItem>& item, bool keep, bool changed)
      : VPropertyMessageInfo(item, nullptr, keep, changed) {}
  VPropertyMessageInfo(const VPropertyMessageInfo&) = default;
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VPropertyMessageInfo(*this); }
  void* GetInterface(const std::type_info& type) override;

  virtual bool IsChanged();
  // Makes the present state the new reference. An override must call the base version, which
  // renews the general fields and clears the forced flag.
  virtual void TakeSnapshot();
  virtual bool IsPackageFlagChanged();
  virtual bool IsOnlyLockChanged();

  bool IsNameChanged() override;
  bool IsReadOnlyChanged() override;
  bool IsLockChanged() override;
  bool IsOwnerChanged() override;
  // The general payload has no kind to watch; the component type payload overrides this, and
  // IsChanged picks the answer up.
  bool IsKindChanged() override { return false; }

  QString oldName;
  bool wasReadOnly = false;
  bool wasLocked = false;
  bool hadPackageFlag = false;
  VSmartPtr<VDataItem> oldOwner;
  // Forces IsChanged to true whatever the comparison says, until the next TakeSnapshot on a
  // payload with an item.
  bool changed = false;

 protected:
  // Not virtual, so the constructor can use it as well as TakeSnapshot; it fills the general
  // fields only.
  void Snapshot(const VSmartPtr<VDataItem>& from);
};

class VPropertyComponentTypeMessageInfo : public VPropertyMessageInfo {
 public:
  VPropertyComponentTypeMessageInfo(const VSmartPtr<VDataItem>& item, bool keep, bool changed);
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VPropertyComponentTypeMessageInfo(*this); }
  bool IsKindChanged() override;
  void TakeSnapshot() override;
  static int KindCode(const VSmartPtr<VDataItem>& item);
  // A code from KindCode, 0 to 6, and not a model type id.
  int oldKindCode = 0;
};

class VPropertyComponentPrototypeMessageInfo : public VPropertyMessageInfo {
 public:
  VPropertyComponentPrototypeMessageInfo(const VSmartPtr<VDataItem>& item, bool keep, bool changed);
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VPropertyComponentPrototypeMessageInfo(*this); }
  bool IsChanged() override;
  void TakeSnapshot() override;
  bool IsTypeChanged();
  // Null when the prototype had no type at the last snapshot.
  VModelRef oldType;

 private:
  VModelRef CurrentType();
};

class VPropertyPortInterfaceMessageInfo : public VPropertyMessageInfo, public IVPropertyPortInterfaceMessageInfo {
 public:
  VPropertyPortInterfaceMessageInfo(const VSmartPtr<VDataItem>& item, bool keep, bool changed);
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VPropertyPortInterfaceMessageInfo(*this); }
  void* GetInterface(const std::type_info& type) override;
  bool IsChanged() override;
  void TakeSnapshot() override;
  bool IsServiceChanged() override;
  bool wasService = false;

 private:
  bool CurrentService();
};

class VPropertyPortPrototypeMessageInfo : public VPropertyMessageInfo {
 public:
  VPropertyPortPrototypeMessageInfo(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep,
                                    bool changed, int value, const VModelRef& first, const VModelRef& second);
  VSmartPtr<VMessageInfoBase> Clone() const override { return new VPropertyPortPrototypeMessageInfo(*this); }
  bool IsChanged() override;
  void TakeSnapshot() override;
  // The value is supplied from outside and not read from the port, so a change of it is noticed
  // only after this call.
  void SetCurrentValue(int value) { currentValue = value; }

  // -1 stands for no direction known.
  int oldDirection = -1;
  int currentValue = 0;
  int oldValue = 0;
  // Null when the port had no interface at the last snapshot, or when reading it failed.
  VSmartPtr<VDataItem> oldInterface;
  // The two references are only carried along for listeners; no change test looks at them.
  VModelRef first;
  VModelRef second;

 private:
  int CurrentDirection();
  bool IsInterfaceChanged();
};

class VPropertyNotifyMessage : public VNotifyMessage {
 public:
  explicit VPropertyNotifyMessage(bool flag) : VNotifyMessage(flag) {}
  int GetTypeId() override { return 101; }
  QString Describe() override { return QStringLiteral("General property notification message.\n"); }
  VSmartPtr<VIMessage> Clone() override { return new VPropertyNotifyMessage(*this); }

  virtual void AddItems(const VDataItemList& items, bool keep, bool changed);
  virtual void AddPropertyItem(const VSmartPtr<VDataItem>& item, bool keep, bool changed);
  virtual bool HasChanges();
  virtual void Refresh();
  void MarkUpdated() { updated_ = true; }

 protected:
  // Returns a new payload that the caller must take over; AddPropertyItem passes it straight to
  // Store. Override it to have a message watch more than the general fields.
  virtual VPropertyMessageInfo* MakePayload(const VSmartPtr<VDataItem>& item, bool keep, bool changed) {
    return new VPropertyMessageInfo(item, keep, changed);
  }
  bool updated_ = false;
};

// Self is the concrete message class, which must derive from this template with itself as argument
// and supply kText. Payload needs a constructor taking item, keep and changed.
template <class Self, int kTypeId, class Payload>
class VPropertyKind : public VPropertyNotifyMessage {
 public:
  VPropertyKind() : VPropertyNotifyMessage(true) {}
  int GetTypeId() override { return kTypeId; }
  QString Describe() override { return QString::fromLatin1(Self::kText); }
  // Copies as Self, so the clone keeps its concrete class and with it the text and any added
  // methods.
  VSmartPtr<VIMessage> Clone() override { return new Self(static_cast<const Self&>(*this)); }

 protected:
  VPropertyMessageInfo* MakePayload(const VSmartPtr<VDataItem>& item, bool keep, bool changed) override {
    return new Payload(item, keep, changed);
  }
};

class VPropertyComponentTypeNotifyMessage
    : public VPropertyKind<VPropertyComponentTypeNotifyMessage, 102, VPropertyComponentTypeMessageInfo> {
 public:
  static constexpr const char* kText = "Component type property notification message.\n";
};

class VPropertyComponentPrototypeNotifyMessage
    : public VPropertyKind<VPropertyComponentPrototypeNotifyMessage, 109, VPropertyComponentPrototypeMessageInfo> {
 public:
  static constexpr const char* kText = "Component Prototype property notification message.\n";
};

class VPropertyPortInterfaceNotifyMessage
    : public VPropertyKind<VPropertyPortInterfaceNotifyMessage, 112, VPropertyPortInterfaceMessageInfo> {
 public:
  static constexpr const char* kText = "Port Interface property notification message.\n";
};

// AddPropertyItem stores the general payload here, because the port payload needs more arguments
// than MakePayload receives. Direction, value and interface are therefore watched only for items
// added through the two methods below.
class VPropertyPortPrototypeNotifyMessage
    : public VPropertyKind<VPropertyPortPrototypeNotifyMessage, 103, VPropertyMessageInfo> {
 public:
  static constexpr const char* kText = "Port Prototype property notification message.\n";
  virtual void AddPortItemPair(const VSmartPtr<VDataItem>& item, const VSmartPtr<VDataItem>& context, bool keep,
                               bool changed, int value, const VModelRef& first, const VModelRef& second);
  // Same payload as AddPortItemPair, with no context and both references null.
  virtual void AddPortPropertyItem(const VSmartPtr<VDataItem>& item, bool keep, bool changed, int value);
};
