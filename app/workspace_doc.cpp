/*
 * Carries the open, new, save and close commands to the one workspace object the document owns,
 * and keeps the template table that sorts files by extension. An open runs from OpenDocumentFile,
 * which makes the path absolute and finds the template, to OpenWorkspaceDocument, which looks up
 * the workspace named by a project-assistant file first, and from there into the workspace object.
 * New and save-as take path and schema from the application's dialogs where these are set, else
 * from a plain file dialog. Paths are compared in absolute form, so callers may pass relative
 * ones.
 */
#include "app/workspace_doc.h"

#include <QFileInfo>

#include "app/app_strings.h"
#include "app/application.h"
#include "app/project_assistant.h"
#include "app/ui_commands.h"
#include "app/workspace.h"
#include "platform/imex/schemas.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/intermediate/main_window.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"

using mr::com::ComError;

namespace {

// Set by the first document made and cleared when that one is destroyed; not owned. A second
// document made meanwhile does not replace it.
VWspDoc* g_doc = nullptr;

// Each string holds the seven DocPart fields separated by line breaks, in the order of that enum.
// The two leading breaks leave window title and document name empty, so in the first entry field 4
// (kFilterExt) is ".mrw". Dropping a break would shift the extension and no file would match.
constexpr VWspDocTemplate kTemplates[] = {
    {3034,
     "\n\nMerovan Workspace\nMerovan Workspaces (*.mrw)\n.mrw\nMRW.Workspace\nMerovan Workspace"},
    {3030,
     "\n\nMerovan Configuration File\nMerovan Configuration Files (*.mcf)\n.mcf\nMCF.Workspace\nMerovan "
     "Configuration File Workspace"},
    {3029,
     "\n\nMerovan Project Assistant File\nMerovan Project Assistant Files (*.mpa)\n.mpa\nMPA.Workspace\nMerovan "
     "Project Assistant File"},
    {3028,
     "\n\nMerovan Pentaro Workspace\nMerovan Pentaro Workspaces (*.pnt)\n.pnt\nPNT.Workspace\nMerovan Pentaro "
     "Workspace"},
};


}  // namespace

// Without the program's dialogs a plain file dialog asks for the file; the schema stays.
QString AskWorkspaceFile(const QString& title, const QString& current) {
  VFileDialogRequest r;
  r.mode = VFileDialogRequest::Mode::Save;
  r.title = title;
  r.filter = QStringLiteral("Merovan Configuration Files (*.mcf)");
  r.defaultSuffix = QStringLiteral("mcf");
  if (!current.isEmpty()) {
    r.initialFolder = QFileInfo(current).absolutePath();
    r.initialName = QFileInfo(current).fileName();
  }
  r.overwritePrompt = true;
  const auto files = RunFileDialog(r);
  // No result and an empty list both become the empty path, which the callers take as cancelled.
  return files && !files->isEmpty() ? files->first() : QString();
}

// ---- templates ----

QString VWspDocTemplate::GetDocString(DocPart part) const {
  return QString::fromLatin1(docString_).split(QLatin1Char('\n')).value(part);
}

// Compares the last suffix only: "a.b.MCF" matches ".mcf", while "dir.mcf/file" has a dot but no
// suffix and does not. An extension shorter than two characters matches nothing.
bool VWspDocTemplate::MatchDocType(const QString& path) const {
  const QString ext = GetDocString(kFilterExt);
  if (ext.size() < 2 || !path.contains(QLatin1Char('.'))) return false;
  return QFileInfo(path).suffix().compare(ext.mid(1), Qt::CaseInsensitive) == 0;
}

bool VWspDocTemplate::IsWorkspaceFile() const {
  return GetDocString(kFilterExt).compare(QLatin1String(".mcf"), Qt::CaseInsensitive) == 0;
}

bool VWspDocTemplate::IsViaProjectAssistant() const {
  return !IsWorkspaceFile() && GetDocString(kFilterExt).compare(QLatin1String(".mpa"), Qt::CaseInsensitive) == 0;
}

std::span<const VWspDocTemplate> VWspDocTemplate::All() { return kTemplates; }

// The first match wins; the extensions in the table differ, so at most one template can take a
// file.
const VWspDocTemplate* VWspDocTemplate::ForPath(const QString& path) {
  for (const VWspDocTemplate& t : kTemplates)
    if (t.MatchDocType(path)) return &t;
  return nullptr;
}

// ---- document ----

VWspDoc::VWspDoc() : workspace_(std::make_unique<VWorkspace>()) {
  // A job run makes the workspace quiet from the start, so that no message box waits for a user.
  if (!g_doc) g_doc = this;
  if (VMerovanPNTApp* app = VMerovanPNTApp::Instance()) workspace_->quiet = app->JobMode();
}

VWspDoc::~VWspDoc() {
  // Closes while the workspace object and g_doc are still there, since code reached by the close
  // may ask for the document.
  OnCloseDocument();
  workspace_.reset();
  if (g_doc == this) g_doc = nullptr;
}

void VWspDoc::OnCloseDocument() {
  if (!workspace_->IsOpen()) return;
  VWaitCursor wait;
  workspace_->quiet = true;
  // The mode is process-wide, so it is set to 0 (close without the question) for this one call and
  // then put back.
  const int mode = VWorkspace::SaveOnCloseMode();
  VWorkspace::SaveOnCloseMode() = 0;
  workspace_->CloseWorkspace();
  VWorkspace::SaveOnCloseMode() = mode;
}

VWspDoc* GetWorkspaceDoc() { return g_doc; }

QString VWspDoc::GetPathName() const { return workspace_->IsOpen() ? workspace_->Path() : QString(); }

QString VWspDoc::GetTitle() const { return QFileInfo(GetPathName()).fileName(); }

bool VWspDoc::IsModified() const { return workspace_->IsModified(); }

bool VWspDoc::OpenDocumentFile(const QString& requested, bool addToRecent) {
  if (requested.isEmpty()) return false;
  const QString path = QFileInfo(requested).absoluteFilePath();
  // Opening the file that is already open succeeds without reading it again and leaves the
  // recent-file list as it is.
  if (workspace_->IsOpen() && path == workspace_->Path()) return true;
  const VWspDocTemplate* t = VWspDocTemplate::ForPath(path);
  const bool opened = OpenWorkspaceDocument(path, t && t->IsWorkspaceFile(), t && t->IsViaProjectAssistant());
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  if (!app) return opened;
  if (opened && addToRecent) app->AddToRecentFileList(path);
  // A failed open alone does not drop the entry: the file may be there and the user may just have
  // kept the open workspace.
  if (!opened && !QFileInfo::exists(path)) app->RemoveFromRecentFileList(path);
  return opened;
}

bool VWspDoc::OpenWorkspaceDocument(const QString& path, bool, bool viaProjectAssistant) {
  if (path.isEmpty()) return false;
  // Clears the old failure text before any step that can fail, so that LastFailure afterwards
  // speaks of this open only.
  workspace_->ForgetLastFailure();
  VWaitCursor wait;
  QString workspacePath = path;
  if (viaProjectAssistant) {
    try {
      // The values of this project only: an update copy read with an earlier project goes.
      GetProjectAssistant().SetProjectFile(path);
    } catch (const ComError& e) {
      workspace_->ReportComError(e);
      return false;
    }
    // From here on the project's workspace is what gets opened; path still holds the
    // project-assistant file, which is needed again at the end.
    workspacePath = GetProjectAssistant().Project().workspaceFile;
    if (workspacePath.isEmpty()) {
      WriteOutputMessageId(1, kIdsNoWorkspaceInProject, {path});
      return false;
    }
  }
  // OpenWorkspaceFile also answers 1 when the user kept the old workspace, so its result alone
  // does not prove the open. Only when the workspace's path equals this absolute target does the
  // open count.
  const QString target = QFileInfo(workspacePath).absoluteFilePath();
  if (workspace_->IsOpen() && target == workspace_->Path()) return true;
  // The workspace object keeps the open workspace until the new one has opened.
  const bool opened = workspace_->OpenWorkspaceFile(workspacePath) && workspace_->IsOpen() && workspace_->Path() == target;
  // A workspace opened directly gets an empty path here, so that the project file of an earlier
  // open does not stay attached to it.
  if (opened) SetWorkspaceProjectAssistantPath(viaProjectAssistant ? path : QString());
  return opened;
}

// The order matters: the old workspace is closed before the user is asked for the new file, so
// cancelling the file dialog afterwards leaves no workspace open.
bool VWspDoc::NewDocument() { return SaveModified() && OnNewDocument(); }

bool VWspDoc::OnNewDocument() {
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  QString path;
  int schemaCode = 0;
  if (app && app->ShellDialogs().newWorkspace) {
    if (!app->ShellDialogs().newWorkspace(app->MainWindow(), &path, &schemaCode)) return false;
  } else {
    path = AskWorkspaceFile(QStringLiteral("New Workspace"), {});
    // The plain dialog cannot ask for a schema, so the default one is used.
    schemaCode = mr::imex::DefaultSchema().code;
  }
  // Creating replaces the file: never the one of the open workspace.
  if (path.isEmpty() || (workspace_->IsOpen() && QFileInfo(path).absoluteFilePath() == workspace_->Path()))
    return false;
  VWaitCursor wait;
  if (!VWorkspace::CreateWorkspaceFile(path, schemaCode)) return false;
  // Goes through the application where there is one, asking for an entry in the recent-file list.
  return app ? app->OpenDocumentFile(path, true) : OpenDocumentFile(path, false);
}

bool VWspDoc::OnSaveDocument(const QString& path) {
  // An empty path or the workspace's own file means a save in place; another path is written with
  // schema code 0, which keeps the schema.
  if (path.isEmpty() || QFileInfo(path).absoluteFilePath() == workspace_->Path()) return workspace_->SaveWorkspace();
  return workspace_->SaveWorkspaceAs(path, 0, false);
}

bool VWspDoc::DoSave(const QString& requested, bool replace) {
  if (!workspace_->IsOpen()) return false;
  if (!requested.isEmpty()) return OnSaveDocument(requested);
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  QString path;
  // Stays 0, and so keeps the schema, unless the save-as dialog sets another code.
  int schemaCode = 0;
  if (app && app->ShellDialogs().saveAs) {
    if (!app->ShellDialogs().saveAs(app->MainWindow(), *workspace_, &path, &schemaCode)) return false;
  } else {
    path = AskWorkspaceFile(QStringLiteral("Save Workspace As"), workspace_->Path());
  }
  if (path.isEmpty()) return false;
  VWaitCursor wait;
  if (!workspace_->SaveWorkspaceAs(path, schemaCode, false)) return false;
  if (replace && app) app->AddToRecentFileList(workspace_->Path());
  return true;
}

// A close, not just a save: after true no workspace is open.
bool VWspDoc::SaveModified() { return workspace_->CloseWorkspace() != 0; }

bool VWspDoc::RunWorkspaceCommand(unsigned commandId) {
  // With no workspace open there is nothing to run on, which counts as success.
  if (!workspace_->IsOpen()) return true;
  VWaitCursor wait;
  // The leading :: is needed, because inside the class the plain name finds this method and not
  // the free function.
  return ::RunWorkspaceCommand(workspace_->Server(), commandId);
}
