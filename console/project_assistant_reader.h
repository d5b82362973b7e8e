#pragma once
// Reader of project-assistant files (.mpa): the values the console tools take from them.
#include <functional>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include "console/console_args.h"

#include "platform/com/hresult.h"

class VProjectAssistantFileReader {
 public:
  // Called before each message is reported (the tools print their banner there); messages are
  // the program's string-table texts, reported through ReportError.
  using MessageOutput = std::function<void(int id, const ConsoleArgs& args)>;
  // The ids of the reader's messages in the program's string table: each tool words them its own way.
  struct MessageIds {
    int notProjectAssistant;  // "%s": the file
    int parserError;          // code, reason, line, column
    int parserErrorInFile;    // code, file, reason, line, column
  };
  static constexpr MessageIds kSwcGenMessages{1040, 1041, 1042};
  static constexpr MessageIds kWspCheckerMessages{1028, 1026, 1027};
  explicit VProjectAssistantFileReader(MessageIds ids, MessageOutput output = {});

  void Clear();
  // 0 on success, otherwise the code that was reported.
  HRESULT Read(const QString& path);

  const QString& GetProjectFilePath() const { return projectFilePath_; }
  const QString& GetProjectName() const { return projectName_; }
  const QString& GetWorkspacePath() const { return workspacePath_; }
  void SetWorkspacePath(const QString& path) { workspacePath_ = path; }
  const QString& GetEcuInputFile() const { return ecuInputFile_; }
  const QString& GetEcucFile() const { return ecucFile_; }
  const QString& GetLegacyEcucFile() const { return legacyEcucFile_; }
  const QString& GetGenDataFolder() const { return genDataFolder_; }
  const QString& GetSourceFolder() const { return sourceFolder_; }
  const QString& GetServiceComponentsFolder() const { return serviceComponentsFolder_; }
  const QString& GetAutosarFolder() const { return autosarFolder_; }
  const QString& GetLogsFolder() const { return logsFolder_; }
  const QString& GetEcucFolder() const { return ecucFolder_; }
  const QString& GetTorvikToolPath() const { return torvikToolPath_; }
  const QString& GetCfgToolPath() const { return cfgToolPath_; }
  const QString& GetPntToolPath() const { return pntToolPath_; }
  bool IsPackageImportFromFile() const { return packageImportFromFile_; }
  bool HasPackageImportMode() const { return hasPackageImportMode_; }
  bool HasEcucSplitter() const { return ecucSplitter_; }
  bool UsesEcucSplitter() const { return ecucSplitter_; }
  // (module name, splitter file), ordered by module name; a name may occur more than once.
  const QList<QPair<QString, QString>>& GetSplitterModules() const { return splitterModules_; }
  const QString& GetOemCommunicationExtract() const { return oemCommunicationExtract_; }
  const QString& GetSelectiveImport() const { return selectiveImport_; }
  const QString& GetObjectLocking() const { return objectLocking_; }
  const QString& GetImportModePreset() const { return importModePreset_; }
  const QString& GetPlatformDevelopmentFunctions() const { return platformDevelopmentFunctions_; }
  const QStringList& GetEcuExtractFiles() const { return ecuExtractFiles_; }
  const QString& GetSipFolder() const { return sipFolder_; }
  const QString& GetVariantSetPackagePath() const { return variantSetPackagePath_; }
  const QString& GetVariantSetName() const { return variantSetName_; }
  const QString& GetVariantSetFile() const { return variantSetFile_; }

  // A path of the file made absolute against the project-assistant file's folder.
  QString ResolvePath(const QString& path, bool folder) const;

 private:
  HRESULT Report(int id, HRESULT code, const ConsoleArgs& args);

  MessageIds ids_;
  MessageOutput output_;
  QString projectFilePath_;
  QString projectName_;
  QString workspacePath_;
  QString ecuInputFile_;
  QStringList ecuExtractFiles_;
  QString sipFolder_;
  QString variantSetPackagePath_;
  QString variantSetName_;
  QString variantSetFile_;
  QString ecucFile_, legacyEcucFile_;
  QString genDataFolder_, sourceFolder_, serviceComponentsFolder_, autosarFolder_, logsFolder_, ecucFolder_;
  QString torvikToolPath_, cfgToolPath_, pntToolPath_;
  bool packageImportFromFile_ = false, hasPackageImportMode_ = false, ecucSplitter_ = false;
  QList<QPair<QString, QString>> splitterModules_;
  QString oemCommunicationExtract_, selectiveImport_, objectLocking_, importModePreset_, platformDevelopmentFunctions_;
};
