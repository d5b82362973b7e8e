#pragma once
// A list of owned children edited in sheets of their own that pop up over the owner's sheet:
// a report list whose columns show each child (a column table), "New...", "Edit..." and "Delete"
// below it, the same three in the list's menu, and a double click that edits. The children are a
// field of owned children of the page's data (dialogs/framework/child_list_field.h): New makes a child of
// the field and opens its sheet, and OK puts it in the field; Edit opens the selected child's
// sheet; Delete takes the selected children out of the field, each once its uses elsewhere are
// gone (the user agrees). Nothing reaches the model before the owner's sheet stores. The list
// belongs to a page of any kind, which lays out the controls and calls Show from its
// DataToControls:
//
//   constexpr VChildColumn kColumns[] = {{"Code", 80, &CodeText}, {"Error", 180, &NameText}};
//   errors_ = new VPopupChildList(this, ChildListOf(&VMyDlgData::errors), kColumns,
//                                 [](const VSmartPtr<VDialogData>& error, QWidget* parent) {
//                                   VErrorPropSheet sheet(error, parent);
//                                   return sheet.DoModal() == kModalOk;
//                                 });
//   // DataToControls: errors_->Show(complete);
#include <QObject>
#include <QString>
#include <functional>
#include <span>
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/option_setter.h"

class QAbstractButton;
class QWidget;
class VAdvancedListCtrl;
class VMerovanDataPropPage;

// One column of the list: heading, width and the child's text in it. A column with `ticked` shows
// a tick instead of a text (text may be null): whether the owner ticks the child; a click into
// its cell goes to the list's SetOnTick. One such column per list.
struct VChildColumn {
  const char* heading;
  int width;
  QString (*text)(const VDialogData& child);
  bool (*ticked)(const VDialogData& owner, const VDialogData& child) = nullptr;
};

class VPopupChildList : public QObject {
  Q_OBJECT
 public:
  // The buttons below the list (New and Delete are those of the list page beside a nested sheet).
  static constexpr int kNew = VPrototypeListPage::kNew;
  static constexpr int kEdit = 16044;
  static constexpr int kDelete = VPrototypeListPage::kDelete;

  // Runs the child's sheet over the parent: true when the user ended it with OK.
  using PopupSheet = std::function<bool(const VSmartPtr<VDialogData>& child, QWidget* parent)>;
  // Takes a child out of the owner; false when it stays (the user kept its uses).
  using Removal = std::function<bool(VDialogData* child)>;
  // A click into the tick column's cell of a child of an owner that is not read-only: true when
  // it changed what the owner ticks (the ticks are shown again and the page is modified).
  using Tick = std::function<bool(VDialogData* child)>;

  // The list is the control of the field's list id on the page, the buttons those of kNew, kEdit
  // and kDelete; the list belongs to the page.
  VPopupChildList(VMerovanDataPropPage* page, VChildListAccess access, std::span<const VChildColumn> columns,
                  PopupSheet popup);

  // Several rows may be selected: Edit edits the first, Delete takes them all.
  VPopupChildList& SelectsSeveral(bool on = true);
  // Delete leaves at least this many children (an interface keeps one operation).
  VPopupChildList& KeepsAtLeast(int count) { return TakeOption(*this, keepAtLeast_, count); }
  // The last column takes the list's spare width.
  VPopupChildList& StretchesLastColumn(bool on = true) { return TakeOption(*this, stretchLast_, on); }
  // How a child leaves the owner (default: its uses go when the user agrees, then the field
  // drops it).
  VPopupChildList& SetRemoval(Removal removal) { return TakeOption(*this, removal_, std::move(removal)); }
  // What a click into the tick column does.
  VPopupChildList& SetOnTick(Tick tick) { return TakeOption(*this, tick_, std::move(tick)); }
  // The rows stand in the field's order, not sorted by the first column's texts (a field sorted by
  // a rule of its own).
  VPopupChildList& KeepsFieldOrder(bool on = true) { return TakeOption(*this, fieldOrder_, on); }
  // The child to select whenever the list fills and no other is asked for (compared ignoring
  // case).
  void SetNameToSelect(const QString& name) { nameToSelect_ = name; }

  // The columns on the first complete display, the rows on every complete display (a sheet
  // refreshed from the model shows the children loaded again), the buttons' states every time.
  void Show(bool complete);
  // The rows again, the child selected; the page is modified.
  void Refill(const VDialogData* select);

  void OnNew();
  void OnEdit();
  void OnDelete();

  VAdvancedListCtrl* List() const { return list_; }
  // The field of the children the list shows (null while the page has no data of its kind).
  VChildList* Field() const;

 private:
  VDialogData* Owner() const;
  bool Holds(const VDialogData* child) const;
  void Fill(const VDialogData* select);
  void UpdateButtons();
  void ShowTicks();
  void OnClicked(int row, int column);
  int TickColumn() const;
  QAbstractButton* Button(int id) const;

  VMerovanDataPropPage* page_;
  VChildListAccess access_;
  std::vector<VChildColumn> columns_;
  PopupSheet popup_;
  Removal removal_;
  Tick tick_;
  VAdvancedListCtrl* list_ = nullptr;
  QString nameToSelect_;
  int keepAtLeast_ = 0;
  bool stretchLast_ = false;
  bool fieldOrder_ = false;
  bool built_ = false;
};
