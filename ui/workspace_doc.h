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

// The templates of the workspace file types, by which the document manager decides which files
// open as workspaces.
class VWspDocTemplate {
 public:
  // The parts of the document string.
  enum DocPart { kWindowTitle, kDocName, kFileNewName, kFilterName, kFilterExt, kRegFileTypeId, kRegFileTypeName };

  int ResourceId() const { return resourceId_; }
  QString GetDocString(DocPart part) const;
  // Takes only files with its own extension (compared without regard to case), never a file of
  // another type on a try.
  bool MatchDocType(const QString& path) const;
  // How a file of the type opens: as a workspace configuration file (".mcf"), or through the
  // project-assistant file that names one (".mpa").
  bool IsWorkspaceFile() const;
  bool IsViaProjectAssistant() const;

  // The four templates, in the order the program registers them (".mrw", ".mcf", ".mpa", ".pnt").
  static std::span<const VWspDocTemplate> All();
  // The template that takes the file, or null (a file of no workspace type).
  static const VWspDocTemplate* ForPath(const QString& path);

  constexpr VWspDocTemplate(int resourceId, const char* docString) : resourceId_(resourceId), docString_(docString) {}

 private:
  int resourceId_;
  const char* docString_;
};

// Runs the workspace command item's command over the objects of the open workspace that
// CollectWorkspaceCommandSelection lists; true.
bool RunWorkspaceCommand(unsigned commandId);
