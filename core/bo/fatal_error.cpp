/*
 * Reports a failure once and ends the process. ReportUncaughtException builds a text from the type
 * name and message and passes it to ReportFatalError, which calls the installed presenter and then
 * the terminator. Both hooks are atomics, and installing null brings back the default.
 */
#include "core/bo/fatal_error.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <new>
#include <typeinfo>

namespace {

void DefaultPresenter(const QString& text, const QString& caption) {
  const QByteArray t = caption.toUtf8() + ": " + text.toUtf8();
  std::fwrite(t.constData(), 1, static_cast<std::size_t>(t.size()), stderr);
  std::fflush(stderr);
}

// _Exit runs no static destructors or atexit handlers, so no further program code runs in a state
// that is already broken.
[[noreturn]] void DefaultTerminator(int code) { std::_Exit(code); }

std::atomic<FatalErrorPresenter> gPresenter{&DefaultPresenter};
std::atomic<FatalErrorTerminator> gTerminator{&DefaultTerminator};
std::atomic<bool> gReporting{false};

}  // namespace

void SetFatalErrorPresenter(FatalErrorPresenter presenter) { gPresenter = presenter ? presenter : &DefaultPresenter; }
void SetFatalErrorTerminator(FatalErrorTerminator terminator) {
  gTerminator = terminator ? terminator : &DefaultTerminator;
}
void ResetFatalErrorGuardForTests() { gReporting = false; }

void ReportFatalError(const QByteArray& text) {
  // Exchange tests and sets in one step, so of two threads failing together just one gets through.
  if (gReporting.exchange(true)) return;
  QString shown;
  try {
    shown = QString::fromUtf8(text);
  } catch (const std::bad_alloc&) {
    shown = QStringLiteral("Assertion failed");
  }
  gPresenter.load()(shown, QStringLiteral("Error"));
  gTerminator.load()(kFatalErrorExitCode);
}

const QByteArray& GetExceptionTypeName(const std::exception& e) {
  static QByteArray name;
  const char* raw = typeid(e).name();
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter. If demangling fails, the
  // raw name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
  name = (status == 0 && demangled) ? QByteArray(demangled.get()) : QByteArray(raw);
  if (name.startsWith("class ")) name.remove(0, 6);
  else if (name.startsWith("struct ")) name.remove(0, 7);
  return name;
}

void ReportUncaughtException(const std::exception& e) {
  QByteArray text;
  try {
    const QByteArray type = GetExceptionTypeName(e);
    text = "Reason for the failure was an uncaught " + type + ".\nError message: " + QByteArray(e.what()) + ".\n";
  } catch (const std::bad_alloc&) {
    text = "Uncaught exception";
  }
  ReportFatalError(text);
}
