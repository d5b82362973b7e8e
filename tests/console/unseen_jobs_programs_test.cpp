// Every job of the design program's command line started where no one sees a window, as a job
// scheduler, a CI job or a bus starts it: offscreen, and without any display. Each job ends by
// itself, on a good input and on a bad one, with its exit code; what it would say in a box is on
// the console (and in the result file or its log), a question gets the answer of the job's silent
// form, and it writes exactly the files it makes or changes: nothing but the result file when it
// refuses or fails. What a job writes holds nothing the schema refuses.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "shimmed_run.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

namespace {

const QString kUnseenSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

struct UnseenCase {
  const char* name;
  QStringList args;
  // The project's workspace made before the job (-n of the project without its ECU extract), so
  // that an update has the extract to import.
  bool workspaceMade;
  // The plain start keeps its window for its user or its automation client: offscreen it runs
  // on; without a display it says so and ends.
  bool withoutDisplayOnly;
  int exit;
  const char* says;        // on the console, and in each of `holding`
  const char* resultCode;  // the run code in result.xml; null: no result file
  QStringList holding;
  QStringList written;
};

TEST(UnseenJobs, EveryJobEndsByItselfOffscreenAndWithoutADisplay) {
  const QStringList made = {"DemoEcu.mcf", "DemoEcu.settings.ini", "Document1.arxml", "Logs/PntUpdateWsp.log"};
  const QString result = QStringLiteral("result.xml");
  const QStringList refused = {result};
  const UnseenCase cases[] = {
      {"help", {"-help", "-l", result}, false, false, 1, "USAGE:", nullptr, {}, {}},
      {"Register", {"-Register"}, false, false, 0, "", nullptr, {}, {}},
      {"Unregister", {"-Unregister"}, false, false, 0, "", nullptr, {}, {}},
      // The update with user interface asks whether to save and close; the answer is that of -s.
      {"u", {"-u", "DemoEcu.mpa", "-l", result}, true, false, 0,
       "Save and close now?\nYes: no one sees a window to answer in, so the update is saved and the job ends, as with -s.",
       nullptr, {"Logs/PntUpdateWsp.log"}, made},
      {"u, project missing", {"-u", "Missing.mpa", "-l", result}, false, false, 2, "Unable to load project file", "-2147287038",
       {result}, refused},
      {"u, workspace missing", {"-u", "DemoEcu.mpa", "-l", result}, false, false, 1, "DemoEcu.mcf", "-1068498943", {result},
       {result, "Logs/PntUpdateWsp.log"}},
      {"s", {"-s", "DemoEcu.mpa", "-l", result}, true, false, 0, "DemoEcu.mcf saved.", nullptr, {"Logs/PntUpdateWsp.log"}, made},
      {"s, project missing", {"-s", "Missing.mpa", "-l", result}, false, false, 2, "Unable to load project file", "-2147287038",
       {result}, refused},
      {"n", {"-n", "DemoEcu.mpa", "-l", result}, false, false, 0, "", nullptr, {},
       {"AR_PlatformTypes_AR4.arxml", "ApplicationPortInterfaces_4.6.0.arxml", "DemoEcu.mcf", "DemoEcu.settings.ini",
        "Document1.arxml", "Logs/PntNewWsp.log", "ServicePortInterfaces_4.6.0.arxml"}},
      {"n, project missing", {"-n", "Missing.mpa", "-l", result}, false, false, 2, "Unable to load project file", "-2147287038",
       {result}, refused},
      {"a", {"-a", "job", "copy/Copy.mcf", "Demo.mcf", "MCF_AUTOSAR_460", "-l", result}, false, false, 0, "copy/Copy.mcf opened.",
       nullptr, {},
       {"copy/Components.arxml", "copy/Composition.arxml", "copy/Copy.mcf", "copy/Copy.settings.ini", "copy/DataTypes.arxml",
        "copy/PortInterfaces.arxml"}},
      {"a, workspace missing", {"-a", "job", "copy/Copy.mcf", "Missing.mcf", "MCF_AUTOSAR_460", "-l", result}, false, false, 1,
       "Missing.mcf", "-1068498943", {result}, refused},
      {"m with f", {"-m", "Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "merge.log"}, false, false, 0, "Demo.mcf saved.", nullptr,
       {}, {"Demo.mcf", "Demo.settings.ini", "merge.log"}},
      {"m with f, workspace missing", {"-m", "Missing.mcf", "DemoEcu.mpa", "-f", "All", "-l", "merge.log"}, false, false, 1,
       "Missing.mcf", nullptr, {"merge.log"}, {"merge.log"}},
      {"m", {"-m", "Demo.mcf", "DemoEcu.mpa", "-l", result}, false, false, 1, "The command-line job 'm' is not available",
       "-2147467263", {result}, refused},
      {"m, files missing", {"-m", "Missing.mcf", "Missing.mpa", "-l", result}, false, false, 1,
       "The command-line job 'm' is not available", "-2147467263", {result}, refused},
      {"cm", {"-cm", "Demo.mcf", "DemoEcu.mpa", "-l", result}, false, false, 1, "The command-line job 'cm' is not available",
       "-2147467263", {result}, refused},
      {"cm, workspace missing", {"-cm", "Missing.mcf", "DemoEcu.mpa", "-l", result}, false, false, 1,
       "The command-line job 'cm' is not available", "-2147467263", {result}, refused},
      {"hm", {"-hm", "Demo.mcf", "DemoEcu.mpa", "-l", result}, false, false, 1, "The command-line job 'hm' is not available",
       "-2147467263", {result}, refused},
      {"hm, workspace missing", {"-hm", "Missing.mcf", "-l", result}, false, false, 1,
       "The command-line job 'hm' is not available", "-2147467263", {result}, refused},
      {"evs", {"-evs", "DemoEcu.mpa", "v", "-l", result}, false, false, 1, "The command-line job 'evs' is not available",
       "-2147467263", {result}, refused},
      {"evs, project missing", {"-evs", "Missing.mpa", "v", "-l", result}, false, false, 1,
       "The command-line job 'evs' is not available", "-2147467263", {result}, refused},
      {"cpp", {"-l", result, "-cpp", "DemoEcu.mpa", "DemoEcu", "TypeChoice=PlatformTypes", "1", "/Mappings/EcuMaps", "mapping.txt"},
       true, false, 0, "DemoEcu.mcf saved.", nullptr, {}, {"Document1.arxml", "mapping.txt"}},
      {"cpp, project missing", {"-l", result, "-cpp", "Missing.mpa", "DemoEcu", "TypeChoice=PlatformTypes", "1", "x", "mapping.txt"},
       false, false, 9, "Unable to load project file", "-1060110327", {}, refused},
      {"cpp, five values", {"-l", result, "-cpp", "DemoEcu.mpa", "2", "3", "4", "5"}, false, false, 7, "", "-1060110329", {},
       refused},
      {"plain start", {"Demo.mcf", "-l", result}, false, true, 1, "no display", nullptr, {}, {}},
      {"plain start, workspace missing", {"Missing.mcf", "-l", result}, false, true, 1, "no display", nullptr, {}, {}},
  };
  QTemporaryDir home;
  for (const UnseenCase& c : cases)
    for (const bool withoutDisplay : {false, true}) {
      if (c.withoutDisplayOnly && !withoutDisplay) continue;
      SCOPED_TRACE(std::string(c.name) + (withoutDisplay ? ", no display" : ", offscreen"));
      QTemporaryDir dir;
      for (const QString& f : QDir(kUnseenSamples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(kUnseenSamples + f, dir.filePath(f)));
      for (const char* f : {"DemoEcu.mpa", "EcuExtract.arxml"})
        ASSERT_TRUE(QFile::copy(kUnseenSamples + u"project/"_qs + QLatin1String(f), dir.filePath(QLatin1String(f))));
      ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("copy")));
      if (c.workspaceMade) {
        const QByteArray project = mr::test::FileBytes(dir.filePath(QStringLiteral("DemoEcu.mpa")));
        QByteArray withoutExtract = project;
        withoutExtract.replace("<Input><ECUEX>EcuExtract.arxml</ECUEX></Input>", "");
        ASSERT_NE(withoutExtract, project);
        mr::test::PutFileBytes(dir.filePath(QStringLiteral("DemoEcu.mpa")), withoutExtract);
        const ShimmedRun n = RunShimmed(dir.path(), home.path(), QStringLiteral("MerovanPNT"), {"-n", "DemoEcu.mpa"});
        ASSERT_EQ(n.code, 0) << n.out.toStdString();
        mr::test::PutFileBytes(dir.filePath(QStringLiteral("DemoEcu.mpa")), project);
      }
      const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
      const mr::test::FolderWatch watch(dir.path());
      const ShimmedRun r = RunShimmed(dir.path(), home.path(), QStringLiteral("MerovanPNT"), c.args, {}, withoutDisplay);
      EXPECT_EQ(r.code, c.exit) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
      QStringList written = c.written;
      written.sort();
      EXPECT_EQ(mr::test::ChangedFiles(before, mr::test::FolderHashes(dir.path())).join(u", "_qs).toStdString(), written.join(u", "_qs).toStdString())
          << r.out.toStdString();
      EXPECT_EQ(watch.NewFindings().join(u'\n').toStdString(), "");
      const QByteArray resultBytes = mr::test::FileBytes(dir.filePath(result));
      const QString resultText = QStringDecoder(QStringDecoder::Utf16)(resultBytes);
      if (c.resultCode)
        EXPECT_TRUE(resultText.contains(QStringLiteral("<MerovanPentaro:Error>\r\n%1\r\n").arg(QLatin1String(c.resultCode))))
            << resultText.toStdString();
      else
        EXPECT_TRUE(resultBytes.isEmpty()) << resultText.toStdString();
      for (const QString& file : c.holding) {
        const QByteArray bytes = mr::test::FileBytes(dir.filePath(file));
        QString text = file == result ? QStringDecoder(QStringDecoder::Utf16)(bytes) : QString::fromUtf8(bytes);
        EXPECT_TRUE(text.remove(u'\r').contains(QString::fromUtf8(c.says))) << file.toStdString() << ": " << text.toStdString();
      }
    }
}

}  // namespace
