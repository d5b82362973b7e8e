#pragma once
// Reader of project-assistant files (.mpa): the values the console tools take from them.
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include "console/console_args.h"

#include "platform/com/hresult.h"

class VProjectAssistantFileReader {
 public:
  // Called before each message is reported (the tools print their banner there); messages are
  // the program's string-table texts, reported through ReportError.
  using MessageOutput = std::function<void(int id, const ConsoleArgs& args)>;
  explicit VProjectAssistantFileReader(MessageOutput output = {});

  void Clear();
  // 0 on success, otherwise the code that was reported.
  HRESULT Read(const QString& path);

  const QString& GetProjectFilePath() const { return projectFilePath_; }
  const QString& GetProjectName() const { return projectName_; }
  const QString& GetWorkspacePath() const { return workspacePath_; }
  void SetWorkspacePath(const QString& path) { workspacePath_ = path; }
  const QString& GetEcuInputFile() const { return ecuInputFile_; }
  const QStringList& GetEcuExtractFiles() const { return ecuExtractFiles_; }
  const QString& GetSipFolder() const { return sipFolder_; }
  const QString& GetVariantSetPackagePath() const { return variantSetPackagePath_; }
  const QString& GetVariantSetName() const { return variantSetName_; }
  const QString& GetVariantSetFile() const { return variantSetFile_; }

  // A path of the file made absolute against the project-assistant file's folder.
  QString ResolvePath(const QString& path, bool folder) const;

 private:
  HRESULT Report(int id, HRESULT code, const ConsoleArgs& args);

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
};
