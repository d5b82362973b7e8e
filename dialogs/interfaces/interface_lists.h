#pragma once
// What the port interface sheets share: the list page of an interface's children (one row per
// child, New, Delete and Copy below the list, the selected child in a nested sheet beside it),
// the name rules of children, and the data type given to new children.
#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

#include "dialogs/child_list_field.h"
#include "dialogs/dialog_data.h"
#include "dialogs/dialog_fields.h"
#include "dialogs/nested_sheet_page.h"
#include "dialogs/typed_page.h"
#include "platform/gui/report_list.h"

namespace interface_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kServiceCheck = 16302;
inline constexpr int kNew = 16087;
inline constexpr int kDelete = 16089;
inline constexpr int kCopy = 16090;
inline constexpr int kEdit = 16044;
}  // namespace interface_ctl


// What the data of every port interface kind shares: the service flag (a new interface takes it
// from its configuration), the checks of the name, the creation of the element in the data's
// package, and the store of the interface's own fields with the announcement of a changed
// service flag.
class VPortInterfaceDlgData : public VDialogData {
 public:
  explicit VPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  std::vector<VBoundField*> BoundFields() override { return {&service}; }
  // Whether the last store changed the service flag of an existing interface.
  bool ServiceFlagChanged() const { return serviceChanged_; }

  VBoolField service{interface_ctl::kServiceCheck, mr::objsrv::Prop::IsService};

 protected:
  // The name (missing: a message naming the kind; under the short-name rule when asked), the
  // data's own rules, then no other port interface of that name: -1, or the control to focus.
  int ValidateInterface(bool shortNameRule);
  // A new interface is made with the object server's interface kind code in the data's package;
  // then what every data stores, and the interface's fields. False when nothing was stored;
  // *writable is false for a read-only interface (its children are left as they are).
  bool StoreInterface(bool complete, int kindCode, bool* writable);
  // The element is of the data's kind (checked before the fields are written).
  virtual bool IsOwnKind() const { return true; }

 private:
  bool CreateInterface(int kindCode);
  bool serviceChanged_ = false;
};

// The short name of an element (empty when it has none).
QString ElementName(mr::objsrv::IElement* element);
// The category of a data type (-1 when it has none).
int CategoryOfType(mr::objsrv::IElement* type);
// The names of the listed dialog data.
QStringList NamesOf(const VDialogDataList& list);
// The first listed dialog data other than `self` whose name equals the name ignoring case.
VDialogData* FindNameClash(const VDialogDataList& list, const VDialogData* self, const QString& name);
// Shows "Cannot save %s. The %s already contains an object with name '%s'." for a child.
void ShowChildNameTaken(const VDialogData& child, const VDialogData& parent, const QString& name,
                        bool lowerCase = false);
// The data type new data elements get: the first implementation value type "uint64", else the
// first data type that is no axis or characteristic table (none without one).
VSmartPtr<VDataItem> DefaultElementDataType();
// Every data type of the workspace whose category is none of the given ones, loaded for a
// selection dialog.
VDataItemDlgDataList DataTypesWithout(std::initializer_list<int> categories);
// Chooses an element's data type among the field's candidates in a selection that offers no
// "<None>": confirming with nothing chosen clears the type only when clearOnEmpty. True when the
// type changed.
bool SelectDataTypeWithoutNone(VRefField* field, QWidget* parent, bool clearOnEmpty);
// The same for the reference row of a nested page, which then shows the new type.
bool SelectDataTypeOnPage(VMerovanDataNestedPropPage* page, int editId, bool clearOnEmpty);
// Whether the text is a decimal number of at most 0..4294967295 (an empty text is).
bool IsUnsigned32Text(const QString& text);

class QAbstractButton;
class QAbstractItemView;
class QMenu;

// The context menu and the Delete key of a list of children. Its entries run what the page's
// buttons run, enabled as the buttons are, so that the menu changes the working copies only,
// as the buttons do.
class VListCommands : public QObject {
  Q_OBJECT
 public:
  struct Entry {
    QString text;  // empty: a separator
    std::function<bool()> enabled;
    std::function<void()> run;
  };
  // The entry of a button of the page.
  static Entry ButtonEntry(QAbstractButton* button, const QString& text);
  // The commands belong to the view; the Delete key clicks deleteButton when it is enabled.
  VListCommands(QAbstractItemView* view, std::vector<Entry> entries, QAbstractButton* deleteButton);
  // The menu as it opens now (the caller owns it).
  QMenu* MakeMenu(QWidget* parent) const;
  // Another entry at the place given (clamped to the end).
  void Insert(std::size_t at, Entry entry) {
    entries_.insert(entries_.begin() + std::ptrdiff_t(std::min(at, entries_.size())), std::move(entry));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<Entry> entries_;
  QAbstractButton* delete_;
};

// The menu of a list whose children are edited in sheets of their own: "New...", "Edit..." and
// "Delete", as the buttons beside it.
void AttachNewEditDeleteCommands(QAbstractItemView* view, QAbstractButton* newButton, QAbstractButton* editButton,
                                 QAbstractButton* deleteButton);

// The "..." buttons of reference rows as narrow as their text, so that the edits beside them
// keep the width of a nested sheet.
void NarrowSelectButtons(QWidget* page, std::initializer_list<int> ids);

// Puts a separator between the library categories of a "Create New" menu's commands (the
// application and the implementation kinds of data types).
void SeparateCreationCategories(QAbstractButton* createButton);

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

// The list page of an interface's children of one kind: a field of owned children of its data.
class VPrototypeListPage : public VMerovanDataNestedPropSheetPropPage<VMerovanDataPropPage>,
                           public VSelectionNotifyListCtrl::VISelectionNotify {
 public:
  static constexpr int kNew = interface_ctl::kNew;
  static constexpr int kDelete = interface_ctl::kDelete;
  static constexpr int kCopy = interface_ctl::kCopy;

  // The page lists the field `children` finds in its data (ChildListOf) in the field's list
  // control, and owns the child sheet.
  VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, VChildListAccess children);
  // The same with the child sheet, made over the page (MakeChildSheet<Sheet>), and the list's
  // commands (AttachListCommands).
  VPrototypeListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, VChildListAccess children,
                     VMerovanDataNestedPropSheet* (*makeSheet)(VNotifyParent*), bool adminData);
  void SetChildSheet(VMerovanDataNestedPropSheet* sheet);

  // The child to select when the page first fills its list.
  void SetNameToSelect(const QString& name) { nameToSelect_ = name; }
  const QString& GetNameToSelect() const { return nameToSelect_; }

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;

  // "Admin Data..." of the program's menus reaches the page as it reaches the list's menu.
  bool OnCmdMsg(int id, int code) override;
  bool CanChangeSelection(int currentRow, int newRow) override;
  void SelectionChanged() override { OnSelectionChanged(); }
  void SelectedItemClicked() override {}

  void OnNew();
  void OnCopy();
  void OnDelete();
  // Opens the selected child's admin data in its editor; a child not stored yet has none.
  void OnAdminData();
  VSelectionNotifyListCtrl* List() const { return list_; }
  // The field of the children the page lists (null while the page has no data of its kind).
  VChildList* Field() const { return access_(GetDlgData().Get()); }
  // The child of a row, or null.
  VDialogData* ChildOfRow(int row) const;
  int RowOf(const QString& name) const;

 protected:
  // The children the page lists, in the list's order.
  VDialogDataList Children() const;
  // Whether the button may be used now (the interface's control rules).
  virtual bool IsButtonEnabled(int id) const;
  // The list's context menu and Delete key; children with admin data of their own offer
  // "Admin Data..." there too.
  void AttachListCommands(bool adminData);
  // The list's menu (null before AttachListCommands).
  VListCommands* ListCommands() const { return commands_; }

  void FillList();
  void OnSelectionChanged();
  void UpdateButtons();
  VDialogData* ShownChild() const;
  bool CommitShown();

  void SelectChild(const QString& name);

 private:
  VSelectionNotifyListCtrl* list_ = nullptr;
  // The list's buttons (the child sheets have controls of the same ids).
  QAbstractButton* buttons_[3] = {};
  VListCommands* commands_ = nullptr;
  VMerovanDataNestedPropSheet* childSheet_ = nullptr;
  int childSheetIndex_ = 0;
  VChildListAccess access_;
  int listId_;
  QString nameToSelect_;
  bool columnMade_ = false;
  bool adminData_ = false;
};

// The sheet of a port interface: its own pages, then the package and the description; a new
// interface, once stored, is announced to every view.
class VInterfacePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  void NotifyStored() override;

 protected:
  VInterfacePropSheet(VDialogData* data, QWidget* parent) : VMerovanDataPropSheet(VSmartPtr<VDialogData>(data), parent) {}
  // Adds the interface's own pages (a page left null is skipped), the package and the
  // description pages, and prepares the properties of the element the configuration names.
  void AddInterfacePages(std::initializer_list<VMerovanDataPropPage*> own, const VSmartPtr<VDialogConfig>& config);
};
