// Where the user's settings files are: XDG_CONFIG_HOME only where it is absolute, else ".config"
// in the home ($HOME only where it is absolute, else the user database's), so that no program
// writes its settings into the folder it was started in, nor into "/.config" when a job runs
// without HOME. Every writer of the user's settings (the profile, the recent files, the window
// layouts, the dialogs' values) opens them through the folder the programs set at start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include <optional>

#include "util/settings.h"

namespace {

// Sets or removes an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    if (value)
      qputenv(name, *value);
    else
      qunsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      qputenv(name_, *old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

QString DatabaseHome() {
  const passwd* p = ::getpwuid(::getuid());
  return p && p->pw_dir ? QDir::cleanPath(QString::fromLocal8Bit(p->pw_dir)) : QString();
}

TEST(UserSettingsFolder, OnlyAbsoluteFoldersCountAndTheUsersHomeStandsInForAMissingHome) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray home = QFile::encodeName(dir.path());
  const QString database = DatabaseHome();
  ASSERT_FALSE(database.isEmpty());
  const QString databaseConfig = database == QLatin1String("/") ? QStringLiteral("/.config") : database + "/.config";
  const std::optional<QByteArray> unset;
  struct Case {
    const char* name;
    std::optional<QByteArray> config, home;
    QString folder;
  } cases[] = {
      {"both set", home + "/cfg", home, dir.path() + "/cfg"},
      {"XDG_CONFIG_HOME with .. in it", home + "/a/../cfg/", home, dir.path() + "/cfg"},
      {"XDG_CONFIG_HOME unset", unset, home, dir.path() + "/.config"},
      {"XDG_CONFIG_HOME empty", QByteArray(), home, dir.path() + "/.config"},
      {"XDG_CONFIG_HOME relative", QByteArray("rel"), home, dir.path() + "/.config"},
      {"XDG_CONFIG_HOME ./relative", QByteArray("./cfg"), home, dir.path() + "/.config"},
      {"HOME unset", unset, unset, databaseConfig},
      {"HOME empty", unset, QByteArray(), databaseConfig},
      {"HOME relative", QByteArray("rel"), QByteArray("home"), databaseConfig},
      {"HOME unset, XDG_CONFIG_HOME absolute", home + "/cfg", unset, dir.path() + "/cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedVariable config("XDG_CONFIG_HOME", c.config);
    const ScopedVariable homeVariable("HOME", c.home);
    EXPECT_EQ(UserSettingsFolder(), c.folder);
  }
}

TEST(UserSettingsFolder, TheProgramsSetItForEveryUserSettingsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString before = UserSettingsFolder();
  {
    const ScopedVariable config("XDG_CONFIG_HOME", QByteArray("relative"));
    const ScopedVariable home("HOME", QFile::encodeName(dir.path()));
    UseSettingsFolders();
    const QSettings profile(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Ostrel"), QStringLiteral("Merovan"));
    // Asserted: a write must never reach the user's own settings.
    ASSERT_EQ(profile.fileName(), dir.path() + "/.config/Ostrel/Merovan.ini");
    EXPECT_TRUE(WriteRegistryString(QStringLiteral("Settings"), QStringLiteral("Probe"), QStringLiteral("1")));
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/.config/Ostrel/Merovan.ini"));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/relative"));
  }
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, before);
}

}  // namespace
