#pragma once
// The port interface mapping set sheet: the set's name, its interface mappings listed beside a
// nested sheet of the selected one (its name, its first and second port interface), the
// package and the description. "Edit..." of a mapping pairs the elements of its two interfaces
// (data elements, calibration elements, triggers) in the two trees of its interfaces. Nothing
// reaches the model before the set's OK.
#include <optional>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/interfaces/interface_strings.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/row_list_field.h"
#include "dialogs/framework/table_dialog.h"
#include "dialogs/framework/typed_page.h"

class VPortInterfaceMappingSetDlgData;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace interface_mapping_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kMappingList = 16802;
inline constexpr int kEditElements = 16797;
inline constexpr int kFirstEdit = 16788;
inline constexpr int kFirstSelect = 16804;
inline constexpr int kFirstCreate = 16803;
inline constexpr int kFirstProperties = 16791;
inline constexpr int kSecondEdit = 16792;
inline constexpr int kSecondSelect = 16793;
inline constexpr int kSecondCreate = 16794;
inline constexpr int kSecondProperties = 16795;
// The pages of the element pairs: the left tree, the right tree.
inline constexpr int kLeftTree = 8726;
inline constexpr int kRightTree = 8729;
inline constexpr int kMap = 8727;
inline constexpr int kUnmap = 8728;
inline constexpr int kNewTexttable = 37994, kRemoveTexttable = 37995, kTexttableProperties = 37996;
inline constexpr int kSelectTransformation = 38001;
}  // namespace interface_mapping_ctl

// One value pair of a text-table mapping: a value of the first side and the one of the second.
struct VTexttableValuePairRow : VFieldRow {
  VPropField<int> first{mr::objsrv::Prop::FirstValue};
  VPropField<int> second{mr::objsrv::Prop::SecondValue};
  std::vector<VBoundField*> Cells() override { return {&first, &second}; }
};

// A text-table mapping of a pair: how the values of one side translate into the other's
// (direction 0 first to second, 1 second to first, 2 both ways), whether it is the identity,
// the bit masks of each side (the model's decimal texts, empty for none) and the value pairs.
struct VTexttableMappingRow : VFieldRow {
  VBoolField identical{mr::objsrv::Prop::IdenticalMapping};
  VPropField<int> direction{mr::objsrv::Prop::MappingDirection};
  VTextField firstMask{mr::objsrv::Prop::FirstMask};
  VTextField secondMask{mr::objsrv::Prop::SecondMask};
  VRowListField<VTexttableValuePairRow> valuePairs{mr::objsrv::kind::kTextTableValuePair};
  VTexttableMappingRow() {
    firstMask.LeaveOutWhenEmpty();
    secondMask.LeaveOutWhenEmpty();
  }
  std::vector<VBoundField*> Cells() override { return {&identical, &direction, &firstMask, &secondMask}; }
  // Whether the view of the first (second) interface shows it: its direction leads from that side.
  bool InView(bool firstView) const { return direction.Get() == 2 || direction.Get() == (firstView ? 0 : 1); }
  // A copy of the values as new rows of the model.
  void CopyFrom(const VTexttableMappingRow& other);
};
using VTexttableMappings = VRowListField<VTexttableMappingRow>;

// One pair of a mapping: an element of the first interface and one of the second (data
// elements and parameters in a data prototype mapping, triggers in a trigger mapping, mode group
// prototypes in the mode mapping, arguments in an operation's argument mapping), with the
// sub-element mappings and the text-table mappings of a data prototype mapping.
// One sub-element mapping: a record element below the root data element of one side, or the
// whole root where a side names none, mapped onto the same of the other side.
struct VSubElementMapRow : VFieldRow {
  // The record elements between each side's root and its element, outermost first (empty for
  // an element of the root's own record), and what the model held of them.
  std::vector<ElementPtr> firstContext, secondContext;
  std::vector<ElementPtr> loadedFirstContext, loadedSecondContext;
  void LoadContext();
  // Writes a context that changed (a new element's whole context); true when it wrote.
  bool StoreContext();
  VRefField first{-1, mr::objsrv::Prop::FirstElement, -1};
  VRefField firstRoot{-1, mr::objsrv::Prop::FirstRootElement, -1};
  VRefField second{-1, mr::objsrv::Prop::SecondElement, -1};
  VRefField secondRoot{-1, mr::objsrv::Prop::SecondRootElement, -1};
  VTexttableMappings textTables{mr::objsrv::kind::kTextTableMapping};
  std::vector<VBoundField*> Cells() override { return {&first, &firstRoot, &second, &secondRoot}; }
  bool Kept() const override { return !IsRemoved() && (Element() || first || second); }
};

struct VDataPrototypeMapRow : VFieldRow {
  VRefField first{-1, mr::objsrv::Prop::FirstElement, -1};
  VRefField second{-1, mr::objsrv::Prop::SecondElement, -1};
  // The sub-element mappings of a data prototype mapping.
  VRowListField<VSubElementMapRow> subs{mr::objsrv::kind::kSubElementMapping};
  VTexttableMappings textTables{mr::objsrv::kind::kTextTableMapping};
  // The data transformation of a data prototype mapping (only the data prototype mappings read
  // and write it, so it is no cell of the row).
  VRefField transformation{-1, mr::objsrv::Prop::DataTransformation, mr::objsrv::kind::kDataTransformation};
  // Whether the pair stands for its sub-element mappings only (made for them, or read with
  // some), so that it goes with the last of them instead of pairing the two wholes.
  bool forSubs = false;
  std::vector<VBoundField*> Cells() override { return {&first, &second}; }
  bool Kept() const override { return !IsRemoved() && (Element() || (first && second)); }
};

// An element the pairing lists show: an element of the interface, or a record element below
// one (its root), at any depth of nested records.
struct VPairedItem {
  mr::com::ComPtr<mr::objsrv::IElement> element;
  mr::com::ComPtr<mr::objsrv::IElement> root;
  // The record elements between the root and the element, outermost first.
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> context = {};
  explicit operator bool() const { return bool(element); }
  bool operator==(const VPairedItem& other) const;
};

// The pair of two operations, with the pairs of their arguments.
struct VOperationMapRow : VDataPrototypeMapRow {
  VRowListField<VDataPrototypeMapRow> arguments{mr::objsrv::kind::kDataPrototypeMapping};
};

// The first and second port interface of a model mapping: those it names, else (files of other
// tools name none) the interfaces that own the elements its first pairs map.
std::pair<mr::com::ComPtr<mr::objsrv::IElement>, mr::com::ComPtr<mr::objsrv::IElement>> MappedInterfacesOf(
    mr::objsrv::IElement* mapping);
// The kind caption of the element mapping sheet of a mapping whose first interface is of the
// interface kind (-1 for none).
QString ElementMappingKindCaption(int interfaceKind);
// The model kind of a mapped element (-1 for none).
int MappedKindOf(mr::objsrv::IElement* e);

class VPortInterfaceMappingDlgData
    : public VDlgDataOf<VPortInterfaceMappingDlgData, VDialogData, interface_text::kMappingCaption> {
 public:
  VPortInterfaceMappingDlgData(VPortInterfaceMappingSetDlgData* set, const VSmartPtr<VDataItem>& item, bool editable);
  VPortInterfaceMappingDlgData(const VPortInterfaceMappingDlgData& other);
  bool Load(bool complete = true) override;
  // The set writes its mappings (StoreInto).
  bool Store(bool) override { return true; }
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&first, &second}; }

  // Writes the interfaces and the element pairs into the model's mapping.
  void StoreInto(mr::objsrv::IElement* mapping);
  // The form the model's mapping takes for the chosen interfaces: the interface kind of a
  // client/server (2), mode (4) or trigger (6) mapping, 1 for a variable and parameter mapping.
  int Form() const;
  // The interface kind of the first interface (-1 while none is chosen).
  int FirstInterfaceKind() const;
  // Forgets the pairs of the model's mapping, which goes as a whole (its form changes).
  void DropStoredPairs();

  // Whether both interfaces are chosen and of one kind (the elements can be paired).
  bool CanPairElements() const;
  bool HasElementPairs() const;
  // Drops every element pair (the interfaces changed).
  void ClearElementPairs();
  // The elements of the first (second) interface that can be paired, in the interface's order
  // (an operation followed by its arguments).
  // A data element of a record type is followed by the record's elements, each record element
  // of a record type by its own.
  std::vector<VPairedItem> ElementsOf(bool firstSide) const;
  // The item of the other side paired with the item (empty when it has none).
  VPairedItem PartnerOf(const VPairedItem& item, bool firstSide) const;
  // Whether the two items can form a pair (of one kind; arguments of operations; data elements,
  // parameters and record elements among each other).
  static bool CanPair(const VPairedItem& firstItem, const VPairedItem& secondItem);
  // Pairs two items; arguments pair within the pair of their operations, record elements within
  // the pair of their roots, which is made when missing. A mode mapping holds one pair of mode
  // groups: a new one takes its place.
  void Pair(const VPairedItem& firstItem, const VPairedItem& secondItem);
  // Removes every pair of the item.
  void Unpair(const VPairedItem& item, bool firstSide);
  // The text-table mappings of the item's pair of data (its data prototype mapping, or the
  // sub-element mapping of a record element); null when the item has no such pair.
  VTexttableMappings* TextTablesOf(const VPairedItem& item, bool firstSide);
  // The data prototype mapping of a whole data element or parameter of the side (the last one
  // that pairs it); null for other items and unpaired ones.
  VDataPrototypeMapRow* DataPairOf(const VPairedItem& item, bool firstSide);
  // The text the pairing lists show for an item ("Element.record.element", "Operation.argument").
  static QString ItemText(const VPairedItem& item);

  VRefField first{interface_mapping_ctl::kFirstEdit, mr::objsrv::Prop::FirstPortInterface,
                  mr::objsrv::kind::kPortInterface};
  VRefField second{interface_mapping_ctl::kSecondEdit, mr::objsrv::Prop::SecondPortInterface,
                   mr::objsrv::kind::kPortInterface};
  VRowListField<VDataPrototypeMapRow> pairs{mr::objsrv::kind::kDataPrototypeMapping};
  VRowListField<VOperationMapRow> operationPairs{mr::objsrv::kind::kOperationMapping};
  VRowListField<VDataPrototypeMapRow> triggerPairs{mr::objsrv::kind::kTriggerMapping};
  VRowListField<VDataPrototypeMapRow> modeGroupPairs{mr::objsrv::kind::kModeGroupMapping};

 private:
  // The list that holds the pairs of an element of the kind (null for arguments and others).
  VRowListField<VDataPrototypeMapRow>* FlatListOf(int elementKind);
  const VRowListField<VDataPrototypeMapRow>* FlatListOf(int elementKind) const {
    return const_cast<VPortInterfaceMappingDlgData*>(this)->FlatListOf(elementKind);
  }
  // Every kept pair of the element kinds' lists, arguments included.
  std::vector<VDataPrototypeMapRow*> KeptRows() const;
  VPortInterfaceMappingSetDlgData* set_;
};

class VPortInterfaceMappingSetDlgData
    : public VDlgDataOf<VPortInterfaceMappingSetDlgData, VDialogData, interface_text::kMappingSetCaption> {
 public:
  explicit VPortInterfaceMappingSetDlgData(const VSmartPtr<VDialogConfig>& config);
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;

  const std::vector<VSmartPtr<VPortInterfaceMappingDlgData>>& Mappings() const { return mappings.Get(); }

  VChildListField<VPortInterfaceMappingDlgData, VPortInterfaceMappingSetDlgData> mappings{
      interface_mapping_ctl::kMappingList, mr::objsrv::kind::kPortInterfaceMapping, QStringLiteral("Mapping")};
};

// "Properties" (16766) of one mapping.
class VPortInterfaceMappingPropPage : public VTypedNestedPage<VPortInterfaceMappingDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16766;
  explicit VPortInterfaceMappingPropPage(VNotifyParent* owner);
  // Choosing or creating another interface drops the element pairs, after asking.
  bool SelectReference(int editId) override;
  bool CreateReferenceOf(int editId, unsigned command) override;
  void OnEditElements();

 private:
  // After the interface of the edit changed from `before`: asks whether the pairs go (No puts
  // the interface back).
  void AfterInterfaceChange(int editId, const VRefField::Ref& before);
};

// One view of the element pairs of a mapping: on the first view's page the first interface's
// tree on the left, with what each element is mapped to, the masks, direction and identity of
// its text-table mapping of the view and its data transformation, and the second interface's tree
// on the right; the second view's page the other way round. Map pairs the two selected entries,
// Unmap removes the pairs of the left one. The pairs change in the mapping at once; the set's OK
// writes them.
class VVariableParameterMappinPropPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8823;
  VVariableParameterMappinPropPage(VPortInterfaceMappingDlgData* mapping, bool firstView, QWidget* parent = nullptr);
  bool IsFirstView() const { return firstView_; }
  QTreeWidget* LeftTree() const { return left_; }
  QTreeWidget* RightTree() const { return right_; }
  // The elements of the left (right) tree in the order of their interface; the entry of one of
  // them, and the element an entry stands for (empty for the interface's entry).
  const std::vector<VPairedItem>& LeftItems() const { return leftItems_; }
  const std::vector<VPairedItem>& RightItems() const { return rightItems_; }
  QTreeWidgetItem* EntryOf(bool leftTree, int index) const;
  // Selects the entry of the element (-1: the interface's entry) in the tree, alone.
  void Select(bool leftTree, int index);
  // Builds both trees anew from the mapping, keeping the selected entries.
  void RefreshTrees();
  void OnMap();
  void OnUnmap();
  // The text-table mappings of the left entry's pair in this view (context menu of the left
  // tree; a double click opens their properties): whether a command is enabled, and the commands.
  bool IsTexttableCommandEnabled(int id) const;
  void OnNewTexttableMapping();
  void OnRemoveTexttableMapping();
  void OnTexttableMappingProperties();
  // "Select Data Transformation...": the left entry's pair's transformation among the workspace's.
  void OnSelectDataTransformation();

 private:
  // The element of the tree's current entry (empty for none or the interface's entry).
  VPairedItem Current(bool leftTree) const;
  void FillTree(QTreeWidget* tree, bool leftTree);
  void SetColumns(QTreeWidgetItem* entry, const VPairedItem& item);
  void ShowTexttableMenu(const QPoint& at);
  void UpdateMapButtons();
  // The view's text-table mappings of the left entry's pair (null when it has no pair of data).
  VTexttableMappings* LeftTextTables() const;

  VSmartPtr<VPortInterfaceMappingDlgData> mapping_;
  bool firstView_;
  bool refreshing_ = false;
  QTreeWidget* left_ = nullptr;
  QTreeWidget* right_ = nullptr;
  QPushButton* map_ = nullptr;
  QPushButton* unmap_ = nullptr;
  std::vector<VPairedItem> leftItems_, rightItems_;
};

// The element pairs of one mapping in the two views, "1st Interface View" and "2nd Interface
// View"; a page is built anew from the mapping whenever it is shown.
class VVariableParameterMappingPropSheet : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16798;
  VVariableParameterMappingPropSheet(VPortInterfaceMappingDlgData* mapping, QWidget* parent = nullptr);
  QTabWidget* Tabs() const { return tabs_; }
  // The page of the first (second) view.
  VVariableParameterMappinPropPage* Page(bool firstView) const { return firstView ? first_ : second_; }

 private:
  QTabWidget* tabs_ = nullptr;
  VVariableParameterMappinPropPage* first_ = nullptr;
  VVariableParameterMappinPropPage* second_ = nullptr;
};

class VPortInterfaceMappingSetPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VPortInterfaceMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  bool PrepareAfterLoad() override;
  // Opens on the mappings with the mapping of that name selected.
  void SetMappingToSelect(const QString& name);
  // Opens on the mappings with a new mapping of the two interfaces selected, named so (or with a
  // number when the name is taken); OK stores it with the set.
  void ProposeMapping(const QString& name, mr::objsrv::IElement* first, mr::objsrv::IElement* second);
  // After OK, the model mapping made of the proposal (null before, or when none was made).
  mr::com::ComPtr<mr::objsrv::IElement> ProposedMapping() const;

 private:
  VPrototypeListPage* mappingsPage_ = nullptr;
  struct Proposal {
    QString name;
    mr::com::ComPtr<mr::objsrv::IElement> first, second;
  };
  std::optional<Proposal> proposal_;
  VSmartPtr<VPortInterfaceMappingDlgData> proposed_;
};
