#pragma once
// The program's access to the model service: one process-wide reference created on first use
// (ProgID "ModelServiceAPILib.ModelServiceAPI") and released when the workspace disconnects,
// accessors of its sub-objects, and operations that wrap one request each in the bracket the
// service expects and turn a COM error into a shown error and a false answer. Operations given
// elements ask the service of the elements' own model.
#include <functional>
#include <vector>

#include <QString>

#include "platform/com/comptr.h"
#include "platform/objsrv/model_service.h"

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

// The compatibility grade of first (a port, connector, entry ...) in the context of second:
// -1 compatible, else 0, 1 or 2 (model-service-rules.md). False, state untouched, when first is
// null, there is no service or on a COM error (shown).
bool QueryPortCompatibility(mr::com::IUnknown* first, mr::com::IUnknown* second, int* state);

// The check of the items (the elements and everything below them) by the service of their
// model; true when no message is an error. The messages go to the service's message store.
// Without items or a service false; a COM error is shown and gives false.
bool RunModelServiceCheck(mr::objsrv::ICollection* items, bool flag, bool thirdOption = false);
// The same check as the second check command runs it.
bool RunModelServiceCheck2(mr::objsrv::ICollection* items, bool flag);
// The model service's check of one element; true when it reports no error.
bool CheckModelObject(mr::objsrv::IElement* element, bool flag);
// Checks one element (and what it uses) and gives its messages; false when none could be had.
bool GetCheckMessages(mr::objsrv::IElement* element, int kind,
                      std::vector<mr::com::ComPtr<mr::objsrv::ICheckMessage>>& out);

// The message store of the process-wide service.
bool ClearCheckInfoMessages();
// Writes the profile's filter switches ("CheckInfoMessageFilter": "CompactValidityInfo",
// "CompactStructuralInfo", "FilterShowLastUsageInfo"; default 1, only 1 is on) and gives the
// messages.
bool LoadCheckInfoMessageFilterSettings(mr::com::ComPtr<mr::objsrv::ICheckMessageList>* out);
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

// The one consistency check of an element that the console tools and the design program run: the
// object server's check of the element, of what lies below it and of what it uses, in the order
// the check lists them. A COM error is thrown.
std::vector<VCheckMessageInfo> CheckElementInObjectServer(mr::objsrv::IModelService* service,
                                                          mr::objsrv::IElement* element);

// The check that Check Workspace and Check Selection run. The design program installs a runner
// that shows the messages and their counts; without one the command runs RunModelServiceCheck.
using VModelServiceCheckRunner = std::function<bool(mr::objsrv::ICollection* objects, bool flag)>;
void SetModelServiceCheckRunner(VModelServiceCheckRunner runner);
bool RunCheckCommand(mr::objsrv::ICollection* objects, bool flag);
