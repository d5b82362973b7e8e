/*
 * Deletes files and folders by wildcard, switches the read-only state, and supplies time,
 * temporary-name and version texts. The deleting functions list a folder through ListFolder, pick
 * entries with MatchesWildcard and turn errno into the kFileOp codes, where 0 is success; the
 * simpler functions answer with a bool or an empty text. RemoveSubfolders empties a folder through
 * DeleteFiles before removing it. File times are handled as fixed-width text, which lets
 * CompareFileTimeText order them by plain string comparison.
 */
#include "util/file_ops.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>

#include "mr_version.h"
#include "platform/com/comerror.h"
#include "util/paths.h"

namespace {

// Takes the errno of the call that just failed, so nothing that might change errno may run in
// between. Values not listed become kFileOpGeneralFailure.
int CodeOfErrno(int e) {
  switch (e) {
    case ENOENT:
      return kFileOpFileNotFound;
    case ENOTDIR:
      return kFileOpPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kFileOpAccessDenied;
    case EBUSY:
    case ETXTBSY:
      return kFileOpSharingViolation;
    case ENOTEMPTY:
    case EEXIST:
      return kFileOpDirNotEmpty;
    default:
      return kFileOpGeneralFailure;
  }
}

// The entries of a folder (not "." and ".."), in name order; false with a code when the folder
// cannot be listed.
bool ListFolder(const QString& folder, QFileInfoList& out, int& code) {
  const QFileInfo fi(folder);
  if (!fi.exists() || !fi.isDir()) {
    code = kFileOpPathNotFound;
    return false;
  }
  QDir dir(folder);
  if (!dir.isReadable()) {
    code = kFileOpAccessDenied;
    return false;
  }
  // Hidden and system entries must be listed too: a file left out here would stay behind and keep
  // RemoveSubfolders from removing its folder.
  out = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  code = kFileOpDone;
  return true;
}

// isDir follows a link to its target, so a link to a folder also answers true; the second test
// keeps such links out of the recursion.
bool IsFolderEntry(const QFileInfo& fi) { return fi.isDir() && !fi.isSymLink(); }

// Works on this folder alone. A file in use is noted and passed over, and its code is returned
// after the remaining files were tried; another error ends the loop at once, with the files before
// it already gone.
int DeleteMatchingFilesIn(const QString& folder, const QString& pattern, bool force) {
  QFileInfoList entries;
  int code = 0;
  if (!ListFolder(folder, entries, code)) return code;
  bool sharing = false;
  for (const QFileInfo& fi : entries) {
    if (IsFolderEntry(fi) || !MatchesWildcard(fi.fileName(), pattern)) continue;
    const QString path = fi.filePath();
    // Permission changes and queries on a link would reach its target, so a link is removed
    // without them.
    if (!fi.isSymLink()) {
      if (force) SetFileReadOnly(path, false);
      if (IsFileReadOnly(path)) continue;
    }
    const QByteArray native = QFile::encodeName(path);
    if (std::remove(native.constData()) != 0) {
      const int c = CodeOfErrno(errno);
      if (c == kFileOpSharingViolation) {
        sharing = true;
        continue;
      }
      return c;
    }
  }
  return sharing ? kFileOpSharingViolation : kFileOpDone;
}

// The folder's own files go first, then its subfolders. The pattern selects files only; subfolders
// are entered whatever their names. The list taken before the deletion remains usable because just
// its folder entries are read, and none of these is removed.
int DeleteFilesTree(const QString& folder, const QString& pattern, bool force) {
  QFileInfoList entries;
  int code = 0;
  if (!ListFolder(folder, entries, code)) return code;
  if (int r = DeleteMatchingFilesIn(folder, pattern, force)) return r;
  for (const QFileInfo& fi : entries) {
    if (!IsFolderEntry(fi)) continue;
    if (int r = DeleteFilesTree(fi.filePath() + u'/', pattern, force)) return r;
  }
  return kFileOpDone;
}

// Compares from left to right and remembers only the last "*". On a mismatch that star takes in
// one more character and the comparison resumes behind it. With "abcb" and "*b", the "b" at index
// 1 matches first, but "c" is left over; the star then grows to "abc" and the final "b" matches.
bool WildcardMatch(QStringView name, QStringView pattern) {
  qsizetype n = 0, p = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP >= 0) {
      // starN is where the text behind the star was last tried; moving it on by one lets the star
      // cover one more character.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  // What is left of the pattern may only be stars, so "ab*" matches "ab" but "ab?" does not.
  return p == pattern.size();
}

// Canonical paths resolve links and relative parts, so a link to the program counts as the
// program.
bool IsRunningProgram(const QString& path) {
  const QString self = QCoreApplication::applicationFilePath();
  if (self.isEmpty()) return false;
  return QFileInfo(path).canonicalFilePath() == QFileInfo(self).canonicalFilePath();
}

}  // namespace

bool MatchesWildcard(const QString& name, const QString& pattern) {
  // Without this shortcut "*.*" would demand a dot and miss a name such as "Makefile".
  if (pattern == u"*.*" || pattern == u"*") return true;
  return WildcardMatch(name, pattern);
}

// The outcome of clearing the read-only state is ignored; the removal alone decides the result.
bool RemoveFile(const QString& path) {
  SetFileReadOnly(path, false);
  const QByteArray native = QFile::encodeName(path);
  return std::remove(native.constData()) == 0;
}

// Setting takes the write permission from everyone, clearing gives it back to the owner only. A
// file with rw-rw-r-- becomes r--r--r-- and afterwards rw-r--r--, so the two calls do not restore
// the group's permission.
bool SetFileReadOnly(const QString& path, bool readOnly) {
  const QFileInfo fi(path);
  if (!fi.exists()) return false;
  QFile::Permissions p = fi.permissions();
  if (readOnly)
    p &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
  else
    p |= QFile::WriteOwner | QFile::WriteUser;
  return QFile::setPermissions(path, p);
}

bool IsFileReadOnly(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() && !(fi.permissions() & QFile::WriteOwner);
}

int DeleteFiles(const QString& folder, const QString& pattern, bool recursive, bool force) {
  if (folder.isEmpty()) return kFileOpBadPathname;
  QString f = folder;
  VPath::AddBackslash(f);
  return recursive ? DeleteFilesTree(f, pattern, force) : DeleteMatchingFilesIn(f, pattern, force);
}

// The pattern applies to the direct subfolders only; below them everything goes, read-only files
// included. Without recursive, a subfolder that has subfolders of its own loses its files but
// stays, and the call ends with kFileOpDirNotEmpty.
int RemoveSubfolders(const QString& folder, const QString& pattern, bool recursive) {
  if (folder.isEmpty()) return kFileOpBadPathname;
  QString folderPart;
  SplitPath(folder, nullptr, &folderPart, nullptr, nullptr);
  if (folderPart.isEmpty()) return kFileOpBadPathname;
  QString f = folder;
  VPath::AddBackslash(f);
  QFileInfoList entries;
  int code = 0;
  if (!ListFolder(f, entries, code)) return code;
  bool sharing = false;
  for (const QFileInfo& fi : entries) {
    if (!IsFolderEntry(fi) || !MatchesWildcard(fi.fileName(), pattern)) continue;
    const QString sub = fi.filePath();
    int r = DeleteFiles(sub, QStringLiteral("*.*"), false, true);
    if (r == kFileOpSharingViolation) {
      sharing = true;
    } else if (r) {
      return r;
    }
    if (recursive) {
      r = RemoveSubfolders(sub, QStringLiteral("*.*"), true);
      if (r == kFileOpSharingViolation) {
        sharing = true;
      } else if (r) {
        return r;
      }
    }
    SetFileReadOnly(sub, false);
    // rmdir removes only an empty folder, hence its place after files and nested folders. It tells
    // no reason for a failure, so the folder is examined again to choose between "not empty" and
    // "access denied".
    if (!QDir().rmdir(sub)) {
      if (QDir(sub).exists() && !QDir(sub).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return kFileOpDirNotEmpty;
      return kFileOpAccessDenied;
    }
  }
  return sharing ? kFileOpSharingViolation : kFileOpDone;
}

QString GetTimeStampText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss")); }

QString GetFileTimeText(const QString& path) {
  const QFileInfo fi(path);
  if (path.isEmpty() || !fi.exists()) return QString();
  return fi.lastModified().toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH:mm:ss"));
}

int CompareFileTimeText(const QString& path, const QString& storedText) {
  if (storedText.isNull()) throw mr::com::ComError(E_FAIL, QStringLiteral("No stored file time to compare with."));
  QString fileText = GetFileTimeText(path);
  // A missing file gives -1 even against an empty stored text, so it never counts as equal. An
  // existing file against an empty text gives 1.
  if (fileText.isEmpty()) return -1;
  // Sixteen characters reach up to the minutes. The file's seconds are cut off as well, or the
  // longer text would always come out as the later one.
  if (storedText.size() == 16) fileText.truncate(16);
  const int c = QString::compare(fileText, storedText, Qt::CaseSensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString GetTempFolder() {
  QString t = QDir::tempPath();
  VPath::AddBackslash(t);
  return t;
}

QString MakeTempFileName(const QString& prefix, const QString& folder) {
  QString f = folder;
  VPath::AddBackslash(f);
  QTemporaryFile file(f + prefix.left(3) + QStringLiteral("XXXXXX.tmp"));
  // The file has to outlive this object: it keeps the unique name taken until the caller uses it.
  file.setAutoRemove(false);
  if (!file.open()) return QString();
  const QString name = QFileInfo(file.fileName()).absoluteFilePath();
  file.close();
  return name;
}

QString GetFileVersionInfoText(const QString& path, std::uint32_t* versionHigh, std::uint32_t* versionLow) {
  // Cleared first, so the early return below leaves zeros and not the caller's old values.
  if (versionHigh) *versionHigh = 0;
  if (versionLow) *versionLow = 0;
  if (path.isEmpty() || !FileExists(path) || !IsRunningProgram(path)) return QString();
  const std::uint32_t major = MR_VERSION_MAJOR, minor = MR_VERSION_MINOR, build = MR_VERSION_PATCH, sp = 0;
  const bool prerelease = false;
  // Two 16-bit numbers share each value: version 3.2.5 gives 0x00030002 and 0x00050000.
  // GetFileVersion takes them apart again in the same way.
  if (versionHigh) *versionHigh = (major << 16) | minor;
  if (versionLow) *versionLow = (build << 16) | sp;
  QString text = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(build);
  if (sp) text += QStringLiteral(" (SP%1)").arg(sp);
  if (prerelease) text += QStringLiteral(" PRERELEASE");
  return text.left(128);
}

// All four numbers are 0 when the text is empty, which includes an existing file that is not the
// running program.
QString GetFileVersion(const QString& path, int& major, int& minor, int& build, int& servicePack) {
  major = minor = build = servicePack = 0;
  if (path.isEmpty() || !FileExists(path)) return QString();
  std::uint32_t hi = 0, lo = 0;
  const QString text = GetFileVersionInfoText(path, &hi, &lo);
  major = int(hi >> 16);
  minor = int(hi & 0xFFFFu);
  build = int(lo >> 16);
  servicePack = int(lo & 0xFFFFu);
  return text;
}

std::uint32_t GetComCtlVersion() {
  // The widget toolkit offers everything the folder browser needs of version 6.0.
  static const std::uint32_t version = 0x00060000u;
  return version;
}
