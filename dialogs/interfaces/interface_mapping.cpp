#include "dialogs/interfaces/interface_mapping.h"

#include <QMenu>
#include <algorithm>
#include <functional>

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
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/packages/common_pages.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace ctl = interface_mapping_ctl;

namespace {

// Texts by string id.
constexpr int kSetCaption = 16446;           // "Port Interface Mapping Set"
constexpr int kMappingCaption = 16787;       // "Variable-Parameter Mapping"
constexpr int kPairsLost = 7209;             // "You are about to change the Port Interface references. ..."
constexpr int kInterfaceMissing = 8843;      // "Cannot save the %s. Missing PortInterface reference detected. ..."
constexpr int kMappingNameMissing = 16105;          // "Cannot save %s. The object name is missing."

// The interfaces a mapping pairs: the "Create New" menu offers the kinds of them one can make.
constexpr unsigned kMappingNewInterfaceCommands[] = {38786, 38801, 36568};
// The kinds of interface a mapping offers: sender/receiver, NV data, calibration, trigger,
// client/server, mode.
constexpr int kMappedInterfaceKinds[] = {1, 5, 3, 6, 2, 4};
constexpr int kClientServerKind = 2, kModeKind = 4, kTriggerKind = 6;

int MappedKindOf(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}

constexpr VControlSpec kInterfaceMappingSetControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
};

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

// The dialog of the element pairs: its two views on tabs.
constexpr int kViewTabs = 8824;
constexpr VControlSpec kElementMappingControls[] = {
    {kViewTabs, VCtl::Frame, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

// Texts by string id: the pages' titles and their trees' columns.
constexpr int kFirstViewTitle = 8832, kSecondViewTitle = 8833;
constexpr int kFirstViewLeftColumns = 8835, kFirstViewRightColumns = 8836;
constexpr int kSecondViewLeftColumns = 8837, kSecondViewRightColumns = 8838;
// What a column shows where there is nothing.
const QString kNothing = QStringLiteral("-");

int MappedInterfaceKindOf(IElement* e) {
  QVariant v;
  if (!e || FAILED(e->GetProperty(Prop::InterfaceKind, &v))) return -1;
  return v.toInt();
}

bool SameMappedObject(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

QString MappedNameOf(IElement* e) {
  QString n;
  if (e && FAILED(e->GetShortName(&n))) n.clear();
  return n;
}

void CopyTextTables(const VTexttableMappings& from, VTexttableMappings& to) {
  to.BeginLoad();
  for (const auto& t : from.Get())
    if (t->Kept()) to.AddNew()->CopyFrom(*t);
}

void LoadTextTables(VTexttableMappings& list, IElement* owner) {
  list.Load(owner);
  for (const auto& t : list.Get()) t->valuePairs.Load(t->Element().Get());
}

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
  to.subs.BeginLoad();
  if (!from.subs.IsLoaded()) return;
  for (const auto& sub : from.subs.Get()) {
    if (!sub->Kept()) continue;
    VSubElementMapRow* copy = to.subs.AddNew();
    copy->first.Set(sub->first.Get());
    copy->firstRoot.Set(sub->firstRoot.Get());
    copy->second.Set(sub->second.Get());
    copy->secondRoot.Set(sub->secondRoot.Get());
    copy->firstContext = sub->firstContext;
    copy->secondContext = sub->secondContext;
    CopyTextTables(sub->textTables, copy->textTables);
  }
}

// The elements of a data element's record type (none for other types).
std::vector<ComPtr<IElement>> RecordElementsOf(IElement* dataElement) {
  ComPtr<IElement> type;
  if (!dataElement || FAILED(dataElement->GetReference(Prop::DataType, &type)) || !type) return {};
  for (int k : {kind::kApplicationRecordElement, kind::kImplementationRecordElement}) {
    auto elements = vmodel::Children(type.Get(), k);
    if (!elements.empty()) return elements;
  }
  return {};
}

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
    if (ref->Load()) out.push_back(ref);
  }
  return out;
}

}  // namespace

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

std::vector<ComPtr<IElement>> ReadContext(IElement* mapping, bool firstSide) {
  std::vector<ComPtr<IElement>> out;
  for (const mr::objsrv::ReferenceEntry& e : RoleReferencesOf(mapping, QString::fromLatin1(ContextRole(firstSide))))
    out.push_back(e.target);
  return out;
}

bool SameElements(const std::vector<ComPtr<IElement>>& a, const std::vector<ComPtr<IElement>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!SameMappedObject(a[i].Get(), b[i].Get())) return false;
  return true;
}

// The record elements below a record element: those it holds itself (an implementation
// element of a structure), else those of its type's record (none for other types).
std::vector<ComPtr<IElement>> NestedRecordElementsOf(IElement* recordElement) {
  for (int k : {kind::kSubRecordElement, kind::kImplementationRecordElement}) {
    auto inner = vmodel::Children(recordElement, k);
    if (!inner.empty()) return inner;
  }
  return RecordElementsOf(recordElement);
}

}  // namespace

void VSubElementMapRow::LoadContext() {
  loadedFirstContext = firstContext = ReadContext(Element().Get(), true);
  loadedSecondContext = secondContext = ReadContext(Element().Get(), false);
}

bool VSubElementMapRow::StoreContext() {
  if (!Element()) return false;
  bool wrote = false;
  for (const bool firstSide : {true, false}) {
    const std::vector<ElementPtr>& now = firstSide ? firstContext : secondContext;
    std::vector<ElementPtr>& loaded = firstSide ? loadedFirstContext : loadedSecondContext;
    if (SameElements(now, loaded)) continue;
    ComPtr<mr::objsrv::IModelService> service;
    ThrowIfFailed(Element()->GetOwnerModel(&service));
    if (!service) ThrowIfFailed(E_POINTER);
    QList<mr::objsrv::ReferenceEntry> entries;
    for (const ElementPtr& e : now) {
      mr::objsrv::ReferenceEntry entry;
      entry.target = e;
      entry.index = -1;
      entries.append(entry);
    }
    ThrowIfFailed(service->SetReferenceList(Element().Get(), QString::fromLatin1(ContextRole(firstSide)), entries));
    loaded = now;
    wrote = true;
  }
  return wrote;
}

// ---- text-table mappings ------------------------------------------------------------------

void VTexttableMappingRow::CopyFrom(const VTexttableMappingRow& other) {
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
  const auto copyRows = [](const auto& from, auto& to) {
    to.BeginLoad();
    for (const auto& row : from.Get())
      if (row->Kept()) CopyPair(*row, *to.AddNew());
  };
  copyRows(other.pairs, pairs);
  copyRows(other.triggerPairs, triggerPairs);
  copyRows(other.modeGroupPairs, modeGroupPairs);
  operationPairs.BeginLoad();
  for (const auto& row : other.operationPairs.Get()) {
    if (!row->Kept()) continue;
    VOperationMapRow* copy = operationPairs.AddNew();
    CopyPair(*row, *copy);
    copyRows(row->arguments, copy->arguments);
  }
}

QString VPortInterfaceMappingDlgData::GetKindCaption() const { return LoadResourceString(kMappingCaption); }

bool VPortInterfaceMappingDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) {
    if (!pairs.IsLoaded()) DropStoredPairs();
    return true;
  }
  if (!GetElement().As<mr::objsrv::IPortInterfaceMapping>()) return false;
  LoadFields(GetElement().Get());
  pairs.Load(GetElement().Get());
  for (const auto& row : pairs.Get()) {
    row->subs.Load(row->Element().Get());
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
  if (!first.Get() && a) first.LoadElement(a.Get());
  if (!second.Get() && b) second.LoadElement(b.Get());
  return true;
}

QString VPortInterfaceMappingDlgData::GetToolTipText(int, int controlId) const {
  const VRefField* side = controlId == ctl::kFirstEdit ? &first : controlId == ctl::kSecondEdit ? &second : nullptr;
  if (side) {
    QString text = QStringLiteral("PortInterface : ") + (side->Get() ? side->Get()->GetDisplayName() : QStringLiteral("<None>"));
    text += QStringLiteral("\r\nPackage    : ");
    if (side->Get()) text += QLatin1Char('/') + side->Get()->GetPackagePath();
    return text;
  }
  switch (controlId) {
    case ctl::kFirstProperties:
    case ctl::kSecondProperties: return QStringLiteral("Properties");
    case ctl::kFirstSelect:
    case ctl::kSecondSelect: return QStringLiteral("Select Existing");
    case ctl::kFirstCreate:
    case ctl::kSecondCreate: return QStringLiteral("Create New");
    default: return {};
  }
}

bool VPortInterfaceMappingDlgData::CanPairElements() const {
  const ComPtr<IElement> a = first.Element(), b = second.Element();
  return a && b && MappedInterfaceKindOf(a.Get()) == MappedInterfaceKindOf(b.Get());
}

bool VPortInterfaceMappingDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == ctl::kFirstEdit || controlId == ctl::kSecondEdit) return true;
  if (controlId == ctl::kEditElements) return !CanPairElements();
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

int VPortInterfaceMappingDlgData::Validate() {
  constexpr int kName = ctl::kNameEdit;
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  if (set_) {
    VDialogDataList siblings(set_->Mappings().begin(), set_->Mappings().end());
    if (FindNameClash(siblings, this, name_)) {
      ShowChildNameTaken(*this, *set_, name_);
      return kName;
    }
  }
  if (!first || !second) {
    ShowErrorMessage(kInterfaceMissing, {GetKindCaption()});
    return first ? ctl::kSecondEdit : ctl::kFirstEdit;
  }
  return VDialogData::Validate();
}

int VPortInterfaceMappingDlgData::Form() const {
  const int k = MappedInterfaceKindOf(first.Element().Get());
  return k == kClientServerKind || k == kModeKind || k == kTriggerKind ? k : 1;
}

void VPortInterfaceMappingDlgData::DropStoredPairs() {
  // The pairs made since keep their elements; those of the model's mapping are forgotten.
  const auto keepNew = [](auto& list, const auto& also) {
    using Row = typename std::decay_t<decltype(list.Get())>::value_type::element_type;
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
  keepNew(operationPairs, [&](const VOperationMapRow& from, VOperationMapRow& to) {
    to.arguments.BeginLoad();
    for (const auto& argument : from.arguments.Get())
      if (argument->Kept()) CopyPair(*argument, *to.arguments.AddNew());
  });
}

VRowListField<VDataPrototypeMapRow>* VPortInterfaceMappingDlgData::FlatListOf(int elementKind) {
  switch (elementKind) {
    case kind::kDataElement:
    case kind::kParameterDataPrototype: return &pairs;
    case kind::kTrigger: return &triggerPairs;
    case kind::kModeDeclarationGroupPrototype: return &modeGroupPairs;
    default: return nullptr;
  }
}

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

bool VPortInterfaceMappingDlgData::HasElementPairs() const {
  for (VDataPrototypeMapRow* row : KeptRows())
    if (row->Shown()) return true;
  return false;
}

void VPortInterfaceMappingDlgData::ClearElementPairs() {
  for (VDataPrototypeMapRow* row : KeptRows()) row->Remove();
}

bool VPairedItem::operator==(const VPairedItem& other) const {
  return SameMappedObject(element.Get(), other.element.Get()) && SameMappedObject(root.Get(), other.root.Get()) &&
         SameElements(context, other.context);
}

QString VPortInterfaceMappingDlgData::ItemText(const VPairedItem& item) {
  ComPtr<IElement> above = item.root;
  if (!above && MappedKindOf(item.element.Get()) == kind::kArgument && FAILED(item.element->GetParent(&above))) above = nullptr;
  if (!above) return MappedNameOf(item.element.Get());
  QString text = MappedNameOf(above.Get());
  for (const ComPtr<IElement>& c : item.context) text += QLatin1Char('.') + MappedNameOf(c.Get());
  return text + QLatin1Char('.') + MappedNameOf(item.element.Get());
}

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
      for (int k : mr::objsrv::InterfaceMappingElementKinds(1))
        for (const ComPtr<IElement>& e : vmodel::Children(owner.Get(), k)) {
          out.push_back({e, nullptr});
          // Each record element, followed by those of its own record, to any depth a type
          // chain has (a record that holds itself ends the descent).
          std::function<void(IElement*, std::vector<ComPtr<IElement>>)> below = [&](IElement* record,
                                                                                      std::vector<ComPtr<IElement>> path) {
            if (path.size() > 16) return;
            for (const ComPtr<IElement>& r : NestedRecordElementsOf(record)) {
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
  const ComPtr<IElement> a = row.first.Element(), b = row.second.Element();
  if (!sub) return {{a, nullptr}, {b, nullptr}};
  const ComPtr<IElement> subA = sub->first.Element(), subB = sub->second.Element();
  return {subA ? VPairedItem{subA, a, sub->firstContext} : VPairedItem{a, nullptr},
          subB ? VPairedItem{subB, b, sub->secondContext} : VPairedItem{b, nullptr}};
}

}  // namespace

VPairedItem VPortInterfaceMappingDlgData::PartnerOf(const VPairedItem& item, bool firstSide) const {
  // A later pair of the item counts, as the model reads it.
  VPairedItem partner;
  const auto consider = [&](const std::pair<VPairedItem, VPairedItem>& link) {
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

bool VPortInterfaceMappingDlgData::CanPair(const VPairedItem& firstItem, const VPairedItem& secondItem) {
  if (!firstItem || !secondItem) return false;
  const auto dataSide = [](const VPairedItem& i) {
    const int k = MappedKindOf(i.element.Get());
    return i.root || k == kind::kDataElement || k == kind::kParameterDataPrototype;
  };
  if (firstItem.root || secondItem.root) return dataSide(firstItem) && dataSide(secondItem);
  return MappedKindOf(firstItem.element.Get()) == MappedKindOf(secondItem.element.Get());
}

void VPortInterfaceMappingDlgData::Pair(const VPairedItem& firstItem, const VPairedItem& secondItem) {
  if (!CanPair(firstItem, secondItem)) return;
  IElement* const firstElement = firstItem.element.Get();
  IElement* const secondElement = secondItem.element.Get();
  if (firstItem.root || secondItem.root) {
    // Record elements pair within the pair of their roots.
    const ComPtr<IElement> rootA = firstItem.root ? firstItem.root : firstItem.element;
    const ComPtr<IElement> rootB = secondItem.root ? secondItem.root : secondItem.element;
    VDataPrototypeMapRow* roots = pairs.Find([&](const VDataPrototypeMapRow& r) {
      return r.Kept() && SameMappedObject(r.first.Element().Get(), rootA.Get()) && SameMappedObject(r.second.Element().Get(), rootB.Get());
    });
    if (!roots) {
      Pair({rootA, nullptr}, {rootB, nullptr});
      roots = pairs.Get().back().get();
      roots->forSubs = true;
    }
    VSubElementMapRow* sub = roots->subs.AddNew();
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
    static_cast<VOperationMapRow*>(row)->arguments.BeginLoad();
  } else if (elementKind == kind::kArgument) {
    ComPtr<IElement> op1, op2;
    ThrowIfFailed(firstElement->GetParent(&op1));
    ThrowIfFailed(secondElement->GetParent(&op2));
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
  if (!row) return;
  row->subs.BeginLoad();
  row->first.SetElement(firstElement);
  row->second.SetElement(secondElement);
}

void VPortInterfaceMappingDlgData::Unpair(const VPairedItem& item, bool firstSide) {
  for (VDataPrototypeMapRow* row : KeptRows()) {
    const auto link = LinkOf(*row, nullptr);
    if ((firstSide ? link.first : link.second) == item) {
      row->Remove();
      continue;
    }
    if (!row->subs.IsLoaded()) continue;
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
    : VDialogData(config) {
  // A mapping takes the form of its interfaces' kind (variable and parameter mappings are made
  // without one); a mapping of another form goes as a whole and is made again, with its pairs,
  // in the new form.
  mappings.SetSubKindOnCreate([](const VPortInterfaceMappingDlgData* m) { return m->Form() == 1 ? -1 : m->Form(); })
      .RemakesOtherForms(
          [](VPortInterfaceMappingDlgData* m, IElement* element) {
            if (!m->first || !m->second) return false;
            QVariant stored;
            ThrowIfFailed(element->GetProperty(Prop::InterfaceKind, &stored));
            return stored.toInt() != m->Form();
          },
          [](VPortInterfaceMappingDlgData* m) { m->DropStoredPairs(); });
}

VSmartPtr<VDialogData> VPortInterfaceMappingSetDlgData::Clone() const {
  auto* copy = new VPortInterfaceMappingSetDlgData(*this);
  copy->mappings.Clear();
  return VSmartPtr<VDialogData>(copy);
}

QString VPortInterfaceMappingSetDlgData::GetKindCaption() const { return LoadResourceString(kSetCaption); }

bool VPortInterfaceMappingSetDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  mappings.Clear();
  if (!HasElement()) return true;
  if (!GetElement().As<mr::objsrv::IPortInterfaceMappingSet>()) return false;
  mappings.Load(this, GetElement().Get(), editable_);
  return true;
}

int VPortInterfaceMappingSetDlgData::Validate() {
  constexpr int kName = ctl::kNameEdit;
  if (name_.isEmpty()) {
    ShowErrorMessage(kMappingNameMissing, {GetKindCaption()});
    return kName;
  }
  if (const int r = CheckShortName(name_, kName); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  // Its siblings are the other mapping sets of the package.
  return CheckSiblingNames(kind::kPortInterfaceMappingSet, name_, kName);
}

bool VPortInterfaceMappingSetDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement() && !CreateInPackage(kind::kPortInterfaceMappingSet)) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  if (!GetElement().As<mr::objsrv::IPortInterfaceMappingSet>()) return false;
  // A mapping without both interfaces is no mapping (validation keeps the user on it).
  mappings.Store(
      GetElement().Get(), [](VPortInterfaceMappingDlgData* m, IElement* e) { m->StoreInto(e); },
      [](VPortInterfaceMappingDlgData* m) { return bool(m->first) && bool(m->second); });
  return true;
}

// ---- pages ----------------------------------------------------------------------------------

VPortInterfaceMappingSetPropPage::VPortInterfaceMappingSetPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kInterfaceMappingSetControls, ctl::kNameEdit) {}

VPortInterfaceMappingPropPage::VPortInterfaceMappingPropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kInterfaceMappingControls, owner, ctl::kNameEdit) {
  if (auto* edit = qobject_cast<QPushButton*>(Control(ctl::kEditElements)))
    connect(edit, &QPushButton::clicked, this, [this] { OnEditElements(); });
}

void VPortInterfaceMappingPropPage::UpdateControlStates() {
  VTypedNestedPage::UpdateControlStates();
  if (QWidget* edit = Control(ctl::kEditElements)) edit->setEnabled(Data() && Data()->CanPairElements());
}

void VPortInterfaceMappingPropPage::AfterInterfaceChange(int editId, const VRefField::Ref& before) {
  VPortInterfaceMappingDlgData* m = Data();
  VRefField* field = ReferenceField(editId);
  if (!m || !field) return;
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
    if (AskYesNo(kPairsLost) == IDNO) {
      field->Set(before);
      ShowReferenceField(editId);
      UpdateControlStates();
      return;
    }
    m->ClearElementPairs();
  }
  UpdateControlStates();
  OnControlChanged();
}

bool VPortInterfaceMappingPropPage::SelectReference(int editId) {
  VRefField* field = ReferenceField(editId);
  if (!field) return false;
  const VRefField::Ref before = field->Get();
  if (!VMerovanDataNestedPropPage::SelectReference(editId)) return false;
  AfterInterfaceChange(editId, before);
  return true;
}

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
  VVariableParameterMappingPropSheet dialog(m, GetOuterSheet() ? static_cast<QWidget*>(GetOuterSheet()) : this);
  dialog.DoModal();
  OnControlChanged();
}

VPortInterfaceMappingNestedPropSheet::VPortInterfaceMappingNestedPropSheet(VNotifyParent* owner)
    : VChildNestedPropSheet(owner) {
  AddChildPage(new VPortInterfaceMappingPropPage(owner));
  AddChildPage(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner));
}

VPortInterfaceMappingsPropPage::VPortInterfaceMappingsPropPage(VSmartPtr<VDialogData> data)
    : VPrototypeListPage(std::move(data), kTemplateId, QStringLiteral("Variable-Parameter Mappings"),
                         ChildListOf(&VPortInterfaceMappingSetDlgData::mappings)) {
  SetChildSheet(new VPortInterfaceMappingNestedPropSheet(this));
  AttachListCommands(false);
}

// ---- the element pairs: two views of two trees ------------------------------------------------

namespace {

// The entry's element: its index among the tree's elements, -1 for the interface's entry.
constexpr int kItemRole = Qt::UserRole + 1;

// The text an element's entry shows: its own name (an argument, a record element below its
// element or record).
QString EntryText(const VPairedItem& item) { return MappedNameOf(item.element.Get()); }

// A mask as the text-table dialog shows it: its binary digits, "-" for none.
QString MaskText(const QString& decimal) {
  return decimal.isEmpty() ? kNothing : QString::fromLatin1(FormatBinaryText(decimal.toLatin1()));
}

}  // namespace

VVariableParameterMappinPropPage::VVariableParameterMappinPropPage(VPortInterfaceMappingDlgData* mapping,
                                                                   bool firstView, QWidget* parent)
    : QWidget(parent), mapping_(mapping), firstView_(firstView) {
  setObjectName(QString::number(kTemplateId));
  auto* grid = new QGridLayout(this);
  left_ = new QTreeWidget(this);
  right_ = new QTreeWidget(this);
  left_->setObjectName(QString::number(ctl::kLeftTree));
  right_->setObjectName(QString::number(ctl::kRightTree));
  const int leftColumns = firstView ? kFirstViewLeftColumns : kSecondViewLeftColumns;
  const int rightColumns = firstView ? kFirstViewRightColumns : kSecondViewRightColumns;
  for (auto [tree, spec] : {std::pair{left_, leftColumns}, std::pair{right_, rightColumns}}) {
    const QString columns = LoadResourceString(spec);
    tree->setHeaderLabels(ColumnTitles(columns));
    const QList<int> widths = ColumnWidths(columns);
    for (int c = 0; c < widths.size(); ++c)
      if (widths[c] > 0) tree->setColumnWidth(c, widths[c]);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setRootIsDecorated(true);
    tree->setAllColumnsShowFocus(true);
    tree->header()->setStretchLastSection(true);
    connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateMapButtons(); });
  }
  left_->setMinimumWidth(480);
  right_->setMinimumWidth(220);
  map_ = new QPushButton(QStringLiteral("Map"), this);
  unmap_ = new QPushButton(QStringLiteral("Unmap"), this);
  map_->setObjectName(QString::number(ctl::kMap));
  unmap_->setObjectName(QString::number(ctl::kUnmap));
  connect(map_, &QPushButton::clicked, this, [this] { OnMap(); });
  connect(unmap_, &QPushButton::clicked, this, [this] { OnUnmap(); });
  auto* buttons = new QVBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(map_);
  buttons->addWidget(unmap_);
  buttons->addStretch(2);
  grid->addWidget(left_, 0, 0);
  grid->addLayout(buttons, 0, 1);
  grid->addWidget(right_, 0, 2);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(2, 1);
  left_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(left_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ShowTexttableMenu(left_->viewport()->mapToGlobal(p)); });
  connect(left_, &QTreeWidget::itemDoubleClicked, this, [this] { OnTexttableMappingProperties(); });
  RefreshTrees();
}

QTreeWidgetItem* VVariableParameterMappinPropPage::EntryOf(bool leftTree, int index) const {
  QTreeWidget* tree = leftTree ? left_ : right_;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if ((*it)->data(0, kItemRole).toInt() == index) return *it;
  return nullptr;
}

void VVariableParameterMappinPropPage::Select(bool leftTree, int index) {
  QTreeWidget* tree = leftTree ? left_ : right_;
  if (QTreeWidgetItem* entry = EntryOf(leftTree, index)) {
    tree->setCurrentItem(entry);
    entry->setSelected(true);
  } else {
    tree->clearSelection();
  }
}

VPairedItem VVariableParameterMappinPropPage::Current(bool leftTree) const {
  const QTreeWidget* tree = leftTree ? left_ : right_;
  const std::vector<VPairedItem>& items = leftTree ? leftItems_ : rightItems_;
  const QList<QTreeWidgetItem*> selected = tree->selectedItems();
  if (selected.isEmpty()) return {};
  const int index = selected.back()->data(0, kItemRole).toInt();
  return index >= 0 && index < int(items.size()) ? items[std::size_t(index)] : VPairedItem{};
}

void VVariableParameterMappinPropPage::SetColumns(QTreeWidgetItem* entry, const VPairedItem& item) {
  const bool leftFirst = firstView_;
  const VPairedItem partner = mapping_->PartnerOf(item, leftFirst);
  entry->setText(1, partner ? VPortInterfaceMappingDlgData::ItemText(partner) : kNothing);
  // The view's text-table mappings of the pair: the last one shows.
  VTexttableMappings* tables = mapping_->TextTablesOf(item, leftFirst);
  const std::vector<VTexttableMappingRow*> shown = tables ? TextTablesInView(*tables, firstView_)
                                                          : std::vector<VTexttableMappingRow*>{};
  if (shown.empty()) {
    entry->setText(2, kNothing + u'/' + kNothing);
    entry->setText(3, kNothing);
    entry->setText(4, kNothing);
  } else {
    const VTexttableMappingRow* t = shown.back();
    entry->setText(2, QStringLiteral("0b") + MaskText(t->firstMask.Get()) + QStringLiteral("/0b") + MaskText(t->secondMask.Get()));
    const std::int32_t direction = t->direction.Get();
    entry->setText(3, GetMappingDirectionText(&direction));
    const VARIANT_BOOL identical = t->identical.Get() ? VARIANT_TRUE : VARIANT_FALSE;
    entry->setText(4, GetYesNoText(&identical));
  }
  // The transformation of a pair of whole data elements by its path, empty without one.
  QString transformation = kNothing;
  if (VDataPrototypeMapRow* pair = mapping_->DataPairOf(item, leftFirst)) {
    transformation.clear();
    if (const ComPtr<IElement> t = pair->transformation.Element()) t->GetPath(&transformation);
  }
  entry->setText(5, transformation);
}

void VVariableParameterMappinPropPage::FillTree(QTreeWidget* tree, bool leftTree) {
  const bool firstSide = leftTree == firstView_;
  std::vector<VPairedItem>& items = leftTree ? leftItems_ : rightItems_;
  tree->clear();
  items = mapping_->ElementsOf(firstSide);
  const ComPtr<IElement> owner = (firstSide ? mapping_->first : mapping_->second).Element();
  if (!owner) return;
  auto* root = new QTreeWidgetItem(tree, QStringList{MappedNameOf(owner.Get())});
  root->setData(0, kItemRole, -1);
  root->setIcon(0, ElementRowIcon(GetElementImageIndex(owner.Get()), 0));
  // Each element below the entry of what holds it: an argument below its operation, a record
  // element below its element or record.
  std::vector<QTreeWidgetItem*> entries;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const VPairedItem& item = items[i];
    QTreeWidgetItem* parent = root;
    if (item.root) {
      VPairedItem holder{item.context.empty() ? item.root : item.context.back(), item.context.empty() ? nullptr : item.root};
      if (!item.context.empty()) holder.context.assign(item.context.begin(), item.context.end() - 1);
      for (std::size_t j = i; j-- > 0;)
        if (items[j] == holder) {
          parent = entries[j];
          break;
        }
    } else if (MappedKindOf(item.element.Get()) == kind::kArgument) {
      for (std::size_t j = i; j-- > 0;)
        if (!items[j].root && MappedKindOf(items[j].element.Get()) == kind::kOperation) {
          parent = entries[j];
          break;
        }
    }
    auto* entry = new QTreeWidgetItem(parent, QStringList{EntryText(item)});
    entry->setData(0, kItemRole, int(i));
    entry->setIcon(0, ElementRowIcon(GetElementImageIndex(item.element.Get()), 0));
    if (leftTree) SetColumns(entry, item);
    entries.push_back(entry);
  }
  tree->expandAll();
}

void VVariableParameterMappinPropPage::RefreshTrees() {
  if (!mapping_) return;
  const QScopedValueRollback<bool> guard(refreshing_, true);
  const auto selectedIndex = [](QTreeWidget* tree) {
    const QList<QTreeWidgetItem*> s = tree->selectedItems();
    return s.isEmpty() ? -2 : s.back()->data(0, kItemRole).toInt();
  };
  const int leftAt = selectedIndex(left_), rightAt = selectedIndex(right_);
  {
    VWspReadAccess access;
    FillTree(left_, true);
    FillTree(right_, false);
  }
  if (leftAt != -2) Select(true, leftAt);
  if (rightAt != -2) Select(false, rightAt);
  refreshing_ = false;
  UpdateMapButtons();
}

void VVariableParameterMappinPropPage::UpdateMapButtons() {
  if (refreshing_ || !mapping_) return;
  const VPairedItem l = Current(true), r = Current(false);
  const VPairedItem& f = firstView_ ? l : r;
  const VPairedItem& s = firstView_ ? r : l;
  const bool readOnly = mapping_->IsReadOnly();
  const bool mapped = l && mapping_->PartnerOf(l, firstView_);
  map_->setEnabled(!readOnly && !mapped && VPortInterfaceMappingDlgData::CanPair(f, s));
  unmap_->setEnabled(!readOnly && mapped);
}

void VVariableParameterMappinPropPage::OnMap() {
  const VPairedItem l = Current(true), r = Current(false);
  const VPairedItem& f = firstView_ ? l : r;
  const VPairedItem& s = firstView_ ? r : l;
  if (!mapping_ || mapping_->IsReadOnly() || !VPortInterfaceMappingDlgData::CanPair(f, s) ||
      mapping_->PartnerOf(l, firstView_))
    return;
  mapping_->Pair(f, s);
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnUnmap() {
  const VPairedItem l = Current(true);
  if (!mapping_ || mapping_->IsReadOnly() || !l) return;
  mapping_->Unpair(l, firstView_);
  RefreshTrees();
}

VTexttableMappings* VVariableParameterMappinPropPage::LeftTextTables() const {
  const VPairedItem l = Current(true);
  return l && mapping_ ? mapping_->TextTablesOf(l, firstView_) : nullptr;
}

bool VVariableParameterMappinPropPage::IsTexttableCommandEnabled(int id) const {
  const VPairedItem l = Current(true);
  if (!l || !mapping_) return false;
  const bool readOnly = mapping_->IsReadOnly();
  if (id == ctl::kSelectTransformation) return !readOnly && mapping_->DataPairOf(l, firstView_);
  VTexttableMappings* list = LeftTextTables();
  if (!list) return false;
  const bool has = !TextTablesInView(*list, firstView_).empty();
  switch (id) {
    case ctl::kNewTexttable: return !readOnly && !has;
    case ctl::kRemoveTexttable: return !readOnly && has;
    case ctl::kTexttableProperties: return has;
    default: return false;
  }
}

void VVariableParameterMappinPropPage::OnNewTexttableMapping() {
  if (!IsTexttableCommandEnabled(ctl::kNewTexttable)) return;
  VTexttableMappings* list = LeftTextTables();
  auto row = std::make_unique<VTexttableMappingRow>();
  // A new one leads from this view's side.
  if (!firstView_) row->direction.Set(1);
  VTexttableMappingDlg dialog(firstView_, row.get(), this);
  if (dialog.DoModal() == kModalOk) list->Add(std::move(row));
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnRemoveTexttableMapping() {
  if (!IsTexttableCommandEnabled(ctl::kRemoveTexttable)) return;
  const std::vector<VTexttableMappingRow*> shown = TextTablesInView(*LeftTextTables(), firstView_);
  if (!shown.empty()) shown.front()->Remove();
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnTexttableMappingProperties() {
  if (!IsTexttableCommandEnabled(ctl::kTexttableProperties)) return;
  // Each of the pair's mappings of this view, one after the other; Cancel keeps the one shown.
  for (VTexttableMappingRow* t : TextTablesInView(*LeftTextTables(), firstView_)) {
    VTexttableMappingRow edited;
    edited.CopyFrom(*t);
    VTexttableMappingDlg dialog(firstView_, &edited, this);
    if (dialog.DoModal() != kModalOk) continue;
    t->identical.Set(edited.identical.Get());
    t->direction.Set(edited.direction.Get());
    t->firstMask.Set(edited.firstMask.Get());
    t->secondMask.Set(edited.secondMask.Get());
    // The pairs of the copy replace the pairs of the mapping (the model's keep their elements).
    std::vector<VTexttableValuePairRow*> kept;
    for (const auto& p : t->valuePairs.Get())
      if (p->Kept()) kept.push_back(p.get());
    std::size_t i = 0;
    for (const auto& p : edited.valuePairs.Get()) {
      if (!p->Kept()) continue;
      VTexttableValuePairRow* target = i < kept.size() ? kept[i++] : t->valuePairs.AddNew();
      target->first.Set(p->first.Get());
      target->second.Set(p->second.Get());
    }
    for (; i < kept.size(); ++i) kept[i]->Remove();
  }
  RefreshTrees();
}

void VVariableParameterMappinPropPage::OnSelectDataTransformation() {
  if (!IsTexttableCommandEnabled(ctl::kSelectTransformation)) return;
  // Among the workspace's transformations; "<None>" over one no file holds writes it away too.
  if (refgroup::Select(&mapping_->DataPairOf(Current(true), firstView_)->transformation, this)) RefreshTrees();
}

void VVariableParameterMappinPropPage::ShowTexttableMenu(const QPoint& at) {
  QMenu menu(this);
  for (const auto& [id, text] : {std::pair{ctl::kNewTexttable, "New Texttable Mapping..."},
                                 std::pair{ctl::kRemoveTexttable, "Remove Texttable Mapping"},
                                 std::pair{ctl::kTexttableProperties, "Texttable Mapping Properties..."},
                                 std::pair{ctl::kSelectTransformation, "Select Data Transformation..."}}) {
    QAction* a = menu.addAction(QString::fromLatin1(text));
    a->setData(id);
    a->setEnabled(IsTexttableCommandEnabled(id));
  }
  QAction* chosen = RunPopupMenu(&menu, at);
  if (!chosen) return;
  switch (chosen->data().toInt()) {
    case ctl::kNewTexttable: return OnNewTexttableMapping();
    case ctl::kRemoveTexttable: return OnRemoveTexttableMapping();
    case ctl::kTexttableProperties: return OnTexttableMappingProperties();
    case ctl::kSelectTransformation: return OnSelectDataTransformation();
    default: return;
  }
}

VVariableParameterMappingPropSheet::VVariableParameterMappingPropSheet(VPortInterfaceMappingDlgData* mapping,
                                                                       QWidget* parent)
    : VTableDialog(kTemplateId, mapping ? mapping->GetName() : QString(), kElementMappingControls, VDlgButtons::Close,
                   parent) {
  QWidget* frame = ControlAs<QWidget>(kViewTabs);
  auto* layout = new QVBoxLayout(frame);
  layout->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabWidget(frame);
  layout->addWidget(tabs_);
  first_ = new VVariableParameterMappinPropPage(mapping, true, tabs_);
  second_ = new VVariableParameterMappinPropPage(mapping, false, tabs_);
  tabs_->addTab(first_, LoadResourceString(kFirstViewTitle));
  tabs_->addTab(second_, LoadResourceString(kSecondViewTitle));
  // Room for the left tree's columns beside the right tree.
  resize(1100, 460);
  // A page shows the pairs as they are when it comes to the front.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (auto* page = qobject_cast<VVariableParameterMappinPropPage*>(tabs_->widget(index))) page->RefreshTrees();
  });
}

// ---- the sheet ----------------------------------------------------------------------------------

VPortInterfaceMappingSetPropSheet::VPortInterfaceMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config,
                                                                     QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VPortInterfaceMappingSetDlgData(config)), parent) {
  AddDataPage(new VPortInterfaceMappingSetPropPage(GetDlgData()));
  mappingsPage_ = new VPortInterfaceMappingsPropPage(GetDlgData());
  AddDataPage(mappingsPage_);
  AddSheetPages(*this, {}, sheet_pages::kPackageAndDescription, config);
}

void VPortInterfaceMappingSetPropSheet::SetMappingToSelect(const QString& name) {
  mappingsPage_->SetNameToSelect(name);
  SetStartPage(1);
}

void VPortInterfaceMappingSetPropSheet::ProposeMapping(const QString& name, IElement* first, IElement* second) {
  proposal_ = Proposal{name, ComPtr<IElement>(first), ComPtr<IElement>(second)};
  SetStartPage(1);
}

bool VPortInterfaceMappingSetPropSheet::PrepareAfterLoad() {
  auto* set = DataAs<VPortInterfaceMappingSetDlgData>();
  if (!set || !proposal_ || set->IsReadOnly()) return true;
  VSmartPtr<VDialogData> made = set->mappings.MakeNew(set);
  auto* mapping = dynamic_cast<VPortInterfaceMappingDlgData*>(made.Get());
  if (!mapping) return true;
  mapping->SetName(MakeUniqueName(set->mappings.TakenNames(set), proposal_->name));
  VWspReadAccess access;
  mapping->first.SetElement(proposal_->first.Get());
  mapping->second.SetElement(proposal_->second.Get());
  if (!set->mappings.Add(made)) return true;
  proposed_ = VSmartPtr<VPortInterfaceMappingDlgData>(mapping);
  mappingsPage_->SetNameToSelect(mapping->GetName());
  return true;
}

ComPtr<IElement> VPortInterfaceMappingSetPropSheet::ProposedMapping() const {
  if (!proposed_ || !proposed_->HasElement()) return nullptr;
  return ComPtr<IElement>(proposed_->GetElement().Get());
}
