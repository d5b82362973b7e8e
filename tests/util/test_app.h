#pragma once
// One application object for the whole util test program: widget tests need a QApplication, and
// the process and file-watching tests need an event loop. Created on first use, never destroyed.
#include <QApplication>
#include <QCoreApplication>
#include <QString>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QCoreApplication* EnsureTestApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "test_util";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
  return QCoreApplication::instance();
}
