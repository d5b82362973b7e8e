#pragma once
// Project-assistant files (.mpa): the reader of their values, and the project that the
// command-line jobs work on (its log file, a new workspace, an update from its ECU extracts).
#include <QFile>

#include "platform/imex/output_guard.h"
#include "platform/xml/atomic_file.h"
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/com/hresult.h"
#include "util/macro_expansion.h"

class VWorkspace;

// The values of one project-assistant file, paths made absolute against the file's folder
// (texts written with "\" read as well). Folder values end with "/". Every load starts from
// empty values: nothing of a previously loaded file stays.
class VApplProjectAssistantFileReader {
 public:
  void Clear();
  // Throws ComError: 10096/10095 when the file does not parse (with file, line and column),
  // 10097 (0x8003000D) when its root is not "ProjectAssistant".
  void Load(const QString& path);

  QString projectFile, projectName, workspaceFile, ecucFile, multiEcuFile;
  QString sipFolder, genDataFolder, sourceFolder, serviceComponentsFolder, autosarFolder, logsFolder, ecucFolder;
  QString torvikPath, cfgPath, pntPath;
  QStringList ecuExtractFiles;
  QString variantSetPackage, variantSetName, variantSetFile;
  QString oemCommunicationExtract, selectiveImport, objectLocking, importModePreset, platformDevelopmentFunctions;

  // A text of the file resolved against its folder; empty stays empty.
  QString Resolve(const QString& text, bool folder) const;
  // Every file the values name (the project file, its workspace file, the ECU extracts, ...):
  // what a job reads, which none of its outputs may write over.
  QStringList Files() const;
};

// The project of the command-line jobs.
class VProjectAssistantWrapper {
 public:
  // Throws ComError 10110 (STG_E_FILENOTFOUND) for a missing file, else the reader's errors.
  void LoadProjectFile(const QString& path);
  const VApplProjectAssistantFileReader& Project() const { return reader_; }

  // The log file in the project's Logs folder (UTF-8 with byte-order mark, replaced); one that
  // cannot be opened fails the job before it writes anything. The lines are kept until CloseLog
  // writes them, on their own after any save of the job: the log is no file of the workspace.
  void OpenLog(const QString& fileName);
  // Writes the log; false (the reason in LogError) when it cannot be written. After a save of the
  // job (NoteSaved) the reason says that the workspace was saved.
  bool CloseLog();
  // The job's workspace was saved: its log cannot undo that.
  void NoteSaved(const QString& workspaceFile);
  // The reason the log of the last job could not be written (empty when it was); cleared by OpenLog.
  QString LogError() const;
  // A line of the job; may be called from any thread. Written as it stands.
  void OnOutputLine(const QString& text);
  QString LogPath() const;
  // The files of the project loaded last (VApplProjectAssistantFileReader::Files), which none of
  // a job's outputs may write over.
  QStringList InputFiles() const;

  // Forgets the values of earlier loads (the update copy's as well), then loads.
  void SetProjectFile(const QString& path);
  // SelectiveImport, ObjectLocking and ImportModePreset are all given.
  bool IsProjectSettingsComplete() const;

  // The n job: loads the file, logs to "PntNewWsp.log" and gives the project's workspace the
  // project's ECU project (CreateWorkspace). Errors are written to the log and raised as ComError.
  void NewWorkspace(const QString& path, VWorkspace& workspace);
  // The project's ECU project, made in the workspace's default package for ECU projects, refers
  // to the project file and takes its files. The open workspace of the project takes it in place
  // and is saved; an existing workspace file is opened and keeps every file it lists; a missing
  // one is created. A run that fails leaves no new file behind.
  void CreateWorkspace(VWorkspace& workspace);
  // The update of the u and s jobs on the open workspace of the project: the ECU project named
  // like the project (else the workspace's first, else a new one) refers to the project file and
  // takes the project's files that the workspace does not list yet, with the project's import
  // settings. Errors are written to the log and raised as ComError.
  void UpdateProject(VWorkspace& workspace, bool silent);
  // The merge job's import: the input files of the project file loaded last (its ECU extracts,
  // or its multiple-ECU file) that the open workspace does not hold yet go into it through the
  // import run of "Import from XML", without a window and for no ECU project, with the import
  // settings of the workspace and that project file. False when the workspace holds them all.
  // Raises ComError when a file is missing or the import fails (then the model is as it was).
  bool MergeProjectFiles(VWorkspace& workspace);

 private:
  void UpdateEcuProject(VWorkspace& workspace, bool silent);
  VApplProjectAssistantFileReader reader_;
  // The update copy of the project file, once one was read; until SetProjectFile.
  std::unique_ptr<VApplProjectAssistantFileReader> secondary_;
  mr::imex::OutputGuard LogGuard() const;
  mutable std::mutex logMutex_;
  QString logPath_;           // empty: no log open
  QByteArray logBytes_;       // what the log holds so far
  QString logSaved_;          // the workspace file a save of the job wrote (empty: none)
  QString logError_;
};

VProjectAssistantWrapper& GetProjectAssistant();
// The folders of a project-assistant file (absolute path), for the placeholders of command lines
// and the external file watcher; nothing when it does not read.
std::optional<ProjectAssistantFolders> ReadProjectAssistantFolders(const QString& path);
// True for a valid AUTOSAR short name: a letter, then letters, digits and "_", at most 128 in all.
bool IsAutosarIdentifier(const QString& name);
