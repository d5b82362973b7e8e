#include "core/object/workspace_access.h"

#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/interfaces.h"
#include "util/message_box_runner.h"

#include <QFileInfo>

mr::intermediate::IIntermediateMain* GetIntermediateMainInterface() { return mr::intermediate::GetIntermediateMain(); }

mr::com::ComPtr<VModel> GetWorkspaceModelRoot() { return GetDataManager()->GetModel(); }

namespace {
// File dialogs and folder browsers start in the open workspace's folder, wherever the program
// was started from: installed with this layer, so that every program and test that opens a
// workspace through it has it.
QString WorkspaceFolder() {
  const QString path = GetWorkspaceFilePath();
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}
[[maybe_unused]] const bool kDialogHomeInstalled = (SetDialogHomeFolderSource(WorkspaceFolder), true);
}  // namespace

namespace {
std::function<bool()>& UnsavedEditorEditsQuery() {
  static std::function<bool()> query;
  return query;
}
}  // namespace

void SetUnsavedEditorEditsQuery(std::function<bool()> query) { UnsavedEditorEditsQuery() = std::move(query); }

bool HasUnsavedEditorEdits() {
  const std::function<bool()>& query = UnsavedEditorEditsQuery();
  return query && query();
}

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

namespace {
QString& ProjectAssistantPath() {
  static QString path;
  return path;
}
}  // namespace

QString GetWorkspaceProjectAssistantPath() { return ProjectAssistantPath(); }
void SetWorkspaceProjectAssistantPath(const QString& path) { ProjectAssistantPath() = path; }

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

VWspReadAccess::VWspReadAccess() { Acquire(); }

void VWspReadAccess::Acquire() {
  if (counted_) return;
  auto model = GetWorkspaceModelRoot();
  if (!model) return;
  counted_ = true;
  if (ReadDepth()++ == 0) {
    int state = mr::objsrv::kAccessNone;
    OpenedRead() = SUCCEEDED(model->GetAccessState(&state)) && state == mr::objsrv::kAccessNone &&
                   SUCCEEDED(model->SetAccessState(mr::objsrv::kAccessRead, -1));
  }
}

int VWspReadAccess::Release() {
  if (!counted_) return ReadDepth();
  counted_ = false;
  if (--ReadDepth() == 0 && OpenedRead()) {
    OpenedRead() = false;
    if (auto model = GetWorkspaceModelRoot()) (void)model->SetAccessState(mr::objsrv::kAccessNone, -1);
  }
  return ReadDepth();
}

VWspReadAccess::~VWspReadAccess() { Release(); }

int VWspReadAccess::Depth() { return ReadDepth(); }
