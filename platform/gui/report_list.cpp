/*
 * Shows rows held in memory in a flat tree view, with sorting, check marks, tips and images. The
 * model owns the rows and fetches a missing cell text from source_ when it is first asked for,
 * then keeps it. Changes to the set or order of rows go through the model's begin/end or layout
 * signals, so that the view and its selection follow. Sorting gathers the key texts, sorts row
 * numbers and hands the new order to Reorder. The selection-notify list puts a target in front of
 * mouse and keyboard: it is asked before the selection moves and told afterwards.
 */
#include "platform/gui/report_list.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/gui/natural_compare.h"

namespace {

// Milliseconds since the epoch of a date text, or nothing.
std::optional<qint64> ParseDateText(const QString& text) {
  // The forms are tried from the fullest to the barest, and the first one that fits wins: date
  // with time, then date alone, then time alone. A later step runs only while dt is still invalid.
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  const QLocale locale = QLocale::system();
  QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid()) dt = locale.toDateTime(t, QLocale::ShortFormat);
  if (!dt.isValid()) dt = locale.toDateTime(t, QLocale::LongFormat);
  if (!dt.isValid()) {
    static const char* const kForms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",      "dd.MM.yyyy HH:mm:ss",
                                         "dd.MM.yyyy HH:mm",    "MM/dd/yyyy h:mm:ss AP", "MM/dd/yyyy HH:mm:ss"};
    for (const char* f : kForms) {
      dt = QDateTime::fromString(t, QString::fromLatin1(f));
      if (dt.isValid()) break;
    }
  }
  if (!dt.isValid()) {
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid()) d = locale.toDate(t, QLocale::ShortFormat);
    if (!d.isValid()) d = locale.toDate(t, QLocale::LongFormat);
    for (const char* f : {"dd.MM.yyyy", "MM/dd/yyyy"})
      if (!d.isValid()) d = QDate::fromString(t, QString::fromLatin1(f));
    // A date without a time counts as midnight, so it sorts before other times of the same day.
    if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
  }
  if (!dt.isValid()) {
    // A time alone stands on the base day of the date type, as the list's dates
    // always did.
    QTime tm = QTime::fromString(t, Qt::ISODateWithMs);
    if (!tm.isValid()) tm = locale.toTime(t, QLocale::ShortFormat);
    if (!tm.isValid()) tm = locale.toTime(t, QLocale::LongFormat);
    if (tm.isValid()) dt = QDateTime(QDate(1899, 12, 30), tm);
  }
  if (!dt.isValid()) return std::nullopt;
  // Keeps the date and clock as written and only relabels them as UTC, so the distance between two
  // texts is not shifted by a daylight saving change.
  dt.setTimeSpec(Qt::UTC);
  return dt.toMSecsSinceEpoch();
}

int CompareParsedDates(const std::optional<qint64>& a, const std::optional<qint64>& b) {
  // A text that is no date sorts before every date, and two such texts are equal, which leaves
  // them to the tie-break column in SortByColumn.
  if (!a && !b) return 0;
  if (!a) return -1;
  if (!b) return 1;
  // The cast makes the whole product 64-bit; in plain int it would overflow.
  constexpr qint64 kMaxSpanMs = qint64(3615897) * 86400 * 1000;
  const qint64 diff = *a - *b;
  if (diff > kMaxSpanMs || diff < -kMaxSpanMs) return 0;
  // Whole seconds, halves away from zero.
  const qint64 seconds = diff >= 0 ? (diff + 500) / 1000 : -((-diff + 500) / 1000);
  // Dates less than half a second apart are equal: a difference of 499 ms rounds to 0, one of 500
  // ms to 1.
  return seconds < 0 ? -1 : (seconds > 0 ? 1 : 0);
}

}  // namespace

// Parses both texts on each call. SortByColumn parses each row once beforehand and compares the
// results instead.
int CompareDateTexts(const QString& a, const QString& b) {
  return CompareParsedDates(ParseDateText(a), ParseDateText(b));
}

VReportRowDelegate::VReportRowDelegate(VAdvancedListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

void VReportRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (!list_->IsRowGreyed(index.row())) return;
  const bool selected = option->state & QStyle::State_Selected;
  const QColor colour = list_->GetGreyedRowColour(selected);
  // A selected row keeps the style's highlight, and a grey that equals the normal background needs
  // no brush.
  if (!selected && colour != list_->palette().color(QPalette::Base)) option->backgroundBrush = colour;
}

// ---- model

VReportListModel::VReportListModel(VAdvancedListCtrl* list) : QAbstractTableModel(list), list_(list) {}

// The tree view also asks for the children of rows. Answering 0 for a valid parent keeps the table
// flat.
int VReportListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int VReportListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(headers_.size());
}

// An unset text differs from an empty one: an empty text that was set or fetched is kept and not
// asked for again. A text given by SetText therefore hides what source_ would answer, until
// RefreshRow drops it.
QString VReportListModel::Text(int row, int column) const {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return {};
  VListRow& r = rows_[size_t(row)];
  if (size_t(column) < r.texts.size() && r.texts[size_t(column)]) return *r.texts[size_t(column)];
  if (!source_) return {};
  if (r.texts.size() <= size_t(column)) r.texts.resize(size_t(column) + 1);
  // The reference r is used again after source_ returns, so the source must not add or remove rows
  // while it answers.
  r.texts[size_t(column)] = source_(r.param, column);
  return *r.texts[size_t(column)];
}

QVariant VReportListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::ToolTipRole: {
      // The tips of a row may be shorter than its columns. A cell with no tip of its own shows its
      // full text, which helps where the column is too narrow.
      const std::vector<QString>& tips = rows_[size_t(index.row())].tips;
      if (size_t(index.column()) < tips.size() && !tips[size_t(index.column())].isEmpty()) return tips[size_t(index.column())];
      return Text(index.row(), index.column());
    }
    case Qt::DisplayRole:
      return Text(index.row(), index.column());
    case Qt::CheckStateRole:
      // The first column's check box and the tick column show the same state, since a row has one
      // check value.
      if ((index.column() == 0 && list_->HasCheckBoxes()) || index.column() == list_->TickColumn())
        return rows_[size_t(index.row())].check;
      return {};
    case Qt::TextAlignmentRole:
      // An alignment of 0 means none was set, and the view then uses its default.
      if (index.column() < alignments_.size() && alignments_[index.column()]) return alignments_[index.column()];
      return {};
    case Qt::DecorationRole: {
      // The row's image in the first column, a cell's own in the others, from the list's image
      // list.
      const VListRow& r = rows_[size_t(index.row())];
      const std::size_t column = std::size_t(index.column());
      const int image = column == 0 ? r.image : column < r.cellImages.size() ? r.cellImages[column] : -1;
      const QList<QIcon>& images = list_->GetImageList();
      // An image number outside the image list draws nothing, so rows may be filled before the
      // images are given.
      if (image == kNoListImage || image < 0 || image >= images.size()) return {};
      return images[image];
    }
    case Qt::UserRole:
      return rows_[size_t(index.row())].param;
    default:
      return {};
  }
}

// Takes the user's click on the first column's check box. A tick column elsewhere is refused here;
// its state changes through SetCheck. Any value other than checked is stored as unchecked, so no
// partial state arises.
bool VReportListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0 || list_->IsReadOnly()) return false;
  rows_[size_t(index.row())].check = value.value<Qt::CheckState>() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

QVariant VReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
    return headers_[section];
  if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < alignments_.size() &&
      alignments_[section])
    return alignments_[section];
  return {};
}

Qt::ItemFlags VReportListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == 0 && list_->HasCheckBoxes() && !list_->IsReadOnly()) f |= Qt::ItemIsUserCheckable;
  // Only the tick cell is disabled, by the list-wide switch or by the row's own flag. The other
  // cells of the row stay selectable.
  if (index.column() == list_->TickColumn() && (!list_->TicksEnabled() || rows_[size_t(index.row())].tickDisabled))
    f &= ~Qt::ItemIsEnabled;
  return f;
}

void VReportListModel::SetText(int row, int column, const QString& text) {
  if (row < 0 || row >= int(rows_.size()) || column < 0) return;
  VListRow& r = rows_[size_t(row)];
  if (r.texts.size() <= size_t(column)) r.texts.resize(size_t(column) + 1);
  r.texts[size_t(column)] = text;
  // A text may be stored for a column that does not exist yet. There is no valid index to report
  // for it until the column is inserted.
  if (column < columnCount()) emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void VReportListModel::SetColumnAlignment(int column, Qt::Alignment alignment) {
  if (column < 0 || column >= alignments_.size()) return;
  alignments_[column] = int(alignment);
  // Header and cells read the same alignment, so both have to be told.
  emit headerDataChanged(Qt::Horizontal, column, column);
  if (!rows_.empty()) emit dataChanged(index(0, column), index(int(rows_.size()) - 1, column), {Qt::TextAlignmentRole});
}

int VReportListModel::InsertColumn(int column, const QString& header) {
  // An index out of range is moved to the nearest end, so the answer may differ from the column
  // asked for.
  column = std::clamp(column, 0, int(headers_.size()));
  beginInsertColumns({}, column, column);
  headers_.insert(column, header);
  alignments_.insert(column, 0);
  // Texts from this column on move one place right. A row whose texts end earlier needs no change,
  // since missing entries count as unset.
  for (VListRow& r : rows_)
    if (size_t(column) < r.texts.size()) r.texts.insert(r.texts.begin() + column, std::optional<QString>());
  endInsertColumns();
  return column;
}

bool VReportListModel::RemoveColumn(int column) {
  // This answer also ends the loop in DeleteAllColumns, which removes column 0 until none is left.
  if (column < 0 || column >= headers_.size()) return false;
  beginRemoveColumns({}, column, column);
  headers_.removeAt(column);
  alignments_.removeAt(column);
  for (VListRow& r : rows_)
    if (size_t(column) < r.texts.size()) r.texts.erase(r.texts.begin() + column);
  endRemoveColumns();
  return true;
}

int VReportListModel::InsertRow(int row, const QString& text, int image) {
  row = std::clamp(row, 0, int(rows_.size()));
  beginInsertRows({}, row, row);
  VListRow r;
  r.texts.push_back(text);
  if (image != kNoListImage) r.image = image;
  rows_.insert(rows_.begin() + row, std::move(r));
  endInsertRows();
  return row;
}

// Adds rows that carry only their param; their texts are fetched later, when something asks for
// them. The whole batch is announced once: 2 params after 3 rows insert rows 3 to 4. An empty list
// must return early, as the range would end before it starts.
void VReportListModel::AppendRows(const QList<QVariant>& params) {
  if (params.isEmpty()) return;
  const int first = int(rows_.size());
  beginInsertRows({}, first, first + int(params.size()) - 1);
  rows_.reserve(rows_.size() + size_t(params.size()));
  for (const QVariant& p : params) {
    VListRow r;
    r.param = p;
    rows_.push_back(std::move(r));
  }
  endInsertRows();
}

bool VReportListModel::RemoveRow(int row) {
  if (row < 0 || row >= int(rows_.size())) return false;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
  return true;
}

// Removes neighbouring matches as one run with one pair of signals. With matches at 1, 2 and 4 of
// five rows, row 4 goes first, then rows 1 to 2, and the answer is 3. The test may be called twice
// for the row just before a run.
int VReportListModel::RemoveRowsIf(const std::function<bool(const QVariant& param)>& test) {
  int removed = 0;
  // From the end, so that the rows before a run keep their indexes.
  for (int last = int(rows_.size()) - 1; last >= 0;) {
    if (!test(rows_[size_t(last)].param)) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && test(rows_[size_t(first - 1)].param)) --first;
    beginRemoveRows({}, first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    endRemoveRows();
    removed += last - first + 1;
    last = first - 1;
  }
  return removed;
}

void VReportListModel::Clear() {
  // The reset drops the selection and all persistent indexes; the columns stay.
  beginResetModel();
  rows_.clear();
  endResetModel();
}

// The pointer leads into the row vector, so it must not be kept across an insertion, a removal or
// a Reorder.
VListRow* VReportListModel::Row(int row) { return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr; }

const VListRow* VReportListModel::Row(int row) const {
  return row >= 0 && row < int(rows_.size()) ? &rows_[size_t(row)] : nullptr;
}

// Several rows may carry equal params; all of them are answered, in ascending order.
QList<int> VReportListModel::FindRowsByParam(const QVariant& param) const {
  QList<int> found;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].param == param) found.push_back(int(i));
  return found;
}

void VReportListModel::RefreshRow(int row) {
  VListRow* r = Row(row);
  // Without a source the texts could not be fetched again, so they are left alone.
  if (!r || !source_) return;
  r->texts.clear();
  if (columnCount() > 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// order[i] is the old row that moves to place i, and each old row must appear exactly once,
// because the rows are moved out of the old vector. With order {2, 0, 1}, newPos becomes {1, 2,
// 0}: old row 0 now stands at 1. A list of the wrong length changes nothing.
void VReportListModel::Reorder(const std::vector<int>& order) {
  if (order.size() != rows_.size()) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newPos(order.size());
  for (size_t i = 0; i < order.size(); ++i) newPos[size_t(order[i])] = int(i);
  std::vector<VListRow> sorted;
  sorted.reserve(rows_.size());
  for (int from : order) sorted.push_back(std::move(rows_[size_t(from)]));
  rows_ = std::move(sorted);
  // Has to come after layoutAboutToBeChanged, since the view and its selection model make
  // persistent indexes in answer to that signal. Mapping them through newPos keeps the same rows
  // selected and current, wherever they went.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) after.push_back(index(newPos[size_t(i.row())], i.column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- header

VSortHeaderCtrl::VSortHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // A header view made by hand is not clickable by default, and sectionClicked would not come.
  setSectionsClickable(true);
  setSortIndicatorShown(false);
}

bool VSortHeaderCtrl::SetSortState(int column, int state) {
  // State 0 is ascending, 1 is descending, and other values mean unsorted.
  states_[column] = state;
  if (state == 0 || state == 1) {
    setSortIndicatorShown(true);
    setSortIndicator(column, state == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  } else if (sortIndicatorSection() == column) {
    // The arrow is hidden only if it stands on this column, so clearing one column leaves
    // another's arrow in place.
    setSortIndicatorShown(false);
  }
  viewport()->update();
  return true;
}

// A column whose state was never set answers -1, the same as a cleared one.
int VSortHeaderCtrl::GetSortState(int column) const { return states_.value(column, -1); }

void VSortHeaderCtrl::ClearSortStates() {
  for (int i = 0; i < count(); ++i) SetSortState(i, -1);
}

// ---- list

VAdvancedListCtrl::VAdvancedListCtrl(QWidget* parent) : QTreeView(parent), model_(new VReportListModel(this)) {
  setModel(model_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Lets the view measure one row for all, which matters for long lists; every row must then have
  // the same height.
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view's own sorting stays off, as rows are ordered through SortByColumn.
  setSortingEnabled(false);
  setItemDelegate(new VReportRowDelegate(this));
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
}

int VAdvancedListCtrl::InsertColumn(int column, const QString& header, int width) {
  const int c = model_->InsertColumn(column, header);
  // Uses the column answered by the model, which may have been clamped. A negative width leaves
  // the view's default.
  if (width >= 0) setColumnWidth(c, width);
  return c;
}

void VAdvancedListCtrl::SetColumnAlignment(int column, Qt::Alignment alignment) {
  model_->SetColumnAlignment(column, alignment);
}

void VAdvancedListCtrl::DeleteAllColumns() {
  while (model_->RemoveColumn(0)) {
  }
  // The rows outlive the columns, so their grey marks are reset here.
  for (int r = 0; r < model_->rowCount(); ++r) model_->Row(r)->greyed = false;
}

// The answer depends on subItem. Column 0 inserts a new row even if one exists there, and answers
// its index. Another column changes an existing row and answers 1, or 0 if there is no such row.
int VAdvancedListCtrl::InsertOrSetItem(int row, int subItem, const QString& text, bool resort, int image) {
  int result = 0;
  if (subItem == 0) {
    result = model_->InsertRow(row, text, image);
  } else {
    if (!model_->Row(row)) return 0;
    model_->SetText(row, subItem, text);
    if (image != kNoListImage) model_->Row(row)->image = image;
    result = 1;
  }
  // Direction 1 is descending; 0 and -1 both sort ascending. After this the new row may stand
  // elsewhere than at the answered index.
  if (resort && sortingSwitch && subItem == sortColumn_) SortByColumn(sortColumn_, GetSortDirection() != 1);
  return result;
}

int VAdvancedListCtrl::InsertOrSetItemInt(int row, int subItem, int value, bool resort, int image) {
  return InsertOrSetItem(row, subItem, QString::number(value), resort, image);
}

bool VAdvancedListCtrl::SetItemTextAndImage(int row, int subItem, const QString& text, bool resort, int image) {
  VListRow* r = model_->Row(row);
  if (!r || subItem < 0) return false;
  model_->SetText(row, subItem, text);
  // The image is set before the sort below, because Reorder leaves r pointing at storage that is
  // gone.
  if (image != kNoListImage) r->image = image;
  if (resort && sortingSwitch && subItem == sortColumn_) SortByColumn(sortColumn_, GetSortDirection() != 1);
  return true;
}

bool VAdvancedListCtrl::SetCellTip(int row, int column, const QString& tip) {
  VListRow* r = model_->Row(row);
  if (!r || column < 0) return false;
  if (r->tips.size() <= std::size_t(column)) {
    // Clearing a tip that was never stored is a success and needs no space.
    if (tip.isEmpty()) return true;
    r->tips.resize(std::size_t(column) + 1);
  }
  r->tips[std::size_t(column)] = tip;
  return true;
}

bool VAdvancedListCtrl::SetCellImage(int row, int column, int image) {
  VListRow* r = model_->Row(row);
  if (!r || column < 0) return false;
  if (column == 0) {
    r->image = image;
  } else {
    // Skipped columns are filled with -1, which draws no image.
    if (r->cellImages.size() <= std::size_t(column)) r->cellImages.resize(std::size_t(column) + 1, -1);
    r->cellImages[std::size_t(column)] = image;
  }
  const QModelIndex cell = model_->index(row, column);
  emit model_->dataChanged(cell, cell, {Qt::DecorationRole});
  return true;
}

bool VAdvancedListCtrl::SetItemInt(int row, int subItem, int value, bool resort) {
  return SetItemTextAndImage(row, subItem, QString::number(value), resort);
}

void VAdvancedListCtrl::SetItemData(int row, const QVariant& param) {
  // Texts already fetched for the old param stay until the model's RefreshRow drops them.
  if (VListRow* r = model_->Row(row)) r->param = param;
}

QVariant VAdvancedListCtrl::GetItemData(int row) const {
  const VListRow* r = model_->Row(row);
  return r ? r->param : QVariant();
}

bool VAdvancedListCtrl::DeleteItem(int row) { return model_->RemoveRow(row); }

void VAdvancedListCtrl::DeleteAllItems() { model_->Clear(); }

void VAdvancedListCtrl::SetRowGreyed(int row, bool greyed) {
  if (VListRow* r = model_->Row(row)) r->greyed = greyed;
}

QColor VAdvancedListCtrl::GetGreyedRowColour(bool) const { return palette().color(QPalette::Button); }

bool VAdvancedListCtrl::IsRowGreyed(int row) const {
  // A read-only list shows every row greyed, whatever the rows' own marks say.
  if (readOnly_) return true;
  const VListRow* r = model_->Row(row);
  return r && r->greyed;
}

void VAdvancedListCtrl::AttachSortHeader() {
  // A second call must not connect the click signals again, or one click would sort twice.
  if (sortHeader_) return;
  sortHeader_ = new VSortHeaderCtrl(this);
  setHeader(sortHeader_);
  // The constructor set these on the header that is now replaced, so they are set anew.
  sortHeader_->setSectionsMovable(true);
  sortHeader_->setSectionsClickable(true);
  sortHeader_->setStretchLastSection(false);
  connect(sortHeader_, &QHeaderView::sectionClicked, this, [this](int c) { HeaderClicked(c, false); });
  connect(sortHeader_, &QHeaderView::sectionDoubleClicked, this, [this](int c) { HeaderClicked(c, true); });
}

void VAdvancedListCtrl::HeaderClicked(int column, bool doubleClick) {
  if (!sortingSwitch) return;
  // A double click sorts whenever sorting is on, a single click only when singleClickSwitch is 1.
  if (!doubleClick && singleClickSwitch != 1) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SortByClick(column);
  QApplication::restoreOverrideCursor();
}

// Sorts row numbers, not rows: keys "a10", "a2", "a1" give the order {2, 1, 0}, which Reorder then
// applies. Key texts are read once up front, so a source is not asked for them during comparisons.
// The column, direction and date choice are remembered for Resort.
bool VAdvancedListCtrl::SortByColumn(int column, bool ascending, bool asDates) {
  const int n = std::max(1, model_->columnCount());
  // A refused column returns before OnBeforeSort, so the two notifications come as a pair.
  if (column < 0 || column >= n) return false;
  if (sortHeader_ && sortingSwitch) {
    sortHeader_->ClearSortStates();
    sortHeader_->SetSortState(column, ascending ? 0 : 1);
  }
  if (sortNotify) sortNotify->OnBeforeSort();
  const int rows = model_->rowCount();
  // Equal keys are decided by column 0, or by column 1 when column 0 is the key. A list with one
  // column has no tie-break, shown as -1.
  const int tie = column > 0 ? 0 : (n > 1 ? 1 : -1);
  const size_t count = size_t(rows);
  std::vector<QString> keys(count);
  std::vector<std::optional<qint64>> dates;
  for (int r = 0; r < rows; ++r) keys[size_t(r)] = model_->Text(r, column);
  if (asDates) {
    dates.resize(count);
    for (int r = 0; r < rows; ++r) dates[size_t(r)] = ParseDateText(keys[size_t(r)]);
  }
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    int c = asDates ? CompareParsedDates(dates[size_t(a)], dates[size_t(b)])
                    : CompareNatural(keys[size_t(a)], keys[size_t(b)]);
    // The tie-break texts are asked only for rows that need them.
    if (c == 0 && tie >= 0) c = CompareNatural(model_->Text(a, tie), model_->Text(b, tie));
    return c < 0;
  });
  // Descending is the exact reverse of ascending, ties included.
  if (!ascending) std::reverse(order.begin(), order.end());
  // Also needed when nothing moved, so that the layout signals come for each sort.
  model_->Reorder(order);
  sortColumn_ = column;
  sortAscending_ = ascending;
  sortAsDates_ = asDates;
  if (sortNotify) sortNotify->OnAfterSort();
  return true;
}

void VAdvancedListCtrl::SortByClick(int column) {
  const int state = sortHeader_ ? sortHeader_->GetSortState(column) : -1;
  // A column already ascending turns descending; otherwise it becomes ascending. Since
  // SortByColumn clears the other columns' states, the first click on a new column sorts
  // ascending.
  SortByColumn(column, state != 0, dateColumns_.contains(column));
  viewport()->update();
}

bool VAdvancedListCtrl::Resort() {
  // Before the first sort there is nothing to repeat.
  if (sortColumn_ < 0) return false;
  return SortByColumn(sortColumn_, sortAscending_, sortAsDates_);
}

bool VAdvancedListCtrl::ResortIfSortedBy(int column) {
  if (!sortingSwitch || column != sortColumn_) return false;
  // Takes the direction from the header and the date choice from dateColumns_, where Resort uses
  // what the last sort stored. Without a sort header the order is ascending.
  const int state = sortHeader_ ? sortHeader_->GetSortState(column) : 0;
  return SortByColumn(column, state == 0, dateColumns_.contains(column));
}

int VAdvancedListCtrl::GetSortDirection() const {
  if (!sortingSwitch || !sortHeader_) return -1;
  return sortHeader_->GetSortState(sortColumn_);
}

void VAdvancedListCtrl::SetDateColumn(int column, bool dates) {
  // Removing first keeps a column from being listed twice.
  dateColumns_.removeAll(column);
  if (dates) dateColumns_.push_back(column);
}

QList<int> VAdvancedListCtrl::GetSelectedRows() const {
  QList<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& i : selectionModel()->selectedRows()) rows.push_back(i.row());
  // The selection model answers rows in no promised order. Sorting puts the topmost row first and
  // lets DeleteSelectedItems walk from the bottom up.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int VAdvancedListCtrl::GetFirstSelectedRow() const {
  const QList<int> rows = GetSelectedRows();
  return rows.isEmpty() ? -1 : rows.front();
}

bool VAdvancedListCtrl::CopySelectionToClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  QString text;
  const int columns = model_->columnCount();
  for (int r : GetSelectedRows()) {
    for (int c = 0; c < columns; ++c) {
      if (c) text += u'\t';
      text += model_->Text(r, c);
    }
    text += u'\n';
  }
  // With no row selected the clipboard is emptied, and this still counts as success.
  if (text.isEmpty()) {
    clipboard->clear();
    return true;
  }
  text.chop(1);  // no line break after the last row
  clipboard->setText(text);
  return true;
}

void VAdvancedListCtrl::SelectAll() { selectAll(); }

void VAdvancedListCtrl::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  // Read-only changes the grey of all rows, so the whole view is repainted.
  viewport()->update();
}

void VAdvancedListCtrl::SetCheckBoxes(bool on) {
  checkBoxes_ = on;
  if (model_->rowCount() > 0) emit model_->dataChanged(model_->index(0, 0), model_->index(model_->rowCount() - 1, 0));
}

bool VAdvancedListCtrl::GetCheck(int row) const {
  const VListRow* r = model_->Row(row);
  return r && r->check == Qt::Checked;
}

// Sets the mark directly, past the read-only test in setData, so the program can tick rows the
// user cannot. Callers acting for the user test readOnly_ themselves, as keyPressEvent does.
void VAdvancedListCtrl::SetCheck(int row, bool checked) {
  if (VListRow* r = model_->Row(row)) {
    r->check = checked ? Qt::Checked : Qt::Unchecked;
    emit model_->dataChanged(model_->index(row, 0), model_->index(row, 0), {Qt::CheckStateRole});
    // The tick column shows the same mark and must be redrawn too; column 0 was reported just
    // above.
    if (tickColumn_ > 0)
      emit model_->dataChanged(model_->index(row, tickColumn_), model_->index(row, tickColumn_), {Qt::CheckStateRole});
  }
}

void VAdvancedListCtrl::SetTickEnabled(int row, bool enabled) {
  if (VListRow* r = model_->Row(row)) {
    r->tickDisabled = !enabled;
    if (tickColumn_ >= 0) emit model_->dataChanged(model_->index(row, tickColumn_), model_->index(row, tickColumn_));
  }
}

void VAdvancedListCtrl::SetTickColumn(int column, bool enabled) {
  tickColumn_ = column;
  ticksEnabled_ = enabled;
  viewport()->update();
}

void VAdvancedListCtrl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && checkBoxes_ && !(event->modifiers() & Qt::ControlModifier)) {
    // Each selected row flips on its own, so a mixed selection stays mixed. The key is consumed
    // even when the list is read-only.
    if (!readOnly_)
      for (int r : GetSelectedRows()) SetCheck(r, !GetCheck(r));
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
    SelectAll();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::Copy)) {
    CopySelectionToClipboard();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

// ---- selection-notify list

VSelectionNotifyListCtrl::VSelectionNotifyListCtrl(VISelectionNotify* target, QWidget* parent)
    : VAdvancedListCtrl(parent), target_(target) {
  // Each typed letter restarts the timer, so TypeAheadEnded comes once, after the last letter of a
  // burst.
  typeAhead_.setSingleShot(true);
  typeAhead_.setInterval(kTypeAheadMs);
  connect(&typeAhead_, &QTimer::timeout, this, &VSelectionNotifyListCtrl::TypeAheadEnded);
}

void VSelectionNotifyListCtrl::DeleteSelectedItems(std::function<bool(int)> mayDelete,
                                                   std::function<void(int)> onDelete) {
  if (!mayDelete || !onDelete) return;
  const QList<int> rows = GetSelectedRows();
  int last = -1;
  // Goes from the bottom up, so a deletion does not shift the rows still to be visited. onDelete
  // runs before the row is removed and can still read its data.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    last = *it;
    if (mayDelete(*it)) {
      onDelete(*it);
      DeleteItem(*it);
    }
  }
  if (GetSelectedRows().isEmpty() && GetItemCount() > 0) {
    int neighbour = GetItemCount() - 1;
    // last is the topmost row that was selected. Deleting rows 2 and 3 of five leaves three rows
    // with last at 2, and row 1 is selected. If last lies past the end, the final row is taken.
    if (last >= 0 && last < GetItemCount()) neighbour = last > 0 ? last - 1 : last;
    SelectAndShowListItem(this, neighbour);
  }
  if (target_) target_->SelectionChanged();
}

void VSelectionNotifyListCtrl::SelectionClick(QMouseEvent* event) {
  if (!target_) {
    QTreeView::mousePressEvent(event);
    return;
  }
  const int cur = GetFirstSelectedRow();
  const int hit = indexAt(event->position().toPoint()).row();
  // A click on the only selected row changes nothing, so the target gets SelectedItemClicked
  // instead. With several rows selected the click goes on, as it may narrow the selection. Both
  // values are -1 for a click on empty space with no selection.
  if (hit == cur && GetSelectedRows().size() < 2) {
    target_->SelectedItemClicked();
    setFocus();
    return;
  }
  setUpdatesEnabled(false);
  if (target_->CanChangeSelection(cur, hit)) {
    QTreeView::mousePressEvent(event);
    target_->SelectionChanged();
    setFocus();
  }
  // Must run whether or not the target agreed, or the list would stop painting.
  setUpdatesEnabled(true);
}

void VSelectionNotifyListCtrl::SelectionRightClick(QMouseEvent* event) {
  if (!target_) {
    QTreeView::mousePressEvent(event);
    return;
  }
  const int cur = GetFirstSelectedRow();
  const int hit = indexAt(event->position().toPoint()).row();
  if (hit != cur) {
    // A refused change leaves the focus where it was too.
    if (!target_->CanChangeSelection(cur, hit)) return;
    QTreeView::mousePressEvent(event);
    target_->SelectionChanged();
  }
  setFocus();
}

void VSelectionNotifyListCtrl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton)
    SelectionRightClick(event);
  else if (event->button() == Qt::LeftButton)
    SelectionClick(event);
  else
    QTreeView::mousePressEvent(event);
}

void VSelectionNotifyListCtrl::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // The list's own keys come first.
  if ((key == Qt::Key_Space && HasCheckBoxes() && !ctrl) || (key == Qt::Key_A && ctrl) ||
      event->matches(QKeySequence::Copy)) {
    VAdvancedListCtrl::keyPressEvent(event);
    return;
  }
  if (!target_) {
    VAdvancedListCtrl::keyPressEvent(event);
    return;
  }
  const int cur = GetFirstSelectedRow();
  const int count = GetItemCount();
  bool navigation = true;
  bool mayMove = false;
  switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_Home:
    case Qt::Key_Up:
      mayMove = cur > 0;
      break;
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Down:
      // With nothing selected cur is -1, so moving down is allowed if there is a row and moving up
      // is not. In an empty list -1 is not below -1, and neither is allowed.
      mayMove = cur < count - 1;
      break;
    default:
      navigation = false;
  }
  if (navigation) {
    if (mayMove) {
      setUpdatesEnabled(false);
      // The second argument is 0 and not the row the key leads to, so the target cannot rely on it
      // here.
      if (target_->CanChangeSelection(cur, 0)) {
        VAdvancedListCtrl::keyPressEvent(event);
        target_->SelectionChanged();
        setFocus();
      }
      setUpdatesEnabled(true);
    }
    // A key at the end of the list is consumed as well, so it does not travel on to the parent
    // widget.
    event->accept();
    return;
  }
  const QString text = event->text();
  if (text.size() == 1 && text[0].isLetterOrNumber() && !ctrl) {
    // Once the target has agreed, the flag keeps it from being asked again for the following
    // letters. SelectionChanged is left to TypeAheadEnded, so a burst reports once and not for
    // each letter.
    if (typeAheadIdle_ && target_->CanChangeSelection(cur, 0)) typeAheadIdle_ = false;
    typeAhead_.start();
    keyboardSearch(text);
    event->accept();
    return;
  }
  event->accept();  // every other key is dropped
}

void VSelectionNotifyListCtrl::TypeAheadEnded() {
  setUpdatesEnabled(false);
  if (target_) target_->SelectionChanged();
  setFocus();
  setUpdatesEnabled(true);
  typeAheadIdle_ = true;
}

// ---- free functions

bool SelectAndShowListItem(QAbstractItemView* list, int row) {
  if (!list || !list->model() || !list->selectionModel()) return false;
  // Row -1 stands for all rows; another row that does not exist answers false.
  if (row == -1) {
    list->selectAll();
    return true;
  }
  const QModelIndex index = list->model()->index(row, 0);
  if (!index.isValid()) return false;
  // Adds the row to the selection without clearing it. A caller that wants this row alone has to
  // call DeselectAllListItems first.
  list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->scrollTo(index, QAbstractItemView::EnsureVisible);
  return true;
}

void DeselectAllListItems(QAbstractItemView* list) {
  if (list && list->selectionModel()) list->selectionModel()->clearSelection();
}

int FindListItemByText(QAbstractItemView* list, const QString& text) {
  if (!list || !list->model()) return -1;
  QAbstractItemModel* m = list->model();
  // Compares the first column's shown text exactly, case included, and the first match wins. On a
  // list with a source this fetches the texts of the rows it passes.
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data(Qt::DisplayRole).toString() == text) return r;
  return -1;
}
