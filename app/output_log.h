#pragma once
// The design program's sink for the object server's output lines: each line goes to the
// action view of the output window. After a workspace was created, the server's open and
// close lines of that new workspace are not shown; the lines of any other workspace are.
#include <QString>

#include "platform/com/unknown.h"
#include "platform/objsrv/events.h"

namespace mr::imex {
class ImExServer;
}
namespace mr::objsrv {
class Model;
}

class VAppOutputLog : public mr::com::ComObject<mr::objsrv::IMerovanBOEvents> {
 public:
  // Operations of the server's line events.
  enum Operation { kGeneric = 0, kCreate = 1, kOpen = 2, kClose = 3, kSave = 4 };

  HRESULT MerovanBOOutputLine(const QString& text, int operation, int category) override;
  // Line events of the other servers (import/export, generator service, MCF).
  HRESULT OutputLine(const QString& text, int messageCategory, int viewCategory);
  HRESULT ServerOutputLine(const QString& text, int category);

  // The workspace object tells the log which workspace it creates or opens next: the hiding
  // applies to the open of the workspace just created only.
  static void WorkspaceCreated(const QString& path);
  static void OpeningWorkspace(const QString& path);
  // The last workspace operation of the server's lines (process-wide).
  static int LastOperation();
  static void ResetLastOperation();

 private:
  static HRESULT Write(const QString& text, int error, int view, int flag);
};

// Sets up an import/export server of the design program on `model`: its lines go to the action
// view of the output window, those of a failure as errors.
void ConnectImExServer(mr::imex::ImExServer& imex, mr::objsrv::Model* model);
