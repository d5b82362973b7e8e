#pragma once
// Whether a path may receive a new workspace file of the design program's jobs and automation
// calls. A target is accepted only when it is missing, or a regular file that is none of the open
// workspace's own files (its .mcf, every file it lists, its settings and project file) nor a file
// of another workspace in the target's folder. Files are compared by device and inode after
// resolving links, so another spelling or a link to a workspace file is refused as well.
#include <QString>

// Empty when `target` may be written; otherwise the reason, naming the path.
QString RefusedWorkspaceTarget(const QString& target, const QString& openWorkspaceFile);

// Whether two paths name one existing file (device and inode, links resolved).
bool SameWorkspaceFile(const QString& a, const QString& b);

// A target of a job or an automation call: refused like any workspace target, and also when it is
// the open workspace file itself (a job never writes over the workspace it reads).
QString RefusedJobTarget(const QString& target, const QString& openWorkspaceFile);
