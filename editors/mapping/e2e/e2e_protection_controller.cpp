/*
 * Answers the protection views' questions about a project's entries and their states, and passes
 * notifications on to those views. Both questions start from the project's cache record, so a
 * project without one gets false. The entry list is fetched from the service when the record lacks
 * a usable one and stays there for the next caller. A relevant model change invalidates the
 * records of all projects, and a select message moves the selection in all views.
 */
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

// The kinds whose change can change what a protection shows: signals and groups, data types,
// interfaces and their elements, ports, prototypes, connectors, the project, compositions, the
// data mappings and the protections themselves.
bool E2ecIsRelevantKind(int k) {
  static const std::set<int> kinds = {9,   55,  62,  63,  70,  71,  72,  73,  74,  77,  78,  103, 104,
                                      106, 118, 148, 149, 150, 161, 162, 167, 172, 173, 195, 239};
  return kinds.count(k) > 0;
}

// The highlight value meant for this editor, and the message type of a changed protection.
constexpr int kE2ecHighlightTarget = 23, kE2ecChangeType = 58;

}  // namespace

VECUE2EProtectionEditorController& VECUE2EProtectionEditorController::Instance() {
  static VECUE2EProtectionEditorController controller;
  return controller;
}

bool VECUE2EProtectionEditorController::GetProtectionEntries(IElement* project, ComPtr<IObjectList>* entries) {
  if (!project || !entries) return false;
  *entries = nullptr;
  Entry* e = Find(project);
  if (!e) return false;
  // A list from an earlier answer is handed out again unless entryList is 1. The service fills
  // lists[0], the same slot the caller's pointer is taken from.
  if (e->entryList == 1 || !e->lists[0]) {
    const int answered = AskService(*e, 1, [](IQueryAccess* query, IElement* p, auto* lists) {
      mr::com::ThrowIfFailed(query->GetProtectionEntries(p, &(*lists)[0]));
    });
    if (answered != 1) return false;
  }
  *entries = e->lists[0];
  return true;
}

bool VECUE2EProtectionEditorController::GetEntryState(IElement* project, IUnknown* entry, int* state) {
  if (!project || !entry || !state || !Find(project)) return false;
  *state = kGradeCompatible;
  QueryPortCompatibility(entry, nullptr, state);
  // The entry's own grade wins. Only while it is kGradeCompatible is the protection behind it
  // asked, so a compatible protection can't hide a worse entry.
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

VECUE2EProtectionEditorController::VECUE2EProtectionEditorController()
    : VMappingEditorControllerBase(kE2ecHighlightTarget, kE2ecChangeType) {}

bool VECUE2EProtectionEditorController::OnEditorMessage(int type, VIMessage* message) {
  if (type != 40) return false;
  auto* m = dynamic_cast<VNotifyMessage*>(message);
  const VSmartPtr<VMessageInfo> first = m ? m->FirstPayload() : nullptr;
  // A message of type 40 without a payload or item selects nothing but is still answered with
  // true.
  if (!first) return true;
  const VSmartPtr<VDataItem> item = first->item;
  if (!item) return true;
  for (VMappingListView* v : AllViews()) v->SelectRowByName(item);
  return true;
}

void VECUE2EProtectionEditorController::OnModelChange(const std::vector<Changed>& changed, int mode) {
  for (const Changed& c : changed)
    if (E2ecIsRelevantKind(c.kind)) {
      // The predicate accepts every record, so one relevant change is enough: a batch of fifty
      // invalidates once.
      InvalidateWhere([](const QString&, Entry&) { return true; }, mode);
      return;
    }
}
