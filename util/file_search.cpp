/*
 * Searches a folder, and on request its subfolders, for files whose names match wildcards.
 * WalkFolders keeps the folders still to visit on a stack and has CollectMatchingFiles handle one
 * at a time; both FindFiles forms end there. The first error code stops the walk.
 */
#include "util/file_search.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

#include "util/file_ops.h"
#include "util/paths.h"

namespace {

int ListEntries(const QString& folder, QFileInfoList& out) {
  const QFileInfo fi(folder);
  if (!fi.exists() || !fi.isDir()) return kFileOpPathNotFound;
  QDir dir(folder);
  if (!dir.isReadable()) return kFileOpAccessDenied;
  out = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  return kFileOpDone;
}

}  // namespace

int CollectMatchingFiles(const QString& folder, const QStringList& patterns, QStringList& found) {
  QString f = folder;
  VPath::AddBackslash(f);
  if (patterns.isEmpty()) return kFileOpDone;
  QFileInfoList entries;
  if (int r = ListEntries(f, entries)) return r;
  // The patterns form the outer loop, so results are grouped by pattern, and a file that matches
  // two of them is added twice: "a.c" with "*.c" and "a*", for instance.
  for (const QString& pattern : patterns) {
    for (const QFileInfo& fi : entries) {
      // Links to folders are left out here too, since isDir looks at the target.
      if (fi.isDir()) continue;
      if (MatchesWildcard(fi.fileName(), pattern)) found << f + fi.fileName();
    }
  }
  return kFileOpDone;
}

int WalkFolders(const QString& startFolder, bool recursive, const QStringList& patterns, QStringList& found) {
  // The folder pushed last is visited first. Subfolders are pushed in name order, so with "a" and
  // "b" the whole tree of "b" is searched before "a".
  std::vector<QString> stack{startFolder};
  while (!stack.empty()) {
    QString folder = stack.back();
    stack.pop_back();
    VPath::AddBackslash(folder);
    if (int r = CollectMatchingFiles(folder, patterns, found)) return r;
    QFileInfoList entries;
    if (int r = ListEntries(folder, entries)) return r;
    if (!recursive) continue;
    for (const QFileInfo& fi : entries)
      if (fi.isDir() && !fi.isSymLink()) stack.push_back(folder + fi.fileName());
  }
  return kFileOpDone;
}

int FindFiles(const QString& startFolder, const QStringList& patterns, bool recursive, QStringList& found) {
  return WalkFolders(startFolder, recursive, patterns, found);
}

int FindFiles(const QString& startFolder, const QString& pattern, bool recursive, QStringList& found) {
  return FindFiles(startFolder, QStringList{pattern}, recursive, found);
}
