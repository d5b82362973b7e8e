#include "util/model_service_check.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interfaces.h"
#include "util/format.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using namespace mr::objsrv;

namespace {
std::vector<VCheckMessageInfo>& LastMessages() {
  static std::vector<VCheckMessageInfo> messages;
  return messages;
}
}  // namespace

const std::vector<VCheckMessageInfo>& LastModelServiceCheckMessages() { return LastMessages(); }

bool RunModelServiceCheck(ICollection* items, bool, bool) {
  LastMessages().clear();
  if (!items) return false;
  try {
    int count = 0;
    ThrowIfFailed(items->GetCount(&count));
    ComPtr<IModelService> service;
    for (int i = 1; i <= count && !service; ++i) {
      ComPtr<IElement> e;
      if (FAILED(items->GetItem(i, &e)) || !e) continue;
      ThrowIfFailed(e->GetOwnerModel(&service));
    }
    if (!service) return false;
    ComPtr<ICheckMessageList> list;
    ThrowIfFailed(service->RunCheck(items, &list));
    bool passed = true;
    int n = 0;
    if (list) ThrowIfFailed(list->GetCount(&n));
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      ThrowIfFailed(list->GetItem(i, &m));
      if (!m) continue;
      VCheckMessageInfo info;
      ThrowIfFailed(m->GetNumber(&info.number));
      ThrowIfFailed(m->GetSeverity(&info.severity));
      ThrowIfFailed(m->GetText(&info.text));
      if (info.severity == kSeverityError) passed = false;
      LastMessages().push_back(info);
    }
    return passed;
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return false;
  }
}
