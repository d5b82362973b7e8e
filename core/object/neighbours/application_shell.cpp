#include "core/object/neighbours/application_shell.h"

#include "core/bo/model_access.h"
#include "core/object/neighbours/call_log.h"

bool ExportToMcf(VModelCollection* objects) {
  QStringList keys;
  for (const auto& e : vmodel::Items(objects)) keys << vmodel::Key(e.Get());
  NeighbourCallLog() << QStringLiteral("ExportToMcf(%1)").arg(keys.join(QLatin1Char(',')));
  return true;
}

namespace {
VOpenInEditorHandler& OpenInEditorHandler() {
  static VOpenInEditorHandler handler;
  return handler;
}
}  // namespace

void SetOpenObjectInEditorHandler(VOpenInEditorHandler handler) { OpenInEditorHandler() = std::move(handler); }

bool OpenObjectInEditor(VModelObject* element, mr::com::IUnknown*, int viewCode) {
  if (const VOpenInEditorHandler& handler = OpenInEditorHandler()) return handler(element, viewCode);
  NeighbourCallLog() << QStringLiteral("OpenObjectInEditor(%1,%2)").arg(vmodel::Key(element)).arg(viewCode);
  return element != nullptr;
}
