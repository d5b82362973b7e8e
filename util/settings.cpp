#include "util/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <memory>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "mr_version.h"
#include "platform/imex/profile_file.h"
#include "platform/xml/file_read.h"

namespace {

struct Identity {
  QString registryKey = QStringLiteral("Ostrel\\Merovan");
  QString profileName = QStringLiteral("MerovanPNT4");
};

Identity& Id() {
  static Identity id;
  return id;
}

constexpr std::uint32_t kDeleteValue = 0xFFFFFFFFu;

// Organisation and application of a family key path ("Software\\Ostrel\\Merovan") or of a
// registry key ("Ostrel\\Merovan").
std::pair<QString, QString> FamilyNames(QString path) {
  path.replace(u'/', u'\\');
  if (path.startsWith(QStringLiteral("Software\\"), Qt::CaseInsensitive)) path = path.mid(9);
  const qsizetype sep = path.indexOf(u'\\');
  if (sep < 0) return {path, QString()};
  return {path.left(sep), path.mid(sep + 1)};
}

std::unique_ptr<QSettings> Open(QSettings::Scope scope, const QString& path) {
  const auto [org, app] = FamilyNames(path);
  auto s = std::make_unique<QSettings>(QSettings::IniFormat, scope, org, app);
  s->setFallbacksEnabled(false);
  return s;
}

std::unique_ptr<QSettings> Machine(const QString& path = FamilyKeyPath()) { return Open(QSettings::SystemScope, path); }
std::unique_ptr<QSettings> User(const QString& path = FamilyKeyPath()) { return Open(QSettings::UserScope, path); }

QString CommonKey(const QString& section, const QString& valueName) {
  return QStringLiteral("CommonSettings/") + section + u'/' + valueName;
}

// A stored number: a text that is not a whole number in the 32-bit range counts as missing.
bool ReadNumber(const QSettings& s, const QString& key, std::uint32_t& out) {
  const QVariant v = s.value(key);
  if (!v.isValid()) return false;
  bool ok = false;
  const qlonglong n = v.toString().trimmed().toLongLong(&ok);
  if (!ok || n < -2147483648LL || n > 0xFFFFFFFFLL) return false;
  out = static_cast<std::uint32_t>(n);
  return true;
}

bool ReadText(const QSettings& s, const QString& key, QString& out) {
  const QVariant v = s.value(key);
  if (!v.isValid()) return false;
  out = v.toString();
  return true;
}

// The user's file of the family key path, changed in the lines of those keys alone.
bool EditUser(const std::vector<mr::imex::ProfileChange>& changes, const QString& path = FamilyKeyPath(),
              QString* error = nullptr) {
  return mr::imex::EditProfileFile(User(path)->fileName(), changes, error);
}

}  // namespace

QString UserSettingsFolder() {
  const auto absolute = [](const char* variable) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
  };
  if (const QString config = absolute("XDG_CONFIG_HOME"); !config.isEmpty()) return config;
  QString home = absolute("HOME");
  if (home.isEmpty()) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
      const QString named = QFile::decodeName(found->pw_dir);
      if (QDir::isAbsolutePath(named)) home = QDir::cleanPath(named);
    }
  }
  if (home.isEmpty()) return {};
  return home == QLatin1String("/") ? QStringLiteral("/.config") : home + QStringLiteral("/.config");
}

void UseSettingsFolders() {
  if (const QString user = UserSettingsFolder(); !user.isEmpty()) QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, user);
  if (!QCoreApplication::instance()) return;
  const QString programs = QCoreApplication::applicationDirPath();
  // An installation names the folder of its machine values in a note beside the programs; a
  // build's own tree keeps them in its etc/xdg, beside the programs' folder.
  QString folder = QDir::cleanPath(programs + QStringLiteral("/../etc/xdg"));
  QByteArray note;
  QString refused;
  if (mr::xml::ReadRegularFile(programs + QStringLiteral("/" MR_MACHINE_SETTINGS_NOTE), 4096, &note, &refused)) {
    const QString named = QString::fromUtf8(note).section(u'\n', 0, 0).trimmed();
    if (QDir::isAbsolutePath(named)) folder = QDir::cleanPath(named);
  }
  const auto [org, app] = FamilyNames(Id().registryKey);
  if (QFileInfo::exists(folder + u'/' + org + u'/' + app + QStringLiteral(".ini")))
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder);
}

void SetSettingsIdentity(const QString& registryKey, const QString& profileName) {
  Id().registryKey = registryKey;
  Id().profileName = profileName;
}
QString SettingsRegistryKey() { return Id().registryKey; }
QString SettingsProfileName() { return Id().profileName; }
QString FamilyKeyPath() { return QStringLiteral("Software\\") + Id().registryKey; }
QString MachineSettingsFile() { return Machine()->fileName(); }
QString UserSettingsFile() { return User()->fileName(); }
std::unique_ptr<QSettings> OpenUserSettingsFile() {
  const auto [org, app] = FamilyNames(Id().registryKey);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, org, app);
}

bool WriteProfileList(const QString& group, const QString& entry, int count, const QStringList& list, QString* error) {
  std::vector<mr::imex::ProfileChange> changes;
  const QString prefix = Id().profileName + u'/' + group + u'/';
  for (int i = 1; i <= count; ++i) {
    if (i <= list.size()) changes.push_back({prefix + entry.arg(i), QVariant(list[i - 1])});
    else changes.push_back({prefix + entry.arg(i), std::nullopt});
  }
  return mr::imex::EditProfileFile(UserSettingsFile(), changes, error);
}

std::uint32_t ReadRegistryValueMachineThenUser(const QString& section, const QString& valueName,
                                               std::uint32_t defaultValue) {
  std::uint32_t value = defaultValue;
  ReadNumber(*Machine(), CommonKey(section, valueName), value);
  ReadNumber(*User(), CommonKey(section, valueName), value);
  return value;
}

void ReadRegistryStringMachineThenUser(QString& out, const QString& section, const QString& valueName,
                                       const QString& defaultValue) {
  out = defaultValue;
  ReadText(*Machine(), CommonKey(section, valueName), out);
  ReadText(*User(), CommonKey(section, valueName), out);
}

bool WriteRegistryDword(const QString& section, const QString& valueName, std::uint32_t value, QString* error) {
  const QString key = CommonKey(section, valueName);
  if (value == kDeleteValue) return EditUser({{key, std::nullopt}}, FamilyKeyPath(), error);
  return EditUser({{key, QVariant(QString::number(value))}}, FamilyKeyPath(), error);
}

bool WriteRegistryString(const QString& section, const QString& valueName, const QString& text, QString* error) {
  const QString key = CommonKey(section, valueName);
  if (text.isNull()) return EditUser({{key, std::nullopt}}, FamilyKeyPath(), error);
  return EditUser({{key, QVariant(text)}}, FamilyKeyPath(), error);
}

std::uint32_t ReadUserRegistryDword(const QString& section, const QString& valueName) {
  std::uint32_t value = 0;
  if (!ReadNumber(*User(), Id().profileName + u'/' + section + u'/' + valueName, value)) return 0;
  return value;
}

QString ReadFamilyStringMachineThenUser(const QString& valueName, const QString& defaultValue) {
  QString out = defaultValue;
  ReadText(*Machine(), valueName, out);
  ReadText(*User(), valueName, out);
  return out;
}

bool ReadInstallPath(QString& out) {
  out = ReadFamilyStringMachineThenUser(QStringLiteral("InstallPath"), QString());
  return !out.isEmpty();
}

bool ReadInstallTime(const QString& familyKeyPath, bool& changed) {
  changed = false;
  QString machineTime;
  if (!ReadText(*Machine(familyKeyPath), QStringLiteral("InstallTime"), machineTime) || machineTime.isEmpty())
    return false;
  auto user = User(familyKeyPath);
  if (!QFileInfo::exists(user->fileName()) || user->allKeys().isEmpty()) {
    changed = true;
    return true;
  }
  const QString userTime = user->value(QStringLiteral("InstallTime")).toString();
  changed = QString::compare(machineTime, userTime, Qt::CaseSensitive) != 0;
  return true;
}

bool IsVersionKeyName(const QString& name) {
  // Three dot-separated whole numbers (each with an optional sign, as "%d" reads them).
  qsizetype i = 0;
  for (int field = 0; field < 3; ++field) {
    if (field > 0) {
      if (i >= name.size() || name[i] != u'.') return false;
      ++i;
    }
    while (i < name.size() && name[i].isSpace()) ++i;
    if (i < name.size() && (name[i] == u'+' || name[i] == u'-')) ++i;
    const qsizetype start = i;
    while (i < name.size() && name[i] >= u'0' && name[i] <= u'9') ++i;
    if (i == start) return false;
  }
  return true;
}

bool IsSettingsSetKeyName(const QString& name) {
  if (!name.startsWith(QStringLiteral("MRSet"), Qt::CaseSensitive)) return false;
  qsizetype i = 5;
  while (i < name.size() && name[i].isSpace()) ++i;
  if (i < name.size() && (name[i] == u'+' || name[i] == u'-')) ++i;
  return i < name.size() && name[i] >= u'0' && name[i] <= u'9';
}

bool ResetUserProfileSettings(const QString& familyKeyPath) {
  auto user = User(familyKeyPath);
  QStringList doomed;
  for (const QString& key : user->childGroups()) {
    if (IsVersionKeyName(key) || IsSettingsSetKeyName(key)) continue;
    if (QString::compare(key, QStringLiteral("CommonSettings"), Qt::CaseInsensitive) == 0) continue;
    // Only this program's own sets: the family's other programs keep theirs.
    if (QString::compare(key, Id().profileName, Qt::CaseInsensitive) != 0) continue;
    doomed << key;
  }
  std::vector<mr::imex::ProfileChange> changes;
  for (const QString& key : doomed) changes.push_back({key, std::nullopt, true});
  if (!changes.empty()) EditUser(changes, familyKeyPath);
  return true;
}

QString RunningProgramVersionText() {
  const QString v = QCoreApplication::applicationVersion();
  if (!v.isEmpty() && IsVersionKeyName(v)) {
    const QStringList parts = v.split(u'.');
    return parts.mid(0, 3).join(u'.');
  }
  return QStringLiteral(MR_VERSION_TEXT);
}

bool DeleteCurrentVersionUserKey(const QString& familyKeyPath) {
  const QString version = RunningProgramVersionText();
  if (version.isEmpty()) return false;
  auto user = User(familyKeyPath);
  if (!user->childGroups().contains(version)) return false;
  return EditUser({{version, std::nullopt, true}}, familyKeyPath);
}

bool CopyInstallTimeToUser(const QString& familyKeyPath) {
  QString machineTime;
  if (!ReadText(*Machine(familyKeyPath), QStringLiteral("InstallTime"), machineTime) || machineTime.isEmpty())
    return false;
  return EditUser({{QStringLiteral("InstallTime"), QVariant(machineTime)}}, familyKeyPath);
}

bool CheckInstallTimeAndReset() {
  const QString path = FamilyKeyPath();
  bool changed = false;
  if (!ReadInstallTime(path, changed)) return false;
  if (changed) {
    ResetUserProfileSettings(path);
    DeleteCurrentVersionUserKey(path);
    CopyInstallTimeToUser(path);
  }
  return true;
}
