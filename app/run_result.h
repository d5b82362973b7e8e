#pragma once
// The outcome of a run of the design program: its run code (an HRESULT-style value, 0 success),
// whether a failing code is reported at exit, and the error texts; the result file that batch
// callers read, and the 8-bit process exit code of a run code.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "platform/com/hresult.h"

// Run codes of the program.
constexpr HRESULT kRunFailedStart = HRESULT(0xC0500001);
constexpr HRESULT kRunUpdateNotSaved = HRESULT(0xC0D00005);
constexpr HRESULT kRunPassThroughCount = HRESULT(0xC0D00007);
constexpr HRESULT kRunPassThroughNoWorkspace = HRESULT(0xC0D00009);
constexpr HRESULT kRunJobNotAvailable = E_NOTIMPL;

class VRunResult {
 public:
  HRESULT runCode = kRunFailedStart;
  bool writeResult = true;
  QString jobWorkspacePath;
  QString errorMessage;
  QString errorDescription;

  void SetError(HRESULT code, const QString& message, const QString& description);
  // Every save reported after start-up counts: an in-place save of the job's workspace turns
  // "update not yet saved" into success, whatever saves came before it.
  void OnWorkspaceSaved(const QString& path, bool inPlace);
};

// The result file: UTF-16 little endian with byte-order mark, CRLF line ends, the texts
// XML-escaped. An empty path writes nothing; false when the file cannot be written or is
// refused: a file of one of the workspaces the run used, one of `inputs` (the files the job
// read, such as a project's ECU extracts or the cpp job's settings file, and its other outputs),
// a file of another workspace in reach, a pipe, a device, a broken link. `error` says why.
bool WriteResultFile(const QString& path, const VRunResult& result, const QStringList& workspaces = {},
                     QString* error = nullptr, const QStringList& inputs = {});
// The content of the result file (before encoding) at the given timestamp.
QString ResultFileText(const VRunResult& result, const QString& timestamp);
// The process exit code of a run code: 0 for 0; otherwise the low byte, or 255 when the low
// byte is 0, so that a failing run never exits with 0.
int ExitCodeOf(HRESULT runCode);
