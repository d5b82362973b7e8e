#include "dialogs/datatypes/characteristic_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/description_page.h"
#include "platform/gui/popup_menu.h"
#include "platform/objsrv/roles.h"
#include "dialogs/dialog_strings.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
using agg::ElementPtr;
using TablePage = VCharacteristicTableAppPropPage;
using AxisPtr = VCharacteristicTableAppDlgData::AxisPtr;

namespace {

ElementPtr TableDetail(IElement* dataType) {
  if (!dataType || !bo::Answers<mr::objsrv::IDataType>(dataType)) return nullptr;
  return agg::DetailOf(dataType, mr::objsrv::ICharacteristicTableDetail::kIid);
}

// The name an axis of a table shows: for its own axis the table's, for a grouped one the axis
// type's whose axis it shares.
QString AxisOwnerName(IElement* entry) {
  if (ElementPtr shared = agg::ReadRef(entry, Prop::SharedAxis)) return vmodel::ShortName(shared.Get());
  QString path;
  entry->GetReferencePath(Prop::SharedAxis, &path);
  if (!path.isEmpty()) return path.section(u'/', -1);
  ComPtr<IElement> parent;
  entry->GetParent(&parent);
  return parent ? vmodel::ShortName(parent.Get()) : QString();
}

// The reference rows: the edit, the caption its tool tip starts with, and the role the
// referenced element answers.
struct TableReferenceRow {
  int edit;
  int caption;
  const mr::com::Iid* role;
};
const TableReferenceRow kTableReferenceRows[] = {
    {TablePage::kValueTypeEdit, agg_text::kValueTypeLabel, &mr::objsrv::IDataType::kIid},
    {TablePage::kCompuMethodEdit, dtype_text::kCompuMethodLabel, &mr::objsrv::ICompuMethod::kIid},
    {TablePage::kDataConstraintEdit, dtype_text::kDataConstraintLabel, &mr::objsrv::IDataConstraint::kIid},
    {TablePage::kUnitEdit, dtype_text::kUnitLabel, &mr::objsrv::IUnit::kIid},
};
// The row a control (its edit or one of its buttons) belongs to; null for none.
const TableReferenceRow* TableRowOf(int id) {
  for (const TableReferenceRow& r : kTableReferenceRows)
    if (id >= r.edit && id <= r.edit + 3) return &r;
  return nullptr;
}

bool IsAxisCategoryType(IElement* t) {
  int category = -1;
  bo::GetCategory(t, &category);
  return category == 20;
}

}  // namespace

// --- axes ---------------------------------------------------------------------------------------

VAxisAppDlgData* VTableAxesField::RowAxis(const VAdvancedListCtrl* list, int row) {
  if (!list || row < 0 || row >= list->GetItemCount()) return nullptr;
  return static_cast<VAxisAppDlgData*>(list->GetItemData(row).value<void*>());
}

void VTableAxesField::ToControl(QWidget* control) const {
  auto* list = qobject_cast<VAdvancedListCtrl*>(control);
  if (!list) return;
  list->DeleteAllItems();
  for (const char* fixed : {"#1 (X)", "#2 (Y)", "#3 (Z)"}) list->InsertOrSetItem(list->GetItemCount(), 0, fixed);
  for (const auto& [index, axis] : axes_) {
    const int row = index - 1;
    if (row < 0) continue;
    const bool individual = axis->IsEmbeddedAxis();
    const QString type = LoadResourceString(individual ? agg_text::kIndividual : agg_text::kGrouped);
    const QString reference = individual                  ? LoadResourceString(agg_text::kLocalAxis)
                              : axis->GetName().isEmpty() ? LoadResourceString(agg_text::kNoAxisName)
                                                          : axis->GetName();
    if (index > 3) list->InsertOrSetItem(row, 0, FormatText(LoadResourceString(agg_text::kAxisRowNumber), {index}));
    list->InsertOrSetItem(row, 1, type);
    list->InsertOrSetItem(row, 2, reference);
    list->SetItemData(row, QVariant::fromValue(static_cast<void*>(axis.Get())));
  }
}

// --- dialog data -------------------------------------------------------------------------------

VCharacteristicTableAppDlgData::VCharacteristicTableAppDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDataTypeDlgData(config) {
  displayFormat.LeaveOutWhenEmpty();
  // A new table's detail is given its category.
  category_.WriteWhenLeftOut();
  calibrationAccess_.Set(0);
  OfferNumericValueTypes();
}

VCharacteristicTableAppDlgData::VCharacteristicTableAppDlgData(const VCharacteristicTableAppDlgData& other)
    : VDataTypeDlgData(other), category_(other.category_), calibrationAccess_(other.calibrationAccess_) {
  displayFormat.LeaveOutWhenEmpty();
  OfferNumericValueTypes();
}

void VCharacteristicTableAppDlgData::OfferNumericValueTypes() {
  valueAxisType.SetCandidates([] {
    VDataItemDlgDataList list;
    agg::CollectNumericApplicationTypes(&list);
    return list;
  });
}

QString VCharacteristicTableAppDlgData::GetKindCaption() const { return LoadResourceString(agg_text::kTableCaption); }

static VRefField* ReferenceMember(VCharacteristicTableAppDlgData* table, int edit) {
  switch (edit) {
    case TablePage::kValueTypeEdit: return &table->valueAxisType;
    case TablePage::kCompuMethodEdit: return &table->compuMethod;
    case TablePage::kDataConstraintEdit: return &table->dataConstraint;
    case TablePage::kUnitEdit: return &table->unit;
    default: return nullptr;
  }
}

bool VCharacteristicTableAppDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) return true;
  IElement* table = GetElement().Get();
  ElementPtr detail = TableDetail(table);
  if (!detail) return false;
  LoadAxes();
  vfields::LoadAll(TableFields(), table);
  category_.Load(detail.Get());
  return true;
}

void VCharacteristicTableAppDlgData::LoadAxes() {
  VTableAxesField::Axes axes;
  removed_.clear();
  individualToWrite_.clear();
  groupedToWrite_.clear();
  ComPtr<ICollection> entries;
  ThrowIfFailed(GetElement()->GetChildrenOfKind(kind::kAxis, &entries));
  int n = 0;
  if (entries) ThrowIfFailed(entries->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ElementPtr entry;
    ThrowIfFailed(entries->GetItem(i, &entry));
    if (!entry || !bo::Answers<mr::objsrv::IAxis>(entry.Get())) continue;
    QVariant individual;
    ThrowIfFailed(entry->GetProperty(Prop::IndividualAxis, &individual));
    VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(entry.Get());
    if (!item) continue;
    auto* config = new VAxisAppDlgConfig;
    config->SetObject(item);
    config->SetNameOptional(individual.toBool());
    config->SetEditable(!IsReadOnly());
    AxisPtr axis(new VAxisAppDlgData(VSmartPtr<VDialogConfig>(config)));
    axis->Load(false);
    axis->axisIndex = agg::ReadInt(entry.Get(), Prop::AxisIndex, 0);
    axis->SetName(AxisOwnerName(entry.Get()));
    axes.emplace(axis->axisIndex, axis);
  }
  axes_.LoadValue(std::move(axes));
}

int VCharacteristicTableAppDlgData::Validate() {
  if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return TablePage::kNameEdit;
  }
  if (const int category = GetCategory(); category >= 0 && category <= 2 && int(Axes().size()) != category + 1) {
    const int questions[] = {agg_text::kCurveAxes, agg_text::kMapAxes, agg_text::kCuboidAxes};
    if (AskYesNo(questions[category]) != IDYES) return TablePage::kCategoryCombo;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kind::kDataType, name_, TablePage::kNameEdit); r != -1) return r;
  if (!IsValidDisplayFormat(displayFormat)) {
    ShowErrorMessage(dlg_text::kDisplayFormatRule);
    return TablePage::kDisplayFormatEdit;
  }
  return -1;
}

bool VCharacteristicTableAppDlgData::CreateElement() {
  if (name_.isEmpty()) return false;
  ElementPtr table = agg::CreateDataType(GetPackageItem(), name_, 21);
  if (!table) return false;
  if (!TableDetail(table.Get())) return false;
  SetElement(table);
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return true;
}

bool VCharacteristicTableAppDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement() && (!CreateElement() || !HasElement())) return false;
  VDialogData::Store(complete);
  if (IsReadOnly()) return true;
  IElement* table = GetElement().Get();
  ElementPtr detail = TableDetail(table);
  if (!detail) return false;
  category_.Store(detail.Get());
  if (!StoreAxes()) return false;
  for (const TableReferenceRow& row : kTableReferenceRows) {
    const VRefField* field = ReferenceMember(this, row.edit);
    if (!agg::WriteReference(table, field->Property(), field->Get(), *row.role)) return false;
  }
  for (VBoundField* field : std::initializer_list<VBoundField*>{&displayFormat, &calibrationAccess_}) field->Store(table);
  return true;
}

bool VCharacteristicTableAppDlgData::StoreAxes() {
  if (!ApplyRemovedAxes() || !ApplyNewAxes() || !StoreEmbeddedAxes()) return false;
  StoreAxisIndexes();
  return true;
}

bool VCharacteristicTableAppDlgData::ApplyRemovedAxes() {
  for (const AxisPtr& axis : removed_) {
    IElement* e = axis->GetElement().Get();
    if (!e || !bo::Answers<mr::objsrv::IAxis>(e)) continue;
    // Only entries of this table: a grouped axis just chosen still names its axis type.
    ComPtr<IElement> parent;
    e->GetParent(&parent);
    if (parent && ModelObjectEqual(parent.Get(), GetElement().Get())) ThrowIfFailed(e->Delete());
  }
  removed_.clear();
  return true;
}

bool VCharacteristicTableAppDlgData::ApplyNewAxes() {
  IElement* table = GetElement().Get();
  std::sort(individualToWrite_.begin(), individualToWrite_.end(),
            [](const AxisPtr& a, const AxisPtr& b) { return a->axisIndex < b->axisIndex; });
  for (const AxisPtr& axis : individualToWrite_) {
    if (axis->HasElement()) continue;
    ElementPtr entry;
    ThrowIfFailed(table->CreateChild(kind::kAxis, QString(), -1, &entry));
    if (!entry) return false;
    ThrowIfFailed(entry->SetProperty(Prop::AxisIndex, axis->axisIndex));
    ThrowIfFailed(entry->SetProperty(Prop::IndividualAxis, true));
    axis->SetElement(entry);
    axis->ForgetFieldLoads();
    if (!axis->WriteAxisFields(entry.Get())) return false;
  }
  individualToWrite_.clear();
  std::sort(groupedToWrite_.begin(), groupedToWrite_.end(),
            [](const AxisPtr& a, const AxisPtr& b) { return a->axisIndex < b->axisIndex; });
  for (const AxisPtr& axis : groupedToWrite_) {
    ElementPtr type = axis->GetElement();
    if (!type || !IsAxisCategoryType(type.Get())) return false;
    ElementPtr entry;
    ThrowIfFailed(table->CreateChild(kind::kAxis, QString(), -1, &entry));
    if (!entry) return false;
    ThrowIfFailed(entry->SetProperty(Prop::AxisIndex, axis->axisIndex));
    ThrowIfFailed(entry->SetReference(Prop::SharedAxis, type.Get()));
    // From now on the axis is the table's entry that shares the type's axis.
    axis->SetElement(entry);
  }
  groupedToWrite_.clear();
  return true;
}

bool VCharacteristicTableAppDlgData::StoreEmbeddedAxes() {
  for (const auto& [index, axis] : axes_.Get())
    if (axis->IsEmbeddedAxis() && !axis->Store(false)) return false;
  return true;
}

void VCharacteristicTableAppDlgData::StoreAxisIndexes() {
  for (const auto& [index, axis] : axes_.Get()) {
    IElement* e = axis->GetElement().Get();
    if (!e || !bo::Answers<mr::objsrv::IAxis>(e)) continue;
    if (agg::ReadInt(e, Prop::AxisIndex, -1) != index) ThrowIfFailed(e->SetProperty(Prop::AxisIndex, index));
  }
}

void VCharacteristicTableAppDlgData::Withdraw(VAxisAppDlgData* axis) {
  for (auto* list : {&individualToWrite_, &groupedToWrite_})
    list->erase(std::remove_if(list->begin(), list->end(), [&](const AxisPtr& a) { return a.Get() == axis; }),
                list->end());
}

bool VCharacteristicTableAppDlgData::SetAxis(int index, const AxisPtr& axis, bool individual) {
  VTableAxesField::Axes& axes = axes_.Edit();
  if (index == -1 || !axis) return false;
  axis->axisIndex = index;
  if (auto it = axes.find(index); it != axes.end()) {
    removed_.push_back(it->second);
    Withdraw(it->second.Get());
    it->second = axis;
  } else {
    axes.emplace(index, axis);
  }
  (individual ? individualToWrite_ : groupedToWrite_).push_back(axis);
  return true;
}

bool VCharacteristicTableAppDlgData::RemoveAxis(VAxisAppDlgData* axis) {
  VTableAxesField::Axes& axes = axes_.Edit();
  if (!axis) return false;
  auto it = axes.find(axis->axisIndex);
  if (it == axes.end() || it->second.Get() != axis) return false;
  removed_.push_back(it->second);
  Withdraw(axis);
  if (axis->axisIndex <= 3)
    axes.erase(it);
  else
    RemoveAxisAndShift(axis->axisIndex);
  return true;
}

void VCharacteristicTableAppDlgData::RemoveAxisAndShift(int key) {
  VTableAxesField::Axes& axes = axes_.Edit();
  auto it = axes.find(key);
  if (it == axes.end()) return;
  int previous = key;
  for (auto next = std::next(it); next != axes.end(); ++next) {
    axes[previous] = next->second;
    next->second->axisIndex = previous;
    previous = next->first;
  }
  axes.erase(previous);
}

bool VCharacteristicTableAppDlgData::MoveAxisDown(VAxisAppDlgData* axis, VAxisAppDlgData* neighbour) {
  VTableAxesField::Axes& axes = axes_.Edit();
  if (!axis) return false;
  const int a = axis->axisIndex;
  const int b = neighbour ? neighbour->axisIndex : a + 1;
  auto at = axes.find(a);
  if (at == axes.end()) return false;
  AxisPtr moving = at->second;
  axis->axisIndex = b;
  if (neighbour) neighbour->axisIndex = a;
  auto to = axes.find(b);
  if (to == axes.end()) {
    axes.erase(at);
    axes.emplace(b, moving);
  } else {
    std::swap(at->second, to->second);
  }
  return true;
}

bool VCharacteristicTableAppDlgData::MoveAxisUp(VAxisAppDlgData* axis, VAxisAppDlgData* neighbour) {
  VTableAxesField::Axes& axes = axes_.Edit();
  if (!axis) return false;
  const int a = axis->axisIndex;
  const int b = neighbour ? neighbour->axisIndex : (a > 1 ? a - 1 : 1);
  auto at = axes.find(a);
  if (at == axes.end()) return false;
  AxisPtr moving = at->second;
  axis->axisIndex = b;
  if (neighbour) neighbour->axisIndex = a;
  auto to = axes.find(b);
  if (to == axes.end()) {
    axes.emplace(b, moving);
    if (a > 3)
      RemoveAxisAndShift(a);
    else
      axes.erase(a);
  } else {
    std::swap(at->second, to->second);
  }
  return true;
}

QString VCharacteristicTableAppDlgData::GetToolTipText(int, int controlId) const {
  switch (controlId) {
    case TablePage::kSelectAxis: return LoadResourceString(dtype_text::kSelectExisting);
    case TablePage::kNewAxis: return LoadResourceString(dtype_text::kCreateNew);
    case TablePage::kAxisProperties: return LoadResourceString(dtype_text::kProperties);
    case TablePage::kRemoveAxis: return LoadResourceString(agg_text::kTipRemove);
    case TablePage::kMoveUp: return LoadResourceString(agg_text::kTipMoveUp);
    case TablePage::kMoveDown: return LoadResourceString(agg_text::kTipMoveDown);
    default: break;
  }
  const TableReferenceRow* row = TableRowOf(controlId);
  if (!row) return {};
  switch (controlId - row->edit) {
    case 0:
      return agg::ReferenceToolTip(LoadResourceString(row->caption),
                                   ReferenceMember(const_cast<VCharacteristicTableAppDlgData*>(this), row->edit)->Get(),
                                   dtype_text::kPackageLine);
    case 1: return LoadResourceString(dtype_text::kSelectExisting);
    case 2: return LoadResourceString(dtype_text::kCreateNew);
    default: return LoadResourceString(dtype_text::kProperties);
  }
}

bool VCharacteristicTableAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (const TableReferenceRow* row = TableRowOf(controlId)) {
    if (controlId == row->edit) return true;
    if (controlId == row->edit + 3 && !ReferenceMember(const_cast<VCharacteristicTableAppDlgData*>(this), row->edit)->Get())
      return true;
  }
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

// --- page --------------------------------------------------------------------------------------

namespace {

constexpr VControlSpec kTableControls[] = {
    {36445, VCtl::Label, "Name:", 0, 0},
    {TablePage::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {36449, VCtl::Label, "Category:", 1, 0},
    {TablePage::kCategoryCombo, VCtl::Combo, "", 1, 1},
    {36451, VCtl::Group, "Input Axes", 2, 0, 6, kAnchorStretchX},
    {TablePage::kAxisList, VCtl::NotifyList, "", 3, 0, 6, kAnchorStretchX},
    {TablePage::kSelectAxis, VCtl::Button, "...", 4, 0, 1, kAnchorMoveX},
    {TablePage::kNewAxis, VCtl::Button, "+", 4, 1, 1, kAnchorMoveX},
    {TablePage::kAxisProperties, VCtl::Button, "\u2026", 4, 2, 1, kAnchorMoveX},
    {TablePage::kRemoveAxis, VCtl::Button, "x", 4, 3, 1, kAnchorMoveX},
    {TablePage::kMoveUp, VCtl::Button, "\u2191", 4, 4, 1, kAnchorMoveX},
    {TablePage::kMoveDown, VCtl::Button, "\u2193", 4, 5, 1, kAnchorMoveX},
    {36453, VCtl::Group, "Output", 5, 0, 5, kAnchorStretchX},
    {36454, VCtl::Label, " Value Axis Data Type ", 6, 0},
    {TablePage::kValueTypeEdit, VCtl::Reference, "", 6, 1, 1, kAnchorStretchX, {}, 0, 1, agg::kValueTypeCommands},
    {36459, VCtl::Label, " Compu Method ", 7, 0},
    {TablePage::kCompuMethodEdit, VCtl::Reference, "", 7, 1, 1, kAnchorStretchX},
    {36464, VCtl::Label, "Data Constraint", 8, 0},
    {TablePage::kDataConstraintEdit, VCtl::Reference, "", 8, 1, 1, kAnchorStretchX},
    {36469, VCtl::Label, "Unit", 9, 0},
    {TablePage::kUnitEdit, VCtl::Reference, "", 9, 1, 1, kAnchorStretchX},
    {36474, VCtl::Group, "Measurement&&Calibration", 10, 0, 5, kAnchorStretchX},
    {36475, VCtl::Label, "Calibration Access:", 11, 0},
    {TablePage::kCalibrationCombo, VCtl::Combo, "", 11, 1},
    {7163, VCtl::Label, "Display Format:", 12, 0},
    {TablePage::kDisplayFormatEdit, VCtl::MaskedEdit, "", 12, 1, 1, kAnchorStretchX, {}, 128},
};


}  // namespace

VCharacteristicTableAppPropPage::VCharacteristicTableAppPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Characteristic Table Properties"), kTableControls, kNameEdit) {
  if (VMaskedControlImpl* format = MaskedEdit(kDisplayFormatEdit)) SetDisplayFormatMask(*format);
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(kAxisList));
  list_->SetTarget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setRootIsDecorated(false);
  list_->InsertColumn(0, tr("Axis"), 65);
  list_->InsertColumn(1, tr("Type"), 80);
  list_->InsertColumn(2, tr("Reference"), 320);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnAxisProperties(); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowAxisMenu(list_->viewport()->mapToGlobal(at)); });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateAxisButtons(); });
  // "Create New": "Grouped Axis" above "Individual Axis".
  auto* menu = new QMenu(Control(kNewAxis));
  QAction* grouped = menu->addAction(LoadResourceString(agg_text::kGroupedAxis));
  grouped->setObjectName(QString::number(kNewGroupedAxis));
  QAction* individual = menu->addAction(LoadResourceString(agg_text::kIndividualAxis));
  individual->setObjectName(QString::number(kNewIndividualAxis));
  connect(grouped, &QAction::triggered, this, &VCharacteristicTableAppPropPage::OnNewGroupedAxis);
  connect(individual, &QAction::triggered, this, &VCharacteristicTableAppPropPage::OnNewIndividualAxis);
  qobject_cast<QPushButton*>(Control(kNewAxis))->setMenu(menu);
  const std::pair<int, std::function<void()>> buttons[] = {
      {kSelectAxis, [this] { OnSelectAxis(); }},       {kAxisProperties, [this] { OnAxisProperties(); }},
      {kRemoveAxis, [this] { OnRemoveAxis(); }},       {kMoveUp, [this] { OnMoveAxis(true); }},
      {kMoveDown, [this] { OnMoveAxis(false); }}};
  for (const auto& [id, handler] : buttons)
    connect(qobject_cast<QPushButton*>(Control(id)), &QPushButton::clicked, this, handler);
}

VAxisAppDlgData* VCharacteristicTableAppPropPage::RowAxis(int row) const { return VTableAxesField::RowAxis(list_, row); }

bool VCharacteristicTableAppPropPage::ToControls(VCharacteristicTableAppDlgData&, bool) {
  FieldsToControls();
  UpdateAxisButtons();
  return true;
}

void VCharacteristicTableAppPropPage::FillAxisList() { FieldToControl(kAxisList); }

int VCharacteristicTableAppPropPage::FirstFreeAxisIndex() const {
  for (int row = 0; row < 3; ++row)
    if (!RowAxis(row)) return row + 1;
  return -1;
}

void VCharacteristicTableAppPropPage::UpdateAxisButtons() {
  const int r = SelectedRow();
  const int n = list_->GetItemCount();
  const bool holds = RowAxis(r) != nullptr;
  const bool editable = Table() && !Table()->IsReadOnly();
  SetControlEditable(kMoveUp, editable && r != -1 && (r > 2 || (holds && r > 0)));
  SetControlEditable(kMoveDown, editable && r >= 0 && r < n - 1 && (r > 2 || holds));
  SetControlEditable(kRemoveAxis, editable && r != -1 && (r > 2 || holds));
  SetControlEditable(kAxisProperties, r != -1 && (r > 2 || holds));
  SetControlEditable(kNewAxis, editable && FirstFreeAxisIndex() != -1);
  SetControlEditable(kSelectAxis, editable && r != -1);
}

void VCharacteristicTableAppPropPage::AfterAxisChange(int select) {
  UpdateControlStates();
  FillAxisList();
  if (select >= 0) agg::SelectOnly(list_, select);
  OnControlChanged();
  UpdateAxisButtons();
}

void VCharacteristicTableAppPropPage::OnNewIndividualAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  if (!table) return;
  auto* config = new VAxisAppDlgConfig;
  config->SetNameOptional(true);
  VSmartPtr<VDialogConfig> counted(config);
  VAxisAppPropSheet sheet(counted, nullptr);
  if (sheet.DoModal() != kModalOk) return;
  auto* axis = sheet.DataAs<VAxisAppDlgData>();
  if (!axis) return;
  table->SetAxis(FirstFreeAxisIndex(), AxisPtr(axis), true);
  AfterAxisChange(-1);
}

void VCharacteristicTableAppPropPage::OnNewGroupedAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  if (!table) return;
  auto* config = new VAxisAppDlgConfig;
  if (VSmartPtr<VDataItem> package = WorkspaceDefaultPackage(kOptDefaultPackageDataTypes)) config->SetPackage(package);
  VSmartPtr<VDialogConfig> counted(config);
  VAxisAppPropSheet sheet(counted, GetSheet());
  if (sheet.DoModal() != kModalOk || !sheet.GetDlgData()->HasElement()) return;
  // The new axis type's axis, shared by the table.
  auto* typeConfig = new VAxisAppDlgConfig;
  typeConfig->SetObject(VDataManager::Wrap<VDataTypeDataItem>(sheet.GetDlgData()->GetElement().Get()));
  AxisPtr axis(new VAxisAppDlgData(VSmartPtr<VDialogConfig>(typeConfig)));
  axis->SetName(sheet.GetDlgData()->GetName());
  table->SetAxis(FirstFreeAxisIndex(), axis, false);
  AfterAxisChange(-1);
}

void VCharacteristicTableAppPropPage::OnSelectAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  const int r = SelectedRow();
  if (!table || r < 0) return;
  // A grouped axis stands for its axis type in the selection.
  VSmartPtr<VDataItem> current;
  if (VAxisAppDlgData* axis = RowAxis(r); axis && axis->HasElement()) {
    VWspReadAccess access;
    ElementPtr e = axis->GetElement();
    if (bo::Answers<mr::objsrv::IAxis>(e.Get())) e = agg::ReadRef(e.Get(), Prop::SharedAxis);
    if (e) current = VDataManager::Wrap<VDataTypeDataItem>(e.Get());
  }
  VDataItemDlgDataList candidates;
  agg::CollectElementsOfKind(kind::kDataType, &candidates, IsAxisCategoryType);
  bool changed = false;
  VSmartPtr<VDataItemDlgData> chosen = SelectExistingReference(current, candidates, -1, &changed);
  if (changed && !chosen) return;
  if (changed) {
    auto* config = new VAxisAppDlgConfig;
    config->SetObject(chosen->GetDataItem());
    AxisPtr axis(new VAxisAppDlgData(VSmartPtr<VDialogConfig>(config)));
    axis->SetName(chosen->GetName());
    table->SetAxis(r + 1, axis, false);
  }
  AfterAxisChange(r);
}

void VCharacteristicTableAppPropPage::OnAxisProperties() {
  VCharacteristicTableAppDlgData* table = Table();
  const int r = SelectedRow();
  VAxisAppDlgData* axis = RowAxis(r);
  if (!table || !axis) return;
  if (axis->IsEmbeddedAxis()) {
    VAxisAppPropSheet sheet(VSmartPtr<VDialogData>(axis), GetSheet());
    if (sheet.DoModal() == kModalOk) {
      FillAxisList();
      OnControlChanged();
    }
  } else {
    // A grouped axis opens the sheet of the axis type whose axis it shares.
    ElementPtr type;
    {
      VWspReadAccess access;
      type = axis->GetElement();
      if (type && bo::Answers<mr::objsrv::IAxis>(type.Get())) type = agg::ReadRef(type.Get(), Prop::SharedAxis);
    }
    if (type && IsAxisCategoryType(type.Get())) {
      auto* config = new VAxisAppDlgConfig;
      config->SetObject(VDataManager::Wrap<VDataTypeDataItem>(type.Get()));
      config->SetEditable(!table->IsReadOnly());
      VAxisAppPropSheet sheet(VSmartPtr<VDialogConfig>(config), GetSheet());
      if (sheet.DoModal() == kModalOk) {
        const QString name = vmodel::ShortName(type.Get());
        if (name.size() >= 2) {
          axis->SetName(name);
          list_->InsertOrSetItem(r, 2, name);
        }
        OnControlChanged();
      }
    }
  }
  agg::SelectOnly(list_, r);
  UpdateAxisButtons();
}

void VCharacteristicTableAppPropPage::ShowAxisMenu(const QPoint& at) {
  if (!Table()) return;
  const int r = SelectedRow();
  const bool editable = !Table()->IsReadOnly();
  const bool free = editable && FirstFreeAxisIndex() != -1;
  const bool axis = r != -1 && (r > 2 || RowAxis(r));
  struct Entry {
    int command;
    const char* text;
    bool enabled;
    void (VCharacteristicTableAppPropPage::*run)();
  };
  const Entry entries[] = {
      {kMenuGroupedAxis, "Create New &Grouped Axis...", free, &VCharacteristicTableAppPropPage::OnNewGroupedAxis},
      {kMenuIndividualAxis, "Create New &Individual Axis ...", free,
       &VCharacteristicTableAppPropPage::OnNewIndividualAxis},
      {kMenuSelectAxis, "&Select Existing...", editable && r != -1, &VCharacteristicTableAppPropPage::OnSelectAxis},
      {kMenuRemoveAxis, "&Remove", editable && axis, &VCharacteristicTableAppPropPage::OnRemoveAxis},
      {kMenuAxisProperties, "&Properties...", axis, &VCharacteristicTableAppPropPage::OnAxisProperties},
  };
  QMenu menu(this);
  for (const Entry& e : entries) {
    QAction* a = menu.addAction(QString::fromLatin1(e.text));
    a->setObjectName(QString::number(e.command));
    a->setEnabled(e.enabled);
  }
  QAction* chosen = RunPopupMenu(&menu, at);
  for (const Entry& e : entries)
    if (chosen && chosen->isEnabled() && chosen->objectName() == QString::number(e.command)) (this->*e.run)();
}

void VCharacteristicTableAppPropPage::OnRemoveAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  if (!table) return;
  table->RemoveAxis(RowAxis(SelectedRow()));
  AfterAxisChange(-1);
}

void VCharacteristicTableAppPropPage::OnMoveAxis(bool up) {
  VCharacteristicTableAppDlgData* table = Table();
  const int r = SelectedRow();
  if (!table || r < 0) return;
  VAxisAppDlgData* axis = RowAxis(r);
  VAxisAppDlgData* neighbour = RowAxis(up ? r - 1 : r + 1);
  const bool moved = up ? table->MoveAxisUp(axis, neighbour) : table->MoveAxisDown(axis, neighbour);
  if (!moved) return;
  AfterAxisChange(up ? r - 1 : r + 1);
}

// --- sheet -------------------------------------------------------------------------------------

VCharacteristicTableAppPropSheet::VCharacteristicTableAppPropSheet(const VSmartPtr<VDialogConfig>& config,
                                                                   QWidget* parent)
    : VMerovanDataPropSheet(VSmartPtr<VDialogData>(new VCharacteristicTableAppDlgData(config)), parent) {
  AddDataPage(new VCharacteristicTableAppPropPage(GetDlgData()));
  AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
}

void VCharacteristicTableAppPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  AnnounceNewElement();
}
