#pragma once
// Console output of the console tools: every text goes to standard output as UTF-8, exactly as
// formatted (a text is never formatted twice). Tests replace the sink to capture the output.
#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include "console/console_args.h"

#include "platform/com/hresult.h"
#include "util/string_resources.h"

namespace mr::com {
class ComError;
}

using ConsoleSink = std::function<void(const QByteArray&)>;

// Replaces the sink (an empty function restores standard output); returns the previous one.
ConsoleSink SetConsoleSink(ConsoleSink sink);

// The program's string table (one per program), which LoadResourceString and
// ConsolePrintResource read before the built-in texts.
using StringTable = QHash<int, QString>;
void SetConsoleStringTable(const StringTable* table);
// The table with the two texts ReportError writes added (24219 and 24220), which every tool's
// table holds.
StringTable WithErrorTexts(StringTable table);

// Writes the text unchanged.
void ConsoleWrite(const QString& text);
// Writes bytes as they are (a child's output, already UTF-8).
void ConsoleWriteBytes(const QByteArray& bytes);
// Each write goes out at once (a reader sees each line as it is printed), but while one of these
// lives the writes wait in standard output's buffer and go out together once the last one ends:
// for a stretch that prints thousands of short texts one after the other with nothing between.
class ConsoleFlushHold {
 public:
  ConsoleFlushHold();
  ~ConsoleFlushHold();
  ConsoleFlushHold(const ConsoleFlushHold&) = delete;
  ConsoleFlushHold& operator=(const ConsoleFlushHold&) = delete;
};
// The error (errno) of the first write to standard output that failed (a full disk, a closed
// pipe), 0 while none did: a run whose output was lost has failed.
int ConsoleOutputError();
// Formats and writes; returns the number of characters written.
int ConsoleVPrintf(const QString& format, const ConsoleArgs& args = {});
int ConsolePrintResource(int id, const ConsoleArgs& args = {});

// 24220 "%s (code 0x%lX)\n" with a text, 24219 without; returns the code.
HRESULT ReportError(HRESULT code, const QString& text);
// The error's description, or the standard text of its code, through ReportError.
HRESULT PrintComError(const mr::com::ComError& error);
// The standard text of a code: "IDispatch error #%d" for 0x80040201..0x8004FFFF, the known
// system texts, else "Unknown error 0x%0lX".
QString StandardErrorText(HRESULT code);

// The text-event sink of the servers: each line is written to the console as it stands.
class VOutputLog {
 public:
  HRESULT OutputLine(const QString& text, int messageCategory, int viewCategory);
  HRESULT GenOutputLine(const QString& text, int category);
  HRESULT ImExOutputLine(const QString& text, int category);
  HRESULT MCFOutputLine(const QString& text, int category);
  static void WriteText(const QString& text);
};

// Local time as "%H:%M:%S %Y-%m-%d".
QString ConsoleTimeText();
