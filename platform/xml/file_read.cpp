#include "platform/xml/file_read.h"
#include "platform/com/name_in_message.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <libxml/parser.h>

#include <QFile>

namespace mr::xml {

namespace {

bool FailRead(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

QString SizeText(qint64 bytes) {
  return bytes >= (qint64(1) << 30) ? QStringLiteral("%1 GB").arg(bytes >> 30) : QStringLiteral("%1 MB").arg(bytes >> 20);
}

// No byte of the named resource is read; the parse sees a resource that cannot be loaded.
xmlParserInputPtr RefuseLoad(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

}  // namespace

bool OpenRegularFile(const QString& path, qint64 maxSize, QFile* file, QString* error) {
  const QByteArray name = QFile::encodeName(path);
  // Non-blocking, so that opening a pipe with no writer returns at once.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    const int e = errno;
    return FailRead(error, e == ENOENT ? QStringLiteral("the file does not exist")
                                   : QStringLiteral("the file cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(e))));
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FailRead(error, QStringLiteral("it is not a regular file (a folder, pipe or device is not read)"));
  }
  if (st.st_size > maxSize) {
    ::close(fd);
    return FailRead(error, QStringLiteral("the file is larger than %1").arg(SizeText(maxSize)));
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return FailRead(error, QStringLiteral("the file cannot be opened: %1").arg(file->errorString()));
  }
  return true;
}

bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray* out, QString* error) {
  QFile f;
  if (!OpenRegularFile(path, maxSize, &f, error)) return false;
  // Read to the end in pieces, so that the buffer follows what the file holds and a file that
  // grows past the limit while it is read is stopped there.
  QByteArray data;
  data.reserve(static_cast<qsizetype>(f.size()));
  for (;;) {
    const QByteArray piece = f.read(qint64(1) << 20);
    if (f.error() != QFileDevice::NoError)
      return FailRead(error, QStringLiteral("the file cannot be read: %1").arg(f.errorString()));
    if (piece.isEmpty()) break;
    data += piece;
    if (data.size() > maxSize) return FailRead(error, QStringLiteral("the file is larger than %1").arg(SizeText(maxSize)));
  }
  *out = std::move(data);
  return true;
}

QString InputRefusal(const QString& path, const QString& why) {
  return QStringLiteral("%1: cannot be read: %2").arg(mr::com::NameInMessage(path), why);
}

void RefuseExternalEntities() {
  static const bool done = [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(&RefuseLoad);
    return true;
  }();
  (void)done;
}

}  // namespace mr::xml
