#pragma once
// One application object for a widget test program (the platform and ui tests), created on first use.
#include <QApplication>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void EnsureGuiTestApp() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
  }
}
