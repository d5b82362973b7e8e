#include "dialogs/components/calibration_parameter_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/common_pages.h"
#include "dialogs/element_sheets.h"
#include "dialogs/select_dialog.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;
namespace cctl = calparam_ctl;

namespace {

constexpr int kCalibrationNameLength = 128;

constexpr VControlSpec kCalibrationParameterControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {cctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX, {}, kCalibrationNameLength},
    {8566, VCtl::Group, "Data Type", 1, 0, 5, kAnchorStretchX},
    {cctl::kDataTypeEdit, VCtl::Reference, "", 2, 0, 2, kAnchorStretchX,
     {cctl::kSelectDataType, cctl::kCreateDataType, cctl::kDataTypeProperties}},
    {16190, VCtl::Group, "Init Value", 3, 0, 5, kAnchorStretchX},
    {cctl::kInitValueEdit, VCtl::ReadOnlyEdit, "", 4, 0, 2, kAnchorStretchX},
    {cctl::kInitValueKind, VCtl::Combo, "", 4, 2, 2, kAnchorMoveX},
    {cctl::kInitValueProperties, VCtl::Button, "Properties", 4, 4, 1, kAnchorMoveX},
    {8570, VCtl::Group, "Addressing Method", 5, 0, 5, kAnchorStretchX},
    {cctl::kAddressingMethodEdit, VCtl::Reference, "", 6, 0, 2, kAnchorStretchX,
     {cctl::kSelectAddressingMethod, cctl::kCreateAddressingMethod, cctl::kAddressingMethodProperties}},
    {8545, VCtl::Group, "Scope", 7, 0, 5, kAnchorStretchX},
    {cctl::kShared, VCtl::Radio, "Shared", 8, 0},
    {cctl::kPerInstance, VCtl::Radio, "Per Instance", 8, 1},
    {16662, VCtl::Group, "Measurement&&Calibration", 9, 0, 5, kAnchorStretchX},
    {16663, VCtl::Label, "Calibration Access:", 10, 0},
    {cctl::kAccess, VCtl::Combo, "", 10, 1, 2},
};

constexpr const char* kInitValueKinds[] = {"Textual", "Numeric", "Array", "Record", "Reference", "Application", "None"};
constexpr const char* kAccessTexts[] = {"ReadOnly", "NotAccessible", "ReadWrite"};

QString ShortNameText(IElement* e) {
  QString name;
  if (!e || FAILED(e->GetShortName(&name))) return select_dlg::kNoneEntry;
  return name;
}

// Every element of the kind, loaded for the selection dialog.
VDataItemDlgDataList ElementsOfKind(int k) {
  VWspReadAccess access;
  VDataItemDlgDataList list;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return list;
  ComPtr<mr::objsrv::ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(k, &all));
  for (const ComPtr<IElement>& e : vmodel::Items(all.Get())) {
    VSmartPtr<VDataItemDlgData> candidate(new VDataItemDlgData(VDataManager::WrapObject(e.Get())));
    if (candidate->Load()) list.push_back(candidate);
  }
  return list;
}

}  // namespace

VCalibrationParameterPropPage::VCalibrationParameterPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kCalibrationParameterControls) {
  if (auto* kinds = qobject_cast<QComboBox*>(Control(cctl::kInitValueKind)))
    for (const char* t : kInitValueKinds) kinds->addItem(QString::fromLatin1(t));
  if (auto* access = qobject_cast<QComboBox*>(Control(cctl::kAccess)))
    for (const char* t : kAccessTexts) access->addItem(QString::fromLatin1(t));
  WatchControl(cctl::kNameEdit);
  if (auto* kinds = qobject_cast<QComboBox*>(Control(cctl::kInitValueKind)))
    connect(kinds, qOverload<int>(&QComboBox::activated), this, [this](int i) { OnInitValueKind(i); });
  if (auto* access = qobject_cast<QComboBox*>(Control(cctl::kAccess)))
    connect(access, qOverload<int>(&QComboBox::activated), this, [this](int) {
      ControlsToData(true);
      OnControlChanged();
    });
  for (int id : {cctl::kShared, cctl::kPerInstance})
    if (auto* b = qobject_cast<QAbstractButton*>(Control(id)))
      connect(b, &QAbstractButton::clicked, this, [this] {
        ControlsToData(true);
        OnControlChanged();
      });
  if (auto* b = qobject_cast<QAbstractButton*>(Control(cctl::kInitValueProperties)))
    connect(b, &QAbstractButton::clicked, this, [this] { OnInitValueProperties(); });
}

void VCalibrationParameterPropPage::ShowTexts() {
  VCalibrationParameterDlgData* d = Data();
  if (!d) return;
  VWspReadAccess access;
  Edit(cctl::kDataTypeEdit)->setText(ShortNameText(d->GetDataType().Get()));
  Edit(cctl::kInitValueEdit)->setText(d->GetInitValueText(200));
  Edit(cctl::kAddressingMethodEdit)->setText(ShortNameText(d->GetAddressingMethod().Get()));
}

bool VCalibrationParameterPropPage::DataToControls(bool complete) {
  VCalibrationParameterDlgData* d = Data();
  if (!d) return false;
  if (!complete) return true;
  Edit(cctl::kNameEdit)->setText(d->GetName());
  ShowTexts();
  if (auto* kinds = qobject_cast<QComboBox*>(Control(cctl::kInitValueKind))) kinds->setCurrentIndex(d->GetInitValueKind());
  if (auto* b = qobject_cast<QAbstractButton*>(Control(d->GetPerInstance() ? cctl::kPerInstance : cctl::kShared)))
    b->setChecked(true);
  if (auto* access = qobject_cast<QComboBox*>(Control(cctl::kAccess))) access->setCurrentIndex(d->GetCalibrationAccess());
  UpdateControlStates();
  return true;
}

bool VCalibrationParameterPropPage::ControlsToData(bool complete) {
  VCalibrationParameterDlgData* d = Data();
  if (!d) return false;
  if (!complete) return true;
  d->SetName(Edit(cctl::kNameEdit)->text());
  if (auto* b = qobject_cast<QAbstractButton*>(Control(cctl::kPerInstance))) d->SetPerInstance(b->isChecked() ? 1 : 0);
  if (auto* access = qobject_cast<QComboBox*>(Control(cctl::kAccess))) {
    const int i = access->currentIndex();
    d->SetCalibrationAccess(i == 0 ? 0 : i == 1 ? 1 : 2);
  }
  return true;
}

void VCalibrationParameterPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  VCalibrationParameterDlgData* d = Data();
  if (!d) return;
  const bool locked = d->IsReadOnly();
  // A new data type needs the choice of its category, which this page does not offer yet.
  SetControlEditable(cctl::kCreateDataType, false);
  SetControlEditable(cctl::kSelectDataType, !locked);
  SetControlEditable(cctl::kSelectAddressingMethod, !locked);
  SetControlEditable(cctl::kCreateAddressingMethod, !locked && HasPropertySheet(kind::kAddressingMethod));
  SetControlEditable(cctl::kDataTypeProperties, bool(d->GetDataType()));
  SetControlEditable(cctl::kAddressingMethodProperties, bool(d->GetAddressingMethod()));
  SetControlEditable(cctl::kInitValueProperties, d->GetInitValueKind() != init_value_kind::kNone);
}

bool VCalibrationParameterPropPage::SelectReference(int editId) {
  VCalibrationParameterDlgData* d = Data();
  if (!d || d->IsReadOnly()) return false;
  const bool dataType = editId == cctl::kDataTypeEdit;
  const VDialogData::ElementPtr current = dataType ? d->GetDataType() : d->GetAddressingMethod();
  bool changed = false;
  const VSmartPtr<VDataItemDlgData> chosen =
      SelectExistingReference(current ? VDataManager::WrapObject(current.Get()) : nullptr,
                              ElementsOfKind(dataType ? kind::kDataType : kind::kAddressingMethod), editId, &changed);
  if (!changed) return false;
  const VDialogData::ElementPtr element =
      chosen && chosen->GetDataItem() ? VDialogData::ElementPtr(chosen->GetDataItem()->GetObject()) : nullptr;
  if (dataType) {
    d->SetDataType(element);
    // The init value follows the data type: it starts again.
    if (d->GetInitValueKind() != init_value_kind::kNone) d->SetInitValueKind(d->GetInitValueKind());
  } else {
    d->SetAddressingMethod(element);
  }
  ShowTexts();
  UpdateControlStates();
  OnControlChanged();
  return true;
}

bool VCalibrationParameterPropPage::CreateReference(int editId) {
  VCalibrationParameterDlgData* d = Data();
  if (!d || d->IsReadOnly() || editId != cctl::kAddressingMethodEdit) return false;
  ComPtr<IElement> package;
  if (const QString* option = DefaultPackageOptionOfKind(kind::kAddressingMethod))
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(*option)) package = item->GetObject();
  ComPtr<IElement> created;
  if (RunNewPropertySheet(kind::kAddressingMethod, GetSheet() ? static_cast<QWidget*>(GetSheet()) : this, package.Get(),
                          -1, &created) != kModalOk ||
      !created)
    return false;
  d->SetAddressingMethod(created);
  ShowTexts();
  UpdateControlStates();
  OnControlChanged();
  return true;
}

bool VCalibrationParameterPropPage::ShowReferenceProperties(int editId) {
  VCalibrationParameterDlgData* d = Data();
  if (!d) return false;
  const VDialogData::ElementPtr e = editId == cctl::kDataTypeEdit ? d->GetDataType() : d->GetAddressingMethod();
  if (!e) return false;
  RunPropertySheet(e.Get(), -1, GetSheet() ? static_cast<QWidget*>(GetSheet()) : this, nullptr, -1, !d->IsReadOnly());
  ShowTexts();
  return true;
}

void VCalibrationParameterPropPage::OnInitValueKind(int index) {
  VCalibrationParameterDlgData* d = Data();
  if (!d || index < 0 || index == d->GetInitValueKind()) return;
  d->SetInitValueKind(index);
  ShowTexts();
  UpdateControlStates();
  OnControlChanged();
}

void VCalibrationParameterPropPage::OnInitValueProperties() {
  VCalibrationParameterDlgData* d = Data();
  if (!d || !d->GetInitValue()) return;
  RunDataPropertySheet(d->GetInitValue().Get(), GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  ShowTexts();
  OnControlChanged();
}

VCalibrationParameterPropSheet::VCalibrationParameterPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VCalibrationParameterPropPage(GetDlgData()));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
}
