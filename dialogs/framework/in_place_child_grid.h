#pragma once
// A grid of owned children edited in place, in an order of their own (the arguments of an
// operation): one row per child, one column per value, each cell edited where it stands (a
// combo of the value's entries, the name typed, or a value chosen in a dialog on a double click or F2),
// and "New", "Up", "Down" and "Delete" below it, the same four in the grid's menu and Delete on
// the Delete key. The children are a field of owned children of the page's data
// (dialogs/framework/child_list_field.h): New makes a child of the field under the first free name, the
// moves and Delete change the field; nothing reaches the model before the owner's sheet stores.
// The grid belongs to a page of any kind, which lays out the controls (an item view at the
// field's list id, the four buttons) and calls Show from its DataToControls:
//
//   constexpr VGridColumn kColumns[] = {
//       {"Direction", 60, &DirectionText, VGridColumn::kChoice, &TakeDirection, kDirectionEntries},
//       {"Name", 100, &NameText, VGridColumn::kText, &TakeName}};
//   arguments_ = new VInPlaceChildGrid(this, ChildListOf(&VMyDlgData::arguments), kColumns);
//   // DataToControls: arguments_->Show(complete);
#include <QObject>
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/option_setter.h"

class QAbstractButton;
class QStandardItemModel;
class QTreeView;
class VMerovanDataPropPage;

// One column of the grid: heading, width, the child's text in it, how its cell is edited and how
// the child takes the text an edit ends with (false: refused; the child is left as it was).
struct VGridColumn {
  enum Edit {
    kNone,    // shown only
    kText,    // typed in place; a refused text is put back and its editor opens again
    kChoice,  // a combo of the entries' texts
    kChosen,  // chosen in a dialog on a double click or F2 (the grid's SetChooser)
  };
  const char* heading;
  int width;
  QString (*text)(const VDialogData& child);
  Edit edit = kNone;
  bool (*take)(VDialogData& child, const QString& text) = nullptr;
  std::span<const VEnumEntry> entries = {};
};

class VInPlaceChildGrid : public QObject {
  Q_OBJECT
 public:
  // The buttons below the grid.
  static constexpr int kNew = 16087;
  static constexpr int kMoveUp = 16268;
  static constexpr int kMoveDown = 16282;
  static constexpr int kDelete = 16089;

  // The text of a kChosen cell the user picks for the child (empty: none picked).
  using Chooser = std::function<QString(VDialogData& child)>;

  // The grid is the item view of the field's list id on the page; it belongs to the page.
  VInPlaceChildGrid(VMerovanDataPropPage* page, VChildListAccess access, std::span<const VGridColumn> columns);
  ~VInPlaceChildGrid() override;

  VInPlaceChildGrid& SetChooser(Chooser chooser) { return TakeOption(*this, chooser_, std::move(chooser)); }

  // The rows again on every complete display, the buttons' states every time.
  void Show(bool complete);
  // The rows again from the field: only their texts while the field holds the children the rows
  // show, so that a cell's editor that is closing keeps its row. The focus cell goes to the
  // child's row (selected), else stays on the child it was on, in its column either way.
  void Fill(const VDialogData* select);
  // What an edit of a cell ends with: the child takes it and the page is modified; false when the
  // child refused it (a typed text is put back and its editor opens again).
  bool EndCellEdit(int row, int column, const QString& text);
  void OnNew();
  void OnMove(int step);
  void OnDelete();

  QTreeView* Grid() const { return grid_; }
  // The child of a row (null past the rows).
  VDialogData* ChildOfRow(int row) const;
  // The field of the children the grid shows (null while the page has no data of its kind).
  VChildList* Field() const;

 protected:
  // The grid's keys: Left and Right move the focus cell along its row, F2 on a cell chosen in a
  // dialog opens the dialog.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Editable() const;
  void UpdateButtons();
  void OnDoubleClicked(int row, int column);
  QAbstractButton* Button(int id) const;

  VMerovanDataPropPage* page_;
  VChildListAccess access_;
  std::vector<VGridColumn> columns_;
  Chooser chooser_;
  QTreeView* grid_ = nullptr;
  QStandardItemModel* rows_ = nullptr;
  VDialogDataList shown_;  // the child of each row, as the rows show them
};
