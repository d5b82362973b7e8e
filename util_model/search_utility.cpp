/*
 * Keeps the search state of the process and lets go of its search object when the message for
 * closing a workspace arrives. The constructor registers the object as a listener, the destructor
 * unregisters it, and OnNotify passes messages on to HandleMessage.
 */
#include "util_model/search_utility.h"

#include "core/object/notify_message.h"

namespace {
constexpr int kCloseWorkspaceMessage = 9;
}

VSearchUtility::VSearchUtility() {
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VSearchUtility::~VSearchUtility() {
  VNotifyManager* manager = GetNotifyManager();
  if (manager->IsRegistered(this)) {
    // Keeps the count above 1 for the call, so the temporary pointer never deletes this object.
    AddCount();
    manager->RemoveListener(VSmartPtr<VIListener>(this));
  }
}

void VSearchUtility::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  HandleMessage(sender, message);
}

void VSearchUtility::HandleMessage(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  // Tested again because this method is public and may be called without OnNotify.
  if (IsMuted() || !message) return;
  if (message->GetTypeId() == kCloseWorkspaceMessage) state_.searchObject = nullptr;
}

VSearchUtility& InitSearchUtility() {
  static VSearchUtility utility;
  return utility;
}
