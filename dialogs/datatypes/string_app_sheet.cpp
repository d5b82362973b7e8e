#include "dialogs/datatypes/string_app_sheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/object/workspace_access.h"
#include "dialogs/common_pages.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/element_sheets.h"
#include "dialogs/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "ui/masked_edit.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using DStringAppSheet = VStringAppDlgData;
using PStringAppSheet = VStringAppPropPage;

namespace {

constexpr VControlSpec kStringControls[] = {
    {6961, VCtl::Label, "Name:", 0, 0},
    {DStringAppSheet::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {6963, VCtl::Group, "Compu Method", 1, 0, 5, kAnchorStretchX},
    {DStringAppSheet::kCompuMethodEdit, VCtl::ReadOnlyEdit, "", 2, 0, 2, kAnchorStretchX},
    {DStringAppSheet::kCompuMethodSelect, VCtl::Button, "...", 2, 2, 1, kAnchorMoveX},
    {DStringAppSheet::kCompuMethodCreate, VCtl::Button, "", 2, 3, 1, kAnchorMoveX},
    {DStringAppSheet::kCompuMethodProperties, VCtl::Button, "", 2, 4, 1, kAnchorMoveX},
    {6968, VCtl::Group, "Text Properties", 3, 0, 5, kAnchorStretchX},
    {6969, VCtl::Label, "Base Type:", 4, 0},
    {DStringAppSheet::kBaseTypeEdit, VCtl::ReadOnlyEdit, "", 4, 1, 1, kAnchorStretchX},
    {DStringAppSheet::kBaseTypeSelect, VCtl::Button, "...", 4, 2, 1, kAnchorMoveX},
    {DStringAppSheet::kBaseTypeCreate, VCtl::Button, "", 4, 3, 1, kAnchorMoveX},
    {DStringAppSheet::kBaseTypeProperties, VCtl::Button, "", 4, 4, 1, kAnchorMoveX},
    {6974, VCtl::Label, "Size Semantic:", 5, 0},
    {PStringAppSheet::kSizeSemanticCombo, VCtl::Combo, "", 5, 1},
    {6976, VCtl::Label, "Size:", 6, 0},
    {DStringAppSheet::kSizeEdit, VCtl::Edit, "", 6, 1, 1, kAnchorStretchX},
    {6981, VCtl::Label, "Fill Char:", 7, 0},
    {DStringAppSheet::kFillCharEdit, VCtl::Edit, "", 7, 1},
    {6978, VCtl::Group, "Measurement&&Calibration", 8, 0, 5, kAnchorStretchX},
    {6979, VCtl::Label, "Calibration Access:", 9, 0},
    {PStringAppSheet::kCalibrationAccessCombo, VCtl::Combo, "", 9, 1},
    {0, VCtl::Label, "Invalid Value:", 10, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::Edit, "", 10, 1, 2, kAnchorStretchX},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 10, 3, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 10, 4, 1, kAnchorMoveX},
    {7163, VCtl::Label, "Display Format:", 11, 0},
    {DStringAppSheet::kDisplayFormatEdit, VCtl::Edit, "", 11, 1, 4, kAnchorStretchX},
};

const char* const kStringSizeSemantics[] = {"Fixed", "Variable"};
const char* const kCalibrationAccess[] = {"ReadOnly", "NotAccessible", "ReadWrite", "NotSpecified"};

QString ReferenceText(const VSmartPtr<VDataItemDlgData>& reference) {
  return reference ? reference->GetDisplayText() : select_dlg::kNoneEntry;
}

}  // namespace

VStringAppPropPage::VStringAppPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kStringControls) {
  auto* semantics = qobject_cast<QComboBox*>(Control(kSizeSemanticCombo));
  for (const char* t : kStringSizeSemantics) semantics->addItem(QString::fromLatin1(t));
  auto* access = qobject_cast<QComboBox*>(Control(kCalibrationAccessCombo));
  for (const char* t : kCalibrationAccess) access->addItem(QString::fromLatin1(t));
  // Sizes and fill characters are decimal numbers.
  for (int id : {DStringAppSheet::kSizeEdit, DStringAppSheet::kFillCharEdit}) {
    Edit(id)->setMaxLength(256);
    Edit(id)->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), Edit(id)));
  }
  if (VMaskedControlImpl* format = PutMaskedEdit(this, DStringAppSheet::kDisplayFormatEdit, 128)) SetDisplayFormatMask(*format);
  group_.InitControls(this);
  group_.Attach([this](const VSmartPtr<VDialogData>& value) {
    if (VStringAppDlgData* data = Data()) data->invalidValue.Set(value);
  });
  // The reference edits take the width; the buttons keep to the right, small.
  for (int group : {6963, 6968, 6978})
    if (auto* grid = qobject_cast<QGridLayout*>(findChild<QGroupBox*>(QString::number(group))->layout()))
      grid->setColumnStretch(1, 1);
  for (int id : {DStringAppSheet::kCompuMethodSelect, DStringAppSheet::kCompuMethodCreate, DStringAppSheet::kCompuMethodProperties, DStringAppSheet::kBaseTypeSelect,
                 DStringAppSheet::kBaseTypeCreate, DStringAppSheet::kBaseTypeProperties})
    Control(id)->setMaximumWidth(32);
  // Create New and Properties carry pictures of their own.
  agg::SetCreateAndPropertiesPictures(qobject_cast<QPushButton*>(Control(DStringAppSheet::kCompuMethodCreate)),
                                      qobject_cast<QPushButton*>(Control(DStringAppSheet::kCompuMethodProperties)));
  agg::SetCreateAndPropertiesPictures(qobject_cast<QPushButton*>(Control(DStringAppSheet::kBaseTypeCreate)),
                                      qobject_cast<QPushButton*>(Control(DStringAppSheet::kBaseTypeProperties)));
  for (int id : {int(DStringAppSheet::kNameEdit), int(DStringAppSheet::kSizeEdit), int(DStringAppSheet::kFillCharEdit), int(kSizeSemanticCombo),
                 int(kCalibrationAccessCombo), int(VInvalidValueCtrlGroup::kEditId)})
    WatchControl(id);
  for (bool base : {true, false}) {
    connect(qobject_cast<QPushButton*>(Control(base ? DStringAppSheet::kBaseTypeSelect : DStringAppSheet::kCompuMethodSelect)),
            &QPushButton::clicked, this, [this, base] { SelectReference(base); });
    connect(qobject_cast<QPushButton*>(Control(base ? DStringAppSheet::kBaseTypeCreate : DStringAppSheet::kCompuMethodCreate)),
            &QPushButton::clicked, this, [this, base] { CreateReference(base); });
    connect(qobject_cast<QPushButton*>(Control(base ? DStringAppSheet::kBaseTypeProperties : DStringAppSheet::kCompuMethodProperties)),
            &QPushButton::clicked, this, [this, base] { ShowReferenceProperties(base); });
  }
}

VStringAppPropPage::~VStringAppPropPage() = default;

VStringAppDlgData* VStringAppPropPage::Data() const { return dynamic_cast<VStringAppDlgData*>(GetDlgData().Get()); }

bool VStringAppPropPage::DataToControls(bool complete) {
  VStringAppDlgData* data = Data();
  if (!data) return false;
  Edit(DStringAppSheet::kNameEdit)->setText(data->GetName());
  ShowReference(true);
  ShowReference(false);
  qobject_cast<QComboBox*>(Control(kCalibrationAccessCombo))->setCurrentIndex(data->GetCalibrationAccess());
  qobject_cast<QComboBox*>(Control(kSizeSemanticCombo))->setCurrentIndex(data->GetSizeSemantic());
  Edit(DStringAppSheet::kSizeEdit)->setText(data->size);
  Edit(DStringAppSheet::kFillCharEdit)->setText(data->fillCharacter);
  group_.ToControls(complete, DStringAppSheet::kCategory, data->compuMethod, data->invalidValue.Get());
  Edit(DStringAppSheet::kDisplayFormatEdit)->setText(data->displayFormat);
  return true;
}

bool VStringAppPropPage::ControlsToData(bool) {
  VStringAppDlgData* data = Data();
  if (!data) return false;
  data->SetName(Edit(DStringAppSheet::kNameEdit)->text());
  data->SetCalibrationAccess(qobject_cast<QComboBox*>(Control(kCalibrationAccessCombo))->currentIndex());
  data->SetSizeSemantic(qobject_cast<QComboBox*>(Control(kSizeSemanticCombo))->currentIndex());
  data->size = Edit(DStringAppSheet::kSizeEdit)->text();
  data->fillCharacter = Edit(DStringAppSheet::kFillCharEdit)->text();
  group_.SaveEditText();
  data->displayFormat = Edit(DStringAppSheet::kDisplayFormatEdit)->text();
  return true;
}

void VStringAppPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  if (!GetSheet()) return;
  // "Create New" needs a sheet for the kind.
  if (!HasPropertySheet(mr::objsrv::kind::kBaseType)) SetControlEditable(DStringAppSheet::kBaseTypeCreate, false);
  if (!HasPropertySheet(mr::objsrv::kind::kCompuMethod)) SetControlEditable(DStringAppSheet::kCompuMethodCreate, false);
}

void VStringAppPropPage::ShowReference(bool baseType) {
  VStringAppDlgData* data = Data();
  if (!data) return;
  Edit(baseType ? DStringAppSheet::kBaseTypeEdit : DStringAppSheet::kCompuMethodEdit)
      ->setText(ReferenceText(baseType ? data->baseType : data->compuMethod));
}

void VStringAppPropPage::SelectReference(bool baseType) {
  VStringAppDlgData* data = Data();
  if (!data) return;
  VSmartPtr<VDataItemDlgData> reference = baseType ? data->baseType : data->compuMethod;
  const VDataItemDlgDataList& candidates = baseType ? data->CollectBaseTypes() : data->CollectCompuMethods();
  if (!SelectExisting(reference, candidates, baseType ? DStringAppSheet::kBaseTypeEdit : DStringAppSheet::kCompuMethodEdit)) return;
  if (baseType)
    data->SetBaseType(reference);
  else
    data->SetCompuMethod(reference);
  UpdateControlStates();
}

void VStringAppPropPage::CreateReference(bool baseType) {
  VStringAppDlgData* data = Data();
  if (!data) return;
  // The new element goes into the workspace's default package of its kind.
  ComPtr<IElement> created =
      agg::CreateElementWithSheet(baseType ? mr::objsrv::kind::kBaseType : mr::objsrv::kind::kCompuMethod, GetSheet());
  if (!created) return;
  VWspReadAccess access;
  const bool answers = baseType ? bool(created.As<mr::objsrv::IBaseType>()) : bool(created.As<mr::objsrv::ICompuMethod>());
  if (!answers) return;
  VSmartPtr<VDataItemDlgData> reference = agg::MakeReference(created.Get());
  if (!reference) return;
  if (baseType)
    data->SetBaseType(reference);
  else
    data->SetCompuMethod(reference);
  ShowReference(baseType);
  UpdateControlStates();
  OnControlChanged();
}

void VStringAppPropPage::ShowReferenceProperties(bool baseType) {
  VStringAppDlgData* data = Data();
  if (!data) return;
  const VSmartPtr<VDataItemDlgData>& reference = baseType ? data->baseType : data->compuMethod;
  if (!reference || !reference->GetDataItem()) return;
  ComPtr<IElement> object = reference->GetDataItem()->GetObject();
  RunPropertySheet(object.Get(), -1, GetSheet());
  // The element may have been renamed or moved: the reference shows it as it is now.
  VWspReadAccess access;
  reference->Load();
  ShowReference(baseType);
  OnControlChanged();
}

// --- sheet -----------------------------------------------------------------------------------

VStringAppPropSheet::VStringAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VDataTypePropSheet(VSmartPtr<VDialogData>(new VStringAppDlgData(config)), &MakePage<VStringAppPropPage>, config,
                         parent) {}
