#include "dialogs/runnables/runnable_sheets.h"

#include <QComboBox>
#include <QPushButton>

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

#include "core/object/data_manager.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/typed_element_page.h"
#include "dialogs/description_page.h"
#include "dialogs/number_edits.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/runnable_strings.h"
#include "dialogs/select_dialog.h"

namespace rctl = runnable_ctl;

namespace {

constexpr int kNumberTextLength = 64;

constexpr VControlSpec kPointsControls[] = {
    {VRunnablePointsPropPage::kList, VCtl::Table, "Kind|Name|Port / Element", 0, 0, 5, kAnchorStretchX | kAnchorStretchY},
    {VRunnablePointsPropPage::kKindCombo, VCtl::Combo, "", 1, 0, 2, kAnchorStretchX},
    {VRunnablePointsPropPage::kAdd, VCtl::Button, "Add...", 1, 2},
    {VRunnablePointsPropPage::kEdit, VCtl::Button, "Edit...", 1, 3},
    {VRunnablePointsPropPage::kRemove, VCtl::Button, "Remove", 1, 4},
    {VRunnablePointsPropPage::kDisabledModes, VCtl::Button, "Disabled Modes...", 2, 4},
};

constexpr VControlSpec kRunnableControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX, {}, 128},
    {10074, VCtl::Label, "Symbol:", 1, 0},
    {rctl::kSymbolEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX, {}, 128},
    {rctl::kConcurrentCheck, VCtl::Check, "Can be invoked concurrently", 2, 0, 2},
    {10075, VCtl::Label, "Minimum Start Interval [s]:", 3, 0},
    {rctl::kMinimumStartEdit, VCtl::NumberEdit, "", 3, 1},
};

constexpr VControlSpec kAreaControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX, {}, 128},
    {8278, VCtl::Label, "Exclusive Area Access:", 1, 0, 2},
    {VRunnableUsesPropPage::kUsesList, VCtl::Table, "Runnable|Access Mode", 2, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {VRunnableUsesPropPage::kChangeMode, VCtl::Button, "Access Mode...", 3, 0},
};

constexpr VControlSpec kVariableControls[] = {
    {3574, VCtl::Label, "Name:", 0, 0},
    {rctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX, {}, 128},
    {8750, VCtl::Label, "Data Type:", 1, 0},
    {VRunnableUsesPropPage::kDataTypeEdit, VCtl::ReadOnlyEdit, "", 1, 1, 2, kAnchorStretchX},
    {8751, VCtl::Label, "Communication:", 2, 0},
    {rctl::kCommunicationRadios[0], VCtl::Radio, "Explicit", 2, 1},
    {rctl::kCommunicationRadios[1], VCtl::Radio, "Implicit", 2, 2},
    {8752, VCtl::Label, "Calibration Access:", 3, 0},
    {typed_element_ctl::kAccess, VCtl::Combo, "", 3, 1, 2},
    {8278, VCtl::Label, "Inter-Runnable Variable Access:", 4, 0, 3},
    {VRunnableUsesPropPage::kUsesList, VCtl::Table, "Runnable|Access Mode", 5, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VRunnableUsesPropPage::kChangeMode, VCtl::Button, "Access Mode...", 6, 0},
};

const char* const kAreaModes[] = {"No Access", "Can Enter", "Runs In"};
const char* const kVariableModes[] = {"No Access", "Read", "Write", "Read / Write"};

void FillRows(QTableWidget* table, const std::vector<QStringList>& rows) {
  if (!table) return;
  table->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < rows[r].size() && c < table->columnCount(); ++c) {
      auto* item = new QTableWidgetItem(rows[r][c]);
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      table->setItem(r, c, item);
    }
  table->resizeColumnsToContents();
  table->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// ---- the runnable --------------------------------------------------------------------------

VRunnablePointsPropPage::VRunnablePointsPropPage(VSmartPtr<VDialogData> data, bool triggers)
    : VMerovanDataPropPage(std::move(data), triggers ? kTriggersTemplate : kAccessPointsTemplate,
                           triggers ? tr("Triggers") : tr("Access Points"), kPointsControls),
      triggers_(triggers) {
  if (auto* combo = qobject_cast<QComboBox*>(Control(kKindCombo)))
    for (const behaviour::Kind& k : behaviour::kKinds)
      if (k.trigger == triggers_) combo->addItem(QString::fromLatin1(k.text), k.code);
  auto connectButton = [this](int id, void (VRunnablePointsPropPage::*handler)()) {
    if (auto* b = qobject_cast<QPushButton*>(Control(id))) connect(b, &QPushButton::clicked, this, handler);
  };
  connectButton(kAdd, &VRunnablePointsPropPage::OnAdd);
  connectButton(kEdit, &VRunnablePointsPropPage::OnEdit);
  connectButton(kRemove, &VRunnablePointsPropPage::OnRemove);
  connectButton(kDisabledModes, &VRunnablePointsPropPage::OnDisabledModes);
  if (!triggers_)
    if (QWidget* w = Control(kDisabledModes)) w->hide();
  if (auto* table = qobject_cast<QTableWidget*>(Control(kList)))
    connect(table, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

VRunnableDlgData* VRunnablePointsPropPage::Runnable() const { return dynamic_cast<VRunnableDlgData*>(GetDlgData().Get()); }

VBehaviourPointDlgData* VRunnablePointsPropPage::SelectedPoint() const {
  VRunnableDlgData* r = Runnable();
  auto* table = qobject_cast<QTableWidget*>(Control(kList));
  if (!r || !table) return nullptr;
  const auto& list = triggers_ ? r->GetTriggers() : r->GetAccessPoints();
  const int row = table->currentRow();
  return row >= 0 && row < static_cast<int>(list.size()) && table->selectionModel()->hasSelection() ? list[row].Get() : nullptr;
}

void VRunnablePointsPropPage::UpdateButtons() {
  VRunnableDlgData* r = Runnable();
  const bool locked = !r || r->IsReadOnly();
  VBehaviourPointDlgData* p = SelectedPoint();
  const bool timed = p && (p->GetBehaviourKind().code == behaviour::code::kTiming ||
                           p->GetBehaviourKind().modelKind == mr::objsrv::kind::kServerCallPoint);
  for (const auto& [id, on] : {std::pair{kKindCombo, !locked}, std::pair{kAdd, !locked}, std::pair{kEdit, !locked && timed},
                               std::pair{kRemove, !locked && p != nullptr},
                               std::pair{kDisabledModes, !locked && p != nullptr && triggers_}})
    if (QWidget* w = Control(id)) w->setEnabled(on);
}

void VRunnablePointsPropPage::OnAdd() {
  VRunnableDlgData* r = Runnable();
  auto* combo = qobject_cast<QComboBox*>(Control(kKindCombo));
  const behaviour::Kind* k = combo ? behaviour::KindOf(combo->currentData().toInt()) : nullptr;
  if (!r || !k || !AddBehaviourPoints(r, *k, this)) return;
  DataToControls(true);
  OnControlChanged();
}

void VRunnablePointsPropPage::OnEdit() {
  VBehaviourPointDlgData* p = SelectedPoint();
  if (!p) return;
  const bool timing = p->GetBehaviourKind().code == behaviour::code::kTiming;
  VNumberField& value = timing ? p->period : p->timeout;
  VTimeValueDlg dialog(timing ? LoadResourceString(runnable_text::kTimerCaption) : p->GetKindCaption(),
                       timing ? QStringLiteral("Period:") : QStringLiteral("Timeout:"), value.Get(), timing, this);
  if (dialog.DoModal() != IDOK) return;
  value = dialog.Seconds();
  p->SetModified(true);
  DataToControls(true);
  OnControlChanged();
}

void VRunnablePointsPropPage::OnDisabledModes() {
  VBehaviourPointDlgData* p = SelectedPoint();
  if (!p || !triggers_) return;
  VModeDisablingDependencyDlg dialog(p, this);
  if (dialog.CandidateCount() == 0) {
    ShowErrorMessage(runnable_text::kNoCandidates, {QStringLiteral("mode disabling dependency")});
    return;
  }
  if (dialog.DoModal() != IDOK || !p->IsModified()) return;
  DataToControls(true);
  OnControlChanged();
}

void VRunnablePointsPropPage::OnRemove() {
  VRunnableDlgData* r = Runnable();
  VBehaviourPointDlgData* p = SelectedPoint();
  if (!r || !p) return;
  r->RemoveBehaviourPoint(p);
  DataToControls(true);
  OnControlChanged();
}

bool VRunnablePointsPropPage::DataToControls(bool complete) {
  auto* d = dynamic_cast<VRunnableDlgData*>(GetDlgData().Get());
  if (!d || !complete) return true;
  std::vector<QStringList> rows;
  for (const auto& p : triggers_ ? d->GetTriggers() : d->GetAccessPoints())
    rows.push_back({p->GetKindCaption(), p->GetName(), p->TargetText()});
  FillRows(qobject_cast<QTableWidget*>(Control(kList)), rows);
  UpdateButtons();
  return true;
}

VRunnablePropPage::VRunnablePropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kRunnableControls) {
  for (int id : {rctl::kNameEdit, rctl::kSymbolEdit, rctl::kConcurrentCheck, rctl::kMinimumStartEdit}) WatchControl(id);
  AcceptExchangedNumbers(Edit(rctl::kMinimumStartEdit), kNumberTextLength);
}

bool VRunnablePropPage::DataToControls(bool complete) {
  VDialogData* d = GetDlgData().Get();
  if (!d || !complete) return true;
  Edit(rctl::kNameEdit)->setText(d->GetName());
  FieldsToControls();
  return true;
}

bool VRunnablePropPage::ControlsToData(bool complete) {
  VDialogData* d = GetDlgData().Get();
  if (!d || !complete) return true;
  d->SetName(Edit(rctl::kNameEdit)->text());
  return ControlsToFields();
}

VRunnablePropSheet::VRunnablePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VRunnablePointsPropPage(GetDlgData(), true));
  // An NV block component's runnables access nothing through ports.
  auto* r = dynamic_cast<VRunnableDlgData*>(GetDlgData().Get());
  VComponentTypeDlgData* type = r ? r->GetParentComponentTypeDlgData() : nullptr;
  if (!type || type->kindCode != component_kind::kNvBlock) AddDataPage(new VRunnablePointsPropPage(GetDlgData(), false));
  AddDataPage(new VRunnablePropPage(GetDlgData()));
  AddDataPage(new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData()));
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
}

// ---- areas and variables ---------------------------------------------------------------------

VRunnableUsesPropPage::VRunnableUsesPropPage(VSmartPtr<VDialogData> data, bool variable)
    : VMerovanDataPropPage(std::move(data), variable ? kVariableTemplate : kAreaTemplate, tr("Properties"),
                           variable ? std::span<const VControlSpec>(kVariableControls) : std::span<const VControlSpec>(kAreaControls)),
      variable_(variable) {
  WatchControl(rctl::kNameEdit);
  if (auto* b = qobject_cast<QPushButton*>(Control(kChangeMode)))
    connect(b, &QPushButton::clicked, this, &VRunnableUsesPropPage::OnChangeMode);
  if (auto* table = qobject_cast<QTableWidget*>(Control(kUsesList)))
    connect(table, &QTableWidget::cellDoubleClicked, this, [this] { OnChangeMode(); });
  if (variable_)
    for (int id : {rctl::kCommunicationRadios[0], rctl::kCommunicationRadios[1], typed_element_ctl::kAccess}) WatchControl(id);
}

bool VRunnableUsesPropPage::DataToControls(bool complete) {
  VDialogData* d = GetDlgData().Get();
  if (!d || !complete) return true;
  Edit(rctl::kNameEdit)->setText(d->GetName());
  FieldsToControls();
  VComponentTypeDlgData* type = nullptr;
  if (auto* a = dynamic_cast<VExclusiveAreaDlgData*>(d)) type = a->GetParentComponentTypeDlgData();
  if (auto* v = dynamic_cast<VInterRunnableVarDlgData*>(d)) {
    type = v->GetParentComponentTypeDlgData();
    QString typeName = select_dlg::kNoneEntry;
    if (v->GetDataType())
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(v->GetDataType().Get())) typeName = item->GetName(true);
    Edit(kDataTypeEdit)->setText(typeName);
  }
  std::vector<QStringList> rows;
  if (type)
    for (const auto& r : type->GetRunnables()) {
      const int use = r->GetUsage(d);
      const bool known = variable_ ? use >= 0 && use < 4 : use >= 0 && use < 3;
      rows.push_back({r->GetName(), known ? QString::fromLatin1((variable_ ? kVariableModes : kAreaModes)[use]) : QString()});
    }
  FillRows(qobject_cast<QTableWidget*>(Control(kUsesList)), rows);
  UpdateControlStates();
  return true;
}

void VRunnableUsesPropPage::OnChangeMode() {
  VDialogData* d = GetDlgData().Get();
  auto* table = qobject_cast<QTableWidget*>(Control(kUsesList));
  if (!d || !table || d->IsReadOnly()) return;
  VComponentTypeDlgData* type = nullptr;
  if (auto* a = dynamic_cast<VExclusiveAreaDlgData*>(d)) type = a->GetParentComponentTypeDlgData();
  if (auto* v = dynamic_cast<VInterRunnableVarDlgData*>(d)) type = v->GetParentComponentTypeDlgData();
  const int row = table->currentRow();
  if (!type || row < 0 || row >= static_cast<int>(type->GetRunnables().size())) return;
  VRunnableDlgData* r = type->GetRunnables()[row].Get();
  int use = r->GetUsage(d);
  if (variable_) {
    VSelectIRVAccessModeDlg dialog(this);
    dialog.mode = use;
    if (dialog.DoModal() != IDOK) return;
    use = dialog.mode;
  } else {
    VSelectEAAccessModeDlg dialog(this);
    dialog.mode = VSelectEAAccessModeDlg::ModeOfUsage(use);
    if (dialog.DoModal() != IDOK) return;
    use = VSelectEAAccessModeDlg::UsageOfMode(dialog.mode);
  }
  if (use == r->GetUsage(d)) return;
  r->SetUsage(d, use);
  DataToControls(true);
  table->selectRow(row);
  OnControlChanged();
}

bool VRunnableUsesPropPage::ControlsToData(bool complete) {
  VDialogData* d = GetDlgData().Get();
  if (!d || !complete) return true;
  d->SetName(Edit(rctl::kNameEdit)->text());
  return ControlsToFields();
}

VExclusiveAreaPropSheet::VExclusiveAreaPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VRunnableUsesPropPage(GetDlgData(), false));
  AddDataPage(new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData()));
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
}

VInterRunnableVarPropSheet::VInterRunnableVarPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  AddDataPage(new VRunnableUsesPropPage(GetDlgData(), true));
  AddDataPage(new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData()));
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
}

int RunRunnableSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VRunnablePropSheet>(config, parent, startPage, &VComponentTypeDlgData::GetRunnables);
}
int RunExclusiveAreaSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VExclusiveAreaPropSheet>(config, parent, startPage,
                                                             &VComponentTypeDlgData::GetExclusiveAreas);
}
int RunInterRunnableVarSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  return RunStoredTypedElementSheet<VInterRunnableVarPropSheet>(config, parent, startPage,
                                                                &VComponentTypeDlgData::GetInterRunnableVariables);
}
