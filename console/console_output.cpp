#include "console/console_output.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "util/format.h"
#include "platform/com/comerror.h"
#include "platform/com/system_error_text.h"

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

// The holds of standard output's flushes in force (ConsoleFlushHold).
int& FlushHolds() {
  static int holds = 0;
  return holds;
}

void NoteOutput(bool written) {
  if (!written && !OutputFailed()) OutputFailed() = errno ? errno : EIO;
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
  NoteOutput(written && (FlushHolds() > 0 || std::fflush(stdout) == 0));
}

ConsoleFlushHold::ConsoleFlushHold() { ++FlushHolds(); }

ConsoleFlushHold::~ConsoleFlushHold() {
  if (--FlushHolds() == 0 && !Sink()) NoteOutput(std::fflush(stdout) == 0);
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

namespace {
QString UnspecifiedErrorFormat() { return QStringLiteral("An unspecified error occurred (code 0x%lX)\n"); }
QString ErrorWithCodeFormat() { return QStringLiteral("%s (code 0x%lX)\n"); }
}  // namespace

StringTable WithErrorTexts(StringTable table) {
  table.insert(24219, UnspecifiedErrorFormat());
  table.insert(24220, ErrorWithCodeFormat());
  return table;
}

HRESULT ReportError(HRESULT code, const QString& text) {
  const quint32 hr = quint32(code);
  if (!text.isEmpty())
    ConsoleVPrintf(ErrorWithCodeFormat(), {text, hr});
  else
    ConsoleVPrintf(UnspecifiedErrorFormat(), {hr});
  return code;
}

QString StandardErrorText(HRESULT code) {
  const QString system = mr::com::SystemErrorText(code);
  return system.isEmpty() ? mr::com::FallbackErrorText(code) : system;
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
  // Through the C library's local time, whose zone is read once: a conversion that reads it again
  // looked at the zone file for every item of a generator run, which prints a time stamp each.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32];
  if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%H:%M:%S %Y-%m-%d", &local) == 0) return {};
  return QString::fromLatin1(text);
}
