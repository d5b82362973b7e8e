#pragma once
// The tree grid: a tree in its first column and a grid of cells in the others.
// Each cell may have a kind that decides how it is drawn and edited (text,
// number and hex edits, a drop-down list, check boxes, a model object picked
// from a candidate set). Items move with their subtree by dragging them onto
// another item; during the drag the list scrolls near its edges and expands a
// collapsed item the pointer rests on.
//
// The control holds the tree; its rows are the shown items (roots and the
// children of every expanded item, depth first). Row numbers in the operations
// are those shown rows.
#include <QAbstractItemModel>
#include <QColor>
#include <QComboBox>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/object/data_item.h"
#include "ui/masked_edit.h"

inline constexpr int kTreeGridTextEditId = 0x1234;
inline constexpr int kTreeGridListEditId = 0x1235;
inline constexpr int kTreeGridTextLimit = 128;
inline constexpr int kTreeGridDragTimerMs = 300;

class CItemInfo {
 public:
  enum CONTROLTYPE {
    kPlain = 0,
    kText = 1,
    kDropDownList = 2,
    kInteger = 3,
    kDecimal = 4,
    kHexadecimal = 5,
    kCheckBox = 8,
    kInactiveCheckBox = 9,
    kObjectSelection = 11,
  };
  virtual ~CItemInfo() = default;

  void* data = nullptr;                          // the owner's, never used by the control
  QMap<int, int> cellKinds;                      // by column (0 = first column)
  QMap<int, QColor> cellColours;                 // by column - 1
  QMap<int, QStringList> choiceLists;            // by column
  QMap<int, const VDataItemSet*> selectionSets;  // by column; not owned
  QMap<int, bool> checkStates;                   // by column
  QString text;
  QStringList subItemTexts;  // element i is the text of column i + 1
  int checked = 0;
  int image = -1;
  QMap<int, int> subItemImages;  // by column - 1
  QColor firstCellColour;        // invalid: none

  int CellKind(int column) const { return cellKinds.value(column, kPlain); }
  QString CellText(int column) const;
};

class CTreeGridCtrl;

// Text cells: a masked edit of at most 128 characters that reports when it
// loses the focus and then goes away.
class CListEditCtrl : public VInPlaceTextEdit {
  Q_OBJECT
 public:
  CListEditCtrl(CTreeGridCtrl* grid, int row, int column, const QString& text);
  void WidenToFit(const QString& text);

 protected:
  void Finish() override;
  // Widens to the typed text; a paste leaves the width as it is.
  void AfterKey(bool paste) override {
    if (!paste) WidenToFit(text());
  }

 private:
  CTreeGridCtrl* grid_;
};

// Cells with a fixed set of values: a drop-down list that commits when it
// closes.
class CComboInListView : public QComboBox {
  Q_OBJECT
 public:
  CComboInListView(CTreeGridCtrl* grid, int row, int column, const QStringList& choices);
  bool IsCancelled() const { return cancelled_; }
  void showPopup() override;
  void hidePopup() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Finish();
  CTreeGridCtrl* grid_;
  int row_, column_;
  bool cancelled_ = false;
  bool reported_ = false;
  bool popupOpen_ = false;
};

// What the object picker of a selection cell is asked for.
struct VObjectPickRequest {
  const VDataItemSet* candidates = nullptr;
  bool singleSelection = true;
  bool noneEntry = false;
  bool packageColumn = true;
};
// The chosen objects, or nothing when the user cancelled.
using VObjectPicker = std::function<std::optional<VDataItemList>(const VObjectPickRequest&)>;

class CTreeGridModel;

class CTreeGridCtrl : public QTreeView {
  Q_OBJECT
 public:
  class CTreeItem {
   public:
    std::vector<std::unique_ptr<CTreeItem>> children;
    CTreeItem* parent = nullptr;
    std::unique_ptr<CItemInfo> info;
    int collapsed = 0;
    int row = -1;
    int level = -1;
    int hasChildrenMarker = -1;
    bool HasChildren() const { return !children.empty() || hasChildrenMarker != -1; }
    int ChildCount() const { return int(children.size()); }
  };

  explicit CTreeGridCtrl(QWidget* parent = nullptr);
  ~CTreeGridCtrl() override;

  // The editors and the picker run on this; the owners of the cells install the
  // real picker.
  static VObjectPicker SetObjectPicker(VObjectPicker picker);

  void SetColumns(const QStringList& headers);
  int GetColumnCount() const;
  // Image cell size: one tree level indents by the width.
  int imageCellWidth = 0;
  int imageCellHeight = 0;
  void SetCheckBoxes(bool on);
  bool HasCheckBoxes() const { return checkBoxes_; }

  // The control takes the infos it is given (a null info becomes an empty one).
  CTreeItem* InsertRootItem(CItemInfo* info);
  CTreeItem* InsertChildItem(CTreeItem* parent, CItemInfo* info, bool show);
  // Appends children in one insertion (as InsertChildItem does one by one).
  std::vector<CTreeItem*> InsertChildItems(CTreeItem* parent, const std::vector<CItemInfo*>& infos, bool show);
  CTreeItem* GetTreeItem(int row) const;
  CItemInfo* GetItemInfo(CTreeItem* item) const { return item ? item->info.get() : nullptr; }
  void SetItemInfo(CTreeItem* item, CItemInfo* info, bool refresh);
  void UpdateRow(CTreeItem* item);
  int Expand(CTreeItem* item, int row);
  void Collapse(CTreeItem* item);
  void ExpandSubtree(CTreeItem* item, int* lastRow);
  void DeleteTreeItem(CTreeItem* item, int row);
  // Deletes the items with their subtrees: one removal per run of neighbouring siblings and one
  // re-indexing for all. An item below another of them goes with that one; the rows that stay
  // keep their selection.
  void DeleteTreeItems(const std::vector<CTreeItem*>& items);
  void DeleteAllTreeItems();
  bool DetachItem(CTreeItem* item, bool destroy);
  void DeleteRootItem(CTreeItem* item);
  CTreeItem* GetRootItem(int index) const;
  int GetRootPosition(CTreeItem* item) const;
  bool IsRootItem(CTreeItem* item) const { return GetRootPosition(item) >= 0; }
  bool ItemHasChildren(CTreeItem* item) const { return item && item->HasChildren(); }
  int FindVisibleRow(CTreeItem* item) const;
  void ReindexRows();
  int GetRowCount() const;
  int GetTreeItemCount() const;
  void SortItems(bool recursive);
  void SortChildren(CTreeItem* item, bool recursive);
  bool sortAscending = true;
  bool CopySubtree(CTreeItem* target, CTreeItem* source);
  bool IsInSubtree(CTreeItem* top, CTreeItem* item) const;
  int GetSelectedRow() const;
  bool EditFocusedCell();
  void RedrawRow(int row);
  void EnsureColumnVisible(int column);
  int GetColumnPosition(int column) const;
  // Display position of the focused cell's column.
  int FocusedColumn() const { return focusedColumn_; }
  QModelIndex IndexOf(const CTreeItem* item, int column = 0) const;
  VSmartPtr<VDataItem> GetLastPickedDataItem() const { return lastPicked_; }

  // Stores an edited text in the item's info and row.
  virtual void SetCellText(CTreeItem* item, int column, const QString& text);
  virtual CItemInfo* CopyItemInfo(const CItemInfo* source);
  virtual QColor GetFocusCellColor() const { return QColor(0xC4, 0xC4, 0xC4); }
  virtual QColor GetFocusCellTextColor() const { return Qt::black; }
  virtual void OnClickFocusedCell(int row, int column) { EditCell(row, column); }
  virtual bool OnItemExpanding(CTreeItem*, int) { return true; }
  virtual void OnItemExpanded(CTreeItem*, int) {}
  virtual bool OnItemCollapsing(CTreeItem*) { return true; }
  virtual void OnItemCollapsed(CTreeItem*) {}
  virtual bool OnExpandAllKey(CTreeItem*, int) { return true; }
  virtual bool OnCollapseKey(CTreeItem*, int) { return true; }
  virtual bool OnExpandKey(CTreeItem*, int) { return true; }
  virtual bool AcceptClick(const QModelIndex&) { return true; }
  virtual bool CanEditCell(int row, int column);
  virtual bool EditCell(int row, int column);

  // The open editors (for the owner's use right after EditCell); they go away
  // by themselves.
  CListEditCtrl* TextEditor() const { return textEdit_; }
  CComboInListView* ListEditor() const { return listEdit_; }

  // Drag and drop of rows with their subtrees.
  bool IsDragging() const { return dragging_; }
  // The picture of the dragged row that follows the pointer (null when no drag runs).
  QWidget* DragImage() const { return dragImage_; }
  int DragSourceRow() const { return dragSource_; }
  int DropTargetRow() const { return dropTarget_; }
  bool BeginRowDrag(int row);
  void DragMoveTo(const QPoint& viewportPoint);
  void DragTimerFired();
  void CancelDrag();
  bool DropOnTarget();

 signals:
  // An editor ended; no text when it was cancelled. The combo box passes the
  // chosen entry's index as parameter.
  void endLabelEdit(int row, int column, const std::optional<QString>& text, const QVariant& param);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool HandleExpandClick(const QModelIndex& hit, const QPoint& point);
  bool ToggleExpansion(CTreeItem* item, int row, int* shownRow);

 private:
  friend class CListEditCtrl;
  friend class CComboInListView;
  friend class CTreeGridModel;
  CTreeItem* CopyUnder(CTreeItem* target, CTreeItem* source, bool show);
  void ReportEdit(int row, int column, const std::optional<QString>& text, const QVariant& param);
  CListEditCtrl* StartTextEdit(int row, int column, int kind);
  CComboInListView* StartListEdit(int row, int column, const QStringList& choices);
  VSmartPtr<VDataItem> StartSelectionEdit(int row, int column, const VDataItemSet* candidates);
  QRect CellRect(int row, int column, bool scroll);
  void SyncExpansion(CTreeItem* item);
  void MarkCollapsed(CTreeItem* item);
  CTreeItem* ShownAt(int row) const;
  void SetDropHighlight(int row);
  void EndDragState();

  CTreeGridModel* model_;
  std::vector<std::unique_ptr<CTreeItem>> roots_;
  mutable int shownCount_ = 0;  // -1: to be counted again
  bool checkBoxes_ = false;
  int focusedColumn_ = 0;
  int dragSource_ = -1;
  int dropTarget_ = -1;
  bool dragging_ = false;
  QPointer<QWidget> dragImage_;
  QPoint dragHotSpot_;  // where in the picture the pointer holds it
  QPoint pressPoint_;
  bool pressed_ = false;
  QTimer dragTimer_;
  VSmartPtr<VDataItem> lastPicked_;
  QPointer<CListEditCtrl> textEdit_;
  QPointer<CComboInListView> listEdit_;
};

// The tree grid of pages whose rows edit only some of their cells: a cell is editable only where
// its row's info names a cell kind for the column; a click on a column header does nothing; and
// the editor can be opened again on the selected row in the column edited last (after its input
// was refused).
class CTreeGridCtrlEx2 : public CTreeGridCtrl {
  Q_OBJECT
 public:
  explicit CTreeGridCtrlEx2(QWidget* parent = nullptr);
  bool CanEditCell(int row, int column) override;
  bool EditCell(int row, int column) override;
  // The column whose editor opened last (-1: none yet).
  int LastEditedColumn() const { return lastEditedColumn_; }
  // Opens the editor of the last edited column on the selected row; false when none opens.
  bool ReopenEditor();
  // The same once the current event is handled (the edit that just ended has gone by then).
  void PostReopenEditor();

 private:
  int lastEditedColumn_ = -1;
};

class CTreeGridModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit CTreeGridModel(CTreeGridCtrl* grid);
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  CTreeGridCtrl::CTreeItem* ItemOf(const QModelIndex& index) const;
  const std::vector<std::unique_ptr<CTreeGridCtrl::CTreeItem>>& ChildrenOf(const CTreeGridCtrl::CTreeItem* item) const;
  int PositionOf(const CTreeGridCtrl::CTreeItem* item) const;
  void SetHeaders(const QStringList& headers);
  // Model notifications around the control's changes of its tree.
  void BeginInsert(CTreeGridCtrl::CTreeItem* parent, int first, int last);
  void EndInsert() { endInsertRows(); }
  void BeginRemove(CTreeGridCtrl::CTreeItem* parent, int first, int last);
  void EndRemove() { endRemoveRows(); }
  void Reset(const std::function<void()>& change);
  void Relayout(const std::function<void()>& change);
  void RowChanged(CTreeGridCtrl::CTreeItem* item);

 private:
  CTreeGridCtrl* grid_;
  QStringList headers_;
};
