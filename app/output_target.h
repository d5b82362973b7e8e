#pragma once
// Whether a path may receive a new workspace file of the design program's jobs and automation
// calls, decided by the output guard every program uses (platform/imex/output_guard.h): a target
// is accepted only when it is missing, or a regular file that is none of the open workspace's own
// files (its .mcf, every file it lists, its settings and project file) nor a file of another
// workspace in, above or beside the target's folder, compared by device and inode after resolving
// links.
#include <QString>
#include <QStringList>

#include "platform/imex/output_guard.h"

// The guard of an output that a job or an automation call writes beside the workspace it saves
// (the data type mapping update's list, a result file): the workspace file's files and, where it
// is the open one, its model's documents (also those not saved yet), and `inputs` (files the run
// reads or writes otherwise) protected.
mr::imex::OutputGuard WorkspaceOutputGuard(const QString& openWorkspaceFile, const QStringList& inputs = {});

// Writes such an output once its workspace was saved (the data type mapping update's list, which
// names what the saved files hold); empty when written, otherwise the reason, which says that the
// workspace was saved.
QString WriteAfterSave(const QString& path, const QByteArray& bytes, const QString& workspaceFile,
                       const QStringList& inputs = {});

// Empty when `target` may be written; otherwise the reason, naming the path.
QString RefusedWorkspaceTarget(const QString& target, const QString& openWorkspaceFile);

// Whether two paths name one existing file (device and inode, links resolved).
bool SameWorkspaceFile(const QString& a, const QString& b);

// A target of a job or an automation call (the open workspace file itself is refused as well).
QString RefusedJobTarget(const QString& target, const QString& openWorkspaceFile);
