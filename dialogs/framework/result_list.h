#pragma once
// What the list dialogs share: column specifications ("Name,230,Type,100": titles with their
// widths), element icons with a state image drawn over them, and the rows of a result list
// (texts per column, an icon and the row's model element), sortable by a column in natural
// order.
#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/gui/natural_compare.h"
#include "platform/objsrv/interfaces.h"

class QTreeView;
namespace mr::objsrv {
class IElement;
}

// The headings and widths (-1: automatic) of a column specification.
QStringList ColumnTitles(const QString& spec);
QList<int> ColumnWidths(const QString& spec);
// The element image of the shared list with the state image drawn over it (numbered from 1 as
// the tree lists number it: 1 is the state list's first image; 0 for none).
QIcon ElementRowIcon(int image, int stateImage);
// Sets up a report list: titles and widths from the specification, full-row and extended
// selection, sorting by a click on a heading.
void SetUpReportList(QTreeView* list, const QString& columnSpec);

struct VResultRow {
  QStringList texts;
  QIcon icon;
  mr::com::ComPtr<mr::objsrv::IElement> element;  // null for the "<None>" row
};

// A table of rows under column titles. Sorting is stable and in natural order, and the
// selection and the current row follow their rows through a sort.
template <class Row>
class VRowTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetColumns(const QStringList& titles) {
    beginResetModel();
    titles_ = titles;
    endResetModel();
  }
  void SetRows(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  const std::vector<Row>& Rows() const { return rows_; }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
      return titles_[section];
    return {};
  }

 protected:
  // text(row) is what the sorted column shows of a row; rows for which pinned(row) holds stay on
  // top in either order.
  template <class Text, class Pinned>
  void SortRows(int column, Qt::SortOrder order, Text text, Pinned pinned) {
    if (column < 0 || column >= columnCount()) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> order0(rows_.size());
    for (std::size_t i = 0; i < order0.size(); ++i) order0[i] = static_cast<int>(i);
    std::stable_sort(order0.begin(), order0.end(), [&](int a, int b) {
      const bool pinnedA = pinned(rows_[a]), pinnedB = pinned(rows_[b]);
      if (pinnedA != pinnedB) return pinnedA;
      const int c = CompareNatural(text(rows_[a]), text(rows_[b]));
      return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    std::vector<int> newRow(rows_.size());
    for (std::size_t i = 0; i < order0.size(); ++i) {
      sorted.push_back(std::move(rows_[order0[i]]));
      newRow[order0[i]] = static_cast<int>(i);
    }
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList to;
    to.reserve(persistent.size());
    for (const QModelIndex& i : persistent) to << index(newRow[i.row()], i.column());
    rows_ = std::move(sorted);
    changePersistentIndexList(persistent, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

  QStringList titles_;
  std::vector<Row> rows_;
};

class VResultListModel : public VRowTableModel<VResultRow> {
 public:
  using VRowTableModel::VRowTableModel;
  void Clear() { SetRows({}); }
  const VResultRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  void SetText(int row, int column, const QString& text);

  // Whether the row is the "<None>" row (or no row of the list).
  bool IsNoneRow(int row) const { return row < 0 || row >= rowCount() || !Row(row).element; }
  // The elements of the rows in their order, the "<None>" row left out.
  QList<mr::com::ComPtr<mr::objsrv::IElement>> ElementsOf(const QList<int>& rows) const;

  QVariant data(const QModelIndex& index, int role) const override;
  void sort(int column, Qt::SortOrder order) override;
};

// Shows the model in the report list: the model's column titles and the list's set-up both from
// the one column specification.
void ShowResultList(QTreeView* list, VResultListModel* model, const QString& columnSpec);

// The selected rows of a list over the model, in the order they were selected.
QList<int> SelectedRows(const QTreeView* list);
