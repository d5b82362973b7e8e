#include "core/object/neighbours/application_shell.h"

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/call_log.h"

namespace {
VExportToMcfHandler& ExportToMcfHandler() {
  static VExportToMcfHandler handler;
  return handler;
}
}  // namespace

void SetExportToMcfHandler(VExportToMcfHandler handler) { ExportToMcfHandler() = std::move(handler); }

bool ExportToMcf(VModelCollection* objects) {
  if (const VExportToMcfHandler& handler = ExportToMcfHandler()) return handler(objects);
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

namespace {
VWorkspaceOptionHandler& WorkspaceOptionHandler() {
  static VWorkspaceOptionHandler handler;
  return handler;
}
}  // namespace

void SetWorkspaceOptionHandler(VWorkspaceOptionHandler handler) { WorkspaceOptionHandler() = std::move(handler); }

bool WriteWorkspaceOption(const QString& section, const QString& key, const QString& value) {
  mr::com::ComPtr<VModel> model = GetDataManager()->GetModel();
  int refused = 0;
  if (!model || FAILED(model->WriteSetting(section, key, value, &refused)) || refused) return false;
  if (const VWorkspaceOptionHandler& handler = WorkspaceOptionHandler()) handler(section, key, value);
  return true;
}

