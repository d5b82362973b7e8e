#include "dialogs/datatypes/primitive_app_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/library_items.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/common_pages.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/element_sheets.h"
#include "dialogs/select_dialog.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

const char* const kCalibrationAccessTexts[VPrimitiveAppDlgData::kCalibrationAccessCount] = {
    "ReadOnly", "NotAccessible", "ReadWrite", "NotSpecified"};

VPrimitiveAppPropPage::VPrimitiveAppPropPage(VSmartPtr<VDialogData> data, int templateId,
                                             std::span<const VControlSpec> controls, int nameEdit,
                                             int calibrationCombo)
    : VMerovanDataPropPage(std::move(data), templateId, tr("Properties"), controls),
      nameEdit_(nameEdit),
      calibrationCombo_(calibrationCombo) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(calibrationCombo_)))
    for (const char* text : kCalibrationAccessTexts) combo->addItem(QString::fromLatin1(text));
  if (VMaskedControlImpl* format = PutMaskedEdit(this, kDisplayFormatEdit, 128)) SetDisplayFormatMask(*format);
  group_.InitControls(this);
  for (int id : {nameEdit_, calibrationCombo_, int(kDisplayFormatEdit), int(VInvalidValueCtrlGroup::kEditId)})
    WatchControl(id);
  group_.Attach([this](const VSmartPtr<VDialogData>& value) { Data()->SetInvalidValue(value); });
  for (const VReferenceRow& row : Data()->ReferenceRows()) {
    auto button = [this](int id) { return qobject_cast<QAbstractButton*>(Control(id)); };
    if (QAbstractButton* b = button(row.select)) connect(b, &QAbstractButton::clicked, this, [this, row] { SelectReference(row); });
    if (QAbstractButton* b = button(row.create)) {
      agg::SetCreateAndPropertiesPictures(b, nullptr);
      connect(b, &QAbstractButton::clicked, this, [this, row] { CreateReference(row); });
    }
    if (QAbstractButton* b = button(row.properties)) {
      agg::SetCreateAndPropertiesPictures(nullptr, b);
      connect(b, &QAbstractButton::clicked, this, [this, row] { ShowReferenceProperties(row); });
    }
  }
}

void VPrimitiveAppPropPage::ShowReference(const VReferenceRow& row) {
  const VSmartPtr<VDataItemDlgData>& reference = *Data()->ReferenceOf(row.kind);
  if (QLineEdit* e = Edit(row.edit)) e->setText(reference ? reference->GetDisplayText() : select_dlg::kNoneEntry);
}

bool VPrimitiveAppPropPage::DataToControls(bool complete) {
  VPrimitiveAppDlgData* data = Data();
  if (QLineEdit* name = Edit(nameEdit_)) name->setText(data->GetName());
  for (const VReferenceRow& row : data->ReferenceRows()) ShowReference(row);
  if (auto* combo = qobject_cast<QComboBox*>(Control(calibrationCombo_))) combo->setCurrentIndex(data->GetCalibrationAccess());
  OwnDataToControls();
  group_.ToControls(complete, data->Category(), data->GetCompuMethod(), data->GetInvalidValue());
  if (QLineEdit* format = Edit(kDisplayFormatEdit)) format->setText(data->GetDisplayFormat());
  return true;
}

bool VPrimitiveAppPropPage::ControlsToData(bool) {
  VPrimitiveAppDlgData* data = Data();
  if (QLineEdit* name = Edit(nameEdit_)) data->SetName(name->text());
  if (auto* combo = qobject_cast<QComboBox*>(Control(calibrationCombo_))) data->SetCalibrationAccess(combo->currentIndex());
  OwnControlsToData();
  group_.SaveEditText();
  if (QLineEdit* format = Edit(kDisplayFormatEdit)) data->SetDisplayFormat(format->text());
  return true;
}

void VPrimitiveAppPropPage::SelectReference(const VReferenceRow& row) {
  VSmartPtr<VDataItemDlgData>* reference = Data()->ReferenceOf(row.kind);
  if (!reference) return;
  const VDataItemDlgDataList& candidates = Data()->CollectCandidates(row.kind);
  if (SelectExisting(*reference, candidates, row.edit)) UpdateControlStates();
}

void VPrimitiveAppPropPage::CreateReference(const VReferenceRow& row) {
  VSmartPtr<VDataItemDlgData>* reference = Data()->ReferenceOf(row.kind);
  if (!reference) return;
  ComPtr<IElement> package;
  if (const QString* option = DefaultPackageOptionOfKind(row.kind))
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackage(*option)) package = item->GetObject();
  ComPtr<IElement> object;
  QWidget* parent = GetSheet() ? static_cast<QWidget*>(GetSheet()) : this;
  if (RunNewPropertySheet(row.kind, parent, package.Get(), -1, &object) != kModalOk) return;
  VSmartPtr<VDataItemDlgData> created;
  {
    VWspReadAccess access;
    int kind = -1;
    if (!object || FAILED(object->GetModelTypeId(&kind)) || kind != row.kind) return;
    created = new VDataItemDlgData(VDataManager::WrapObject(object.Get()));
    if (!created->Load()) return;
  }
  *reference = created;
  ShowReference(row);
  UpdateControlStates();
  OnControlChanged();
}

void VPrimitiveAppPropPage::ShowReferenceProperties(const VReferenceRow& row) {
  VSmartPtr<VDataItemDlgData>* reference = Data()->ReferenceOf(row.kind);
  if (!reference || !*reference || !(*reference)->GetDataItem()) return;
  const ComPtr<IElement> object = (*reference)->GetDataItem()->GetObject();
  if (!object) return;
  RunPropertySheet(object.Get(), row.kind, GetSheet() ? static_cast<QWidget*>(GetSheet()) : this, nullptr, -1,
                   !Data()->IsReadOnly());
  {
    VWspReadAccess access;
    (*reference)->Load();
  }
  ShowReference(row);
  OnControlChanged();
}
