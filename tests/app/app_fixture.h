#pragma once
// Shared pieces of the application tests: one QApplication for the test program, a private
// settings location, and a copy of the demo workspace in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void EnsureAppTestApp() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  // Settings go to a private folder, never to the user's profile.
  static QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  QStandardPaths::setTestModeEnabled(true);
  new QApplication(argc, argv);
}

// The demo workspace of samples/ copied into a temporary folder; Mcf() is its workspace file.
class DemoCopy {
 public:
  DemoCopy() {
    const QDir src(QStringLiteral(MR_SOURCE_DIR "/samples"));
    for (const QString& f : src.entryList(QDir::Files)) QFile::copy(src.filePath(f), dir_.filePath(f));
  }
  QString Mcf() const { return dir_.filePath(QStringLiteral("Demo.mcf")); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QByteArray Read(const QString& name) const {
    QFile f(Path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

 private:
  QTemporaryDir dir_;
};
