#include "editors/mapping/datamapping/data_mapping_controller.h"


#include "core/object/neighbours/window_foundation.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;

namespace {

QString DmcProjectKey(IElement* project) {
  QString key;
  if (project) mr::com::ThrowIfFailed(project->GetKey(&key));
  return key;
}

// The kinds whose change can change what a data mapping shows: signals and groups, data types,
// interfaces and their elements, ports, prototypes, connectors, the project, compositions and
// the mappings with their element mappings.
bool DmcIsRelevantKind(int k) {
  static const std::set<int> kinds = {9,   55,  62,  63,  70,  71,  72,  73,  74,  77,  78,  103, 104, 106, 118,
                                      148, 149, 150, 161, 162, 167, 171, 172, 173, 195, 312, 348, 435, 436, 437};
  return kinds.count(k) > 0;
}

constexpr int kDmcPortElementViewMode = 32954, kDmcSignalViewMode = 32955;

}  // namespace

VECUDataMappingEditorController& VECUDataMappingEditorController::Instance() {
  static VECUDataMappingEditorController controller;
  return controller;
}

VECUDataMappingEditorController::VECUDataMappingEditorController() {
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VECUDataMappingEditorController::~VECUDataMappingEditorController() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
}

VECUDataMappingEditorController::Entry* VECUDataMappingEditorController::Find(IElement* project) {
  if (!project) return nullptr;
  auto it = entries_.find(DmcProjectKey(project));
  return it == entries_.end() ? nullptr : &it->second;
}

void VECUDataMappingEditorController::RegisterView(VECUDataMappingView* view) {
  const ComPtr<IElement> project = view ? view->GetProject() : ComPtr<IElement>();
  if (!project) return;
  Entry& e = entries_[DmcProjectKey(project.Get())];
  if (!e.project) e.project = project;
  e.views.insert(view);
}

void VECUDataMappingEditorController::UnregisterView(VECUDataMappingView* view) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->second.views.erase(view)) {
      if (it->second.views.empty()) entries_.erase(it);
      return;
    }
}

std::set<VECUDataMappingView*> VECUDataMappingEditorController::ViewsOf(IElement* project) const {
  auto it = entries_.find(DmcProjectKey(project));
  return it == entries_.end() ? std::set<VECUDataMappingView*>() : it->second.views;
}

bool VECUDataMappingEditorController::GetMappedElements(IElement* project, ComPtr<IObjectList>* ports,
                                                        ComPtr<IObjectList>* signalEntries) {
  if (!project) return false;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(project, &service);
  if (!service) return false;
  *ports = nullptr;
  *signalEntries = nullptr;
  Entry* e = Find(project);
  if (!e) return true;
  if (e->entryList != 1) {
    *ports = e->ports;
    *signalEntries = e->signalEntries;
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
    ComPtr<IObjectList> p, s;
    mr::com::ThrowIfFailed(query->GetDataMapping(project, &p, &s));
    service->EndEvaluation();
    // An answer without both lists is not kept: the next request asks again.
    if (!p || !s) return false;
    e->entryList = 2;
    e->ports = p;
    e->signalEntries = s;
    *ports = p;
    *signalEntries = s;
    return true;
  } catch (const mr::com::ComError& error) {
    service->EndEvaluation();
    ReportComError(error);
    return true;
  }
}

bool VECUDataMappingEditorController::GetEntryState(IElement* project, IUnknown* entry, int* state) {
  if (!project || !entry || !state || !Find(project)) return false;
  ComPtr<IUnknown> row(entry);
  *state = kGradeCompatible;
  QueryPortCompatibility(entry, nullptr, state);
  if (*state != kGradeCompatible) return true;
  // The mapping that holds an entry (its variant holder) has a grade of its own.
  auto holderOf = [](const ComPtr<IUnknown>& e) {
    ComPtr<IElement> holder;
    if (ComPtr<IDataElementEntry> d = e.As<IDataElementEntry>()) d->GetVariantHolder(&holder);
    else if (ComPtr<IOperationEntry> o = e.As<IOperationEntry>()) o->GetVariantHolder(&holder);
    return holder;
  };
  if (ComPtr<IElement> holder = holderOf(row)) QueryPortCompatibility(holder.Get(), nullptr, state);
  if (*state == kGradeCompatible)
    if (ComPtr<ISignalEntry> s = row.As<ISignalEntry>()) {
      ComPtr<IObjectList> mapped;
      int n = 0;
      if (SUCCEEDED(s->GetMappedPortEntries(&mapped)) && mapped && SUCCEEDED(mapped->GetCount(&n)) && n > 0) {
        ComPtr<IUnknown> first;
        mapped->GetItem(1, &first);
        if (ComPtr<IElement> holder = holderOf(first)) QueryPortCompatibility(holder.Get(), nullptr, state);
      }
    }
  return true;
}

void VECUDataMappingEditorController::MarkEntriesCurrent(IElement* project) {
  if (!project) return;
  Entry& e = entries_[DmcProjectKey(project)];
  if (!e.project) e.project = ComPtr<IElement>(project);
  e.entryList = 2;
}

void VECUDataMappingEditorController::MarkStatesCurrent(IElement* project) {
  if (!project) return;
  Entry& e = entries_[DmcProjectKey(project)];
  if (!e.project) e.project = ComPtr<IElement>(project);
  e.state = 2;
}

void VECUDataMappingEditorController::InvalidateEntry(Entry& entry, int mode) {
  entry.state = 1;
  if (mode == 2) {
    entry.entryList = 1;
    entry.ports = nullptr;
    entry.signalEntries = nullptr;
  }
  // A copy: a view's refresh may ask the controller again.
  const std::set<VECUDataMappingView*> views = entry.views;
  for (VECUDataMappingView* view : views) {
    if (!view->IsActive()) {
      view->SetUpToDate(false);
      continue;
    }
    if (mode == 1) view->UpdateMappingStates();
    else view->Refresh(nullptr, 0, nullptr);
  }
}

void VECUDataMappingEditorController::InvalidateAffected(const std::set<QString>& keys,
                                                         const std::vector<ComPtr<IElement>>& items, int mode) {
  if (items.empty()) return;
  std::vector<QString> affected;
  for (auto& [key, entry] : entries_) {
    if (entry.entryList != 2 || entry.state != 2) continue;
    bool hit = keys.count(key) > 0;
    if (!hit) {
      ComPtr<IServiceModelAccess> access;
      GetModelServiceAccess(&access);
      ComPtr<IModelServiceAPI> service;
      GetModelServiceOf(entry.project.Get(), &service);
      if (service) service->GetModelAccess(&access);
      if (!access) mr::com::ThrowIfFailed(E_POINTER);
      for (const auto& item : items) {
        VARIANT_BOOL related = VARIANT_FALSE;
        if (SUCCEEDED(access->IsRelated(item.Get(), entry.project.Get(), &related)) && related == VARIANT_TRUE) {
          hit = true;
          break;
        }
      }
    }
    if (hit) affected.push_back(key);
  }
  for (const QString& key : affected)
    if (auto it = entries_.find(key); it != entries_.end()) InvalidateEntry(it->second, mode);
}

void VECUDataMappingEditorController::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  const auto allViews = [this] {
    std::vector<VECUDataMappingView*> views;
    for (auto& [key, e] : entries_)
      for (VECUDataMappingView* v : e.views) views.push_back(v);
    return views;
  };
  try {
    switch (type) {
      case 1:
        for (auto& [key, e] : entries_) e.entryList = 1;
        for (VECUDataMappingView* v : allViews()) v->Refresh(nullptr, 0, nullptr);
        return;
      case 23:
        if (auto* s = dynamic_cast<VWorkspaceSettingsNotifyMessage*>(message.Get()); s && s->HasChanged(2))
          for (VECUDataMappingView* v : allViews()) v->Refresh(nullptr, 0, nullptr);
        return;
      case 52:
        if (auto* s = dynamic_cast<VSynchroniseNotifyMessage*>(message.Get()); s && s->GetScope() == 2) {
          for (VECUDataMappingView* v : allViews()) v->Refresh(nullptr, 0, nullptr);
          return;
        }
        break;
      case 25: {
        // Kind 4 for target 24, the data mapping editor's highlight.
        auto* h = dynamic_cast<VHilightNotifyMessage*>(message.Get());
        if (!h || h->GetHilightKind() != 4 || !m || m->GetItems().empty()) return;
        auto* first = dynamic_cast<VHilightMessageInfo*>(m->GetItems().begin()->second.Get());
        if (!first || first->value != 24) return;
        const VSmartPtr<VDataItem> item = first->item;
        if (!item) return;
        for (VECUDataMappingView* v : allViews()) {
          v->SelectRowsShowingElement(item);
          v->setFocus();
        }
        return;
      }
      case 40: {
        if (!m || m->GetItems().empty()) return;
        const VSmartPtr<VDataItem> item = m->GetItems().begin()->second->item;
        const int k = item ? item->GetTypeId() : -1;
        if (k == kind::kSignal || k == kind::kSignalGroup || k == kind::kPortPrototype)
          for (VECUDataMappingView* v : allViews()) v->SelectRowByName(item);
        return;
      }
      case 55: {
        if (!m) return;
        for (const auto& p : m->Payloads())
          if (auto* info = dynamic_cast<VSwitchViewMessageInfo*>(p.Get());
              info && (info->view == kDmcPortElementViewMode || info->view == kDmcSignalViewMode))
            for (VECUDataMappingView* v : allViews()) {
              v->SetViewMode(info->view == kDmcSignalViewMode ? VECUDataMappingView::kSignalMode
                                                           : VECUDataMappingView::kPortElementMode);
              v->setFocus();
            }
        return;
      }
      default:
        break;
    }
    const bool handled = type == 3 || type == 4 || type == 5 || type == 6 || type == 29 || type == 35 || type == 42 ||
                         type == 51 || type == 52 || type == 53 || type == 57 || (type >= 101 && type <= 149);
    if (!handled || !m) return;
    std::unique_ptr<VWaitCursor> wait;
    if (type == 3 || type == 5 || type == 29 || type == 42 || type == 53 || type == 57 || type >= 101)
      wait = std::make_unique<VWaitCursor>();
    // The changed elements of the kinds that matter (links name them as the context).
    std::set<QString> keys;
    std::vector<ComPtr<IElement>> items;
    for (const auto& p : m->Payloads()) {
      const VSmartPtr<VDataItem> item = (type == 4 || type == 6) ? p->context : p->item;
      const int k = type == 5 ? p->typeId : (item ? item->GetTypeId() : -1);
      if (!item || !DmcIsRelevantKind(k)) continue;
      ComPtr<IElement> object = item->GetObject();
      if (!object) continue;
      if (k == kind::kEcuProject) keys.insert(item->GetKey());
      items.push_back(object);
    }
    InvalidateAffected(keys, items, type == 51 ? 1 : 2);
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
  }
}
