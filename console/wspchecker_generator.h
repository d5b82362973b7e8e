#pragma once
// MRWspChecker's driver (the checker's twin of MRSwcGen's VGenerator, with options and a job of its
// own): command line, parameter check and console texts.
#include <QList>
#include <QString>
#include <QStringList>
#include "console/console_args.h"
#include "console/console_tool.h"

#include "console/wspchecker_job.h"

namespace wspchecker {

class VCheckerGenerator : public VConsoleTool {
 public:
  VCheckerGenerator();

  // `args` are the arguments after the program name.
  bool ParseCommandLine(const QStringList& args);
  bool CheckParameters();
  // Answers the workspace a project-assistant file names; any other path answers itself.
  bool ResolveProjectAssistantFile(const QString& path, QString* workspacePath);

  void PrintUsage() override;

  const CheckerJob& job() const { return job_; }
  CheckerJob& job() { return job_; }

 private:
  QString BannerText() const override;
  QString TimeStampFormat(bool finished) const override;
  bool ParseKinds(const QString& value, bool included);

  CheckerJob job_;
};

}  // namespace wspchecker
