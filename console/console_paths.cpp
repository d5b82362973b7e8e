#include "console/console_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
  if (path.isEmpty()) return false;
  QFileInfo info(path);
  if (!info.exists() || info.isDir()) return false;
  QFile f(path);
  if (f.open(QIODevice::ReadOnly)) return true;
  // A file that exists but cannot be opened (no permission, held open) still exists.
  return info.isFile();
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
