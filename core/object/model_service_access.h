#pragma once
// The program's access to the model service: one process-wide reference created on first use
// (ProgID "ModelServiceAPILib.ModelServiceAPI") and released when the workspace disconnects,
// accessors of its sub-objects, and operations that wrap one request each in the bracket the
// service expects and turn a COM error into a shown error and a false answer. Operations given
// elements ask the service of the elements' own model.
#include <functional>
#include <span>
#include <vector>

#include <QString>

#include "platform/com/comptr.h"
#include "platform/model_service/model_service.h"

namespace mr::objsrv {
class ICheckMessage;
class ICheckMessageList;
class ICollection;
class IElement;
}  // namespace mr::objsrv

// The process-wide service (null when it cannot be had); created on first use.
void GetModelServiceAPI(mr::com::ComPtr<mr::objsrv::IModelServiceAPI>* out);
// Shuts the service down and releases it (nothing when there is none).
void ReleaseModelServiceAPI();
void GetModelServiceAccess(mr::com::ComPtr<mr::objsrv::IServiceModelAccess>* out);
void GetModelServiceElementAccess(mr::com::ComPtr<mr::objsrv::IElementAccess>* out);
void GetModelServiceQueryAccess(mr::com::ComPtr<mr::objsrv::IQueryAccess>* out);
// The element access of the service of the element's own model (the process-wide service's when
// that model has none); null without a service. A COM error is thrown.
void GetElementAccessOfModel(mr::objsrv::IElement* element, mr::com::ComPtr<mr::objsrv::IElementAccess>* out);
// The service of the element's own model (the process-wide one when that model has none).
void GetModelServiceOf(mr::objsrv::IElement* element, mr::com::ComPtr<mr::objsrv::IModelServiceAPI>* out);

// The compatibility grade of first (a port, connector, entry ...) in the context of second:
// -1 compatible, else 0, 1 or 2 (model-service-rules.md). False, state untouched, when first is
// null, there is no service or on a COM error (shown).
bool QueryPortCompatibility(mr::com::IUnknown* first, mr::com::IUnknown* second, int* state);

void GetModelServiceRuleCheck(mr::com::ComPtr<mr::objsrv::IRuleCheck>* out);

// Where the checks take their rule switches from: the flags of the open workspace's options
// (each key as stored by the workspace). The program installs it while a workspace options object
// exists; without it the checks run with short names up to 32 characters, the six data mapping
// rules on and every other rule off.
using VCheckOptionFlags = std::function<bool(const QString& key)>;
void SetCheckOptionFlags(VCheckOptionFlags flags);

// One rule switch of the check options and the workspace option it is set from.
struct VCheckSwitchKey {
  mr::objsrv::CheckSwitch rule;
  const QString* key;
};
// The rule switches in the order the checks write them.
std::span<const VCheckSwitchKey> CheckSwitchKeys();

// Writes the check options of the element's service (consistency mode as given): the mode pair,
// the mode, the short-name length and the rule switches from the installed flags. Nothing is
// written without a service, a checker or an options object. A COM error is thrown.
void ApplyCheckOptions(mr::objsrv::IModelServiceAPI* service, bool consistencyMode);

// The checks of the service of the elements' model, each between begin check and end check, after
// ApplyCheckOptions. True when the checker answers that the check passed; false without an
// element, a service or a checker, and on a COM error (shown). The messages go to the service's
// message store as one run.
bool RunConsistencyCheck(mr::objsrv::IElement* element, bool beginCheckFlag);
bool RunConsistencyCheckOnObject(mr::com::IUnknown* object, bool beginCheckFlag);
bool RunElementCheck(mr::objsrv::IElement* element, bool beginCheckFlag, bool consistencyMode);
bool RunSelectionCheck(mr::com::IUnknown* object, bool beginCheckFlag);

// The consistency check of the items as the check commands, the imports and the generator
// launch ask for it; fixedRules: the fixed rule set (as without workspace options) instead of the
// workspace's switches.
bool RunModelServiceCheck(mr::objsrv::ICollection* items, bool flag, bool fixedRules = false);
// RunModelServiceCheck of each item on its own (a collection of that item alone), all in one
// request: one verdict per item, in the collection's order. False, verdicts cleared, without an
// item, a service or a checker, and on a COM error (shown).
bool RunModelServiceCheckEach(mr::objsrv::ICollection* items, std::vector<bool>* passed);
// The selection check of the second check commands.
bool RunModelServiceCheck2(mr::objsrv::ICollection* items, bool flag);
// The model service's check of one element (its consistency check); true when it passes.
bool CheckModelObject(mr::objsrv::IElement* element, bool flag);
// Runs the consistency check of the element and gives the messages of that run; false (shown)
// when it could not be run or a message could not be read.
bool GetCheckMessages(mr::objsrv::IElement* element, int kind,
                      std::vector<mr::com::ComPtr<mr::objsrv::ICheckMessage>>& out);

// The message store of the process-wide service.
bool ClearCheckInfoMessages();
// Writes the profile's filter switches ("CheckInfoMessageFilter": "CompactValidityInfo",
// "CompactStructuralInfo", "FilterShowLastUsageInfo"; default 1, only 1 is on) and gives the
// messages.
bool LoadCheckInfoMessageFilterSettings(mr::com::ComPtr<mr::objsrv::ICheckMessageList>* out);
// The same switches as read for the list of the consistency messages.
struct VCheckMessageFilterFlags {
  bool compactValidity = true;
  bool compactStructural = true;
  bool latestOnly = true;
};
VCheckMessageFilterFlags ReadCheckMessageFilterFlags();
// The same with the messages of one number (the show-last-usage switch is left as it is).
bool GetCheckInfoMessagesById(int number, mr::com::ComPtr<mr::objsrv::ICheckMessageList>* out);
// The messages of the last check about the element (withChildren: and below it), unfiltered.
bool GetCheckInfoMessagesOfElement(mr::objsrv::IElement* element, bool withChildren,
                                   mr::com::ComPtr<mr::objsrv::ICheckMessageList>* out);

// One message of the consistency check, as the console tools and the design program list it.
struct VCheckMessageInfo {
  int number = 0;
  int severity = 0;  // the object server's severities (platform/objsrv/check.h)
  QString text;
  QString elementKey;  // the element the message is about (empty when none)
  int elementKind = -1;
  QString elementPath;
};

// The messages of a list in order. A message that cannot be read fails the whole walk with a
// COM error: a check whose messages are not all known must not pass for one with fewer errors.
std::vector<mr::com::ComPtr<mr::objsrv::ICheckMessage>> CheckMessagesOf(mr::objsrv::ICheckMessageList* list);
// elementPath false leaves the element's path out (its key and kind are read): a caller that
// shows no path need not have one made for each of hundreds of thousands of messages.
VCheckMessageInfo CheckMessageInfoOf(mr::objsrv::ICheckMessage* message, bool elementPath = true);

// The one consistency check of an element that the console tools and the design program run:
// ApplyCheckOptions in consistency mode, the checker's element check (the element, what lies
// below it and, for a component type or an ECU project, what it uses), then the messages of that
// run in the order the check found them. A COM error is thrown.
std::vector<VCheckMessageInfo> CheckElementInObjectServer(mr::objsrv::IModelService* service,
                                                          mr::objsrv::IElement* element);
// The same check, each message handed to visit in the same order as the check finds it, so that
// a run of hundreds of thousands of messages is never held (on our own object server; another
// lists them first). A message that cannot be read throws once the check is over, after those
// before it were visited.
void VisitElementCheckInObjectServer(mr::objsrv::IModelService* service, mr::objsrv::IElement* element,
                                     const std::function<void(const VCheckMessageInfo&)>& visit,
                                     bool elementPaths = true);
// For elements that PlanElementChecksInObjectServer planned: what VisitElementCheckInObjectServer
// of each, one after the other, would visit (without paths), made on several threads that read
// the model only, with the file of each message's element as its key finds it. visit(i, message,
// file) gets element i's messages in their order, all on one thread; threads visit different
// elements at once. taken[i] tells whether element i was visited; the others are for
// VisitElementCheckInObjectServer. Nothing for a server that cannot; a COM error is thrown.
void VisitPlannedChecksInObjectServer(mr::objsrv::IModelService* service,
                                      const std::vector<mr::objsrv::IElement*>& elements,
                                      const std::function<void(std::size_t, const VCheckMessageInfo&, const QString& file)>& visit,
                                      std::vector<bool>* taken);
// The messages of the last check run of the service of the items' model, in the order the check
// found them (empty without a service). A COM error is thrown.
std::vector<VCheckMessageInfo> LastCheckRunMessages(mr::objsrv::ICollection* items);
// Empties the message store of the object server once its messages were read (a run over
// thousands of elements need not keep them all); a COM error is thrown.
void ClearMessagesInObjectServer(mr::objsrv::IModelService* service);
// Before CheckElementInObjectServer runs for each of the elements in turn: works out ahead on
// several threads what those checks will find (with the check options as they will apply them),
// so that each then takes its own; the messages and their order stay the same. Does nothing for
// a server that cannot; a COM error is thrown.
void PlanElementChecksInObjectServer(mr::objsrv::IModelService* service,
                                     const std::vector<mr::objsrv::IElement*>& elements);
// Once a program has checked what it checks: gives back what the server keeps for later checks
// (nothing for a server that keeps nothing); the check options and the message store stay.
void DropCheckCachesInObjectServer(mr::objsrv::IModelService* service);

// The check that Check Workspace and Check Selection run. The design program installs a runner
// that shows the messages and their counts; without one the command runs RunModelServiceCheck.
using VModelServiceCheckRunner = std::function<bool(mr::objsrv::ICollection* objects, bool flag)>;
void SetModelServiceCheckRunner(VModelServiceCheckRunner runner);
// The same for the selection check of the second check commands (RunModelServiceCheck2): the
// design program's runner shows the messages of the run as well.
void SetModelServiceCheck2Runner(VModelServiceCheckRunner runner);
bool RunCheckCommand(mr::objsrv::ICollection* objects, bool flag);
