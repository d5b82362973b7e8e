/*
 * Gives model kinds their own item classes, so that the data manager's factory can choose
 * behaviour by type id while callers work with VDataItem alone. Kinds without special behaviour
 * are generated by macros and differ in little more than the class that Clone makes. Contained
 * kinds share one rule for finding their owner through an intermediate base class. The remaining
 * classes are written out because they override naming, copying, duplication, deletion or the
 * creation step.
 */
#pragma once
// The kinds of data items the data manager's factory makes by model type id.
#include "core/object/data_item.h"

// The common shape of a kind: constructors from an element (queried for the element base
// interface; an element without it gives an empty item), from a reference, a copy, and Clone.
#define MR_DATA_ITEM_KIND_BODY(Name)                                             \
 public:                                                                          \
  explicit Name(VModelObject* object) : VDataItem(object) {}                      \
  explicit Name(VModelReference* reference) : VDataItem(reference) {}             \
  Name(const Name& other) = default;                                              \
  VSmartPtr<VDataItem> Clone() const override { return new Name(*this); }

// Kinds whose owner is the package of the element that contains them.
class VContainedDataItem : public VDataItem {
 public:
  using VDataItem::VDataItem;
  // This answers for the kind and not for the particular element: GetOwner can still return null
  // when the element has no object or no package is found.
  bool HasOwner() override { return true; }
  VSmartPtr<VDataItem> GetOwner() override;
};

// Each generated class needs its own Clone, because only code that names the class can
// copy-construct it. With an inherited Clone the copy would lose the overrides of its kind.
#define MR_PLAIN_KIND(Name)              \
  class Name : public VDataItem {        \
    MR_DATA_ITEM_KIND_BODY(Name)         \
  };
// The constructors are spelled out here because a class may only initialise its direct base.
// MR_DATA_ITEM_KIND_BODY names VDataItem in its initialisers, which would not compile for a class
// derived from VContainedDataItem.
#define MR_CONTAINED_KIND(Name)                \
  class Name : public VContainedDataItem {     \
   public:                                     \
    explicit Name(VModelObject* object) : VContainedDataItem(object) {} \
    explicit Name(VModelReference* reference) : VContainedDataItem(reference) {} \
    Name(const Name& other) = default;         \
    VSmartPtr<VDataItem> Clone() const override { return new Name(*this); } \
  };

// An entry here only makes the class. The factory's switches in the data manager must name it too
// before any element is wrapped in it, so a new kind needs both changes.
MR_PLAIN_KIND(VApplicationDataItem)
MR_PLAIN_KIND(VApplicationErrorDataItem)
MR_PLAIN_KIND(VArgumentPrototypeDataItem)
MR_PLAIN_KIND(VCalibrationElementPrototypeDataItem)
MR_PLAIN_KIND(VCalibrationParameterDataItem)
MR_PLAIN_KIND(VCompositionDataItem)
MR_PLAIN_KIND(VEnumeratorDataItem)
MR_PLAIN_KIND(VNvBlockDescriptorDataItem)
MR_PLAIN_KIND(VOperationPrototypeDataItem)
MR_PLAIN_KIND(VPerInstanceMemoryDataItem)
MR_PLAIN_KIND(VRecordElementDataItem)
MR_PLAIN_KIND(VSignalDataItem)
MR_PLAIN_KIND(VSignalGroupDataItem)
MR_PLAIN_KIND(VTriggerElementDataItem)
MR_CONTAINED_KIND(VDataElementPrototypeDataItem)
MR_CONTAINED_KIND(VExclusiveAreaDataItem)
MR_CONTAINED_KIND(VInterRunnableVarDataItem)
MR_CONTAINED_KIND(VInternalTriggeringPointDataItem)
MR_CONTAINED_KIND(VRunnableDataItem)
MR_CONTAINED_KIND(VVariableParameterMapDataItem)

class VComponentPrototypeDataItem : public VContainedDataItem {
 public:
  // Explicit constructors keep a raw element or reference pointer from turning into an item
  // unnoticed.
  explicit VComponentPrototypeDataItem(VModelObject* object) : VContainedDataItem(object) {}
  explicit VComponentPrototypeDataItem(VModelReference* reference) : VContainedDataItem(reference) {}
  VComponentPrototypeDataItem(const VComponentPrototypeDataItem&) = default;
  VSmartPtr<VDataItem> Clone() const override { return new VComponentPrototypeDataItem(*this); }
  bool OnCreated() override;
};

// A copy onto a component prototype is redirected to its component type, and the direction of the
// copied port may then be set to suit the component that received it.
class VPortPrototypeDataItem : public VContainedDataItem {
 public:
  explicit VPortPrototypeDataItem(VModelObject* object) : VContainedDataItem(object) {}
  explicit VPortPrototypeDataItem(VModelReference* reference) : VContainedDataItem(reference) {}
  VPortPrototypeDataItem(const VPortPrototypeDataItem&) = default;
  VSmartPtr<VDataItem> Clone() const override { return new VPortPrototypeDataItem(*this); }
  VSmartPtr<VDataItem> CopyTo(const VSmartPtr<VDataItem>& target) override;
};

// The name is put together from the data length, profile and identifiers of the connection and
// then cached, so a change to one of these shows only after GetName is called with refresh set.
class VE2EConnectionDataItem : public VContainedDataItem {
 public:
  explicit VE2EConnectionDataItem(VModelObject* object) : VContainedDataItem(object) {}
  explicit VE2EConnectionDataItem(VModelReference* reference) : VContainedDataItem(reference) {}
  VE2EConnectionDataItem(const VE2EConnectionDataItem&) = default;
  VSmartPtr<VDataItem> Clone() const override { return new VE2EConnectionDataItem(*this); }
  QString GetName(bool refresh) override;
};

class VComponentTypeDataItem : public VDataItem {
  // The macro ends inside a public section, so the override declared after it is public as well.
  MR_DATA_ITEM_KIND_BODY(VComponentTypeDataItem)
  VSmartPtr<VDataItem> Duplicate() override;
};

// Duplicating also notifies the record and array element values found directly in the copy.
class VConstantDataItem : public VDataItem {
  MR_DATA_ITEM_KIND_BODY(VConstantDataItem)
  VSmartPtr<VDataItem> Duplicate() override;
};

// Duplicating also notifies the data elements, operations, parameters and triggers of the new
// interface.
class VPortInterfaceDataItem : public VDataItem {
  MR_DATA_ITEM_KIND_BODY(VPortInterfaceDataItem)
  VSmartPtr<VDataItem> Duplicate() override;
};

class VDataTypeDataItem : public VDataItem {
  MR_DATA_ITEM_KIND_BODY(VDataTypeDataItem)
  QString GetDisplayName() override;
};

// A duplicated project must not keep the assistant file of its source, and a read-only project is
// marked in its display name.
class VECUProjectDataItem : public VDataItem {
  MR_DATA_ITEM_KIND_BODY(VECUProjectDataItem)
  QString GetDisplayName() override;
  VSmartPtr<VDataItem> Duplicate() override;
  // Runs the base deletion while a read access guard is held on the model.
  bool Delete() override;
};

// The name of an end-to-end connection: "Data Length : 8, Profile : Profile01, ID Elements : [7,9]";
// identifiers by ascending position.
QString MakeE2EConnectionName(int dataLength, int profile, const std::vector<std::pair<int, int>>& positionValues);

#undef MR_PLAIN_KIND
#undef MR_CONTAINED_KIND
