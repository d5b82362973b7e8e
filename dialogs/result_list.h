#pragma once
// What the list dialogs share: column specifications ("Name,230,Type,100": titles with their
// widths), element icons with a state image drawn over them, and the rows of a result list
// (texts per column, an icon and the row's model element), sortable by a column in natural
// order.
#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class QTreeView;
namespace mr::objsrv {
class IElement;
}

QStringList ColumnTitles(const QString& spec);
QList<int> ColumnWidths(const QString& spec);
// The element image of the shared list with the state image (an index of its state list, -1
// for none) drawn over it.
QIcon ElementRowIcon(int image, int stateImage);
// Sets up a report list: titles and widths from the specification, full-row and extended
// selection, sorting by a click on a heading.
void SetUpReportList(QTreeView* list, const QString& columnSpec);

struct VResultRow {
  QStringList texts;
  QIcon icon;
  mr::com::ComPtr<mr::objsrv::IElement> element;  // null for the "<None>" row
};

class VResultListModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void SetColumns(const QStringList& titles);
  void SetRows(std::vector<VResultRow> rows);
  void Clear() { SetRows({}); }
  const std::vector<VResultRow>& Rows() const { return rows_; }
  const VResultRow& Row(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  void SetText(int row, int column, const QString& text);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void sort(int column, Qt::SortOrder order) override;

 private:
  QStringList titles_;
  std::vector<VResultRow> rows_;
};

// The selected rows of a list over the model, in the order they were selected.
QList<int> SelectedRows(const QTreeView* list);
