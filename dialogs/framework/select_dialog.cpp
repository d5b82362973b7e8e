/*
 * Lets the user pick one or more objects from a list of candidates, with a name filter, an
 * optional "<None>" row and a Properties command. Each row carries the index of its candidate,
 * since filtering and sorting make row numbers useless for finding it again; -1 marks "<None>".
 * The base dialog drives the list and asks the CandidateRow(), CandidateName() and TakeResult()
 * methods for the entries, and the traits further down turn data items or dialog data into rows.
 * Selections survive a refill through the keys in the config's preselection, which is updated
 * before the rows are replaced and applied again afterwards.
 */
#include "dialogs/framework/select_dialog.h"

#include "dialogs/framework/result_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <map>

#include "core/bo/element_icons.h"
#include "core/bo/model_access.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/component_items.h"
#include "core/object/layer_command_items.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/gui/wildcard_filter.h"
#include "platform/objsrv/roles.h"
#include "util/gui/shared_fonts_images.h"
#include "util/string_resources.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

const QString kNoPackage = QStringLiteral("-");
const QString kUnknownPackage = QStringLiteral("???");

QString PackageText(const QString& path) { return path.isEmpty() ? kUnknownPackage : u'/' + path; }

std::map<int, VSelectPropertiesFactory>& PropertiesFactories() {
  // Built on the first call, so a registration made during static initialisation in another source
  // file also finds the map ready.
  static std::map<int, VSelectPropertiesFactory> factories = [] {
    std::map<int, VSelectPropertiesFactory> f;
    f[os::kind::kPortInterface] = [](const VSmartPtr<VDataItem>& item) -> VSmartPtr<VCommandItem> {
      return new VCommandItemPortInterface(item);
    };
    f[os::kind::kDataType] = [](const VSmartPtr<VDataItem>& item) -> VSmartPtr<VCommandItem> {
      return new VCommandItemDataType4X(item, false);
    };
    f[os::kind::kComponentType] = [](const VSmartPtr<VDataItem>& item) -> VSmartPtr<VCommandItem> {
      return new VCommandItemComponentType(item);
    };
    return f;
  }();
  return factories;
}

}  // namespace

// ---- rows

void VSelectListModel::SetRow(int row, const VSelectRow& value) {
  // An index outside the list is ignored; otherwise the whole row is reported as changed, since
  // any of its columns may differ.
  if (row < 0 || row >= rowCount()) return;
  rows_[static_cast<std::size_t>(row)] = value;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant VSelectListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const VSelectRow& r = rows_[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
    // Rows with cells of their own use them for every column, and a column past their end reads as
    // empty. The name and package pair serves the other rows.
    if (!r.cells.isEmpty()) return r.cells.value(index.column());
    return index.column() == 0 ? r.name : r.package;
  }
  if (role == Qt::DecorationRole && index.column() == 0) return ElementRowIcon(r.image, r.readOnly ? 2 : 0);
  return {};
}

void VSelectListModel::sort(int column, Qt::SortOrder order) {
  // The "<None>" row stays on top; equal texts keep their order, also when descending.
  SortRows(
      column, order,
      [column](const VSelectRow& r) {
        // Must choose the text as data() does, or the order would not match what the columns show.
        if (!r.cells.isEmpty()) return r.cells.value(column);
        return column == 0 ? r.name : r.package;
      },
      [](const VSelectRow& r) { return r.candidate < 0; });
}

// ---- the dialog

namespace {

// The list comes first in the table: the rows after the filter group sit in it. The filter row
// and the list follow the width, the list also the height; "&Filter by" and "Show All" stay where
// they are, Properties keeps to the bottom.
constexpr VControlSpec kSelectObjectsControls[] = {
    {select_dlg::kList, VCtl::ItemView, "", 1, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {select_dlg::kProperties, VCtl::Button, "Properties...", 2, 0, 1, kAnchorMoveY},
    {select_dlg::kFilterGroup, VCtl::Group, "Filter", 0, 0, 3, kAnchorStretchX},
    {select_dlg::kFilterEdit, VCtl::Edit, "", 1, 0, 1, kAnchorStretchX, {}, select_dlg::kFilterLimit},
    {select_dlg::kFilterBy, VCtl::Button, "&Filter by", 1, 1},
    {select_dlg::kShowAll, VCtl::Button, "Show All", 1, 2},
};

}  // namespace

// A null config is replaced by a default one, so the other methods use config_ without a check.
VDataSelectDlgBase::VDataSelectDlgBase(QWidget* parent, VSmartPtr<VDataSelectDlgConfig> config)
    : VTableDialog(select_dlg::kTemplate, QStringLiteral("Select Objects"), kSelectObjectsControls,
                   VDlgButtons::OkCancel, parent),
      config_(config ? std::move(config) : VSmartPtr<VDataSelectDlgConfig>(new VDataSelectDlgConfig)),
      list_(ControlAs<QTreeView>(select_dlg::kList)),
      edit_(ControlAs<QLineEdit>(select_dlg::kFilterEdit)),
      filterBy_(Button(select_dlg::kFilterBy)),
      showAll_(Button(select_dlg::kShowAll)),
      properties_(Button(select_dlg::kProperties)) {
  using namespace select_dlg;
  list_->setModel(&model_);
  properties_->setEnabled(false);
  resize(420, 380);
  // Typing only records the text and enables "Filter by"; the list is not refilled until the
  // button or Enter calls OnFilterBy().
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    filterText_ = text;
    SetControlEditable(select_dlg::kFilterBy, !text.isEmpty());
  });
  OnClicked(kFilterBy, [this] { OnFilterBy(); });
  OnClicked(kShowAll, [this] { OnShowAll(); });
  OnClicked(kProperties, [this] { OnProperties(); });
  // A double click on empty space with nothing selected must not accept the dialog.
  connect(list_, &QTreeView::doubleClicked, this, [this] {
    if (!SelectedRows().empty()) OnOK();
  });
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  // Lets eventFilter() see Enter in the edit before the edit itself handles it.
  edit_->installEventFilter(this);
}

VDataSelectDlgBase::~VDataSelectDlgBase() {
  // The list goes with the window after the rows it shows.
  list_->setModel(nullptr);
}

void VDataSelectDlgBase::OnInitDialog() {
  // A title set by the caller wins; without one, single selection gets its own wording and
  // multiple selection keeps the constructor's.
  if (!title_.isEmpty())
    setWindowTitle(title_);
  else if (config_->IsSingleSelection())
    setWindowTitle(QStringLiteral("Select Object"));
  const bool packageColumn = config_->ShowsPackageColumn();
  const QString own = ColumnSpecification();
  model_.SetColumns(ColumnTitles(
      !own.isEmpty() ? own
                     : LoadResourceString(packageColumn ? select_dlg::kColumnsWithPackage : select_dlg::kColumnsNameOnly)));
  list_->setSelectionMode(config_->IsSingleSelection() ? QAbstractItemView::SingleSelection
                                                       : QAbstractItemView::ExtendedSelection);
  list_->header()->setSectionsClickable(true);
  list_->header()->setSortIndicatorShown(true);
  // Sorting is off while the rows go in and is done once afterwards. Preselection follows the
  // sort, because it selects and scrolls by row number.
  list_->setSortingEnabled(false);
  ApplyColumnWidths();
  SetControlEditable(select_dlg::kFilterBy, false);
  FillList();
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  SelectPreselected();
  list_->setFocus();
  UpdateButtons();
  // With no rows at all OK is disabled, even in a dialog whose OK does not depend on the
  // selection.
  if (model_.rowCount() == 0) SetControlEditable(IDOK, false);
}

void VDataSelectDlgBase::ApplyColumnWidths() {
  // Columns of the dialog's own take their widths, the last one the rest of the list.
  if (const QString own = ColumnSpecification(); !own.isEmpty()) {
    const QList<int> widths = ColumnWidths(own);
    // Stops one short of the end: of three widths two are set, and the third column stretches.
    for (int c = 0; c + 1 < widths.size(); ++c) list_->setColumnWidth(c, widths[c]);
    list_->header()->setStretchLastSection(true);
    return;
  }
  // With the package column both columns get half of the list, else the name four fifths.
  const int width = list_->viewport()->width();
  if (config_->ShowsPackageColumn()) {
    list_->setColumnWidth(0, width / 2);
    list_->setColumnWidth(1, width / 2);
  } else {
    list_->setColumnWidth(0, width * 4 / 5);
  }
}

void VDataSelectDlgBase::showEvent(QShowEvent* event) {
  VTableDialog::showEvent(event);
  // The widths set in OnInitDialog() came from a viewport that had not been shown yet, so they are
  // computed again on the first show. Later shows leave the columns as the user has dragged them.
  if (!shown_) {
    shown_ = true;
    ApplyColumnWidths();
  }
}

void VDataSelectDlgBase::FillList() {
  VWaitCursor wait;
  VWspReadAccess read;
  // Rows that are already in the model are kept and come before the candidates.
  std::vector<VSelectRow> rows = model_.Rows();
  if (config_->OffersNone()) rows.push_back(NoneRow());
  for (int i = 0; i < CandidateCount(); ++i) {
    if (auto row = CandidateRow(i, true)) {
      // The index counts candidates, not rows: if candidate 1 gives no row, the rows made here
      // carry 0 and 2.
      row->candidate = i;
      rows.push_back(std::move(*row));
    }
  }
  model_.SetRows(std::move(rows));
}

VSelectRow VDataSelectDlgBase::NoneRow() const {
  return {-1, select_dlg::kNoneEntry, kNoPackage, GetKindImageIndex(-1), false, {}, {}};
}

void VDataSelectDlgBase::ApplyFilter(int column, const QString& filter) {
  VWaitCursor wait;
  VWspReadAccess read;
  // Has to run before SetRows(), as it reads the selection and the keys from the rows about to be
  // replaced.
  RememberSelection();
  std::vector<VSelectRow> rows;
  // Only the name can be filtered (all callers pass column 0).
  if (column == 0) {
    const VTypedFilter accepts(filter);
    if (config_->OffersNone()) rows.push_back(NoneRow());
    for (int i = 0; i < CandidateCount(); ++i) {
      // The name is tested first, so no row is built for a candidate that the filter hides.
      if (!accepts.Accepts(CandidateName(i))) continue;
      if (auto row = CandidateRow(i, false)) {
        row->candidate = i;
        rows.push_back(std::move(*row));
      }
    }
  }
  model_.SetRows(std::move(rows));
  list_->sortByColumn(0, Qt::AscendingOrder);
  SelectPreselected();
  list_->setFocus();
  UpdateButtons();
}

void VDataSelectDlgBase::OnFilterBy() {
  filterText_ = edit_->text();
  ApplyFilter(0, filterText_);
}

void VDataSelectDlgBase::OnShowAll() {
  filterText_.clear();
  // Clearing a filled edit also emits textChanged, which disables "Filter by" again.
  edit_->clear();
  ApplyFilter(0, QString());
}

std::vector<int> VDataSelectDlgBase::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : list_->selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model does not promise list order; sorted, front() is the topmost selected row,
  // which the Properties button relies on.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void VDataSelectDlgBase::RememberSelection() {
  // What the list shows now is replaced by what is selected in it; a preselected object that the
  // filter hides stays preselected, so that filtering back selects it again.
  QSet<QString>& keys = config_->Preselection();
  // With A and B preselected, a filter that hides B and a user who selects C instead of A, A is
  // removed here, C is added below and B stays: the set becomes B and C.
  for (const VSelectRow& r : model_.Rows()) keys.remove(r.key);
  for (int row : SelectedRows()) {
    const VSelectRow& r = model_.Rows()[static_cast<std::size_t>(row)];
    // "<None>" and rows without a key cannot be remembered, so their selection is lost on a
    // refill.
    if (r.candidate >= 0 && !r.key.isEmpty()) keys.insert(r.key);
  }
}

void VDataSelectDlgBase::SelectPreselected() {
  QSet<QString> keys;
  for (const QString& k : config_->Preselection()) {
    // Translated into a set of its own, which leaves the keys in the config as they were given.
    const QString key = PreselectionKey(k);
    if (!key.isEmpty()) keys.insert(key);
  }
  QItemSelectionModel* selection = list_->selectionModel();
  selection->clearSelection();
  bool first = true;
  for (int row = 0; row < model_.rowCount(); ++row) {
    const VSelectRow& r = model_.Rows()[static_cast<std::size_t>(row)];
    if (r.key.isEmpty() || !keys.contains(r.key)) continue;
    const QModelIndex index = model_.index(row, 0);
    const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // Only the first match becomes the current row; the others are added to the selection without
    // moving it. The flags hold no Clear, so earlier matches stay selected.
    if (first)
      selection->setCurrentIndex(index, flags);
    else
      selection->select(index, flags);
    list_->scrollTo(index);
    first = false;
    if (list_->selectionMode() == QAbstractItemView::SingleSelection) break;
  }
}

void VDataSelectDlgBase::UpdateButtons() {
  const std::vector<int> rows = SelectedRows();
  if (SelectionDrivesOk()) SetControlEditable(IDOK, !rows.empty());
  bool properties = false;
  if (!rows.empty()) {
    VWspReadAccess read;
    // With several rows selected the topmost one decides. "<None>" passes -1 here, so
    // CanShowProperties() must accept an index that names no candidate.
    properties = CanShowProperties(model_.Rows()[static_cast<std::size_t>(rows.front())].candidate);
  }
  SetControlEditable(select_dlg::kProperties, properties);
}

void VDataSelectDlgBase::OnOK() {
  {
    VWaitCursor wait;
    std::vector<int> candidates;
    // The result is given as candidate indices in list order, with -1 for "<None>".
    for (int row : SelectedRows()) candidates.push_back(model_.Rows()[static_cast<std::size_t>(row)].candidate);
    // Taken before the base class ends the dialog, while the list still holds its selection.
    TakeResult(candidates);
  }
  VTableDialog::OnOK();
}

void VDataSelectDlgBase::OnProperties() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  const int row = rows.front();
  const int candidate = model_.Rows()[static_cast<std::size_t>(row)].candidate;
  if (!ShowProperties(candidate)) return;
  // A rename in the properties shows at once.
  VWspReadAccess read;
  // The row is replaced in place without sorting again, so a renamed object keeps its position and
  // its selection.
  if (auto fresh = CandidateRow(candidate, false)) {
    // CandidateRow() leaves the index to its caller, as in FillList(); without it the row would no
    // longer lead back to its candidate.
    fresh->candidate = candidate;
    model_.SetRow(row, *fresh);
  }
  UpdateButtons();
}

bool VDataSelectDlgBase::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnFilterBy();
      // Consumes the key, so that Enter filters the list and does not go on to press the dialog's
      // default button.
      return true;
    }
  }
  return VTableDialog::eventFilter(watched, event);
}

// ---- entries

std::optional<VSelectRow> VDataSelectEntryTraits<VSmartPtr<VDataItem>>::Row(const VSmartPtr<VDataItem>& item,
                                                                            bool firstFilling, bool packageColumn) {
  if (!item) return std::nullopt;
  VSelectRow row;
  row.name = item->GetName(true);
  // On the first filling an owned item X of P reads "P.X", and it gets no row if its parent cannot
  // be found. Rows built later read "X".
  if (firstFilling && item->HasOwner()) {
    VSmartPtr<VDataItem> parent = item->GetParentItem();
    if (!parent) return std::nullopt;
    row.name = parent->GetName(true) + u'.' + row.name;
  }
  ComPtr<VModelObject> object = item->GetObject();
  row.image = object ? GetElementImageIndex(object.Get()) : -1;
  if (packageColumn && item->GetOwner()) row.package = PackageText(item->GetOwnerPath());
  row.readOnly = item->IsReadOnly();
  row.key = Key(item);
  return row;
}

// The text the filter tests: without the parent's name, even where the row shows "P.X".
QString VDataSelectEntryTraits<VSmartPtr<VDataItem>>::Name(const VSmartPtr<VDataItem>& item) {
  return item ? item->GetName(true) : QString();
}

QString VDataSelectEntryTraits<VSmartPtr<VDataItem>>::Key(const VSmartPtr<VDataItem>& item) {
  if (!item) return {};
  // An axis data type that uses a shared axis stands for that axis type, so that a reference and
  // its target select each other.
  if (ComPtr<VModelObject> object = item->GetObject())
    if (const QString shared = SharedAxisKey(object.Get()); !shared.isEmpty()) return shared;
  return item->GetKey();
}

// Brings a preselection key into the form that Key() gives the rows, so that the two compare
// equal. A key that is empty, cannot be looked up or has no shared axis comes back unchanged.
QString DataItemPreselectionKey(const QString& key) {
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  ComPtr<mr::objsrv::IElement> element;
  if (key.isEmpty() || !model || FAILED(model->FindByKey(-1, key, &element)) || !element) return key;
  const QString shared = SharedAxisKey(element.Get());
  return shared.isEmpty() ? key : shared;
}

// An empty answer means "no shared axis" as well as any failed call; callers then use the object's
// own key.
QString SharedAxisKey(mr::objsrv::IElement* element) {
  namespace os = mr::objsrv;
  if (!element) return {};
  int kind = -1;
  if (FAILED(element->GetModelTypeId(&kind))) return {};
  ComPtr<os::IElement> axis;
  if (kind == os::kind::kAxis) {
    axis = element;
  } else if (kind == os::kind::kDataType) {
    QVariant category;
    // Other data types leave here; one of the axis category goes on with its first axis child.
    if (FAILED(element->GetProperty(os::Prop::Category, &category)) || category.toInt() != kAxisCategoryCode)
      return {};
    if (FAILED(bo::FirstChildOfKind(element, os::kind::kAxis, &axis)) || !axis) return {};
  } else {
    return {};
  }
  ComPtr<os::IElement> shared;
  if (FAILED(axis->GetReference(os::Prop::SharedAxis, &shared)) || !shared) return {};
  QString key;
  if (FAILED(shared->GetKey(&key))) return {};
  return key;
}

namespace {
// The package of the dialog data's element ("/A/B"), empty when it has none.
QString DialogDataPackage(VDataItemDlgData* data) {
  VSmartPtr<VDataItem> item = data->GetDataItem();
  if (!item || !item->GetOwner()) return {};
  return item->GetOwnerPath();
}
}  // namespace

std::optional<VSelectRow> VDialogDataSelectTraits::Row(VDataItemDlgData* data, bool firstFilling, bool packageColumn) {
  if (!data) return std::nullopt;
  VSelectRow row;
  row.name = Name(data);
  ComPtr<VModelObject> object = data->GetObject();
  // Data without an object of its own borrows the one of its data item.
  if (!object && data->GetDataItem()) object = data->GetDataItem()->GetObject();
  row.image = object ? GetElementImageIndex(object.Get()) : -1;
  row.package = kNoPackage;
  if (!firstFilling && packageColumn && data->GetDataItem() && data->GetDataItem()->GetOwner())
    row.package = PackageText(DialogDataPackage(data));
  row.readOnly = object && vmodel::IsReadOnly(object.Get());
  // Without an object the key stays empty, and such a row is neither preselected nor remembered
  // across a filter.
  if (object) row.key = vmodel::Key(object.Get());
  return row;
}

QString VDialogDataSelectTraits::Name(VDataItemDlgData* data) {
  if (!data) return {};
  // Loaded data answers with its own name, and data not yet loaded with the name of its item, so
  // listing does not need to load it.
  if (data->IsLoaded()) return data->GetName();
  return data->GetDataItem() ? data->GetDataItem()->GetName(true) : QString();
}

bool DialogDataAllowsProperties(VDataItemDlgData* data) {
  if (!data) return false;
  // Unlike Row(), this does not fall back to the data item's object: data without an object of its
  // own gets no properties.
  ComPtr<VModelObject> object = data->GetObject();
  if (!object) return false;
  if (vmodel::TypeId(object.Get()) == 232) return false;
  return !vmodel::IsReadOnly(object.Get());
}

void RegisterSelectPropertiesFactory(int modelTypeId, VSelectPropertiesFactory factory) {
  // A second registration for the same type replaces the first, including the built-in ones. An
  // empty function switches the type off, since CreateSelectPropertiesCommand() then answers null.
  PropertiesFactories()[modelTypeId] = std::move(factory);
}

VSmartPtr<VCommandItem> CreateSelectPropertiesCommand(const VSmartPtr<VDataItem>& item) {
  if (!item) return nullptr;
  const auto& factories = PropertiesFactories();
  auto it = factories.find(item->GetTypeId());
  if (it == factories.end() || !it->second) return nullptr;
  // Held while the factory runs, so that the command may read the model as it is constructed.
  VWspReadAccess read;
  return it->second(item);
}

// Null covers both "no command for this type" and "command disabled"; RunPropertiesCommand()
// accepts that null and answers false.
VSmartPtr<VCommandItem> EnabledPropertiesCommand(const VSmartPtr<VDataItem>& item) {
  VSmartPtr<VCommandItem> command = CreateSelectPropertiesCommand(item);
  if (!command || !command->IsEnabled(cmd::kProperties)) return nullptr;
  return command;
}

bool RunPropertiesCommand(const VSmartPtr<VCommandItem>& command, QWidget* parent) {
  if (!command) return false;
  command->Execute(cmd::kProperties, parent);
  // True says that the command was run, not that the user changed anything.
  return true;
}

void InstallDataSelectDialog() {
  SetDataSelectHook([](const VDataSelectRequest& r, VDataItemSet* chosen) {
    QWidget* parent = r.parent ? static_cast<QWidget*>(r.parent) : QApplication::activeWindow();
    VDataItemSelectDlg dialog(parent, r.candidates, r.config);
    if (!r.caption.isEmpty()) dialog.SetTitle(r.caption);
    const int result = dialog.DoModal();
    // The caller's set is written only on OK, so after a cancel it keeps its contents; chosen may
    // be null when just the result code matters.
    if (result == kModalOk && chosen) *chosen = dialog.GetResult();
    return result;
  });
}

VDataItemSet ChooseDataItems(QWidget* parent, const VDataItemSet& candidates, const QString& title, bool several) {
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(!several);
  config->SetOffersNone(false);
  VDataItemSelectDlg dialog(parent, &candidates, config);
  dialog.SetTitle(title);
  // A cancel gives an empty set. "<None>" is not offered here, so it cannot be a choice that looks
  // the same to the caller.
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetResult();
}
