#pragma once
// The settings profile of the program family: per-machine values (system scope) are defaults,
// per-user values (user scope) override them; both are INI files of QSettings named after the
// family's registry key ("Ostrel\\Merovan" gives the organisation "Ostrel" and the application
// "Merovan"). Sections are groups: "CommonSettings/<section>" is shared by the family's
// programs, "<profile>/<section>" is the design program's own profile.
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

#include <cstdint>

// The folders of the settings files, set once at start-up by every program, after the
// application object exists:
// - the user's (UserSettingsFolder);
// - an installed program's machine values: cmake --install writes them (installation time and
//   folder) to <prefix>/etc/xdg, beside the programs' folder <prefix>/bin, where the system scope
//   does not look by default. When that file exists the system scope reads there instead; a
//   program run from its build folder keeps the system's own (/etc/xdg).
void UseSettingsFolders();
// The folder of the user's settings files: $XDG_CONFIG_HOME where it is an absolute path, else
// ".config" in the user's home ($HOME where it is an absolute path, else the home the user
// database names). A relative or empty XDG_CONFIG_HOME or HOME is passed over, as the base
// folder rules say: settings never land in the folder a program was started in (a workspace's,
// say), nor in "/.config" for a job started without HOME. Empty where the user has no home.
QString UserSettingsFolder();

// Registry key and profile name that the application shell sets before any settings function
// runs (defaults "Ostrel\\Merovan" and "MerovanPNT4").
void SetSettingsIdentity(const QString& registryKey, const QString& profileName);
QString SettingsRegistryKey();
QString SettingsProfileName();
// "Software\\" + registry key: the family key path that the installation-time functions take.
QString FamilyKeyPath();
// The file of the machine-wide values of the family (what the start-up check reads).
QString MachineSettingsFile();
// The file of the user's values of the family (where every value for the user is written).
QString UserSettingsFile();
// That file opened for the callers that keep their own keys in it (the recent files, the
// generator's script parameters), with the machine values behind it as settings fall back.
std::unique_ptr<QSettings> OpenUserSettingsFile();
// Writes a numbered list of the design program's own profile (a dialog's recent files): `entry`
// ("File%1") numbered from 1 to `count` in section `group`, the entries past the list's end
// removed; only those lines of the user's file change. False, with the reason, where the file
// cannot be written.
bool WriteProfileList(const QString& group, const QString& entry, int count, const QStringList& list, QString* error);

// Settings shared by the family's programs (machine value first, user value overrides).
std::uint32_t ReadRegistryValueMachineThenUser(const QString& section, const QString& valueName,
                                               std::uint32_t defaultValue);
void ReadRegistryStringMachineThenUser(QString& out, const QString& section, const QString& valueName,
                                       const QString& defaultValue);
// Written for the user. The value 0xFFFFFFFF (-1) deletes the value; a null text deletes it.
// False, with the reason, where the user's settings file cannot be written.
bool WriteRegistryDword(const QString& section, const QString& valueName, std::uint32_t value, QString* error = nullptr);
bool WriteRegistryString(const QString& section, const QString& valueName, const QString& text, QString* error = nullptr);
// A number from the user's own profile section only; 0 when missing.
std::uint32_t ReadUserRegistryDword(const QString& section, const QString& valueName);
// A value of the family key itself (machine first, user overrides).
QString ReadFamilyStringMachineThenUser(const QString& valueName, const QString& defaultValue);
// The installation folder; true when it is not empty.
bool ReadInstallPath(QString& out);

// Installation time. `familyKeyPath` is FamilyKeyPath().
// False when the machine values hold no "InstallTime"; otherwise `changed` tells whether the
// user's copy differs (or the user has no settings yet).
bool ReadInstallTime(const QString& familyKeyPath, bool& changed);
// Deletes the design program's own user sets (its profile), keeping numbered settings sets,
// keys named after program versions, "CommonSettings" and every key of the family's other
// programs. Always true.
bool ResetUserProfileSettings(const QString& familyKeyPath);
// Deletes the user key named after the running program's version; true when it was deleted.
bool DeleteCurrentVersionUserKey(const QString& familyKeyPath);
// Copies the machine "InstallTime" to the user; false when there is none.
bool CopyInstallTimeToUser(const QString& familyKeyPath);
// "%d.%d.%d" at the start of the name (anything may follow).
bool IsVersionKeyName(const QString& name);
// "MRSet" followed by a whole number.
bool IsSettingsSetKeyName(const QString& name);

// The start-up check: false when the machine values are missing (the shell then shows message
// 3080 and nothing is reset); otherwise, when the installation time changed, resets the user's
// own sets, deletes the running version's key and copies the installation time.
bool CheckInstallTimeAndReset();

// Version text of the running program as its version keys are named ("4.0.0").
QString RunningProgramVersionText();
