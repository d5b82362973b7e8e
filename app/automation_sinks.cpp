/*
 * Passes the object server's notifications on to the notification data collector and keeps both
 * sinks connected to one model. The VWorkspaceSinks constructor advises the sinks and stores a
 * cookie for each connection. Notifications then arrive in OnNotify and are withdrawn through
 * OnResetNotify, until the destructor unadvises with the same cookies.
 */
#include "app/automation_sinks.h"

#include "core/object/notification_data_collector.h"

using mr::objsrv::MSNotification;
using mr::objsrv::MSResetNotification;

HRESULT VModelServiceAPIEvent::OnNotify(const QList<MSNotification>& set) {
  VNotificationDataCollector* collector = GetNotificationDataCollector();
  for (const MSNotification& n : set) {
    if (VNotificationDataCollector::IsKeyedEvent(n.id))
      collector->AddKeyedNotify(n.text3, n.id, n.text4, n.text5, n.text2, n.text1, n.category, n.value);
    if (VNotificationDataCollector::IsListEvent(n.id))
      collector->AddNotifyData(n.text3, n.id, n.text4, n.text5, n.text2, n.text1, n.category, n.value);
  }
  return S_OK;
}

HRESULT
VModelServiceAPIEvent::OnResetNotify(const QList<MSResetNotification>& set) {
  VNotificationDataCollector* collector = GetNotificationDataCollector();
  for (const MSResetNotification& r : set) {
    // A keyed entry is withdrawn by text and id together, so a reset with an empty text leaves the
    // keyed store alone; a list event needs only its id.
    if (VNotificationDataCollector::IsKeyedEvent(r.id) && !r.text.isEmpty()) collector->RemoveKeyedNotify(r.text, r.id);
    if (VNotificationDataCollector::IsListEvent(r.id)) collector->RemoveNotifyList(r.id);
  }
  return S_OK;
}

HRESULT
VMultiDBEvent::MultiDBGetApplication(mr::com::ComPtr<mr::com::IUnknown>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // S_FALSE passes a FAILED() test, so the pointer is cleared first.
  return S_FALSE;
}

VWorkspaceSinks::VWorkspaceSinks(mr::objsrv::IModel* server)
    : server_(server),
      notify_(mr::com::MakeComObject<VModelServiceAPIEvent>()),
      multiDb_(mr::com::MakeComObject<VMultiDBEvent>()) {
  if (!server_) return;
  // A failed advise leaves its cookie at 0, which the destructor takes as nothing to undo.
  if (auto service = server_.As<mr::objsrv::IModelService>())
    if (FAILED(service->AdviseModelServiceEvents(notify_.Get(), &notifyCookie_))) notifyCookie_ = 0;
  if (FAILED(server_->AdviseMultiDBEvents(multiDb_.Get(), &multiDbCookie_))) multiDbCookie_ = 0;
}

VWorkspaceSinks::~VWorkspaceSinks() {
  if (!server_) return;
  if (notifyCookie_)
    if (auto service = server_.As<mr::objsrv::IModelService>())
      (void)service->UnadviseModelServiceEvents(notifyCookie_);
  if (multiDbCookie_) (void)server_->Unadvise(multiDbCookie_);
}
