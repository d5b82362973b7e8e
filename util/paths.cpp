#include "util/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <utility>

namespace {

bool IsDriveRoot(const QString& p) {
  return p.size() >= 2 && p[1] == u':' && p[0].unicode() < 128 && p[0].isLetter();
}

// Extent of the network root of a text that begins with two separators: "//server".
int NetworkRootLength(const QString& p) {
  int i = 2;
  while (i < p.size() && !IsPathSeparator(p[i])) ++i;
  return i;
}

// Removes the last segment of n together with the separator before it.
void RemoveLastSegment(QString& n) {
  qsizetype i = n.size() - 1;
  while (i >= 0 && n[i] != u'/') --i;
  n.truncate(i < 0 ? 0 : i);
}

QString NormalizeRest(QString r) {
  QString n;
  if (r.size() == 2 && r[0] == u'.' && IsPathSeparator(r[1])) return n;
  bool startsWithSeparator;
  if (r.size() > 2 && r[0] == u'.' && IsPathSeparator(r[1])) {
    r = r.mid(1);
    startsWithSeparator = false;
  } else {
    startsWithSeparator = !r.isEmpty() && IsPathSeparator(r[0]);
  }
  qsizetype i = 0;
  const qsizetype len = r.size();
  while (i < len) {
    if (!IsPathSeparator(r[i])) {
      n += r[i++];
      continue;
    }
    while (i < len && IsPathSeparator(r[i])) ++i;
    for (;;) {
      if (i + 1 < len && r[i] == u'.' && IsPathSeparator(r[i + 1])) {
        i += 1;
        while (i < len && IsPathSeparator(r[i])) ++i;
        continue;
      }
      if (i + 1 < len && r[i] == u'.' && r[i + 1] == u'.' && (i + 2 == len || IsPathSeparator(r[i + 2]))) {
        i += 2;
        while (i < len && IsPathSeparator(r[i])) ++i;
        RemoveLastSegment(n);
        continue;
      }
      break;
    }
    if (!n.endsWith(u'/') && (!n.isEmpty() || startsWithSeparator)) n += u'/';
  }
  if (!n.isEmpty() && !n.endsWith(u'/')) n += u'/';
  return n;
}

std::function<QString()>& WorkspaceSource() {
  static std::function<QString()> source;
  return source;
}

}  // namespace

QString NormalizeSeparators(const QString& path) {
  QString p = path;
  p.replace(u'\\', u'/');
  return p;
}

VPath::VPath(const QString& path) {
  if (path.isEmpty()) return;
  if (IsDriveRoot(path)) {
    rootLength_ = 2;
    absolute_ = path.size() > 2 && IsPathSeparator(path[2]);
  } else if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
    rootLength_ = NetworkRootLength(path);
    absolute_ = rootLength_ < path.size();
  } else {
    rootLength_ = 0;
    absolute_ = path[0] == u'/';
  }
  text_ = NormalizeSeparators(path.left(rootLength_)) + NormalizeRest(path.mid(rootLength_));
}

bool VPath::IsRelative() const { return !absolute_; }

bool VPath::IsDirectory() const { return !text_.isEmpty() && QFileInfo(text_).isDir(); }

bool VPath::CreateDirectoryTree() const {
  if (IsRelative()) return false;
  if (IsDirectory()) return true;
  for (qsizetype i = rootLength_ + 1; i < text_.size(); ++i) {
    if (text_[i] != u'/') continue;
    const QString prefix = text_.left(i);
    const QFileInfo fi(prefix);
    if (!fi.exists()) {
      if (!QDir().mkdir(prefix)) return false;
    } else if (!fi.isDir()) {
      return false;
    }
  }
  return true;
}

void VPath::AddBackslash(QString& text) {
  if (!text.isEmpty() && !IsPathSeparator(text.back())) text += u'/';
}

QString CanonicalizePath(const QString& path) {
  QString p = NormalizeSeparators(path);
  if (p.isEmpty()) return p;
  QString root;
  if (IsDriveRoot(p)) {
    root = p.left(2);
    p = p.mid(2);
  } else if (p.startsWith(u"//")) {
    const int n = NetworkRootLength(p);
    root = p.left(n);
    p = p.mid(n);
  }
  const bool absolute = p.startsWith(u'/');
  const bool trailing = p.endsWith(u'/') || p.endsWith(u"/.") || p.endsWith(u"/..") || p == u"." || p == u"..";
  QStringList out;
  for (const QString& seg : p.split(u'/', Qt::SkipEmptyParts)) {
    if (seg == u".") continue;
    if (seg == u"..") {
      if (!out.isEmpty() && out.last() != u"..")
        out.removeLast();
      else if (!absolute)
        out << seg;
      continue;
    }
    out << seg;
  }
  QString r = root + (absolute ? QStringLiteral("/") : QString()) + out.join(u'/');
  if (trailing && !out.isEmpty()) r += u'/';
  return r;
}

bool VMakeAbsPath::MakeAbsolute(const QString& path, QString& result) const {
  if (path.isEmpty()) return false;
  if (!VPath(path).IsRelative()) {
    result = path;
    return true;
  }
  QString base;
  if (!GetBaseDir(base)) return false;
  base = NormalizeSeparators(base);
  VPath::AddBackslash(base);

  QString drive, folder, name, extension;
  SplitPath(path, &drive, &folder, &name, &extension);
  QString d = drive + folder;
  const QString raw = path.left(d.size());
  bool joined = true;
  if (d.size() < 2) {
    d = base;
  } else if (d[1] == u':') {
    joined = false;
  } else if (IsPathSeparator(raw[0]) && IsPathSeparator(raw[1])) {
    joined = false;
  } else if (IsPathSeparator(raw[0])) {
    d = base + d.mid(1);
  } else if (raw[0] == u'.' && IsPathSeparator(raw[1])) {
    d = base + d.mid(2);
  } else {
    d = base + d;
  }
  if (joined) VPath::AddBackslash(d);
  result = CanonicalizePath(d + name + extension);
  return true;
}

bool VMakeAbsPathWithBasedir::GetBaseDir(QString& baseFolder) const {
  baseFolder = base_;
  return !baseFolder.isEmpty();
}

bool VAbsPathFromRelToWorkspaceFolder::GetBaseDir(QString& baseFolder) const {
  const QString wsp = CurrentWorkspaceFilePath();
  if (wsp.isEmpty()) return false;
  baseFolder = GetDirectoryOfPath(wsp);
  return !baseFolder.isEmpty();
}

void SetWorkspaceFilePathSource(std::function<QString()> source) { WorkspaceSource() = std::move(source); }

QString CurrentWorkspaceFilePath() {
  const auto& s = WorkspaceSource();
  return s ? s() : QString();
}

void SplitPath(const QString& path, QString* drive, QString* folder, QString* name, QString* extension,
               bool networkDrive) {
  QString p = path;
  QString dr;
  if (p.size() >= 2 && p[1] == u':') {
    dr = p.left(2);
    p = p.mid(2);
  }
  qsizetype lastSep = -1;
  for (qsizetype i = 0; i < p.size(); ++i)
    if (IsPathSeparator(p[i])) lastSep = i;
  QString fo = NormalizeSeparators(p.left(lastSep + 1));
  const QString file = p.mid(lastSep + 1);
  const qsizetype dot = file.lastIndexOf(u'.');
  QString na = dot < 0 ? file : file.left(dot);
  QString ex = dot < 0 ? QString() : file.mid(dot);
  if (networkDrive && dr.isEmpty() && fo.size() > 1 && fo[1] == u'/') {
    const qsizetype further = fo.indexOf(u'/', 2);
    if (further > 0) {
      dr = fo.left(further);
      fo = fo.mid(further);
    }
  }
  if (drive) *drive = dr;
  if (folder) *folder = fo;
  if (name) *name = na;
  if (extension) *extension = ex;
}

QString GetDirectoryOfPath(const QString& path) {
  if (IsExistingDirectory(path)) {
    QString p = NormalizeSeparators(path);
    VPath::AddBackslash(p);
    return p;
  }
  QString drive, folder;
  SplitPath(path, &drive, &folder, nullptr, nullptr);
  return drive + folder;
}

QString GetFileNameOfPath(const QString& path) {
  QString name, extension;
  SplitPath(path, nullptr, nullptr, &name, &extension);
  return name + extension;
}

QString MakeRelativePath(const QString& base, const QString& target) {
  auto split = [](const QString& p, QString& root) {
    QString n = NormalizeSeparators(p);
    if (IsDriveRoot(n)) {
      root = n.left(2);
      n = n.mid(2);
    }
    if (!n.startsWith(u'/')) root = QStringLiteral("?");  // not absolute
    return n.split(u'/', Qt::SkipEmptyParts);
  };
  QString baseRoot, targetRoot;
  const QStringList b = split(base, baseRoot);
  const QStringList t = split(target, targetRoot);
  if (baseRoot == u"?" || targetRoot == u"?" || QString::compare(baseRoot, targetRoot, Qt::CaseSensitive) != 0)
    return target;
  qsizetype c = 0;
  while (c < b.size() && c < t.size() && QString::compare(b[c], t[c], Qt::CaseSensitive) == 0) ++c;
  QStringList parts;
  for (qsizetype i = c; i < b.size(); ++i) parts << QStringLiteral("..");
  for (qsizetype i = c; i < t.size(); ++i) parts << t[i];
  return parts.isEmpty() ? QStringLiteral(".") : parts.join(u'/');
}

QString GetLongPath(const QString& path) { return path; }

bool IsExistingDirectory(const QString& path) {
  if (path.isEmpty()) return QFileInfo(QDir::currentPath()).isDir();
  return QFileInfo(path).isDir();
}

bool FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo fi(path);
  return fi.exists() && !fi.isDir();
}
