#pragma once
// The table views of a component type's internal elements: runnables, exclusive areas,
// inter-runnable variables, calibration parameters and per-instance memories. Each lists the
// elements of its kind by name with "New", "Delete" and "Copy" under the list, and edits the
// selected element in its nested sheet beside it. Every command and every edit of the sheet is
// written at once, in one change set (a command that fails part way leaves the model as it was),
// and announced after that set is committed.
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "dialogs/framework/sheet_views.h"
#include "platform/gui/report_list.h"
#include "platform/gui/wnd_base.h"
#include "ui/tree_list_ctrl.h"

class QMenu;
class QPushButton;
class VCommandItem;
class VComponentTypeDlgData;
class VRunnableDlgData;
class VCTEPageStrip;
class VTNTableCategory;

// One fixed category of a table in tree form: the elements of one kind under a caption.
struct VCTETableCategory {
  int kind;
  QString caption;
};

namespace cte_table {
inline constexpr int kNew = 16087, kDelete = 16089, kCopy = 16090;
// The "New" menu of the runnables table.
inline constexpr int kNewRunnable = 10057, kNewServerRunnables = 10053, kNewInitRunnable = 36275;
// How chosen runnables use the selected areas or variables, set in one step.
inline constexpr int kExclusiveAreaAccess = 10559, kInterRunnableVariableAccess = 10557;
// Every table's context menu: the element's administrative data and its properties.
inline constexpr int kAdminData = 42014, kProperties = 42061;
// The runnables table's context menu beyond the triggers and port accesses: the mode disabling
// of the selected runnables' triggers and their use of the type's areas and variables.
inline constexpr int kEditModeDisabling = 10011, kRunnablesAreaAccess = 10012, kRunnablesVariableAccess = 10013;
inline constexpr int kInternalTriggeringPoint = 33908;
}  // namespace cte_table

// The layout every table view shares: the list (one column under the heading, extended row
// selection, sorted by that column) with New, Delete and Copy below it on the left, the nested
// sheet's place on the right; the list keeps its width when the view grows. sortable: a click on
// the header turns the order round; spacing: between the buttons (-1: the style's). The buttons
// are named by their ids (cte_table::kNew, kDelete, kCopy) and run the three functions. Returns
// the row of buttons.
QWidget* LayOutTableView(VMerovanDataNestedPropSheetView* view, VAdvancedListCtrl* list, const QString& heading,
                          bool sortable, int spacing, const std::function<void()>& onNew,
                          const std::function<void()>& onDelete, const std::function<void()>& onCopy);
// The same layout around another pane (a tree list) in the list's place.
QWidget* LayOutTablePane(VMerovanDataNestedPropSheetView* view, QWidget* pane, int spacing,
                         const std::function<void()>& onNew, const std::function<void()>& onDelete,
                         const std::function<void()>& onCopy);
// Selects and shows the list's row of the name alone; false (the selection as it was) when no
// row shows it.
bool SelectOnlyRowNamed(VAdvancedListCtrl* list, const QString& name);
// A "New" drop-down of a table's commands: each entry (command id, text id) shows its text, has the
// command's own string as its status-bar prompt and runs `run` with its id, a model error reported.
QMenu* MakeNewDropDown(QWidget* owner, std::initializer_list<std::pair<int, int>> entries,
                       std::function<void(int)> run);

// A table comes in one of two forms: the sorted list, or a tree whose fixed categories (one per
// element kind, in a given order) hold the elements of their kind by name. Everything below
// works on the selected elements in the order of the type's element list, whichever form shows
// them; in the tree a selected category is no element.
class VCTETableView : public VMerovanDataNestedPropSheetView,
                      public VSelectionNotifyListCtrl::VISelectionNotify,
                      public VITreeNotifyTarget,
                      public VIShortcutHandler {
  Q_OBJECT
 public:
  ~VCTETableView() override;

  // The list form's list (null in the tree form) and the tree form's tree (null in the list form).
  VSelectionNotifyListCtrl* List() const { return list_; }
  VTreeListCtrlEx* Tree() const { return tree_; }
  // The entries selected in the pane: rows, or tree entries (categories too).
  int SelectedEntryCount() const;
  // The tree form: the kinds of the selected entries that are categories, top to bottom.
  std::vector<int> SelectedCategoryKinds() const;
  // The tree form: the categories' captions, top to bottom, and the names under one of them.
  QStringList CategoryCaptions() const;
  QStringList CategoryChildNames(int kind) const;
  QPushButton* Button(int id) const;
  VComponentTypeDlgData* TypeData() const;
  // The rows' texts, top to bottom (the tree form: the elements' names, category by category).
  QStringList RowNames() const;
  // Selects the single row of the name (exact) as a click would; false when there is none or the
  // shown element refuses its input. The tree form opens the element's category.
  bool SelectRow(const QString& name);
  // The tree form: selects the entries of these categories and elements (by name) together.
  bool SelectEntries(const std::vector<int>& categoryKinds, const QStringList& names);
  // The dialog data of a row (null past the rows).
  VDialogData* RowData(int row) const;
  int GetElementKind() const { return kind_; }

  // "New": a new element under a free name from the kind's base, written at once and selected.
  virtual void OnNew();
  // "Delete": the selected elements that may go, with their uses when the user agrees.
  void OnDelete();
  // "Copy": a copy of each selected element under a free name.
  void OnCopy();

  bool CanChangeSelection(int currentRow, int newRow) override;
  void SelectionChanged() override;
  void SelectedItemClicked() override;

  // The access of chosen runnables to the selected areas or variables ("Select Objects", then
  // "Select Access Mode"), one change set for all pairs; false when nothing was set.
  bool OnEditAccess();
  // "Admin Data..." of the one selected element and "Properties..." of the selected ones: the
  // open-in-editor request (codes 14 and 16) for them.
  void OnAdminData();
  void OnProperties();

  // The context menu of the list (its entries carry their command ids as data), the same with
  // rows selected or none: the table's own entries, "Show In..." of the selected element, Copy,
  // Paste, Delete, "Admin Data..." and "Properties..."; whether a command of it is enabled now,
  // and the command run; false for an id the table does not know.
  virtual void FillContextMenu(QMenu* menu);
  virtual bool IsCommandEnabled(int id) const;
  virtual bool RunCommand(int id);
  // The command item of the selected rows (element, none, the component type): the menu's Copy,
  // and whether the clipboard holds exactly these rows for Paste; null without a stored row.
  VSmartPtr<VCommandItem> SelectedRowsItem() const;
  // Paste of copied elements of the table's kind that are not exactly the selected rows (from
  // another component type too): whether the type takes one now, and the paste into the type.
  bool CanPasteAdopted() const;
  bool PasteAdopted();
  // Ctrl+Alt+N (0): "New".
  int HandleShortcut(int key) override;

  // The tree form's owner part: a selection change is asked for and reported as the list's is.
  void OnTreeNotify(int code, VTreeEntry* entry) override {}
  bool OnSelChanging(const VTreeEntryList& before, const VTreeEntryList& after, bool programmatic) override;
  void OnSelChanged(const VTreeEntryList& before, const VTreeEntryList& after, bool programmatic) override;
  bool CanDrag(VTreeEntry*) override { return false; }
  bool BeginDrag(const VTreeEntryList&) override { return false; }
  bool CanDrop(VTreeEntry*, const QMimeData*) override { return false; }
  bool Drop(VTreeEntry*, const QMimeData*) override { return false; }

  void LoadContents(int reason) override;
  void SetModified(bool modified, bool store) override;
  void Refresh(QWidget* from, int hint, QObject* item) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The refusal the shown element keeps for when the user leaves it (RefusalOnLeaving): false
  // after it was said, with the focus on its control.
  bool PassesLeavingCheck();
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  VSmartPtr<VDataItem> GetSelectedItem() override;

 protected:
  // kind: the model type id of the elements; title: the list's column; base: the name a new
  // element starts from; selectView: the select-items target this view answers.
  VCTETableView(int kind, const QString& title, const QString& base, int selectView, QWidget* parent);
  // The tree form: the categories in their order, the tree list made by makeTree (with the view
  // as its owner and parent) and headed by the title.
  using TreeMaker = std::function<VTreeListCtrlEx*(VITreeNotifyTarget* owner, QWidget* parent)>;
  VCTETableView(int kind, const QString& title, const QString& base, int selectView,
                std::vector<VCTETableCategory> categories, const TreeMaker& makeTree, QWidget* parent);
  // The tree form: the kind of an element (its category).
  virtual int ElementKindOf(VDialogData* element) const { return kind_; }

  // The element list of the type's dialog data, in its order.
  virtual std::vector<VDialogData*> Elements() const = 0;
  // The elements of one list of the type's dialog data (none without a type), for Elements.
  template <class Element, class Type = VComponentTypeDlgData>
  std::vector<VDialogData*> ElementsOf(const std::vector<VSmartPtr<Element>>& (Type::*list)() const) const {
    std::vector<VDialogData*> out;
    if (const Type* type = TypeData())
      for (const auto& e : (type->*list)()) out.push_back(e.Get());
    return out;
  }
  // A new element owned by the type's data with its defaults (not yet in the type's list).
  virtual VSmartPtr<VDialogData> MakeElement(VComponentTypeDlgData* type) = 0;
  virtual void Enter(VComponentTypeDlgData* type, VDialogData* element) = 0;
  virtual void Remove(VComponentTypeDlgData* type, VDialogData* element) = 0;
  // Sets up a new element before its store (its data type); the element is in the list.
  virtual void PrepareNew(VDialogData* element) {}
  // What the new element is made for after its store, in the same change set.
  virtual bool CompleteNew(VDialogData* element) { return true; }
  // A new element with the source's values (not yet in the type's list, not stored).
  virtual VSmartPtr<VDialogData> CopyOf(VComponentTypeDlgData* type, VDialogData* source);

  void DoInitialUpdate() override;
  // The configuration of the shown type's data as this table wants it, and the type's data made
  // from one (null without type).
  VSmartPtr<VDialogConfig> MakeTypeConfig();
  void BindType(const VSmartPtr<VDialogConfig>& config);
  // The scope the type's data loads in, and the context its configuration carries (before it
  // loads).
  virtual int TypeScope() const;
  virtual void PrepareTypeConfig(VDialogConfig* config) {}
  // The type's data from the model again, the rows anew, the row at the same index selected.
  void Reload();
  // A new element named from the base, stored in one change set with the type and selected; its
  // name, or empty when nothing was made.
  QString CreateElement(const QString& base);
  // The data type new elements get: the workspace's category-12 "uint16", looked up once.
  mr::com::ComPtr<mr::objsrv::IElement> DefaultDataType();
  QWidget* ButtonRow() const { return buttons_; }
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The access command of the table (0: none) and its menu text.
  virtual int AccessCommand() const { return 0; }
  // Whether elements of the model type id are the table's (a table of several kinds answers
  // for all of them).
  virtual bool IsElementKind(int kind) const { return kind == kind_; }
  // A second column beside the name, and its text for an element.
  void AddDetailColumn(const QString& title);
  virtual QString RowDetail(VDialogData*) const { return {}; }
  // The dialog data of the selected elements, in the order of the type's element list.
  std::vector<VDialogData*> SelectedData() const;
  // Runs the command's writes in one change set and commits it; on failure the set is reverted,
  // the user told why (unless *cancelled: the user called the command off), and the type's data
  // read again.
  bool InOneChangeSet(const std::function<bool()>& writes, const bool* cancelled = nullptr);
  // The sheet beside the list shows the selected element anew (after a command changed it).
  void ShowSelectedAnew();
  void Broadcast(VNotifyMessage* message, bool asSender);
  // The row's element wrapped for a message.
  VSmartPtr<VDataItem> ItemOf(VDialogData* data) const;

 private:
  // The shown element whose refusal a save has said (a save tells its editors more than once).
  VSmartPtr<VDialogData> saidAtSave_;
  mr::com::ComPtr<mr::objsrv::IElement> ShownType();
  void FillList();
  void UpdateButtons();
  void ShowSelected();
  QStringList TakenNames() const;
  VSmartPtr<VDataItem> TypeItem() const;
  void RenameRows();
  void FillTree();
  // The elements of a tree entry's node (null for a category or another entry).
  VDialogData* EntryData(const VTreeEntry* entry) const;
  VDialogData* ElementNamed(const QString& name) const;
  VTNTableCategory* CategoryOf(int kind) const;
  QWidget* Pane() const;

  int kind_;
  QString title_;
  QString base_;
  int selectView_;
  VSelectionNotifyListCtrl* list_ = nullptr;
  VTreeListCtrlEx* tree_ = nullptr;
  std::vector<VCTETableCategory> categories_;
  std::vector<VSmartPtr<VTNTableCategory>> categoryNodes_;
  QWidget* buttons_ = nullptr;
  VSmartPtr<VDialogData> type_;
  mr::com::ComPtr<mr::objsrv::IElement> defaultDataType_;
  bool defaultLooked_ = false;
  bool busy_ = false;
  bool storing_ = false;
};

// Runnables: "New" drops down "Runnable", "Server Runnables..." and, unless the type is an NV
// block component, "Init Runnable" (the runnable with its init event). The context menu gives the
// selected runnables triggers and port accesses of every kind, their triggers' mode disabling and
// their use of the type's areas and variables; which of them are enabled follows the type's ports.
class VCTERunnablesView : public VCTETableView {
  Q_OBJECT
 public:
  explicit VCTERunnablesView(QWidget* parent = nullptr);
  void OnNew() override;
  void OnNewInitRunnable();
  // "Server Runnables...": runnables for the operations of the type's server ports that start
  // none yet, for the ports chosen in "Select Unhandled Server Ports".
  void OnCreateServerRunnables();
  QMenu* NewMenu() const { return newMenu_; }
  // Ctrl+Alt+N: the "New" menu at its button.
  int HandleShortcut(int key) override;
  void OpenNewMenu();

  void FillContextMenu(QMenu* menu) override;
  bool IsCommandEnabled(int id) const override;
  bool RunCommand(int id) override;

  // What the type's ports make possible (set by each reload, never cleared while the view lives).
  enum Flag {
    kSendQueued, kWriteNonQueued, kReceiveQueued, kReadNonQueued, kInvokeOperations, kModeDisabling,
    kDataReception, kDataReceptionError, kDataSendCompletion, kDataWriteCompletion, kModeSwitchAck, kModeSwitch,
    kOperationCallReturn, kOperationInvocation, kSendModeSwitch, kReadReceivedMode, kInternalTriggeringPointFlag,
    kRaiseExternalTrigger, kInternalTriggerOccurred, kExternalTriggerOccurred, kFlagCount
  };
  bool HasFlag(Flag f) const { return flags_[f]; }

 protected:
  void DoInitialUpdate() override;
  void LoadContents(int reason) override;
  std::vector<VDialogData*> Elements() const override;
  VSmartPtr<VDialogData> MakeElement(VComponentTypeDlgData* type) override;
  bool CompleteNew(VDialogData* element) override;
  void Enter(VComponentTypeDlgData* type, VDialogData* element) override;
  void Remove(VComponentTypeDlgData* type, VDialogData* element) override;
  VSmartPtr<VDialogData> CopyOf(VComponentTypeDlgData* type, VDialogData* source) override;

 private:
  std::vector<VRunnableDlgData*> SelectedRunnables() const;
  bool IsNvBlockType() const;
  void ScanPorts();
  // New triggers or points of the command's kind for the selected runnables, written at once.
  bool AddToSelected(int id);
  bool AddInitOrBackground(bool background);
  bool OnAddTransitionEvent();
  bool OnAddInternalTriggeringPoint();
  bool OnEditModeDisabling();
  // The selected runnables' use of the areas or variables chosen in "Select Objects".
  bool OnSetRunnablesAccess(bool variables);
  // The new triggers and points of the selected runnables stored with the type, announced.
  bool StoreSelected(const std::vector<VRunnableDlgData*>& runnables);

  QMenu* newMenu_ = nullptr;
  bool initRunnable_ = false;
  bool flags_[kFlagCount] = {};
};

// A table of one plain element list of the type's data: the list, a new element with its
// defaults, how an element enters and leaves the list, and whether new ones take the default
// data type. The tables of areas, variables, parameters and memories are its members.
class VCTEListTableView : public VCTETableView {
 public:
  struct ElementList {
    std::vector<VDialogData*> (*elements)(const VComponentTypeDlgData& type);
    VSmartPtr<VDialogData> (*make)(VComponentTypeDlgData* type);
    void (*enter)(VComponentTypeDlgData* type, VDialogData* element);
    void (*remove)(VComponentTypeDlgData* type, VDialogData* element);
    bool typed;
  };

 protected:
  VCTEListTableView(const ElementList& list, int kind, const QString& title, const QString& base, int selectView,
                    QWidget* parent)
      : VCTETableView(kind, title, base, selectView, parent), elementList_(list) {}
  std::vector<VDialogData*> Elements() const override;
  VSmartPtr<VDialogData> MakeElement(VComponentTypeDlgData* type) override;
  void Enter(VComponentTypeDlgData* type, VDialogData* element) override;
  void Remove(VComponentTypeDlgData* type, VDialogData* element) override;
  void PrepareNew(VDialogData* element) override;

 private:
  const ElementList& elementList_;
};

class VCTEExclusiveAreaView : public VCTEListTableView {
  Q_OBJECT
 public:
  explicit VCTEExclusiveAreaView(QWidget* parent = nullptr);

 protected:
  int AccessCommand() const override { return cte_table::kExclusiveAreaAccess; }
};

class VCTEInterRunnableVarsView : public VCTEListTableView {
  Q_OBJECT
 public:
  explicit VCTEInterRunnableVarsView(QWidget* parent = nullptr);

 protected:
  int AccessCommand() const override { return cte_table::kInterRunnableVariableAccess; }
};

class VCTECalibrationParametersView : public VCTEListTableView {
  Q_OBJECT
 public:
  explicit VCTECalibrationParametersView(QWidget* parent = nullptr);
};

class VCTEPerInstanceMemoriesView : public VCTEListTableView {
  Q_OBJECT
 public:
  explicit VCTEPerInstanceMemoriesView(QWidget* parent = nullptr);
};

// NV block descriptors: "New" drops down "Nv Block" and "From Port...". A new one gets its RAM
// block ("RAM_" and its name) of the default data type, the name of a ROM block ("ROM_") should
// one be switched on, and its NvM block need ("NVNeed_"); "From Port..." makes descriptors for
// the type's NV ports.
class VCTENVBlockView : public VCTEListTableView {
  Q_OBJECT
 public:
  explicit VCTENVBlockView(QWidget* parent = nullptr);
  // "From Port..." ("Create NV Block Descriptor from Port"): the descriptors the NV ports
  // assistant makes, shown in the list and announced.
  void OnCreateFromPorts();
  QMenu* NewMenu() const { return newMenu_; }
  bool IsCommandEnabled(int id) const override;
  bool RunCommand(int id) override;

 protected:
  void PrepareNew(VDialogData* element) override;

 private:
  QMenu* newMenu_ = nullptr;
};

// Registers the views under their class names.
void RegisterComponentTableViews();
