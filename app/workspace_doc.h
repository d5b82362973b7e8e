#pragma once
// The workspace document: the program's open workspace in document form. It owns the workspace
// object and is the one way the program opens, creates, saves and closes workspaces; the
// templates of the workspace file types decide how a file opens.
#include <QString>

#include <memory>
#include <span>

class VWorkspace;

// Asks for a workspace file (.mcf) to write, starting at current (may be empty): the chosen path,
// or empty when cancelled.
QString AskWorkspaceFile(const QString& title, const QString& current);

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

class VWspDoc {
 public:
  VWspDoc();
  ~VWspDoc();
  VWspDoc(const VWspDoc&) = delete;
  VWspDoc& operator=(const VWspDoc&) = delete;

  VWorkspace& Workspace() { return *workspace_; }
  // The open workspace's file; empty when none is open.
  QString GetPathName() const;
  // The file name of the open workspace; empty when none is open.
  QString GetTitle() const;
  bool IsModified() const;

  // Opens the workspace of a file by its template (an ".mpa" through the workspace its project
  // names). The open workspace stays when the file is already open or the user keeps it at the
  // save question. True when the file's workspace is open afterwards. A file that opened goes
  // into the recent-file list when asked; a file that is gone leaves it.
  bool OpenDocumentFile(const QString& path, bool addToRecent);
  bool OpenWorkspaceDocument(const QString& path, bool isWorkspaceFile, bool viaProjectAssistant);
  bool OnOpenDocument(const QString& path) { return OpenWorkspaceDocument(path, false, false); }
  // File New: closes the open workspace (with the save question), asks for the path and schema
  // of the new one, creates it and opens it. False when the user cancelled or creating failed.
  bool NewDocument();
  bool OnNewDocument();
  // Saves in place (empty path or the workspace's own file) or under another path and schema.
  bool OnSaveDocument(const QString& path);
  // Save (the workspace's path) and Save As (empty path: the save-as dialog asks for path and
  // schema). With replace, a workspace saved under a new path goes into the recent-file list.
  bool DoSave(const QString& path, bool replace = true);
  // Closes the workspace, asking whether to save it; false when the user cancelled or the save
  // failed (the workspace stays open).
  bool SaveModified();
  // Closes an open workspace without the save question and quietly (the program ends).
  void OnCloseDocument();
  // Runs the workspace command item's command over all objects of the open workspace.
  bool RunWorkspaceCommand(unsigned commandId);

 private:
  std::unique_ptr<VWorkspace> workspace_;
};

// The one workspace document, or null.
VWspDoc* GetWorkspaceDoc();
