/*
 * Edits one component prototype: its name and the component type it instantiates. The dialog data
 * loads both from the model, keeps the chosen type in a bound reference field and writes the
 * prototype in Store. The page shows that type as text and changes it through buttons that open a
 * creation sheet, a selection dialog or the type's own sheet, after which the edit is refreshed
 * from the field. Validate checks the name and type and then asks the model's rule check whether
 * the type may stand in this place. The scoped read accesses end before a dialog or a refusal
 * message is shown.
 */
#include "dialogs/components/component_prototype_sheet.h"

#include <QLineEdit>

#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/reference_tips.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;
namespace pctl = prototype_ctl;

namespace {

constexpr int kPrototypeNameLength = 128;

// The reference row ties the type edit to its buttons in the order select, create, properties.
// GetToolTipText passes the ids in the same order, so a change here has to be made there too.
constexpr VControlSpec kPrototypeControls[] = {
    {3580, VCtl::Label, "Name:", 0, 0},
    {pctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX, {}, kPrototypeNameLength},
    {pctl::kTypeGroup, VCtl::Group, "Component Type", 1, 0, 5, kAnchorStretchX},
    {3581, VCtl::Label, "Name:", 2, 0},
    {pctl::kTypeEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX, {pctl::kSelectType, pctl::kCreateType, pctl::kTypeProperties}},
};

// A null type, a failed read and an unset property give -1 instead of an exception. Callers
// compare the result with one kind, so a type whose kind cannot be read stays in the candidate
// list, and as an owner it is no composition.
int RealizationOfType(IElement* type) {
  if (!type) return -1;
  QVariant v;
  if (FAILED(type->GetProperty(Prop::ComponentKind, &v)) || v.isNull()) return -1;
  return v.toInt();
}

// Accepts null and turns a failed read into -1, so TargetComposition can pass the owner without
// testing it first.
int ModelKindOf(IElement* e) {
  int k = -1;
  if (!e || FAILED(e->GetModelTypeId(&k))) return -1;
  return k;
}

// Two pointers may stand for one model object, so identity is tried first and the model comparison
// after it. Two nulls are the same; null and an element are not.
bool SamePrototypeElement(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

// Every component type of the workspace that is no service component.
VDataItemDlgDataList NonServiceComponentTypes() {
  // Held for the whole walk, since reading the kinds and loading the candidates both read the
  // model.
  VWspReadAccess access;
  VDataItemDlgDataList list;
  for (const ComPtr<IElement>& e : WorkspaceElementsOfKind(kind::kComponentType)) {
    if (RealizationOfType(e.Get()) == kind::kServiceComponentKind) continue;
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(VDataManager::WrapObject(e.Get())));
    // A type whose dialog data fails to load is left out of the choice.
    if (candidate->Load()) list.push_back(candidate);
  }
  return list;
}

}  // namespace

VComponentPrototypeDlgData::VComponentPrototypeDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  // Hands over the function, not its result: the workspace is not walked when the sheet opens but
  // when the candidates are collected, as SelectReference does.
  componentType.SetCandidates(&NonServiceComponentTypes);
  // The owner of an existing prototype is the element that holds it.
  if (HasElement()) {
    // If the parent cannot be read or is of another kind, the owner stays as the base class set
    // it.
    ElementPtr parent;
    if (SUCCEEDED(GetElement()->GetParent(&parent)) && parent) {
      const int k = ModelKindOf(parent.Get());
      if (k == kind::kComponentType || k == kind::kEcuSwComposition) owner_ = parent;
    }
  }
}

VDialogData::ElementPtr VComponentPrototypeDlgData::ModelComponentType() const {
  if (!HasElement()) return nullptr;
  ElementPtr type;
  // A missing reference is an ordinary answer and becomes null; any other failure is thrown, so it
  // cannot pass for a prototype without a type.
  const HRESULT hr = GetElement()->GetReference(Prop::ComponentType, &type);
  if (hr == MR_E_NOT_FOUND) return nullptr;
  ThrowIfFailed(hr);
  return type;
}

bool VComponentPrototypeDlgData::SetComponentType(IElement* type) {
  // The interface test comes before the field is touched, so a refused element leaves the earlier
  // choice in place.
  if (!type || !ElementPtr(type).As<mr::objsrv::IComponentType>()) return false;
  return componentType.SetElement(type);
}

VDialogData::ElementPtr VComponentPrototypeDlgData::TargetComposition() const {
  // An ECU composition counts by its model kind alone, a component type only when its realization
  // is a composition. An owner that is, say, an application component gives null, and AskRuleCheck
  // then has no target to ask about.
  const int k = ModelKindOf(GetOwner().Get());
  if (k == kind::kEcuSwComposition) return GetOwner();
  if (k == kind::kComponentType && RealizationOfType(GetOwner().Get()) == kind::kCompositionKind) return GetOwner();
  return nullptr;
}

bool VComponentPrototypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  VDialogData::Load(complete);
  // A new prototype has nothing to read and loads successfully; an existing element must answer as
  // a component prototype before its fields are read.
  if (!HasElement()) return true;
  if (!GetElement().As<mr::objsrv::IComponentPrototype>()) return false;
  LoadFields(GetElement().Get());
  // A prototype without a component type does not open.
  return bool(componentType.Get());
}

QString VComponentPrototypeDlgData::GetToolTipText(int, int controlId) const {
  if (QString tip = ReferenceButtonTip(controlId, {{pctl::kSelectType, pctl::kCreateType, pctl::kTypeProperties}});
      !tip.isEmpty())
    return tip;
  switch (controlId) {
    case pctl::kTypeEdit: {
      // Stays empty when no type is chosen or its package cannot be read. A path read as
      // Types/Body is shown as /Types/Body.
      QString package;
      if (const ElementPtr type = ChosenComponentType()) {
        VWspReadAccess access;
        if (auto packageable = type.As<mr::objsrv::IPackageableElement>()) {
          ComPtr<mr::objsrv::IPackage> p;
          QString path;
          if (SUCCEEDED(packageable->GetPackage(&p)) && p && SUCCEEDED(::GetPackagePath(p.Get(), &path)))
            package = QStringLiteral("/") + path;
        }
      }
      return FormatText(LoadResourceString(component_text::kComponentTypeToolTip),
                        {componentType.DisplayText(), package});
    }
    default: return {};
  }
}

bool VComponentPrototypeDlgData::IsPageReadOnly(int pageIndex) const {
  // A new prototype is exempt because it has no model type yet, and page 1 stays open even when
  // the prototype's element or type is missing.
  if (IsNew() || pageIndex == 1) return false;
  return !GetElement().As<mr::objsrv::IComponentPrototype>() || !ModelComponentType();
}

bool VComponentPrototypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == pctl::kTypeEdit) return true;
  // Answered before the read-only checks below, so the chosen type can still be looked at from a
  // read-only sheet.
  if (controlId == pctl::kTypeGroup || controlId == pctl::kTypeProperties) return false;
  // A prototype of a service component keeps its type.
  if (controlId == pctl::kSelectType || (controlId == pctl::kCreateType && !IsNew())) {
    // This asks for the type in the model, not the one chosen in the sheet. A new prototype has
    // none there, so the lock does not apply to it.
    VWspReadAccess access;
    if (RealizationOfType(ModelComponentType().Get()) == kind::kServiceComponentKind) return true;
  }
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

int VComponentPrototypeDlgData::Validate() {
  // Here and below, -1 means no complaint, and another result is the control that gets the focus.
  if (const int r = CheckNameGiven(pctl::kNameEdit); r != -1) return r;
  // The uniqueness check runs for a new prototype or a changed name; an unchanged name is already
  // in use by the prototype itself. The comparison is case-sensitive, so Motor changed to motor
  // counts as renamed.
  bool renamed = true;
  if (HasElement()) {
    QString current;
    ThrowIfFailed(GetElement()->GetShortName(&current));
    renamed = QString::compare(current, name_, Qt::CaseSensitive) != 0;
  }
  if (renamed) {
    if (const int r = CheckNameUnique(kind::kComponentPrototype, name_, GetOwner(), pctl::kNameEdit); r != -1) return r;
  }
  if (!componentType.Get()) {
    ShowErrorMessage(component_text::kNoComponentType);
    return pctl::kCreateType;
  }
  // The rules need a place to judge. Without an owner validation ends here, and CreatePrototype
  // refuses to make a new prototype.
  if (!GetOwner()) return -1;
  const int r = AskRuleCheck(IsNew());
  // Only -2 goes on to the base class; a control id or -1 is already the final result.
  if (r != -2) return r;
  return VDialogData::Validate();
}

// The server's answer whether the chosen type may be placed here: the control to focus after
// the refusal was shown, -1 when there is nothing to ask, -2 when it may.
int VComponentPrototypeDlgData::AskRuleCheck(bool created) {
  // Declared outside the block so that the answer outlives the read access, which is released
  // before the refusal is shown.
  ComPtr<mr::objsrv::IRuleCheckResult> answer;
  {
    VWspReadAccess access;
    const ElementPtr chosen = ChosenComponentType();
    if (!chosen || !chosen.As<mr::objsrv::IComponentType>()) return -1;
    ComPtr<mr::objsrv::IRuleCheck> rules = ComponentRuleCheck(chosen.Get());
    if (!rules) return -1;
    // A new prototype is judged by type and target composition, an existing one by itself and its
    // new type.
    if (created) {
      const ElementPtr target = TargetComposition();
      if (!target) return -1;
      ThrowIfFailed(rules->CanInstantiate(chosen.Get(), target.Get(), &answer));
    } else {
      const ElementPtr current = ModelComponentType();
      if (!GetElement().As<mr::objsrv::IComponentPrototype>() || !current) return -1;
      // Keeping the type needs no permission, so a mere rename does not go through the rules.
      if (SamePrototypeElement(current.Get(), chosen.Get())) return -2;
      ThrowIfFailed(rules->CanChangePrototypeType(GetElement().Get(), chosen.Get(), &answer));
    }
  }
  if (ShowRuleRefusal(answer.Get(), mr::objsrv::kRuleRefusesPrototype)) return pctl::kCreateType;
  return -2;
}

bool VComponentPrototypeDlgData::CreatePrototype() {
  const ElementPtr type = ChosenComponentType();
  // The type goes into the creation arguments, so the prototype does not come into being without
  // one; Load would refuse to open it.
  if (name_.isEmpty() || !GetOwner() || !type || !type.As<mr::objsrv::IComponentType>()) return false;
  VCreateArguments arguments;
  arguments.element = type.Get();
  return CreateElementIn(GetOwner().Get(), kind::kComponentPrototype, name_, nullptr, arguments);
}

bool VComponentPrototypeDlgData::Store(bool complete) {
  VWspReadAccess access;
  const bool created = IsNew();
  // Creation comes first, because the base class and the field store below need an element to
  // write to.
  if (created && !CreatePrototype()) return false;
  if (!VDialogData::Store(complete)) return false;
  if (!HasElement() || IsReadOnly()) return true;
  // A creation has written the type already; the field then finds nothing to change.
  StoreFields(GetElement().Get());
  return true;
}

VComponentPrototypePropPage::VComponentPrototypePropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, LoadResourceString(component_text::kComponentPrototypeCaption),
                 kPrototypeControls, pctl::kNameEdit) {
  ExchangeOnlyWhenComplete();
}

bool VComponentPrototypePropPage::ToControls(VComponentPrototypeDlgData&, bool) {
  FieldsToControls();
  ShowReferenceField(pctl::kTypeEdit);
  return true;
}

QWidget* VComponentPrototypePropPage::DialogParent() {
  // A page that is not in a sheet serves as the parent itself.
  return GetSheet() ? static_cast<QWidget*>(GetSheet()) : this;
}

bool VComponentPrototypePropPage::ShowChosenType(int editId) {
  // Shared end of creating and selecting. It returns true so that both can pass its result on as a
  // change; the model keeps the old type until Store.
  ShowReferenceField(editId);
  UpdateControlStates();
  OnControlChanged();
  return true;
}

bool VComponentPrototypePropPage::CreateReference(int editId) {
  VComponentPrototypeDlgData* data = Data();
  if (editId != pctl::kTypeEdit || !data || data->IsControlReadOnly(PageIndex(), pctl::kCreateType))
    return VTypedPage::CreateReference(editId);
  // Stays null when the workspace has no default package for component types; the creation sheet
  // is then opened without one.
  mr::com::ComPtr<IElement> package;
  if (const QString* option = DefaultPackageOptionOfKind(kind::kComponentType))
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(*option)) package = item->GetObject();
  // The sheet of a new composition: its main page offers every kind but "Service".
  ComPtr<IElement> created;
  if (RunNewPropertySheet(kind::kComponentType, DialogParent(), package.Get(), kind::kCompositionKind, &created) != kModalOk ||
      !created)
    return false;
  {
    // Taken after the modal sheet has closed, so the read access is not held while the user works
    // in it.
    VWspReadAccess access;
    if (!data->SetComponentType(created.Get())) return false;
  }
  return ShowChosenType(editId);
}

bool VComponentPrototypePropPage::SelectReference(int editId) {
  VRefField* field = ReferenceField(editId);
  VComponentPrototypeDlgData* data = Data();
  if (editId != pctl::kTypeEdit || !field || !data) return VTypedPage::SelectReference(editId);
  if (data->IsReadOnly() || data->IsControlReadOnly(PageIndex(), pctl::kSelectType)) return false;
  VDataItemSet candidates;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  {
    VWspReadAccess access;
    for (const VSmartPtr<VDataItemDlgData>& c : field->CollectCandidates())
      if (c && c->GetDataItem()) candidates.insert(c->GetDataItem());
    // The current type is preselected by its model key, which finds it among candidates that are
    // separate wrapper objects.
    if (const VDialogData::ElementPtr current = data->ChosenComponentType()) config->Preselection().insert(vmodel::Key(current.Get()));
  }
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  VDataItemSelectDlg dialog(DialogParent(), &candidates, config);
  if (dialog.DoModal() != kModalOk || dialog.GetResult().empty()) return false;
  {
    VWspReadAccess access;
    const VSmartPtr<VDataItem>& item = *dialog.GetResult().begin();
    // Read before SetComponentType replaces it. Picking the same type again returns false and so
    // marks nothing as changed; without an earlier type, a pick counts as a change.
    const VDialogData::ElementPtr before = data->ChosenComponentType();
    if (!item || !data->SetComponentType(item->GetObject().Get())) return false;
    if (before && ModelObjectEqual(before.Get(), item->GetObject().Get())) return false;
  }
  return ShowChosenType(editId);
}

bool VComponentPrototypePropPage::ShowReferenceProperties(int editId) {
  VRefField* field = ReferenceField(editId);
  VComponentPrototypeDlgData* data = Data();
  if (editId != pctl::kTypeEdit || !field || !data) return VTypedPage::ShowReferenceProperties(editId);
  // Kept because ShowReferenceField overwrites the edit. If the type is renamed from Motor to
  // Drive in its sheet, the texts differ and the page counts as changed; other edits to the type
  // leave the prototype unchanged.
  const QString before = Edit(editId)->text();
  if (!refgroup::ShowProperties(field, DialogParent(), !data->IsReadOnly())) return false;
  ShowReferenceField(editId);
  if (Edit(editId)->text() != before) OnControlChanged();
  return true;
}

VComponentPrototypePropSheet::VComponentPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VComponentPrototypeDlgData(config)), parent) {
  AddSheetPages(*this, {&PageOf<VComponentPrototypePropPage>}, sheet_pages::kDescription, config);
}

