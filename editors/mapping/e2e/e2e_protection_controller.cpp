#include "editors/mapping/e2e/e2e_protection_controller.h"

#include <memory>
#include <vector>

#include "core/object/neighbours/window_foundation.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "editors/mapping/e2e/e2e_protection_view.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;

namespace {

QString E2ecProjectKey(IElement* project) {
  QString key;
  if (project) mr::com::ThrowIfFailed(project->GetKey(&key));
  return key;
}

// The kinds whose change can change what a protection shows: signals and groups, data types,
// interfaces and their elements, ports, prototypes, connectors, the project, compositions, the
// data mappings and the protections themselves.
bool E2ecIsRelevantKind(int k) {
  static const std::set<int> kinds = {9,   55,  62,  63,  70,  71,  72,  73,  74,  77,  78,  103, 104,
                                      106, 118, 148, 149, 150, 161, 162, 167, 172, 173, 195, 239};
  return kinds.count(k) > 0;
}

}  // namespace

VECUE2EProtectionEditorController& VECUE2EProtectionEditorController::Instance() {
  static VECUE2EProtectionEditorController controller;
  return controller;
}

VECUE2EProtectionEditorController::VECUE2EProtectionEditorController() {
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VECUE2EProtectionEditorController::~VECUE2EProtectionEditorController() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
}

VECUE2EProtectionEditorController::Entry* VECUE2EProtectionEditorController::Find(IElement* project) {
  if (!project) return nullptr;
  auto it = entries_.find(E2ecProjectKey(project));
  return it == entries_.end() ? nullptr : &it->second;
}

void VECUE2EProtectionEditorController::RegisterView(VECUE2EProtectionView* view) {
  const ComPtr<IElement> project = view ? view->GetProject() : ComPtr<IElement>();
  if (!project) return;
  Entry& e = entries_[E2ecProjectKey(project.Get())];
  if (!e.project) e.project = project;
  e.views.insert(view);
}

void VECUE2EProtectionEditorController::UnregisterView(VECUE2EProtectionView* view) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.views.erase(view)) {
      if (it->second.views.empty()) entries_.erase(it);
      return;
    }
}

std::set<VECUE2EProtectionView*> VECUE2EProtectionEditorController::ViewsOf(IElement* project) const {
  auto it = entries_.find(E2ecProjectKey(project));
  return it == entries_.end() ? std::set<VECUE2EProtectionView*>() : it->second.views;
}

bool VECUE2EProtectionEditorController::AreEntriesCurrent(IElement* project) const {
  auto it = entries_.find(E2ecProjectKey(project));
  return it != entries_.end() && it->second.entryList == 2 && it->second.entries;
}

bool VECUE2EProtectionEditorController::GetProtectionEntries(IElement* project, ComPtr<IObjectList>* entries) {
  if (!project || !entries) return false;
  *entries = nullptr;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(project, &service);
  if (!service) return false;
  Entry* e = Find(project);
  if (!e) return false;
  if (e->entryList != 1 && e->entries) {
    *entries = e->entries;
    return true;
  }
  try {
    VWspReadAccess read;
    service->BeginEvaluation(-1);
    ComPtr<IServiceModelAccess> access;
    mr::com::ThrowIfFailed(service->GetModelAccess(&access));
    ComPtr<IQueryAccess> query;
    if (access) mr::com::ThrowIfFailed(access->GetQueryAccess(&query));
    if (!query) mr::com::ThrowIfFailed(E_POINTER);
    ComPtr<IObjectList> list;
    mr::com::ThrowIfFailed(query->GetProtectionEntries(project, &list));
    service->EndEvaluation();
    // An answer without a list is not kept: the next request asks again.
    if (!list) return false;
    e->entryList = 2;
    e->entries = list;
    *entries = list;
    return true;
  } catch (const mr::com::ComError& error) {
    service->EndEvaluation();
    ReportComError(error);
    return false;
  }
}

bool VECUE2EProtectionEditorController::GetEntryState(IElement* project, IUnknown* entry, int* state) {
  if (!project || !entry || !state || !Find(project)) return false;
  *state = kGradeCompatible;
  QueryPortCompatibility(entry, nullptr, state);
  if (*state == kGradeCompatible)
    if (ComPtr<IProtectionEntry> p = ComPtr<IUnknown>(entry).As<IProtectionEntry>()) {
      ComPtr<IElement> connection;
      if (SUCCEEDED(p->GetConnection(&connection)) && connection) {
        *state = kGradeCompatible;
        QueryPortCompatibility(connection.Get(), nullptr, state);
      }
    }
  return true;
}

void VECUE2EProtectionEditorController::MarkEntriesCurrent(IElement* project) {
  if (!project) return;
  Entry& e = entries_[E2ecProjectKey(project)];
  if (!e.project) e.project = ComPtr<IElement>(project);
  e.entryList = 2;
}

void VECUE2EProtectionEditorController::MarkStatesCurrent(IElement* project) {
  if (!project) return;
  Entry& e = entries_[E2ecProjectKey(project)];
  if (!e.project) e.project = ComPtr<IElement>(project);
  e.state = 2;
}

void VECUE2EProtectionEditorController::InvalidateEntry(Entry& entry, int mode) {
  entry.state = 1;
  if (mode == 2) {
    entry.entryList = 1;
    entry.entries = nullptr;
  }
  // A copy: a view's refresh may ask the controller again.
  const std::set<VECUE2EProtectionView*> views = entry.views;
  for (VECUE2EProtectionView* view : views) {
    if (!view->IsActive()) {
      view->SetUpToDate(false);
      continue;
    }
    if (mode == 1) view->UpdateConnectionStates(nullptr);
    else view->Refresh(nullptr, 0, nullptr);
  }
}

void VECUE2EProtectionEditorController::InvalidateAffected(bool any, int mode) {
  if (!any) return;
  // Every current project: the service answers no question of relation for protections.
  std::vector<QString> affected;
  for (auto& [key, entry] : entries_)
    if (entry.entryList == 2 && entry.state == 2) affected.push_back(key);
  for (const QString& key : affected)
    if (auto it = entries_.find(key); it != entries_.end()) InvalidateEntry(it->second, mode);
}

void VECUE2EProtectionEditorController::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  const auto allViews = [this] {
    std::vector<VECUE2EProtectionView*> views;
    for (auto& [key, e] : entries_)
      for (VECUE2EProtectionView* v : e.views) views.push_back(v);
    return views;
  };
  try {
    switch (type) {
      case 1:
        for (auto& [key, e] : entries_) {
          e.entryList = 1;
          e.entries = nullptr;
        }
        for (VECUE2EProtectionView* v : allViews()) v->Refresh(nullptr, 0, nullptr);
        return;
      case 52:
        if (auto* s = dynamic_cast<VSynchroniseNotifyMessage*>(message.Get()); s && s->GetScope() == 2) {
          for (VECUE2EProtectionView* v : allViews()) v->Refresh(nullptr, 0, nullptr);
          return;
        }
        break;
      case 25: {
        // Kind 4 for target 23, the end-to-end editor's highlight.
        auto* h = dynamic_cast<VHilightNotifyMessage*>(message.Get());
        if (!h || h->GetHilightKind() != 4 || !m || m->GetItems().empty()) return;
        auto* first = dynamic_cast<VHilightMessageInfo*>(m->GetItems().begin()->second.Get());
        if (!first || first->value != 23 || !first->item) return;
        const VSmartPtr<VDataItem> item = first->item;
        for (VECUE2EProtectionView* v : allViews()) {
          v->SelectRowsShowingElement(item);
          v->setFocus();
        }
        return;
      }
      case 40: {
        if (!m || m->GetItems().empty()) return;
        const VSmartPtr<VDataItem> item = m->GetItems().begin()->second->item;
        if (!item) return;
        for (VECUE2EProtectionView* v : allViews()) v->SelectRowByName(item);
        return;
      }
      default:
        break;
    }
    const bool handled = type == 3 || type == 4 || type == 5 || type == 6 || type == 29 || type == 35 || type == 42 ||
                         type == 51 || type == 52 || type == 57 || type == 58 || (type >= 101 && type <= 149);
    if (!handled || !m) return;
    std::unique_ptr<VWaitCursor> wait;
    if (type == 3 || type == 5 || type == 29 || type == 42 || type == 57 || type == 58 || type >= 101)
      wait = std::make_unique<VWaitCursor>();
    // Some changed element of a kind that matters (links name it as the context).
    bool any = false;
    for (const auto& p : m->Payloads()) {
      const VSmartPtr<VDataItem> item = (type == 4 || type == 6) ? p->context : p->item;
      const int k = type == 5 ? p->typeId : (item ? item->GetTypeId() : -1);
      if ((type == 5 || item) && E2ecIsRelevantKind(k)) any = true;
    }
    InvalidateAffected(any, type == 51 ? 1 : 2);
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
  }
}
