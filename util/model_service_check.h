#pragma once
// Stand-in for the mapping editors' model service check until that subsystem provides it: runs
// the object server's consistency check over a collection of items and keeps its messages for
// the callers that examine them.
#include <vector>

#include <QString>

#include "platform/com/comptr.h"

namespace mr::objsrv {
class ICollection;
}

struct VCheckMessageInfo {
  int number = 0;
  int severity = 0;  // the object server's severities (platform/objsrv/check.h)
  QString text;
  QString elementKey;  // the element the message is about (empty when none)
  int elementKind = -1;
  QString elementPath;
};

namespace mr::objsrv {
class IModelService;
class IElement;
}  // namespace mr::objsrv

// The one consistency check of an element that the console tools and the design program run: the
// object server's check of the element, of what lies below it and of what it uses, in the order
// the check lists them. A COM error is thrown.
std::vector<VCheckMessageInfo> CheckElementInObjectServer(mr::objsrv::IModelService* service,
                                                          mr::objsrv::IElement* element);

// True when the check of the items reports no error. The model service is the one of the items'
// model. Without items or a model service the answer is false. A COM error on the way is shown
// as an error box and gives false.
bool RunModelServiceCheck(mr::objsrv::ICollection* items, bool flag, bool thirdOption);
// The messages of the last check (in the order the service gave them).
const std::vector<VCheckMessageInfo>& LastModelServiceCheckMessages();
