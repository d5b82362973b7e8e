#include "dialogs/constants/record_constant_sheet.h"

#include <QAbstractButton>
#include <algorithm>
#include <functional>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QSignalBlocker>
#include <QTableWidget>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/select_dialog.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

namespace {

using RecordConstData = VRecordConstant4DlgData;
using Page = VRecordElementConstantsPropPage;
using E = VRecordElementConstant4DlgData;

constexpr VControlSpec kRecordControls[] = {
    {7009, VCtl::Label, "Name:", 0, 0},
    {RecordConstData::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {RecordConstData::kValuesGroup, VCtl::Group, "Values:", 1, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {RecordConstData::kValuesList, VCtl::Frame, "", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {RecordConstData::kAdaptButton, VCtl::Button, "", 3, 0, 1, kAnchorMoveY},
    {RecordConstData::kAdaptedTypeEdit, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX | kAnchorMoveY},
    {RecordConstData::kEditValue, VCtl::Button, "Edit...", 3, 2, 1, kAnchorMoveX | kAnchorMoveY},
};

constexpr VControlSpec kElementsControls[] = {
    {Page::kList, VCtl::Frame, "", 0, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {Page::kNew, VCtl::Button, "New", 1, 0, 1, kAnchorMoveY},
    {Page::kMoveUp, VCtl::Button, "\u2191", 1, 1, 1, kAnchorMoveY},
    {Page::kMoveDown, VCtl::Button, "\u2193", 1, 2, 1, kAnchorMoveY},
    {Page::kDelete, VCtl::Button, "Delete", 1, 3, 1, kAnchorMoveY},
    {7013, VCtl::Label, "Label:", 2, 0, 1, kAnchorMoveY},
    {E::kLabelEdit, VCtl::NameEdit, "", 2, 1, 3, kAnchorStretchX | kAnchorMoveY},
    {7071, VCtl::Label, "Order Index:", 3, 0, 1, kAnchorMoveY},
    {E::kOrderEdit, VCtl::ReadOnlyEdit, "", 3, 1, 3, kAnchorStretchX | kAnchorMoveY},
    {7074, VCtl::Label, "Element Type:", 4, 0, 1, kAnchorMoveY},
    {E::kKindCombo, VCtl::Combo, "", 4, 1, 2, kAnchorStretchX | kAnchorMoveY},
    {E::kValueButton, VCtl::Button, "", 4, 3, 1, kAnchorMoveX | kAnchorMoveY},
};

QAbstractButton* RecordPageButton(const QWidget* page, int id) {
  return page->findChild<QAbstractButton*>(QString::number(id));
}

bool IsComposite(int kind) { return kind == ConstantKind::kArray || kind == ConstantKind::kRecord; }

}  // namespace

// --- values page ------------------------------------------------------------------------------

VRecordConstant4PropPage::VRecordConstant4PropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kRecordControls) {
  grid_ = new VConstantValuesGrid(this, RecordConstData::kValuesList, tr("Record Constant Element"));
  if (QAbstractButton* edit = RecordPageButton(this, RecordConstData::kEditValue))
    connect(edit, &QAbstractButton::clicked, this, [this] {
      if (grid_->EditSelected()) OnControlChanged();
    });
  if (QAbstractButton* adapt = RecordPageButton(this, RecordConstData::kAdaptButton)) {
    adapt->setIcon(adapt->style()->standardIcon(QStyle::SP_BrowserReload));
    adapt->setToolTip(tr("Adapt structure of record type..."));
    connect(adapt, &QAbstractButton::clicked, this, &VRecordConstant4PropPage::OnAdaptToRecordType);
  }
  WatchControl(RecordConstData::kNameEdit);
}

void VRecordConstant4PropPage::SetRecordType(mr::objsrv::IElement* type) {
  recordType_ = type;
  QString name;
  if (type) type->GetShortName(&name);
  if (QLineEdit* edit = Edit(RecordConstData::kAdaptedTypeEdit)) edit->setText(type ? tr("Adapted Type: ") + name : QString());
}

void VRecordConstant4PropPage::OnAdaptToRecordType() {
  VRecordConstant4DlgData* data = Data();
  if (!data || data->IsReadOnly()) return;
  // Every record data type of the workspace: application records and structures.
  VDataItemSet items;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(true);
  {
    VWspReadAccess access;
    mr::com::ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    mr::com::ComPtr<mr::objsrv::ICollection> types;
    if (!model || FAILED(model->GetElementsOfKind(mr::objsrv::kind::kDataType, &types)) || !types) return;
    for (const mr::com::ComPtr<mr::objsrv::IElement>& t : vmodel::Items(types.Get())) {
      if (!IsDataTypeCategory15Or16(t.Get())) continue;
      VSmartPtr<VDataItem> item = VDataManager::WrapObject(t.Get());
      if (!item) continue;
      items.insert(item);
      if (recordType_ && ModelObjectEqual(t.Get(), recordType_.Get())) config->Preselection().insert(item->GetKey());
    }
  }
  VDataItemSelectDlg dialog(this, &items, config);
  if (dialog.DoModal() != IDOK || dialog.GetResult().size() > 1) return;
  mr::com::ComPtr<mr::objsrv::IElement> chosen;
  if (!dialog.GetResult().empty()) chosen = (*dialog.GetResult().begin())->GetObject();
  SetRecordType(chosen.Get());
  if (!chosen) return;
  QString name;
  chosen->GetShortName(&name);
  if (AskYesNo(const_text::kAdaptToRecordType, {name}) != IDYES) return;
  if (!data->AdaptToRecordType(chosen.Get())) {
    ::ShowErrorMessage(const_text::kCyclicRecordType, {name});
  }
  grid_->Fill(data);
  UpdateControlStates();
  OnControlChanged();
}

bool VRecordConstant4PropPage::DataToControls(bool complete) {
  VRecordConstant4DlgData* data = Data();
  if (!data) return false;
  if (complete) Edit(RecordConstData::kNameEdit)->setText(data->GetName());
  // Back from the elements page the grid shows what changed there.
  grid_->Fill(data);
  return true;
}

bool VRecordConstant4PropPage::ControlsToData(bool) {
  if (VRecordConstant4DlgData* data = Data()) data->SetName(Edit(RecordConstData::kNameEdit)->text());
  return true;
}

// --- elements page ----------------------------------------------------------------------------

VRecordElementConstantsPropPage::VRecordElementConstantsPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Record Elements"), kElementsControls) {
  if (QWidget* frame = Control(kList)) {
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new QTableWidget(0, 2, frame);
    list_->setObjectName(QStringLiteral("elements"));
    list_->setHorizontalHeaderLabels({tr("Index"), tr("Label")});
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setColumnWidth(0, 50);
    list_->setMinimumHeight(140);
    layout->addWidget(list_, 0, 0);
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
      if (Selected() == shown_) return;
      // The element being left must be valid; otherwise it stays selected.
      if (!CommitSelected()) {
        Refill(shown_);
        return;
      }
      ShowSelected();
    });
  }
  if (auto* combo = qobject_cast<QComboBox*>(Control(E::kKindCombo))) {
    for (int kind = 0; kind <= 5; ++kind) combo->addItem(VInvalidValueCtrlGroup::KindText(kind));
    connect(combo, &QComboBox::activated, this, &Page::OnKindChanged);
  }
  if (QAbstractButton* button = RecordPageButton(this, E::kValueButton)) {
    button->setIcon(button->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(button, &QAbstractButton::clicked, this, &Page::OnEditValue);
  }
  const std::pair<int, std::function<void()>> buttons[] = {{kNew, [this] { OnNew(); }},
                                                          {kDelete, [this] { OnDelete(); }},
                                                          {kMoveUp, [this] { OnMove(-1); }},
                                                          {kMoveDown, [this] { OnMove(1); }}};
  for (const auto& [id, slot] : buttons)
    if (QAbstractButton* b = RecordPageButton(this, id)) connect(b, &QAbstractButton::clicked, this, slot);
  WatchControl(E::kLabelEdit);
}

E* VRecordElementConstantsPropPage::Selected() const {
  if (!list_) return nullptr;
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  QTableWidgetItem* item = rows.isEmpty() ? nullptr : list_->item(rows.first().row(), 0);
  return item ? static_cast<E*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void VRecordElementConstantsPropPage::Refill(const E* select) {
  VRecordConstant4DlgData* record = Data();
  if (!list_) return;
  const QSignalBlocker block(list_);
  list_->setRowCount(0);
  if (!record) return;
  record->SortElements();
  int selectRow = -1;
  for (E* element : record->Elements()) {
    const int row = list_->rowCount();
    list_->insertRow(row);
    auto* index = new QTableWidgetItem(QString::number(element->GetOrderIndex()));
    index->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(element)));
    list_->setItem(row, 0, index);
    list_->setItem(row, 1, new QTableWidgetItem(element->GetName()));
    if (element == select) selectRow = row;
  }
  if (selectRow >= 0) list_->selectRow(selectRow);
}

void VRecordElementConstantsPropPage::ShowSelected() {
  shown_ = Selected();
  QLineEdit* label = Edit(E::kLabelEdit);
  QLineEdit* order = Edit(E::kOrderEdit);
  auto* combo = qobject_cast<QComboBox*>(Control(E::kKindCombo));
  {
    const QSignalBlocker blockLabel(label);
    label->setText(shown_ ? shown_->GetName() : QString());
  }
  order->setText(shown_ ? QString::number(shown_->GetOrderIndex()) : QString());
  if (combo) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(shown_ ? shown_->GetValueKind() : -1);
  }
  UpdateButtons();
}

void VRecordElementConstantsPropPage::UpdateButtons() {
  VRecordConstant4DlgData* record = Data();
  const bool writable = record && !record->IsReadOnly();
  const int count = list_ ? list_->rowCount() : 0;
  const int order = shown_ ? shown_->GetOrderIndex() : -1;
  SetControlEditable(kNew, writable);
  SetControlEditable(kDelete, writable && shown_);
  SetControlEditable(kMoveUp, writable && order > 0);
  SetControlEditable(kMoveDown, writable && order >= 0 && order < count - 1);
  SetControlEditable(E::kLabelEdit, writable && shown_);
  SetControlEditable(E::kKindCombo, writable && shown_);
  SetControlEditable(E::kValueButton, shown_ && IsComposite(shown_->GetValueKind()));
}

void VRecordElementConstantsPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  UpdateButtons();
}

bool VRecordElementConstantsPropPage::CommitSelected() {
  if (!shown_) return true;
  const QString label = Edit(E::kLabelEdit)->text();
  if (label != shown_->GetName()) {
    // Checked on a copy: a refused label never reaches the element.
    VSmartPtr<VDialogData> probe = shown_->Clone();
    probe->SetName(label);
    if (probe->Validate() != -1) return false;
    shown_->SetName(label);
    if (VRecordConstant4DlgData* record = Data()) record->UpdateContextTexts();
  }
  return true;
}

bool VRecordElementConstantsPropPage::DataToControls(bool complete) {
  if (!Data()) return false;
  const auto elements = Data()->Elements();
  const bool keep = !complete && shown_ && std::find(elements.begin(), elements.end(), shown_) != elements.end();
  Refill(keep ? shown_ : elements.empty() ? nullptr : elements.front());
  ShowSelected();
  return true;
}

bool VRecordElementConstantsPropPage::ControlsToData(bool) {
  // A label that is no short name keeps the user on the page.
  if (!CommitSelected()) return false;
  Refill(shown_);
  return true;
}

void VRecordElementConstantsPropPage::OnNew() {
  VRecordConstant4DlgData* record = Data();
  if (!record || !CommitSelected()) return;
  QStringList names;
  for (E* e : record->Elements()) names << e->GetName();
  const QString name = MakeUniqueName(names, QLatin1String(E::kDefaultLabel));
  if (name.isEmpty()) return;
  VSmartPtr<E> element(new E(record, static_cast<int>(record->Elements().size())));
  element->Load(false);
  element->SetName(name);
  if (!record->AddElement(element)) return;
  Refill(element.Get());
  ShowSelected();
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnDelete() {
  VRecordConstant4DlgData* record = Data();
  E* element = shown_;
  if (!record || !element || !CommitSelected()) return;
  const int order = element->GetOrderIndex();
  shown_ = nullptr;
  record->RemoveElement(element);
  const auto elements = record->Elements();
  E* next = elements.empty() ? nullptr : elements[std::min<std::size_t>(order, elements.size() - 1)];
  Refill(next);
  ShowSelected();
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnMove(int step) {
  VRecordConstant4DlgData* record = Data();
  if (!record || !shown_ || !CommitSelected()) return;
  if (!record->MoveElement(shown_, step)) return;
  Refill(shown_);
  ShowSelected();
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnKindChanged(int kind) {
  if (!shown_ || kind == shown_->GetValueKind()) return;
  shown_->SetValueKind(kind, true);
  UpdateButtons();
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnEditValue() {
  VRecordConstant4DlgData* record = Data();
  if (!record || !shown_ || !IsComposite(shown_->GetValueKind()) || !shown_->GetValue()) return;
  VSmartPtr<VDialogData> copy = shown_->GetValue()->Clone();
  if (!RunCompositeValueSheet(copy, record->GetElementTypeText(), !record->IsReadOnly(), this)) return;
  shown_->SetCompositeValue(copy, true);
  OnControlChanged();
}

// --- sheet ------------------------------------------------------------------------------------

VRecordConstant4PropSheet::VRecordConstant4PropSheet(VSmartPtr<VDialogData> data, QWidget* parent)
    : VConstantPropSheet(dynamic_cast<RecordConstData*>(data.Get()) ? data : nullptr, true, parent) {
  AddConstantPages(new VRecordConstant4PropPage(GetDlgData()), new VRecordElementConstantsPropPage(GetDlgData()));
}

VRecordConstant4PropSheet::VRecordConstant4PropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VConstantPropSheet(VSmartPtr<VDialogData>(new RecordConstData(config)), false, parent) {
  AddConstantPages(new VRecordConstant4PropPage(GetDlgData()), new VRecordElementConstantsPropPage(GetDlgData()));
}
