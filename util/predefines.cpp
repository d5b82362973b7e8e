#include "util/predefines.h"

#include <QDir>

namespace predefines {

QString Folder() { return mr::imex::PredefinesFolder(); }

QString ServiceInterfacesFile(const QString& versionLabel) {
  if (versionLabel.isEmpty()) return {};
  return QDir(Folder()).filePath(QString::fromLatin1(kServiceInterfacesPrefix) + versionLabel +
                                 QStringLiteral(".arxml"));
}

}  // namespace predefines
