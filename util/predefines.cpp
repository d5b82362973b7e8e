#include "util/predefines.h"

#include <QCoreApplication>
#include <QDir>

namespace predefines {

QString Folder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kFolderName));
}

QString ServiceInterfacesFile(const QString& versionLabel) {
  if (versionLabel.isEmpty()) return {};
  return QDir(Folder()).filePath(QString::fromLatin1(kServiceInterfacesPrefix) + versionLabel +
                                 QStringLiteral(".arxml"));
}

}  // namespace predefines
