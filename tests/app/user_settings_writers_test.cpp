// What the design program keeps for the user on its own (the recent file list, the docking
// layout) changes only its own lines of the user's settings file, and where that file cannot be
// written the user learns it once per run in the output window, while the file stays as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/application.h"
#include "app_fixture.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "tests/util/scripted_runner.h"
#include "util/settings.h"

namespace {

class UserSettingsWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    file_ = UserSettingsFile();
    // Never this machine's own settings: the fixture's private folder.
    ASSERT_TRUE(QDir::cleanPath(file_).startsWith(QDir::cleanPath(qEnvironmentVariable("XDG_CONFIG_HOME")) + u'/'));
    ASSERT_FALSE(qEnvironmentVariable("XDG_CONFIG_HOME").isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file_).absolutePath()));
    QFile::rename(file_, file_ + QStringLiteral(".kept"));
  }
  void TearDown() override {
    QFile::remove(file_);
    QFile::rename(file_ + QStringLiteral(".kept"), file_);
  }
  void Put(const QByteArray& bytes) {
    QFile f(file_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  QByteArray Bytes() const {
    QFile f(file_);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A run of the program: the demo opened, a workspace added to the recent list twice, the window
  // closed (which keeps its layout); answers what the output window said.
  QString Run() {
    VMerovanPNTApp app;
    if (!app.InitInstance({demo_.Mcf()})) return QStringLiteral("<not started>");
    app.AddToRecentFileList(demo_.Path(QStringLiteral("A.mcf")));
    app.AddToRecentFileList(demo_.Path(QStringLiteral("B.mcf")));
    // The list is written on the next turn of the event loop, after the workspace shows.
    QCoreApplication::processEvents();
    app.MainWindow()->close();
    const QString said = app.MainWindow()->Output()->ViewText(0);
    app.ExitInstance();
    return said;
  }
  QString file_;
  DemoCopy demo_;
  ScriptedRunner runner_;
};

TEST_F(UserSettingsWriters, TheRecentListAndTheLayoutChangeOnlyTheirOwnLines) {
  const QByteArray team = "; handed out by the team\r\n[CommonSettings]\r\nSettings\\WorkingFolder3 = C:\\\\Caf\xe9\\\\\r\n"
                          "\r\n# another tool's\r\n[Other]\r\nz = a b\r\n";
  Put(team);
  Run();
  const QByteArray after = Bytes();
  EXPECT_TRUE(after.startsWith(team)) << after.toStdString();
  const QByteArray added = after.mid(team.size());
  EXPECT_EQ(added.count("\n"), added.count("\r\n")) << "the new lines take the file's line ends";
  QSettings s(file_, QSettings::IniFormat);
  s.beginGroup(SettingsProfileName() + QStringLiteral("/Recent File List"));
  EXPECT_EQ(s.value(QStringLiteral("File1")).toString(), demo_.Path(QStringLiteral("B.mcf")));
  EXPECT_EQ(s.value(QStringLiteral("File2")).toString(), demo_.Path(QStringLiteral("A.mcf")));
  s.endGroup();
  EXPECT_FALSE(s.value(QStringLiteral("MainWindow/State")).toByteArray().isEmpty());
}

TEST_F(UserSettingsWriters, WhatCannotBeWrittenIsSaidOncePerRunAndTheFileStays) {
  // Not a settings file (a user's mistaken link, a file another program keeps there).
  const QByteArray foreign = "<?xml version=\"1.0\"?>\n<AUTOSAR/>\n";
  Put(foreign);
  for (int run = 0; run < 2; ++run) {
    const QString said = Run();
    for (const char* what : {"The recent file list", "The window layout"}) {
      const QString text = QLatin1String(what) + QStringLiteral(" could not be written to the settings file ") + file_;
      EXPECT_EQ(said.count(text), 1) << what << " in run " << run << ":\n" << said.toStdString();
    }
    EXPECT_TRUE(said.contains(QStringLiteral("is no settings file"))) << said.toStdString();
    EXPECT_EQ(Bytes(), foreign);
  }
}

}  // namespace
