/*
 * Turns column specifications into headings and widths and runs sortable report lists over a row
 * model. ShowResultList attaches the model and its titles before it sets up the list, because
 * column widths can only be set on sections the header already has. A click on a heading goes
 * through the handler made in SetUpReportList to the model's sort, which reorders the rows by
 * their text in that column. SelectedRows gives row numbers for ElementsOf to turn into elements;
 * they go stale once the rows are sorted or replaced.
 */
#include "dialogs/framework/result_list.h"

#include "dialogs/framework/list_columns.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSet>
#include <QTreeView>
#include <algorithm>

#include "util/gui/shared_fonts_images.h"

// The headings and widths follow the one reading of column specifications (list_columns.h).
QStringList ColumnTitles(const QString& spec) {
  QStringList titles;
  for (const VListColumnSpec& c : ParseColumnSpecification(spec)) titles << c.heading;
  return titles;
}

QList<int> ColumnWidths(const QString& spec) {
  QList<int> widths;
  for (const VListColumnSpec& c : ParseColumnSpecification(spec)) widths << c.width;
  return widths;
}

// State images are numbered from 1 as in the tree lists (0: none); the state list counts from 0.
QIcon ElementRowIcon(int image, int stateImage) {
  // State image 3 becomes index 2, and 0 becomes -1 for no overlay.
  return ComposedImage(image, 0, stateImage > 0 ? stateImage - 1 : -1);
}

void SetUpReportList(QTreeView* list, const QString& columnSpec) {
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->header()->setSectionsClickable(true);
  list->header()->setSortIndicatorShown(true);
  // Qt's own sorting stays off so that rows keep the order they were given until a heading is
  // clicked; the handler below sorts instead.
  list->setSortingEnabled(false);
  const std::vector<VListColumnSpec> columns = ParseColumnSpecification(columnSpec);
  for (std::size_t i = 0; i < columns.size(); ++i)
    list->setColumnWidth(int(i), OpeningColumnWidth(list->header(), columns[i].heading, columns[i].width));
  QObject::connect(list->header(), &QHeaderView::sectionClicked, list, [list](int column) {
    // A second click on the same heading turns the order round.
    QHeaderView* h = list->header();
    // QHeaderView has already moved or flipped its indicator when sectionClicked arrives, so the
    // order is read here and not flipped again. Before the first click "sorted" is unset, which
    // forces ascending whatever order the header began with.
    const Qt::SortOrder order = h->sortIndicatorSection() == column && h->property("sorted").toBool()
                                    ? h->sortIndicatorOrder()
                                    : Qt::AscendingOrder;
    h->setProperty("sorted", true);
    h->setSortIndicator(column, order);
    list->model()->sort(column, order);
  });
}

void VResultListModel::SetText(int row, int column, const QString& text) {
  if (row < 0 || row >= rowCount() || column < 0) return;
  // A row may hold fewer texts than there are columns. Setting column 3 of a row with one text
  // first pads it to four.
  QStringList& texts = rows_[static_cast<std::size_t>(row)].texts;
  while (texts.size() <= column) texts << QString();
  texts[column] = text;
  emit dataChanged(index(row, column), index(row, column));
}

QVariant VResultListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const VResultRow& r = Row(index.row());
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return index.column() < r.texts.size() ? r.texts[index.column()] : QString();
  if (role == Qt::DecorationRole && index.column() == 0) return r.icon;
  return {};
}

// No row is pinned, so a row without an element sorts by its text like the others, and a missing
// text counts as empty.
void VResultListModel::sort(int column, Qt::SortOrder order) {
  SortRows(
      column, order,
      [column](const VResultRow& r) { return column < r.texts.size() ? r.texts[column] : QString(); },
      [](const VResultRow&) { return false; });
}

QList<mr::com::ComPtr<mr::objsrv::IElement>> VResultListModel::ElementsOf(const QList<int>& rows) const {
  QList<mr::com::ComPtr<mr::objsrv::IElement>> elements;
  for (int row : rows)
    if (!IsNoneRow(row)) elements << Row(row).element;
  return elements;
}

void ShowResultList(QTreeView* list, VResultListModel* model, const QString& columnSpec) {
  list->setModel(model);
  model->SetColumns(ColumnTitles(columnSpec));
  SetUpReportList(list, columnSpec);
}

QList<int> SelectedRows(const QTreeView* list) {
  QList<int> rows;
  // A view without a model has no selection model.
  if (!list->selectionModel()) return rows;
  QSet<int> seen;
  // The selection model keeps ranges in the order they were made.
  for (const QItemSelectionRange& range : list->selectionModel()->selection())
    for (int r = range.top(); r <= range.bottom(); ++r)
      if (!seen.contains(r)) {
        // Ranges may cover the same row more than once, so its first occurrence decides its
        // position: ranges 4 to 5 and then 1 give 4, 5, 1.
        seen.insert(r);
        rows << r;
      }
  return rows;
}
