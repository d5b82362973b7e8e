#include "console/console_persistence.h"

#include <memory>

#include "platform/com/comerror.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/persistence.h"

namespace console_servers {

namespace {

class ReadingPersistence final : public mr::objsrv::IWorkspacePersistence {
 public:
  HRESULT CreateWorkspace(mr::objsrv::Model&, const QString&, const QString&, int) override {
    return mr::com::Fail(E_NOTIMPL, QStringLiteral("The console tools create no workspace."));
  }
  HRESULT Open(mr::objsrv::Model& model, const QString& path, const QString&) override {
    mr::imex::LoadedWorkspace ws;
    mr::imex::ReadError error;
    if (!mr::imex::LoadWorkspace(path, &ws, &error)) return mr::com::Fail(MR_E_FILE_FORMAT, error.Text());
    for (mr::imex::LoadedDocument& d : ws.documents) model.AddDocument(d.path, std::move(d.tree));
    model.SetWorkspacePath(ws.mcfPath);
    return S_OK;
  }
  HRESULT Save(mr::objsrv::Model& model) override {
    for (int i = 0; i < model.DocumentCount(); ++i)
      if (model.DocumentModified(i))
        return mr::com::Fail(MR_E_FILE_WRITE, QStringLiteral("The changed file '%1' cannot be written by the console tools.")
                                                  .arg(model.DocumentPath(i)));
    return S_OK;
  }
  HRESULT SaveAs(mr::objsrv::Model&, const QString&) override {
    return mr::com::Fail(E_NOTIMPL, QStringLiteral("The console tools save no workspace under another name."));
  }
};

}  // namespace

void InitConsoleServers() {
  mr::objsrv::InitObjectServer();
  if (!mr::objsrv::RegisteredPersistence())
    mr::objsrv::RegisterPersistence(std::make_shared<ReadingPersistence>());
}

}  // namespace console_servers
