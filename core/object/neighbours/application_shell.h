#pragma once
// What the application shell does for this layer and installs from above: the export of objects
// to the workspace format, the opening of an element in its editor and the options object's
// copy of a changed workspace option. A request no handler takes is recorded in the call log.
#include <QString>
#include <functional>

#include "core/object/model_fwd.h"
#include "platform/com/comptr.h"

// Exports the objects to the MCF workspace format through the shell's handler, which shows its
// own errors and answers whether it wrote the workspace; without a handler the request is only
// recorded and answered false, since nothing was exported.
using VExportToMcfHandler = std::function<bool(VModelCollection* objects)>;
void SetExportToMcfHandler(VExportToMcfHandler handler);
bool ExportToMcf(VModelCollection* objects);
// The editor kind of the blueprint mapping editor, which shows the whole workspace and opens
// without an element.
inline constexpr int kBlueprintMappingEditorKind = 10;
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
