#pragma once
// MRWspChecker's driver: command line, parameter check and console texts.
#include <QList>
#include <QString>
#include <QStringList>
#include "console/console_args.h"
#include "console/console_tool.h"

#include "console/wspchecker_job.h"

namespace wspchecker {

class VGenerator : public VConsoleTool {
 public:
  VGenerator();

  // `args` are the arguments after the program name.
  bool ParseCommandLine(const QStringList& args);
  bool CheckParameters();
  // Answers the workspace a project-assistant file names; any other path answers itself.
  bool ResolveProjectAssistantFile(const QString& path, QString* workspacePath);

  void PrintUsage() override;
  void PrintTimeStamp(bool finished);
  QString GetToolSuiteVersionText() const;
  QString BuildUsedLibrariesText() const;

  const Job& job() const { return job_; }
  Job& job() { return job_; }

  static bool IsOptionArgument(const QString& arg);

 private:
  QString BannerText() const override;
  bool ParseKinds(const QString& value, bool included);

  Job job_;
};

}  // namespace wspchecker
