#pragma once
// Services of the application shell, workspace and automation used by the core object layer.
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
// Exports the objects to the MCF workspace format; shows its own errors.
bool ExportToMcf(VModelCollection* objects);
// Opens the element in its editor with a view code (1 or 8).
bool OpenObjectInEditor(VModelObject* element, mr::com::IUnknown* second, int viewCode);
// The application shell's editor opening, which OpenObjectInEditor hands the request to once
// it is set (empty: the request is only recorded).
using VOpenInEditorHandler = std::function<bool(VModelObject* element, int viewCode)>;
void SetOpenObjectInEditorHandler(VOpenInEditorHandler handler);
// Writes a workspace option that a command changes: into the model's settings store, and into
// the application shell's options object once its handler is set, so that the shell's next
// store of its options keeps the new value. False when the store refuses it.
using VWorkspaceOptionHandler =
    std::function<void(const QString& section, const QString& key, const QString& value)>;
void SetWorkspaceOptionHandler(VWorkspaceOptionHandler handler);
bool WriteWorkspaceOption(const QString& section, const QString& key, const QString& value);
// A line in the output window of the main window.
void WriteOutputWindowLine(int category, const QString& text);
// The busy state of the main frame: notifications suspended while busy, the main window told.
void SetFrameBusy(bool busy);
// Brings a pane of the main window's output to the front.
void ActivateFramePane(int pane);

// Scoped read access to the open workspace with a process-wide nesting count: the first
// acquisition sets the read state, the last release sets none.
class VWspReadAccess {
 public:
  VWspReadAccess();
  ~VWspReadAccess();
  VWspReadAccess(const VWspReadAccess&) = delete;
  VWspReadAccess& operator=(const VWspReadAccess&) = delete;
  static int Depth();

 private:
  bool counted_ = false;
};
