#pragma once
// The property pages and sheets of element dialogs. A page is its controls declared once as a
// table (id, kind, text, place, anchor), from which the base builds the widgets with their ids as
// object names; the page class adds only its behaviour (DataToControls, ControlsToData and its
// reactions). The sheet loads the dialog data before it shows anything, opens read-only when the
// element may not change, and runs OK and Apply as one protocol: every page's controls into the
// data, validation (the page that owns the failing control comes to the front and the control
// gets the focus), the store inside one change set of the object server, caption and
// notifications. A failed store is reverted, says why and leaves the sheet open with the user's
// input; Cancel leaves the model as it was.
#include <algorithm>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/object/menu.h"
#include "core/object/property_messages.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/reaction_rows.h"
#include "platform/gui/resizing_windows.h"
#include "platform/gui/wnd_base.h"

class QAbstractButton;
class QGridLayout;
class QHelpEvent;
class QLineEdit;
class QPlainTextEdit;
class VMaskedControlImpl;
class VMerovanDataPropSheet;
class VRefField;
namespace mr::objsrv {
class ChangeSetScope;
}

// Room for any double as its shortest exact text, with sign and exponent.
inline constexpr int kNumberEditLength = 32;

// The kinds of control a page table declares.
enum class VCtl {
  Label,
  Edit,        // plain text
  NameEdit,    // short name: letters, digits, underscore, at most 128 characters
  // Decimal number as the number exchange reads it (signs, exponent, fraction, infinity),
  // at most kNumberEditLength characters.
  NumberEdit,
  ReadOnlyEdit,
  RichEdit,  // multi-line text
  Button,
  Check,
  Radio,  // the radio buttons of one group box (or of the page) exclude each other
  Combo,
  Group,  // a frame with a caption; the rows after it up to the next group sit in it
  List,
  Frame,  // an empty area that the page fills itself (the place of a nested sheet)
  // A reference group: the read-only edit with the referenced element's name (the row's id, its
  // place and span), then "..." (select), "Create New" and "Properties" in the next three
  // columns at the next three ids (or at the row's referenceButtons). The page base runs the
  // buttons over the data's VRefField bound to the edit.
  Reference,
  // An edit with character rules of its own (a VMaskedControlImpl of `length` characters, 256
  // when 0): the page sets its rules; they hold for typing, paste, drops and input methods.
  MaskedEdit,
  ReportList,  // a report list with columns (VAdvancedListCtrl)
  GridList,    // a report list with grid lines and image lists (VGridListCtrl)
  // A report list that asks a target before its selection changes and tells it after
  // (VSelectionNotifyListCtrl; the window sets the target with SetTarget).
  NotifyList,
  CheckList,  // a list of items the window fills, each ticked or not (QListWidget)
  Tree,       // a tree of items the window fills, without header (QTreeWidget)
  HexEdit,    // bytes in hexadecimal and as characters (VHexEdit)
  // Rows of a model the window sets, whole rows selected, without root decoration (QTreeView).
  ItemView,
  // A grid of cells the window fills (QTableWidget): whole rows selected, no row numbers; the
  // row's text gives the column headings, separated by "|".
  Table,
};

// The buttons of a reference row, from the id of its edit.
inline constexpr int ReferenceSelectId(int editId) { return editId + 1; }
inline constexpr int ReferenceCreateId(int editId) { return editId + 2; }
inline constexpr int ReferencePropertiesId(int editId) { return editId + 3; }

// One control of a page: id, kind, text, grid place (row, column, column span) and anchor.
struct VControlSpec {
  int id;
  VCtl kind;
  const char* text;
  int row;
  int column;
  int columnSpan = 1;
  int anchor = 0;
  // A Reference row whose buttons do not follow its edit's id: select, create new, properties.
  int referenceButtons[3] = {0, 0, 0};
  int length = 0;   // the longest text of an edit (0: the kind's own)
  int rowSpan = 1;  // rows the control covers (a list beside a column of buttons)
  // A Reference row whose new element may be of several kinds: the library creation commands
  // (each names the kind, the category, the menu text and the default package) that its
  // "Create New" offers as a menu. One command: the button creates that one; none: the
  // field's kind.
  std::span<const unsigned> createCommands = {};
};

// The reference groups of a page's table (its Reference rows): the edit, its select, create new
// and properties buttons and the creation commands of a "Create New" menu. The page bases (top
// level and nested) keep theirs in one and run the buttons through refgroup.
class VReferenceGroups {
 public:
  struct Group {
    int edit;
    std::array<int, 3> buttons;  // select, create new, properties
    std::span<const unsigned> createCommands;
  };
  struct Actions {
    std::function<void(int edit)> select;
    std::function<void(int edit)> create;                      // the button of a group without a menu
    std::function<void(int edit, unsigned command)> createOf;  // an entry of a group's menu
    std::function<void(int edit)> properties;
  };
  // Collects the groups of the table and connects their buttons (and menus) on the page.
  void Attach(QWidget* page, std::span<const VControlSpec> controls, const Actions& actions);
  const std::vector<Group>& Groups() const { return groups_; }
  const Group* Find(int edit) const;
  // The creation command "Create New" runs without a menu (0: the field's kind).
  unsigned SingleCreateCommand(int edit) const {
    const Group* g = Find(edit);
    return g && g->createCommands.size() == 1 ? g->createCommands[0] : 0;
  }
  bool IsEdit(int id) const { return Find(id) != nullptr; }
  // The edit of the group takes a name the user types (the page looks it up), where an edit of
  // a reference otherwise only shows it.
  void LetEditTakeTypedNames(int edit) { typedEdits_.push_back(edit); }
  bool IsShowOnlyEdit(int id) const {
    return IsEdit(id) && std::find(typedEdits_.begin(), typedEdits_.end(), id) == typedEdits_.end();
  }
  // The buttons' enable states: select and create follow the field's read-only state and
  // locked(button id), properties needs a reference.
  void ShowButtons(QWidget* page, const VRefField& field, int edit, const std::function<bool(int)>& locked) const;

 private:
  std::vector<Group> groups_;
  std::vector<int> typedEdits_;
};

// What the buttons of a reference group do, for both page bases. Select: the choice among the
// field's candidates, "<None>" included; true when it changed. Create: the sheet of a new element
// of the command's kind and category (command 0: the field's kind) in that kind's default
// package, through the sheet registry; the element it stored becomes the reference. Properties:
// the referenced element's sheet, editable as given; the reference is read again after it.
namespace refgroup {
bool Select(VRefField* field, QWidget* parent, bool showPackageColumn = true);
bool Create(VRefField* field, unsigned command, QWidget* parent);
// A new element of the kind, or of the library creation command (0: none), in its default
// package through the sheet registry; false when cancelled.
bool CreateElement(int kind, unsigned command, QWidget* parent, mr::com::ComPtr<mr::objsrv::IElement>* created);
bool ShowProperties(VRefField* field, QWidget* parent, bool editable);
// The same on a page of either base, over the field of the group's edit: nothing for a read-only
// data or field (properties still opens, read-only); a change is shown and marks the page.
template <class Page>
bool CreateOnPage(Page* page, int editId, unsigned command, QWidget* parent) {
  auto* field = page->ReferenceField(editId);
  if (!field || page->GetDlgData()->IsReadOnly() || field->IsReadOnly()) return false;
  if (!Create(field, command, parent)) return false;
  page->ShowReferenceField(editId);
  page->UpdateControlStates();
  page->OnControlChanged();
  return true;
}
template <class Page>
bool ShowPropertiesOnPage(Page* page, int editId, QWidget* parent) {
  auto* field = page->ReferenceField(editId);
  if (!field) return false;
  if (!ShowProperties(field, parent, !page->GetDlgData()->IsReadOnly())) return false;
  page->ShowReferenceField(editId);
  page->OnControlChanged();
  return true;
}
}  // namespace refgroup

// The selection dialog of a reference over the candidates' elements: single selection with
// "<None>" (unless offersNone is false), the current reference preselected. Answers the choice
// (null for "<None>") and sets *changed when it differs from the current reference; otherwise
// the current one unchanged. *noneChosen, when given, tells whether the user chose "<None>" (OK
// with nothing selected), also where the current reference is none already.
VSmartPtr<VDataItemDlgData> SelectReferenceAmong(QWidget* parent, const VSmartPtr<VDataItem>& current,
                                                 const VDataItemDlgDataList& candidates, bool* changed,
                                                 bool showPackageColumn = true, bool offersNone = true,
                                                 bool* noneChosen = nullptr);

// Runs the writes of one user command in one change set of the open model and commits it: true
// when the writes answered true and the commit succeeded. Every other way reverts the set and
// answers false, with *why the server's or the exception's text where there is one (empty for
// writes that answered false). A model that cannot open a set refuses the command: nothing is
// written into it outside a set the user could undo. Without an open model the writes run as
// they are (they write no model: the user's settings of a sheet shown with no workspace).
bool WriteInOneChangeSet(const std::function<bool()>& writes, QString* why);

// Stores the data in one change set (WriteInOneChangeSet). On failure the set is reverted, an
// element the store made is forgotten (the data is new again) and the user is told why; false
// then.
bool StoreInChangeSet(VDialogData* data);

// Cuts a tool-tip text of 1024 characters or more to its first 1020 and "...".
QString CutToolTipText(const QString& text);

// What the pages of top-level and of nested sheets share: the controls built from their table,
// change reports of a control, visibility and enable states as the dialog data says, and the
// tool tip of the control under a help event (text by control id).
void BuildControlTable(VResizingPropertyPage* page, std::span<const VControlSpec> controls);
// The same into any widget (a page or a plain dialog), the anchors going into its resize window:
// the outer grid of the controls. A row with a control that stretches in height takes the spare
// height; without one the controls keep to the top.
QGridLayout* BuildControlGrid(QWidget* host, VResizeWindow* anchors, std::span<const VControlSpec> controls);
void WatchControlChanges(QWidget* control, QObject* context, const std::function<void()>& changed);
// True while the change of an edit's text by the user's keys is handled (WatchControlChanges):
// a sheet that stores each key reads the edit then, and must leave its text as typed.
bool HandlingKeysOf(const QLineEdit* edit);
// True while the keys of any edit are handled so.
bool HandlingKeys();
void ShowHidePageControls(QWidget* page, const VDialogData& data, int pageIndex);
bool ShowControlToolTip(QWidget* window, QHelpEvent* help, const std::function<QString(int)>& textOf);
// False for a control that lies on a page of a sheet nested in the page.
bool IsOwnControl(const QWidget* control, const QWidget* page);
// The pictures of a reference group's "Create New" and "Properties" buttons (either may be null).
void SetReferenceButtonPictures(QAbstractButton* create, QAbstractButton* properties);
// The same for the buttons of the window with those ids (0: none).
void SetReferenceButtonPictures(QWidget* window, int createId, int propertiesId);
// The arrows of a list's "Move Up" and "Move Down" buttons of the window.
void SetMoveButtonPictures(QWidget* window, int upId, int downId);
// Whether the data keeps the page's control read-only: the data or the control's field says so,
// or the control is the edit of a reference group that only shows its reference. No data locks all.
bool IsControlLocked(VDialogData* data, int pageIndex, int id, const VReferenceGroups& references);
// The reaction rows of a page over its data: locked and hidden as the data says, a changed
// control taken into its field, nothing applied while the page fills itself.
template <class Page>
void AttachReactionRows(Page* page, VReactionRows& rows, const VReferenceGroups& references, const bool& filling) {
  rows.Attach(page, {[page, &references](int id) {
                       return IsControlLocked(page->GetDlgData().Get(), page->PageIndex(), id, references);
                     },
                     [page](int id) {
                       const VDialogData* data = page->GetDlgData().Get();
                       return data && !data->IsControlVisible(page->PageIndex(), id);
                     },
                     [page](int id) { page->ControlToField(id); }, [&filling] { return filling; }});
}

// What the pages of top-level and of nested sheets share: the dialog data they show, the
// controls built from their table with the table's reference groups and reaction rows, and the
// exchange of the data's bound fields with the page's own controls (not those of a sheet nested
// in it). The two kinds differ in where a sheet of a reference opens, how the user is kept on a
// control that holds no value, and in their sheet.
class VDataPageBase : public VResizingPropertyPage {
  Q_OBJECT
 public:
  ~VDataPageBase() override;

  const VSmartPtr<VDialogData>& GetDlgData() const { return data_; }
  // The data as its own type, or as another of its faces (an interface that some kinds of data
  // implement); null for a data of another type.
  template <class T>
  T* DataAs() const {
    return dynamic_cast<T*>(data_.Get());
  }
  // The page's index in its sheet (0 outside one).
  virtual int PageIndex() const = 0;

  // The control with the id, typed; null when the page has none of that kind.
  QWidget* Control(int id) const { return FindControl(this, id); }
  QLineEdit* Edit(int id) const;
  QPlainTextEdit* TextEdit(int id) const;

  // Values of the dialog data into the controls (complete: first display or refresh) and back
  // (complete: from OK, Apply or an immediate apply). ControlsToData answers false to keep the
  // user on the page (it has shown why).
  virtual bool DataToControls(bool complete) = 0;
  virtual bool ControlsToData(bool complete) = 0;
  bool IsInitialised() const { return initialised_; }
  virtual void UpdateControlStates() = 0;
  // A control changed: the page is modified and may apply at once.
  void OnControlChanged() { SetModified(true, true); }

  // The data's bound fields whose controls lie on this page: their values into the controls,
  // and back. ControlsToFields stops at the first control that holds no value of its field:
  // that control comes to the front with the field's message, and it answers false.
  void FieldsToControls();
  bool ControlsToFields();
  // One field's value into its control (a page that shows part of its fields after a reaction),
  // and one control's value into its field (a reaction to that control), refused as
  // ControlsToFields refuses.
  void FieldToControl(int controlId);
  bool ControlToField(int controlId);

  // The reference groups of the page's table (VCtl::Reference), over the data's VRefField bound
  // to the group's edit. Select: the choice among the field's candidates ("<None>" included).
  // Create: the sheet of a new element of the field's kind in the kind's default package; the
  // element it stored becomes the reference. Properties: the referenced element's sheet
  // (read-only when the data is), then the reference is read again. Each answers true when the
  // reference changed (properties: when the sheet ran); the page is then modified. Nothing for
  // a read-only data or field (properties still opens, read-only). A page whose group needs
  // another behaviour overrides these.
  virtual bool SelectReference(int editId) = 0;
  virtual bool CreateReference(int editId);
  virtual bool ShowReferenceProperties(int editId);
  // An entry of a group's "Create New" menu (the base of CreateReference: its one command).
  virtual bool CreateReferenceOf(int editId, unsigned command);
  // The field of a reference group, null when the data binds none to the edit.
  VRefField* ReferenceField(int editId) const;
  // The edit and the enable state of the group's buttons as the field says.
  void ShowReferenceField(int editId);
  // The reference group's edit takes a typed name (see VReferenceGroups::LetEditTakeTypedNames).
  void LetReferenceEditTakeTypedNames(int editId) { references_.LetEditTakeTypedNames(editId); }

  // The page's reaction rows (dialogs/framework/reaction_rows.h): applied on load, after
  // UpdateControlStates and when a control they depend on changes.
  VReactionRows& Reactions() { return reactions_; }
  const VReactionRows& Reactions() const { return reactions_; }

 protected:
  // quietShow: showing a field's value blocks the control's signals (a nested page, whose
  // reactions may run while its sheet fills it).
  VDataPageBase(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                std::span<const VControlSpec> controls, bool quietShow);
  // Connects a control's change signal to OnControlChanged (not while the page fills itself).
  void WatchControl(int id);
  // Every control of the page's own read-only or editable as the data, its field or its
  // reference group says, and the buttons of each reference group as its field says.
  void LockControlsAsDataSays();
  // The enable state of the group's buttons as the field says (while the page can show them).
  void ShowReferenceButtons(int editId);
  virtual bool ShowsReferenceButtons() const { return true; }
  // The window the sheets of the reference groups open over.
  virtual QWidget* ReferenceSheetParent() = 0;
  // Brings the control (of the id) whose value its field refused in front of the user.
  virtual void KeepUserOn(QWidget* control, int id) = 0;

  VSmartPtr<VDialogData> data_;
  bool initialised_ = false;
  bool filling_ = false;

 private:
  void ShowField(VBoundField* field, int controlId);
  bool TakeFieldFromControl(VBoundField* field);

  VReferenceGroups references_;
  VReactionRows reactions_;
  bool quietShow_;
};

class VMerovanDataPropPage : public VDataPageBase {
  Q_OBJECT
 public:
  VMerovanDataPropPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                       std::span<const VControlSpec> controls, VNotifyParent* notifyParent = nullptr);
  ~VMerovanDataPropPage() override;

  VMerovanDataPropSheet* GetSheet() const { return sheet_; }
  void SetSheet(VMerovanDataPropSheet* sheet) { sheet_ = sheet; }
  // The page's index in its sheet (0 outside a sheet).
  int PageIndex() const override;

  // A MaskedEdit row of the table.
  VMaskedControlImpl* MaskedEdit(int id) const;

  // The first display: visibility, control states and tool tips, then the values.
  void InitPage();
  virtual void Refresh();
  virtual bool ApplyIfModified();
  void UpdateControlStates() override;
  void ShowHideControls();

  bool OnSetActive() override;
  bool OnKillActive() override;
  void SetModified(bool modified, bool applyNow) override;

  // "Select Existing" of a reference: the selection dialog over the candidates' elements, single
  // selection with "<None>", the current reference preselected. Answers the choice (null for
  // "<None>") and sets *changed when it differs from the current reference; the control (a
  // read-only edit, -1 for none) then shows it and the page is modified. Otherwise it answers the
  // current reference unchanged.
  VSmartPtr<VDataItemDlgData> SelectExistingReference(const VSmartPtr<VDataItem>& current,
                                                      const VDataItemDlgDataList& candidates, int controlId,
                                                      bool* changed, bool showPackageColumn = true);
  // The same on a reference of the dialog data: a changed choice is written into it. True when
  // it changed.
  bool SelectExisting(VSmartPtr<VDataItemDlgData>& reference, const VDataItemDlgDataList& candidates, int controlId,
                      bool showPackageColumn = true);

  bool SelectReference(int editId) override;

 protected:
  bool event(QEvent* event) override;
  // The page's context menu, asked for at the point (page coordinates): its entries, each
  // enabled or not; a menu left empty shows nothing. The entry chosen goes to OnPageMenuCommand.
  virtual void BuildPageMenu(const QPoint& at, VMenu* menu) {}
  virtual void OnPageMenuCommand(unsigned id) {}
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The buttons of a reference group follow the field once the page is in its sheet.
  bool ShowsReferenceButtons() const override { return sheet_ != nullptr; }
  QWidget* ReferenceSheetParent() override;
  void KeepUserOn(QWidget* control, int id) override;

 private:
  VNotifyParent* notifyParent_;
  VMerovanDataPropSheet* sheet_ = nullptr;
};

class VMerovanDataPropSheet : public VResizePropSheet, public VIWndBaseImpl {
  Q_OBJECT
 public:
  VMerovanDataPropSheet(VSmartPtr<VDialogData> data, QWidget* parent = nullptr);
  ~VMerovanDataPropSheet() override;

  const VSmartPtr<VDialogData>& GetDlgData() const { return data_; }
  // The data as its own type (null for a data of another type).
  template <class T>
  T* DataAs() const {
    return dynamic_cast<T*>(data_.Get());
  }
  void AddDataPage(VMerovanDataPropPage* page);
  VMerovanDataPropPage* DataPage(int index) const;

  // Loads the dialog data and runs the sheet: its modal result, or -1 when it did not open.
  int DoModal() override;
  // Loads the dialog data and makes the sheet a child window of the host, without buttons of its
  // own: every change a page reports is stored at once. False when the data did not load.
  bool OpenEmbedded(QWidget* host);
  // True once the sheet lives embedded in a host (its changes are stored at once).
  bool IsEmbedded() const { return embedded_; }
  // Brings the first page that holds the control to the front and focuses the control.
  bool ActivateControl(int controlId);
  // A new element's sheet: the Name of the page it opens on takes the keys.
  void FocusNewElementName();
  // Brings the page to the front and focuses the control (one of the page's, also of a sheet
  // nested in it); false when the page is not in this sheet.
  bool ActivatePage(VMerovanDataPropPage* page, QWidget* control);
  void Refresh(bool reload);

  virtual void ApplyChanges(bool apply);
  virtual void RefreshPages();
  virtual void UpdateControlStates();
  virtual QString GetCaption() const;
  // After a store, before the prepared property message goes out: the base retitles the sheet.
  virtual void NotifyStored();
  // After a successful load and before the window exists: false cancels the opening.
  virtual bool PrepareAfterLoad() { return true; }

  const VSmartPtr<VPropertyNotifyMessage>& PreparedMessage() const { return prepared_; }
  void SetPreparedMessage(const VSmartPtr<VPropertyNotifyMessage>& m) { prepared_ = m; }
  // Prepares the property message of kind 1 for an item (flag pair 1, 0).
  void PrepareProperty(const VSmartPtr<VDataItem>& item);
  // After the store of a new element: tells everyone of it (as the item given, else a plain
  // item of the element) and prepares its property message (nothing when the element existed
  // before). The configuration the sheet was opened with then names the new element, so that
  // the caller of a "new" sheet finds what it created.
  void AnnounceNewElement(VSmartPtr<VDataItem> item = nullptr);
  bool IsStoring() const { return storing_; }
  // How long a store runs before the sheet shows itself busy.
  static constexpr int kBusyDelayMs = 100;

  // The open property sheets, innermost last.
  static const QList<VMerovanDataPropSheet*>& OpenSheets();

 protected:
  void OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnApplyNow() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool PullPages();
  // Validation with focus on the failing control; true when valid.
  bool ValidateData();
  // The store inside one change set; false (reverted, message shown) on failure.
  bool StoreStep();
  // Every page into the data, validation, the store and the commit of the sheet's change set;
  // false as soon as one refuses (it has said why).
  bool PullAndStore();
  void MarkReadOnly(bool disableOk);
  void OpenSession();
  bool CommitSession();

  VSmartPtr<VPropertyNotifyMessage> prepared_;
  VSmartPtr<VDialogData> data_;
  VSmartPtr<VDialogData> backup_;
  std::unique_ptr<mr::objsrv::ChangeSetScope> session_;
  bool storing_ = false;
  bool validating_ = false;
  bool applying_ = false;
  bool open_ = false;
  bool embedded_ = false;
};

// A modal dialog bound to one dialog data, without a sheet: it loads the data when it opens,
// locks its controls when the data is read-only, and on OK moves the controls into the data,
// validates (focusing the failing control) and stores it in one change set.
class VMerovanDataDlg : public VResizingDialog {
  Q_OBJECT
 public:
  VMerovanDataDlg(VSmartPtr<VDialogData> data, int templateId, QWidget* parent = nullptr);
  ~VMerovanDataDlg() override;

  const VSmartPtr<VDialogData>& GetDlgData() const { return data_; }
  // The data as its own type (null for a data of another type).
  template <class T>
  T* DataAs() const {
    return dynamic_cast<T*>(data_.Get());
  }
  int DoModal() override;
  // 1 when the data was stored (or is read-only), 0 to stay open.
  int ApplyAndStore();
  virtual void UpdateControlStates();
  // The data's bound fields into the dialog's controls, and back: as on a page, the first control
  // that holds no value of its field gets the focus and the field's message, and false.
  void FieldsToControls();
  bool ControlsToFields();

 protected:
  virtual void DataToControls() = 0;
  virtual int ControlsToData() = 0;
  void accept() override;
  bool event(QEvent* event) override;
  void OnInitDialog();

 private:
  VSmartPtr<VDialogData> data_;
  bool readOnlyCaptionShown_ = false;
  bool initialised_ = false;
};
