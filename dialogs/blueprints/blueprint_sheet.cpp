/*
 * Edits a port prototype blueprint: its name, its port interface and the init values for that
 * interface's elements. The blueprint's dialog data holds the interface reference and a list of
 * entries, which RebuildComSpecs makes afresh after a load or an interface change. The pages work
 * on these objects; Store creates the blueprint if needed, writes the fields, drops init values
 * left from a former interface and then lets the entries write themselves. An entry tells from its
 * loaded kind and an edited flag whether it has something to write.
 */
#include "dialogs/blueprints/blueprint_sheet.h"

#include <QComboBox>

#include "core/object/workspace_access.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/reference_tips.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/ports/port_strings.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;
namespace ctl = blueprint_ctl;

namespace {

constexpr int kBlueprintCaption = 8704;   // "Port Prototype Blueprint"
constexpr int kValueGoes = 61959;         // "The init value of %s is of another kind. ..."
constexpr int kNone = VInitValueField::kNone;
constexpr int kComSpecsPage = 1;

// The interfaces whose elements take init values: sender/receiver, calibration, NV data.
bool TakesInitValues(int interfaceKind) { return interfaceKind == 1 || interfaceKind == 3 || interfaceKind == 5; }

constexpr unsigned kNewInterfaceCommands[] = {38786, 38791, 38792, 6217, 38801};

constexpr VControlSpec kBlueprintControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {7066, VCtl::Group, "Port Interface", 1, 0, 5, kAnchorStretchX},
    {7067, VCtl::Label, "Name:", 2, 0},
    {ctl::kInterfaceEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX,
     {ctl::kInterfaceSelect, ctl::kInterfaceCreate, ctl::kInterfaceProperties}, 0, 1, kNewInterfaceCommands},
};

constexpr VControlSpec kComSpecControls[] = {
    {16381, VCtl::Group, "Init Value", 0, 0, 3, kAnchorStretchX},
    {ctl::kInitValueEdit, VCtl::ReadOnlyEdit, "", 1, 0, 1, kAnchorStretchX},
    {ctl::kInitValueProperties, VCtl::Button, "...", 1, 1},
    {ctl::kInitValueKindCombo, VCtl::Combo, "", 1, 2},
};

// The position is the kind number: the combo's index is passed to SetKind as it stands, so None
// has to stay at 6, the value of kNone.
constexpr const char* kKindNames[] = {"Textual", "Numeric", "Array", "Record", "Reference", "Application", "None"};

// Gives -1 without an element or when the property cannot be read; TakesInitValues refuses -1, so
// such an interface gets no entries.
int InterfaceKindOf(IElement* e) {
  QVariant v;
  if (!e || FAILED(e->GetProperty(Prop::InterfaceKind, &v))) return -1;
  return v.toInt();
}

// Two nulls count as the same object, a null and an element do not. Different pointers may still
// stand for one model object, hence the second test.
bool SameBlueprintObject(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

}  // namespace

// ---- one entry ------------------------------------------------------------------------------

VBlueprintPortPrototypeComSpecDlgData::VBlueprintPortPrototypeComSpecDlgData(VBlueprintPortPrototypeDlgData* parent,
                                                                             const VSmartPtr<VDataItem>& element,
                                                                             bool editable)
    : VDlgDataOf(element, parent, editable), parent_(parent) {}

bool VBlueprintPortPrototypeComSpecDlgData::LoadValue(IElement* model) {
  VWspReadAccess access;
  if (!VDialogData::Load(false)) return false;
  model_ = ComPtr<IElement>(model);
  value_.SetContextText(name_ + QStringLiteral(".InitValue"));
  // A value of no known kind reads as none and stays as the file has it until the user
  // chooses a kind.
  if (!model || !value_.CopyValueOf(model)) value_.SetKind(kNone);
  // Taken after the fallback to None, so a value of unknown kind starts out unchanged and
  // StoreInto leaves it alone.
  loadedKind_ = value_.Kind();
  edited_ = false;
  return true;
}

// Going from a loaded Textual value to Numeric and back to Textual still counts as edited: the
// value was replaced by a fresh one on the way, and comparing with loadedKind_ alone would show no
// difference.
void VBlueprintPortPrototypeComSpecDlgData::SetKind(int kind) {
  if (kind == value_.Kind()) return;
  value_.SetKind(kind);
  edited_ = true;
}

bool VBlueprintPortPrototypeComSpecDlgData::IsReadOnly() const {
  return !editable_ || (parent_ && parent_->IsReadOnly());
}

// The description page shows the element's description, which belongs to the interface.
bool VBlueprintPortPrototypeComSpecDlgData::IsPageReadOnly(int pageIndex) const {
  return pageIndex >= 1 || IsReadOnly();
}

// The value's text is display only; it changes through the kind combo and the value's own sheet.
// With kind None there is nothing for the Properties button to open.
bool VBlueprintPortPrototypeComSpecDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == ctl::kInitValueEdit) return true;
  if (controlId == ctl::kInitValueProperties && value_.Kind() == kNone) return true;
  return IsReadOnly() || IsPageReadOnly(pageIndex);
}

QString VBlueprintPortPrototypeComSpecDlgData::GetToolTipText(int, int controlId) const {
  if (controlId == ctl::kInitValueEdit) return QStringLiteral("Constant : ") + value_.DisplayText(500);
  if (controlId == ctl::kInitValueProperties) return QStringLiteral("Properties");
  return {};
}

void VBlueprintPortPrototypeComSpecDlgData::StoreInto(IElement* blueprint) {
  // The unchanged test also protects a value of unknown kind: it shows as None, and without this
  // return it would be deleted below.
  if (!IsChanged() || IsReadOnly()) return;
  if (value_.Kind() == kNone || !value_.Value()) {
    if (model_) ThrowIfFailed(model_->Delete());
    model_ = nullptr;
  } else {
    const bool made = !model_;
    model_ = StoreInitValue(blueprint, model_, value_.Kind(), value_.Value().Get(), kind::kBlueprintInitValue);
    // A new init value still has to be tied to its interface element; a loaded one already has
    // that reference, since RebuildComSpecs found it by it.
    if (made && model_) ThrowIfFailed(model_->SetReference(Prop::AccessedElement, GetElement().Get()));
  }
  // The written state becomes the new baseline, so storing again without an edit writes nothing.
  loadedKind_ = value_.Kind();
  edited_ = false;
}

// ---- the blueprint --------------------------------------------------------------------------

VBlueprintPortPrototypeDlgData::VBlueprintPortPrototypeDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDialogData(config) {}

VSmartPtr<VDialogData> VBlueprintPortPrototypeDlgData::Clone() const {
  auto* copy = new VBlueprintPortPrototypeDlgData(*this);
  // Entries point back through parent_ to the data they were made for, so the copy starts with an
  // empty list until RebuildComSpecs fills it.
  copy->comSpecs.Clear();
  return VSmartPtr<VDialogData>(copy);
}

QString VBlueprintPortPrototypeDlgData::GetKindCaption() const { return LoadResourceString(kBlueprintCaption); }

// Clears the list before anything else, so a missing interface or one that takes no init values
// ends with no entries.
void VBlueprintPortPrototypeDlgData::RebuildComSpecs() {
  comSpecs.Clear();
  const ComPtr<IElement> iface = portInterface.Element();
  const int interfaceKind = InterfaceKindOf(iface.Get());
  if (!iface || !TakesInitValues(interfaceKind)) return;
  VWspReadAccess access;
  // The blueprint's init values of the interface's elements; another interface's stay in the
  // model until OK writes the new interface.
  std::vector<ComPtr<IElement>> values;
  if (HasElement()) values = vmodel::Children(GetElement().Get(), kind::kBlueprintInitValue);
  for (int elementKind : mr::objsrv::InterfaceMappingElementKinds(interfaceKind))
    for (const ComPtr<IElement>& element : vmodel::Children(iface.Get(), elementKind)) {
      ComPtr<IElement> model;
      // Matches by the element the init value refers to, not by name. Should two refer to the same
      // element, the later one is taken; an element without one gets a null model and shows None.
      for (const ComPtr<IElement>& v : values) {
        ComPtr<IElement> target;
        ThrowIfFailed(v->GetReference(Prop::AccessedElement, &target));
        if (SameBlueprintObject(target.Get(), element.Get())) model = v;
      }
      VSmartPtr<VBlueprintPortPrototypeComSpecDlgData> entry(
          new VBlueprintPortPrototypeComSpecDlgData(this, VDataManager::WrapObject(element.Get()), editable_));
      // An element whose entry fails to load is left out rather than failing the whole rebuild.
      if (entry->LoadValue(model.Get())) comSpecs.Add(VSmartPtr<VDialogData>(entry.Get()));
    }
}

bool VBlueprintPortPrototypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) {
    RebuildComSpecs();
    return true;
  }
  if (!GetElement().As<mr::objsrv::IPortPrototypeBlueprint>()) return false;
  LoadFields(GetElement().Get());
  // Has to follow LoadFields, which sets the interface the entries are made from.
  RebuildComSpecs();
  return true;
}

// Answers the id of the control to correct, or -1 when the input is accepted; a problem with the
// name is reported before a missing interface.
int VBlueprintPortPrototypeDlgData::Validate() {
  constexpr int kName = ctl::kNameEdit;
  if (const int r = ValidateNameAndSiblings(kind::kPortPrototypeBlueprint, kName); r != -1) return r;
  if (!portInterface) {
    ShowErrorMessage(port_text::kNoInterface, {GetKindCaption()});
    return ctl::kInterfaceEdit;
  }
  return -1;
}

bool VBlueprintPortPrototypeDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement()) {
    if (!GetPackageItem() || !CreateInPackage(kind::kPortPrototypeBlueprint)) return false;
    portInterface.ForgetLoad();
  }
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  const ComPtr<IElement> blueprint = GetElement();
  if (!blueprint.As<mr::objsrv::IPortPrototypeBlueprint>()) return false;
  // Asked before StoreFields writes the reference, as the answer decides below whether old init
  // values are dropped.
  const bool newInterface = portInterface.IsDirty();
  StoreFields(blueprint.Get());
  // Init values of another interface's elements go with that interface, whatever the kind of
  // the new one.
  if (newInterface) {
    // Collects the init values the entries were matched with. If the old interface had elements a
    // and b with init values and the new one offers just another element c, no entry holds either
    // value and both are deleted.
    std::vector<ComPtr<IElement>> kept;
    for (const auto& entry : comSpecs.Get())
      if (entry->ModelValue()) kept.push_back(entry->ModelValue());
    for (const ComPtr<IElement>& v : vmodel::Children(blueprint.Get(), kind::kBlueprintInitValue))
      if (std::none_of(kept.begin(), kept.end(), [&](const ComPtr<IElement>& k) { return SameBlueprintObject(k.Get(), v.Get()); }))
        ThrowIfFailed(v->Delete());
  }
  // Runs after the clean-up, so init values created here are not among those it looks through;
  // unchanged entries return at once.
  for (const auto& entry : comSpecs.Get()) entry->StoreInto(blueprint.Get());
  return true;
}

QString VBlueprintPortPrototypeDlgData::GetToolTipText(int pageIndex, int controlId) const {
  if (pageIndex == kComSpecsPage) return {};
  switch (controlId) {
    case ctl::kInterfaceEdit: {
      QString text = QStringLiteral("Port Interface : ") +
                     (portInterface ? portInterface->GetDisplayName() : QStringLiteral("<None>"));
      text += QStringLiteral("\r\nPackage          : ");
      if (portInterface) text += QLatin1Char('/') + portInterface->GetPackagePath();
      return text;
    }
    default:
      return ReferenceButtonTip(controlId, {{ctl::kInterfaceSelect, ctl::kInterfaceCreate, ctl::kInterfaceProperties}});
  }
}

// The entries follow the interface: none is made, copied or deleted in the list, which offers no
// buttons for it.
bool VBlueprintPortPrototypeDlgData::IsControlVisible(int pageIndex, int controlId) const {
  if (pageIndex == kComSpecsPage &&
      (controlId == VPrototypeListPage::kNew || controlId == VPrototypeListPage::kCopy || controlId == VPrototypeListPage::kDelete))
    return false;
  return VDialogData::IsControlVisible(pageIndex, controlId);
}

bool VBlueprintPortPrototypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (pageIndex == kComSpecsPage &&
      (controlId == VPrototypeListPage::kNew || controlId == VPrototypeListPage::kCopy || controlId == VPrototypeListPage::kDelete))
    return true;
  if (pageIndex != kComSpecsPage) {
    if (controlId == ctl::kInterfaceEdit) return true;
    if (controlId == ctl::kInterfaceProperties && !portInterface) return true;
  }
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

// ---- pages ----------------------------------------------------------------------------------

VBlueprintPortPrototypePropPage::VBlueprintPortPrototypePropPage(VSmartPtr<VDialogData> data)
    : VReferenceFollowingPage(std::move(data), kTemplateId, tr("Port Prototype Blueprint"), kBlueprintControls,
                              ctl::kNameEdit) {}

// The entries page is searched for by its type among the sheet's pages, because this page holds no
// pointer to it; one not yet initialised is passed over.
void VBlueprintPortPrototypePropPage::RebuildComSpecs() {
  if (!Data()) return;
  Data()->RebuildComSpecs();
  // The entries' page shows the new entries.
  if (VMerovanDataPropSheet* sheet = GetSheet())
    for (int i = 0; i < sheet->GetPageCount(); ++i)
      if (auto* page = dynamic_cast<VBlueprintPortPrototypeComSpecsPropPage*>(sheet->DataPage(i)); page && page->IsInitialised())
        page->DataToControls(true);
}

VBlueprintPortPrototypeComSpecPropPage::VBlueprintPortPrototypeComSpecPropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Communication Spec"), kComSpecControls, owner) {
  QStringList kinds;
  for (const char* name : kKindNames) kinds << QString::fromLatin1(name);
  Reactions().Items(ctl::kInitValueKindCombo, kinds);
  Reactions().OnChanged(ctl::kInitValueKindCombo, [this] { OnInitValueKindChanged(); });
  Reactions().OnClicked(ctl::kInitValueProperties, [this] { OnInitValueProperties(); });
}

bool VBlueprintPortPrototypeComSpecPropPage::ToControls(VBlueprintPortPrototypeComSpecDlgData& entry, bool) {
  // Filling the combo can raise its change event. While this flag is set OnInitValueKindChanged
  // returns, so showing an entry is not taken for a choice by the user.
  showing_ = true;
  Reactions().Show(ctl::kInitValueKindCombo, int(entry.Kind()));
  if (QLineEdit* edit = Edit(ctl::kInitValueEdit)) edit->setText(entry.Value().DisplayText(200));
  showing_ = false;
  return true;
}

// The Properties button depends on the entry's kind, so its state is set again after the base
// class has set the page's.
void VBlueprintPortPrototypeComSpecPropPage::UpdateControlStates() {
  VTypedNestedPage::UpdateControlStates();
  if (VBlueprintPortPrototypeComSpecDlgData* entry = Data())
    if (QWidget* properties = Control(ctl::kInitValueProperties))
      SetControlReadOnly(properties, entry->IsControlReadOnly(0, ctl::kInitValueProperties));
}

void VBlueprintPortPrototypeComSpecPropPage::OnInitValueKindChanged() {
  VBlueprintPortPrototypeComSpecDlgData* entry = Data();
  const int chosen = Reactions().Index(ctl::kInitValueKindCombo);
  // Passes over the page's own filling, a missing entry, a combo without a selection and the kind
  // already held, so the question below is asked for a real change.
  if (showing_ || !entry || chosen < 0 || chosen == entry->Kind()) return;
  // A value of another kind is not carried over: the user says whether it may go.
  if (entry->Kind() != kNone && AskYesNo(kValueGoes, {entry->GetName()}) != IDYES) {
    // After a refusal the combo still shows the new kind; showing the entry again puts it back.
    DataToControls(true);
    return;
  }
  entry->SetKind(chosen);
  DataToControls(true);
  UpdateControlStates();
  OnControlChanged();
}

void VBlueprintPortPrototypeComSpecPropPage::OnInitValueProperties() {
  VBlueprintPortPrototypeComSpecDlgData* entry = Data();
  if (!entry || !entry->Value().Value()) return;
  QWidget* parent = GetOuterSheet() ? static_cast<QWidget*>(GetOuterSheet()) : this;
  if (RunDataPropertySheet(entry->Value().Value().Get(), parent) == kModalOk && !entry->IsReadOnly()) {
    // The sheet works on the value itself and the entry's kind stays as it is, so IsChanged would
    // not notice without this mark. OK counts as an edit even when nothing was altered.
    entry->MarkEdited();
    OnControlChanged();
  }
  DataToControls(true);
}

VBlueprintPortPrototypeComSpecPropSheet::VBlueprintPortPrototypeComSpecPropSheet(VNotifyParent* owner)
    : VChildNestedPropSheet(owner) {
  // The order matters: the description has to be page 1, since an entry's IsPageReadOnly locks the
  // pages from index 1 on.
  AddChildPage(new VBlueprintPortPrototypeComSpecPropPage(owner));
  AddChildPage(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner));
}

VBlueprintPortPrototypeComSpecsPropPage::VBlueprintPortPrototypeComSpecsPropPage(VSmartPtr<VDialogData> data)
    : VPrototypeListPage(std::move(data), kTemplateId, QStringLiteral("Communication Spec"),
                         ChildListOf(&VBlueprintPortPrototypeDlgData::comSpecs)) {
  SetChildSheet(new VBlueprintPortPrototypeComSpecPropSheet(this));
}

// ---- the sheet ------------------------------------------------------------------------------

VBlueprintPortPrototypePropSheet::VBlueprintPortPrototypePropSheet(const VSmartPtr<VDialogConfig>& config,
                                                                   QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VBlueprintPortPrototypeDlgData(config)), parent) {
  // The interface page goes in first and the entries page second, which gives the latter the index
  // 1 of kComSpecsPage that the tips, the button rules and the start page rely on.
  AddDataPage(new VBlueprintPortPrototypePropPage(GetDlgData()));
  comSpecsPage_ = new VBlueprintPortPrototypeComSpecsPropPage(GetDlgData());
  AddDataPage(comSpecsPage_);
  AddSheetPages(*this, {}, sheet_pages::kPackageAndDescription, config);
}

// The name is that of the interface's element, since an entry wraps the element and bears its
// name.
void VBlueprintPortPrototypePropSheet::SetComSpecToSelect(const QString& name) {
  comSpecsPage_->SetNameToSelect(name);
  SetStartPage(kComSpecsPage);
}
