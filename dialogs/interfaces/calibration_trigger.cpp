/*
 * Lets the user edit two kinds of port interface, one with a list of calibration elements and one
 * with a list of triggers. Control tables describe the pages, data classes load and check the
 * values, and the sheet classes at the end join both to a list page that opens a nested sheet for
 * a child. Loading goes from the interface to its children. A validation result is a control
 * number, with -1 for no objection. A new calibration element takes the default data type its
 * interface picked while loading, so it starts with one only if the interface was loaded first.
 */
#include "dialogs/interfaces/calibration_trigger.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <vector>

#include "core/bo/data_type_categories.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/reference_tips.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

// The rows are chained: the type and constraint controls start at row 1, and the row that call
// returns places everything after them. If it returned 5, the addressing group would sit in row 5,
// its reference field in row 6 and the access controls from row 7. A control put in between has to
// shift the later rows too.
std::vector<VControlSpec> BuildCalibrationElementControls() {
  std::vector<VControlSpec> c = {
      {3574, VCtl::Label, "Name:", 0, 0},
      {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
  };
  const int row = AppendTypeAndConstraintControls(c, 1, kCalibrationElementTypeCommands);
  c.insert(c.end(), {
      {8570, VCtl::Group, "Addressing Method", row, 0, 5, kAnchorStretchX},
      {calibration_ctl::kAddressingMethodEdit, VCtl::Reference, "", row + 1, 0, 1, kAnchorStretchX,
       {calibration_ctl::kAddressingMethodSelect, calibration_ctl::kAddressingMethodCreate,
        calibration_ctl::kAddressingMethodProperties}},
  });
  AppendCalibrationAccessControls(c, row + 2);
  return c;
}

// Built on the first call and kept for the rest of the program, so the reference handed to a page
// stays valid, and the append helpers do not run during static initialization.
const std::vector<VControlSpec>& CalibrationElementControls() {
  static const std::vector<VControlSpec> controls = BuildCalibrationElementControls();
  return controls;
}

constexpr VControlSpec kTriggerControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {interface_ctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {8798, VCtl::Group, "Implementation Strategy", 1, 0, 2, kAnchorStretchX},
    {trigger_ctl::kPolicyCombo, VCtl::Combo, "", 2, 0, 2, kAnchorStretchX},
};

// An empty reference reads "<None>" after its label, so the display name is asked for only when
// the field holds an item.
QString CalibrationTip(const QString& label, const VRefField& field) {
  QString text = label + (field.Get() ? field->GetDisplayName() : QStringLiteral("<None>"));
  return text + QStringLiteral("\nPackage    : ");
}

}  // namespace

// The span points into a constant with static storage, so callers may keep it.
std::span<const VControlSpec> trigger_ctl::PageControls() { return kTriggerControls; }

// ---- calibration element

VCalibrationElementPrototypeDlgData::VCalibrationElementPrototypeDlgData(VCalibrationPortInterfaceDlgData* parent,
                                                                         const VSmartPtr<VDataItem>& item, bool editable)
    : VInterfaceChildDlgData(parent, item, editable, QStringLiteral("Element")) {
  // Implementation data references are no calibration element types.
  dataType.SetCandidates([] { return DataTypesWithout({DataTypeCategory::kDataReference}); });
}

// An element-less child, one just added, loads successfully and keeps the values it has. With an
// element, the parent interface must have one too and the element must be a parameter data
// prototype; both are checked before the fields are read, so a refused load leaves them untouched.
bool VCalibrationElementPrototypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) return true;
  if (!parent_ || !parent_->HasElement() || !GetElement().As<mr::objsrv::IParameterDataPrototype>()) return false;
  LoadFields(GetElement().Get());
  return true;
}

// The member pointer to Children gives the shared check the sibling list, and the data type field
// goes along with the message for an element that has no type.
int VCalibrationElementPrototypeDlgData::Validate() {
  return ValidateTypedChild(*this, parent_, &VCalibrationPortInterfaceDlgData::Children, dataType,
                            interface_text::kCalibrationElementTypeMissing);
}

QString VCalibrationElementPrototypeDlgData::GetToolTipText(int, int id) const {
  switch (id) {
    case sr_ctl::kDataTypeEdit: return CalibrationTip(QStringLiteral("Data Type : "), dataType);
    case sr_ctl::kConstraintEdit: return CalibrationTip(QStringLiteral("Data Constraint : "), dataConstraint);
    case calibration_ctl::kAddressingMethodEdit:
      return CalibrationTip(QStringLiteral("Addressing Method : "), addressingMethod);
    default:
      // The numbers in each triple stand in the order select, create, properties; swapping two
      // would give a button the tip of its neighbour.
      return ReferenceButtonTip(
          id, {{sr_ctl::kDataTypeSelect, sr_ctl::kDataTypeCreate, sr_ctl::kDataTypeProperties},
               {sr_ctl::kConstraintSelect, sr_ctl::kConstraintCreate, sr_ctl::kConstraintProperties},
               {calibration_ctl::kAddressingMethodSelect, calibration_ctl::kAddressingMethodCreate,
                calibration_ctl::kAddressingMethodProperties}});
  }
}

// The three reference fields refuse typing even in an editable sheet, since their text is changed
// through the buttons beside them. A properties button depends on its reference alone, not on
// IsReadOnly(), so the referenced object can still be opened from a read-only sheet. The select
// and create buttons fall to the default and follow IsReadOnly().
bool VCalibrationElementPrototypeDlgData::IsControlReadOnly(int, int id) const {
  switch (id) {
    case sr_ctl::kDataTypeEdit: case sr_ctl::kConstraintEdit: case calibration_ctl::kAddressingMethodEdit: return true;
    case 8570: return false;
    case sr_ctl::kDataTypeProperties: return !dataType;
    case sr_ctl::kConstraintProperties: return !dataConstraint;
    case calibration_ctl::kAddressingMethodProperties: return !addressingMethod;
    default: return IsReadOnly();
  }
}

// ---- calibration interface

VCalibrationPortInterfaceDlgData::VCalibrationPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config)
    : VOneListInterfaceDlgData(
          config, {calibration_ctl::kElementList, mr::objsrv::kind::kParameterDataPrototype, QStringLiteral("Element")},
          3, false) {
  // The calibration element prototypes, newest first as the model keeps them.
  children.ListReversed().SetOnNew([](VCalibrationPortInterfaceDlgData* i, VCalibrationElementPrototypeDlgData* c) {
    // Without a default, as when the workspace has no data type at all, the new element starts
    // with an empty reference.
    if (!i->GetDefaultDataType()) return;
    VWspReadAccess access;
    // The temporary ComPtr holds its reference until the whole statement ends, so the raw pointer
    // is valid throughout the SetElement call.
    c->dataType.SetElement(ComPtr<IElement>(i->GetDefaultDataType()->GetObject()).Get());
  });
}

// The default is picked once: a later load of the same data keeps it even if the workspace has
// gained types since. A copy starts with none, because ClearLoaded resets it, and picks its own on
// its next load. An empty workspace leaves it null and the next load tries again.
void VCalibrationPortInterfaceDlgData::AfterLoad() {
  if (defaultDataType_) return;
  const VDataItemDlgDataList types = DataTypesWithout({});
  if (!types.empty()) defaultDataType_ = types.front()->GetDataItem();
}

bool VCalibrationPortInterfaceDlgData::IsControlReadOnly(int page, int id) const {
  // A service interface may become a normal one here, not the other way.
  if (id == interface_ctl::kServiceCheck) return !service.Loaded() || IsReadOnly();
  return VDialogData::IsControlReadOnly(page, id);
}

// ---- trigger

VTriggerElementDlgData::VTriggerElementDlgData(VTriggerPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                                               bool editable)
    : VInterfaceChildDlgData(parent, item, editable, QStringLiteral("Trigger")) {
  // A new trigger names its policy, the standard one too.
  policy.WriteWhenLeftOut();
  // Sets up the combo for a trigger that is new; Load repeats this once the policy of an existing
  // one is known.
  OfferPolicies();
}

// Entries 5 and 4 are not touched here. For a trigger with Fixed (2), the loop offers 2 and
// withdraws 1 and 3; for one with Queued (4), it withdraws 1, 2 and 3. The choice rests on the
// policy at the moment of the call, and as the combo is not revisited on each change, a user who
// leaves Fixed can still go back to it until the next load.
void VTriggerElementDlgData::OfferPolicies() {
  for (const VEnumEntry& p : kTriggerPolicyValues)
    if (p.value < 4) policy.Offer(p.value, p.value == policy.Get());
}

bool VTriggerElementDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!LoadChildFields<mr::objsrv::ITrigger>(*this, complete)) return false;
  // A new trigger stops here and keeps the policy and the combo entries its constructor gave it.
  if (!HasElement()) return true;
  // A trigger without a policy is a standard one: it shows so, and keeping it so writes nothing.
  if (!policy.Entry()) policy.LoadValue(5);
  // Has to follow the line that fills in a missing policy, because the entries offered depend on
  // the value the field ends up with.
  OfferPolicies();
  return true;
}

int VTriggerElementDlgData::Validate() {
  // The name is checked against the sibling triggers first; its objection wins over those of the
  // general check below.
  if (const int r = CheckChildName(*this, parent_, &VTriggerPortInterfaceDlgData::Children, interface_ctl::kNameEdit);
      r != -1)
    return r;
  return VDialogData::Validate();
}

// The triggers, in the model's order.
VTriggerPortInterfaceDlgData::VTriggerPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config)
    : VOneListInterfaceDlgData(config, {trigger_ctl::kTriggerList, mr::objsrv::kind::kTrigger, QStringLiteral("Trigger")},
                               6, true) {}

// Leaves Load by an exception instead of a false result. The list of children has already been
// cleared by then, so after a refusal the data holds no triggers.
void VTriggerPortInterfaceDlgData::CheckLoadedKind() const {
  if (!GetElement().As<mr::objsrv::ITriggerInterfaceRole>())
    ThrowIfFailed(mr::com::Fail(E_POINTER, QStringLiteral("The element is no trigger interface.")));
}

// ---- pages

VCalibrationElementPrototype4PropPage::VCalibrationElementPrototype4PropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), CalibrationElementControls(), owner, interface_ctl::kNameEdit) {
  SeparateCreationCategories(this, sr_ctl::kDataTypeCreate);
  NarrowSelectButtons(this, {sr_ctl::kDataTypeSelect, sr_ctl::kConstraintSelect, calibration_ctl::kAddressingMethodSelect});
}

// Constraint and addressing method take the base class's way of choosing; the data type alone is
// diverted.
bool VCalibrationElementPrototype4PropPage::SelectReference(int editId) {
  if (editId != sr_ctl::kDataTypeEdit) return VMerovanDataNestedPropPage::SelectReference(editId);
  return SelectDataTypeOnPage(this, editId, false);
}

namespace {
// The nested sheet of a trigger: "Properties" (36574) and the description.
VMerovanDataNestedPropSheet* MakeTriggerSheet(VNotifyParent* owner) {
  // A trigger's page needs no class of its own, because the generic typed page takes the template
  // number and the control table as arguments. The function has the shape the list page expects of
  // a sheet maker, which is why it can be passed by address below.
  return new VChildNestedPropSheet(owner, new VTypedNestedPage<VTriggerElementDlgData>(
                                              36574, QObject::tr("Properties"), trigger_ctl::PageControls(), owner,
                                              interface_ctl::kNameEdit));
}
}  // namespace

VCalibrationPortInterfacePropSheet::VCalibrationPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config,
                                                                       QWidget* parent)
    : VInterfacePropSheet(new VCalibrationPortInterfaceDlgData(config), parent) {
  // The list page works on the interface's own children member, so what the nested sheets change
  // is what the interface's Store later writes.
  elements_ = new VPrototypeListPage(GetDlgData(), 14237, QStringLiteral("Calibration Element Prototypes"),
                                     ChildListOf(&VCalibrationPortInterfaceDlgData::children),
                                     &MakeChildPageSheet<VCalibrationElementPrototype4PropPage>,
                                     VListMenu::kElementsAndShowIn);
  // A copied calibration element comes in with its settings.
  elements_->TakePasted({mr::objsrv::kind::kParameterDataPrototype}, [](VDialogData* child, IElement* source, int) {
    // The cast gives null for a child of another class, which is then left as it is.
    if (auto* element = dynamic_cast<VCalibrationElementPrototypeDlgData*>(child)) element->LoadSettingsFrom(source);
  });
  // The order counts: the element page must stay second, as SetElementToSelect opens the sheet by
  // page index 1.
  AddInterfacePages({NewPortInterfacePropPage(GetDlgData()), elements_}, config);
}

// An empty name is passed on to the list page as well, but then the start page is not changed.
void VCalibrationPortInterfacePropSheet::SetElementToSelect(const QString& name) {
  elements_->SetNameToSelect(name);
  if (!name.isEmpty()) SetStartPage(1);
}

VTriggerPortInterfacePropSheet::VTriggerPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VInterfacePropSheet(new VTriggerPortInterfaceDlgData(config), parent) {
  triggers_ = new VPrototypeListPage(GetDlgData(), 36573, QStringLiteral("Trigger Elements"),
                                     ChildListOf(&VTriggerPortInterfaceDlgData::children),
                                     &MakeTriggerSheet, VListMenu::kNone);
  // The trigger page is second here too, matching the index in SetTriggerToSelect.
  AddInterfacePages({NewPortInterfacePropPage(GetDlgData()), triggers_}, config);
}

void VTriggerPortInterfacePropSheet::SetTriggerToSelect(const QString& name) {
  triggers_->SetNameToSelect(name);
  if (!name.isEmpty()) SetStartPage(1);
}

