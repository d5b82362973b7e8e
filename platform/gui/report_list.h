#pragma once
// The report list of the dialogs, pages and views: rows of texts that sort by a
// column in natural or date order with a tie-break column, greyed rows, a
// read-only state, copying of the selected rows as tab-separated text, Ctrl+A
// and space toggling of check boxes. The selection-notify list puts every
// selection change made by the user to an owner, which may refuse it.
//
// The rows live in a table model. Their texts may be given at once or asked
// lazily from a text source by the row's parameter, so that a list over many
// elements opens at once and computes a text only when it is shown or sorted.
#include <QAbstractTableModel>
#include <QIcon>
#include <QHeaderView>
#include <QMap>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

inline constexpr int kNoListImage = 0xFFFF;

// Dates and times as the user's locale writes them (ISO forms too): -1, 0 or 1.
// A text that is no date sorts before any date, two such texts are equal;
// differences are rounded to whole seconds.
int CompareDateTexts(const QString& a, const QString& b);

struct VListRow {
  std::vector<std::optional<QString>> texts;  // an absent text is asked from the text source
  QVariant param;
  int image = -1;               // the first column's image
  std::vector<int> cellImages;  // the images of the other columns by column (-1 or absent: none)
  std::vector<QString> tips;    // the tooltips of the cells by column (empty or absent: the text)
  bool greyed = false;
  Qt::CheckState check = Qt::Unchecked;
  bool tickDisabled = false;  // the row's cell of the tick column shows greyed and takes no clicks
};

class VAdvancedListCtrl;

class VReportListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Answers the text of a column for a row's parameter.
  using TextSource = std::function<QString(const QVariant& param, int column)>;

  explicit VReportListModel(VAdvancedListCtrl* list);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  void SetTextSource(TextSource source) { source_ = std::move(source); }
  // The text of a cell, asked from the text source once and kept.
  QString Text(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  int InsertColumn(int column, const QString& header);
  bool RemoveColumn(int column);
  // The alignment of a column's texts and heading (0: the style's own).
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  int InsertRow(int row, const QString& text, int image);
  // Appends rows in one insertion (their texts come from the text source).
  void AppendRows(const QList<QVariant>& params);
  bool RemoveRow(int row);
  // Removes the rows whose parameter the test picks, each run of neighbouring rows in one
  // removal; answers how many went.
  int RemoveRowsIf(const std::function<bool(const QVariant& param)>& test);
  void Clear();
  VListRow* Row(int row);
  const VListRow* Row(int row) const;
  // Rows whose parameter equals the value.
  QList<int> FindRowsByParam(const QVariant& param) const;
  // Forgets the kept texts of a row so they are asked again.
  void RefreshRow(int row);
  // Puts the rows in the order given (old row index per new position);
  // selection and the current row move with their rows.
  void Reorder(const std::vector<int>& order);

 private:
  VAdvancedListCtrl* list_;
  QStringList headers_;
  QList<int> alignments_;  // per column, as headers_
  mutable std::vector<VListRow> rows_;
  TextSource source_;
};

// Keeps a sort state per column (-1 none, 0 ascending, 1 descending) and shows
// the arrow of the sorted column.
class VSortHeaderCtrl : public QHeaderView {
  Q_OBJECT
 public:
  explicit VSortHeaderCtrl(QWidget* parent = nullptr);
  bool SetSortState(int column, int state);
  int GetSortState(int column) const;
  void ClearSortStates();

 private:
  QMap<int, int> states_;
};

// Greyed rows are filled with the list's greyed colour unless that is its
// background.
class VReportRowDelegate : public QStyledItemDelegate {
 public:
  explicit VReportRowDelegate(VAdvancedListCtrl* list);

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  VAdvancedListCtrl* list_;
};

class VAdvancedListCtrl : public QTreeView {
  Q_OBJECT
 public:
  class VISortNotify {
   public:
    virtual ~VISortNotify() = default;
    virtual void OnBeforeSort() = 0;
    virtual void OnAfterSort() = 0;
  };

  explicit VAdvancedListCtrl(QWidget* parent = nullptr);

  VReportListModel* Model() const { return model_; }

  // Sorting by header clicks once the owner switches it on; 1 = a single click
  // sorts, else only a double click.
  int sortingSwitch = 0;
  int singleClickSwitch = 1;
  VISortNotify* sortNotify = nullptr;

  int InsertColumn(int column, const QString& header, int width = -1);
  void SetColumnAlignment(int column, Qt::Alignment alignment);
  int GetColumnCount() const { return model_->columnCount(); }
  void DeleteAllColumns();
  // Sub-item 0 inserts a row and answers its index; another sub-item sets that
  // cell.
  int InsertOrSetItem(int row, int subItem, const QString& text, bool resort = false, int image = kNoListImage);
  int InsertOrSetItemInt(int row, int subItem, int value, bool resort = false, int image = kNoListImage);
  bool SetItemTextAndImage(int row, int subItem, const QString& text, bool resort = false, int image = kNoListImage);
  // The image a cell shows before its text (the first column's is the row's image); -1 none.
  bool SetCellImage(int row, int column, int image);
  // The tooltip a cell shows; an empty tip shows the cell's text.
  bool SetCellTip(int row, int column, const QString& tip);
  bool SetItemInt(int row, int subItem, int value, bool resort = false);
  QString GetItemText(int row, int subItem) const { return model_->Text(row, subItem); }
  void SetItemData(int row, const QVariant& param);
  QVariant GetItemData(int row) const;
  int GetItemCount() const { return model_->rowCount(); }
  bool DeleteItem(int row);
  void DeleteAllItems();

  virtual void SetRowGreyed(int row, bool greyed);
  virtual QColor GetGreyedRowColour(bool selected) const;
  bool IsRowGreyed(int row) const;

  // Turns the header into a sort header (once).
  void AttachSortHeader();
  VSortHeaderCtrl* SortHeader() const { return sortHeader_; }
  bool SortByColumn(int column, bool ascending, bool asDates = false);
  void SortByClick(int column);
  bool ResortIfSortedBy(int column);
  // Sorts again as the last sort did (column and direction); false when the list was never sorted.
  bool Resort();
  int GetSortDirection() const;
  int GetSortColumn() const { return sortColumn_; }
  // Columns whose texts sort as dates when their header is clicked.
  void SetDateColumn(int column, bool dates);

  bool CopySelectionToClipboard();
  void SelectAll();
  // Selected rows in ascending order.
  QList<int> GetSelectedRows() const;
  int GetFirstSelectedRow() const;

  // The read-only state set by the window base: every row shows greyed and
  // checks stay as they are.
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return readOnly_; }
  void SetCheckBoxes(bool on);
  bool HasCheckBoxes() const { return checkBoxes_; }
  // The pictures that rows show by their image index.
  void SetImageList(QList<QIcon> images) { images_ = std::move(images); }
  const QList<QIcon>& GetImageList() const { return images_; }
  bool GetCheck(int row) const;
  void SetCheck(int row, bool checked);
  // A column whose cells show each row's check as a tick that neither clicks nor keys toggle: its
  // owner answers the clicks (one row chosen among the others). -1: none. The ticks
  // show greyed, and their cells take no clicks, while `enabled` is false.
  void SetTickColumn(int column, bool enabled = true);
  int TickColumn() const { return tickColumn_; }
  // One row's tick greyed (the others as the column is).
  void SetTickEnabled(int row, bool enabled);
  bool TicksEnabled() const { return ticksEnabled_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void HeaderClicked(int column, bool doubleClick);

 private:
  friend class VReportListModel;
  VReportListModel* model_;
  VSortHeaderCtrl* sortHeader_ = nullptr;
  bool readOnly_ = false;
  bool checkBoxes_ = false;
  int tickColumn_ = -1;
  bool ticksEnabled_ = true;
  QList<QIcon> images_;
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  bool sortAsDates_ = false;
  QList<int> dateColumns_;
};

// Selection changes made with the mouse and keys are first put to the target.
class VSelectionNotifyListCtrl : public VAdvancedListCtrl {
  Q_OBJECT
 public:
  class VISelectionNotify {
   public:
    virtual ~VISelectionNotify() = default;
    // The keyboard passes 0 as the new row.
    virtual bool CanChangeSelection(int currentRow, int newRow) = 0;
    virtual void SelectionChanged() = 0;
    virtual void SelectedItemClicked() = 0;
  };
  static constexpr int kTypeAheadMs = 250;

  explicit VSelectionNotifyListCtrl(VISelectionNotify* target, QWidget* parent = nullptr);
  VISelectionNotify* Target() const { return target_; }
  // A list built before its window could name itself (from a control table) gets it here.
  void SetTarget(VISelectionNotify* target) { target_ = target; }

  // Deletes the selected rows that may go, highest first, then selects a
  // neighbour when nothing stays selected and tells the target.
  void DeleteSelectedItems(std::function<bool(int)> mayDelete, std::function<void(int)> onDelete);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // The click handling of the list, which the grid runs after its own.
  void SelectionClick(QMouseEvent* event);
  void SelectionRightClick(QMouseEvent* event);
  void DefaultKeyPress(QKeyEvent* event) { VAdvancedListCtrl::keyPressEvent(event); }

 private:
  void TypeAheadEnded();
  VISelectionNotify* target_;
  bool typeAheadIdle_ = true;
  QTimer typeAhead_;
};

// Selects, focuses and shows a row of a list.
bool SelectAndShowListItem(QAbstractItemView* list, int row);
void DeselectAllListItems(QAbstractItemView* list);
// The first row whose column-0 text is the text, or -1.
int FindListItemByText(QAbstractItemView* list, const QString& text);
