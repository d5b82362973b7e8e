#pragma once
// The parts of the workspace document that need the windows: the types a new workspace may
// have, the check of the name chosen for a new workspace and the "Create Workspace" dialog. The
// document itself and its templates are the application's (app/workspace_doc.h).
#include <QString>

#include <functional>
#include <span>

// One entry of the workspace type list, one per release a workspace can have; the list follows
// the "<select type>" entry.
struct VWorkspaceType {
  QString filter;
  int schemaCode;
};
std::span<const VWorkspaceType> WorkspaceTypes();
// The file dialog's filter text: "<select type>" first, then the types, each with its pattern
// last (where the file dialog looks for it).
QString WorkspaceTypeFilter();
// The filter entry (1-based) of a filter text the dialog answers; 1 for an unknown one.
int WorkspaceTypeEntryOfFilter(const QString& filter);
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

// The "Create Workspace" dialog: a save dialog over the workspace types whose name check keeps it
// open (asked again with what the user chose) until the name is accepted. True with the path of
// the file to create and the schema code of the chosen type; false when the user cancelled.
bool RunCreateWorkspaceDialog(QString* path, int* schemaCode, const VFileExists& exists = {});
