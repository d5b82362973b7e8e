/*
 * Each request to the shell looks up its handler in ShellHandler, which the matching Set function
 * fills. Export and editor opening hand over to the handler, or write one line to the call log
 * when it is empty. WriteWorkspaceOption differs: it stores the value in the model first and then
 * only informs the handler, so it works without one.
 */
#include "core/object/neighbours/application_shell.h"

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/call_log.h"

namespace {
// The shell's handler of each kind (the handler types differ).
template <class Handler>
Handler& ShellHandler() {
  // Each handler type gets its own static slot. This works because the three std::function
  // signatures differ; two aliases of the same signature would share one slot and overwrite each
  // other.
  static Handler handler;
  return handler;
}
}  // namespace

void SetExportToMcfHandler(VExportToMcfHandler handler) { ShellHandler<VExportToMcfHandler>() = std::move(handler); }

bool ExportToMcf(VModelCollection* objects) {
  if (const VExportToMcfHandler& handler = ShellHandler<VExportToMcfHandler>()) return handler(objects);
  QStringList keys;
  for (const auto& e : vmodel::Items(objects)) keys << vmodel::Key(e.Get());
  NeighbourCallLog() << QStringLiteral("ExportToMcf(%1)").arg(keys.join(QLatin1Char(',')));
  return false;  // nothing was written
}

void SetOpenObjectInEditorHandler(VOpenInEditorHandler handler) {
  ShellHandler<VOpenInEditorHandler>() = std::move(handler);
}

bool OpenObjectInEditor(VModelObject* element, mr::com::IUnknown*, int viewCode) {
  if (const VOpenInEditorHandler& handler = ShellHandler<VOpenInEditorHandler>()) return handler(element, viewCode);
  NeighbourCallLog() << QStringLiteral("OpenObjectInEditor(%1,%2)").arg(vmodel::Key(element)).arg(viewCode);
  // Without a handler, a non-null element counts as opened although only the log line was made.
  return element != nullptr;
}

void SetWorkspaceOptionHandler(VWorkspaceOptionHandler handler) {
  ShellHandler<VWorkspaceOptionHandler>() = std::move(handler);
}

bool WriteWorkspaceOption(const QString& section, const QString& key, const QString& value) {
  mr::com::ComPtr<VModel> model = GetDataManager()->GetModel();
  int refused = 0;
  // The handler runs only after the store took the value, so the shell never gets a value that was
  // refused here. A missing model, a failed call and a set refused flag all end in false.
  if (!model || FAILED(model->WriteSetting(section, key, value, &refused)) || refused) return false;
  if (const VWorkspaceOptionHandler& handler = ShellHandler<VWorkspaceOptionHandler>()) handler(section, key, value);
  return true;
}

