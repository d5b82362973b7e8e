#pragma once
// What the ECU project's list editors of mappings share (the data mapping editor and the
// end-to-end protection editor): a view over one flat list of rows for the ECU project of its
// document, rows drawn red while their state says they cannot work or deviate, and one
// controller per editor that keeps, per ECU project shown in a view, the model service's entry
// lists and whether they and the rows' states are current, and calls the views back when a
// change makes them stale.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "core/object/notify_manager.h"
#include "platform/com/comptr.h"
#include "platform/model_service/model_service.h"
#include "ui/editor_views.h"

class VAdvancedListCtrl;
class VDataItem;

class VMappingListView : public VEditorView {
  Q_OBJECT
 public:
  explicit VMappingListView(QWidget* parent = nullptr);
  ~VMappingListView() override;

  // The ECU project of the document (null without one).
  mr::com::ComPtr<mr::objsrv::IElement> GetProject();
  VAdvancedListCtrl* List() const { return list_; }
  // The rows' cells as the list shows them, tab-separated, top to bottom.
  QStringList RowTexts() const;
  // Whether the row is drawn red.
  virtual bool IsRowRed(int row) const = 0;

  // The controller's calls besides Refresh: every row's state again, the rows showing an
  // element selected, the row naming an element selected.
  virtual void UpdateRowStates() = 0;
  // The rows after a change of what they show (by default the list is built anew).
  virtual void UpdateRows() { Refresh(nullptr, 0, nullptr); }
  // Selects every row whose ShownElement is the item's element; the first becomes current.
  void SelectRowsShowingElement(const VSmartPtr<VDataItem>& item);
  virtual void SelectRowByName(const VSmartPtr<VDataItem>& item) = 0;

 protected:
  // The list (named after its control id), in the view's layout by the caller: extended row
  // selection, a sort header, the shared images, red rows as IsRowRed says.
  VAdvancedListCtrl* MakeList(const QString& controlId);
  // The key a row was written with (its item data), -1 outside the list.
  int RowKeyAt(int row) const;
  // Adds the row to the selection and scrolls to it.
  void SelectListRow(int row);
  // The element of the item's kind (a port, a data element, an operation, a trigger) that the
  // row shows; null when it shows none of that kind.
  virtual mr::com::ComPtr<mr::objsrv::IElement> ShownElement(int row, int kind) const = 0;
  // Tells the other windows which elements the selected row stands for (null ones left out).
  void BroadcastSelection(std::initializer_list<mr::objsrv::IElement*> elements, bool flag);
  // The record of a row from the records by key (an empty record outside the list).
  template <class Record>
  Record RecordAt(const std::map<int, Record>& records, int row) const {
    auto it = records.find(RowKeyAt(row));
    return it == records.end() ? Record{} : it->second;
  }
  // Whether the view told its controller about itself (it leaves again on destruction).
  bool registered_ = false;
  VAdvancedListCtrl* list_ = nullptr;
};

class VMappingEditorControllerBase : public VIListenerImpl {
 public:
  int GetPriority() override { return 10; }
  // A new workspace and a whole synchronisation rebuild every view; the highlight of the
  // editor's target selects the rows showing the element; the editor's own messages go to
  // OnEditorMessage, changes of the model to OnModelChange.
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) final;

  void RegisterView(VMappingListView* view);
  void UnregisterView(VMappingListView* view);
  void MarkEntriesCurrent(mr::objsrv::IElement* project);
  void MarkStatesCurrent(mr::objsrv::IElement* project);
  // The registered views of the project (for tests and automation).
  std::set<VMappingListView*> ViewsOf(mr::objsrv::IElement* project) const;
  // Whether the project's entries are cached and current (for tests).
  bool AreEntriesCurrent(mr::objsrv::IElement* project) const;

 protected:
  // highlightTarget: the value of the highlight messages meant for this editor; changeType: a
  // message type that changes the model for this editor besides the common ones.
  VMappingEditorControllerBase(int highlightTarget, int changeType);
  ~VMappingEditorControllerBase() override;

  // A changed element of a change message (a link's context) with its kind; the item may be
  // null for a deletion.
  struct Changed {
    VSmartPtr<VDataItem> item;
    int kind = -1;
  };
  // True when the editor took the message itself.
  virtual bool OnEditorMessage(int type, VIMessage* message) = 0;
  // mode 1: the rows' states may have changed; 2: the entries may have changed.
  virtual void OnModelChange(const std::vector<Changed>& changed, int mode) = 0;

  struct Entry {
    mr::com::ComPtr<mr::objsrv::IElement> project;
    int entryList = 1;  // 1: ask the service again, 2: current
    int state = 1;      // 1: the views' row states are to be recomputed, 2: current
    std::set<VMappingListView*> views;
    // The cached answer of the model service (the editor says what its lists are).
    std::array<mr::com::ComPtr<mr::objsrv::IObjectList>, 2> lists;
  };
  static QString ProjectKey(mr::objsrv::IElement* project);
  Entry* Find(mr::objsrv::IElement* project);
  // Every registered view of every project.
  std::vector<VMappingListView*> AllViews() const;
  // The entries forgotten and every view rebuilt (a new workspace, a synchronisation).
  void RefreshAll(bool forgetEntries);
  // Asks the project's model service inside an evaluation; fills the entry's lists and marks them
  // current when the answer has every list of `wanted`. 1 answered, 0 an answer without its lists
  // (nothing is kept), -1 no service or a failing query (the error is shown).
  int AskService(Entry& entry, int wanted,
                 const std::function<void(mr::objsrv::IQueryAccess*, mr::objsrv::IElement*,
                                          std::array<mr::com::ComPtr<mr::objsrv::IObjectList>, 2>*)>& query);
  // The entry's rows are to be rated again (mode 1) or its lists asked again (mode 2); active
  // views do it now, inactive ones when they are shown next.
  void InvalidateEntry(Entry& entry, int mode);
  // InvalidateEntry for the current projects `concerns` names.
  void InvalidateWhere(const std::function<bool(const QString& key, Entry& entry)>& concerns, int mode);
  std::map<QString, Entry> entries_;

 private:
  int highlightTarget_;
  int changeType_;
};
