#include "platform/xml/atomic_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QSaveFile>

namespace mr::xml {

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                         QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (path.isEmpty()) return fail(QStringLiteral("No file name given."));
  QSaveFile file(path);
  // Never fall back to writing the target in place: a failed write must not touch it.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    return fail(QStringLiteral("Cannot create a temporary file for '%1': %2").arg(path, file.errorString()));
  }
  if (!write(file)) {
    file.cancelWriting();
    const QString why = file.errorString();
    return fail(QStringLiteral("Cannot write '%1'%2").arg(path, why.isEmpty() || why == QStringLiteral("Unknown error")
                                                                  ? QStringLiteral(".")
                                                                  : QStringLiteral(": ") + why));
  }
  if (!file.flush()) {
    file.cancelWriting();
    return fail(QStringLiteral("Cannot write '%1': %2").arg(path, file.errorString()));
  }
  if (::fsync(file.handle()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    file.cancelWriting();
    return fail(QStringLiteral("Cannot write '%1': %2").arg(path, why));
  }
  if (!file.commit()) {
    return fail(QStringLiteral("Cannot replace '%1': %2").arg(path, file.errorString()));
  }
  return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
  return WriteFileAtomically(
      path, [&data](QIODevice& d) { return d.write(data) == data.size(); }, error);
}

}  // namespace mr::xml
