/*
 * Builds a tree of a RAM block's elements with the mappings that target each one, writes edits of
 * that tree back to the NV block descriptor, and lists the port data a mapping may take.
 * LoadMappings puts one top node under the root and expands records, arrays and unions below it,
 * while AddEntries turns each model mapping into read, written or combined entries. StoreMappings
 * walks the same tree and finds the mappings again through CollectModelMappings, so loading and
 * storing must both take a node's target from OwnTarget. The candidate list reads the model
 * itself, so entries not yet stored do not count as mapped there.
 */
#include "dialogs/nvblocks/nv_data_mapping.h"

#include <algorithm>

#include "core/bo/data_type_categories.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/gui/wildcard_filter.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using namespace model_names;

namespace {

using ElementPtr = VDialogData::ElementPtr;

ElementPtr NvRef(IElement* holder, Prop p) { return ReferenceOrNone(holder, p, {E_INVALIDARG}); }

// The reference's path text, resolved or not (empty when none is set).
QString NvPath(IElement* holder, Prop p) {
  QString path;
  const HRESULT hr = holder->GetReferencePath(p, &path);
  // E_INVALIDARG is taken as "no reference set" and gives an empty path; any other failure throws.
  if (hr == E_INVALIDARG) return QString();
  ThrowIfFailed(hr);
  return path;
}

// Gives -1 for a null type, a failed read or an unset category, so callers can test the result
// without checking the type first.
int NvCategory(IElement* type) {
  QVariant v;
  return type && SUCCEEDED(type->GetProperty(Prop::Category, &v)) && v.isValid() ? v.toInt() : -1;
}

// The data type a type, record element or union member stands for, type references followed
// (null when it has none).
ElementPtr NvResolvedType(IElement* typed) {
  if (!typed) return nullptr;
  ElementPtr type;
  if (FAILED(bo::GetMemberType(typed, &type)) || !type) return nullptr;
  ElementPtr resolved;
  // Only S_OK counts as resolved: another success code also ends in null.
  if (ResolveTypeReference(type.Get(), &resolved) != S_OK) return nullptr;
  return resolved;
}

// The result is grouped by kind in the order the caller lists them, so children of different kinds
// do not keep their mixed order in the model.
std::vector<ElementPtr> NvChildrenOf(IElement* type, std::initializer_list<int> kinds) {
  std::vector<ElementPtr> out;
  for (int k : kinds)
    for (const ComPtr<IElement>& c : vmodel::Children(type, k)) out.push_back(c);
  return out;
}

// The element of the RAM block a new mapping targets: written into the element the store makes
// (the index first: it goes on the reference to the element that follows it), never into one
// the model has.
class VNvTargetCell : public VBoundField {
 public:
  // The cell is bound to the index property, but Store writes the whole target: index, element,
  // union member and root element.
  VNvTargetCell() : VBoundField(-1, Prop::NvMappingIndex) {}
  int index = -1;
  // These pointers are borrowed from the node being stored, which must keep the elements alive
  // until the rows are stored.
  IElement* element = nullptr;
  IElement* member = nullptr;
  IElement* root = nullptr;
  void Load(IElement*) override { wasLoaded_ = true; }
  bool Store(IElement* m) override {
    // A loaded mapping was found by its target, so the target is left as it is. The flag is also
    // set after the first write, which keeps a second Store from writing it again.
    if (wasLoaded_) return false;
    // An index of -1 means "no array element" and is left unset; CollectModelMappings reads an
    // unset index as -1 again, so such a mapping is found at the next load.
    if (index >= 0) ThrowIfFailed(m->SetProperty(Prop::NvMappingIndex, index));
    if (element) ThrowIfFailed(m->SetReference(Prop::NvBlockElement, element));
    if (member) ThrowIfFailed(m->SetReference(Prop::NvUnionMember, member));
    if (root) ThrowIfFailed(m->SetReference(Prop::NvRootElement, root));
    wasLoaded_ = true;
    return true;
  }
  // The target is not something the user edits, so by itself it never marks the row as changed.
  bool IsDirty() const override { return false; }
  void Revert() override {}
  void ToControl(QWidget*) const override {}
  bool FromControl(QWidget*, VFieldError*) override { return true; }
};

// One mapping element of the model (or one to make): its target, then the port and data element
// it reads and those it writes. A side the workspace cannot resolve loads as none and is never
// written unless the user gives it.
struct VNvMappingRow : VFieldRow {
  VNvTargetCell target;
  VRefField readPort{-1, Prop::ReadPort, -1};
  VRefField readElement{-1, Prop::ReadElement, -1};
  VRefField writtenPort{-1, Prop::WrittenPort, -1};
  VRefField writtenElement{-1, Prop::WrittenElement, -1};
  // The target comes first, ahead of the four references of the two sides.
  std::vector<VBoundField*> Cells() override { return {&target, &readPort, &readElement, &writtenPort, &writtenElement}; }
  void SetSide(bool read, IElement* port, IElement* element) {
    (read ? readPort : writtenPort).SetElement(port);
    (read ? readElement : writtenElement).SetElement(element);
  }
};

// A copied entry's port or data that the workspace cannot resolve is written into the new
// mapping as the mapping it was copied from names it, on each side the entry gives.
void KeepSidesToNothing(const VNVDataMappingDlgData& e) {
  // Only a copied entry has a mapping in pathsFrom, and mappingObject is set only once the new
  // mapping has been stored; without both there is nothing to carry over.
  IElement* from = e.pathsFrom.Get();
  IElement* made = e.mappingObject.Get();
  if (!from || !made || (e.portPath.isEmpty() && e.dataElementPath.isEmpty())) return;
  // The source side is the one the entry took its paths from, which may differ from the side
  // written: a read-written entry fills both of its sides from this single one.
  const Prop fromPort = e.pathsOfRead ? Prop::ReadPort : Prop::WrittenPort;
  const Prop fromElement = e.pathsOfRead ? Prop::ReadElement : Prop::WrittenElement;
  for (const bool read : {true, false}) {
    // A read-written entry passes for both rounds; a read entry passes only when read is true, a
    // written one only when it is false.
    if (e.kind != VNVDataMappingDlgData::kReadWritten && (e.kind == VNVDataMappingDlgData::kRead) != read) continue;
    // Only while the source still names what the entry shows.
    if (!e.port && !e.portPath.isEmpty() && NvPath(from, fromPort) == e.portPath)
      ThrowIfFailed(made->SetReferenceAs(read ? Prop::ReadPort : Prop::WrittenPort, from, fromPort));
    // Port and data are handled separately, so an entry with a resolved port and unresolved data
    // carries over the data reference alone.
    if (!e.dataElement && !e.dataElementPath.isEmpty() && NvPath(from, fromElement) == e.dataElementPath)
      ThrowIfFailed(made->SetReferenceAs(read ? Prop::ReadElement : Prop::WrittenElement, from, fromElement));
  }
}

}  // namespace

// ---- one mapping ------------------------------------------------------------------------------

VNVDataMappingDlgData::VNVDataMappingDlgData(VNVDescriptorMappingDlgData* node, IElement* mapping, int k) : owner(node) {
  // With a bad kind or no mapping the entry keeps its owner but stays otherwise unfilled.
  if (!node || k < kRead || k > kReadWritten || !mapping) return;
  kind = k;
  mappingObject = ElementPtr(mapping);
  Prop portProp = Prop::WrittenPort, elementProp = Prop::WrittenElement;
  // A read-written entry takes its port and data from the written side. When either reference
  // there does not resolve, it takes both from the read side instead, so the pair never mixes the
  // two sides.
  if (k == kRead || (k == kReadWritten && (!NvRef(mapping, portProp) || !NvRef(mapping, elementProp)))) {
    portProp = Prop::ReadPort;
    elementProp = Prop::ReadElement;
  }
  pathsOfRead = portProp == Prop::ReadPort;
  port = NvRef(mapping, portProp);
  dataElement = NvRef(mapping, elementProp);
  // A path is kept only for a reference that did not resolve; otherwise the column text comes from
  // the element itself.
  if (!port) portPath = NvPath(mapping, portProp);
  if (!dataElement) dataElementPath = NvPath(mapping, elementProp);
}

// An entry made this way has no mappingObject, which is what makes StoreMappings create a mapping
// for it.
VNVDataMappingDlgData::VNVDataMappingDlgData(VNVDescriptorMappingDlgData* node, int k, const ElementPtr& p,
                                             const ElementPtr& e)
    : owner(node) {
  if (!node || k < kRead || k > kReadWritten) return;
  kind = k;
  port = p;
  dataElement = e;
}

// The copy does not take over the mapping object, so storing it makes a new mapping instead of
// changing the source's. The source mapping is remembered in pathsFrom, also through a copy of a
// copy, for the references that KeepSidesToNothing writes. The owner is left for the caller to
// set.
VNVDataMappingDlgData::VNVDataMappingDlgData(const VNVDataMappingDlgData& other)
    : VDlgDataOf(other),
      kind(other.kind),
      port(other.port),
      dataElement(other.dataElement),
      portPath(other.portPath),
      dataElementPath(other.dataElementPath),
      pathsFrom(other.mappingObject ? other.mappingObject : other.pathsFrom),
      pathsOfRead(other.pathsOfRead) {}

QString VNVDataMappingDlgData::GetColumnText(int column) const {
  IElement* e = column == 0 ? port.Get() : column == 1 ? dataElement.Get() : nullptr;
  if (e) return ElementShortName(e);
  const QString& path = column == 0 ? portPath : column == 1 ? dataElementPath : QString();
  // An unresolved reference shows the last part of its path: "/Types/Ports/NvData" gives "NvData".
  // With no path, or for a column other than 0 and 1, the text is "-".
  return path.isEmpty() ? QStringLiteral("-") : path.section(u'/', -1);
}

// ---- the element tree -------------------------------------------------------------------------

VNVDescriptorMappingDlgData::VNVDescriptorMappingDlgData(VNVBlockDescriptorDlgData* descriptor, const ElementPtr& ramBlock)
    : owner(descriptor), dataPrototype(ramBlock) {}

// Copies the subtree deeply and links the copied children and entries to their new parent. The RAM
// block and the descriptor are not taken over: SetOwner gives the descriptor, and StoreMappings
// fetches the RAM block from it.
VNVDescriptorMappingDlgData::VNVDescriptorMappingDlgData(const VNVDescriptorMappingDlgData& other)
    : VDlgDataOf(other),
      dataType(other.dataType),
      elementIndex(other.elementIndex),
      element(other.element),
      unionMember(other.unionMember) {
  for (const auto& c : other.children) {
    VSmartPtr<VNVDescriptorMappingDlgData> copy(new VNVDescriptorMappingDlgData(*c));
    copy->parent = this;
    children.push_back(copy);
  }
  for (const auto& m : other.mappings) {
    VSmartPtr<VNVDataMappingDlgData> copy(new VNVDataMappingDlgData(*m));
    copy->owner = this;
    mappings.push_back(copy);
  }
}

// Needed after copying a tree, since the copy constructor sets parents but no descriptor.
void VNVDescriptorMappingDlgData::SetOwner(VNVBlockDescriptorDlgData* descriptor) {
  owner = descriptor;
  for (const auto& c : children) c->SetOwner(descriptor);
}

// The four values together identify the node among the descriptor's mappings. For entry 2 of an
// array held by record element "arr" they are index 2, element "arr", no member and no root; only
// the top level node names the RAM block as root. The pointers are borrowed from this node.
VNVDescriptorMappingDlgData::Target VNVDescriptorMappingDlgData::OwnTarget() const {
  return {elementIndex, element.Get(), unionMember.Get(), IsTopLevel() ? dataPrototype.Get() : nullptr};
}

// Returns the descriptor's mappings whose target equals t in all four parts, the last one in the
// model first. The result is empty when the RAM block is unset or its parent is not an NV block
// descriptor.
std::vector<ElementPtr> VNVDescriptorMappingDlgData::CollectModelMappings(const Target& t) const {
  std::vector<ElementPtr> out;
  if (!dataPrototype) return out;
  ElementPtr descriptor;
  ThrowIfFailed(dataPrototype->GetParent(&descriptor));
  int k = -1;
  if (!descriptor || FAILED(descriptor->GetModelTypeId(&k)) || k != kind::kNvBlockDescriptor) return out;
  const auto all = vmodel::Children(descriptor.Get(), kind::kNvDataMapping);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    IElement* m = it->Get();
    QVariant index;
    ThrowIfFailed(m->GetProperty(Prop::NvMappingIndex, &index));
    const int i = index.isValid() ? index.toInt() : -1;
    if (i != t.index) continue;
    if (!SameElementObject(NvRef(m, Prop::NvBlockElement).Get(), t.element)) continue;
    if (!SameElementObject(NvRef(m, Prop::NvUnionMember).Get(), t.member)) continue;
    if (!SameElementObject(NvRef(m, Prop::NvRootElement).Get(), t.root)) continue;
    out.push_back(*it);
  }
  return out;
}

// A mapping that reads and writes the same data becomes one read-written entry. One that reads
// P1.x and writes P2.y becomes a written entry followed by a read entry, both holding the same
// mapping object. A mapping that names neither side gets no entry.
void VNVDescriptorMappingDlgData::AddEntries(const Target& t) {
  for (const ElementPtr& m : CollectModelMappings(t)) {
    const ElementPtr rp = NvRef(m.Get(), Prop::ReadPort), re = NvRef(m.Get(), Prop::ReadElement);
    const ElementPtr wp = NvRef(m.Get(), Prop::WrittenPort), we = NvRef(m.Get(), Prop::WrittenElement);
    // A side whose port and data are in no file of the workspace is still the mapping's: it is
    // shown without them and kept as it stands.
    const QString rpPath = NvPath(m.Get(), Prop::ReadPort), rePath = NvPath(m.Get(), Prop::ReadElement);
    const QString wpPath = NvPath(m.Get(), Prop::WrittenPort), wePath = NvPath(m.Get(), Prop::WrittenElement);
    const bool read = rp || re || !rpPath.isEmpty() || !rePath.isEmpty();
    const bool written = wp || we || !wpPath.isEmpty() || !wePath.isEmpty();
    const bool resolved = rp && re && wp && we;
    // Two unresolved references are both null and would compare as the same element, so unless all
    // four resolve the paths must agree too: read path "/A/P" and written path "/B/P" stay two
    // entries.
    if (read && written && SameElementObject(rp.Get(), wp.Get()) && SameElementObject(re.Get(), we.Get()) &&
        (resolved || (rpPath == wpPath && rePath == wePath))) {
      AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(this, m.Get(), VNVDataMappingDlgData::kReadWritten)));
      continue;
    }
    if (written) AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(this, m.Get(), VNVDataMappingDlgData::kWritten)));
    if (read) AddMapping(VSmartPtr<VNVDataMappingDlgData>(new VNVDataMappingDlgData(this, m.Get(), VNVDataMappingDlgData::kRead)));
  }
}

// The new node belongs to children, and the returned pointer is valid as long as it stays there.
// The type may be null, as for a union member whose type does not resolve.
VNVDescriptorMappingDlgData* VNVDescriptorMappingDlgData::AddChild(const ElementPtr& type) {
  VSmartPtr<VNVDescriptorMappingDlgData> child(new VNVDescriptorMappingDlgData(owner, dataPrototype));
  child->parent = this;
  child->dataType = type;
  children.push_back(child);
  return child.Get();
}

// Rebuilds the tree from scratch, so node pointers taken earlier become invalid. Without a RAM
// block or type the tree stays empty and the result is true. A type that is not a record, array or
// union gives false, yet its top node and entries are already in place.
bool VNVDescriptorMappingDlgData::LoadMappings(IElement* type) {
  children.clear();
  if (!dataPrototype || !type) return true;
  ElementPtr resolved;
  // The type itself serves when it cannot be resolved. The top node keeps the type as given,
  // because its name appears in the path text; only the category and the expansion use the
  // resolved one.
  if (ResolveTypeReference(type, &resolved) != S_OK || !resolved) resolved = ElementPtr(type);
  VNVDescriptorMappingDlgData* top = AddChild(ElementPtr(type));
  top->AddEntries(top->OwnTarget());
  const int category = NvCategory(resolved.Get());
  if (IsRecordCategory(category)) return LoadRecordElements(top, resolved.Get());
  if (IsArrayCategory(category)) return LoadArrayElements(top, resolved.Get(), nullptr);
  if (IsUnionCategory(category)) return LoadUnionMembers(top, resolved.Get());
  return false;
}

bool VNVDescriptorMappingDlgData::LoadRecordElements(VNVDescriptorMappingDlgData* node, IElement* type) {
  if (!IsRecordCategory(NvCategory(type))) return false;
  for (const ElementPtr& e :
       NvChildrenOf(type, {kind::kApplicationRecordElement, kind::kImplementationRecordElement, kind::kSubRecordElement})) {
    const ElementPtr elementType = NvResolvedType(e.Get());
    // An element whose type does not resolve gets no node, so mappings that target it are not
    // shown.
    if (!elementType) continue;
    VNVDescriptorMappingDlgData* child = node->AddChild(elementType);
    child->element = e;
    child->AddEntries(child->OwnTarget());
    // An array element of a record is opened one level further, with the record element as holder:
    // "arr" of size 3 gives a node for "arr" and three index nodes below it. A record inside a
    // record is not opened.
    if (IsArrayCategory(NvCategory(elementType.Get())) && !LoadArrayElements(child, elementType.Get(), e)) return false;
  }
  return true;
}

// The holder is the record element whose type is the array, or null when the RAM block itself is
// the array; it goes into each index node's target, so equal indexes of two arrays in one record
// stay apart.
bool VNVDescriptorMappingDlgData::LoadArrayElements(VNVDescriptorMappingDlgData* node, IElement* type,
                                                    const ElementPtr& holder) {
  if (!IsArrayCategory(NvCategory(type))) return false;
  ElementPtr arrayElement;
  ThrowIfFailed(bo::FirstChildOfKind(type, kind::kArrayDetail, &arrayElement));
  const ElementPtr elementType = NvResolvedType(arrayElement.Get());
  // An array without a resolvable element type has no index nodes, but this does not fail the
  // load.
  if (!elementType) return true;
  QVariant size;
  ThrowIfFailed(type->GetProperty(Prop::ArraySize, &size));
  // An unset size converts to 0 and gives no nodes.
  for (int i = 0; i < size.toInt(); ++i) {
    VNVDescriptorMappingDlgData* child = node->AddChild(elementType);
    child->elementIndex = i;
    child->element = holder;
    child->AddEntries(child->OwnTarget());
  }
  return true;
}

bool VNVDescriptorMappingDlgData::LoadUnionMembers(VNVDescriptorMappingDlgData* node, IElement* type) {
  if (!IsUnionCategory(NvCategory(type))) return false;
  for (const ElementPtr& m : NvChildrenOf(type, {kind::kUnionElement})) {
    // Unlike record elements, a member whose type does not resolve still gets a node, and its
    // union member supplies the name.
    VNVDescriptorMappingDlgData* child = node->AddChild(NvResolvedType(m.Get()));
    child->unionMember = m;
    child->AddEntries(child->OwnTarget());
  }
  return true;
}

void VNVDescriptorMappingDlgData::AddMapping(const VSmartPtr<VNVDataMappingDlgData>& mapping) {
  if (!mapping) return;
  // Duplicates are judged by entry object, not by content: the read and the written entry of one
  // mapping are both accepted.
  if (std::none_of(mappings.begin(), mappings.end(), [&](const auto& m) { return m.Get() == mapping.Get(); }))
    mappings.push_back(mapping);
}

// Drops the entry from this node only; the model changes at the next StoreMappings. The entry may
// be destroyed here if the node held the last reference to it.
void VNVDescriptorMappingDlgData::RemoveMapping(const VNVDataMappingDlgData* mapping) {
  const auto it = std::find_if(mappings.begin(), mappings.end(), [&](const auto& m) { return m.Get() == mapping; });
  if (it != mappings.end()) mappings.erase(it);
}

// The kind must match exactly, so a read-written entry does not count as read or as written.
// Entries not yet stored have no mapping and never match.
bool VNVDescriptorMappingDlgData::HasMappingOfKind(IElement* mapping, int k) const {
  if (!mapping) return false;
  return std::any_of(mappings.begin(), mappings.end(), [&](const auto& m) {
    return m->kind == k && m->mappingObject && SameElementObject(m->mappingObject.Get(), mapping);
  });
}

bool VNVDescriptorMappingDlgData::StoreMappings() {
  // A copied tree has no RAM block until its descriptor has an element in the model. Until then
  // nothing is stored and the result is true.
  if (!dataPrototype && owner && owner->HasElement()) dataPrototype = owner->RamBlock();
  if (!dataPrototype) return true;
  // The root stands for the RAM block itself and has no entries to store; it only hands the block
  // down, and the top node below it carries the target with the root element.
  if (!parent) {
    for (const auto& c : children) {
      if (!c->dataPrototype) c->dataPrototype = dataPrototype;
      if (!c->StoreMappings()) return false;
    }
    return true;
  }
  ElementPtr descriptor;
  ThrowIfFailed(dataPrototype->GetParent(&descriptor));
  int k = -1;
  if (!descriptor || FAILED(descriptor->GetModelTypeId(&k)) || k != kind::kNvBlockDescriptor) return false;
  const Target t = OwnTarget();
  // One row per mapping of the element as the model holds it now, brought in line with the
  // entries: a mapping no entry holds goes, an entry's side takes its port and data (the other
  // side goes when no entry holds it), and an entry without a mapping gets a new one.
  VRowListField<VNvMappingRow> rows{kind::kNvDataMapping};
  rows.BeginLoad();
  for (const ElementPtr& m : CollectModelMappings(t)) {
    VNvMappingRow* row = rows.AddLoaded(m);
    // Whether an entry of the kind (-1: any) holds the mapping.
    const auto held = [&](int side) {
      return std::any_of(mappings.begin(), mappings.end(), [&](const auto& e) {
        return (side < 0 || e->kind == side) && e->mappingObject && SameElementObject(e->mappingObject.Get(), m.Get());
      });
    };
    // A mapping of this target without an entry was removed by the user, or named neither side
    // when it was loaded.
    if (!held(-1)) {
      row->Remove();
      continue;
    }
    for (const auto& e : mappings) {
      if (!e->mappingObject || !SameElementObject(e->mappingObject.Get(), m.Get())) continue;
      const bool read = e->kind == VNVDataMappingDlgData::kRead;
      // A stored read-written entry leaves its row untouched, since both sides already hold its
      // port and data.
      if (!read && e->kind != VNVDataMappingDlgData::kWritten) continue;
      row->SetSide(read, e->port.Get(), e->dataElement.Get());
      // If a mapping was loaded as a read and a written entry and the written one was removed, the
      // written side is cleared here and the mapping stays with its read side.
      if (!held(read ? VNVDataMappingDlgData::kWritten : VNVDataMappingDlgData::kRead)) row->SetSide(!read, nullptr, nullptr);
    }
  }
  // Pairs each new entry with its row, because the row's element exists only after the rows are
  // stored.
  std::vector<std::pair<VNVDataMappingDlgData*, VNvMappingRow*>> made;
  for (const auto& e : mappings) {
    // Entries that have a mapping were dealt with in the loop above; only new and copied ones get
    // a row here.
    if (e->mappingObject) continue;
    VNvMappingRow* row = rows.AddNew();
    row->target.index = t.index;
    row->target.element = t.element;
    row->target.member = t.member;
    row->target.root = t.root;
    if (e->kind == VNVDataMappingDlgData::kRead || e->kind == VNVDataMappingDlgData::kReadWritten)
      row->SetSide(true, e->port.Get(), e->dataElement.Get());
    if (e->kind == VNVDataMappingDlgData::kWritten || e->kind == VNVDataMappingDlgData::kReadWritten)
      row->SetSide(false, e->port.Get(), e->dataElement.Get());
    made.emplace_back(e.Get(), row);
  }
  rows.Store(descriptor.Get());
  for (const auto& [e, row] : made) {
    // The entry takes its mapping first, since KeepSidesToNothing writes into it. It also makes a
    // later store update this mapping instead of adding another.
    e->mappingObject = row->Element();
    KeepSidesToNothing(*e);
  }
  for (const auto& c : children) {
    if (!c->dataPrototype) c->dataPrototype = dataPrototype;
    if (!c->StoreMappings()) return false;
  }
  return true;
}

// Builds the text from the root down. With RAM block "Ram" of record type "RecT" and array element
// "arr", the root gives "Ram", the top node "Ram.RecT", the element "Ram.RecT.arr" and its third
// entry "Ram.RecT.arr[2]".
QString VNVDescriptorMappingDlgData::GetPathText() const {
  if (!parent) return ElementShortName(dataPrototype.Get());
  if (elementIndex == -1) {
    IElement* named = element ? element.Get() : unionMember ? unionMember.Get() : dataType.Get();
    if (!named) return QStringLiteral("-");
    return parent->GetPathText() + u'.' + ElementShortName(named);
  }
  if (!dataType) return QStringLiteral("?");
  return parent->GetPathText() + QStringLiteral("[%1]").arg(elementIndex);
}

// Built from the node's own target rather than its parents: block key K, element key E and index 2
// give "K_E[2]". The root and the top node have no such parts and share the plain block key. A
// failed element or member key is left out, while a failed block key throws.
QString VNVDescriptorMappingDlgData::Key() const {
  QString key;
  if (dataPrototype) ThrowIfFailed(dataPrototype->GetKey(&key));
  QString part;
  if (element && SUCCEEDED(element->GetKey(&part))) key += u'_' + part;
  if (unionMember && SUCCEEDED(unionMember->GetKey(&part))) key += u'_' + part;
  if (elementIndex != -1) key += QStringLiteral("[%1]").arg(elementIndex);
  return key;
}

// Appends each child ahead of its own descendants, in tree order; the node itself is not included.
void VNVDescriptorMappingDlgData::CollectDescendants(std::vector<VNVDescriptorMappingDlgData*>& out) {
  for (const auto& c : children) {
    out.push_back(c.Get());
    c->CollectDescendants(out);
  }
}

// The pointers are not owned and last only until the tree is loaded again.
std::vector<VNVDescriptorMappingDlgData*> VNVDescriptorMappingDlgData::Descendants() {
  std::vector<VNVDescriptorMappingDlgData*> out;
  CollectDescendants(out);
  return out;
}

// ---- the NV data a mapping may take -----------------------------------------------------------

VSelectNVDataElementDlgData::VSelectNVDataElementDlgData(VNVDescriptorMappingDlgData* owner) : owner_(owner) {}

// Reads the pairs already mapped and the pairs on offer. It returns false without a RAM block
// below an NV block descriptor, and true with no candidates when the descriptor has no parent.
bool VSelectNVDataElementDlgData::Load(bool) {
  mapped_.clear();
  candidates_.clear();
  if (!owner_ || !owner_->dataPrototype) return false;
  // Held to the end of the method, so that all reads of the model below happen under it.
  VWspReadAccess read;
  ElementPtr descriptor;
  ThrowIfFailed(owner_->dataPrototype->GetParent(&descriptor));
  int k = -1;
  if (!descriptor || FAILED(descriptor->GetModelTypeId(&k)) || k != kind::kNvBlockDescriptor) return false;
  for (const ComPtr<IElement>& m : vmodel::Children(descriptor.Get(), kind::kNvDataMapping)) {
    Candidate readPair{NvRef(m.Get(), Prop::ReadPort), NvRef(m.Get(), Prop::ReadElement)};
    Candidate writtenPair{NvRef(m.Get(), Prop::WrittenPort), NvRef(m.Get(), Prop::WrittenElement)};
    // Only a pair with both references resolved can be compared with a candidate, so half-resolved
    // sides are left out.
    if (readPair.port && readPair.element) mapped_.push_back(readPair);
    if (writtenPair.port && writtenPair.element) mapped_.push_back(writtenPair);
  }
  ElementPtr type;
  ThrowIfFailed(descriptor->GetParent(&type));
  if (!type) return true;
  for (const ComPtr<IElement>& port : vmodel::Children(type.Get(), kind::kPortPrototype)) {
    const ElementPtr iface = NvRef(port.Get(), Prop::PortInterface);
    if (!iface) continue;
    QVariant interfaceKind;
    ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &interfaceKind));
    // An interface with no kind set reads as 0 and is passed over like those of other kinds.
    if (interfaceKind.toInt() != 5) continue;
    for (const ComPtr<IElement>& e : vmodel::Children(iface.Get(), kind::kDataElement))
      candidates_.push_back({port, e});
  }
  return true;
}

// Port and data element must both match: when P1.x is mapped, the same element x offered through
// port P2 still counts as free.
bool VSelectNVDataElementDlgData::IsMapped(const Candidate& c) const {
  return std::any_of(mapped_.begin(), mapped_.end(), [&](const Candidate& m) {
    return SameElementObject(m.port.Get(), c.port.Get()) && SameElementObject(m.element.Get(), c.element.Get());
  });
}

std::vector<VSelectNVDataElementDlgData::Candidate> VSelectNVDataElementDlgData::GetFilteredCandidates(
    bool nonMappedOnly, const QString& filter) const {
  std::vector<Candidate> out;
  QString pattern = filter;
  // Text without a wildcard is searched anywhere in the name: "cnt" becomes "*cnt*". With one, as
  // in "cnt*", the pattern is used as typed.
  if (!pattern.isEmpty() && !HasUnescapedWildcard(pattern)) pattern = u'*' + pattern + u'*';
  const VWildcardPatternList patterns(pattern, QString());
  for (const Candidate& c : candidates_) {
    // Data elements without a data type are never offered, whatever the filter.
    if (!NvRef(c.element.Get(), Prop::DataType)) continue;
    if (nonMappedOnly && IsMapped(c)) continue;
    // A match on either the port's or the data element's name is enough; an empty filter lets
    // every name through.
    if (!pattern.isEmpty() && !patterns.Matches(ElementShortName(c.port.Get())) && !patterns.Matches(ElementShortName(c.element.Get())))
      continue;
    out.push_back(c);
  }
  return out;
}

QString VSelectNVDataElementDlgData::GetOwnerText() const { return owner_ ? owner_->GetPathText() : QString(); }
