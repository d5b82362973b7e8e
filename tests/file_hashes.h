#pragma once
// The hashes of files that tests compare to tell that a run, a save or a job left a file as it
// was: the hash of one file's bytes, and the hashes of the files below a folder by their paths.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace mr::test {

inline QByteArray BytesHash(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The hash of a file's bytes; `unread` for a path that names no file that can be read.
inline QByteArray FileHash(const QString& path, const QByteArray& unread = {}) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return unread;
  return BytesHash(f.readAll());
}

struct FolderHashOptions {
  bool subfolders = true;    // off: the folder's own files alone
  bool systemFiles = true;   // also links to nowhere, pipes and sockets (a pipe: see special)
  bool regularOnly = false;  // only what is a file or a link to one
  QByteArray unread = "?";   // what a file that cannot be read stands as
  // What an entry that is no file (nor a link to one) stands as, unopened; null: opened as a file.
  QByteArray special = {};
  bool hex = false;          // the hashes in hex digits (for messages that print them)
  // Files left out, by their path relative to the folder (empty: none).
  std::function<bool(const QString& relative)> skip = {};
  // What a file stands as instead of its hash (a link by its target, say); a null array: its hash.
  std::function<QByteArray(const QString& path)> instead = {};
};

// Every file below the folder (hidden ones too; links to folders not followed) by its path
// relative to the folder, with the hash of its bytes.
inline QMap<QString, QByteArray> FolderHashes(const QString& folder, const FolderHashOptions& o = {}) {
  QMap<QString, QByteArray> out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | (o.systemFiles ? QDir::System : QDir::Filters()),
                  o.subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = QDir(folder).relativeFilePath(path);
    if ((o.skip && o.skip(relative)) || (o.regularOnly && !QFileInfo(path).isFile())) continue;
    QByteArray hash = o.instead ? o.instead(path) : QByteArray();
    if (hash.isNull() && !o.special.isNull() && !QFileInfo(path).isFile()) hash = o.special;
    if (hash.isNull()) {
      QFile f(path);
      hash = !f.open(QIODevice::ReadOnly) ? o.unread : o.hex ? BytesHash(f.readAll()).toHex() : BytesHash(f.readAll());
    }
    out[relative] = hash;
  }
  return out;
}

// FolderHashes of every file below the folder (pipes and the like unopened) and every folder,
// as "relative/" (links to folders not followed): what a run that changes nothing leaves as it was.
inline QMap<QString, QByteArray> FilesAndFolders(const QString& folder) {
  FolderHashOptions o;
  o.special = "special";
  QMap<QString, QByteArray> out = FolderHashes(folder, o);
  QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) out[QDir(folder).relativeFilePath(it.next()) + u'/'] = "folder";
  return out;
}

// The files of FolderHashes that a run made or changed, and those it removed marked "-", sorted.
inline QStringList ChangedFiles(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QStringList out;
  for (auto it = after.cbegin(); it != after.cend(); ++it)
    if (before.value(it.key()) != it.value()) out << it.key();
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (!after.contains(it.key())) out << u'-' + it.key();
  out.sort();
  return out;
}

}  // namespace mr::test
