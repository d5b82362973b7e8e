#pragma once
// The list page of an element's unordered owned children (one row per child, New, Delete and
// Copy below the list, the selected child in a nested sheet beside it), the nested sheet of one
// child, and the context menu of a list of children.
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"

// The names of the listed dialog data.
QStringList NamesOf(const VDialogDataList& list);

class QAbstractButton;
class QAbstractItemView;
class QMenu;

// The Delete key of a list of children: it clicks the list's Delete button when that is enabled,
// so that the key changes the working copies only, as the button does.
class VDeleteKey : public QObject {
  Q_OBJECT
 public:
  // The filter belongs to the view.
  VDeleteKey(QAbstractItemView* view, QAbstractButton* deleteButton);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QAbstractButton* delete_;
};

// The nested sheet of one child: the same pages for every child it shows.
class VChildNestedPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  explicit VChildNestedPropSheet(VNotifyParent* owner) : VMerovanDataNestedPropSheet(owner) {}
  // The child's page and its description page.
  VChildNestedPropSheet(VNotifyParent* owner, VMerovanDataNestedPropPage* page);
  // The sheet keeps the page from now on.
  void AddChildPage(VMerovanDataNestedPropPage* page);
  bool RemoveAllPages() override;

 private:
  std::vector<VMerovanDataNestedPropPage*> pages_;
};

// Makes the nested sheet of a list page's children.
template <class Sheet>
VMerovanDataNestedPropSheet* MakeChildSheet(VNotifyParent* owner) {
  return new Sheet(owner);
}

// What the list of a list page offers in its context menu.
enum class VListMenu {
  kNone,               // no menu; the Delete key runs "Delete"
  kElements,           // the element list's menu (BuildElementListMenu) over the selected children
  kElementsAndShowIn,  // the same with the page's element under "Show In..." on top
};

// The list page of an element's children of one kind: a field of owned children of its data.
class VPrototypeListPage : public VMerovanDataNestedPropSheetPropPage<VMerovanDataPropPage>,
                           public VSelectionNotifyListCtrl::VISelectionNotify {
 public:
  // The buttons below the list.
  static constexpr int kNew = 16087;
  static constexpr int kDelete = 16089;
  static constexpr int kCopy = 16090;

  // The page lists the field `children` finds in its data (ChildListOf) in the field's list
  // control, and owns the child sheet.
  VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, VChildListAccess children);
  // The same with the child sheet, made over the page (MakeChildSheet<Sheet>), and the list's
  // menu and keys (AttachListCommands).
  VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, VChildListAccess children,
                     VMerovanDataNestedPropSheet* (*makeSheet)(VNotifyParent*), VListMenu menu);
  void SetChildSheet(VMerovanDataNestedPropSheet* sheet);

  // The child to select when the page first fills its list.
  void SetNameToSelect(const QString& name) { nameToSelect_ = name; }
  const QString& GetNameToSelect() const { return nameToSelect_; }

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;

  // "Admin Data..." of the program's menus reaches the page as it reaches the list's menu.
  bool OnCmdMsg(int id, int code) override;
  // The menu's selection: the selected children that the model holds (child, none, the page's
  // element); its command item (none for a page without a menu, or whose element with a "Show
  // In..." the model does not hold yet); the element "Show In..." shows.
  void GetSelection(VSelection& selection) override;
  VSmartPtr<VCommandItem> CreateCommandItem(const VSelection& selection) override;
  VSmartPtr<VDataItem> GetShowInItem() override;
  bool CanChangeSelection(int currentRow, int newRow) override;
  void SelectionChanged() override { OnSelectionChanged(); }
  void SelectedItemClicked() override {}

  virtual void OnNew();
  virtual void OnCopy();
  virtual void OnDelete();
  // Opens the selected child's admin data in its editor; a child not stored yet has none.
  void OnAdminData();
  // "Paste": each copied element of a kind the page takes (TakePasted) comes in as a new child
  // made from it under a name no child holds, the last one selected; written when the page's
  // data stores. What was cut is not pasted here.
  using PasteTake = std::function<void(VDialogData* child, mr::objsrv::IElement* source, int kind)>;
  void TakePasted(std::vector<int> kinds, PasteTake take);
  bool CanPaste() const;
  void OnPaste();
  // "Properties...": the selected child's sheet beside the list takes the focus.
  void OnProperties();
  // Whether "Delete" may run now (the button's state).
  bool CanDelete() const;
  bool HasSelectedChild() const;
  VSelectionNotifyListCtrl* List() const { return list_; }
  // The field of the children the page lists (null while the page has no data of its kind).
  VChildList* Field() const { return access_(GetDlgData().Get()); }
  // The child of a row, or null.
  VDialogData* ChildOfRow(int row) const;
  int RowOf(const QString& name) const;

 protected:
  // A page that lays out its list (at the field's id), its buttons and the nested sheet's frame
  // from its own control table, and sets up the list's selection, columns and buttons itself (the
  // port lists: several rows at once, a New menu, each change written at once): the base finds the
  // list and takes its selection notices, and leaves the rest to the page's overrides.
  VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, VChildListAccess children,
                     std::span<const VControlSpec> controls);

  // The children the page lists, in the list's order.
  VDialogDataList Children() const;
  // Whether the button may be used now (the interface's control rules).
  virtual bool IsButtonEnabled(int id) const;
  // The list's context menu (by the page's command item) and its keys: Delete, and Copy and
  // Paste where it has a menu.
  void AttachListCommands(VListMenu menu);
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void FillList();
  void OnSelectionChanged();
  virtual void UpdateButtons();
  VDialogData* ShownChild() const;
  bool CommitShown();

  void SelectChild(const QString& name);
  // New and Copy: the child `make` gives, under the first name made from `base` that the field's
  // name space does not hold (TakenNames: the children's, or those of every list sharing their
  // names), added, listed, selected and the list focused; nothing when every name is taken.
  void AddNamedChild(const QString& base, const std::function<VSmartPtr<VDialogData>()>& make);

 private:
  VSelectionNotifyListCtrl* list_ = nullptr;
  // The list's buttons (the child sheets have controls of the same ids).
  QAbstractButton* buttons_[3] = {};
  VListMenu menu_ = VListMenu::kNone;
  bool commandsAttached_ = false;
  std::vector<int> pastedKinds_;
  PasteTake takePasted_;
  VMerovanDataNestedPropSheet* childSheet_ = nullptr;
  int childSheetIndex_ = 0;
  VChildListAccess access_;
  int listId_;
  QString nameToSelect_;
  bool columnMade_ = false;
};


// Makes the nested sheet of a list page's children that shows one page of theirs (made over the
// owner) and the description page.
template <class Page>
VMerovanDataNestedPropSheet* MakeChildPageSheet(VNotifyParent* owner) {
  return new VChildNestedPropSheet(owner, new Page(owner));
}
