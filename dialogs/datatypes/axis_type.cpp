/*
 * Edits an application axis, which is either a data type with a name and package or an entry
 * inside another data type. The field values live in an axis entry, so Load and Store first find
 * the entry that belongs to the element and then read or write there. Two questions steer most
 * branches: IsConfiguredEmbedded goes by the dialog's configuration, IsEmbeddedAxis by the model
 * element once there is one. One table of reference rows drives the writing, the tool tips and the
 * locking of the reference controls, and the page adds a check box that opens the minimum count.
 */
#include "dialogs/datatypes/axis_type.h"

#include <span>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/framework/description_page.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using agg::ElementPtr;
using AxisPage = VAxisAppPropPage;

namespace {

// The first axis entry below a data type (an axis type or a characteristic table); null when
// it has none.
ElementPtr FirstAxisEntry(IElement* dataType) {
  ElementPtr entry;
  ThrowIfFailed(bo::FirstChildOfKind(dataType, kind::kAxis, &entry));
  return entry;
}

// Null is accepted and is simply no axis type, so callers can pass the element's pointer untested.
bool IsAxisType(IElement* e) {
  return e && bo::Answers<mr::objsrv::IDataType>(e) && agg::DetailOf(e, mr::objsrv::IAxisDetail::kIid);
}
bool IsTable(IElement* e) {
  return e && bo::Answers<mr::objsrv::IDataType>(e) && agg::DetailOf(e, mr::objsrv::ICharacteristicTableDetail::kIid);
}

// The reference rows, in the order of the page.
using AxisData = VAxisAppDlgData;
// The input variable type must stay the first row: WriteAxisFields splits the table after it to
// write the counts in between.
const agg::ReferenceRowOf<AxisData> kAxisReferenceRows[] = {
    {AxisPage::kInputTypeEdit, agg_text::kInputTypeLabel, &mr::objsrv::IDataType::kIid, &AxisData::inputVariableType},
    {AxisPage::kCompuMethodEdit, dtype_text::kCompuMethodLabel, &mr::objsrv::ICompuMethod::kIid, &AxisData::compuMethod},
    {AxisPage::kDataConstraintEdit, dtype_text::kDataConstraintLabel, &mr::objsrv::IDataConstraint::kIid,
     &AxisData::dataConstraint},
    {AxisPage::kUnitEdit, dtype_text::kUnitLabel, &mr::objsrv::IUnit::kIid, &AxisData::unit},
};

// The categories the page offers; the model keeps the others as the file has them.
constexpr VEnumEntry kAxisCategoryValues[] = {
    {0, "STD_AXIS", "STD_AXIS"},
    {1, "COM_AXIS", "COM_AXIS"},
};

}  // namespace

// An embedded axis starts with category 0 (STD_AXIS) and an axis type with 1 (COM_AXIS). The
// category combo is locked, so the user cannot change this choice. Calling IsConfiguredEmbedded in
// the initializer list works because it needs just the configuration, which the base class already
// holds.
VAxisAppDlgData::VAxisAppDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config),
      axisCategory_(AxisPage::kCategoryCombo, Prop::AxisCategory, kAxisCategoryValues, IsConfiguredEmbedded() ? 0 : 1) {
  axisCategory_.WriteWhenLeftOut();
  // An entry that leaves the access out reads as not specified; a new axis starts read-only.
  calibrationAccess_.Set(0);
  inputVariableType.SetCandidates(&agg::NumericApplicationTypes);
}

VAxisAppDlgData::VAxisAppDlgData(const VAxisAppDlgData& other)
    : VDlgDataOf(other),
      minAxisPoints(other.minAxisPoints),
      maxAxisPoints(other.maxAxisPoints),
      axisIndex(other.axisIndex),
      axisCategory_(other.axisCategory_),
      calibrationAccess_(other.calibrationAccess_) {
  inputVariableType.SetCandidates(&agg::NumericApplicationTypes);
}

bool VAxisAppDlgData::IsConfiguredEmbedded() const {
  // An embedded axis is the one whose name is optional: it shows "[local]".
  auto* c = dynamic_cast<VAxisAppDlgConfig*>(GetConfig().Get());
  return c && c->IsNameOptional();
}

// Without an element the configuration decides. With one, a data type is never embedded, and an
// axis entry is embedded as long as it refers to no shared axis: an entry with an empty shared
// axis path gives true, one that points to an axis type gives false.
bool VAxisAppDlgData::IsEmbeddedAxis() const {
  if (!HasElement()) return IsConfiguredEmbedded();
  const int type = ElementType();
  if (type == kind::kDataType) return false;
  if (type != kind::kAxis) return true;
  QString shared;
  GetElement()->GetReferencePath(Prop::SharedAxis, &shared);
  return shared.isEmpty();
}

// An axis entry is its own source of values; an axis type or a table supplies its first entry.
// Null means there is no element, no entry below it, or an element of another sort.
ElementPtr VAxisAppDlgData::FieldEntry() const {
  IElement* e = GetElement().Get();
  if (!e) return nullptr;
  if (bo::Answers<mr::objsrv::IAxis>(e)) return GetElement();
  if (IsAxisType(e) || IsTable(e)) return FirstAxisEntry(e);
  return nullptr;
}

bool VAxisAppDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A new axis keeps its defaults. For an embedded axis a complete load ends here, so its fields
  // are read by a load with complete set to false.
  if (!HasElement() || (complete && IsEmbeddedAxis())) return true;
  if (!dynamic_cast<VAxisAppDlgConfig*>(GetConfig().Get())) return false;
  IElement* e = GetElement().Get();
  if (!bo::Answers<mr::objsrv::IAxis>(e) && !IsAxisType(e) && !IsTable(e)) return false;
  ElementPtr entry = FieldEntry();
  // An axis type whose axis set is empty shows the defaults; its store adds the entry.
  if (!entry) return true;
  if (IsConfiguredEmbedded()) name_ = LoadResourceString(agg_text::kLocalAxis);
  // The current index is passed as the fallback, so an entry without one keeps the index the data
  // already has.
  axisIndex = agg::ReadInt(entry.Get(), Prop::AxisIndex, axisIndex);
  // Counts the file leaves out read as 0.
  minAxisPoints = 0;
  maxAxisPoints = 0;
  LoadFields(entry.Get());
  return true;
}

// Returns the id of the refused control or -1. The checks that need no model come first, and the
// search for a name clash comes last.
int VAxisAppDlgData::Validate() {
  const QString caption = GetKindCaption().toLower();
  const bool embedded = IsConfiguredEmbedded();
  if (!embedded && name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {caption});
    return AxisPage::kNameEdit;
  }
  // Equal counts are allowed and mean a fixed size: 4 and 4 pass, 5 and 3 are refused.
  if (minAxisPoints > maxAxisPoints) {
    ShowErrorText(QStringLiteral("The value of 'Min Axis Points'(<%1>) is greater than the value of 'Max Axis "
                                 "Points' (<%2>) . This is not allowed.")
                      .arg(minAxisPoints.Get())
                      .arg(maxAxisPoints.Get()));
    return AxisPage::kMinEdit;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  // Neither an embedded axis nor an axis entry has a name within a package, so the package and
  // uniqueness checks below do not apply to them.
  if (embedded || ElementType() == kind::kAxis) return -1;
  if (!HasElement() && !GetPackage()) {
    ShowErrorMessage(dlg_text::kPackageMissing, {caption});
    return AxisPage::kNameEdit;
  }
  if (HasElement()) {
    // Stored unchanged under its own name in its own package: nothing to clash with.
    ComPtr<mr::objsrv::IPackage> current;
    if (auto packageable = GetElement().As<mr::objsrv::IPackageableElement>()) packageable->GetPackage(&current);
    // Without a chosen package the axis counts as not moved. The names are compared with case, so
    // changing "Axis" to "axis" is a rename and goes on to the uniqueness check.
    const bool moved = GetPackage() && !ModelObjectEqual(current.Get(), GetPackage().Get());
    if (!moved && QString::compare(name_, vmodel::ShortName(GetElement().Get()), Qt::CaseSensitive) == 0) return -1;
  }
  return CheckNameUnique(kind::kDataType, name_, ElementPtr(GetPackage().Get()), AxisPage::kNameEdit);
}

// For an embedded axis this reports success without creating anything. True therefore does not
// prove that there is an element, which is why Store asks HasElement again.
bool VAxisAppDlgData::CreateElement() {
  if (name_.isEmpty()) return false;
  if (IsConfiguredEmbedded()) return true;
  return CreateAppDataType(20, [](IElement* type) { return IsAxisType(type); });
}

void VAxisAppDlgData::StoreName() {
  if (ElementType() == kind::kAxis) return;
  VDataTypeDlgData::StoreName();
}

// Stores in two steps: name, description and the like through the base class, then the fields into
// the axis entry. An axis type must exist before either step, while an embedded axis may have no
// element at all.
bool VAxisAppDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!dynamic_cast<VAxisAppDlgConfig*>(GetConfig().Get())) return false;
  if (!HasElement() && !IsEmbeddedAxis()) {
    if (!CreateElement() || !HasElement()) return false;
  }
  if (IsReadOnly()) return true;
  // An axis entry has neither a name nor a description of its own.
  if (ElementType() != kind::kAxis && (!IsEmbeddedAxis() || complete)) VDialogData::Store(complete);
  ElementPtr entry;
  IElement* e = GetElement().Get();
  // An axis type without an entry gets one here, because the fields have no other place to go. A
  // table is turned down in this branch, although Load can read from one: its first entry must not
  // be overwritten as if it were this axis.
  if (!IsConfiguredEmbedded()) {
    if (!e) return false;
    if (bo::Answers<mr::objsrv::IAxis>(e)) {
      entry = GetElement();
    } else if (IsAxisType(e)) {
      entry = FirstAxisEntry(e);
      if (!entry) ThrowIfFailed(e->CreateChild(kind::kAxis, QString(), -1, &entry));
    } else {
      return false;
    }
  } else if (e && !complete) {
    // The table writes its embedded axes through the entries it holds.
    if (bo::Answers<mr::objsrv::IAxis>(e)) entry = GetElement();
  }
  // The entry is still null for an embedded axis on a complete store or without an element; no
  // field is written then, and the store still succeeds.
  return WriteAxisFields(entry.Get());
}

// Null counts as success, as there is nothing to write to. The order matters when a reference
// cannot be written: if the input variable type fails, the category is already stored, but the
// counts, the other references and the calibration access are left as they were.
bool VAxisAppDlgData::WriteAxisFields(IElement* entry) {
  if (!entry) return true;
  // The references must name elements of their roles; they are written where they differ.
  // In the order of the page: the input variable type comes before the counts.
  const std::span<const agg::ReferenceRowOf<AxisData>> rows(kAxisReferenceRows);
  axisCategory_.Store(entry);
  if (!agg::WriteRows(rows.first(1), *this, entry)) return false;
  minAxisPoints.Store(entry);
  maxAxisPoints.Store(entry);
  if (!agg::WriteRows(rows.subspan(1), *this, entry)) return false;
  calibrationAccess_.Store(entry);
  return true;
}

void VAxisAppDlgData::ForgetFieldLoads() {
  for (VBoundField* field : BoundFields()) field->ForgetLoad();
}

QString VAxisAppDlgData::GetToolTipText(int, int controlId) const {
  return agg::RowsToolTip(kAxisReferenceRows, *this, controlId, agg_text::kTipAxisPackage);
}

// The order of the tests decides. The name is locked on an embedded axis, which shows a fixed
// text, and the row test comes before the exception for the properties buttons, so a lock from a
// row wins. The base class is asked last, for whatever remains.
bool VAxisAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == AxisPage::kNameEdit) return IsConfiguredEmbedded() || IsReadOnly();
  if (controlId == AxisPage::kCategoryCombo) return true;
  if (agg::RowLocksControl(kAxisReferenceRows, *this, controlId)) return true;
  // A reference's properties open even on a read-only axis.
  if (const auto* row = agg::RowOfControl<AxisData>(kAxisReferenceRows, controlId); row && controlId == row->edit + 3)
    return false;
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

// --- page --------------------------------------------------------------------------------------

namespace {

// The label 36412 belongs to the minimum count, and OnDynamicResize enables it by this number, so
// the id must stay the same in both places.
constexpr VControlSpec kAxisControls[] = {
    {36401, VCtl::Label, "Name:", 0, 0},
    {AxisPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {36403, VCtl::Label, "Category:", 1, 0},
    {AxisPage::kCategoryCombo, VCtl::Combo, "", 1, 1},
    {36405, VCtl::Label, "Input Variable Type:", 2, 0},
    {AxisPage::kInputTypeEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX, {}, 0, 1, agg::kValueTypeCommands},
    {36412, VCtl::Label, "Min. Axis Points:", 3, 0},
    {AxisPage::kMinEdit, VCtl::Edit, "", 3, 1, 1, kAnchorStretchX},
    {AxisPage::kDynamicResize, VCtl::Check, "dynamic re-size", 3, 2, 3, kAnchorMoveX},
    {36410, VCtl::Label, "Max. Axis Points:", 4, 0},
    {AxisPage::kMaxEdit, VCtl::Edit, "", 4, 1, 1, kAnchorStretchX},
    {36414, VCtl::Group, "Compu Method", 5, 0, 5, kAnchorStretchX},
    {AxisPage::kCompuMethodEdit, VCtl::Reference, "", 6, 0, 2, kAnchorStretchX},
    {36419, VCtl::Group, "Data Constraint", 7, 0, 5, kAnchorStretchX},
    {AxisPage::kDataConstraintEdit, VCtl::Reference, "", 8, 0, 2, kAnchorStretchX},
    {36424, VCtl::Group, "Unit", 9, 0, 5, kAnchorStretchX},
    {AxisPage::kUnitEdit, VCtl::Reference, "", 10, 0, 2, kAnchorStretchX},
    {36429, VCtl::Group, "Measurement&&Calibration", 11, 0, 5, kAnchorStretchX},
    {36431, VCtl::Label, "Calibration Access:", 12, 0},
    {AxisPage::kCalibrationCombo, VCtl::Combo, "", 12, 1},
};

}  // namespace

VAxisAppPropPage::VAxisAppPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Axis Properties"), kAxisControls, kNameEdit) {
  if (Data() && Data()->IsConfiguredEmbedded()) ShowInNameEdit(LoadResourceString(agg_text::kLocalAxis));
  Control(kCategoryCombo)->setEnabled(false);
  // The pattern admits digits alone, so a negative count cannot be typed.
  for (int id : {kMinEdit, kMaxEdit}) {
    Edit(id)->setMaxLength(256);
    Edit(id)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit(id)));
  }
  Reactions().OnClicked(kDynamicResize, [this] { OnDynamicResize(); });
}

// The box is not stored but derived from the counts: 2 and 8 tick it, while 0 and 8 or 5 and 5 do
// not. It is never cleared here, so a box the user has ticked stays ticked when the page is filled
// again.
bool VAxisAppPropPage::ToControls(VAxisAppDlgData& axis, bool) {
  FieldsToControls();
  const bool dynamic = axis.minAxisPoints >= 1 && axis.minAxisPoints != axis.maxAxisPoints;
  if (dynamic) Reactions().Show(kDynamicResize, true);
  OnDynamicResize();
  return true;
}

// The minimum can be edited when the box is ticked and the axis is not read-only. Clearing the box
// locks the edit but leaves the count in it unchanged.
void VAxisAppPropPage::OnDynamicResize() {
  const bool on = Reactions().Checked(kDynamicResize);
  Control(36412)->setEnabled(on);
  SetControlEditable(kMinEdit, on && Data() && !Data()->IsReadOnly());
}

// The base class must run first: it knows nothing of the check box and could open the minimum edit
// again, so the box has the last word.
void VAxisAppPropPage::UpdateControlStates() {
  VTypedPage::UpdateControlStates();
  OnDynamicResize();
}

// The other references take the base class's path. For the input variable type, an empty field
// opens no sheet and returns false.
bool VAxisAppPropPage::ShowReferenceProperties(int editId) {
  if (editId != kInputTypeEdit) return VTypedPage::ShowReferenceProperties(editId);
  VAxisAppDlgData* axis = Data();
  const ElementPtr type = axis ? axis->inputVariableType.Element() : nullptr;
  if (!type) return false;
  // The input variable type is no value of the axis: its sheet leaves the page unmodified.
  if (!refgroup::ShowProperties(&axis->inputVariableType, GetSheet(), !axis->IsReadOnly())) return false;
  // The name of the type may have been changed in its own sheet, so the edit is filled again.
  ShowReferenceField(editId);
  return true;
}

// --- sheet -------------------------------------------------------------------------------------

VAxisAppPropSheet::VAxisAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VAxisAppDlgData(config)), parent) {
  AddPages();
}

// Works on the data object the caller passes in instead of building one from a configuration, so
// what the sheet changes is seen by whoever else holds that object.
VAxisAppPropSheet::VAxisAppPropSheet(const VSmartPtr<VDialogData>& axis, QWidget* parent)
    : VElementPropSheet(axis, parent) {
  AddPages();
}

void VAxisAppPropSheet::AddPages() {
  auto* axis = DataAs<VAxisAppDlgData>();
  AddDataPage(new VAxisAppPropPage(GetDlgData()));
  // An embedded axis lies in no package of its own, so it gets no page for choosing one.
  if (!axis || !axis->IsConfiguredEmbedded()) AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  const VSmartPtr<VDialogConfig>& config = GetDlgData()->GetConfig();
  // Needs both an element and an object in the configuration; a new axis has no element yet and
  // skips this.
  if (GetDlgData()->HasElement() && config && config->GetObject()) PrepareProperty(config->GetObject());
}

