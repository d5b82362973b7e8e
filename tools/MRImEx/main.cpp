// MRImEx: export and import of AUTOSAR XML on a workspace.
#include <QCoreApplication>
#include <QTextStream>

#include <clocale>
#include <cstdio>

#include "platform/xml/atomic_file.h"
#include "tools/MRImEx/exit_codes.h"
#include "tools/MRImEx/imex_job.h"
#include "util/internal_failure.h"
#include "util/settings.h"

int main(int argc, char** argv) {
  std::setlocale(LC_NUMERIC, "C");
  QCoreApplication app(argc, argv);
  UseSettingsFolders();
  // An interrupted export or import leaves no temporary file beside its target.
  mr::xml::RemoveTemporariesOnSignal();
  mr::xml::FailWritesToClosedReaders();
  QTextStream out(stdout), err(stderr);
  return RunGuardingInternalFailure(
      mrimex::kExitInternal,
      [&]() -> int {
        mrimex::ImExJob job;
        QString error;
        if (!mrimex::ParseCommandLine(app.arguments().mid(1), &job, &error)) {
          err << "MRImEx: " << error << "\n\n" << mrimex::UsageText();
          return mrimex::kExitUsage;
        }
        int code = mrimex::RunJob(job, out, err);
        // Output that did not reach its reader (a full disk, a closed pipe) is a failure.
        out.flush();
        if ((out.status() != QTextStream::Ok || std::fflush(stdout) != 0 || std::ferror(stdout)) &&
            code == mrimex::kExitOk) {
          err << "MRImEx: the output could not be written.\n";
          code = mrimex::kExitOutput;
        }
        return code;
      },
      InternalFailureLineTo(err, "MRImEx"));
}
