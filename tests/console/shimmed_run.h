#pragma once
// A program of the tool family started as users start it (a process of its own, offscreen or
// without a display, a settings home of the test's own, no session bus), in a folder, with the
// rename shim (stop_at_rename.c) preloaded where `shim` gives its settings.
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct ShimmedRun {
  int code = -1;  // -1: the program did not end normally (killed)
  QString out;
};

// The environment of such a program.
inline QProcessEnvironment ShimmedEnvironment(const QString& home, const QMap<QString, QString>& shim = {},
                                              bool withoutDisplay = false) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  if (withoutDisplay)
    for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(QLatin1String(v));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  // What a run registers for the user (-Register) lands there too, never in the user's own.
  env.insert(QStringLiteral("XDG_DATA_HOME"), home);
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  if (!shim.isEmpty()) {
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(MR_STOP_AT_RENAME));
    // A program built with the address sanitizer wants its runtime first; the shim only wraps
    // the renames, so the order does not matter to it.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("verify_asan_link_order=0"));
    for (auto it = shim.begin(); it != shim.end(); ++it) env.insert(it.key(), it.value());
  }
  return env;
}

// The shim's settings counting only the renames onto files below folder, not those of the
// settings home (which a program writes in some runs and leaves in others, as what it holds
// changes or stays): the folder's own name, unique for a temporary folder, in every spelling of
// its path.
inline QMap<QString, QString> RenamesBelow(const QString& folder, QMap<QString, QString> shim) {
  shim.insert(QStringLiteral("SHIM_MATCH"), u'/' + QFileInfo(folder).fileName() + u'/');
  return shim;
}

// A program of the family by its name (or any program by its absolute path), run to its end.
inline QString ProgramPath(const QString& program) {
  return program.startsWith(u'/') ? program : QStringLiteral(MR_BINARY_DIR "/bin/") + program;
}

inline ShimmedRun RunShimmed(const QString& dir, const QString& home, const QString& program, const QStringList& args,
                             const QMap<QString, QString>& shim = {}, bool withoutDisplay = false) {
  QProcess p;
  p.setProcessEnvironment(ShimmedEnvironment(home, shim, withoutDisplay));
  p.setWorkingDirectory(dir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(ProgramPath(program), args);
  EXPECT_TRUE(p.waitForFinished(60000)) << program.toStdString() << " did not end";
  if (p.state() != QProcess::NotRunning) {
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}
