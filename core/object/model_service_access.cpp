#include "core/object/model_service_access.h"

#include <deque>
#include <exception>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QString>

#include "core/bo/model_service_rules.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/com/factory.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_names.h"
#include "platform/model_service/switched_rules.h"
#include "util/output_messages.h"
#include "util/settings.h"

using namespace model_names;
using mr::com::ThrowComError;
using namespace mr::objsrv;

namespace {

ComPtr<IModelServiceAPI>& CachedModelService() {
  static ComPtr<IModelServiceAPI> service;
  return service;
}
// The data manager's model the cached service was made for.
const void*& CachedModelServiceFor() {
  static const void* model = nullptr;
  return model;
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

// Reads the service's message store between the message brackets: prepare before them (false:
// give up), read within them. False without a service or a store, or when a call fails: the
// failure is reported and the brackets are closed.
template <class Prepare, class Read>
bool InMessageAccess(IModelServiceAPI* service, Prepare prepare, Read read) {
  if (!service) return false;
  try {
    ComPtr<IMessageStore> store = StoreOf(service);
    if (!store || !prepare(store.Get())) return false;
    ThrowIfFailed(service->BeginMessageAccess());
    const bool done = read(store.Get());
    service->EndMessageAccess();
    return done;
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    service->EndMessageAccess();
    return false;
  }
}

// The store's messages that read lists, as the message list of the service; false without one.
template <class Read>
bool MessagesOfStore(IModelServiceAPI* service, ComPtr<ICheckMessageList>* out, Read read,
                     bool (*prepare)(IMessageStore*) = [](IMessageStore*) { return true; }) {
  ComPtr<ICheckMessageList> list;
  if (!InMessageAccess(service, prepare, [&](IMessageStore* store) {
        ThrowIfFailed(read(store, &list));
        return true;
      }))
    return false;
  if (out) *out = list;
  return static_cast<bool>(list);
}

// Writes the filter switches (with the last usage switch or without it), then reads a message
// list of the process-wide service.
template <bool withLastUsage, class Read>
bool FilteredMessages(ComPtr<ICheckMessageList>* out, Read read) {
  ComPtr<IModelServiceAPI> service;
  GetModelServiceAPI(&service);
  return MessagesOfStore(service.Get(), out, read, [](IMessageStore* store) {
    ComPtr<IMessageFilterSettings> filter;
    ThrowIfFailed(store->GetFilterSettings(&filter));
    if (!filter) return false;
    ThrowIfFailed(filter->SetCompactValidityInfo(ToVariantBool(FilterFlag(QStringLiteral("CompactValidityInfo")))));
    ThrowIfFailed(filter->SetCompactStructuralInfo(ToVariantBool(FilterFlag(QStringLiteral("CompactStructuralInfo")))));
    if (withLastUsage)
      ThrowIfFailed(filter->SetShowLastUsageInfo(ToVariantBool(FilterFlag(QStringLiteral("FilterShowLastUsageInfo")))));
    return true;
  });
}

}  // namespace

void GetModelServiceAPI(ComPtr<IModelServiceAPI>* out) {
  if (!out) return;
  InitModelServiceRules();
  ComPtr<IModelServiceAPI>& cache = CachedModelService();
  // Made once for the model the data manager works on: a program run opens one workspace after
  // another, and the first one's service must not answer for the next. (The cache holds the
  // service, and with it its model, so the model's address names no other one meanwhile.)
  const void* model = GetDataManager()->GetModel().Get();
  if (cache && CachedModelServiceFor() != model) cache = nullptr;
  if (!cache) {
    ComPtr<mr::com::IUnknown> created;
    ThrowIfFailed(mr::com::ProgIdFactory::Create(QString::fromLatin1(kModelServiceProgId), &created));
    if (created) cache = created.As<IModelServiceAPI>();  // an object without the interface: no service
    CachedModelServiceFor() = model;
  }
  *out = cache;
}

void ReleaseModelServiceAPI() {
  ComPtr<IModelServiceAPI>& cache = CachedModelService();
  if (!cache) return;
  ThrowIfFailed(cache->ShutDown());
  cache = nullptr;
}

namespace {

// What get hands from the holder that holderOf gives (the process-wide service or its model
// access); null without a holder.
template <class Holder, class Part>
void FromModelService(void (*holderOf)(ComPtr<Holder>*), HRESULT (Holder::*get)(ComPtr<Part>*), ComPtr<Part>* out) {
  if (!out) return;
  *out = nullptr;
  ComPtr<Holder> holder;
  holderOf(&holder);
  if (holder) ThrowIfFailed((holder.Get()->*get)(out));
}

}  // namespace

void GetModelServiceAccess(ComPtr<IServiceModelAccess>* out) {
  FromModelService(&GetModelServiceAPI, &IModelServiceAPI::GetModelAccess, out);
}

void GetModelServiceElementAccess(ComPtr<IElementAccess>* out) {
  FromModelService(&GetModelServiceAccess, &IServiceModelAccess::GetElementAccess, out);
}

void GetModelServiceOf(IElement* element, ComPtr<IModelServiceAPI>* out) {
  if (!out) return;
  *out = ServiceOfElement(element);
  if (!*out) GetModelServiceAPI(out);
}

void GetElementAccessOfModel(IElement* element, ComPtr<IElementAccess>* out) {
  if (!out) return;
  *out = nullptr;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(element, &service);
  ComPtr<IServiceModelAccess> access;
  if (service) ThrowIfFailed(service->GetModelAccess(&access));
  if (access) ThrowIfFailed(access->GetElementAccess(out));
}

void GetModelServiceQueryAccess(ComPtr<IQueryAccess>* out) {
  FromModelService(&GetModelServiceAccess, &IServiceModelAccess::GetQueryAccess, out);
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

void GetModelServiceRuleCheck(ComPtr<IRuleCheck>* out) {
  FromModelService(&GetModelServiceAPI, &IModelServiceAPI::GetRuleCheck, out);
}

namespace {

VCheckOptionFlags& InstalledCheckOptionFlags() {
  static VCheckOptionFlags flags;
  return flags;
}

// The switches with the workspace option each is set from, as the switched rules name them;
// a key the options table has is taken from there.
const std::vector<VCheckSwitchKey>& DerivedCheckSwitchKeys() {
  static const std::deque<QString> ownKeys = [] {
    std::deque<QString> out;
    for (const mr::objsrv::SwitchedCheckRule& r : mr::objsrv::SwitchedCheckRules()) out.push_back(r.optionKey.toString());
    return out;
  }();
  static const std::vector<VCheckSwitchKey> keys = [] {
    std::vector<VCheckSwitchKey> out;
    std::size_t i = 0;
    for (const mr::objsrv::SwitchedCheckRule& r : mr::objsrv::SwitchedCheckRules()) {
      const QString* key = &ownKeys[i++];
      for (const WorkspaceOptionKey& k : WorkspaceOptionKeys())
        if (*k.key == r.optionKey) key = k.key;
      out.push_back({r.rule, key});
    }
    return out;
  }();
  return keys;
}

// The mode pair every check writes: every severity recorded, no limit on the messages.
constexpr int kCheckModeSeverities = 2;
constexpr int kCheckModeMessageLimit = 0;

// Writes the options from the flags (none: the fixed rule set).
void WriteCheckOptions(IModelServiceAPI* service, bool consistencyMode, const VCheckOptionFlags& flags) {
  if (!service) return;
  ComPtr<IChecker> checker;
  ThrowIfFailed(service->GetChecker(&checker));
  if (!checker) return;
  ComPtr<ICheckOptions> options;
  ThrowIfFailed(checker->GetCheckOptions(&options));
  if (!options) return;
  ThrowIfFailed(options->SetModePair(kCheckModeSeverities, kCheckModeMessageLimit));
  ThrowIfFailed(options->SetConsistencyMode(ToVariantBool(consistencyMode)));
  ThrowIfFailed(options->SetMaxShortNameLength(flags && flags(kOptExtendedShortNameLength) ? 128 : 32));
  const bool allDataMapping = !flags || flags(kOptDataMappingCompatibility);
  for (const VCheckSwitchKey& k : DerivedCheckSwitchKeys()) {
    const bool on = (allDataMapping && IsDataMappingSwitch(k.rule)) || (flags && flags(*k.key));
    ThrowIfFailed(options->SetSwitch(k.rule, ToVariantBool(on)));
  }
}

// The service of an element or of the first element of a collection.
ComPtr<IModelServiceAPI> ServiceOfObject(mr::com::IUnknown* object) {
  if (!object) return {};
  if (ComPtr<ICollection> items = ComPtr<mr::com::IUnknown>(object).As<ICollection>()) return ServiceOfItems(items.Get());
  ComPtr<IElement> e = ComPtr<mr::com::IUnknown>(object).As<IElement>();
  return e ? ServiceOfElement(e.Get()) : ComPtr<IModelServiceAPI>();
}

// One checker request in the check bracket; fixedRules: the options as without workspace.
template <class Ask>
bool RunCheckerRequest(mr::com::IUnknown* object, bool beginCheckFlag, bool consistencyMode, bool fixedRules, Ask ask) {
  if (!object) return false;
  ComPtr<IModelServiceAPI> service;
  try {
    service = ServiceOfObject(object);
    if (!service) return false;
    ComPtr<IChecker> checker;
    ThrowIfFailed(service->GetChecker(&checker));
    if (!checker) return false;
    WriteCheckOptions(service.Get(), consistencyMode, fixedRules ? VCheckOptionFlags() : InstalledCheckOptionFlags());
    ComPtr<IElement> element = ComPtr<mr::com::IUnknown>(object).As<IElement>();
    ThrowIfFailed(service->BeginCheck(element.Get(), ToVariantBool(beginCheckFlag)));
    VARIANT_BOOL passed = VARIANT_FALSE;
    ThrowIfFailed(ask(checker.Get(), &passed));
    service->EndCheck();
    return passed == VARIANT_TRUE;
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    if (service) service->EndCheck();
    return false;
  }
}

// The element check in consistency mode and the messages of its run, in the order found.
std::vector<ComPtr<ICheckMessage>> CheckAndReadMessages(IModelServiceAPI* service, IElement* element) {
  ComPtr<IChecker> checker;
  ThrowIfFailed(service->GetChecker(&checker));
  if (!checker) ThrowComError(E_NOINTERFACE, QStringLiteral("The model service has no checker."));
  ApplyCheckOptions(service, true);
  ThrowIfFailed(service->BeginCheck(element, VARIANT_FALSE));
  VARIANT_BOOL passed = VARIANT_FALSE;
  const HRESULT hr = checker->CheckElement(element, &passed);
  service->EndCheck();
  ThrowIfFailed(hr);
  ComPtr<IMessageStore> store = StoreOf(service);
  if (!store) ThrowComError(E_NOINTERFACE, QStringLiteral("The model service has no message store."));
  ThrowIfFailed(service->BeginMessageAccess());
  ComPtr<ICheckMessageList> list;
  const HRESULT read = store->GetLastRunMessages(&list);
  service->EndMessageAccess();
  ThrowIfFailed(read);
  return CheckMessagesOf(list.Get());
}

// A consistency check of the element, or of each element of a collection, in consistency mode.
bool RunModelServiceCheckOn(mr::com::IUnknown* target, bool beginCheckFlag, bool fixedRules) {
  return RunCheckerRequest(target, beginCheckFlag, true, fixedRules,
                           [target](IChecker* c, VARIANT_BOOL* passed) { return c->CheckConsistency(target, passed); });
}

}  // namespace

void SetCheckOptionFlags(VCheckOptionFlags flags) { InstalledCheckOptionFlags() = std::move(flags); }

std::span<const VCheckSwitchKey> CheckSwitchKeys() { return DerivedCheckSwitchKeys(); }

void ApplyCheckOptions(IModelServiceAPI* service, bool consistencyMode) {
  WriteCheckOptions(service, consistencyMode, InstalledCheckOptionFlags());
}

bool RunConsistencyCheck(IElement* element, bool beginCheckFlag) {
  return RunConsistencyCheckOnObject(element, beginCheckFlag);
}

bool RunConsistencyCheckOnObject(mr::com::IUnknown* object, bool beginCheckFlag) {
  return RunModelServiceCheckOn(object, beginCheckFlag, false);
}

bool RunElementCheck(IElement* element, bool beginCheckFlag, bool consistencyMode) {
  return RunCheckerRequest(element, beginCheckFlag, consistencyMode, false,
                           [element](IChecker* c, VARIANT_BOOL* passed) { return c->CheckElement(element, passed); });
}

bool RunSelectionCheck(mr::com::IUnknown* object, bool beginCheckFlag) {
  return RunCheckerRequest(object, beginCheckFlag, false, false,
                           [object](IChecker* c, VARIANT_BOOL* passed) { return c->CheckSelection(object, passed); });
}

bool RunModelServiceCheck(ICollection* items, bool flag, bool fixedRules) {
  return RunModelServiceCheckOn(items, flag, fixedRules);
}

bool RunModelServiceCheckEach(ICollection* items, std::vector<bool>* passed) {
  passed->clear();
  std::vector<VARIANT_BOOL> each;
  const bool run = RunCheckerRequest(items, false, true, false, [items, &each](IChecker* c, VARIANT_BOOL* done) {
    const HRESULT hr = c->CheckEachConsistency(items, &each);
    *done = VARIANT_TRUE;
    return hr;
  });
  if (!run) return false;
  for (VARIANT_BOOL v : each) passed->push_back(v == VARIANT_TRUE);
  return true;
}

namespace {
// The runs a higher layer installs in place of a check's own: the check command's and the
// second model service check's, one slot each.
enum class InstalledCheck { kCommand, kCheck2 };
VModelServiceCheckRunner& InstalledRunner(InstalledCheck which) {
  static VModelServiceCheckRunner runners[2];
  return runners[static_cast<int>(which)];
}
}  // namespace

void SetModelServiceCheck2Runner(VModelServiceCheckRunner runner) {
  InstalledRunner(InstalledCheck::kCheck2) = std::move(runner);
}

bool RunModelServiceCheck2(ICollection* items, bool flag) {
  if (const auto& run = InstalledRunner(InstalledCheck::kCheck2)) return run(items, flag);
  return RunSelectionCheck(items, flag);
}

bool GetCheckMessages(IElement* element, int, std::vector<ComPtr<ICheckMessage>>& out) {
  out.clear();
  try {
    ComPtr<IModelServiceAPI> service = ServiceOfElement(element);
    if (!service) return false;
    out = CheckAndReadMessages(service.Get(), element);
    return true;
  } catch (const mr::com::ComError& e) {
    out.clear();
    ReportComError(e);
    return false;
  }
}

bool ClearCheckInfoMessages() {
  ComPtr<IModelServiceAPI> service;
  GetModelServiceAPI(&service);
  return InMessageAccess(
      service.Get(), [](IMessageStore*) { return true; },
      [](IMessageStore* store) {
        ThrowIfFailed(store->Clear());
        return true;
      });
}

VCheckMessageFilterFlags ReadCheckMessageFilterFlags() {
  return {FilterFlag(QStringLiteral("CompactValidityInfo")), FilterFlag(QStringLiteral("CompactStructuralInfo")),
          FilterFlag(QStringLiteral("FilterShowLastUsageInfo"))};
}

bool LoadCheckInfoMessageFilterSettings(ComPtr<ICheckMessageList>* out) {
  return FilteredMessages<true>(out, [](IMessageStore* s, ComPtr<ICheckMessageList>* l) { return s->GetAllMessages(l); });
}

bool GetCheckInfoMessagesById(int number, ComPtr<ICheckMessageList>* out) {
  return FilteredMessages<false>(out, [number](IMessageStore* s, ComPtr<ICheckMessageList>* l) {
    return s->GetMessagesByNumber(number, l);
  });
}

bool GetCheckInfoMessagesOfElement(IElement* element, bool withChildren, ComPtr<ICheckMessageList>* out) {
  if (!element) return false;
  ComPtr<IModelServiceAPI> service;
  try {
    service = ServiceOfElement(element);
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return false;
  }
  return MessagesOfStore(service.Get(), out, [element, withChildren](IMessageStore* s, ComPtr<ICheckMessageList>* l) {
    return s->GetMessagesOfElement(element, ToVariantBool(withChildren), l);
  });
}

std::vector<ComPtr<ICheckMessage>> CheckMessagesOf(ICheckMessageList* list) {
  std::vector<ComPtr<ICheckMessage>> out;
  int count = 0;
  if (list) ThrowIfFailed(list->GetCount(&count));
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    ComPtr<ICheckMessage> m;
    ThrowIfFailed(list->GetItem(i, &m));
    if (!m) ThrowComError(E_POINTER, QStringLiteral("Check message %1 of %2 cannot be read.").arg(i).arg(count));
    out.push_back(std::move(m));
  }
  return out;
}

VCheckMessageInfo CheckMessageInfoOf(ICheckMessage* m, bool elementPath) {
  VCheckMessageInfo info;
  ThrowIfFailed(m->GetNumber(&info.number));
  ThrowIfFailed(m->GetSeverity(&info.severity));
  ThrowIfFailed(m->GetText(&info.text));
  ComPtr<IElement> about;
  if (SUCCEEDED(m->GetElement(&about)) && about) {
    about->GetKey(&info.elementKey);
    about->GetModelTypeId(&info.elementKind);
    if (elementPath) about->GetPath(&info.elementPath);
  }
  return info;
}

std::vector<VCheckMessageInfo> CheckElementInObjectServer(IModelService* service, IElement* element) {
  std::vector<VCheckMessageInfo> out;
  VisitElementCheckInObjectServer(service, element, [&out](const VCheckMessageInfo& m) { out.push_back(m); });
  return out;
}

void VisitElementCheckInObjectServer(IModelService* service, IElement* element,
                                     const std::function<void(const VCheckMessageInfo&)>& visit, bool elementPaths) {
  if (!service || !element) return;
  InitModelServiceRules();
  ComPtr<IModelServiceAPI> api = ComPtr<IModelService>(service).As<IModelServiceAPI>();
  if (!api) ThrowComError(E_NOINTERFACE, QStringLiteral("The object server has no model service."));
  auto* model = dynamic_cast<Model*>(service);
  if (!model) {
    for (const ComPtr<ICheckMessage>& m : CheckAndReadMessages(api.Get(), element))
      visit(CheckMessageInfoOf(m.Get(), elementPaths));
    return;
  }
  // Our own object server hands each message over as the check finds it. Nothing is thrown
  // through the check: a message that cannot be read ends the handing on, and its error is
  // raised once the check is over.
  std::exception_ptr failed;
  const std::function<void(ICheckMessage*)> take = [&](ICheckMessage* m) {
    if (failed) return;
    try {
      visit(CheckMessageInfoOf(m, elementPaths));
    } catch (...) {
      failed = std::current_exception();
    }
  };
  ApplyCheckOptions(api.Get(), true);
  ThrowIfFailed(api->BeginCheck(element, VARIANT_FALSE));
  VARIANT_BOOL passed = VARIANT_FALSE;
  const HRESULT hr = mr::objsrv::CheckElementInto(*model, element, take, &passed);
  api->EndCheck();
  if (failed) std::rethrow_exception(failed);
  ThrowIfFailed(hr);
}

namespace {

// Our own object server with the check options written as a consistency check writes them;
// null for another server. A COM error is thrown.
Model* OwnServerInConsistencyMode(IModelService* service) {
  auto* model = dynamic_cast<Model*>(service);
  if (!model) return nullptr;
  InitModelServiceRules();
  ComPtr<IModelServiceAPI> api = ComPtr<IModelService>(service).As<IModelServiceAPI>();
  if (!api) ThrowComError(E_NOINTERFACE, QStringLiteral("The object server has no model service."));
  ApplyCheckOptions(api.Get(), true);
  return model;
}

}  // namespace

void VisitPlannedChecksInObjectServer(IModelService* service, const std::vector<IElement*>& elements,
                                      const std::function<void(std::size_t, const VCheckMessageInfo&, const QString& file)>& visit,
                                      std::vector<bool>* taken) {
  taken->assign(elements.size(), false);
  // The options each check would write before its run.
  Model* model = OwnServerInConsistencyMode(service);
  if (!model) return;
  mr::objsrv::TakePlannedChecks(*model, elements, [&visit](std::size_t i, const mr::objsrv::PlannedCheckMessage& m) {
    VCheckMessageInfo info;
    info.number = m.number;
    info.severity = m.severity;
    info.text = m.text;
    info.elementKey = m.elementKey;
    info.elementKind = m.elementKind;
    visit(i, info, m.elementFile);
  }, taken);
}

std::vector<VCheckMessageInfo> LastCheckRunMessages(ICollection* items) {
  std::vector<VCheckMessageInfo> out;
  ComPtr<IModelServiceAPI> service = items ? ServiceOfItems(items) : ComPtr<IModelServiceAPI>();
  ComPtr<IMessageStore> store = StoreOf(service.Get());
  if (!store) return out;
  ThrowIfFailed(service->BeginMessageAccess());
  ComPtr<ICheckMessageList> list;
  const HRESULT read = store->GetLastRunMessages(&list);
  service->EndMessageAccess();
  ThrowIfFailed(read);
  for (const ComPtr<ICheckMessage>& m : CheckMessagesOf(list.Get())) out.push_back(CheckMessageInfoOf(m.Get()));
  return out;
}

void ClearMessagesInObjectServer(IModelService* service) {
  if (!service) return;
  ComPtr<IModelServiceAPI> api = ComPtr<IModelService>(service).As<IModelServiceAPI>();
  if (!api) ThrowComError(E_NOINTERFACE, QStringLiteral("The object server has no model service."));
  ComPtr<IMessageStore> store = StoreOf(api.Get());
  if (!store) ThrowComError(E_NOINTERFACE, QStringLiteral("The model service has no message store."));
  ThrowIfFailed(api->BeginMessageAccess());
  const HRESULT hr = store->Clear();
  api->EndMessageAccess();
  ThrowIfFailed(hr);
}

void DropCheckCachesInObjectServer(IModelService* service) {
  auto* model = dynamic_cast<Model*>(service);
  if (!model) return;
  mr::objsrv::DropCheckCaches(*model);
#if defined(__GLIBC__)
  // A large check leaves its many small blocks spread over the heap and the threads' arenas:
  // their free pages go back to the system rather than waiting under what is allocated next.
  malloc_trim(0);
#endif
}

void PlanElementChecksInObjectServer(IModelService* service, const std::vector<IElement*>& elements) {
  if (Model* model = OwnServerInConsistencyMode(service)) mr::objsrv::PlanElementChecks(*model, elements);
}

void SetModelServiceCheckRunner(VModelServiceCheckRunner runner) {
  InstalledRunner(InstalledCheck::kCommand) = std::move(runner);
}

bool RunCheckCommand(ICollection* objects, bool flag) {
  if (const auto& run = InstalledRunner(InstalledCheck::kCommand)) return run(objects, flag);
  return RunModelServiceCheck(objects, flag);
}

bool CheckModelObject(mr::objsrv::IElement* element, bool flag) { return element && RunConsistencyCheck(element, flag); }
