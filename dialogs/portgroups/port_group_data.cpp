#include "dialogs/portgroups/port_group_data.h"

#include <algorithm>
#include <utility>

#include "core/object/workspace_access.h"
#include "dialogs/framework/child_flag_field.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/components/component_type_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/framework/row_list_field.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/unique_names.h"

using namespace model_names;
namespace pctl = port_group_ctl;
namespace ptext = port_group_text;

namespace {

bool PgIsGroupOwnerKind(int k) { return k == kind::kComponentType || k == kind::kEcuSwComposition; }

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
  return SameElementObject(element.Get(), other.element.Get()) && SameElementObject(context.Get(), other.context.Get());
}

bool VPortGroupMember::IsOuterPort() const {
  return element && context && vmodel::TypeId(element.Get()) == kind::kPortPrototype &&
         PgIsGroupOwnerKind(vmodel::TypeId(context.Get()));
}

bool VPortGroupMember::IsInnerGroup() const {
  return element && context && vmodel::TypeId(element.Get()) == kind::kPortGroup &&
         vmodel::TypeId(context.Get()) == kind::kComponentPrototype;
}

// ---- the member entries ----------------------------------------------------------------------

// One field of rows per entry kind, one row per entry element (or one to make), its references
// the row's cells. Another tool may list a member twice: the first entry is the one listed (shown),
// a second one goes with the member when it is taken out and comes back when it is put back. An
// entry whose references resolve to no member is never listed and stays as it is.
struct VPortGroupDlgData::MemberRows {
  struct Row : VFieldRow {
    bool listed = false;
    bool dropped = false;
    // The member's place among the group's members, for the order they are shown in.
    int place = 0;
    bool Kept() const override { return !dropped; }
    bool Shown() const override { return listed && !dropped; }
  };
  struct OuterPort : Row {
    VRefField port{-1, Prop::MemberPort, -1};
    std::vector<VBoundField*> Cells() override { return {&port}; }
    VPortGroupMember Member() const {
      const ComPtr<IElement> p = port.Element();
      return {p, p ? vmodel::Owner(p.Get()) : nullptr};
    }
    void Set(const VPortGroupMember& m) { port.SetElement(m.element.Get()); }
    // The references as another group's entry names them, those to nothing with their path and DEST.
    void SetAs(IElement* entry) { port.SetAs(entry); }
  };
  struct InnerGroup : Row {
    VRefField target{-1, Prop::TargetPortGroup, -1};
    VRefField context{-1, Prop::ContextComponent, -1};
    std::vector<VBoundField*> Cells() override { return {&target, &context}; }
    VPortGroupMember Member() const { return {target.Element(), context.Element()}; }
    void Set(const VPortGroupMember& m) {
      target.SetElement(m.element.Get());
      context.SetElement(m.context.Get());
    }
    void SetAs(IElement* entry) {
      target.SetAs(entry);
      context.SetAs(entry);
    }
  };

  VRowListField<OuterPort> outer{kind::kPortGroupOuterPort};
  VRowListField<InnerGroup> inner{kind::kPortGroupInnerGroup};
  int nextPlace = 0;
  // The group whose entries the rows stand for (null: none yet).
  ComPtr<IElement> group;

  // A group never loaded (a new one) stores what it is given.
  MemberRows() { Clear(); }
  void Clear() {
    outer.BeginLoad();
    inner.BeginLoad();
    nextPlace = 0;
  }

  template <class F>
  void ForEachRow(F&& f) const {
    for (const auto& r : outer.Get()) f(*r, r->Member());
    for (const auto& r : inner.Get()) f(*r, r->Member());
  }

  bool Listed(const VPortGroupMember& m) const {
    bool found = false;
    ForEachRow([&](const Row& r, const VPortGroupMember& member) { found = found || (r.Shown() && member == m); });
    return found;
  }

  VPortGroupMembers Shown() const {
    std::vector<std::pair<int, VPortGroupMember>> shown;
    ForEachRow([&](const Row& r, const VPortGroupMember& member) {
      if (r.Shown()) shown.emplace_back(r.place, member);
    });
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    VPortGroupMembers out;
    out.reserve(shown.size());
    for (auto& s : shown) out.push_back(std::move(s.second));
    return out;
  }

  template <class R>
  void List(R* row, const VPortGroupMember& m) {
    if (Listed(m)) return;
    row->listed = true;
    row->place = nextPlace++;
  }

  // False for a port of an owner of another kind than a group's.
  bool Load(IElement* from) {
    Clear();
    group = from;
    for (const ComPtr<IElement>& entry : vmodel::Children(from, kind::kPortGroupOuterPort)) {
      OuterPort* row = outer.AddLoaded(entry);
      const VPortGroupMember m = row->Member();
      if (vmodel::TypeId(m.element.Get()) != kind::kPortPrototype || !m.context) continue;
      if (!PgIsGroupOwnerKind(vmodel::TypeId(m.context.Get()))) return false;
      List(row, m);
    }
    for (const ComPtr<IElement>& entry : vmodel::Children(from, kind::kPortGroupInnerGroup)) {
      InnerGroup* row = inner.AddLoaded(entry);
      if (const VPortGroupMember m = row->Member(); m.IsInnerGroup()) List(row, m);
    }
    return true;
  }

  template <class Field>
  static void Put(Field& field, const VPortGroupMember& m, MemberRows& rows) {
    bool back = false;
    for (const auto& r : field.Get())
      if (r->dropped && r->Member() == m) {
        r->dropped = false;
        if (r->listed) {
          // Put back, it goes last, as a new member does.
          r->place = rows.nextPlace++;
          back = true;
        }
      }
    if (back) return;
    auto* row = field.AddNew();
    row->Set(m);
    rows.List(row, m);
  }
  void Put(const VPortGroupMember& m) {
    if (Listed(m)) return;
    if (m.IsOuterPort())
      Put(outer, m, *this);
    else if (m.IsInnerGroup())
      Put(inner, m, *this);
  }

  void Drop(const VPortGroupMember& m) {
    for (const auto& r : outer.Get())
      if (r->Member() == m) r->dropped = true;
    for (const auto& r : inner.Get())
      if (r->Member() == m) r->dropped = true;
  }

  // An entry element that stands for no member shown: its references resolve to none (a second
  // entry of a member shown is not one of them).
  template <class R>
  bool StandsForNothingShown(const R& r) const {
    return r.Element() && !r.listed && !r.dropped && !Listed(r.Member());
  }

  // The rows of another group's entries (a copy stored as a new group) give way to rows of
  // entries to make: the members shown, each once, then the entries that resolve to no member,
  // written as the other group's entries name them.
  void Renew(IElement* to) {
    if (!group || SameElementObject(group.Get(), to)) return;
    const VPortGroupMembers members = Shown();
    std::vector<ComPtr<IElement>> outerAs, innerAs;
    for (const auto& r : outer.Get())
      if (StandsForNothingShown(*r)) outerAs.push_back(r->Element());
    for (const auto& r : inner.Get())
      if (StandsForNothingShown(*r)) innerAs.push_back(r->Element());
    Clear();
    for (const VPortGroupMember& m : members) Put(m);
    for (const ComPtr<IElement>& e : outerAs) outer.AddNew()->SetAs(e.Get());
    for (const ComPtr<IElement>& e : innerAs) inner.AddNew()->SetAs(e.Get());
  }

  void Store(IElement* to) {
    Renew(to);
    group = to;
    outer.Store(to);
    inner.Store(to);
  }
};

// ---- the PNC mappings ---------------------------------------------------------------------------

// One row per PNC mapping of the ECU project. Its one cell is the flag for the mapping's reference
// to the group: the reference's context composition is the project (written, not compared), its
// context component the prototype of a component type's group (none for a group of the ECU
// composition), its target the group.
struct VPortGroupDlgData::PncRows {
  struct Row : VFieldRow {
    VChildFlagField mapped{kind::kPncPortGroupRef};
    VSmartPtr<VDataItem> item;
    std::vector<VBoundField*> Cells() override { return {&mapped}; }
  };
  VRowListField<Row> rows{kind::kPncMapping};

  // The key of the group's references (none while the group has no element).
  static std::vector<VChildFlagField::KeyRef> Key(IElement* project, IElement* prototype, IElement* group) {
    if (!group) return {};
    return {{Prop::ContextComposition, project, false},
            {Prop::ContextComponent, prototype},
            {Prop::TargetPortGroup, group}};
  }
  void SetKey(const std::vector<VChildFlagField::KeyRef>& key) {
    for (const auto& r : rows.Get()) r->mapped.SetKey(key);
  }
  Row* Of(VDataItem* item) const {
    const ComPtr<IElement> mapping = item ? ComPtr<IElement>(item->GetObject()) : nullptr;
    if (!mapping) return nullptr;
    return rows.Find([&](const Row& r) { return SameElementObject(r.Element().Get(), mapping.Get()); });
  }
};

// ---- the dialog data --------------------------------------------------------------------------

VPortGroupDlgData::VPortGroupDlgData(VDialogData* parent, const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config), members_(std::make_unique<MemberRows>()), pnc_(std::make_unique<PncRows>()) {
  parent_ = parent;
  // The group's owner is the parent's element; the configuration's owner item is the context of
  // the PNC references, not the owner.
  owner_ = parent ? parent->GetElement() : nullptr;
  if (!owner_ && HasElement()) owner_ = vmodel::Owner(GetElement().Get());
}

VPortGroupDlgData::VPortGroupDlgData(const VPortGroupDlgData& other)
    : VDlgDataOf(other),
      hasPredefinedVariants(other.hasPredefinedVariants),
      members_(std::make_unique<MemberRows>(*other.members_)),
      pnc_(std::make_unique<PncRows>(*other.pnc_)) {
  // The copy's flags stand for references of its own, made when it is stored.
  for (const auto& r : pnc_->rows.Get()) {
    r->mapped.SetKey({});
    r->mapped.ForgetLoad();
  }
}

VPortGroupDlgData::~VPortGroupDlgData() = default;

QString VPortGroupDlgData::GetToolTipText(int, int controlId) const {
  if (controlId == pctl::kRemove) return LoadResourceString(ptext::kRemove);
  return ReferenceButtonTip(controlId, {{pctl::kSelectExisting, pctl::kCreateNew, pctl::kProperties}});
}

VDialogData::ElementPtr VPortGroupDlgData::GetGroupOwner() const {
  if (parent_ && parent_->HasElement()) return parent_->GetElement();
  return owner_;
}

VPortGroupMembers VPortGroupDlgData::GetMembers() const { return members_->Shown(); }

bool VPortGroupDlgData::HasMember(const VPortGroupMember& member) const { return members_->Listed(member); }

void VPortGroupDlgData::AddMember(const VPortGroupMember& member) { members_->Put(member); }

bool VPortGroupDlgData::RemoveMember(const VPortGroupMember& member) {
  if (!member.element) return false;
  const int k = vmodel::TypeId(member.element.Get());
  if (k == kind::kPortPrototype) {
    const ElementPtr owner = vmodel::Owner(member.element.Get());
    if (!PgIsGroupOwnerKind(vmodel::TypeId(owner.Get()))) return false;
  } else if (k == kind::kPortGroup) {
    if (vmodel::TypeId(member.context.Get()) != kind::kComponentPrototype) return false;
  } else {
    return true;
  }
  members_->Drop(member);
  return true;
}

VDialogData::ElementPtr VPortGroupDlgData::GetEcuProject() const {
  const VSmartPtr<VDataItem> second = config_ ? config_->GetSecondItem() : nullptr;
  const ElementPtr project = second ? ElementPtr(second->GetObject()) : nullptr;
  return vmodel::TypeId(project.Get()) == kind::kEcuProject ? project : nullptr;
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
  pnc_->rows.BeginLoad();
  hasPredefinedVariants = false;
  if (HasElement()) {
    IElement* group = GetElement().Get();
    if (!bo::Answers<mr::objsrv::IPortGroup>(group)) return false;
    if (!members_->Load(group)) return false;
  }
  // A new group lists the mappings too (none refers to it yet).
  return !HasEcuProject() || LoadPncMappings();
}

bool VPortGroupDlgData::LoadPncMappings() {
  const ElementPtr project = GetEcuProject();
  const ElementPtr prototype = GetPrototypeContext();
  if (prototype && vmodel::TypeId(prototype.Get()) != kind::kComponentPrototype) return false;
  const auto key = PncRows::Key(project.Get(), prototype.Get(), HasElement() ? GetElement().Get() : nullptr);
  for (const ComPtr<IElement>& mapping : vmodel::Children(project.Get(), kind::kPncMapping)) {
    if (PgNamesOfList(mapping.Get(), mr::objsrv::kPncPredefinedVariantsRole) != QLatin1String("-"))
      hasPredefinedVariants = true;
    PncRows::Row* row = pnc_->rows.AddNew();
    row->item = VDataManager::WrapObject(mapping.Get());
    if (!row->item) return false;
    row->mapped.SetKey(key);
    row->Bind(mapping);
  }
  return true;
}

std::vector<VPortGroupDlgData::PncMapping> VPortGroupDlgData::GetPncMappings() const {
  VWspReadAccess access;
  std::vector<PncMapping> mappings;
  mappings.reserve(pnc_->rows.Get().size());
  for (const auto& r : pnc_->rows.Get()) {
    PncMapping m{r->Element(), r->item, r->mapped.Get(), nullptr};
    if (const auto refs = r->mapped.Matching(r->Element().Get()); !refs.empty()) m.reference = refs.front();
    mappings.push_back(std::move(m));
  }
  return mappings;
}

void VPortGroupDlgData::SetPncMappingChecked(VDataItem* item, bool checked) {
  if (PncRows::Row* r = pnc_->Of(item)) r->mapped.Set(checked);
}

bool VPortGroupDlgData::IsPncMappingChecked(VDataItem* item) const {
  const PncRows::Row* r = pnc_->Of(item);
  return r && r->mapped.Get();
}

QString VPortGroupDlgData::GetPduGroupsText(IElement* mapping) {
  if (vmodel::TypeId(mapping) != kind::kPncMapping) return {};
  return PgNamesOfList(mapping, mr::objsrv::kPncPduGroupsRole);
}

QString VPortGroupDlgData::GetPredefinedVariantsText(IElement* mapping) {
  if (vmodel::TypeId(mapping) != kind::kPncMapping) return {};
  return PgNamesOfList(mapping, mr::objsrv::kPncPredefinedVariantsRole);
}

bool VPortGroupDlgData::CreateElement() {
  const ElementPtr owner = GetGroupOwner();
  if (name_.isEmpty() || !owner || !PgIsGroupOwnerKind(vmodel::TypeId(owner.Get()))) return false;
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
  members_->Store(group);
  return !HasEcuProject() || StorePncMappings();
}

bool VPortGroupDlgData::StorePncMappings() {
  const ElementPtr project = GetEcuProject();
  const ElementPtr prototype = GetPrototypeContext();
  if (prototype && vmodel::TypeId(prototype.Get()) != kind::kComponentPrototype) return false;
  // The group may have been made by this store.
  pnc_->SetKey(PncRows::Key(project.Get(), prototype.Get(), GetElement().Get()));
  pnc_->rows.Store(project.Get());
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

QString VPortGroupList::AddNamed(VPortGroupDlgData* group, const QString& base) {
  if (!group || Has(group)) return {};
  QStringList taken;
  for (const auto& g : groups_) taken << g->GetName();
  const QString name = MakeUniqueName(taken, base);
  if (name.isEmpty()) return {};
  group->SetName(name);
  Add(group);
  return name;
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
