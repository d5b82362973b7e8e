#pragma once
// Persistence of workspaces. The object server keeps models in memory; reading and writing the
// workspace file and its AUTOSAR XML files is done by an implementation of this interface that a
// higher layer registers (the import/export module). Without one, Open, Save, SaveAs and
// CreateWorkspace of a model answer E_NOTIMPL with a description.
#include <functional>
#include <memory>

#include <QString>

#include "platform/com/hresult.h"

namespace mr::objsrv {

class Model;

class IWorkspacePersistence {
 public:
  virtual ~IWorkspacePersistence() = default;
  // Creates an empty workspace file at path and sets the model up for it (model is empty);
  // with IModel::kCreateWithFirstSave in flags the file is left to the first save.
  virtual HRESULT CreateWorkspace(Model& model, const QString& path, const QString& projectAssistantPath,
                                  int schemaIndex, int flags) = 0;
  // Reads the workspace file and its documents into the (empty) model: Model::AddDocument for
  // each file, Model::SetWorkspacePath, settings into Model::Settings(). flags as IModel::Open;
  // *note gets what the open did beyond reading (an AUTOSAR 3 workspace's conversion in memory).
  virtual HRESULT Open(Model& model, const QString& path, const QString& projectAssistantPath, int flags,
                       QString* note) = 0;
  // Writes the changed documents (Model::DocumentModified) and the workspace file; the model
  // clears the modified flags after success.
  virtual HRESULT Save(Model& model) = 0;
  // Writes everything under a new workspace path.
  virtual HRESULT SaveAs(Model& model, const QString& path) = 0;
  // Called before a model is emptied by Close (releases what the persistence holds for it).
  virtual void Close(Model& model) {}
  // Whether the workspace file is of an older format that Open does not read; *note gets what
  // was done before it could tell (a save that was interrupted completed).
  virtual HRESULT NeedsConversion(const QString& /*path*/, bool* out, QString* /*note*/) {
    *out = false;
    return S_OK;
  }
  // Replaces the workspace by its current form on disk; *result tells what was done.
  virtual HRESULT Convert(const QString& path, bool deleteObsolete, QString* result) = 0;
};

// Process-wide persistence used by every model (null unregisters).
void RegisterPersistence(std::shared_ptr<IWorkspacePersistence> persistence);
IWorkspacePersistence* RegisteredPersistence();

}  // namespace mr::objsrv
