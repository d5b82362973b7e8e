#include "console/console_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/imex/output_guard.h"

QString EnsureTrailingSlash(const QString& path) {
  if (path.isEmpty() || path.endsWith(u'/')) return path;
  return path + u'/';
}

QString MakeAbsolutePath(const QString& path) {
  return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString MakeAbsoluteFolder(const QString& path) { return EnsureTrailingSlash(MakeAbsolutePath(path)); }

QString MakeAbsoluteAgainst(const QString& path, const QString& base) {
  if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
  return QDir::cleanPath(QDir(base).absoluteFilePath(path));
}

bool IsExistingFile(const QString& path) {
  // Tested with stat: opening a named pipe to see whether it is there would wait for a writer.
  return !path.isEmpty() && mr::imex::IsInputFile(path);
}

int CheckWorkspaceInput(const QString& path, QString* why) {
  if (path.isEmpty()) return kInputMissing;
  bool unrecovered = false;
  switch (mr::imex::StatWorkspaceFile(path, why, &unrecovered)) {
    case mr::imex::PathKind::Regular:
      return kInputReadable;
    case mr::imex::PathKind::Missing:
      // An interrupted save of it that cannot be completed is said as the journal found it.
      return unrecovered ? kInputNotAFile : kInputMissing;
    default:
      return kInputNotAFile;
  }
}

bool CreateDirectories(const QString& folder) {
  if (folder.isEmpty()) return false;
  return QDir().mkpath(folder);
}

QString GetProgramFolder() {
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                   : QDir::currentPath();
  return EnsureTrailingSlash(dir);
}
