/*
 * Holds port interface mappings in memory while they are edited and writes them back to the model:
 * a set owns mappings, and a mapping pairs data elements, triggers, mode groups and operations of
 * two interfaces. Loading walks from the set down to rows, sub-element mappings and text tables,
 * and storing takes the same path, because a nested list hangs on the model element of the row
 * above it. In between, the element dialog and the pages work on rows that are marked as removed
 * rather than erased, so loops here test whether a row is still kept. The interface kind of the
 * first side decides the form of a mapping. The pages and the sheet at the end choose the two
 * interfaces, guard existing pairs against a change of interface, and can open with a proposed
 * mapping.
 */
#include "dialogs/interfaces/interface_mapping.h"

#include <QMenu>
#include <algorithm>
#include <functional>

#include "platform/objsrv/model_names.h"
#include "dialogs/interfaces/texttable_mapping.h"
#include "platform/gui/popup_menu.h"
#include "platform/objsrv/schema.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "core/bo/bit_mask_texts.h"
#include "core/bo/element_icons.h"
#include "core/bo/enum_texts.h"
#include "dialogs/framework/result_list.h"
#include "util/string_resources.h"

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/packages/common_pages.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

using namespace model_names;
namespace ctl = interface_mapping_ctl;

namespace {

// Texts by string id.
constexpr int kPairsLost = 7209;             // "You are about to change the Port Interface references. ..."
constexpr int kInterfaceMissing = 8843;      // "Cannot save the %s. Missing PortInterface reference detected. ..."

// The interfaces a mapping pairs: the "Create New" menu offers the kinds of them one can make.
constexpr unsigned kMappingNewInterfaceCommands[] = {38786, 38801, 36568};
// The kinds of interface a mapping offers: sender/receiver, NV data, calibration, trigger,
// client/server, mode.
constexpr int kMappedInterfaceKinds[] = {1, 5, 3, 6, 2, 4};
// The kinds whose mappings have a form of their own; the other mapped kinds (1, 3 and 5) share the
// form of data elements, see Form().
constexpr int kClientServerKind = 2, kModeKind = 4, kTriggerKind = 6;

constexpr VControlSpec kInterfaceMappingSetControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
};

// A reference row names its edit and the ids of its select, create and properties buttons; the
// tips in GetToolTipText depend on the same three ids per side.
constexpr VControlSpec kInterfaceMappingControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {ctl::kEditElements, VCtl::Button, "Edit...", 0, 4},
    {16796, VCtl::Group, "First Port Interface", 1, 0, 5, kAnchorStretchX},
    {ctl::kFirstEdit, VCtl::Reference, "", 2, 0, 2, kAnchorStretchX,
     {ctl::kFirstSelect, ctl::kFirstCreate, ctl::kFirstProperties}, 0, 1, kMappingNewInterfaceCommands},
    {16194, VCtl::Group, "Second Port Interface", 3, 0, 5, kAnchorStretchX},
    {ctl::kSecondEdit, VCtl::Reference, "", 4, 0, 2, kAnchorStretchX,
     {ctl::kSecondSelect, ctl::kSecondCreate, ctl::kSecondProperties}, 0, 1, kMappingNewInterfaceCommands},
};

// Gives -1 for a null element or one whose kind cannot be read. No entry of kMappedInterfaceKinds
// is -1, so such an element is not offered as a candidate.
int MappedInterfaceKindOf(IElement* e) {
  QVariant v;
  if (!e || FAILED(e->GetProperty(Prop::InterfaceKind, &v))) return -1;
  return v.toInt();
}

// Two nulls count as the same object and a null differs from any element. VPairedItem's comparison
// needs this, since items without a root carry a null there.
bool SameMappedObject(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

// Starts the target list even when there is nothing to copy, so that it counts as loaded and
// StoreTextTables does not skip it.
void CopyTextTables(const VTexttableMappings& from, VTexttableMappings& to) {
  to.BeginLoad();
  for (const auto& t : from.Get())
    if (t->Kept()) to.AddNew()->CopyFrom(*t);
}

// The tables come first, since the value pairs of a table are read from that table's own element.
void LoadTextTables(VTexttableMappings& list, IElement* owner) {
  list.Load(owner);
  for (const auto& t : list.Get()) t->valuePairs.Load(t->Element().Get());
}

// A list that was not loaded is left alone, so storing does not touch tables nobody has read.
// Value pairs follow the tables, because a new table has no element to hold them until the list is
// stored.
void StoreTextTables(VTexttableMappings& list, IElement* owner) {
  if (!list.IsLoaded()) return;
  list.Store(owner);
  for (const auto& t : list.Get())
    if (t->Kept() && t->Element()) t->valuePairs.Store(t->Element().Get());
}

// A pair with its sub-element and text-table mappings, as new rows of the model.
void CopyPair(const VDataPrototypeMapRow& from, VDataPrototypeMapRow& to) {
  to.first.Set(from.first.Get());
  to.second.Set(from.second.Get());
  to.transformation.Set(from.transformation.Get());
  to.forSubs = from.forSubs;
  CopyTextTables(from.textTables, to.textTables);
  // Started before the early return below: the copy gets a usable, empty list even if the source's
  // sub-element mappings were not loaded.
  to.subs.BeginLoad();
  if (!from.subs.IsLoaded()) return;
  for (const auto& sub : from.subs.Get()) {
    if (!sub->Kept()) continue;
    VSubElementMapRow* copy = to.subs.AddNew();
    copy->first.Set(sub->first.Get());
    copy->firstRoot.Set(sub->firstRoot.Get());
    copy->second.Set(sub->second.Get());
    copy->secondRoot.Set(sub->secondRoot.Get());
    // Only the current contexts are copied. The loaded ones of the new row stay empty, so
    // StoreContext sees any non-empty path as changed and writes it to the new element.
    copy->firstContext = sub->firstContext;
    copy->secondContext = sub->secondContext;
    CopyTextTables(sub->textTables, copy->textTables);
  }
}

// The elements of a data element's record type (none for other types).
std::vector<ComPtr<IElement>> RecordElementsOf(IElement* dataElement) {
  // A null element, a failed read and an element without a type all give an empty result, which
  // ends the descent in ElementsOf.
  ComPtr<IElement> type;
  if (!dataElement || FAILED(dataElement->GetReference(Prop::DataType, &type)) || !type) return {};
  // The first kind that has children wins; application and implementation record elements are not
  // mixed in one result.
  for (int k : {kind::kApplicationRecordElement, kind::kImplementationRecordElement}) {
    auto elements = vmodel::Children(type.Get(), k);
    if (!elements.empty()) return elements;
  }
  return {};
}

// Builds the choices for both sides of a mapping from the port interfaces of the whole model.
// Without a model the list is empty; a failing query throws instead.
VDataItemDlgDataList MappedInterfaceCandidates() {
  VDataItemDlgDataList out;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return out;
  VWspReadAccess access;
  ComPtr<mr::objsrv::ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &all));
  for (const ComPtr<IElement>& e : vmodel::Items(all.Get())) {
    const int k = MappedInterfaceKindOf(e.Get());
    if (std::find(std::begin(kMappedInterfaceKinds), std::end(kMappedInterfaceKinds), k) == std::end(kMappedInterfaceKinds))
      continue;
    VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(VDataManager::WrapObject(e.Get())));
    // An interface whose data does not load is left out rather than offered as a broken entry.
    if (ref->Load()) out.push_back(ref);
  }
  return out;
}

}  // namespace

// The kind of the model element itself (data element, operation, argument, ...), not to be
// confused with the InterfaceKind property that MappedInterfaceKindOf reads.
int MappedKindOf(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}

// Both sides are null for a null mapping, and either may be null, so Load tests each before using
// it.
std::pair<ComPtr<IElement>, ComPtr<IElement>> MappedInterfacesOf(IElement* mapping) {
  std::pair<ComPtr<IElement>, ComPtr<IElement>> out;
  if (mapping) ThrowIfFailed(mr::objsrv::GetMappedInterfaces(mapping, &out.first, &out.second));
  return out;
}

// ---- sub-element contexts -------------------------------------------------------------------

namespace {

const char* ContextRole(bool firstSide) {
  return firstSide ? mr::objsrv::kFirstSubElementContextRole : mr::objsrv::kSecondSubElementContextRole;
}

// Keeps the order of the references: the context is a path from the outermost record element
// inwards, and ItemText prints it in that order.
std::vector<ComPtr<IElement>> ReadContext(IElement* mapping, bool firstSide) {
  std::vector<ComPtr<IElement>> out;
  for (const mr::objsrv::ReferenceEntry& e : RoleReferencesOf(mapping, QString::fromLatin1(ContextRole(firstSide))))
    out.push_back(e.target);
  return out;
}

// Compares position by position, so the paths {a, b} and {b, a} differ although they hold the same
// elements.
bool SameElements(const std::vector<ComPtr<IElement>>& a, const std::vector<ComPtr<IElement>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameMappedObject(a[i].Get(), b[i].Get())) return false;
  return true;
}

// The record elements below a record element: those it holds itself (an implementation
// element of a structure), else those of its type's record (none for other types).
std::vector<ComPtr<IElement>> NestedRecordElementsOf(IElement* recordElement) {
  // Elements held directly take precedence over those of the type; the type is looked at only when
  // neither kind is found below the element itself.
  for (int k : {kind::kSubRecordElement, kind::kImplementationRecordElement}) {
    auto inner = vmodel::Children(recordElement, k);
    if (!inner.empty()) return inner;
  }
  return RecordElementsOf(recordElement);
}

}  // namespace

// Fills the current and the loaded path of each side alike; StoreContext later compares the two to
// find what the user changed.
void VSubElementMapRow::LoadContext() {
  loadedFirstContext = firstContext = ReadContext(Element().Get(), true);
  loadedSecondContext = secondContext = ReadContext(Element().Get(), false);
}

// Writes the paths that differ from the loaded ones and tells whether it wrote any. The row must
// have its element already, so this runs after the list of sub-element mappings is stored.
bool VSubElementMapRow::StoreContext() {
  if (!Element()) return false;
  bool wrote = false;
  for (const bool firstSide : {true, false}) {
    const std::vector<ElementPtr>& now = firstSide ? firstContext : secondContext;
    std::vector<ElementPtr>& loaded = firstSide ? loadedFirstContext : loadedSecondContext;
    // A side whose path is unchanged causes no write to the model.
    if (SameElements(now, loaded)) continue;
    ComPtr<mr::objsrv::IModelService> service;
    ThrowIfFailed(Element()->GetOwnerModel(&service));
    if (!service) ThrowIfFailed(E_POINTER);
    QList<mr::objsrv::ReferenceEntry> entries;
    // The entries hold the full path in order, not the difference to the old one; a path that
    // became empty is passed as an empty list.
    for (const ElementPtr& e : now) {
      mr::objsrv::ReferenceEntry entry;
      entry.target = e;
      entry.index = -1;
      entries.append(entry);
    }
    ThrowIfFailed(service->SetReferenceList(Element().Get(), QString::fromLatin1(ContextRole(firstSide)), entries));
    // Remembers what was written, so storing again without a further change writes nothing.
    loaded = now;
    wrote = true;
  }
  return wrote;
}

// ---- text-table mappings ------------------------------------------------------------------

void VTexttableMappingRow::CopyFrom(const VTexttableMappingRow& other) {
  // Copies values only, not the model element, and skips removed value pairs. The copied table is
  // therefore a new row that the next store creates.
  identical.Set(other.identical.Get());
  direction.Set(other.direction.Get());
  firstMask.Set(other.firstMask.Get());
  secondMask.Set(other.secondMask.Get());
  valuePairs.BeginLoad();
  for (const auto& p : other.valuePairs.Get()) {
    if (!p->Kept()) continue;
    VTexttableValuePairRow* copy = valuePairs.AddNew();
    copy->first.Set(p->first.Get());
    copy->second.Set(p->second.Get());
  }
}

// ---- one mapping ----------------------------------------------------------------------------

VPortInterfaceMappingDlgData::VPortInterfaceMappingDlgData(VPortInterfaceMappingSetDlgData* set,
                                                           const VSmartPtr<VDataItem>& item, bool editable)
    : VDlgDataOf(item, set, editable), set_(set) {
  if (!item) name_ = QStringLiteral("Mapping");
  first.SetCandidates(&MappedInterfaceCandidates);
  second.SetCandidates(&MappedInterfaceCandidates);
}

// A copy pairs the same elements as new pairs: storing it makes a mapping of its own.
VPortInterfaceMappingDlgData::VPortInterfaceMappingDlgData(const VPortInterfaceMappingDlgData& other)
    : VDlgDataOf(other), first(other.first), second(other.second), set_(other.set_) {
  // The row lists are not in the initialisers above but are filled here row by row. CopyPair takes
  // the values and not the model element, so the copy does not share stored rows with its source.
  const auto copyRows = [](const auto& from, auto& to) {
    to.BeginLoad();
    for (const auto& row : from.Get())
      if (row->Kept()) CopyPair(*row, *to.AddNew());
  };
  copyRows(other.pairs, pairs);
  copyRows(other.triggerPairs, triggerPairs);
  copyRows(other.modeGroupPairs, modeGroupPairs);
  // Operations need a loop of their own, because CopyPair knows nothing of the argument pairs
  // nested below them.
  operationPairs.BeginLoad();
  for (const auto& row : other.operationPairs.Get()) {
    if (!row->Kept()) continue;
    VOperationMapRow* copy = operationPairs.AddNew();
    CopyPair(*row, *copy);
    copyRows(row->arguments, copy->arguments);
  }
}


bool VPortInterfaceMappingDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A new mapping has nothing to read. With its lists not yet started, DropStoredPairs finds no
  // rows and merely starts all four; on a later load the started lists, and the pairs the user
  // made, are left as they are.
  if (!HasElement()) {
    if (!pairs.IsLoaded()) DropStoredPairs();
    return true;
  }
  if (!GetElement().As<mr::objsrv::IPortInterfaceMapping>()) return false;
  LoadFields(GetElement().Get());
  // Each pair must exist before its sub-element mappings, text tables and transformation can be
  // read, since those are read from the pair's own element.
  pairs.Load(GetElement().Get());
  for (const auto& row : pairs.Get()) {
    row->subs.Load(row->Element().Get());
    // A stored pair with sub-element mappings is taken to stand for them, so Unpair removes it
    // together with the last one. A pair loaded without any stays until it is unpaired itself.
    row->forSubs = !row->subs.Get().empty();
    for (const auto& sub : row->subs.Get()) {
      sub->LoadContext();
      LoadTextTables(sub->textTables, sub->Element().Get());
    }
    LoadTextTables(row->textTables, row->Element().Get());
    row->transformation.Load(row->Element().Get());
  }
  triggerPairs.Load(GetElement().Get());
  modeGroupPairs.Load(GetElement().Get());
  operationPairs.Load(GetElement().Get());
  for (const auto& row : operationPairs.Get()) row->arguments.Load(row->Element().Get());
  // Files of other tools name no interfaces of the mapping: its pairs tell them.
  const auto [a, b] = MappedInterfacesOf(GetElement().Get());
  // Fills only a side that is still empty, so an interface the mapping names itself takes
  // precedence over the one derived from its pairs.
  if (!first.Get() && a) first.LoadElement(a.Get());
  if (!second.Get() && b) second.LoadElement(b.Get());
  return true;
}

// The two interface rows show the chosen interface and its package on two lines; with none chosen
// the first says "<None>" and the package stays blank. Other controls get the common tips of the
// reference buttons.
QString VPortInterfaceMappingDlgData::GetToolTipText(int, int controlId) const {
  const VRefField* side = controlId == ctl::kFirstEdit ? &first : controlId == ctl::kSecondEdit ? &second : nullptr;
  if (side) {
    QString text = QStringLiteral("PortInterface : ") + (side->Get() ? side->Get()->GetDisplayName() : QStringLiteral("<None>"));
    text += QStringLiteral("\r\nPackage    : ");
    if (side->Get()) text += QLatin1Char('/') + side->Get()->GetPackagePath();
    return text;
  }
  return ReferenceButtonTip(controlId, {{ctl::kFirstSelect, ctl::kFirstCreate, ctl::kFirstProperties},
                                       {ctl::kSecondSelect, ctl::kSecondCreate, ctl::kSecondProperties}});
}

// Both interfaces must be chosen and have exactly the same kind. Sender/receiver (1) and NV data
// (5) do not go together here, although their mappings share a form and a caption.
bool VPortInterfaceMappingDlgData::CanPairElements() const {
  const ComPtr<IElement> a = first.Element(), b = second.Element();
  return a && b && MappedInterfaceKindOf(a.Get()) == MappedInterfaceKindOf(b.Get());
}

// The interface edits take no typing; their content comes from the buttons beside them. The button
// for the element pairs follows the chosen interfaces alone, not whether the mapping is editable.
bool VPortInterfaceMappingDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == ctl::kFirstEdit || controlId == ctl::kSecondEdit) return true;
  if (controlId == ctl::kEditElements) return !CanPairElements();
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

// The name is checked first, against the other mappings of the set, then the interfaces. The
// result is -1 or the id of the control to focus.
int VPortInterfaceMappingDlgData::Validate() {
  if (const int r = CheckChildName(*this, set_, &VPortInterfaceMappingSetDlgData::Mappings, ctl::kNameEdit); r != -1)
    return r;
  if (!first || !second) {
    ShowErrorMessage(kInterfaceMissing, {GetKindCaption()});
    // The focus goes to the missing side, and to the first one when both are missing.
    return first ? ctl::kSecondEdit : ctl::kFirstEdit;
  }
  return VDialogData::Validate();
}

// Reads the first side only, and gives -1 while no interface is chosen there.
int VPortInterfaceMappingDlgData::FirstInterfaceKind() const { return MappedInterfaceKindOf(first.Element().Get()); }

// Kinds 1 and 5 share the caption of data elements. Client/server (2), mode (4) and an unknown
// kind (-1) take the general one for data prototypes.
QString ElementMappingKindCaption(int interfaceKind) {
  switch (interfaceKind) {
    case 1:
    case 5: return LoadResourceString(interface_text::kDataElementMappingCaption);
    case 3: return LoadResourceString(interface_text::kCalibrationElementMappingCaption);
    case kTriggerKind: return LoadResourceString(interface_text::kTriggerMappingCaption);
    default: return LoadResourceString(interface_text::kDataPrototypeMappingCaption);
  }
}

// Reduces the kind to one of four forms: 2, 4 and 6 stand for themselves and everything else
// becomes 1. NV data (5) gives 1, and so does a mapping with no first interface (-1).
int VPortInterfaceMappingDlgData::Form() const {
  const int k = FirstInterfaceKind();
  return k == kClientServerKind || k == kModeKind || k == kTriggerKind ? k : 1;
}

// Used when the model's mapping is about to be made again, and to start the lists of a new
// mapping. Rows without a model element survive as fresh copies; stored and removed ones go.
void VPortInterfaceMappingDlgData::DropStoredPairs() {
  // The pairs made since keep their elements; those of the model's mapping are forgotten.
  const auto keepNew = [](auto& list, const auto& also) {
    using Row = typename std::decay_t<decltype(list.Get())>::value_type::element_type;
    // The survivors are gathered aside first, because BeginLoad starts the list over before they
    // are added again.
    std::vector<std::unique_ptr<Row>> kept;
    for (const auto& row : list.Get()) {
      if (row->Element() || !row->Kept()) continue;
      auto copy = std::make_unique<Row>();
      CopyPair(*row, *copy);
      also(*row, *copy);
      kept.push_back(std::move(copy));
    }
    list.BeginLoad();
    for (auto& row : kept) list.Add(std::move(row));
  };
  const auto nothing = [](const auto&, auto&) {};
  keepNew(pairs, nothing);
  keepNew(triggerPairs, nothing);
  keepNew(modeGroupPairs, nothing);
  // Argument pairs sit one level below, so CopyPair misses them; they are copied here for the
  // operation pairs that survive.
  keepNew(operationPairs, [&](const VOperationMapRow& from, VOperationMapRow& to) {
    to.arguments.BeginLoad();
    for (const auto& argument : from.arguments.Get())
      if (argument->Kept()) CopyPair(*argument, *to.arguments.AddNew());
  });
}

// The list that holds pairs of this element kind directly. Operations and arguments give null, as
// Pair places them in the nested lists itself.
VRowListField<VDataPrototypeMapRow>* VPortInterfaceMappingDlgData::FlatListOf(int elementKind) {
  switch (elementKind) {
    case kind::kDataElement:
    case kind::kParameterDataPrototype: return &pairs;
    case kind::kTrigger: return &triggerPairs;
    case kind::kModeDeclarationGroupPrototype: return &modeGroupPairs;
    default: return nullptr;
  }
}

// Gathers the live pairs of all lists, each operation pair followed by its argument pairs.
// Arguments of a removed operation pair are left out even if they are not removed themselves. The
// pointers belong to the lists, so they must not outlive a reload or DropStoredPairs.
std::vector<VDataPrototypeMapRow*> VPortInterfaceMappingDlgData::KeptRows() const {
  std::vector<VDataPrototypeMapRow*> rows;
  for (const auto* list : {&pairs, &triggerPairs, &modeGroupPairs})
    for (const auto& row : list->Get())
      if (row->Kept()) rows.push_back(row.get());
  for (const auto& row : operationPairs.Get()) {
    if (!row->Kept()) continue;
    rows.push_back(row.get());
    for (const auto& argument : row->arguments.Get())
      if (argument->Kept()) rows.push_back(argument.get());
  }
  return rows;
}

// Asks for pairs that are shown, not merely kept, so a mapping with only hidden rows can change
// its interfaces without a question.
bool VPortInterfaceMappingDlgData::HasElementPairs() const {
  for (VDataPrototypeMapRow* row : KeptRows())
    if (row->Shown()) return true;
  return false;
}

// Removes every kept row, including those HasElementPairs does not count, so no pair of the former
// interface remains.
void VPortInterfaceMappingDlgData::ClearElementPairs() {
  for (VDataPrototypeMapRow* row : KeptRows()) row->Remove();
}

// The root and the path count as well as the element. Two members of the same record type share
// their inner elements: x below a and x below b are one model element but two different items.
bool VPairedItem::operator==(const VPairedItem& other) const {
  return SameMappedObject(element.Get(), other.element.Get()) && SameMappedObject(root.Get(), other.root.Get()) &&
         SameElements(context, other.context);
}

// Joins the names with dots: element x with root Pos and context {Inner} reads "Pos.Inner.x". An
// argument carries no root, so its operation is fetched as the parent; if that fails, the short
// name stands alone.
QString VPortInterfaceMappingDlgData::ItemText(const VPairedItem& item) {
  ComPtr<IElement> above = item.root;
  if (!above && MappedKindOf(item.element.Get()) == kind::kArgument && FAILED(item.element->GetParent(&above))) above = nullptr;
  if (!above) return vmodel::ShortName(item.element.Get());
  QString text = vmodel::ShortName(above.Get());
  for (const ComPtr<IElement>& c : item.context) text += QLatin1Char('.') + vmodel::ShortName(c.Get());
  return text + QLatin1Char('.') + vmodel::ShortName(item.element.Get());
}

// Lists what one side can pair as a flat sequence in which a parent comes before its children:
// operations before their arguments, data elements before their record elements. The side is empty
// until an interface is chosen.
std::vector<VPairedItem> VPortInterfaceMappingDlgData::ElementsOf(bool firstSide) const {
  std::vector<VPairedItem> out;
  const ComPtr<IElement> owner = (firstSide ? first : second).Element();
  if (!owner) return out;
  VWspReadAccess access;
  switch (MappedInterfaceKindOf(owner.Get())) {
    case kClientServerKind:
      for (const ComPtr<IElement>& op : vmodel::Children(owner.Get(), kind::kOperation)) {
        out.push_back({op, nullptr});
        for (const ComPtr<IElement>& arg : vmodel::Children(op.Get(), kind::kArgument)) out.push_back({arg, nullptr});
      }
      break;
    case kModeKind:
    case kTriggerKind:
      for (int k : mr::objsrv::InterfaceMappingElementKinds(MappedInterfaceKindOf(owner.Get())))
        for (const ComPtr<IElement>& e : vmodel::Children(owner.Get(), k)) out.push_back({e, nullptr});
      break;
    default:
      // Asks for the element kinds of form 1 whatever the actual kind is, since calibration and NV
      // data interfaces share the data form.
      for (int k : mr::objsrv::InterfaceMappingElementKinds(1))
        for (const ComPtr<IElement>& e : vmodel::Children(owner.Get(), k)) {
          out.push_back({e, nullptr});
          // Each record element, followed by those of its own record, to any depth a type
          // chain has (a record that holds itself ends the descent).
          std::function<void(IElement*, std::vector<ComPtr<IElement>>)> below = [&](IElement* record,
                                                                                      std::vector<ComPtr<IElement>> path) {
            // The path grows by one element per level, so levels with paths of 0 to 16 elements
            // are listed, 17 in all. Without this limit a record that contains itself would
            // recurse until the stack is exhausted.
            if (path.size() > 16) return;
            for (const ComPtr<IElement>& r : NestedRecordElementsOf(record)) {
              // The path names the records between the data element and r, without r. For e.x.y
              // the item x has an empty path and y has {x}.
              out.push_back({r, e, path});
              std::vector<ComPtr<IElement>> deeper = path;
              deeper.push_back(r);
              below(r.Get(), std::move(deeper));
            }
          };
          below(e.Get(), {});
        }
  }
  return out;
}

namespace {

// The two items a pair of data prototypes, or one of its sub-element mappings, links.
std::pair<VPairedItem, VPairedItem> LinkOf(const VDataPrototypeMapRow& row, const VSubElementMapRow* sub) {
  // A sub-element mapping may name a record element on one side only; the other side then means
  // the whole data element of the pair. This reads back what Pair writes: x in A paired with B as
  // a whole gives {x in A} and {B}.
  const ComPtr<IElement> a = row.first.Element(), b = row.second.Element();
  if (!sub) return {{a, nullptr}, {b, nullptr}};
  const ComPtr<IElement> subA = sub->first.Element(), subB = sub->second.Element();
  return {subA ? VPairedItem{subA, a, sub->firstContext} : VPairedItem{a, nullptr},
          subB ? VPairedItem{subB, b, sub->secondContext} : VPairedItem{b, nullptr}};
}

}  // namespace

// Gives an empty item when nothing is paired with this one.
VPairedItem VPortInterfaceMappingDlgData::PartnerOf(const VPairedItem& item, bool firstSide) const {
  // A later pair of the item counts, as the model reads it.
  VPairedItem partner;
  const auto consider = [&](const std::pair<VPairedItem, VPairedItem>& link) {
    // Overwrites an earlier match. If A and B are paired and a sub-element mapping links x in A
    // with B as a whole, the partner of B ends up as x, because sub-element mappings are looked at
    // after their own pair.
    if ((firstSide ? link.first : link.second) == item) partner = firstSide ? link.second : link.first;
  };
  for (VDataPrototypeMapRow* row : KeptRows()) {
    consider(LinkOf(*row, nullptr));
    if (row->subs.IsLoaded())
      for (const auto& sub : row->subs.Get())
        if (sub->Kept()) consider(LinkOf(*row, sub.get()));
  }
  return partner;
}

// Looks through the data pairs only, since just these and their sub-element mappings have text
// tables, and lets a later match win as PartnerOf does. The result is null for an unpaired item;
// otherwise the list still belongs to its row.
VTexttableMappings* VPortInterfaceMappingDlgData::TextTablesOf(const VPairedItem& item, bool firstSide) {
  VTexttableMappings* found = nullptr;
  const auto side = [&](const std::pair<VPairedItem, VPairedItem>& link) { return firstSide ? link.first : link.second; };
  for (const auto& row : pairs.Get()) {
    if (!row->Kept()) continue;
    if (side(LinkOf(*row, nullptr)) == item) found = &row->textTables;
    if (row->subs.IsLoaded())
      for (const auto& sub : row->subs.Get())
        if (sub->Kept() && side(LinkOf(*row, sub.get())) == item) found = &sub->textTables;
  }
  // A pair made in this sheet starts its list.
  if (found && !found->IsLoaded()) found->BeginLoad();
  return found;
}

// Answers only for a whole data element or parameter: record elements (with a root) and other
// kinds give null. Among several kept pairs of the element the last one counts.
VDataPrototypeMapRow* VPortInterfaceMappingDlgData::DataPairOf(const VPairedItem& item, bool firstSide) {
  if (!item || item.root) return nullptr;
  const int k = MappedKindOf(item.element.Get());
  if (k != kind::kDataElement && k != kind::kParameterDataPrototype) return nullptr;
  VDataPrototypeMapRow* found = nullptr;
  for (const auto& row : pairs.Get())
    if (row->Kept() && SameMappedObject((firstSide ? row->first : row->second).Element().Get(), item.element.Get()))
      found = row.get();
  return found;
}

// Once a record element is involved, both sides must be data: it pairs with a record element, data
// element or parameter, but not with an argument. Without record elements both must be of the same
// model kind, so a data element and a parameter do not pair directly.
bool VPortInterfaceMappingDlgData::CanPair(const VPairedItem& firstItem, const VPairedItem& secondItem) {
  if (!firstItem || !secondItem) return false;
  const auto dataSide = [](const VPairedItem& i) {
    const int k = MappedKindOf(i.element.Get());
    return i.root || k == kind::kDataElement || k == kind::kParameterDataPrototype;
  };
  if (firstItem.root || secondItem.root) return dataSide(firstItem) && dataSide(secondItem);
  return MappedKindOf(firstItem.element.Get()) == MappedKindOf(secondItem.element.Get());
}

// Adds a pair without removing earlier ones of the same items, except for mode groups; a caller
// that wants to replace a pair calls Unpair first. Items that cannot pair are ignored silently.
void VPortInterfaceMappingDlgData::Pair(const VPairedItem& firstItem, const VPairedItem& secondItem) {
  if (!CanPair(firstItem, secondItem)) return;
  IElement* const firstElement = firstItem.element.Get();
  IElement* const secondElement = secondItem.element.Get();
  if (firstItem.root || secondItem.root) {
    // Record elements pair within the pair of their roots.
    const ComPtr<IElement> rootA = firstItem.root ? firstItem.root : firstItem.element;
    const ComPtr<IElement> rootB = secondItem.root ? secondItem.root : secondItem.element;
    // Several sub-element mappings of the same two data elements share one pair, so an existing
    // one is looked up before another is made.
    VDataPrototypeMapRow* roots = pairs.Find([&](const VDataPrototypeMapRow& r) {
      return r.Kept() && SameMappedObject(r.first.Element().Get(), rootA.Get()) && SameMappedObject(r.second.Element().Get(), rootB.Get());
    });
    if (!roots) {
      Pair({rootA, nullptr}, {rootB, nullptr});
      roots = pairs.Get().back().get();
      // Marks the pair as made for its sub-element mappings, which is what Unpair tests once the
      // last of them is removed.
      roots->forSubs = true;
    }
    VSubElementMapRow* sub = roots->subs.AddNew();
    // Only a side that is a record element is written. The other stays empty, which LinkOf reads
    // as the whole data element.
    if (firstItem.root) {
      sub->first.SetElement(firstElement);
      sub->firstRoot.SetElement(rootA.Get());
      sub->firstContext = firstItem.context;
    }
    if (secondItem.root) {
      sub->second.SetElement(secondElement);
      sub->secondRoot.SetElement(rootB.Get());
      sub->secondContext = secondItem.context;
    }
    return;
  }
  const int elementKind = MappedKindOf(firstElement);
  VDataPrototypeMapRow* row = nullptr;
  if (elementKind == kind::kOperation) {
    row = operationPairs.AddNew();
    // A new operation pair has no stored arguments to load, so its list is started by hand before
    // argument pairs can be added.
    static_cast<VOperationMapRow*>(row)->arguments.BeginLoad();
  } else if (elementKind == kind::kArgument) {
    ComPtr<IElement> op1, op2;
    ThrowIfFailed(firstElement->GetParent(&op1));
    ThrowIfFailed(secondElement->GetParent(&op2));
    // Argument pairs live below the pair of their operations. Pairing Read.value with Get.result
    // uses the pair Read and Get, and makes it first when there is none.
    VOperationMapRow* ops = operationPairs.Find([&](const VOperationMapRow& r) {
      return r.Kept() && SameMappedObject(r.first.Element().Get(), op1.Get()) && SameMappedObject(r.second.Element().Get(), op2.Get());
    });
    if (!ops) {
      Pair({op1, nullptr}, {op2, nullptr});
      ops = operationPairs.Get().back().get();
    }
    row = ops->arguments.AddNew();
  } else if (VRowListField<VDataPrototypeMapRow>* list = FlatListOf(elementKind)) {
    // One pair of mode groups at most.
    if (list == &modeGroupPairs)
      for (const auto& r : modeGroupPairs.Get()) r->Remove();
    row = list->AddNew();
  }
  // Elements of a kind that has no list leave the mapping unchanged.
  if (!row) return;
  // Starts the list of the new row, as LinkOf's callers and StoreInto skip sub-element mappings
  // that are not loaded.
  row->subs.BeginLoad();
  row->first.SetElement(firstElement);
  row->second.SetElement(secondElement);
}

// Removes every pair and sub-element mapping that has the item on the given side. Rows are only
// marked, so the pointers collected by KeptRows stay usable throughout the loop.
void VPortInterfaceMappingDlgData::Unpair(const VPairedItem& item, bool firstSide) {
  for (VDataPrototypeMapRow* row : KeptRows()) {
    const auto link = LinkOf(*row, nullptr);
    if ((firstSide ? link.first : link.second) == item) {
      // The sub-element mappings need no removal of their own: the searches pass over all that
      // hangs on a removed pair.
      row->Remove();
      continue;
    }
    if (!row->subs.IsLoaded()) continue;
    // Set only when this call removes a sub-element mapping, so pairs the item does not touch are
    // not dropped by the test below.
    bool removed = false;
    for (const auto& sub : row->subs.Get()) {
      if (!sub->Kept()) continue;
      const auto subLink = LinkOf(*row, sub.get());
      if ((firstSide ? subLink.first : subLink.second) == item) {
        sub->Remove();
        removed = true;
      }
    }
    // A pair that stood for its sub-element mappings goes with the last of them.
    if (removed && row->forSubs &&
        std::none_of(row->subs.Get().begin(), row->subs.Get().end(), [](const auto& sub) { return sub->Kept(); }))
      row->Remove();
  }
}

// Writes the mapping from the top down. Storing a list gives its new rows their model elements,
// and only then can sub-element mappings, contexts, text tables and arguments be written below
// them; rows still without an element are passed over.
void VPortInterfaceMappingDlgData::StoreInto(IElement* mapping) {
  StoreFields(mapping);
  pairs.Store(mapping);
  for (const auto& row : pairs.Get()) {
    if (!row->Kept() || !row->Element()) continue;
    if (row->subs.IsLoaded()) {
      row->subs.Store(row->Element().Get());
      for (const auto& sub : row->subs.Get())
        if (sub->Kept() && sub->Element()) {
          sub->StoreContext();
          StoreTextTables(sub->textTables, sub->Element().Get());
        }
    }
    StoreTextTables(row->textTables, row->Element().Get());
    row->transformation.Store(row->Element().Get());
  }
  triggerPairs.Store(mapping);
  modeGroupPairs.Store(mapping);
  operationPairs.Store(mapping);
  for (const auto& row : operationPairs.Get())
    if (row->Kept() && row->Element()) row->arguments.Store(row->Element().Get());
}

// ---- the set --------------------------------------------------------------------------------

VPortInterfaceMappingSetDlgData::VPortInterfaceMappingSetDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config) {
  // A mapping takes the form of its interfaces' kind (variable and parameter mappings are made
  // without one); a mapping of another form goes as a whole and is made again, with its pairs,
  // in the new form.
  mappings.SetSubKindOnCreate([](const VPortInterfaceMappingDlgData* m) { return m->Form() == 1 ? -1 : m->Form(); })
      .RemakesOtherForms(
          [](VPortInterfaceMappingDlgData* m, IElement* element) {
            // With an interface missing there is no form to compare, and Store does not write such
            // a mapping anyway. Otherwise a changed kind decides: a mapping stored as
            // client/server (2) whose interfaces are now mode interfaces has form 4 and is made
            // again.
            if (!m->first || !m->second) return false;
            QVariant stored;
            ThrowIfFailed(element->GetProperty(Prop::InterfaceKind, &stored));
            return stored.toInt() != m->Form();
          },
          [](VPortInterfaceMappingDlgData* m) { m->DropStoredPairs(); });
}

// The copy starts without mappings, since a mapping points back to the set it was made for; Load
// gives the copy its own.
VSmartPtr<VDialogData> VPortInterfaceMappingSetDlgData::Clone() const {
  auto* copy = new VPortInterfaceMappingSetDlgData(*this);
  copy->mappings.Clear();
  return VSmartPtr<VDialogData>(copy);
}

bool VPortInterfaceMappingSetDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // Drops the mappings of an earlier load before reading again, so they do not appear twice. A new
  // set has none to read and still succeeds.
  mappings.Clear();
  if (!HasElement()) return true;
  if (!GetElement().As<mr::objsrv::IPortInterfaceMappingSet>()) return false;
  mappings.Load(this, GetElement().Get(), editable_);
  return true;
}

int VPortInterfaceMappingSetDlgData::Validate() {
  constexpr int kName = ctl::kNameEdit;
  // Its siblings are the other mapping sets of the package.
  return ValidateNameAndSiblings(kind::kPortInterfaceMappingSet, kName);
}

bool VPortInterfaceMappingSetDlgData::Store(bool complete) {
  VWspReadAccess access;
  // A new set needs its element first, because the base data and the mappings are both stored into
  // it.
  if (!HasElement() && !CreateInPackage(kind::kPortInterfaceMappingSet)) return false;
  if (!VDialogData::Store(complete)) return false;
  // A read-only set counts as stored, but its mappings are not written.
  if (IsReadOnly()) return true;
  if (!GetElement().As<mr::objsrv::IPortInterfaceMappingSet>()) return false;
  // A mapping without both interfaces is no mapping (validation keeps the user on it).
  mappings.Store(
      GetElement().Get(), [](VPortInterfaceMappingDlgData* m, IElement* e) { m->StoreInto(e); },
      [](VPortInterfaceMappingDlgData* m) { return bool(m->first) && bool(m->second); });
  return true;
}

// ---- pages ----------------------------------------------------------------------------------

VPortInterfaceMappingPropPage::VPortInterfaceMappingPropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kInterfaceMappingControls, owner, ctl::kNameEdit) {
  // The element pairs open once both interfaces are chosen.
  Reactions().OnClicked(ctl::kEditElements, [this] { OnEditElements(); });
  // The same condition as in IsControlReadOnly and OnEditElements; a change to it has to go
  // through CanPairElements to keep the three in step.
  Reactions().Enable(ctl::kEditElements, [this] { return Data() && Data()->CanPairElements(); });
}

// Runs after the field already holds the new interface, so `before` is the only way back. Keeps,
// undoes or completes the change, depending on whether the interface really differs and whether
// pairs would be lost.
void VPortInterfaceMappingPropPage::AfterInterfaceChange(int editId, const VRefField::Ref& before) {
  VPortInterfaceMappingDlgData* m = Data();
  VRefField* field = ReferenceField(editId);
  if (!m || !field) return;
  // A throwaway field that belongs to no control, used only to turn the earlier reference into its
  // model element for the comparison.
  VRefField previous(-1, Prop::FirstPortInterface, -1);
  previous.Set(before);
  const ComPtr<IElement> was = previous.Element(), now = field->Element();
  if (SameMappedObject(was.Get(), now.Get())) {
    // The same interface again: nothing changes.
    field->Set(before);
    ShowReferenceField(editId);
    return;
  }
  if (m->HasElementPairs()) {
    // A "No" puts the former interface back and keeps the pairs. The page then reports no change,
    // as OnControlChanged is not reached.
    if (AskYesNo(kPairsLost) == IDNO) {
      field->Set(before);
      ShowReferenceField(editId);
      UpdateControlStates();
      return;
    }
    m->ClearElementPairs();
  }
  // Choosing or clearing an interface can switch the button for the element pairs, so the control
  // states are worked out again before the change is reported.
  UpdateControlStates();
  OnControlChanged();
}

bool VPortInterfaceMappingPropPage::SelectReference(int editId) {
  VRefField* field = ReferenceField(editId);
  if (!field) return false;
  // Taken before the base class runs, because that call overwrites the field and
  // AfterInterfaceChange needs the former value to compare and restore.
  const VRefField::Ref before = field->Get();
  if (!VMerovanDataNestedPropPage::SelectReference(editId)) return false;
  AfterInterfaceChange(editId, before);
  return true;
}

// An interface made from the menu replaces the former one just like a selected one, so it passes
// through the same question about existing pairs.
bool VPortInterfaceMappingPropPage::CreateReferenceOf(int editId, unsigned command) {
  VRefField* field = ReferenceField(editId);
  if (!field) return false;
  const VRefField::Ref before = field->Get();
  if (!VMerovanDataNestedPropPage::CreateReferenceOf(editId, command)) return false;
  AfterInterfaceChange(editId, before);
  return true;
}

void VPortInterfaceMappingPropPage::OnEditElements() {
  VPortInterfaceMappingDlgData* m = Data();
  if (!m || !m->CanPairElements()) return;
  // The dialog works directly on this mapping's data and not on a copy. The change is therefore
  // reported whatever way the dialog was closed.
  VVariableParameterMappingPropSheet dialog(m, GetOuterSheet() ? static_cast<QWidget*>(GetOuterSheet()) : this);
  dialog.DoModal();
  OnControlChanged();
}

// ---- the sheet ----------------------------------------------------------------------------------

VPortInterfaceMappingSetPropSheet::VPortInterfaceMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config,
                                                                     QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VPortInterfaceMappingSetDlgData(config)), parent) {
  // "Properties" (14465) of the set: its name.
  AddDataPage(new VTypedPage<VPortInterfaceMappingSetDlgData>(GetDlgData(), 14465, tr("Properties"),
                                                              kInterfaceMappingSetControls, ctl::kNameEdit));
  // Kept as a member so that a mapping can be selected by name later. It is the second page added,
  // which is why the functions below start the sheet on page 1.
  mappingsPage_ = new VPrototypeListPage(GetDlgData(), 16765, QStringLiteral("Variable-Parameter Mappings"),
                                         ChildListOf(&VPortInterfaceMappingSetDlgData::mappings),
                                         &MakeChildPageSheet<VPortInterfaceMappingPropPage>, VListMenu::kNone);
  AddDataPage(mappingsPage_);
  AddSheetPages(*this, {}, sheet_pages::kPackageAndDescription, config);
}

void VPortInterfaceMappingSetPropSheet::SetMappingToSelect(const QString& name) {
  mappingsPage_->SetNameToSelect(name);
  SetStartPage(1);
}

// Only remembers the proposal, holding a reference to both interfaces; the mapping itself is made
// in PrepareAfterLoad, when the set's existing names are known.
void VPortInterfaceMappingSetPropSheet::ProposeMapping(const QString& name, IElement* first, IElement* second) {
  proposal_ = Proposal{name, ComPtr<IElement>(first), ComPtr<IElement>(second)};
  SetStartPage(1);
}

// Returns true on every path: without a proposal, for a read-only set or when the mapping cannot
// be made, the sheet opens as usual.
bool VPortInterfaceMappingSetPropSheet::PrepareAfterLoad() {
  auto* set = DataAs<VPortInterfaceMappingSetDlgData>();
  if (!set || !proposal_ || set->IsReadOnly()) return true;
  VSmartPtr<VDialogData> made = set->mappings.MakeNew(set);
  auto* mapping = dynamic_cast<VPortInterfaceMappingDlgData*>(made.Get());
  if (!mapping) return true;
  // The name has to be settled before the mapping joins the list, and it is made unique against
  // the names already taken in the set.
  mapping->SetName(MakeUniqueName(set->mappings.TakenNames(set), proposal_->name));
  VWspReadAccess access;
  mapping->first.SetElement(proposal_->first.Get());
  mapping->second.SetElement(proposal_->second.Get());
  // If the list refuses the mapping, proposed_ stays empty and ProposedMapping gives null.
  if (!set->mappings.Add(made)) return true;
  proposed_ = VSmartPtr<VPortInterfaceMappingDlgData>(mapping);
  // Selects by the mapping's actual name, which can differ from the proposed one after it was made
  // unique.
  mappingsPage_->SetNameToSelect(mapping->GetName());
  return true;
}

// Null until the proposed mapping has been stored, since a new mapping has no model element before
// that; a caller asks after the sheet has stored.
ComPtr<IElement> VPortInterfaceMappingSetPropSheet::ProposedMapping() const {
  if (!proposed_ || !proposed_->HasElement()) return nullptr;
  return ComPtr<IElement>(proposed_->GetElement().Get());
}
