/*
 * Edits a unit's name, display name, factor and offset. The sheet makes one VUnitDlgData and gives
 * it to its three pages, so they work on the same values. Load fills the data from the model, the
 * property page moves it into the edits and back, Validate checks the names, and Store writes it,
 * creating the element first when there is none.
 */
#include "dialogs/unit_sheet.h"

#include <QLineEdit>

#include "core/object/neighbours/application_shell.h"
#include "dialogs/common_pages.h"
#include "platform/objsrv/roles.h"
#include "util/gui/double_exchange.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;

namespace {

constexpr VControlSpec kUnitControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {VUnitPropPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {6770, VCtl::Label, "Display Name:", 1, 0},
    {VUnitPropPage::kDisplayNameEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {6780, VCtl::Group, "Si to Unit Scaling", 2, 0, 2, kAnchorStretchX},
    {6769, VCtl::Label, "Factor:", 3, 0},
    {VUnitPropPage::kFactorEdit, VCtl::NumberEdit, "", 3, 1},
    {6771, VCtl::Label, "Offset:", 4, 0},
    {VUnitPropPage::kOffsetEdit, VCtl::NumberEdit, "", 4, 1},
};

using mr::objsrv::kind::kUnit;

}  // namespace

bool VUnitDlgData::Load(bool complete) {
  VWspReadAccess access;
  VDialogData::Load(complete);
  // A unit still to be created has no element: the fields keep their initial values and the load
  // counts as done.
  if (!HasElement()) return true;
  displayName.Load(GetElement().Get());
  factor.Load(GetElement().Get());
  offset.Load(GetElement().Get());
  return true;
}

int VUnitDlgData::Validate() {
  constexpr int kName = VUnitPropPage::kNameEdit;
  // An empty name is refused before the sibling check compares it. The result is the id of the
  // control to correct, or -1 when nothing is wrong.
  if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return kName;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  return CheckSiblingNames(kUnit, name_, kName);
}

bool VUnitDlgData::CreateElement() {
  if (name_.isEmpty()) return false;
  VSmartPtr<VDataItem> package = GetPackageItem();
  VSmartPtr<VDataItem> created =
      GetDataManager()->CreateElement(kUnit, package ? package->GetObject().Get() : nullptr, name_);
  if (!created || !created->GetObject()) return false;
  SetElement(created->GetObject());
  // The key is read from the element just made, so that key_ belongs to it and not to the state
  // before.
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return HasElement();
}

bool VUnitDlgData::Store(bool complete) {
  // The element must exist before the base class and the fields write to it; without a name or a
  // created element nothing is stored.
  if (!HasElement() && !CreateElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  // For read-only data the unit's own fields stay unwritten, yet the store succeeds.
  if (IsReadOnly()) return true;
  IElement* unit = GetElement().Get();
  displayName.Store(unit);
  factor.Store(unit);
  offset.Store(unit);
  return true;
}

VUnitPropPage::VUnitPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kUnitControls) {
  for (int id : {kNameEdit, kDisplayNameEdit, kFactorEdit, kOffsetEdit}) WatchControl(id);
}

bool VUnitPropPage::DataToControls(bool) {
  auto* data = dynamic_cast<VUnitDlgData*>(GetDlgData().Get());
  if (!data) return false;
  Edit(kNameEdit)->setText(data->GetName());
  Edit(kDisplayNameEdit)->setText(data->displayName.Get());
  // ExchangeDoubleText works on a variable, hence the copies; its last argument is the direction,
  // false for number to edit.
  double f = data->factor.Get(), o = data->offset.Get();
  ExchangeDoubleText(Edit(kFactorEdit), f, false, false);
  ExchangeDoubleText(Edit(kOffsetEdit), o, false, false);
  return true;
}

bool VUnitPropPage::ControlsToData(bool) {
  auto* data = dynamic_cast<VUnitDlgData*>(GetDlgData().Get());
  if (!data) return false;
  // Both numbers are read into locals before the data changes. With "2.5" as factor and "abc" as
  // offset, f becomes 2.5, the offset fails, and the data keeps its old name, factor and offset.
  double f = data->factor.Get(), o = data->offset.Get();
  for (auto [id, value] : {std::pair{kFactorEdit, &f}, std::pair{kOffsetEdit, &o}}) {
    if (!ExchangeDoubleText(Edit(id), *value, false, true)) {
      // The page keeps the user until the field holds a number.
      if (GetSheet()) GetSheet()->ActivateControl(id);
      ShowErrorText(kEnterNumberMessage);
      return false;
    }
  }
  data->SetName(Edit(kNameEdit)->text());
  data->displayName.Set(Edit(kDisplayNameEdit)->text());
  data->factor.Set(f);
  data->offset.Set(o);
  return true;
}

VUnitPropSheet::VUnitPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VUnitDlgData(config)), parent) {
  AddDataPage(new VUnitPropPage(GetDlgData()));
  AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  // Only an existing element is prepared; a new unit is announced by NotifyStored once it is
  // stored.
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
}

void VUnitPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement();
}
