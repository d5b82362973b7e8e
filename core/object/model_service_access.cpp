#include "core/object/model_service_access.h"

#include <QString>

#include "core/bo/model_service_rules.h"
#include "platform/com/comerror.h"
#include "platform/com/factory.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/interfaces.h"
#include "util/output_messages.h"
#include "util/settings.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using namespace mr::objsrv;

namespace {

ComPtr<IModelServiceAPI>& CachedModelService() {
  static ComPtr<IModelServiceAPI> service;
  return service;
}

// The service of the model an element lives in.
ComPtr<IModelServiceAPI> ServiceOfElement(IElement* e) {
  InitModelServiceRules();
  if (!e) return {};
  ComPtr<IModelService> owner;
  ThrowIfFailed(e->GetOwnerModel(&owner));
  return owner ? owner.As<IModelServiceAPI>() : ComPtr<IModelServiceAPI>();
}

ComPtr<IModelServiceAPI> ServiceOfItems(ICollection* items) {
  int n = 0;
  ThrowIfFailed(items->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (FAILED(items->GetItem(i, &e)) || !e) continue;
    if (ComPtr<IModelServiceAPI> s = ServiceOfElement(e.Get())) return s;
  }
  return {};
}

ComPtr<IMessageStore> StoreOf(IModelServiceAPI* service) {
  ComPtr<IMessageStore> store;
  if (service) ThrowIfFailed(service->GetMessageStore(&store));
  return store;
}

bool FilterFlag(const QString& name) {
  return ReadRegistryValueMachineThenUser(QStringLiteral("CheckInfoMessageFilter"), name, 1) == 1;
}

// A check of the items by their model's service: its messages go to the store.
bool CheckItems(ICollection* items) {
  if (!items) return false;
  ComPtr<IModelServiceAPI> service;
  try {
    service = ServiceOfItems(items);
    ComPtr<IModelService> model = service ? service.As<IModelService>() : ComPtr<IModelService>();
    if (!model) return false;
    ThrowIfFailed(service->BeginCheck(nullptr, VARIANT_FALSE));
    ComPtr<ICheckMessageList> list;
    ThrowIfFailed(model->RunCheck(items, &list));
    service->EndCheck();
    int n = 0;
    if (list) ThrowIfFailed(list->GetCount(&n));
    for (int i = 1; i <= n; ++i) {
      ComPtr<ICheckMessage> m;
      ThrowIfFailed(list->GetItem(i, &m));
      int severity = kSeverityNotRated;
      if (m) ThrowIfFailed(m->GetSeverity(&severity));
      if (severity == kSeverityError) return false;
    }
    return true;
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    if (service) service->EndCheck();
    return false;
  }
}

// Writes the filter switches and reads a message list between the message brackets.
template <class Read>
bool FilteredMessages(bool withLastUsage, ComPtr<ICheckMessageList>* out, Read read) {
  ComPtr<IModelServiceAPI> service;
  GetModelServiceAPI(&service);
  if (!service) return false;
  try {
    ComPtr<IMessageStore> store = StoreOf(service.Get());
    if (!store) return false;
    ComPtr<IMessageFilterSettings> filter;
    ThrowIfFailed(store->GetFilterSettings(&filter));
    if (!filter) return false;
    ThrowIfFailed(filter->SetCompactValidityInfo(ToVariantBool(FilterFlag(QStringLiteral("CompactValidityInfo")))));
    ThrowIfFailed(filter->SetCompactStructuralInfo(ToVariantBool(FilterFlag(QStringLiteral("CompactStructuralInfo")))));
    if (withLastUsage)
      ThrowIfFailed(filter->SetShowLastUsageInfo(ToVariantBool(FilterFlag(QStringLiteral("FilterShowLastUsageInfo")))));
    ThrowIfFailed(service->BeginMessageAccess());
    ComPtr<ICheckMessageList> list;
    ThrowIfFailed(read(store.Get(), &list));
    service->EndMessageAccess();
    if (out) *out = list;
    return static_cast<bool>(list);
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    service->EndMessageAccess();
    return false;
  }
}

}  // namespace

void GetModelServiceAPI(ComPtr<IModelServiceAPI>* out) {
  if (!out) return;
  InitModelServiceRules();
  ComPtr<IModelServiceAPI>& cache = CachedModelService();
  if (!cache) {
    ComPtr<mr::com::IUnknown> created;
    ThrowIfFailed(mr::com::ProgIdFactory::Create(QString::fromLatin1(kModelServiceProgId), &created));
    if (created) cache = created.As<IModelServiceAPI>();  // an object without the interface: no service
  }
  *out = cache;
}

void ReleaseModelServiceAPI() {
  ComPtr<IModelServiceAPI>& cache = CachedModelService();
  if (!cache) return;
  ThrowIfFailed(cache->ShutDown());
  cache = nullptr;
}

void GetModelServiceAccess(ComPtr<IServiceModelAccess>* out) {
  if (!out) return;
  *out = nullptr;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceAPI(&service);
  if (service) ThrowIfFailed(service->GetModelAccess(out));
}

void GetModelServiceElementAccess(ComPtr<IElementAccess>* out) {
  if (!out) return;
  *out = nullptr;
  ComPtr<IServiceModelAccess> access;
  GetModelServiceAccess(&access);
  if (access) ThrowIfFailed(access->GetElementAccess(out));
}

void GetModelServiceQueryAccess(ComPtr<IQueryAccess>* out) {
  if (!out) return;
  *out = nullptr;
  ComPtr<IServiceModelAccess> access;
  GetModelServiceAccess(&access);
  if (access) ThrowIfFailed(access->GetQueryAccess(out));
}

bool QueryPortCompatibility(mr::com::IUnknown* first, mr::com::IUnknown* second, int* state) {
  if (!first || !state) return false;
  ComPtr<IModelServiceAPI> service;
  try {
    // An element asks its own model's service; an entry of the service the process-wide one.
    ComPtr<IElement> e = ComPtr<mr::com::IUnknown>(first).As<IElement>();
    ComPtr<IRowEntry> entry = ComPtr<mr::com::IUnknown>(first).As<IRowEntry>();
    ComPtr<IElement> project;
    if (entry) ThrowIfFailed(entry->GetProject(&project));
    service = ServiceOfElement(e ? e.Get() : project.Get());
    if (!service) GetModelServiceAPI(&service);
    ComPtr<IMessageStore> store = StoreOf(service.Get());
    if (!store) return false;
    ThrowIfFailed(service->BeginMessageAccess());
    int grade = kGradeCompatible;
    ThrowIfFailed(store->GetCompatibility(first, second, &grade));
    service->EndMessageAccess();
    *state = grade;
    return true;
  } catch (const mr::com::ComError& err) {
    ReportComError(err);
    if (service) service->EndMessageAccess();
    return false;
  }
}

bool RunModelServiceCheck(ICollection* items, bool, bool) { return CheckItems(items); }

bool RunModelServiceCheck2(ICollection* items, bool) { return CheckItems(items); }

bool GetCheckMessages(IElement* element, int, std::vector<ComPtr<ICheckMessage>>& out) {
  out.clear();
  try {
    ComPtr<IModelServiceAPI> service = ServiceOfElement(element);
    ComPtr<IModelService> model = service ? service.As<IModelService>() : ComPtr<IModelService>();
    if (!model) return false;
    ComPtr<ICheckMessageList> messages;
    ThrowIfFailed(model->CheckElement(element, &messages));
    if (!messages) return false;
    int count = 0;
    ThrowIfFailed(messages->GetCount(&count));
    for (int i = 1; i <= count; ++i) {
      ComPtr<ICheckMessage> m;
      ThrowIfFailed(messages->GetItem(i, &m));
      if (m) out.push_back(m);
    }
    return true;
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return false;
  }
}

bool ClearCheckInfoMessages() {
  ComPtr<IModelServiceAPI> service;
  GetModelServiceAPI(&service);
  if (!service) return false;
  try {
    ComPtr<IMessageStore> store = StoreOf(service.Get());
    if (!store) return false;
    ThrowIfFailed(service->BeginMessageAccess());
    ThrowIfFailed(store->Clear());
    service->EndMessageAccess();
    return true;
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    service->EndMessageAccess();
    return false;
  }
}

bool LoadCheckInfoMessageFilterSettings(ComPtr<ICheckMessageList>* out) {
  return FilteredMessages(true, out, [](IMessageStore* s, ComPtr<ICheckMessageList>* l) { return s->GetAllMessages(l); });
}

bool GetCheckInfoMessagesById(int number, ComPtr<ICheckMessageList>* out) {
  return FilteredMessages(false, out, [number](IMessageStore* s, ComPtr<ICheckMessageList>* l) {
    return s->GetMessagesByNumber(number, l);
  });
}

bool GetCheckInfoMessagesOfElement(IElement* element, bool withChildren, ComPtr<ICheckMessageList>* out) {
  if (!element) return false;
  ComPtr<IModelServiceAPI> service;
  try {
    service = ServiceOfElement(element);
    ComPtr<IMessageStore> store = StoreOf(service.Get());
    if (!store) return false;
    ThrowIfFailed(service->BeginMessageAccess());
    ComPtr<ICheckMessageList> list;
    ThrowIfFailed(store->GetMessagesOfElement(element, ToVariantBool(withChildren), &list));
    service->EndMessageAccess();
    if (out) *out = list;
    return static_cast<bool>(list);
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    if (service) service->EndMessageAccess();
    return false;
  }
}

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

namespace {
VModelServiceCheckRunner& InstalledCheckRunner() {
  static VModelServiceCheckRunner runner;
  return runner;
}
}  // namespace

void SetModelServiceCheckRunner(VModelServiceCheckRunner runner) { InstalledCheckRunner() = std::move(runner); }

bool RunCheckCommand(ICollection* objects, bool flag) {
  if (InstalledCheckRunner()) return InstalledCheckRunner()(objects, flag);
  return RunModelServiceCheck(objects, flag);
}

bool CheckModelObject(mr::objsrv::IElement* element, bool) {
  if (!element) return false;
  mr::com::ComPtr<mr::objsrv::IModelService> service;
  if (FAILED(element->GetOwnerModel(&service)) || !service) return false;
  mr::com::ComPtr<mr::objsrv::ICheckMessageList> messages;
  if (FAILED(service->CheckElement(element, &messages))) return false;
  if (!messages) return true;
  int count = 0;
  if (FAILED(messages->GetCount(&count))) return false;
  for (int i = 1; i <= count; ++i) {
    mr::com::ComPtr<mr::objsrv::ICheckMessage> m;
    int severity = -1;
    if (SUCCEEDED(messages->GetItem(i, &m)) && m && SUCCEEDED(m->GetSeverity(&severity)) && severity == mr::objsrv::kSeverityError)
      return false;
  }
  return true;
}
