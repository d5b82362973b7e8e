#pragma once
// The files of a folder as the tests of interrupted saves compare them: each by its path relative
// to the folder, its content hashed with the UUIDs (fresh in every save) and the folder's own path
// masked. The jobs' logs and the openers' scratch are no part of a workspace.
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <functional>

inline QByteArray MaskedContentHash(const QString& root, const QString& path) {
  static const QRegularExpression uuid(QStringLiteral("UUID=\"[^\"]*\""));
  QFile f(path);
  QString text = QString::fromUtf8(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
  text.replace(root, QStringLiteral("<root>")).replace(uuid, QStringLiteral("UUID=\"\""));
  return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex();
}

// Calls each(name, path) for every file below root but the logs ("Logs/", the merge's "m.log")
// and the scratch folder.
inline void ForEachSavedFile(const QString& root, const std::function<void(const QString& name, const QString& path)>& each) {
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = QDir(root).relativeFilePath(path);
    if (name.startsWith(QLatin1String("Logs/")) || name.startsWith(QLatin1String("scratch/")) || name.startsWith(QLatin1String("m.log")))
      continue;
    each(name, path);
  }
}
