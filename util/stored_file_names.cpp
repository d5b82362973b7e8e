#include "util/stored_file_names.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsInsideStoredFolder(const QString& path, const QString& folder) {
  return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The entry of the folder whose name matches without regard to case (the exact name first).
QString FindStoredEntry(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (dir.exists(name)) return dir.filePath(name);
  const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QString& e : entries)
    if (QString::compare(e, name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
  return {};
}

}  // namespace

QString RelativeFileName(const QString& storedName) {
  QString name = storedName.trimmed();
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Absolute names, also those of another system ("C:/..."), never count.
  if (name.isEmpty() || QDir::isAbsolutePath(name) || (name.size() > 1 && name[1] == QLatin1Char(':'))) return {};
  const QString clean = QDir::cleanPath(name);
  if (clean == QLatin1String("..") || clean.startsWith(QLatin1String("../")) || clean == QLatin1String(".")) return {};
  return clean;
}

QString ResolveFileInFolder(const QString& folder, const QString& storedName) {
  const QString name = RelativeFileName(storedName);
  if (folder.isEmpty() || name.isEmpty()) return {};
  const QString base = QDir::cleanPath(QDir(folder).absolutePath());
  // Segment by segment, so that each may differ from the file system's letter case.
  QString at = base;
  const QStringList segments = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString& segment : segments) {
    at = FindStoredEntry(at, segment);
    if (at.isEmpty()) return {};
  }
  const QFileInfo file(at);
  if (!file.isFile()) return {};
  // A link that leads out of the folder does not count either.
  const QString realBase = QFileInfo(base).canonicalFilePath();
  if (realBase.isEmpty() || !IsInsideStoredFolder(file.canonicalFilePath(), realBase)) return {};
  return at;
}
