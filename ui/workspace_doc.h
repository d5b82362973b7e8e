#pragma once
// The parts of the workspace document that lie above the shell: the types a new workspace may
// have, the check of the name chosen for a new workspace, and the commands that run over all
// objects of the model.
#include <QString>

#include <functional>
#include <span>

#include "core/object/selection.h"

// One entry of the workspace type list; the list follows the "<select type>" entry.
struct VWorkspaceType {
  const char* filter;
  int schemaCode;
};
std::span<const VWorkspaceType> WorkspaceTypes();
// The file dialog's filter text: "<select type>" first, then the types.
QString WorkspaceTypeFilter();
// The schema code of a filter entry (1-based; entry 1 is "<select type>" and stands for none: 0).
int SchemaCodeOfWorkspaceTypeEntry(int filterIndex);

// The name chosen in the "Create Workspace" dialog: accepted (with the full path of the file to
// create) or refused after the dialog told the user why (the dialog then stays open).
struct VNewWorkspaceName {
  bool accepted = false;
  QString path;
};
using VFileExists = std::function<bool(const QString& path)>;
VNewWorkspaceName CheckNewWorkspaceName(int filterIndex, const QString& folder, const QString& name,
                                        const VFileExists& exists = {});

// Runs the workspace command item's command over the objects of the open workspace that
// CollectWorkspaceCommandSelection lists; true.
bool RunWorkspaceCommand(unsigned commandId);
