#pragma once
// A data item: the program's counted handle on one model element. It caches the model type id,
// the name and the identity key, resolves the element lazily from a reference, compares and
// orders itself by key and name, and carries the model operations of the generic commands.
#include <QString>
#include <set>
#include <vector>

#include "core/object/model_fwd.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"

class VDataItem;
struct VPRED_DataItemOrder {
  bool operator()(const VSmartPtr<VDataItem>& a, const VSmartPtr<VDataItem>& b) const;
};
using VDataItemSet = std::set<VSmartPtr<VDataItem>, VPRED_DataItemOrder>;
using VDataItemList = std::vector<VSmartPtr<VDataItem>>;

class VDataItem : public VIRefCount {
 public:
  explicit VDataItem(VModelReference* reference);
  explicit VDataItem(VModelObject* object);
  VDataItem();  // an empty item
  VDataItem(const VDataItem& other);
  ~VDataItem() override;

  virtual VSmartPtr<VDataItem> Clone() const;
  virtual QString GetName(bool refresh);
  virtual QString GetDisplayName();
  virtual bool HasOwner();
  virtual VSmartPtr<VDataItem> GetOwner();
  virtual QString GetOwnerPath();
  virtual VSmartPtr<VDataItem> Duplicate();
  virtual VSmartPtr<VDataItem> CopyTo(const VSmartPtr<VDataItem>& target);
  virtual VSmartPtr<VDataItem> MoveTo(const VSmartPtr<VDataItem>& target);
  virtual bool Delete();
  virtual bool DropOn(const VSmartPtr<VDataItem>& target, VSmartPtr<VDataItem>& result);
  virtual bool DropOnInContext(const VSmartPtr<VDataItem>& target, const VSmartPtr<VDataItem>& context,
                               VSmartPtr<VDataItem>& result);
  virtual bool CheckPackageDrop(VSmartPtr<VDataItem> target);
  virtual bool OnCreated();

  int GetTypeId();
  QString GetKey();
  mr::com::ComPtr<VModelObject> GetObject();
  mr::com::ComPtr<VModelObject> GetObjectAlt();
  // The resolved object if there is one, else the reference, as a plain interface.
  mr::com::IUnknown* GetAnyInterface() const;
  // True when the item holds a reference or an object (it is not an empty item).
  bool HasInterface() const;
  bool HasReference() const;
  // The reference the item was made from (null for an item made from an object).
  mr::com::ComPtr<VModelReference> GetReferenceInterface() const;
  bool IsReadOnly();
  bool IsLocked();
  bool IsLockReadOnly();
  bool HasPackageFlag();
  bool HasNoParent();
  VSmartPtr<VDataItem> GetParentItem();
  QString GetTypeName();
  mr::com::ComPtr<VModelObject> GetComponentTypeInterface();
  mr::com::ComPtr<VModelObject> GetPortPrototypeInterface();
  int GetRelatedTypeId();
  bool IsServicePortInterface();
  bool GetPortInterfaceMark();
  bool RefersTo(VModelObject* object);

  friend bool operator==(VDataItem& a, VDataItem& b);
  friend bool operator!=(VDataItem& a, VDataItem& b) { return !(a == b); }

 protected:
  // The item of the copy made by an operation, after OnCreated; null without one.
  static VSmartPtr<VDataItem> ItemOfCreated(VModelObject* created);

  int typeId_ = -1;
  QString name_;
  QString key_;
  mr::com::ComPtr<VModelReference> reference_;
  mr::com::ComPtr<VModelObject> object_;
};

// Equality of counted items: two nulls are equal, as are two empty items.
bool DataItemsEqual(const VSmartPtr<VDataItem>& a, const VSmartPtr<VDataItem>& b);
bool DataItemSetContains(const VDataItemSet& set, VModelObject* object);
bool DataItemListContains(const VDataItemList& list, const VSmartPtr<VDataItem>& item);

// Two process-wide items of the data type "uint16", the default data type of NV data.
VSmartPtr<VDataItem> GetDefaultDataItemA();
VSmartPtr<VDataItem> GetDefaultDataItemB();
void ReleaseDefaultDataItems();
