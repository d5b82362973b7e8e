/*
 * Builds an output guard from the files a run must not overwrite and turns its verdict into a
 * text, empty meaning success. Each call builds its guard anew, so it covers the documents the
 * open model has at that moment.
 */
#include "app/output_target.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "app/workspace.h"
#include "platform/com/name_in_message.h"
#include "platform/imex/output_guard.h"
#include "platform/objsrv/model.h"

mr::imex::OutputGuard WorkspaceOutputGuard(const QString& openWorkspaceFile, const QStringList& inputs) {
  mr::imex::OutputGuard guard;
  for (const QString& f : inputs) guard.ProtectFile(f);
  // With an empty workspace path only the inputs are protected, as for a target checked while no
  // workspace counts as open.
  if (!openWorkspaceFile.isEmpty()) {
    guard.ProtectWorkspace(openWorkspaceFile);
    // The open model's documents too, also those not saved yet.
    if (VWorkspace* w = VWorkspace::Current(); w && w->IsOpen() && SameWorkspaceFile(w->Path(), openWorkspaceFile))
      if (auto* model = dynamic_cast<mr::objsrv::Model*>(w->Server())) guard.ProtectModel(*model);
  }
  return guard;
}

// The failure text states that the workspace was saved without checking it, so call this only
// after the save succeeded.
QString WriteAfterSave(const QString& path, const QByteArray& bytes, const QString& workspaceFile, const QStringList& inputs) {
  QString why;
  if (WorkspaceOutputGuard(workspaceFile, inputs).Write(path, bytes, &why)) return {};
  return u"The workspace "_qs + mr::com::NameInMessage(workspaceFile) + u" was saved. "_qs + mr::com::NameInMessage(path) +
         u" could not be written: "_qs + why;
}

QString RefusedWorkspaceTarget(const QString& target, const QString& openWorkspaceFile) {
  const mr::imex::OutputGuard guard = WorkspaceOutputGuard(openWorkspaceFile);
  QString error;
  if (guard.Accepts(target, &error)) return {};
  return error + QStringLiteral(" Nothing was written.");
}

// stat follows links, so a symbolic or hard link matches its file. A path that does not exist
// matches nothing, not even itself.
bool SameWorkspaceFile(const QString& a, const QString& b) {
  struct stat sa {}, sb {};
  return !a.isEmpty() && !b.isEmpty() && ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
         ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString RefusedJobTarget(const QString& target, const QString& openWorkspaceFile) {
  // The open workspace file is one of the guard's protected files: a job never writes over the
  // workspace it reads.
  return RefusedWorkspaceTarget(target, openWorkspaceFile);
}
