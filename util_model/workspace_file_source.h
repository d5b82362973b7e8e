#pragma once
// The external file watcher's view of a workspace model: its ECU projects, their
// project-assistant files (resolved and expanded), the service-components folder those files
// name, and the observed service component files.
#include <map>
#include <memory>

#include "platform/com/comptr.h"
#include "util/file_watcher.h"
#include "util/stored_file_names.h"
#include "core/object/model_fwd.h"

class VModelExternalFileSource : public VIExternalFileSource {
 public:
  // The model may be null (no workspace open); it can be set later.
  explicit VModelExternalFileSource(mr::objsrv::IModel* model = nullptr);
  ~VModelExternalFileSource() override;
  void SetModel(mr::objsrv::IModel* model);

  bool HasModel() override;
  QStringList EcuProjects() override;
  QString ProjectFilePath(const QString& ecuProject) override;
  QString ServiceComponentFolder(const QString& ecuProject) override;
  std::vector<ObservedFile> ObservedFiles(const QString& ecuProject) override;
  void BeginReadAccess() override;
  void EndReadAccess() override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> Find(const QString& key);

  mr::com::ComPtr<mr::objsrv::IModel> model_;
  struct Access;
  std::unique_ptr<Access> access_;
  int accessDepth_ = 0;
};

// The project-assistant file of an ECU project: its stored reference with the placeholders of the
// ECU project expanded, then made absolute against the folder of the workspace file. Empty when it
// stores none.
QString GetProjectFilePath(mr::objsrv::IElement* ecuProject);
// The service component folder the project-assistant file names, with a trailing "/"; empty
// when the file cannot be loaded.
QString ReadServiceComponentFolder(const QString& projectFile);
