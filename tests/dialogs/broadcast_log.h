#pragma once
// Records every broadcast message while it lives: its type id and its items as element paths,
// each followed by "@" and its context's path when it has one, sorted.
#include <QStringList>

#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/testing_model.h"

class BroadcastLog : public VIListenerImpl {
 public:
  BroadcastLog() {
    mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(this);
  }
  ~BroadcastLog() override {
    GetNotifyManager()->RemoveListener(this);
    mr::intermediate::SetIntermediateMain(nullptr);
  }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    QStringList items;
    if (auto* n = dynamic_cast<VNotifyMessage*>(m.Get()))
      for (const auto& info : n->Payloads()) {
        if (!info || !info->item) continue;
        QString text = mr::objsrv::PathOf(mr::com::ComPtr<mr::objsrv::IElement>(info->item->GetObject()).Get());
        if (info->context)
          text += QLatin1Char('@') +
                  mr::objsrv::PathOf(mr::com::ComPtr<mr::objsrv::IElement>(info->context->GetObject()).Get());
        items << text;
      }
    items.sort();
    seen << QString::number(m->GetTypeId()) + QLatin1Char(':') + items.join(u',');
  }
  QStringList seen;

 private:
  mr::intermediate::NullIntermediateMain main_;
};
