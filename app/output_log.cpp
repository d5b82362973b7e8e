/*
 * Filters the object server's lines by a process-wide record of the last workspace operation and
 * passes the rest to the output window. A create line starts the hiding, and the path handed to
 * OpeningWorkspace decides whether it still holds when the open line arrives.
 */
#include "app/output_log.h"

#include <QFileInfo>

#include "platform/imex/imex_server.h"
#include "platform/objsrv/model.h"
#include "util/output_window.h"

namespace {
int g_lastOperation = 0;
QString g_createdPath;

QString CanonicalOf(const QString& path) {
  // The canonical path is empty for a file that does not exist, so the absolute path stands in.
  const QFileInfo fi(path);
  const QString c = fi.canonicalFilePath();
  return c.isEmpty() ? fi.absoluteFilePath() : c;
}
}  // namespace

int VAppOutputLog::LastOperation() { return g_lastOperation; }
void VAppOutputLog::ResetLastOperation() {
  g_lastOperation = 0;
  g_createdPath.clear();
}

void VAppOutputLog::WorkspaceCreated(const QString& path) { g_createdPath = CanonicalOf(path); }

// The created path serves one comparison: a second call while the state is still kCreate compares
// with an empty path and ends the hiding.
void VAppOutputLog::OpeningWorkspace(const QString& path) {
  // The open of another workspace than the one just created shows its lines.
  if (g_lastOperation == kCreate && CanonicalOf(path) != g_createdPath) g_lastOperation = 0;
  g_createdPath.clear();
}

HRESULT VAppOutputLog::Write(const QString& text, int error, int view, int flag) {
  if (!GetOutputWindowSink()) return S_FALSE;
  WriteOutputWindowLine(flag, text, view, error);
  return S_OK;
}

HRESULT VAppOutputLog::MerovanBOOutputLine(const QString& text, int operation, int category) {
  const int error = category == 1 ? 1 : 0;
  switch (operation) {
    case kGeneric:
      return Write(text, error, 0, 0);
    case kCreate:
      g_lastOperation = kCreate;
      return Write(text, error, 0, 1);
    case kOpen: {
      const bool hide = g_lastOperation == kCreate;
      g_lastOperation = kOpen;
      return hide ? S_OK : Write(text, error, 0, 1);
    }
    case kClose:
      // The state stays kCreate here, so in create, close, open, close the first three are
      // followed by a visible line only at the last close, since the hidden open sets kOpen.
      if (g_lastOperation == kCreate) return S_OK;
      g_lastOperation = kClose;
      return Write(text, error, 0, 1);
    case kSave:
      g_lastOperation = kSave;
      return Write(text, error, 0, 1);
    default:
      return S_FALSE;
  }
}

HRESULT VAppOutputLog::OutputLine(const QString& text, int messageCategory, int viewCategory) {
  return Write(text, messageCategory, viewCategory, viewCategory == 0 ? 1 : 0);
}

HRESULT VAppOutputLog::ServerOutputLine(const QString& text, int category) {
  return Write(text, category == 1 ? 1 : 0, 0, 1);
}

void ConnectImExServer(mr::imex::ImExServer& imex, mr::objsrv::Model* model) {
  imex.SetObjectServer(model);
  imex.SetOutputLine([](const QString& text, int category) {
    // Any nonzero category is an error here, whereas the server lines above count only 1.
    WriteOutputWindowLine(1, text + u'\n', kOutputViewAction, category ? kOutputError : kOutputMessage);
  });
}
