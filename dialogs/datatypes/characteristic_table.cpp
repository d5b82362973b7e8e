/*
 * Edits a characteristic table data type: its category, its input axes and the properties of its
 * output value. The dialog data keeps the axes as rows, each either individual (with axis values
 * of its own) or grouped (sharing the axis of an axis type), and works on them by a position that
 * counts from 1. The page shows those rows in a list and turns button, menu and double-click
 * commands into calls on the dialog data, then refills the list. Axis changes stay in the rows
 * until Store, which checks new grouped axes, has the entries made, and then writes the values of
 * the individual ones.
 */
#include "dialogs/datatypes/characteristic_table.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <set>

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/framework/description_page.h"
#include "platform/gui/popup_menu.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/dialog_strings.h"

using namespace model_names;
using agg::ElementPtr;
using TablePage = VCharacteristicTableAppPropPage;
using AxisPtr = VCharacteristicTableAppDlgData::AxisPtr;
using TableData = VCharacteristicTableAppDlgData;

namespace {

// Gives null both for an element that is no data type and for a data type without a table detail.
// Load and Store take null as failure, and CreateElement uses the same test on the element it
// makes.
ElementPtr TableDetail(IElement* dataType) {
  if (!dataType || !bo::Answers<mr::objsrv::IDataType>(dataType)) return nullptr;
  return agg::DetailOf(dataType, mr::objsrv::ICharacteristicTableDetail::kIid);
}

// The name an axis of a table shows: for its own axis the table's, for a grouped one the axis
// type's whose axis it shares.
QString AxisOwnerName(IElement* entry) {
  // Three sources are tried in turn: the shared axis type itself, then the last part of the stored
  // path when the reference yields no element, then the entry's parent. A path ending in
  // "Axes/Speed" thus still shows "Speed".
  if (ElementPtr shared = agg::ReadRef(entry, Prop::SharedAxis)) return vmodel::ShortName(shared.Get());
  QString path;
  entry->GetReferencePath(Prop::SharedAxis, &path);
  if (!path.isEmpty()) return path.section(u'/', -1);
  ComPtr<IElement> parent;
  entry->GetParent(&parent);
  return parent ? vmodel::ShortName(parent.Get()) : QString();
}

// The reference rows of the output.
using TableData = VCharacteristicTableAppDlgData;
// One list ties each edit to its label, role and field, and it serves storing, tooltips and
// locking alike. A reference added here is picked up by all three.
const agg::ReferenceRowOf<TableData> kTableReferenceRows[] = {
    {TablePage::kValueTypeEdit, agg_text::kValueTypeLabel, &mr::objsrv::IDataType::kIid, &TableData::valueAxisType},
    {TablePage::kCompuMethodEdit, dtype_text::kCompuMethodLabel, &mr::objsrv::ICompuMethod::kIid, &TableData::compuMethod},
    {TablePage::kDataConstraintEdit, dtype_text::kDataConstraintLabel, &mr::objsrv::IDataConstraint::kIid,
     &TableData::dataConstraint},
    {TablePage::kUnitEdit, dtype_text::kUnitLabel, &mr::objsrv::IUnit::kIid, &TableData::unit},
};

// The category starts at -1, so an element that supplies none is not taken for an axis type.
bool IsAxisCategoryType(IElement* t) {
  int category = -1;
  bo::GetCategory(t, &category);
  return category == 20;
}

}  // namespace

// --- axes ---------------------------------------------------------------------------------------

namespace {

// The axis list: the three fixed rows "#1 (X)" to "#3 (Z)" whether they hold an axis or not, a
// numbered row for each axis above them, and each axis's kind and reference.
void FillAxisRows(VAdvancedListCtrl* list, const std::map<int, VTableAxisRow*>& axes) {
  // The list is emptied first because its rows carry plain pointers to axis rows that the dialog
  // data owns. It must be refilled after each change to the axes, or RowAxis would hand out
  // outdated pointers.
  list->DeleteAllItems();
  for (const char* fixed : {"#1 (X)", "#2 (Y)", "#3 (Z)"}) list->InsertOrSetItem(list->GetItemCount(), 0, fixed);
  for (const auto& [index, axis] : axes) {
    // Positions count from 1 and list rows from 0: axis 2 fills row 1, and axis 4 fills row 3, the
    // first one that needs its label written here. An index of 0 or less has no row and is
    // skipped.
    const int row = index - 1;
    if (row < 0) continue;
    const bool individual = axis->IsIndividual();
    const QString type = LoadResourceString(individual ? agg_text::kIndividual : agg_text::kGrouped);
    const QString reference = individual                ? LoadResourceString(agg_text::kLocalAxis)
                              : axis->typeName.isEmpty() ? LoadResourceString(agg_text::kNoAxisName)
                                                         : axis->typeName;
    if (index > 3) list->InsertOrSetItem(row, 0, FormatText(LoadResourceString(agg_text::kAxisRowNumber), {index}));
    list->InsertOrSetItem(row, 1, type);
    list->InsertOrSetItem(row, 2, reference);
    list->SetItemData(row, QVariant::fromValue(static_cast<void*>(axis)));
  }
}

// The axis data of an individual axis: over its entry (null: a new axis).
VSmartPtr<VAxisAppDlgData> AxisValues(const VSmartPtr<VDataItem>& entry, bool editable) {
  // The plain config pointer is handed to a counted pointer in the return statement, which then
  // owns it. The name is optional because an axis entry has none of its own.
  auto* config = new VAxisAppDlgConfig;
  if (entry) config->SetObject(entry);
  config->SetNameOptional(true);
  config->SetEditable(editable);
  return VSmartPtr<VAxisAppDlgData>(new VAxisAppDlgData(VSmartPtr<VDialogConfig>(config)));
}

}  // namespace

// --- dialog data -------------------------------------------------------------------------------

VCharacteristicTableAppDlgData::VCharacteristicTableAppDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config) {
  displayFormat.LeaveOutWhenEmpty();
  // A new table's detail is given its category.
  category_.WriteWhenLeftOut();
  calibrationAccess_.Set(0);
  valueAxisType.SetCandidates(&agg::NumericApplicationTypes);
}

VCharacteristicTableAppDlgData::VCharacteristicTableAppDlgData(const VCharacteristicTableAppDlgData& other)
    : VDlgDataOf(other), category_(other.category_), calibrationAccess_(other.calibrationAccess_) {
  // The initializer list copies only the category and the calibration access beside the base, so
  // the set-up of the other two fields has to be repeated for the copy.
  displayFormat.LeaveOutWhenEmpty();
  valueAxisType.SetCandidates(&agg::NumericApplicationTypes);
}

bool VCharacteristicTableAppDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A new table starts without axes.
  axes_.BeginLoad();
  if (!HasElement()) return true;
  IElement* table = GetElement().Get();
  ElementPtr detail = TableDetail(table);
  // An existing element without a table detail fails the load, whereas a new table without an
  // element has already returned true. The category is read from the detail, the other fields from
  // the data type element.
  if (!detail) return false;
  LoadAxes();
  vfields::LoadAll(TableFields(), table);
  category_.Load(detail.Get());
  return true;
}

void VCharacteristicTableAppDlgData::LoadAxes() {
  axes_.BeginLoad();
  // Remembers which positions are in use. If two entries both say 2, the first insert succeeds and
  // the second does not, so the second row is marked as shadowed.
  std::set<int> taken;
  for (const ElementPtr& entry : vmodel::Children(GetElement().Get(), kind::kAxis)) {
    if (!entry || !bo::Answers<mr::objsrv::IAxis>(entry.Get())) continue;
    VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(entry.Get());
    if (!item) continue;
    QVariant individual;
    ThrowIfFailed(entry->GetProperty(Prop::IndividualAxis, &individual));
    auto row = std::make_unique<VTableAxisRow>();
    // Only an individual axis gets axis values of its own. Load(false) is the table's load; the
    // axis sheet's later load with true keeps what was read here.
    if (individual.toBool()) {
      row->own = AxisValues(item, !IsReadOnly());
      row->own->Load(false);
    }
    // The row is bound to its entry before its index is read for the duplicate test below.
    row->Bind(entry);
    row->typeName = AxisOwnerName(entry.Get());
    row->shadowed = !taken.insert(row->index.Get()).second;
    axes_.Add(std::move(row));
  }
}

// Gives the shown rows ordered by position, which CloseGapAt relies on when it walks upwards.
// Should two rows have the same index, emplace keeps the first. The map is a snapshot of plain
// pointers: its keys do not follow later index changes, and the rows still belong to axes_.
std::map<int, VTableAxisRow*> VCharacteristicTableAppDlgData::Axes() const {
  std::map<int, VTableAxisRow*> axes;
  for (const auto& row : axes_.Get())
    if (row->Shown()) axes.emplace(row->index.Get(), row.get());
  return axes;
}

// Returns -1 when everything is in order, otherwise the id of the control to go back to. The
// checks run in sequence and the first one that objects ends the validation.
int VCharacteristicTableAppDlgData::Validate() {
  if (const int r = CheckNameGiven(TablePage::kNameEdit); r != -1) return r;
  // Categories 0, 1 and 2 expect one, two and three axes. A category of 1 with three axes compares
  // 3 with 2 and asks the map question; yes accepts the mismatch and goes on, any other answer
  // returns to the category combo. Other categories are not counted.
  if (const int category = GetCategory(); category >= 0 && category <= 2 && int(Axes().size()) != category + 1) {
    const int questions[] = {agg_text::kCurveAxes, agg_text::kMapAxes, agg_text::kCuboidAxes};
    if (AskYesNo(questions[category]) != IDYES) return TablePage::kCategoryCombo;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kind::kDataType, name_, TablePage::kNameEdit); r != -1) return r;
  return CheckDisplayFormat(displayFormat, TablePage::kDisplayFormatEdit);
}

bool VCharacteristicTableAppDlgData::CreateElement() {
  return CreateAppDataType(21, [](IElement* table) { return bool(TableDetail(table)); });
}

bool VCharacteristicTableAppDlgData::Store(bool complete) {
  VWspReadAccess access;
  // A new table gets its element here, because the detail, the axes and the reference rows below
  // all need one to write into.
  if (!HasElement() && (!CreateElement() || !HasElement())) return false;
  VDialogData::Store(complete);
  if (IsReadOnly()) return true;
  IElement* table = GetElement().Get();
  ElementPtr detail = TableDetail(table);
  if (!detail) return false;
  category_.Store(detail.Get());
  // The axes come before the reference rows and the remaining fields, and a false result ends the
  // store at that step, so the later ones are not reached.
  if (!StoreAxes()) return false;
  if (!agg::WriteRows(kTableReferenceRows, *this, table)) return false;
  for (VBoundField* field : std::initializer_list<VBoundField*>{&displayFormat, &calibrationAccess_}) field->Store(table);
  return true;
}

// Works in two passes. The first only checks the new grouped axes, so a missing or unsuitable axis
// type ends the store before any axis entry is made; the second lets axes_ store the rows and then
// fills in the individual axes.
bool VCharacteristicTableAppDlgData::StoreAxes() {
  // A new grouped axis shares the axis of an axis type, or none is made.
  for (const auto& row : axes_.Get())
    if (row->Kept() && !row->Element() && !row->IsIndividual()) {
      ElementPtr type = row->sharedType.Element();
      if (!type || !IsAxisCategoryType(type.Get())) return false;
    }
  PutNewAxesInCreationOrder();
  // The new rows have to be noted before axes_.Store runs. Afterwards they have an element too and
  // could no longer be told from the rows that were loaded.
  std::vector<VTableAxisRow*> created;
  for (const auto& row : axes_.Get())
    if (row->Kept() && !row->Element()) created.push_back(row.get());
  axes_.Store(GetElement().Get());
  // An individual axis writes its own values into its entry (all of them into a new entry).
  for (const auto& row : axes_.Get()) {
    if (!row->Kept() || !row->IsIndividual() || !row->Element()) continue;
    VAxisAppDlgData* own = row->own.Get();
    // The values of a new axis have never been compared with this entry. Pointing them at it and
    // forgetting earlier loads makes WriteAxisFields write each value that differs from what the
    // entry holds. An axis that already had its entry goes through the table's form of store,
    // Store(false).
    if (std::find(created.begin(), created.end(), row.get()) != created.end()) {
      own->SetElement(row->Element());
      own->ForgetFieldLoads();
      if (!own->WriteAxisFields(row->Element().Get())) return false;
    } else if (!own->Store(false)) {
      return false;
    }
  }
  return true;
}

// Sorts the rows without an element behind all the others, individual axes first and then by
// position. New rows grouped 1, individual 3 and individual 2 end up as individual 2, individual
// 3, grouped 1. StoreAxes calls this before the rows are stored.
void VCharacteristicTableAppDlgData::PutNewAxesInCreationOrder() {
  std::vector<VTableAxisRow*> fresh;
  for (const auto& row : axes_.Get())
    if (!row->Element()) fresh.push_back(row.get());
  std::stable_sort(fresh.begin(), fresh.end(), [](const VTableAxisRow* a, const VTableAxisRow* b) {
    if (a->IsIndividual() != b->IsIndividual()) return a->IsIndividual();
    return a->index.Get() < b->index.Get();
  });
  // The new rows take the last places: with five rows of which two are new, first is 3 and they go
  // to places 3 and 4.
  const std::size_t first = axes_.Get().size() - fresh.size();
  for (std::size_t i = 0; i < fresh.size(); ++i) axes_.MoveRow(fresh[i], first + i);
}

// The row shares the given values instead of copying them, and has no position until SetAxis
// assigns one. Null values give a null row, which SetAxis refuses.
std::unique_ptr<VTableAxisRow> VCharacteristicTableAppDlgData::IndividualAxis(const VSmartPtr<VAxisAppDlgData>& values) {
  if (!values) return nullptr;
  auto row = std::make_unique<VTableAxisRow>();
  row->own = values;
  row->individual.Set(true);
  return row;
}

std::unique_ptr<VTableAxisRow> VCharacteristicTableAppDlgData::GroupedAxis(IElement* axisType) {
  if (!axisType) return nullptr;
  auto row = std::make_unique<VTableAxisRow>();
  // A type that the reference field does not take gives no row at all, so the caller passes null
  // on to SetAxis and the table stays as it was.
  if (!row->sharedType.SetElement(axisType)) return nullptr;
  row->typeName = vmodel::ShortName(axisType);
  return row;
}

// Puts an axis at a position, replacing what is shown there. It refuses a null axis and the index
// -1, which FirstFreeAxisIndex returns when the three fixed positions are full.
bool VCharacteristicTableAppDlgData::SetAxis(int index, std::unique_ptr<VTableAxisRow> axis) {
  if (index == -1 || !axis) return false;
  const std::map<int, VTableAxisRow*> axes = Axes();
  if (auto it = axes.find(index); it != axes.end()) {
    VTableAxisRow* there = it->second;
    if (!there->IsIndividual() && !axis->IsIndividual()) {
      // The entry stays, with all it holds beside the reference: only the type it shares changes.
      there->sharedType.Set(axis->sharedType.Get());
      there->typeName = axis->typeName;
      return true;
    }
    // When either the old or the new axis is individual, the entry cannot be carried over. The old
    // row is removed before the new one takes the same index.
    there->Remove();
  }
  axis->index.Set(index);
  axes_.Add(std::move(axis));
  return true;
}

bool VCharacteristicTableAppDlgData::RemoveAxis(VTableAxisRow* axis) {
  if (!axis || !axis->Shown()) return false;
  const int key = axis->index.Get();
  // Positions 1 to 3 are fixed rows and may stay empty, so only a removal above them moves other
  // axes. The gap is closed while the axis is still shown, because CloseGapAt looks it up by its
  // position.
  if (key > 3) CloseGapAt(key);
  axis->Remove();
  return true;
}

// Moves each axis above the key to the position that its predecessor had. With axes at 4, 5 and 7
// and a key of 4, 5 becomes 4 and 7 becomes 5. The axis at the key keeps its own index, so for a
// moment two rows share it, and the caller must remove or move that axis at once.
void VCharacteristicTableAppDlgData::CloseGapAt(int key) {
  const std::map<int, VTableAxisRow*> axes = Axes();
  auto it = axes.find(key);
  if (it == axes.end()) return;
  int previous = key;
  for (auto next = std::next(it); next != axes.end(); ++next) {
    next->second->index.Set(previous);
    // The map key still holds the old position, although the row's index has just been changed.
    previous = next->first;
  }
}

// Swaps positions with the neighbour, or steps into the next position when there is none: an axis
// at 1 above an empty row 2 gets index 2.
bool VCharacteristicTableAppDlgData::MoveAxisDown(VTableAxisRow* axis, VTableAxisRow* neighbour) {
  if (!axis || !axis->Shown()) return false;
  const int a = axis->index.Get();
  const int b = neighbour ? neighbour->index.Get() : a + 1;
  axis->index.Set(b);
  if (neighbour) neighbour->index.Set(a);
  return true;
}

bool VCharacteristicTableAppDlgData::MoveAxisUp(VTableAxisRow* axis, VTableAxisRow* neighbour) {
  if (!axis || !axis->Shown()) return false;
  const int a = axis->index.Get();
  // Without a neighbour the target is one position up, but never below 1.
  const int b = neighbour ? neighbour->index.Get() : (a > 1 ? a - 1 : 1);
  if (neighbour) {
    axis->index.Set(b);
    neighbour->index.Set(a);
    return true;
  }
  // Into an empty row: a numbered position above the fixed three closes behind it.
  if (a > 3) CloseGapAt(a);
  // With axes at 4 and 5 and row 3 empty, moving 4 up first turns 5 into 4, then gives the moved
  // axis index 3. Setting the index first would leave CloseGapAt without an axis at 4 to start
  // from.
  axis->index.Set(b);
  return true;
}

QString VCharacteristicTableAppDlgData::GetToolTipText(int, int controlId) const {
  switch (controlId) {
    case TablePage::kSelectAxis: return LoadResourceString(dlg_text::kSelectExistingTip);
    case TablePage::kNewAxis: return LoadResourceString(dlg_text::kCreateNewTip);
    case TablePage::kAxisProperties: return LoadResourceString(dlg_text::kPropertiesTip);
    case TablePage::kRemoveAxis: return LoadResourceString(agg_text::kTipRemove);
    case TablePage::kMoveUp: return LoadResourceString(agg_text::kTipMoveUp);
    case TablePage::kMoveDown: return LoadResourceString(agg_text::kTipMoveDown);
    default: break;
  }
  // Controls other than the axis buttons are looked up among the reference rows.
  return agg::RowsToolTip(kTableReferenceRows, *this, controlId, dtype_text::kPackageLine);
}

bool VCharacteristicTableAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (agg::RowLocksControl(kTableReferenceRows, *this, controlId)) return true;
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
  WatchesAlso({kAxisList});
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(kAxisList));
  list_->SetTarget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setRootIsDecorated(false);
  list_->InsertColumn(0, tr("Axis"), 65);
  list_->InsertColumn(1, tr("Type"), 80);
  list_->InsertColumn(2, tr("Reference"), 320);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnAxisProperties(); });
  // With this policy Qt emits a signal for the context menu. For a scrolling view the position is
  // relative to the viewport, so it is mapped from there to the screen.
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
  Reactions().OnClickedMenu(kNewAxis, menu);
  const std::pair<int, std::function<void()>> buttons[] = {
      {kSelectAxis, [this] { OnSelectAxis(); }},       {kAxisProperties, [this] { OnAxisProperties(); }},
      {kRemoveAxis, [this] { OnRemoveAxis(); }},       {kMoveUp, [this] { OnMoveAxis(true); }},
      {kMoveDown, [this] { OnMoveAxis(false); }}};
  for (const auto& [id, handler] : buttons) Reactions().OnClicked(id, handler);
}

// Null stands for a row outside the list as well as for a fixed row without an axis, since an
// unset item value converts to a null pointer. Callers may therefore pass -1 or a row past the
// end, as OnMoveAxis does at the edges.
VTableAxisRow* VCharacteristicTableAppPropPage::RowAxis(int row) const {
  if (row < 0 || row >= list_->GetItemCount()) return nullptr;
  return static_cast<VTableAxisRow*>(list_->GetItemData(row).value<void*>());
}

// The buttons are updated last because their states are worked out from the filled list.
bool VCharacteristicTableAppPropPage::ToControls(VCharacteristicTableAppDlgData&, bool) {
  FieldsToControls();
  FillAxisList();
  UpdateAxisButtons();
  return true;
}

void VCharacteristicTableAppPropPage::FillAxisList() {
  if (Table()) FillAxisRows(list_, Table()->Axes());
}

// Looks only at the three fixed rows: with axes at 1 and 3 the result is 2. It reads the list and
// not the table, so the list has to be up to date.
int VCharacteristicTableAppPropPage::FirstFreeAxisIndex() const {
  for (int row = 0; row < 3; ++row)
    if (!RowAxis(row)) return row + 1;
  return -1;
}

// Rows beyond the third exist only for numbered axes, so r > 2 counts as holding an axis.
// Properties stay available in a read-only table, creating an axis depends on a free fixed row and
// not on the selection, and selecting an existing type also works on an empty row.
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

// The order matters: refilling deletes the list items, so the selection is set after it, and the
// buttons come last because they depend on both. A negative row selects nothing.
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
  // The counted pointer lets the row keep the dialog data after the sheet is gone. No axis entry
  // is written yet; that happens when the table is stored.
  table->SetAxis(FirstFreeAxisIndex(), TableData::IndividualAxis(AxisPtr(axis)));
  AfterAxisChange(-1);
}

void VCharacteristicTableAppPropPage::OnNewGroupedAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  if (!table) return;
  auto* config = new VAxisAppDlgConfig;
  if (VSmartPtr<VDataItem> package = WorkspaceDefaultPackage(kOptDefaultPackageDataTypes)) config->SetPackage(package);
  VSmartPtr<VDialogConfig> counted(config);
  VAxisAppPropSheet sheet(counted, GetSheet());
  // Unlike an individual axis, this one needs an axis type element that exists once the sheet is
  // accepted, as the table only refers to it.
  if (sheet.DoModal() != kModalOk || !sheet.GetDlgData()->HasElement()) return;
  // The new axis type's axis, shared by the table.
  std::unique_ptr<VTableAxisRow> axis = TableData::GroupedAxis(sheet.GetDlgData()->GetElement().Get());
  if (axis) axis->typeName = sheet.GetDlgData()->GetName();
  table->SetAxis(FirstFreeAxisIndex(), std::move(axis));
  AfterAxisChange(-1);
}

void VCharacteristicTableAppPropPage::OnSelectAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  const int r = SelectedRow();
  if (!table || r < 0) return;
  // A grouped axis stands for its axis type in the selection.
  VSmartPtr<VDataItem> current;
  // An individual axis or an empty row has no axis type, so the selection starts without a current
  // item.
  if (VTableAxisRow* axis = RowAxis(r); axis && !axis->IsIndividual()) {
    VWspReadAccess access;
    if (ElementPtr e = axis->sharedType.Element()) current = VDataManager::Wrap<VDataTypeDataItem>(e.Get());
  }
  VDataItemDlgDataList candidates;
  agg::CollectElementsOfKind(kind::kDataType, &candidates, IsAxisCategoryType);
  bool changed = false;
  VSmartPtr<VDataItemDlgData> chosen = SelectExistingReference(current, candidates, -1, &changed);
  if (changed && !chosen) return;
  if (changed) {
    VWspReadAccess access;
    const ElementPtr type = chosen->GetDataItem() ? ElementPtr(chosen->GetDataItem()->GetObject()) : nullptr;
    std::unique_ptr<VTableAxisRow> axis = TableData::GroupedAxis(type.Get());
    if (axis) axis->typeName = chosen->GetName();
    // List row 0 is position 1. Choosing a type for a row with an individual axis replaces that
    // axis by a grouped one.
    table->SetAxis(r + 1, std::move(axis));
  }
  AfterAxisChange(r);
}

void VCharacteristicTableAppPropPage::OnAxisProperties() {
  VCharacteristicTableAppDlgData* table = Table();
  const int r = SelectedRow();
  VTableAxisRow* axis = RowAxis(r);
  if (!table || !axis) return;
  if (axis->IsIndividual()) {
    // The sheet works directly on the row's own values, so an accepted edit is already in the row
    // and only the list needs refreshing.
    VAxisAppPropSheet sheet(VSmartPtr<VDialogData>(axis->own.Get()), GetSheet());
    if (sheet.DoModal() == kModalOk) {
      FillAxisList();
      OnControlChanged();
    }
  } else {
    // A grouped axis opens the sheet of the axis type whose axis it shares.
    ElementPtr type;
    {
      // The inner block ends the read access before the modal sheet opens, so it is not held while
      // the user edits.
      VWspReadAccess access;
      type = axis->sharedType.Element();
    }
    if (type && IsAxisCategoryType(type.Get())) {
      auto* config = new VAxisAppDlgConfig;
      config->SetObject(VDataManager::Wrap<VDataTypeDataItem>(type.Get()));
      config->SetEditable(!table->IsReadOnly());
      VAxisAppPropSheet sheet(VSmartPtr<VDialogConfig>(config), GetSheet());
      if (sheet.DoModal() == kModalOk) {
        const QString name = vmodel::ShortName(type.Get());
        if (name.size() >= 2) {
          axis->typeName = name;
          list_->InsertOrSetItem(r, 2, name);
        }
        OnControlChanged();
      }
    }
  }
  // Refilling the list drops the selection, so the row is selected again here.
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
  // The enabled states follow the same conditions as the matching buttons. An ampersand marks the
  // access key of a menu item.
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
  // The chosen action is matched to its entry through the command number in its object name, and
  // the entry's member function is then called on this page.
  QAction* chosen = RunPopupMenu(&menu, at);
  for (const Entry& e : entries)
    if (chosen && chosen->isEnabled() && chosen->objectName() == QString::number(e.command)) (this->*e.run)();
}

void VCharacteristicTableAppPropPage::OnRemoveAxis() {
  VCharacteristicTableAppDlgData* table = Table();
  if (!table) return;
  // With no axis in the selected row RemoveAxis gets null and changes nothing.
  table->RemoveAxis(RowAxis(SelectedRow()));
  AfterAxisChange(-1);
}

void VCharacteristicTableAppPropPage::OnMoveAxis(bool up) {
  VCharacteristicTableAppDlgData* table = Table();
  const int r = SelectedRow();
  if (!table || r < 0) return;
  VTableAxisRow* axis = RowAxis(r);
  // At the edge of the list or next to an empty row the neighbour is null, and the dialog data
  // then moves the axis instead of swapping two.
  VTableAxisRow* neighbour = RowAxis(up ? r - 1 : r + 1);
  const bool moved = up ? table->MoveAxisUp(axis, neighbour) : table->MoveAxisDown(axis, neighbour);
  if (!moved) return;
  // The selection follows the axis to its new row, so it can be moved again straight away.
  AfterAxisChange(up ? r - 1 : r + 1);
}

// --- sheet -------------------------------------------------------------------------------------
