// MRImEx: export and import of AUTOSAR XML on a workspace.
#include <QCoreApplication>
#include <QTextStream>

#include <clocale>
#include <exception>

#include "tools/MRImEx/exit_codes.h"
#include "tools/MRImEx/imex_job.h"

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication app(argc, argv);
  QTextStream out(stdout), err(stderr);
  try {
    mrimex::ImExJob job;
    QString error;
    if (!mrimex::ParseCommandLine(app.arguments().mid(1), &job, &error)) {
      err << "MRImEx: " << error << "\n\n" << mrimex::UsageText();
      return mrimex::kExitUsage;
    }
    return mrimex::RunJob(job, out, err);
  } catch (const std::exception& e) {
    err << "MRImEx: internal failure: " << e.what() << '\n';
  } catch (...) {
    err << "MRImEx: internal failure\n";
  }
  return mrimex::kExitInternal;
}
