/*
 * Shows the mappings of one ECU project as rows of a sortable list and keeps those rows in step
 * with the model. A view finds the record behind a row through the key in the row's item data,
 * because sorting changes the row numbers. The controller holds one entry per project key with its
 * views, the model service's cached lists and two freshness marks. A model change enters at
 * OnNotify and goes to the derived editor as a list of changed elements; InvalidateWhere then
 * resets the marks of the projects concerned and calls their views.
 */
#include "editors/mapping/mapping_editor_base.h"

#include <QHeaderView>

#include <memory>

#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/gui/shared_fonts_images.h"
#include "util/output_messages.h"

using mr::com::ComPtr;
using namespace mr::objsrv;

namespace {

// Rows whose state cannot work or deviates, in red.
class VMappingRowDelegate : public VReportRowDelegate {
 public:
  VMappingRowDelegate(VAdvancedListCtrl* list, VMappingListView* view) : VReportRowDelegate(list), view_(view) {}

 protected:
  // Asks the view whenever the row is drawn, so no colour is stored in the list and a new state
  // shows with the next repaint. Both palette roles are set because a selected row is drawn with
  // HighlightedText and would otherwise lose its red.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    VReportRowDelegate::initStyleOption(option, index);
    if (view_->IsRowRed(index.row())) {
      option->palette.setColor(QPalette::Text, QColor(255, 0, 0));
      option->palette.setColor(QPalette::HighlightedText, QColor(255, 0, 0));
    }
  }

 private:
  VMappingListView* view_;
};

}  // namespace

VMappingListView::VMappingListView(QWidget* parent) : VEditorView(parent) {}

VMappingListView::~VMappingListView() {
  // The rows' delegate asks this view, whose derived part is gone by now; the list outlives it.
  if (list_) list_->setItemDelegate(new VReportRowDelegate(list_));
}

ComPtr<IElement> VMappingListView::GetProject() {
  VEditorDoc* doc = GetDocument();
  ComPtr<IElement> object = doc ? doc->GetBusinessObject() : ComPtr<IElement>();
  int k = -1;
  if (object) object->GetModelTypeId(&k);
  return k == kind::kEcuProject ? object : ComPtr<IElement>();
}

// Has to run before the methods that use list_ unchecked, such as SelectListRow, RowTexts and
// SelectRowsShowingElement.
VAdvancedListCtrl* VMappingListView::MakeList(const QString& controlId) {
  list_ = new VAdvancedListCtrl(this);
  list_->setObjectName(controlId);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->AttachSortHeader();
  list_->sortingSwitch = 1;
  list_->SetImageList(SetImageListTransparent(GetSharedImageLists()));
  list_->setItemDelegate(new VMappingRowDelegate(list_, this));
  return list_;
}

int VMappingListView::RowKeyAt(int row) const {
  if (!list_ || row < 0 || row >= list_->GetItemCount()) return -1;
  bool ok = false;
  const int key = list_->GetItemData(row).toInt(&ok);
  return ok ? key : -1;
}

void VMappingListView::SelectListRow(int row) {
  const QModelIndex index = list_->model()->index(row, 0);
  list_->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list_->scrollTo(index);
}

// The selection is cleared before the item is looked at, so a null item, a kind of 0 or less, or
// an item without an element leaves nothing selected. Elements are compared by key, not by
// pointer, and the loop goes on after a match because several rows can show the same port.
void VMappingListView::SelectRowsShowingElement(const VSmartPtr<VDataItem>& item) {
  list_->clearSelection();
  const int type = item ? item->GetTypeId() : -1;
  const ComPtr<IElement> wanted = item ? item->GetObject() : ComPtr<IElement>();
  if (type <= 0 || !wanted) return;
  QString key;
  wanted->GetKey(&key);
  bool first = true;
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    const ComPtr<IElement> shown = ShownElement(row, type);
    QString shownKey;
    if (!shown || FAILED(shown->GetKey(&shownKey)) || shownKey != key) continue;
    SelectListRow(row);
    // NoUpdate moves the current row without touching the selection built up so far.
    if (first) list_->selectionModel()->setCurrentIndex(list_->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    first = false;
  }
}

void VMappingListView::BroadcastSelection(std::initializer_list<IElement*> elements, bool flag) {
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  for (IElement* e : elements)
    if (e) message->AddItem(GetDataManager()->CreateTypedDataItem(e), flag);
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

QStringList VMappingListView::RowTexts() const {
  QStringList out;
  for (int r = 0; r < list_->GetItemCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list_->GetColumnCount(); ++c) cells << list_->GetItemText(r, c);
    out << cells.join(u'\t');
  }
  return out;
}

VMappingEditorControllerBase::VMappingEditorControllerBase(int highlightTarget, int changeType)
    : highlightTarget_(highlightTarget), changeType_(changeType) {
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VMappingEditorControllerBase::~VMappingEditorControllerBase() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
}

QString VMappingEditorControllerBase::ProjectKey(IElement* project) {
  QString key;
  if (project) mr::com::ThrowIfFailed(project->GetKey(&key));
  return key;
}

// The pointer leads into the map: it survives the insertion of other entries, but not the removal
// of this one when UnregisterView takes its last view.
VMappingEditorControllerBase::Entry* VMappingEditorControllerBase::Find(IElement* project) {
  if (!project) return nullptr;
  auto it = entries_.find(ProjectKey(project));
  return it == entries_.end() ? nullptr : &it->second;
}

void VMappingEditorControllerBase::RegisterView(VMappingListView* view) {
  const ComPtr<IElement> project = view ? view->GetProject() : ComPtr<IElement>();
  if (!project) return;
  Entry& e = entries_[ProjectKey(project.Get())];
  // The entry may already exist without views, because MarkEntriesCurrent and MarkStatesCurrent
  // create one for a project they do not find.
  if (!e.project) e.project = project;
  e.views.insert(view);
}

// Stops at the first entry that holds the view, so a view has to leave one project before it
// registers for another. With the last view the entry goes too, and its cached lists with it.
void VMappingEditorControllerBase::UnregisterView(VMappingListView* view) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.views.erase(view)) {
      if (it->second.views.empty()) entries_.erase(it);
      return;
    }
}

std::set<VMappingListView*> VMappingEditorControllerBase::ViewsOf(IElement* project) const {
  auto it = entries_.find(ProjectKey(project));
  return it == entries_.end() ? std::set<VMappingListView*>() : it->second.views;
}

bool VMappingEditorControllerBase::AreEntriesCurrent(IElement* project) const {
  auto it = entries_.find(ProjectKey(project));
  // The mark alone is not enough: MarkEntriesCurrent sets it without filling the lists, so the
  // first list must be there as well.
  return it != entries_.end() && it->second.entryList == 2 && it->second.lists[0];
}

std::vector<VMappingListView*> VMappingEditorControllerBase::AllViews() const {
  std::vector<VMappingListView*> views;
  for (const auto& [key, e] : entries_)
    for (VMappingListView* v : e.views) views.push_back(v);
  return views;
}

void VMappingEditorControllerBase::RefreshAll(bool forgetEntries) {
  if (forgetEntries)
    for (auto& [key, e] : entries_) {
      e.entryList = 1;
      e.lists = {};
    }
  for (VMappingListView* v : AllViews()) v->Refresh(nullptr, 0, nullptr);
}

void VMappingEditorControllerBase::MarkEntriesCurrent(IElement* project) {
  if (!project) return;
  Entry& e = entries_[ProjectKey(project)];
  if (!e.project) e.project = ComPtr<IElement>(project);
  e.entryList = 2;
}

void VMappingEditorControllerBase::MarkStatesCurrent(IElement* project) {
  if (!project) return;
  Entry& e = entries_[ProjectKey(project)];
  if (!e.project) e.project = ComPtr<IElement>(project);
  e.state = 2;
}

// The answer is gathered in a local array and reaches the entry only when it is complete, so a
// failed query leaves the entry's earlier lists and mark as they were. The query has to signal
// failure by throwing ComError, the type caught here to end the evaluation and report the error.
int VMappingEditorControllerBase::AskService(
    Entry& entry, int wanted,
    const std::function<void(IQueryAccess*, IElement*, std::array<ComPtr<IObjectList>, 2>*)>& query) {
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(entry.project.Get(), &service);
  if (!service) return -1;
  try {
    VWspReadAccess read;
    service->BeginEvaluation(-1);
    ComPtr<IServiceModelAccess> access;
    mr::com::ThrowIfFailed(service->GetModelAccess(&access));
    ComPtr<IQueryAccess> queries;
    if (access) mr::com::ThrowIfFailed(access->GetQueryAccess(&queries));
    if (!queries) mr::com::ThrowIfFailed(E_POINTER);
    std::array<ComPtr<IObjectList>, 2> lists;
    query(queries.Get(), entry.project.Get(), &lists);
    service->EndEvaluation();
    // An answer without its lists is not kept: the next request asks again.
    for (int i = 0; i < wanted; ++i)
      if (!lists[std::size_t(i)]) return 0;
    // With wanted 1 only lists[0] had to be there, and a null lists[1] is stored along with it.
    // The array limits wanted to 2.
    entry.entryList = 2;
    entry.lists = lists;
    return 1;
  } catch (const mr::com::ComError& error) {
    service->EndEvaluation();
    ReportComError(error);
    return -1;
  }
}

// The marks are reset before any view is called, so a view that calls MarkStatesCurrent during its
// refresh does not have that overwritten afterwards. Mode 1 keeps the cached lists.
void VMappingEditorControllerBase::InvalidateEntry(Entry& entry, int mode) {
  entry.state = 1;
  if (mode == 2) {
    entry.entryList = 1;
    entry.lists = {};
  }
  // A copy: a view's refresh may ask the controller again.
  const std::set<VMappingListView*> views = entry.views;
  for (VMappingListView* view : views) {
    if (!view->IsActive()) {
      view->SetUpToDate(false);
      continue;
    }
    if (mode == 1) view->UpdateRowStates();
    else view->UpdateRows();
  }
}

void VMappingEditorControllerBase::InvalidateWhere(const std::function<bool(const QString&, Entry&)>& concerns,
                                                   int mode) {
  // Only projects whose lists and states are current can go stale; the others are asked anew
  // when they are shown.
  std::vector<QString> affected;
  // Once InvalidateEntry has set state to 1, further changes pass the project by until
  // MarkStatesCurrent sets it to 2 again. Keys are collected first and looked up again below
  // because a refresh may remove entries from the map.
  for (auto& [key, entry] : entries_)
    if (entry.entryList == 2 && entry.state == 2 && concerns(key, entry)) affected.push_back(key);
  for (const QString& key : affected)
    if (auto it = entries_.find(key); it != entries_.end()) InvalidateEntry(it->second, mode);
}

// The derived editor gets its turn only after reload, whole synchronisation and highlight
// messages, so OnEditorMessage never receives type 25, and a message it takes does not reach
// OnModelChange. Type 52 with a scope other than 2 and type 35 with items go on to the general
// part.
void VMappingEditorControllerBase::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  try {
    // Reload all, and Refresh (F5) naming nothing: every view asks the model again.
    if (type == 1 || (type == 35 && (!m || m->GetItems().empty()))) {
      RefreshAll(true);
      return;
    }
    if (type == 52)
      if (auto* s = dynamic_cast<VSynchroniseNotifyMessage*>(message.Get()); s && s->GetScope() == 2) {
        RefreshAll(false);
        return;
      }
    if (type == 25) {
      // Kind 4: an editor's highlight; the value says which editor.
      auto* h = dynamic_cast<VHilightNotifyMessage*>(message.Get());
      if (!h || h->GetHilightKind() != 4 || !m || m->GetItems().empty()) return;
      auto* first = dynamic_cast<VHilightMessageInfo*>(m->FirstPayload().Get());
      // Each editor's controller has its own target value; without this test a highlight meant for
      // one editor would select rows and take the focus in another.
      if (!first || first->value != highlightTarget_ || !first->item) return;
      const VSmartPtr<VDataItem> item = first->item;
      for (VMappingListView* v : AllViews()) {
        v->SelectRowsShowingElement(item);
        v->setFocus();
      }
      return;
    }
    if (OnEditorMessage(type, message.Get())) return;
    const bool handled = type == 3 || type == 4 || type == 5 || type == 6 || type == 29 || type == 35 || type == 42 ||
                         type == 51 || type == 52 || type == 57 || type == changeType_ || (type >= 101 && type <= 149);
    if (!handled || !m) return;
    std::unique_ptr<VWaitCursor> wait;
    if (type == 3 || type == 5 || type == 29 || type == 42 || type == 57 || type == changeType_ || type >= 101)
      wait = std::make_unique<VWaitCursor>();
    std::vector<Changed> changed;
    for (const auto& p : m->Payloads()) {
      // Links name the changed element as their context; a deletion tells its kind.
      const VSmartPtr<VDataItem> item = (type == 4 || type == 6) ? p->context : p->item;
      // A deletion may come without an item, so its kind is read from the payload: type 5 with a
      // null item and typeId 9 yields {null, 9}. For the other types a payload without an item is
      // left out.
      const int k = type == 5 ? p->typeId : (item ? item->GetTypeId() : -1);
      if (type == 5 || item) changed.push_back({item, k});
    }
    OnModelChange(changed, type == 51 ? 1 : 2);
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
  }
}
