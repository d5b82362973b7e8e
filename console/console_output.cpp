#include "console/console_output.h"

#include <cerrno>
#include <cstdio>

#include <QDateTime>

#include "util/format.h"
#include "platform/com/comerror.h"

namespace {

ConsoleSink& Sink() {
  static ConsoleSink sink;
  return sink;
}

// The first error of a write to standard output (errno), 0 while every write went through.
int& OutputFailed() {
  static int error = 0;
  return error;
}

}  // namespace

ConsoleSink SetConsoleSink(ConsoleSink sink) {
  ConsoleSink old = std::move(Sink());
  Sink() = std::move(sink);
  return old;
}

void SetConsoleStringTable(const StringTable* table) { SetProgramStringTable(table); }

void ConsoleWrite(const QString& text) {
  if (!text.isEmpty()) ConsoleWriteBytes(text.toUtf8());
}

void ConsoleWriteBytes(const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  if (Sink()) {
    Sink()(bytes);
    return;
  }
  const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
  if ((std::fflush(stdout) != 0 || !written) && !OutputFailed()) OutputFailed() = errno ? errno : EIO;
}

int ConsoleOutputError() { return OutputFailed(); }

int ConsoleVPrintf(const QString& format, const ConsoleArgs& args) {
  const QString text = FormatText(format, args);
  ConsoleWrite(text);
  return int(text.size());
}

int ConsolePrintResource(int id, const ConsoleArgs& args) {
  return ConsoleVPrintf(LoadResourceString(id), args);
}

HRESULT ReportError(HRESULT code, const QString& text) {
  const quint32 hr = quint32(code);
  if (!text.isEmpty())
    ConsoleVPrintf(QStringLiteral("%s (code 0x%lX)\n"), {text, hr});
  else
    ConsoleVPrintf(QStringLiteral("An unspecified error occurred (code 0x%lX)\n"), {hr});
  return code;
}

QString StandardErrorText(HRESULT code) {
  const quint32 u = quint32(code);
  switch (u) {
    case 0x80004001u: return QStringLiteral("Not implemented");
    case 0x80004002u: return QStringLiteral("No such interface supported");
    case 0x80004003u: return QStringLiteral("Invalid pointer");
    case 0x80004004u: return QStringLiteral("Operation aborted");
    case 0x80004005u: return QStringLiteral("Unspecified error");
    case 0x8000FFFFu: return QStringLiteral("Catastrophic failure");
    case 0x80070005u: return QStringLiteral("Access is denied.");
    case 0x8007000Eu: return QStringLiteral("Not enough memory resources are available to complete this operation.");
    case 0x80070057u: return QStringLiteral("The parameter is incorrect.");
    case 0x80040154u: return QStringLiteral("Class not registered");
    default: break;
  }
  if (u >= 0x80040201u && u <= 0x8004FFFFu)
    return FormatText(QStringLiteral("IDispatch error #%d"), {qint64(u - 0x80040200u)});
  return FormatText(QStringLiteral("Unknown error 0x%0lX"), {u});
}

HRESULT PrintComError(const mr::com::ComError& error) {
  QString text = error.Description();
  if (text.isEmpty()) text = StandardErrorText(error.Error());
  return ReportError(error.Error(), text);
}

HRESULT VOutputLog::OutputLine(const QString& text, int, int) { WriteText(text); return S_OK; }
HRESULT VOutputLog::GenOutputLine(const QString& text, int) { WriteText(text); return S_OK; }
HRESULT VOutputLog::ImExOutputLine(const QString& text, int) { WriteText(text); return S_OK; }
HRESULT VOutputLog::MCFOutputLine(const QString& text, int) { WriteText(text); return S_OK; }
void VOutputLog::WriteText(const QString& text) { ConsoleWrite(text); }

QString ConsoleTimeText() {
  return QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss yyyy-MM-dd"));
}
