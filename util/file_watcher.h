#pragma once
// Watching the external files that the workspace's ECU projects refer to.
//
// An ECU project can name a project-assistant file, which names a service-components folder; the
// ECU project keeps the observed service component files of that folder with the time stamp text
// of their last import. The watcher notices files that were changed, removed or added since the
// model took them in and reports them per ECU project. It has no thread and no timer: it checks
// when it is called, on the UI thread.
//
// File times are local last-write times as "yyyy-MM-dd_HH:mm:ss" texts; a held text of 16
// characters (without seconds) matches any time of that minute.
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "util/file_ops.h"

// One reported file.
struct VFileTimeChange {
  QString path;          // folder followed by the file name
  QString previousTime;  // held time; "-" for a file seen first without a last-import time
  QString currentTime;   // present time; "-" when no longer among the observed files; empty
                         // when the file cannot be examined
  friend bool operator==(const VFileTimeChange&, const VFileTimeChange&) = default;
};
// By path, in code-unit order; writing a path again replaces its entry.
using VFileChangeList = std::map<QString, VFileTimeChange>;
// By ECU project (its identity key); only ECU projects with at least one change.
using VFileChangeMap = std::map<QString, VFileChangeList>;

// What the watcher reads of the workspace. The workspace implements it over its object server;
// the ECU projects are named by their identity keys.
class VIExternalFileSource {
 public:
  struct ObservedFile {
    QString fileName;    // relative to the service-components folder
    QString lastImport;  // time stamp text of the last import, may be empty
    QString path;        // the watcher's: the file inside the folder that the name resolves to
  };
  virtual ~VIExternalFileSource() = default;
  // False while no workspace is open.
  virtual bool HasModel() = 0;
  // The ECU projects of the model, in model order. May throw mr::com::ComError.
  virtual QStringList EcuProjects() = 0;
  // The project-assistant file of the ECU project, resolved against the workspace folder and
  // with its placeholders expanded; empty when it names none.
  virtual QString ProjectFilePath(const QString& ecuProject) = 0;
  // The service-components folder of the project-assistant file (loading it), ending with "/".
  virtual QString ServiceComponentFolder(const QString& ecuProject) = 0;
  // The ECU project's observed service component files, in model order.
  virtual std::vector<ObservedFile> ObservedFiles(const QString& ecuProject) = 0;
  // Brackets every operation of the watcher (the workspace's read access).
  virtual void BeginReadAccess() {}
  virtual void EndReadAccess() {}
};

// GetFileTimeText and CompareFileTimeText (the file time texts the records keep) are in file_ops.h.

// The record kept per ECU project.
struct VExternalFileInfo {
  QString projectFile;                     // as resolved when the record was made
  QString projectFileTime;                 // when last seen changed
  QString serviceComponentFolder;          // when last seen changed; ends with "/"
  std::map<QString, QString> fileTimes;    // path -> held time text
};

class VBaseFileWatcher {
 public:
  // A null source makes a watcher that is off and sees no model.
  explicit VBaseFileWatcher(VIExternalFileSource* source);
  VBaseFileWatcher(const VBaseFileWatcher&) = delete;
  VBaseFileWatcher& operator=(const VBaseFileWatcher&) = delete;
  virtual ~VBaseFileWatcher();

  // Reports the changes of every ECU project (keeps the held times: a change is reported until
  // it is accepted). Does nothing when off or while another operation runs.
  void CheckFiles(VFileChangeMap& changes);
  // Takes the present state of the ECU project's files as the new reference (also when off).
  void AcceptFiles(const QString& ecuProject);
  // Rebuilds the records of all ECU projects; with baseline, the present file times become the
  // reference, so nothing is reported for the files as they are now (also when off).
  void RebuildFileMap(bool baseline);
  // Forgets every record.
  void Clear();

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsBusy() const { return busy_; }
  const std::map<QString, std::shared_ptr<VExternalFileInfo>>& FileMap() const { return fileMap_; }

 protected:
  enum class Mode { Check, Update };
  virtual void CheckItem(const QString& ecuProject, Mode mode, bool& changed, VFileChangeList& list,
                         bool baseline) = 0;
  void UpdateFileMap(VFileChangeMap* changes, Mode mode, bool baseline);

  // Sets busy and holds the read access for the time of one operation.
  class Operation;

  VIExternalFileSource* source_;
  bool enabled_;
  bool busy_ = false;
  std::map<QString, std::shared_ptr<VExternalFileInfo>> fileMap_;
};

class VExternalFileWatcher : public VBaseFileWatcher {
 public:
  using VBaseFileWatcher::VBaseFileWatcher;
  // Adds the changes of one ECU project to the list (entries of the same path are replaced).
  // Does nothing when off or while another operation runs.
  void CheckEcuProject(const QString& ecuProject, VFileChangeList& list);

 protected:
  void CheckItem(const QString& ecuProject, Mode mode, bool& changed, VFileChangeList& list,
                 bool baseline) override;

 private:
  void CheckItemUnguarded(const QString& ecuProject, Mode mode, bool& changed, VFileChangeList& list,
                          bool baseline);
  // The observed files that exist, in model order, each name once.
  std::vector<VIExternalFileSource::ObservedFile> CollectObservedFiles(const QString& ecuProject,
                                                                       const QString& folder);
};
