/*
 * Keeps the ECU data mapping views in step with the model through one shared controller. Views ask
 * it for a project's entry lists and for the grade of a row entry; a project without an entry here
 * has neither. Changes travel the other way: OnModelChange filters the changed elements by kind,
 * works out which projects they concern and passes that test to InvalidateWhere together with the
 * mode. Messages about settings, selection and view mode go to the views without touching the
 * stored lists directly.
 */
#include "editors/mapping/datamapping/data_mapping_controller.h"


#include "core/object/neighbours/window_foundation.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;

namespace {

// The kinds whose change can change what a data mapping shows: signals and groups, data types,
// interfaces and their elements, ports, prototypes, connectors, the project, compositions and
// the mappings with their element mappings.
bool DmcIsRelevantKind(int k) {
  // Built once, on the first call. A change of a kind that is not listed is dropped by
  // OnModelChange before any project is looked at, so a kind the rows newly depend on has to be
  // added here.
  static const std::set<int> kinds = {9,   55,  62,  63,  70,  71,  72,  73,  74,  77,  78,  103, 104, 106, 118,
                                      148, 149, 150, 161, 162, 167, 171, 172, 173, 195, 312, 348, 435, 436, 437};
  return kinds.count(k) > 0;
}

// The view values a switch message (type 55) can carry for this editor; OnEditorMessage ignores
// payloads with any other value.
constexpr int kDmcPortElementViewMode = 32954, kDmcSignalViewMode = 32955;
// The highlight value meant for this editor, and the message type of a changed data mapping.
constexpr int kDmcHighlightTarget = 24, kDmcChangeType = 53;

}  // namespace

VECUDataMappingEditorController& VECUDataMappingEditorController::Instance() {
  // Created on the first call and kept until the program ends, so all views share the same
  // entries.
  static VECUDataMappingEditorController controller;
  return controller;
}

bool VECUDataMappingEditorController::GetMappedElements(IElement* project, ComPtr<IObjectList>* ports,
                                                        ComPtr<IObjectList>* signalEntries) {
  // On the two early failures the caller's pointers stay as they were; they are cleared only once
  // a service has been found.
  if (!project) return false;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(project, &service);
  if (!service) return false;
  *ports = nullptr;
  *signalEntries = nullptr;
  Entry* e = Find(project);
  if (!e) return true;
  // A value of 1 means the lists still have to be asked for; otherwise the stored ones are handed
  // out. The query puts port element entries in lists[0] and signal entries in lists[1], the order
  // the outputs below rely on.
  if (e->entryList == 1) {
    const int answered = AskService(*e, 2, [](IQueryAccess* query, IElement* p, auto* lists) {
      mr::com::ThrowIfFailed(query->GetDataMapping(p, &(*lists)[0], &(*lists)[1]));
    });
    if (answered != 1) return false;
  }
  *ports = e->lists[0];
  *signalEntries = e->lists[1];
  return true;
}

bool VECUDataMappingEditorController::GetEntryState(IElement* project, IUnknown* entry, int* state) {
  if (!project || !entry || !state || !Find(project)) return false;
  ComPtr<IUnknown> row(entry);
  *state = kGradeCompatible;
  QueryPortCompatibility(entry, nullptr, state);
  // The first grade that is not compatible wins: the entry's own, then its mapping's, then for a
  // signal entry that of its first mapped entry's mapping. An incompatible entry therefore never
  // has its mapping asked.
  if (*state != kGradeCompatible) return true;
  // The mapping that holds an entry (its variant holder) has a grade of its own.
  auto holderOf = [](const ComPtr<IUnknown>& e) {
    ComPtr<IElement> holder;
    // An entry that is neither a data element nor an operation gives a null holder, and the
    // callers then skip the query.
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

VECUDataMappingEditorController::VECUDataMappingEditorController()
    : VMappingEditorControllerBase(kDmcHighlightTarget, kDmcChangeType) {}

void VECUDataMappingEditorController::OnModelChange(const std::vector<Changed>& changed, int mode) {
  std::set<QString> keys;
  std::vector<ComPtr<IElement>> items;
  for (const Changed& c : changed) {
    if (!c.item || !DmcIsRelevantKind(c.kind)) continue;
    ComPtr<IElement> object = c.item->GetObject();
    if (!object) continue;
    if (c.kind == kind::kEcuProject) keys.insert(c.item->GetKey());
    items.push_back(object);
  }
  if (items.empty()) return;
  InvalidateWhere(
      [&](const QString& key, Entry& entry) {
        // A project that changed itself is matched by key, without asking the service.
        if (keys.count(key) > 0) return true;
        ComPtr<IServiceModelAccess> access;
        GetModelServiceAccess(&access);
        ComPtr<IModelServiceAPI> service;
        GetModelServiceOf(entry.project.Get(), &service);
        if (service) service->GetModelAccess(&access);
        if (!access) mr::com::ThrowIfFailed(E_POINTER);
        for (const auto& item : items) {
          VARIANT_BOOL related = VARIANT_FALSE;
          // One related element is enough to concern the project. A failing query counts as
          // unrelated and the next element is tried, whereas a missing access object raises
          // E_POINTER above.
          if (SUCCEEDED(access->IsRelated(item.Get(), entry.project.Get(), &related)) && related == VARIANT_TRUE)
            return true;
        }
        return false;
      },
      mode);
}

bool VECUDataMappingEditorController::OnEditorMessage(int type, VIMessage* message) {
  auto* m = dynamic_cast<VNotifyMessage*>(message);
  switch (type) {
    case 23:
      // Type 23 counts as handled even when another setting changed; only setting 2 leads to a
      // refresh.
      if (auto* s = dynamic_cast<VWorkspaceSettingsNotifyMessage*>(message); s && s->HasChanged(2)) RefreshAll(false);
      return true;
    case 40: {
      const VSmartPtr<VMessageInfo> first = m ? m->FirstPayload() : nullptr;
      if (!first) return true;
      const VSmartPtr<VDataItem> item = first->item;
      const int k = item ? item->GetTypeId() : -1;
      // Only the first payload is looked at. A missing item gets kind -1, which matches none of
      // the three, so no null item reaches SelectRowByName.
      if (k == kind::kSignal || k == kind::kSignalGroup || k == kind::kPortPrototype)
        for (VMappingListView* v : AllViews()) v->SelectRowByName(item);
      return true;
    }
    case 55:
      if (!m) return true;
      for (const auto& p : m->Payloads())
        if (auto* info = dynamic_cast<VSwitchViewMessageInfo*>(p.Get());
            info && (info->view == kDmcPortElementViewMode || info->view == kDmcSignalViewMode))
          for (VMappingListView* listView : AllViews()) {
            // The cast is unchecked, so only VECUDataMappingView objects may be registered with
            // this controller.
            auto* v = static_cast<VECUDataMappingView*>(listView);
            v->SetViewMode(info->view == kDmcSignalViewMode ? VECUDataMappingView::kSignalMode
                                                         : VECUDataMappingView::kPortElementMode);
            v->setFocus();
          }
      return true;
    default:
      return false;
  }
}
