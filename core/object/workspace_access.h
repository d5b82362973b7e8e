#pragma once
// The open workspace as this layer and those above it reach it: its model root and file, whether
// it is busy, scoped read access with one nesting count for the process, and the main window's
// busy state, output lines and panes.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/object/model_fwd.h"
#include "platform/com/comptr.h"

namespace mr::intermediate {
class IIntermediateMain;
}

// The main interface of the main-window layer, or null before it is loaded.
mr::intermediate::IIntermediateMain* GetIntermediateMainInterface();

bool IsWorkspaceOpen();
bool IsWorkspaceBusy();
// The model root of the open workspace (null while none is open).
mr::com::ComPtr<VModel> GetWorkspaceModelRoot();
// The workspace file path (empty until the workspace has been opened or saved under a name).
QString GetWorkspaceFilePath();
// The project-assistant file of the open workspace: the one it was opened through, or the one an
// ECU project was linked to since (empty when none).
QString GetWorkspaceProjectAssistantPath();
void SetWorkspaceProjectAssistantPath(const QString& path);
// The busy state of the main frame: notifications suspended while busy, the main window told.
void SetFrameBusy(bool busy);
// Brings a pane of the main window's output to the front.
void ActivateFramePane(int pane);
// Whether an open editor holds edits not yet written into the model (a diagram's layout, which
// its editor writes when the workspace is saved): the workspace counts as modified then. The
// editors' layer installs the question; without one there are none.
void SetUnsavedEditorEditsQuery(std::function<bool()> query);
bool HasUnsavedEditorEdits();

// Scoped read access to the open workspace with a process-wide nesting count: the first
// acquisition sets the read state, the last release sets none.
class VWspReadAccess {
 public:
  VWspReadAccess();
  ~VWspReadAccess();
  VWspReadAccess(const VWspReadAccess&) = delete;
  VWspReadAccess& operator=(const VWspReadAccess&) = delete;
  // Gives the access back before the scope ends (before a modal dialog, which may let the user
  // close the workspace); the nesting count after it. The scope's end then does nothing.
  int Release();
  // Takes the access again after an early release; a guard that holds it counts once.
  void Acquire();
  bool Acquired() const { return counted_; }
  static int Depth();

 private:
  bool counted_ = false;
};
