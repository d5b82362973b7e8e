#include "core/object/neighbours/application_shell.h"

#include "core/object/data_manager.h"
#include "core/bo/model_access.h"
#include "core/object/neighbours/call_log.h"
#include "core/object/notify_manager.h"
#include "platform/intermediate/intermediate.h"

mr::com::ComPtr<VModel> GetWorkspaceModelRoot() { return GetDataManager()->GetModel(); }

bool IsWorkspaceOpen() { return static_cast<bool>(GetWorkspaceModelRoot()); }

bool IsWorkspaceBusy() {
  auto model = GetWorkspaceModelRoot();
  if (!model) return false;
  int state = 0;
  return SUCCEEDED(model->GetAccessState(&state)) && state != mr::objsrv::kAccessNone;
}

QString GetWorkspaceFilePath() {
  auto model = GetWorkspaceModelRoot();
  QString path;
  if (model && FAILED(model->GetWorkspacePath(&path))) path.clear();
  return path;
}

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

void WriteOutputWindowLine(int category, const QString& text) {
  if (auto* main = GetIntermediateMainInterface()) main->WriteOutputLine(category, text);
}

void SetFrameBusy(bool busy) {
  GetNotifyManager()->Suspend(busy);
  if (auto* main = GetIntermediateMainInterface()) main->SetBusy(busy);
}

void ActivateFramePane(int pane) {
  if (auto* main = GetIntermediateMainInterface()) main->ActivatePane(pane);
}

namespace {
int& ReadDepth() {
  static int depth = 0;
  return depth;
}
// Whether the outermost guard found the model idle and opened the read state; only then does
// the last release close it, so a data manager transaction around it keeps its state.
bool& OpenedRead() {
  static bool opened = false;
  return opened;
}
}  // namespace

VWspReadAccess::VWspReadAccess() {
  auto model = GetWorkspaceModelRoot();
  if (!model) return;
  counted_ = true;
  if (ReadDepth()++ == 0) {
    int state = mr::objsrv::kAccessNone;
    OpenedRead() = SUCCEEDED(model->GetAccessState(&state)) && state == mr::objsrv::kAccessNone &&
                   SUCCEEDED(model->SetAccessState(mr::objsrv::kAccessRead, -1));
  }
}

VWspReadAccess::~VWspReadAccess() {
  if (!counted_) return;
  if (--ReadDepth() == 0 && OpenedRead()) {
    OpenedRead() = false;
    if (auto model = GetWorkspaceModelRoot()) (void)model->SetAccessState(mr::objsrv::kAccessNone, -1);
  }
}

int VWspReadAccess::Depth() { return ReadDepth(); }
