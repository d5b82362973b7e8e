#pragma once
// MRSwcGen's driver: command line, completeness check and console texts. The run over the model
// servers builds on it.
#include <QList>
#include <QString>
#include <QStringList>
#include "console/console_args.h"
#include "console/console_tool.h"

#include "console/swcgen_job.h"

namespace swcgen {

class VGenerator : public VConsoleTool {
 public:
  VGenerator();

  // Fills the job; false ends the program with exit code 1 (also after -h and -V).
  // `args` are the arguments after the program name.
  bool ParseCommandLine(const QStringList& args);
  // The completeness check after parsing; prints its message and the usage text on failure.
  bool CheckParameters();

  void PrintUsage() override;


  const Job& job() const { return job_; }
  Job& job() { return job_; }
  const QString& programName() const { return programName_; }
  const QString& generatorName() const { return generatorName_; }

 private:
  QString BannerText() const override;
  QString TimeStampFormat(bool finished) const override;
  bool HandleOption(const QString& name, const QString& value);

  Job job_;
  QString programName_;
  QString generatorName_;
};

}  // namespace swcgen
