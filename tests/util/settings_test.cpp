/*
 * Exercises the settings helpers against INI files in a temporary folder. The fixture redirects
 * both QSettings scopes before a test and puts them back afterwards. UserStore and MachineStore
 * open the same files directly, so that a test can plant values without the helpers and check what
 * the helpers wrote. The tests cover which scope wins, how missing or unusable values read, which
 * key names count as versions or sets, and what a changed installation time removes from the
 * user's settings.
 */
#include "util/settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Points the user and system scopes at a private folder for one test.
class SettingsTest : public ::testing::Test {
 protected:
  // setPath affects only QSettings objects made after it, so the redirection has to come before
  // any store is opened. A failed assertion here also keeps the test body from running without a
  // folder of its own.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path() + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, dir_.path() + "/system");
  }
  void TearDown() override {
    // Back to the default locations, so that later tests do not write into a removed folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("/etc/xdg"));
  }
  // With fallbacks on, a key missing from the user's file would be looked up in the system scope
  // too. FirstStartCopiesInstallTime would then find the machine's "2026-01-01" here even if
  // nothing had been copied.
  std::unique_ptr<QSettings> UserStore() {
    auto s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Ostrel", "Merovan");
    s->setFallbacksEnabled(false);
    return s;
  }
  // Fallbacks stay on here; the tests only write through this store, so they don't matter.
  std::unique_ptr<QSettings> MachineStore() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope, "Ostrel", "Merovan");
  }
  // gtest builds a new fixture object for each test, so each one starts with empty stores. The
  // folder is deleted with the fixture, after TearDown.
  QTemporaryDir dir_;
};

TEST_F(SettingsTest, MachineThenUser) {
  EXPECT_EQ(ReadRegistryValueMachineThenUser("Settings", "Console Output", 7), 7u);
  MachineStore()->setValue("CommonSettings/Settings/Console Output", 0);
  // A stored 0 is a real value and must not be mistaken for a missing one, which would give 7.
  EXPECT_EQ(ReadRegistryValueMachineThenUser("Settings", "Console Output", 7), 0u);
  ASSERT_TRUE(WriteRegistryDword("Settings", "Console Output", 1));
  EXPECT_EQ(ReadRegistryValueMachineThenUser("Settings", "Console Output", 7), 1u);
  ASSERT_TRUE(WriteRegistryDword("Settings", "Console Output", 0xFFFFFFFFu));  // -1 deletes
  // With the user's 1 deleted, the machine's 0 shows through again, not the default 7.
  EXPECT_EQ(ReadRegistryValueMachineThenUser("Settings", "Console Output", 7), 0u);

  QString s;
  ReadRegistryStringMachineThenUser(s, "Settings", "WorkingFolder3", "def");
  EXPECT_EQ(s, QStringLiteral("def"));
  ASSERT_TRUE(WriteRegistryString("Settings", "WorkingFolder3", "/work"));
  ReadRegistryStringMachineThenUser(s, "Settings", "WorkingFolder3", "def");
  EXPECT_EQ(s, QStringLiteral("/work"));
  // Writing a null string is the text counterpart of writing -1: the next read gives the default.
  ASSERT_TRUE(WriteRegistryString("Settings", "WorkingFolder3", QString()));
  ReadRegistryStringMachineThenUser(s, "Settings", "WorkingFolder3", "def");
  EXPECT_EQ(s, QStringLiteral("def"));
}

TEST_F(SettingsTest, TextStoredUnderANumbersNameCountsAsMissing) {
  // A plain conversion of this text to a number would give 0; the caller's default 3 must come
  // back instead.
  UserStore()->setValue("CommonSettings/Settings/Console Output", "a long text, not a number");
  EXPECT_EQ(ReadRegistryValueMachineThenUser("Settings", "Console Output", 3), 3u);
}

TEST_F(SettingsTest, UserProfileAndInstallPath) {
  MachineStore()->setValue("MerovanPNT4/Settings/ExperimentalImEx", 1);
  // This read looks at the user's store alone: the machine's 1 is ignored, and a missing value
  // reads as 0.
  EXPECT_EQ(ReadUserRegistryDword("Settings", "ExperimentalImEx"), 0u);
  UserStore()->setValue("MerovanPNT4/Settings/ExperimentalImEx", 1);
  EXPECT_EQ(ReadUserRegistryDword("Settings", "ExperimentalImEx"), 1u);

  QString path;
  EXPECT_FALSE(ReadInstallPath(path));
  MachineStore()->setValue("InstallPath", "/opt/merovan");
  EXPECT_TRUE(ReadInstallPath(path));
  EXPECT_EQ(path, QStringLiteral("/opt/merovan"));
  // The user's path goes before the machine's when both are stored.
  UserStore()->setValue("InstallPath", "/home/u/merovan");
  ReadInstallPath(path);
  EXPECT_EQ(path, QStringLiteral("/home/u/merovan"));
}

TEST_F(SettingsTest, KeyNameTests) {
  // A version name needs three numbers and may carry a suffix; "4.13" has only two. A set name
  // needs "MRSet" in exactly this case, followed by a number.
  for (const char* n : {"4.13.2 (SP1)", "1.2.3", "10.0.1x"}) EXPECT_TRUE(IsVersionKeyName(n)) << n;
  for (const char* n : {"4.13", "a.b.c", "", "MRSet1"}) EXPECT_FALSE(IsVersionKeyName(n)) << n;
  for (const char* n : {"MRSet1", "MRSet12"}) EXPECT_TRUE(IsSettingsSetKeyName(n)) << n;
  for (const char* n : {"MRSetX", "mrset1", "MRSet", ""}) EXPECT_FALSE(IsSettingsSetKeyName(n)) << n;
}

TEST_F(SettingsTest, MissingMachineInstallTimeResetsNothing) {
  // This entry lies in a group that a real reset removes, so its survival shows that no reset took
  // place. An empty installation time counts the same as none.
  UserStore()->setValue("MerovanPNT4/Recent/File1", "/a.mcf");
  EXPECT_FALSE(CheckInstallTimeAndReset());
  MachineStore()->setValue("InstallTime", "");
  EXPECT_FALSE(CheckInstallTimeAndReset());
  EXPECT_TRUE(UserStore()->contains("MerovanPNT4/Recent/File1"));
}

TEST_F(SettingsTest, FirstStartCopiesInstallTime) {
  MachineStore()->setValue("InstallTime", "2026-01-01");
  bool changed = false;
  ASSERT_TRUE(ReadInstallTime(FamilyKeyPath(), changed));
  // The user has no time yet, which counts as a change. Once the check has run, both stores hold
  // "2026-01-01" and the second read reports none.
  EXPECT_TRUE(changed);
  EXPECT_TRUE(CheckInstallTimeAndReset());
  EXPECT_EQ(UserStore()->value("InstallTime").toString(), QStringLiteral("2026-01-01"));
  ASSERT_TRUE(ReadInstallTime(FamilyKeyPath(), changed));
  EXPECT_FALSE(changed);
}

TEST_F(SettingsTest, NewInstallationResetsOnlyThisProgramsSets) {
  MachineStore()->setValue("InstallTime", "new");
  {
    // The inner scope closes this store before the check runs; the result is read through a new
    // one.
    auto u = UserStore();
    u->setValue("InstallTime", "old");
    // The list mixes the groups to be removed with near misses. "4.13.2 (SP1)" is a valid version
    // name but must stay, because only the running version's group goes; the test therefore needs
    // a running version other than that one.
    const QStringList keys{"MRSet1", "MRSet12", "CommonSettings", "COMMONSETTINGS", "4.13.2 (SP1)", "MerovanPNT4",
                           "MRSetX", "Settings", "4.13", "OtherTool", RunningProgramVersionText()};
    // An INI group exists only through its keys, so each one gets a value to make childGroups list
    // it.
    for (const QString& key : keys) u->setValue(key + "/v", 1);
  }
  ASSERT_TRUE(CheckInstallTimeAndReset());
  auto u = UserStore();
  const QStringList groups = u->childGroups();
  for (const char* kept : {"MRSet1", "MRSet12", "CommonSettings", "COMMONSETTINGS", "4.13.2 (SP1)", "MRSetX", "Settings",
                           "4.13", "OtherTool"})
    EXPECT_TRUE(groups.contains(kept)) << kept;
  EXPECT_FALSE(groups.contains("MerovanPNT4"));
  EXPECT_FALSE(groups.contains(RunningProgramVersionText()));
  EXPECT_EQ(u->value("InstallTime").toString(), QStringLiteral("new"));
}

}  // namespace
