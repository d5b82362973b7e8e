/*
 * Registers the program for one user by filling templates from the built-in resources and writing
 * them below the user's data folder. The table kFiles drives everything: writing, removal and the
 * list of paths walk all its rows, while the refresh at program start takes only the service rows.
 * A write turns the program path into a quoted Exec value, puts it into each template and passes
 * the bytes to the output guard. The desktop caches are brought up to date last, once the files
 * are in place or gone.
 */
#include "app/registration_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/imex/output_guard.h"
#include "platform/xml/file_read.h"

// The templates live in the resources of this static library; the program pulls them in.
static void InitRegistrationResources() { Q_INIT_RESOURCE(registration); }

namespace {

// Stands in a template for the whole Exec value. The replacement brings its own quotes, and a
// template without the mark is copied unchanged.
constexpr char kProgramMark[] = "@MR_PROGRAM@";

struct VRegistrationFile {
  const char* resource;  // below :/registration/
  const char* target;    // below the data folder
  bool service;          // a D-Bus service file (refreshed on each start)
};

// Rows are written in this order. A new row also needs its template in the resources, else
// WriteRegistrationFiles stops there with an error.
constexpr VRegistrationFile kFiles[] = {
    {"MerovanPNT30.Application.service.in", "dbus-1/services/MerovanPNT30.Application.service", true},
    {"MerovanPNT30.AppRemoteControl.service.in", "dbus-1/services/MerovanPNT30.AppRemoteControl.service", true},
    {"merovanpnt.desktop.in", "applications/merovanpnt.desktop", false},
    {"merovanpnt-mime.xml", "mime/packages/merovanpnt.xml", false},
    {"merovanpnt.svg", "icons/hicolor/scalable/apps/merovanpnt.svg", false},
};

QString TargetPath(const QString& dataHome, const VRegistrationFile& f) {
  return QDir(dataHome).filePath(QString::fromLatin1(f.target));
}

QByteArray Content(const VRegistrationFile& f, const QString& exec) {
  // The call goes through a function outside the namespace because Q_INIT_RESOURCE cannot be used
  // inside one.
  InitRegistrationResources();
  QFile in(u":/registration/"_qs + QString::fromLatin1(f.resource));
  // Empty bytes mean that the template could not be read; WriteRegistrationFiles relies on this to
  // report the missing resource.
  if (!in.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = in.readAll();
  bytes.replace(kProgramMark, exec.toUtf8());
  return bytes;
}

bool WriteFile(const QString& path, const QByteArray& bytes, QString* error) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
    if (error) *error = QStringLiteral("The folder of %1 could not be made.").arg(path);
    return false;
  }
  // Through the output guard as every output: never a pipe, a device or another workspace's file.
  QString why;
  if (!mr::imex::OutputGuard().Write(path, bytes, &why)) {
    if (error) *error = QStringLiteral("%1 could not be written: %2").arg(path, why);
    return false;
  }
  return true;
}

// The desktop's caches of mime types and desktop entries, where their tools are
// installed.
void UpdateDesktopCaches(const QString& dataHome) {
  const struct {
    const char* tool;
    const char* folder;
  } caches[] = {{"update-mime-database", "mime"}, {"update-desktop-database", "applications"}};
  for (const auto& c : caches) {
    const QString tool = QStandardPaths::findExecutable(QString::fromLatin1(c.tool));
    const QString folder = QDir(dataHome).filePath(QString::fromLatin1(c.folder));
    // A missing tool or folder is no failure: the registration stands without its cache.
    if (tool.isEmpty() || !QFileInfo(folder).isDir()) continue;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(tool, {folder});
    // Waits at most 30 seconds for each tool, so a caller can be held for about a minute. The
    // result is not read, so a failing tool does not fail the registration.
    p.waitForFinished(30000);
  }
}

}  // namespace

QString UserDataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QStringList RegistrationFiles(const QString& dataHome) {
  QStringList paths;
  for (const VRegistrationFile& f : kFiles) paths << TargetPath(dataHome, f);
  return paths;
}

QString ExecProgramValue(const QString& programPath) {
  if (programPath.isEmpty() || programPath.contains(u'\n') || programPath.contains(u'\r')) return {};
  // Quoted as both the desktop entry and the bus read an Exec line.
  QString quoted;
  for (QChar c : programPath) {
    // Puts a backslash before the four characters that keep a meaning inside double quotes:
    // /opt/a$b becomes "/opt/a\$b", with the quotes as part of the value.
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  return u'"' + quoted + u'"';
}

bool WriteRegistrationFiles(const QString& programPath, QString* error) {
  // Made absolute first, since the bus and the desktop do not start the program from the caller's
  // working folder.
  const QString exec = ExecProgramValue(QFileInfo(programPath).absoluteFilePath());
  if (exec.isEmpty()) {
    if (error) *error = QStringLiteral("The program path %1 cannot be registered.").arg(programPath);
    return false;
  }
  const QString home = UserDataHome();
  for (const VRegistrationFile& f : kFiles) {
    const QByteArray bytes = Content(f, exec);
    if (bytes.isEmpty()) {
      if (error) *error = QStringLiteral("The program holds no %1 to register.").arg(QString::fromLatin1(f.resource));
      return false;
    }
    // The first failure ends the run; files written before it stay, and the caches are not
    // updated.
    if (!WriteFile(TargetPath(home, f), bytes, error)) return false;
  }
  UpdateDesktopCaches(home);
  return true;
}

bool RemoveRegistrationFiles(QString* error) {
  const QString home = UserDataHome();
  bool ok = true;
  for (const VRegistrationFile& f : kFiles) {
    QFile file(TargetPath(home, f));
    if (file.exists() && !file.remove()) {
      // Only the first failure is reported, but the loop goes on and removes what it can.
      if (error && ok) *error = QStringLiteral("%1 could not be removed: %2").arg(file.fileName(), file.errorString());
      ok = false;
    }
  }
  UpdateDesktopCaches(home);
  return ok;
}

void RefreshRegistrationFiles(const QString& programPath) {
  const QString exec = ExecProgramValue(QFileInfo(programPath).absoluteFilePath());
  if (exec.isEmpty()) return;
  const QString home = UserDataHome();
  for (const VRegistrationFile& f : kFiles) {
    if (!f.service) continue;
    const QString path = TargetPath(home, f);
    // A service file that is not there means no registration, and a start must not create one.
    if (!QFileInfo::exists(path)) continue;
    const QByteArray bytes = Content(f, exec);
    // Read only where it is a small regular file: a pipe there would keep every start waiting.
    QByteArray current;
    if (!mr::xml::ReadRegularFile(path, mr::xml::kMaxSmallFileSize, &current, nullptr)) continue;
    // An unchanged file is left alone, so an ordinary start writes nothing.
    if (current == bytes) continue;
    WriteFile(path, bytes, nullptr);
  }
}
