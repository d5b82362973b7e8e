#include "dialogs/portgroups/port_group_data.h"

#include <algorithm>

#include "core/object/workspace_access.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace pctl = port_group_ctl;
namespace ptext = port_group_text;

namespace {

int PgKindOfElement(IElement* e) { return e ? vmodel::TypeId(e) : -1; }

bool PgIsGroupOwnerKind(int k) { return k == kind::kComponentType || k == kind::kEcuSwComposition; }

ComPtr<IElement> PgRefOf(IElement* e, Prop p) {
  ComPtr<IElement> target;
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

bool PgSame(IElement* a, IElement* b) { return (!a && !b) || (a && b && ModelObjectEqual(a, b)); }

// The names of a list of references: the targets' short names, or the last step of a reference
// the workspace cannot resolve; "-" for an empty list, empty for none.
QString PgNamesOfList(IElement* e, const char* role) {
  bool refused = false;
  const QList<mr::objsrv::ReferenceEntry> refs = RoleReferencesOf(e, QString::fromLatin1(role), &refused);
  if (refused) return {};
  if (refs.isEmpty()) return QStringLiteral("-");
  // From the last to the first, as the lists of the port group dialogs show the model's order.
  QStringList names;
  for (auto it = refs.crbegin(); it != refs.crend(); ++it)
    names << (it->target ? vmodel::ShortName(it->target.Get()) : it->path.section(u'/', -1));
  return names.join(QStringLiteral(", "));
}

}  // namespace

// ---- members ---------------------------------------------------------------------------------

bool VPortGroupMember::operator==(const VPortGroupMember& other) const {
  return PgSame(element.Get(), other.element.Get()) && PgSame(context.Get(), other.context.Get());
}

bool VPortGroupMember::IsOuterPort() const {
  return element && context && PgKindOfElement(element.Get()) == kind::kPortPrototype &&
         PgIsGroupOwnerKind(PgKindOfElement(context.Get()));
}

bool VPortGroupMember::IsInnerGroup() const {
  return element && context && PgKindOfElement(element.Get()) == kind::kPortGroup &&
         PgKindOfElement(context.Get()) == kind::kComponentPrototype;
}

// ---- the dialog data --------------------------------------------------------------------------

VPortGroupDlgData::VPortGroupDlgData(VDialogData* parent, const VSmartPtr<VDialogConfig>& config)
    : VDialogData(config) {
  parent_ = parent;
  // The group's owner is the parent's element; the configuration's owner item is the context of
  // the PNC references, not the owner.
  owner_ = parent ? parent->GetElement() : nullptr;
  if (!owner_ && HasElement()) owner_ = vmodel::Owner(GetElement().Get());
}

VPortGroupDlgData::VPortGroupDlgData(const VPortGroupDlgData& other)
    : VDialogData(other),
      hasPredefinedVariants(other.hasPredefinedVariants),
      members_(other.members_),
      pncMappings_(other.pncMappings_) {
  for (PncMapping& m : pncMappings_) m.reference = nullptr;
}

VSmartPtr<VDialogData> VPortGroupDlgData::Clone() const { return VSmartPtr<VDialogData>(new VPortGroupDlgData(*this)); }

QString VPortGroupDlgData::GetKindCaption() const { return LoadResourceString(ptext::kCaption); }

QString VPortGroupDlgData::GetToolTipText(int, int controlId) const {
  switch (controlId) {
    case pctl::kSelectExisting: return LoadResourceString(ptext::kSelectExisting);
    case pctl::kRemove: return LoadResourceString(ptext::kRemove);
    case pctl::kProperties: return LoadResourceString(ptext::kProperties);
    case pctl::kCreateNew: return LoadResourceString(ptext::kCreateNew);
    default: return {};
  }
}

VDialogData::ElementPtr VPortGroupDlgData::GetGroupOwner() const {
  if (parent_ && parent_->HasElement()) return parent_->GetElement();
  return owner_;
}

bool VPortGroupDlgData::HasMember(const VPortGroupMember& member) const {
  return std::find(members_.begin(), members_.end(), member) != members_.end();
}

void VPortGroupDlgData::AddMember(const VPortGroupMember& member) {
  if (!member.IsOuterPort() && !member.IsInnerGroup()) return;
  if (!HasMember(member)) members_.push_back(member);
}

bool VPortGroupDlgData::RemoveMember(const VPortGroupMember& member) {
  if (!member.element) return false;
  const int k = PgKindOfElement(member.element.Get());
  if (k == kind::kPortPrototype) {
    const ElementPtr owner = vmodel::Owner(member.element.Get());
    if (!PgIsGroupOwnerKind(PgKindOfElement(owner.Get()))) return false;
  } else if (k == kind::kPortGroup) {
    if (PgKindOfElement(member.context.Get()) != kind::kComponentPrototype) return false;
  } else {
    return true;
  }
  members_.erase(std::remove(members_.begin(), members_.end(), member), members_.end());
  return true;
}

VDialogData::ElementPtr VPortGroupDlgData::GetEcuProject() const {
  const VSmartPtr<VDataItem> second = config_ ? config_->GetSecondItem() : nullptr;
  const ElementPtr project = second ? ElementPtr(second->GetObject()) : nullptr;
  return PgKindOfElement(project.Get()) == kind::kEcuProject ? project : nullptr;
}

bool VPortGroupDlgData::HasEcuProject() const { return bool(GetEcuProject()); }

VDialogData::ElementPtr VPortGroupDlgData::GetPrototypeContext() const {
  const VSmartPtr<VDataItem> owner = config_ ? config_->GetOwner() : nullptr;
  return owner ? ElementPtr(owner->GetObject()) : nullptr;
}

bool VPortGroupDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A reload reads what the model holds: nothing of an earlier load stays.
  if (HasElement()) members_.clear();
  pncMappings_.clear();
  hasPredefinedVariants = false;
  if (HasElement()) {
    IElement* group = GetElement().Get();
    if (!bo::Answers<mr::objsrv::IPortGroup>(group)) return false;
    for (const ComPtr<IElement>& entry : vmodel::Children(group, kind::kPortGroupOuterPort)) {
      const ComPtr<IElement> port = PgRefOf(entry.Get(), Prop::MemberPort);
      if (PgKindOfElement(port.Get()) != kind::kPortPrototype) continue;
      const ComPtr<IElement> owner = vmodel::Owner(port.Get());
      if (!owner) continue;
      if (!PgIsGroupOwnerKind(PgKindOfElement(owner.Get()))) return false;
      AddMember({port, owner});
    }
    for (const ComPtr<IElement>& entry : vmodel::Children(group, kind::kPortGroupInnerGroup)) {
      const ComPtr<IElement> target = PgRefOf(entry.Get(), Prop::TargetPortGroup);
      const ComPtr<IElement> context = PgRefOf(entry.Get(), Prop::ContextComponent);
      if (PgKindOfElement(target.Get()) == kind::kPortGroup && PgKindOfElement(context.Get()) == kind::kComponentPrototype)
        AddMember({target, context});
    }
  }
  // A new group lists the mappings too (none refers to it yet).
  return !HasEcuProject() || LoadPncMappings();
}

bool VPortGroupDlgData::LoadPncMappings() {
  const ElementPtr project = GetEcuProject();
  const ElementPtr prototype = GetPrototypeContext();
  if (prototype && PgKindOfElement(prototype.Get()) != kind::kComponentPrototype) return false;
  for (const ComPtr<IElement>& mapping : vmodel::Children(project.Get(), kind::kPncMapping)) {
    if (PgNamesOfList(mapping.Get(), mr::objsrv::kPncPredefinedVariantsRole) != QLatin1String("-"))
      hasPredefinedVariants = true;
    PncMapping state;
    state.mapping = mapping;
    state.item = VDataManager::WrapObject(mapping.Get());
    if (!state.item) return false;
    if (HasElement())
      for (const ComPtr<IElement>& ref : vmodel::Children(mapping.Get(), kind::kPncPortGroupRef)) {
        if (!PgSame(PgRefOf(ref.Get(), Prop::TargetPortGroup).Get(), GetElement().Get())) continue;
        // The group of a prototype is referred to through that prototype; a group of the ECU
        // composition names no prototype.
        if (!PgSame(PgRefOf(ref.Get(), Prop::ContextComponent).Get(), prototype.Get())) continue;
        state.mapped = true;
        state.reference = ref;
        break;
      }
    pncMappings_.push_back(state);
  }
  return true;
}

VPortGroupDlgData::PncMapping* VPortGroupDlgData::PncOf(VDataItem* item) {
  const ElementPtr mapping = item ? ElementPtr(item->GetObject()) : nullptr;
  if (!mapping) return nullptr;
  for (PncMapping& m : pncMappings_)
    if (PgSame(m.mapping.Get(), mapping.Get())) return &m;
  return nullptr;
}

void VPortGroupDlgData::SetPncMappingChecked(VDataItem* item, bool checked) {
  if (PncMapping* m = PncOf(item)) m->mapped = checked;
}

bool VPortGroupDlgData::IsPncMappingChecked(VDataItem* item) const {
  const PncMapping* m = const_cast<VPortGroupDlgData*>(this)->PncOf(item);
  return m && m->mapped;
}

QString VPortGroupDlgData::GetPduGroupsText(IElement* mapping) {
  if (PgKindOfElement(mapping) != kind::kPncMapping) return {};
  return PgNamesOfList(mapping, mr::objsrv::kPncPduGroupsRole);
}

QString VPortGroupDlgData::GetPredefinedVariantsText(IElement* mapping) {
  if (PgKindOfElement(mapping) != kind::kPncMapping) return {};
  return PgNamesOfList(mapping, mr::objsrv::kPncPredefinedVariantsRole);
}

bool VPortGroupDlgData::CreateElement() {
  const ElementPtr owner = GetGroupOwner();
  if (name_.isEmpty() || !owner || !PgIsGroupOwnerKind(PgKindOfElement(owner.Get()))) return false;
  ElementPtr made;
  ThrowIfFailed(owner->CreateChild(kind::kPortGroup, name_, -1, &made));
  if (!made) return false;
  SetElement(made);
  ThrowIfFailed(made->GetKey(&key_));
  owner_ = owner;
  return true;
}

bool VPortGroupDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (IsReadOnly()) return true;
  if (!HasElement() && !CreateElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  IElement* group = GetElement().Get();
  if (!bo::Answers<mr::objsrv::IPortGroup>(group)) return false;
  // What the model holds and the dialog keeps stays (a member another tool listed twice keeps
  // both entries); what the dialog dropped goes; what it added is made.
  VPortGroupMembers wanted = members_;
  const auto keep = [&](const VPortGroupMember& m) {
    if (!HasMember(m)) return false;
    if (const auto it = std::find(wanted.begin(), wanted.end(), m); it != wanted.end()) wanted.erase(it);
    return true;
  };
  for (const ComPtr<IElement>& entry : vmodel::Children(group, kind::kPortGroupOuterPort)) {
    const ComPtr<IElement> port = PgRefOf(entry.Get(), Prop::MemberPort);
    if (PgKindOfElement(port.Get()) != kind::kPortPrototype) continue;
    const ComPtr<IElement> owner = vmodel::Owner(port.Get());
    if (!owner) continue;
    if (!PgIsGroupOwnerKind(PgKindOfElement(owner.Get()))) return false;
    if (!keep({port, owner})) ThrowIfFailed(entry->Delete());
  }
  for (const ComPtr<IElement>& entry : vmodel::Children(group, kind::kPortGroupInnerGroup)) {
    const ComPtr<IElement> target = PgRefOf(entry.Get(), Prop::TargetPortGroup);
    const ComPtr<IElement> context = PgRefOf(entry.Get(), Prop::ContextComponent);
    if (!target || PgKindOfElement(context.Get()) != kind::kComponentPrototype) continue;
    if (!keep({target, context})) ThrowIfFailed(entry->Delete());
  }
  for (const VPortGroupMember& m : wanted) {
    ElementPtr entry;
    if (m.IsOuterPort()) {
      ThrowIfFailed(group->CreateChild(kind::kPortGroupOuterPort, QString(), -1, &entry));
      if (entry) ThrowIfFailed(entry->SetReference(Prop::MemberPort, m.element.Get()));
    } else if (m.IsInnerGroup()) {
      ThrowIfFailed(group->CreateChild(kind::kPortGroupInnerGroup, QString(), -1, &entry));
      if (entry) {
        ThrowIfFailed(entry->SetReference(Prop::TargetPortGroup, m.element.Get()));
        ThrowIfFailed(entry->SetReference(Prop::ContextComponent, m.context.Get()));
      }
    }
  }
  return !HasEcuProject() || StorePncMappings();
}

bool VPortGroupDlgData::StorePncMappings() {
  const ElementPtr project = GetEcuProject();
  const ElementPtr prototype = GetPrototypeContext();
  if (prototype && PgKindOfElement(prototype.Get()) != kind::kComponentPrototype) return false;
  for (PncMapping& m : pncMappings_) {
    if (!m.mapped && m.reference) {
      ThrowIfFailed(m.reference->Delete());
      m.reference = nullptr;
    } else if (m.mapped && !m.reference) {
      ElementPtr ref;
      ThrowIfFailed(m.mapping->CreateChild(kind::kPncPortGroupRef, QString(), -1, &ref));
      if (!ref) return false;
      // The instance reference starts at the system's root composition, through the prototype
      // of a component type's group.
      ThrowIfFailed(ref->SetReference(Prop::ContextComposition, project.Get()));
      if (prototype) ThrowIfFailed(ref->SetReference(Prop::ContextComponent, prototype.Get()));
      ThrowIfFailed(ref->SetReference(Prop::TargetPortGroup, GetElement().Get()));
      m.reference = ref;
    }
  }
  return true;
}

int VPortGroupDlgData::Validate() {
  if (const int r = CheckShortName(name_, pctl::kNameEdit); r != -1) return r;
  const bool changed =
      !HasElement() || QString::compare(vmodel::ShortName(GetElement().Get()), name_, Qt::CaseSensitive) != 0;
  if (changed) {
    const std::vector<VSmartPtr<VPortGroupDlgData>>* siblings = nullptr;
    int ownerCaption = 0;
    if (auto* type = dynamic_cast<VComponentTypeDlgData*>(parent_)) {
      siblings = &type->GetPortGroups();
      ownerCaption = ptext::kComponentType;
    } else if (auto* composition = dynamic_cast<VECUCompositionDlgData*>(parent_)) {
      siblings = &composition->GetPortGroups();
      ownerCaption = ptext::kEcuComposition;
    }
    if (siblings)
      for (const auto& other : *siblings)
        if (other.Get() != this && QString::compare(other->GetName(), name_, Qt::CaseInsensitive) == 0) {
          ShowErrorMessage(ptext::kNameInOwner, {GetKindCaption().toLower(),
                                                 LoadResourceString(ownerCaption).toLower(), name_});
          return pctl::kNameEdit;
        }
    if (const ElementPtr owner = GetGroupOwner())
      if (const int r = CheckNameUnique(kind::kPortGroup, name_, owner, pctl::kNameEdit); r != -1) return r;
  }
  return VDialogData::Validate();
}

// ---- the owner's list -------------------------------------------------------------------------

VSmartPtr<VDialogConfig> MakePortGroupConfig(const VSmartPtr<VDialogConfig>& ownerConfig,
                                             const VSmartPtr<VDataItem>& group) {
  VSmartPtr<VDialogConfig> config(new VPortGroupDlgConfig);
  if (group) config->SetObject(group);
  if (ownerConfig) {
    config->SetOwner(ownerConfig->GetOwner());
    config->SetSecondItem(ownerConfig->GetSecondItem());
    config->SetEditable(ownerConfig->IsEditable());
  }
  return config;
}

void VPortGroupList::Clear() {
  groups_.clear();
  removed_.clear();
}

void VPortGroupList::Load(VDialogData* owner, const VSmartPtr<VDialogConfig>& config) {
  Clear();
  if (!owner || !owner->HasElement()) return;
  for (const ComPtr<IElement>& g : vmodel::Children(owner->GetElement().Get(), kind::kPortGroup)) {
    VSmartPtr<VPortGroupDlgData> group(new VPortGroupDlgData(owner, MakePortGroupConfig(config, VDataManager::WrapObject(g.Get()))));
    if (group->Load(false)) groups_.push_back(group);
  }
  std::stable_sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) {
    return QString::compare(a->GetName(), b->GetName(), Qt::CaseSensitive) < 0;
  });
}

void VPortGroupList::Store() {
  for (const auto& item : removed_)
    if (const VDialogData::ElementPtr e = item ? VDialogData::ElementPtr(item->GetObject()) : nullptr)
      ThrowIfFailed(e->Delete());
  removed_.clear();
  for (const auto& g : std::vector(groups_))
    if (!g->Store(false)) ThrowIfFailed(E_FAIL);
}

void VPortGroupList::Add(VPortGroupDlgData* group) {
  if (!group || Has(group)) return;
  groups_.push_back(VSmartPtr<VPortGroupDlgData>(group));
  std::stable_sort(groups_.begin(), groups_.end(), [](const auto& a, const auto& b) {
    return QString::compare(a->GetName(), b->GetName(), Qt::CaseSensitive) < 0;
  });
}

bool VPortGroupList::Has(const VDialogData* group) const {
  return std::any_of(groups_.begin(), groups_.end(), [&](const auto& g) { return g.Get() == group; });
}

void VPortGroupList::Remove(VDialogData* group) {
  const auto it = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.Get() == group; });
  if (it == groups_.end()) return;
  if ((*it)->HasElement()) removed_.push_back(VDataManager::WrapObject((*it)->GetElement().Get()));
  groups_.erase(it);
}
