/*
 * Runs the dialogs in which a sender/receiver interface is edited together with its data element
 * and mode declaration group prototypes. The sheet builds one interface data object that owns both
 * child lists; the pages work on its fields and children, Validate names the control to return to,
 * and Store writes the children into the model. The configuration's flags or the stored
 * InterfaceKind make the interface an nv-data or mode-switch one, which decides the second page
 * and which controls are locked. After the data elements are stored, the com specs of ports typed
 * by the interface are brought into line with a changed queued flag.
 */
#include "dialogs/interfaces/sr_interface.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/com_spec_functions.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/reference_tips.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

constexpr int kNameLabel = 3574;

constexpr VControlSpec kSRInterfaceControls[] = {
    {kNameLabel, VCtl::Label, "Name:", 0, 0},
    {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {interface_ctl::kServiceCheck, VCtl::Check, "Is service interface", 1, 1},
};

// Each helper returns the next free row, so the blocks stack without fixed numbers: type and
// constraint start at row 2 and return 6, calibration access returns 8, and the handle-invalid
// group takes row 8 with its radios in row 9. Adding a row to a helper moves what follows.
std::vector<VControlSpec> BuildDataElementControls() {
  std::vector<VControlSpec> c = {
      {kNameLabel, VCtl::Label, "Name:", 0, 0},
      {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
      {sr_ctl::kQueuedCheck, VCtl::Check, "Use queued communication", 1, 0, 5},
  };
  int row = AppendTypeAndConstraintControls(c, 2, kDataElementTypeCommands);
  row = AppendCalibrationAccessControls(c, row);
  c.insert(c.end(), {
      {sr_ctl::kHandleInvalidGroup, VCtl::Group, "Handle Invalid", row, 0, 5, kAnchorStretchX},
      {sr_ctl::kHandleKeep, VCtl::Radio, "Keep", row + 1, 0},
      {sr_ctl::kHandleReplace, VCtl::Radio, "Replace", row + 1, 1},
      {sr_ctl::kHandleNone, VCtl::Radio, "None", row + 1, 2},
  });
  return c;
}

// The table is built at the first call and lives until the program ends, so pages may keep
// referring to it.
const std::vector<VControlSpec>& DataElementControls() {
  static const std::vector<VControlSpec> controls = BuildDataElementControls();
  return controls;
}

constexpr VControlSpec kModeGroupPrototypeControls[] = {
    {kNameLabel, VCtl::Label, "Name:", 0, 0},
    {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {16362, VCtl::Group, "Mode Declaration Group", 1, 0, 5, kAnchorStretchX},
    {sr_ctl::kModeGroupEdit, VCtl::Reference, "", 2, 0, 1, kAnchorStretchX,
     {sr_ctl::kModeGroupSelect, sr_ctl::kModeGroupCreate, sr_ctl::kModeGroupProperties}},
};

// The package path of a packageable element (empty for another).
QString InterfaceRefPackagePath(IElement* e) {
  auto packageable = ComPtr<IElement>(e).As<mr::objsrv::IPackageableElement>();
  ComPtr<mr::objsrv::IPackage> package;
  QString path;
  // A successful call can still yield no package, hence the extra test; any step that fails gives
  // the empty path instead of an exception, as the path is only for display.
  if (packageable && SUCCEEDED(packageable->GetPackage(&package)) && package &&
      SUCCEEDED(::GetPackagePath(package.Get(), &path)))
    return path;
  return {};
}

// "Label : name" and the package line of a reference's tool tip.
QString ReferenceTip(const QString& label, const VRefField& field, const QString& packageLabel) {
  // With no reference set, the first line reads for example "Data Type : <None>" and the second
  // line is the bare package label; the slash and path come only with an element.
  QString text = label + (field.Get() ? field->GetDisplayName() : QStringLiteral("<None>"));
  text += QStringLiteral("\n") + packageLabel;
  if (ComPtr<IElement> e = field.Element()) text += QStringLiteral("/") + InterfaceRefPackagePath(e.Get());
  return text;
}

// The element a com spec is of (null when it names none the model holds).
ComPtr<IElement> AccessedElementOf(IElement* comSpec) {
  ComPtr<IElement> element;
  const HRESULT hr = comSpec->GetReference(Prop::AccessedElement, &element);
  // Not found is an ordinary answer here, so the error info it left is cleared and null returned;
  // other failures throw.
  if (hr == MR_E_NOT_FOUND) {
    mr::com::ClearErrorInfo();
    return nullptr;
  }
  ThrowIfFailed(hr);
  return element;
}

// A property without a value reads as false, while a failed read throws.
bool BoolOf(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v.toBool();
}

// A data element that became queued (or stopped being queued) needs com specs of the other form
// in the ports typed by its interface: each com spec of the old form is replaced by one of the
// new form on the same side, with the attributes both forms hold.
void AdaptComSpecsToQueued(IElement* interfaceElement, const std::vector<ComPtr<IElement>>& elements) {
  // Runs after the elements are stored, because the wanted form is read from each element's Queued
  // property in the model and not from a dialog field.
  ComPtr<mr::objsrv::ICollection> ports;
  ThrowIfFailed(interfaceElement->GetReferrersOfKind(kind::kPortPrototype, &ports));
  for (const ComPtr<IElement>& port : vmodel::Items(ports.Get()))
    for (const ComPtr<IElement>& spec : child_store::ChildrenOf(port.Get(), kind::kSenderReceiverComSpec)) {
      const ComPtr<IElement> accessed = AccessedElementOf(spec.Get());
      if (!accessed || std::none_of(elements.begin(), elements.end(),
                                    [&](const ComPtr<IElement>& e) { return ModelObjectEqual(e.Get(), accessed.Get()); }))
        continue;
      const bool queued = BoolOf(accessed.Get(), Prop::Queued);
      // A com spec already in the wanted form is left alone, so running this again replaces
      // nothing.
      if (BoolOf(spec.Get(), Prop::Queued) == queued) continue;
      QVariant direction;
      ThrowIfFailed(spec->GetProperty(Prop::Direction, &direction));
      // Direction 0 is side 0 and any other value side 1. The role index for the new child is the
      // side itself for the non-queued form and the side plus 4 for the queued one: a side 1 spec
      // of an element that became queued is created with 5.
      const int side = direction.toInt() == 0 ? 0 : 1;
      ComPtr<IElement> replacement;
      ThrowIfFailed(port->CreateChild(kind::kSenderReceiverComSpec, QString(), queued ? side + 4 : side, &replacement));
      ThrowIfFailed(replacement->SetReference(Prop::AccessedElement, accessed.Get()));
      // The old com spec is the source of the copy, so it is deleted only after its attributes
      // have been taken over.
      CopySenderReceiverComSpecAttributes(spec, replacement);
      ThrowIfFailed(spec->Delete());
    }
}

}  // namespace

// ---- calibration access

void VPrototypeAccessField::ToControl(QWidget* control) const {
  // An unspecified access is displayed as the entry with value 1, but the field keeps
  // kNotSpecified. FromControl is the counterpart: it leaves the field untouched when it finds
  // that same entry, so opening and confirming a sheet does not write an access the element never
  // had. Choosing another entry goes through the base class as usual.
  VEnumField::ToControl(control);
  if (Get() != kNotSpecified) return;
  if (auto* combo = qobject_cast<QComboBox*>(control)) combo->setCurrentIndex(combo->findData(1));
}

bool VPrototypeAccessField::FromControl(QWidget* control, VFieldError* error) {
  // "NotAccessible" as shown for an access the element leaves out changes nothing.
  auto* combo = qobject_cast<QComboBox*>(control);
  if (Get() == kNotSpecified && combo && combo->currentData().toInt() == 1) return true;
  return VEnumField::FromControl(control, error);
}

// ---- data element prototype

VDataElementPrototypeDlgData::VDataElementPrototypeDlgData(VSRPortInterfaceDlgData* parent,
                                                           const VSmartPtr<VDataItem>& item, bool editable)
    : VInterfaceChildDlgData(parent, item, editable, QStringLiteral("Element")) {
  handleInvalid.ShowAsRadios(kHandleInvalidRadios);
  // Data references, axes and characteristic tables are no data element types.
  dataType.SetCandidates([] { return DataTypesWithout(
        {DataTypeCategory::kDataReference, DataTypeCategory::kAxis, DataTypeCategory::kCharacteristicTable}); });
}

bool VDataElementPrototypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A new data element, or one whose interface is not in the model yet, has nothing to read and
  // keeps its initial field values; that counts as success. An element of another role makes the
  // load fail.
  if (!HasElement() || !parent_ || !parent_->HasElement()) return true;
  if (!GetElement().As<mr::objsrv::IDataElement>()) return false;
  LoadFields(GetElement().Get());
  return true;
}

// Goes by the type the field holds now, not the stored one, so the read-only states follow a type
// just picked in the dialog.
bool VDataElementPrototypeDlgData::IsUnionType() const {
  ComPtr<IElement> type = dataType.Element();
  return IsUnionCategory(CategoryOfType(type.Get()));
}

int VDataElementPrototypeDlgData::Validate() {
  return ValidateTypedChild(*this, parent_, &VSRPortInterfaceDlgData::AllChildren, dataType,
                            interface_text::kDataElementTypeMissing);
}

void VDataElementPrototypeDlgData::StoreInto(IElement* element) { StoreFields(element); }

// Gives one entry for each port that would lose something if the element became queued, and an
// empty text when there is nothing to ask about: for a new element, or for one the model already
// holds as queued. OnQueuedToggled uses the text in its question.
QString VDataElementPrototypeDlgData::PortsLosingValues() const {
  if (!HasElement() || !parent_ || !parent_->HasElement() || BoolOf(GetElement().Get(), Prop::Queued)) return {};
  VWspReadAccess access;
  // What a com spec of the non-queued form holds and the queued form does not, by its name.
  const std::pair<Prop, int> kDropped[] = {{Prop::AliveTimeout, interface_text::kLostAliveTimeout},
                                           {Prop::ReceiveFilter, interface_text::kLostReceiveFilter},
                                           {Prop::HandleNeverReceived, interface_text::kLostHandleNeverReceived},
                                           {Prop::EnableUpdate, interface_text::kLostEnableUpdate}};
  ComPtr<mr::objsrv::ICollection> typed;
  ThrowIfFailed(parent_->GetElement()->GetReferrersOfKind(kind::kPortPrototype, &typed));
  QString lines;
  for (const ComPtr<IElement>& port : vmodel::Items(typed.Get())) {
    QStringList lost;
    // Several com specs of one port can hold the same attribute; its name is listed once for the
    // port.
    const auto add = [&lost](int text) {
      if (const QString name = LoadResourceString(text); !lost.contains(name)) lost << name;
    };
    for (const ComPtr<IElement>& spec : child_store::ChildrenOf(port.Get(), kind::kSenderReceiverComSpec)) {
      const ComPtr<IElement> accessed = AccessedElementOf(spec.Get());
      // Only non-queued com specs of this very element count; those of other elements in the same
      // port are passed over.
      if (!accessed || !ModelObjectEqual(accessed.Get(), GetElement().Get()) || BoolOf(spec.Get(), Prop::Queued)) continue;
      // The initial value is a child element and not a property, so it is looked for separately
      // from the table above.
      if (!vmodel::Children(spec.Get(), kind::kInitValueSpec).empty()) add(interface_text::kLostInitValue);
      // (A sender's com spec has none of these: the object server refuses the read.)
      for (const auto& [prop, text] : kDropped)
        if (QVariant v; SUCCEEDED(spec->GetProperty(prop, &v)) && !v.isNull()) add(text);
    }
    if (lost.isEmpty()) continue;
    QString path;
    ThrowIfFailed(port->GetPath(&path));
    lines += FormatText(LoadResourceString(dlg_text::kReferencingLine),
                        {FormatText(LoadResourceString(interface_text::kPortLosingValues), {path, lost.join(QStringLiteral(", "))})});
  }
  return lines;
}

QString VDataElementPrototypeDlgData::GetToolTipText(int, int id) const {
  if (id == sr_ctl::kDataTypeEdit) return ReferenceTip(QStringLiteral("Data Type : "), dataType, QStringLiteral("Package    : "));
  if (id == sr_ctl::kConstraintEdit)
    return ReferenceTip(QStringLiteral("Data Constraint : "), dataConstraint, QStringLiteral("Package    : "));
  return ReferenceButtonTip(id, {{sr_ctl::kDataTypeSelect, sr_ctl::kDataTypeCreate, sr_ctl::kDataTypeProperties},
                                {sr_ctl::kConstraintSelect, sr_ctl::kConstraintCreate, sr_ctl::kConstraintProperties}});
}

// The answer depends on field values as they stand (type, constraint, queued), so a page must
// write a changed control into its field before it updates the control states.
bool VDataElementPrototypeDlgData::IsControlReadOnly(int, int id) const {
  switch (id) {
    case sr_ctl::kDataTypeEdit:
    // The reference edits do not take typed text; the reference is changed with the buttons beside
    // them.
    case sr_ctl::kConstraintEdit:
      return true;
    // The frames around the type and constraint stay enabled even when the element is read-only,
    // which leaves the properties buttons inside them usable.
    case 16193:
    case 6834:
      return false;
    // Looking at the referenced element needs just a reference, so this ignores IsReadOnly.
    case sr_ctl::kDataTypeProperties:
      return !dataType;
    case sr_ctl::kConstraintProperties:
      return !dataConstraint;
    case sr_ctl::kQueuedCheck:
      return (parent_ && parent_->IsNvData()) || IsReadOnly();
    case sr_ctl::kHandleInvalidGroup:
    case sr_ctl::kHandleKeep:
    case sr_ctl::kHandleReplace:
    case sr_ctl::kHandleNone:
    case sr_ctl::kCalibrationAccessCombo:
      // Handling of invalid values and calibration access are closed for a union type and for a
      // queued element; OnQueuedToggled sets the access to 1 when the flag is ticked.
      return IsUnionType() || queued.Get() || IsReadOnly();
    default:
      return IsReadOnly();
  }
}

bool VDataElementPrototypeDlgData::IsControlVisible(int, int id) const {
  // Relies on the group and its radios having consecutive ids, with the group lowest and "None"
  // highest; a control given an id in between would be hidden for nv-data interfaces too.
  const bool handleInvalid = id >= sr_ctl::kHandleInvalidGroup && id <= sr_ctl::kHandleNone;
  return !(handleInvalid && parent_ && parent_->IsNvData());
}

// ---- mode declaration group prototype

bool VModeDeclarationGroupPrototypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (HasElement()) {
    if (!GetElement().As<mr::objsrv::IModeDeclarationGroupPrototype>()) return false;
    LoadFields(GetElement().Get());
    return true;
  }
  // A new prototype names the first group of the workspace.
  const VDataItemDlgDataList& groups = modeGroup.CollectCandidates();
  // When the workspace has no group the reference stays empty, and the interface's Validate then
  // refuses the new prototype in a mode-switch interface.
  if (!groups.empty()) modeGroup.Set(groups.front());
  return true;
}

int VModeDeclarationGroupPrototypeDlgData::Validate() {
  // A result of -1 means no objection; anything else is the control to return to. The name is
  // checked against the children of both lists, and the base class is asked only once the name has
  // passed.
  if (const int r = CheckChildName(*this, parent_, &VSRPortInterfaceDlgData::AllChildren, interface_ctl::kNameEdit,
                                   {.readOnlyReferences = true});
      r != -1)
    return r;
  return VDialogData::Validate();
}

void VModeDeclarationGroupPrototypeDlgData::StoreInto(IElement* element) { StoreFields(element); }

QString VModeDeclarationGroupPrototypeDlgData::GetToolTipText(int, int id) const {
  if (id == sr_ctl::kModeGroupEdit)
    return ReferenceTip(QStringLiteral("Mode Declaration Group : "), modeGroup,
                        QStringLiteral("Package                             : "));
  return ReferenceButtonTip(id, {{sr_ctl::kModeGroupSelect, sr_ctl::kModeGroupCreate, sr_ctl::kModeGroupProperties}});
}

bool VModeDeclarationGroupPrototypeDlgData::IsControlReadOnly(int, int id) const {
  switch (id) {
    // An interface takes one prototype through this page, so New is open only while the list is
    // empty, and Copy is closed throughout.
    case VPrototypeListPage::kNew:
      return (parent_ && !parent_->ModeGroups().empty()) || IsReadOnly();
    case VPrototypeListPage::kCopy:
    case sr_ctl::kModeGroupEdit:
      return true;
    case sr_ctl::kModeGroupProperties:
      return !modeGroup;
    case 16362:
      return false;
    default:
      return IsReadOnly();
  }
}

// ---- interface

VSRPortInterfaceDlgData::VSRPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config)
    : VPortInterfaceDlgData(config) {
  // New names are chosen against both lists together, so a data element does not get the name of a
  // mode group prototype or the other way round.
  const auto allNames = [](const VSRPortInterfaceDlgData* i) { return NamesOf(i->AllChildren()); };
  dataElements.ListReversed().SetTakenNames(allNames).SetOnNew([](VSRPortInterfaceDlgData* i, VDataElementPrototypeDlgData* c) {
    // The default type is set at the end of the interface's Load; a data element added while there
    // is none starts without a type.
    if (!i->DefaultDataType()) return;
    VWspReadAccess access;
    c->dataType.SetElement(ComPtr<IElement>(i->DefaultDataType()->GetObject()).Get());
  });
  modeGroups.ListReversed().SetTakenNames(allNames);
  if (auto* c = dynamic_cast<VPortInterfaceDlgConfig*>(config.Get())) {
    // The flags decide for a new interface. For an existing one the stored kind can only switch a
    // flag on (5 is nv data, 4 mode switch); if it cannot be read, the flags stand as given.
    nvData_ = c->GetFlag(VPortInterfaceDlgConfig::kNvDataFlag);
    modeSwitch_ = c->GetFlag(VPortInterfaceDlgConfig::kModeSwitchFlag);
  }
  // An existing interface is of the kind its element is.
  if (HasElement()) {
    QVariant kindValue;
    if (SUCCEEDED(GetElement()->GetProperty(Prop::InterfaceKind, &kindValue))) {
      if (kindValue.toInt() == 5) nvData_ = true;
      if (kindValue.toInt() == 4) modeSwitch_ = true;
    }
  }
}

// Children keep a pointer to the interface they were made for, so the copy starts with empty lists
// instead of children that belong to the original. Its Load fills the lists and the default type
// again.
VSmartPtr<VDialogData> VSRPortInterfaceDlgData::Clone() const {
  auto* copy = new VSRPortInterfaceDlgData(*this);
  copy->dataElements.Clear();
  copy->modeGroups.Clear();
  copy->defaultDataType_ = nullptr;
  return VSmartPtr<VDialogData>(copy);
}

// Mode group prototypes come before data elements. Name checks and the choice of new names both
// use this combined list.
VDialogDataList VSRPortInterfaceDlgData::AllChildren() const { return ChildrenOf(modeGroups.Get(), dataElements.Get()); }

bool VSRPortInterfaceDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // The lists are emptied first, so that loading again does not list children twice.
  dataElements.Clear();
  modeGroups.Clear();
  if (HasElement()) {
    // Unlike the children, which return false for an element of another role, the interface throws
    // here.
    if (!GetElement().As<mr::objsrv::ISenderReceiverInterfaceRole>())
      ThrowIfFailed(mr::com::Fail(E_POINTER, QStringLiteral("The element is no sender/receiver interface.")));
    LoadFields(GetElement().Get());
    dataElements.Load(this, GetElement().Get(), editable_);
    modeGroups.Load(this, GetElement().Get(), editable_);
  } else if (IsModeSwitch()) {
    // A new mode-switch interface starts with one prototype. Its own Load runs before it joins the
    // list and points it to the first group of the workspace, if there is one.
    VSmartPtr<VModeDeclarationGroupPrototypeDlgData> child(new VModeDeclarationGroupPrototypeDlgData(this, nullptr, editable_));
    child->Load(false);
    modeGroups.AddNamed(this, VSmartPtr<VDialogData>(child.Get()), modeGroups.BaseName());
  }
  defaultDataType_ = DefaultElementDataType();
  return true;
}

int VSRPortInterfaceDlgData::Validate() {
  if (const int r = ValidateInterface(false); r != -1) return r;
  if (IsModeSwitch()) {
    // The list page's control id is returned, so the user lands on the page where the prototype is
    // missing. Interfaces of other kinds skip these checks.
    if (modeGroups.empty()) {
      ShowErrorMessage(interface_text::kNoModeGroupPrototype);
      return sr_ctl::kModeGroupList;
    }
    // A prototype of the files whose group lies outside the workspace is kept as it is until the
    // user changes the group, as a data element without its type.
    for (const auto& m : modeGroups.Get())
      if (!m->modeGroup && (!m->HasElement() || m->modeGroup.IsDirty())) {
        ShowErrorMessage(interface_text::kModeGroupMissing);
        return sr_ctl::kModeGroupList;
      }
  }
  return -1;
}

bool VSRPortInterfaceDlgData::Store(bool complete) {
  return StoreInterface(complete, InterfaceKind(), [this](IElement* element) {
    // Collects the elements whose queued flag the user changed. New elements are left out by
    // WasLoaded, as no port can refer to them yet. The com specs are adapted once the whole list
    // is stored, since that step reads the flag back from the model.
    std::vector<ComPtr<IElement>> requeued;
    dataElements.Store(element, [&requeued](VDataElementPrototypeDlgData* c, IElement* e) {
      if (c->queued.WasLoaded() && c->queued.IsDirty()) requeued.emplace_back(e);
      c->StoreInto(e);
    });
    if (!requeued.empty()) AdaptComSpecsToQueued(element, requeued);
    modeGroups.Store(
        element, [](VModeDeclarationGroupPrototypeDlgData* c, IElement* e) { c->StoreInto(e); },
        [](VModeDeclarationGroupPrototypeDlgData* c) { return bool(c->modeGroup); });
  });
}

// Nv data takes precedence. An existing interface that holds mode group prototypes is captioned as
// a mode interface even if its kind is not mode switch.
QString VSRPortInterfaceDlgData::GetKindCaption() const {
  if (nvData_) return LoadResourceString(interface_text::kNvDataInterfaceCaption);
  if (IsModeSwitch() || (HasElement() && !modeGroups.empty()))
    return LoadResourceString(interface_text::kModeInterfaceCaption);
  return LoadResourceString(interface_text::kSRInterfaceCaption);
}

bool VSRPortInterfaceDlgData::IsControlReadOnly(int page, int id) const {
  // An nv-data interface can give up its service flag but not gain it: the box is open while the
  // field is true and locked once it is false.
  if (nvData_ && id == interface_ctl::kServiceCheck) return !service.Get() || IsReadOnly();
  // As on the prototype page, a mode-switch interface is held to one prototype: New opens again
  // only after the existing one is removed, and Copy stays closed.
  if (IsModeSwitch() && id == VPrototypeListPage::kNew) return !modeGroups.empty() || IsReadOnly();
  if (IsModeSwitch() && id == VPrototypeListPage::kCopy) return true;
  return VDialogData::IsControlReadOnly(page, id);
}

// ---- pages

VMerovanDataPropPage* NewPortInterfacePropPage(VSmartPtr<VDialogData> data) {
  return new VTypedPage<VDialogData>(std::move(data), 14232, QObject::tr("Properties"), kSRInterfaceControls,
                                     interface_ctl::kNameEdit);
}

VDataElementPrototypePropPage_AR4::VDataElementPrototypePropPage_AR4(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), DataElementControls(), owner, interface_ctl::kNameEdit) {
  // The queued flag may be put back by its question.
  MarksChangesItself({sr_ctl::kQueuedCheck});
  // Because the check box is exempted from automatic change marking, the handler reports the
  // change itself, and does so only when the new state is kept.
  Reactions().OnClicked(sr_ctl::kQueuedCheck, [this] { OnQueuedToggled(); });
  SeparateCreationCategories(this, sr_ctl::kDataTypeCreate);
  NarrowSelectButtons(this, {sr_ctl::kDataTypeSelect, sr_ctl::kConstraintSelect});
}

void VDataElementPrototypePropPage_AR4::UpdateControlStates() { VTypedNestedPage::UpdateControlStates(); }

bool VDataElementPrototypePropPage_AR4::SelectReference(int editId) {
  // Data types have their own selection; the constraint goes through the base class.
  if (editId != sr_ctl::kDataTypeEdit) return VMerovanDataNestedPropPage::SelectReference(editId);
  return SelectDataTypeOnPage(this, editId, true);
}

void VDataElementPrototypePropPage_AR4::OnQueuedToggled() {
  VDataElementPrototypeDlgData* e = Element();
  if (!e) return;
  // The ports' com specs become queued ones at the interface's OK: what only the non-queued form
  // holds would go.
  if (Reactions().Checked(sr_ctl::kQueuedCheck))
    if (const QString ports = e->PortsLosingValues(); !ports.isEmpty())
      if (AskYesNo(interface_text::kQueuedDropsValues, {e->GetName(), ports, e->GetName()}) != IDYES) {
        // Any answer but Yes unticks the box and leaves before the field is written, so neither
        // the element nor the sheet counts as changed.
        Reactions().Show(sr_ctl::kQueuedCheck, false);
        return;
      }
  // The field has to be written before UpdateControlStates below, because IsControlReadOnly looks
  // at the field and not at the check box.
  ControlToField(sr_ctl::kQueuedCheck);
  // A queued element is not accessible to calibration.
  if (e->queued.Get()) {
    // The value 1 is the entry VPrototypeAccessField shows for an unspecified access; here it is
    // really set, so it will be stored. Clearing the queued flag later leaves it at 1.
    e->calibrationAccess.Set(1);
    FieldToControl(sr_ctl::kCalibrationAccessCombo);
  }
  UpdateControlStates();
  OnControlChanged();
}

VModeDeclarationGroupPrototypePropPage::VModeDeclarationGroupPrototypePropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kModeGroupPrototypeControls, owner, interface_ctl::kNameEdit) {
  NarrowSelectButtons(this, {sr_ctl::kModeGroupSelect});
}

VDataElementPrototypesPropPage::VDataElementPrototypesPropPage(VSmartPtr<VDialogData> data)
    : VTypedDataPage(std::move(data), kTemplateId, QStringLiteral("Data Element Prototypes"),
                     ChildListOf(&VSRPortInterfaceDlgData::dataElements), &MakeChildPageSheet<VDataElementPrototypePropPage_AR4>,
                     VListMenu::kElements) {
  // A copied data element comes in with its settings, a copied data type as an element of it.
  TakePasted({mr::objsrv::kind::kDataElement, mr::objsrv::kind::kDataType}, [](VDialogData* child, IElement* source, int kind) {
    auto* element = dynamic_cast<VDataElementPrototypeDlgData*>(child);
    if (!element) return;
    // Two kinds are accepted, so whatever is not a data element is a data type, and the source
    // itself becomes the type of the new element.
    if (kind == mr::objsrv::kind::kDataElement)
      element->LoadSettingsFrom(source);
    else
      element->dataType.SetElement(source);
  });
}

// ---- sheet

VPortInterfacePropSheet::VPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VInterfacePropSheet(new VSRPortInterfaceDlgData(config), parent) {
  // The data object was built in the base class initializer, so the interface kind is already
  // settled when the pages are chosen.
  const bool modeSwitch = GetInterfaceData()->IsModeSwitch();
  auto* properties = NewPortInterfacePropPage(GetDlgData());
  // Made for a mode-switch interface as well, because SetElementToSelect uses this page without
  // testing for it.
  dataElements_ = new VDataElementPrototypesPropPage(GetDlgData());
  if (modeSwitch)
    modeGroups_ = new VPrototypeListPage(GetDlgData(), 14421, QStringLiteral("Mode Declaration Group Prototypes"),
                                         ChildListOf(&VSRPortInterfaceDlgData::modeGroups),
                                         &MakeChildPageSheet<VModeDeclarationGroupPrototypePropPage>, VListMenu::kNone);
  AddInterfacePages({properties, modeSwitch ? static_cast<VMerovanDataPropPage*>(modeGroups_) : dataElements_}, config);
  // The page of a mode-switch interface's data elements is never shown.
  if (modeSwitch) {
    // A page that is not added to the sheet would have no owner; as a child widget it is deleted
    // with the sheet, and hiding it keeps it from appearing on top of the others.
    dataElements_->setParent(this);
    dataElements_->hide();
  }
}

// Page 0 is "Properties" and page 1 the child list. In a mode-switch sheet page 1 holds the mode
// groups, so the start page is left as it is.
void VPortInterfacePropSheet::SetElementToSelect(const QString& name) {
  dataElements_->SetNameToSelect(name);
  if (!modeGroups_) SetStartPage(1);
}

// Does nothing for an interface of another kind, which has no mode group page.
void VPortInterfacePropSheet::SetModeGroupToSelect(const QString& name) {
  if (!modeGroups_) return;
  modeGroups_->SetNameToSelect(name);
  SetStartPage(1);
}

void VPortInterfacePropSheet::OnInitDialog() { VMerovanDataPropSheet::OnInitDialog(); }

// Kind 5 sets the nv-data flag and kind 4 the mode-switch flag; any other kind leaves both off,
// which gives a plain sender/receiver interface.
VSmartPtr<VDialogConfig> MakePortInterfaceConfig(int interfaceKind) {
  auto* config = new VPortInterfaceDlgConfig;
  config->SetFlag(VPortInterfaceDlgConfig::kNvDataFlag, interfaceKind == 5);
  config->SetFlag(VPortInterfaceDlgConfig::kModeSwitchFlag, interfaceKind == 4);
  return VSmartPtr<VDialogConfig>(config);
}

// Takes four rows and returns the one after them: from row 2 the frames go to rows 2 and 4, the
// reference edits to 3 and 5, and the result is 6. The controls are appended, so the caller's
// earlier ones stay in front.
int AppendTypeAndConstraintControls(std::vector<VControlSpec>& controls, int row,
                                    std::span<const unsigned> typeCommands) {
  controls.insert(controls.end(), {
      {16193, VCtl::Group, "Data Type", row, 0, 5, kAnchorStretchX},
      {sr_ctl::kDataTypeEdit, VCtl::Reference, "", row + 1, 0, 1, kAnchorStretchX,
       {sr_ctl::kDataTypeSelect, sr_ctl::kDataTypeCreate, sr_ctl::kDataTypeProperties}, 0, 1, typeCommands},
      {6834, VCtl::Group, "Data Constraint", row + 2, 0, 5, kAnchorStretchX},
      {sr_ctl::kConstraintEdit, VCtl::Reference, "", row + 3, 0, 1, kAnchorStretchX,
       {sr_ctl::kConstraintSelect, sr_ctl::kConstraintCreate, sr_ctl::kConstraintProperties}},
  });
  return row + 4;
}

int AppendCalibrationAccessControls(std::vector<VControlSpec>& controls, int row) {
  // The doubled ampersand is shown as a single one, since one alone would mark a shortcut key.
  // From row 6 the frame takes row 6, label and combo share row 7, and 8 is returned.
  controls.insert(controls.end(), {
      {16662, VCtl::Group, "Measurement&&Calibration", row, 0, 5, kAnchorStretchX},
      {16663, VCtl::Label, "Calibration Access:", row + 1, 0},
      {sr_ctl::kCalibrationAccessCombo, VCtl::Combo, "", row + 1, 1},
  });
  return row + 2;
}
