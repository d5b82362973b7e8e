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

std::vector<VCheckMessageInfo> CheckElementInObjectServer(IModelService* service, IElement* element) {
  std::vector<VCheckMessageInfo> out;
  if (!service || !element) return out;
  ComPtr<ICheckMessageList> list;
  ThrowIfFailed(service->CheckElement(element, &list));
  int count = 0;
  if (list) ThrowIfFailed(list->GetCount(&count));
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    ComPtr<ICheckMessage> m;
    if (FAILED(list->GetItem(i, &m)) || !m) continue;
    VCheckMessageInfo info;
    m->GetNumber(&info.number);
    m->GetSeverity(&info.severity);
    m->GetText(&info.text);
    ComPtr<IElement> about;
    if (SUCCEEDED(m->GetElement(&about)) && about) {
      about->GetKey(&info.elementKey);
      about->GetModelTypeId(&info.elementKind);
      about->GetPath(&info.elementPath);
    }
    out.push_back(std::move(info));
  }
  return out;
}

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
