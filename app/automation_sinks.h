#pragma once
// The program's sinks for the object server's model-service notifications and
// multi-database events. The notifications are routed by their id: 1001 to 1998
// to the notification data collector's keyed store, 2001 to 2998 to the
// notify-data registry, others nowhere; a reset withdraws them. The
// multi-database events change nothing in the program.
#include "platform/com/comptr.h"
#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/interfaces.h"

class VModelServiceAPIEvent : public mr::com::ComObject<mr::objsrv::IModelServiceAPIEvents> {
 public:
  HRESULT OnNotify(const QList<mr::objsrv::MSNotification>& set) override;
  HRESULT
  OnResetNotify(const QList<mr::objsrv::MSResetNotification>& set) override;
};

class VMultiDBEvent : public mr::com::ComObject<mr::objsrv::IMerovanObjSrvMultiDBEvents> {
 public:
  HRESULT MultiDBItemCreated(mr::objsrv::IElement*) override { return S_OK; }
  HRESULT MultiDBItemPreDelete(mr::objsrv::IElement*) override { return S_OK; }
  HRESULT MultiDBItemSaved(mr::objsrv::IElement*) override { return S_OK; }
  HRESULT MultiDBCMItemGet(mr::objsrv::IElement*) override { return S_OK; }
  HRESULT MultiDBAccessStateChanged(int) override { return S_OK; }
  HRESULT MultiDBWorkspaceSaved() override { return S_OK; }
  // The program's Application object lives on the session bus, not in the
  // server's process space: S_FALSE, nothing handed out.
  HRESULT
  MultiDBGetApplication(mr::com::ComPtr<mr::com::IUnknown>* out) override;
};

// Both sinks advised on a server for as long as the object lives.
class VWorkspaceSinks {
 public:
  explicit VWorkspaceSinks(mr::objsrv::IModel* server);
  ~VWorkspaceSinks();
  VWorkspaceSinks(const VWorkspaceSinks&) = delete;
  VWorkspaceSinks& operator=(const VWorkspaceSinks&) = delete;

 private:
  mr::com::ComPtr<mr::objsrv::IModel> server_;
  mr::com::ComPtr<VModelServiceAPIEvent> notify_;
  mr::com::ComPtr<VMultiDBEvent> multiDb_;
  mr::com::Cookie notifyCookie_ = 0;
  mr::com::Cookie multiDbCookie_ = 0;
};
