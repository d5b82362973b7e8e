// MRSwcGen's pre-check of an ECU project with thousands of findings, more than a megabyte of
// them: each finding is printed once, newest first as the check lists them, with its help text
// under -v, and counted, however the run keeps them while the check goes on.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "console/console_servers.h"
#include "console/console_workspace.h"
#include "console/generator_workspace_options.h"
#include "console/object_server_check.h"
#include "console/swcgen_strings.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/objsrv/interfaces.h"
#include "util/format.h"

namespace {

const QString kBinManyFindings = QStringLiteral(MR_BINARY_DIR "/bin/");
constexpr int kPrototypes = 300;

struct ResultManyFindings {
  int code = -1;
  QString out;
};

ResultManyFindings RunManyFindings(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(300000));
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// What the generator prints of the check's messages, in the order the check lists them (the
// generator's own rule switches as it sets them), with the counts.
struct ExpectedReport {
  QString text;
  int errors = 0, warnings = 0;
};

ExpectedReport Expected(const QString& mcf, const QString& ecu, bool verbose) {
  InitConsoleServers();
  const ObjectServerConnection server = OpenWorkspaceInObjectServer(mcf, QString());
  const QString code = ConfigurationSchemaCode(mcf);
  const VGeneratorWorkspaceOptions options(
      WorkspaceOptionsModel(server.model.Get(), [code] { return code.startsWith(u'4') ? 2 : 1; }));
  const VCheckOptionScope scope(&options, GeneratorOwnCheckRules());
  mr::com::ComPtr<mr::objsrv::IElement> element;
  EXPECT_EQ(server.model->FindByPath(ecu, &element), S_OK);
  const StringTable& strings = swcgen::Strings();
  ExpectedReport r;
  for (const GeneratorMessage& m : CheckInObjectServer(server.service.Get(), element.Get(), true)) {
    const QString level = m.level == 0 ? u"Error"_qs : m.level == 1 ? u"Warning"_qs : u"Info"_qs;
    r.text += FormatText(strings.value(1013), {level, QString::number(m.id), m.description});
    if (verbose && !m.help.isEmpty()) r.text += FormatText(strings.value(1015), {m.help});
    if (m.level == 0) ++r.errors;
    else if (m.level == 1) ++r.warnings;
  }
  return r;
}

TEST(SwcGenManyFindings, EveryFindingIsPrintedNewestFirstWithItsHelp) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ws = dir.filePath(u"ws"_qs);
  // An ECU project of a few hundred prototypes of as many component types, whose ports are
  // left unconnected and whose data elements no runnable reads: dozens of findings each.
  const ResultManyFindings made = RunManyFindings(
      QStringLiteral(MR_SOURCE_DIR "/scripts/make-big-workspace"),
      {u"--compact"_qs, u"--ecu"_qs, QString::number(kPrototypes), ws, u"0.05"_qs});
  ASSERT_EQ(made.code, 0) << made.out.toStdString();
  const QString mcf = ws + u"/Big.mcf"_qs;
  const QString ecu = u"/BigEcu/EcuProject"_qs + QString::number(kPrototypes);
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "-v" : "without -v");
    const ExpectedReport expected = Expected(mcf, ecu, verbose);
    ASSERT_GT(expected.warnings, 10 * kPrototypes);
    if (verbose) {
      ASSERT_GT(expected.text.toUtf8().size(), 1 << 20);
    }
    QStringList args{u"-d"_qs, mcf, u"-m"_qs, u"EcuProject"_qs + QString::number(kPrototypes), u"-g"_qs, u"c"_qs,
                     u"-o"_qs, dir.filePath(verbose ? u"out-v"_qs : u"out"_qs)};
    if (verbose) args << u"-v"_qs;
    const ResultManyFindings run = RunManyFindings(kBinManyFindings + u"MRSwcGen"_qs, args);
    EXPECT_EQ(run.code, expected.errors == 0 ? 0 : 1) << run.out.right(2000).toStdString();
    // The report stands whole between the start time and the finish time, once.
    const qsizetype at = run.out.indexOf(expected.text);
    ASSERT_GE(at, 0) << run.out.left(3000).toStdString();
    EXPECT_EQ(run.out.indexOf(expected.text, at + 1), -1);
    EXPECT_TRUE(run.out.mid(at + expected.text.size()).startsWith(u"\nGeneration finished at"_qs))
        << run.out.mid(at + expected.text.size(), 200).toStdString();
    EXPECT_TRUE(run.out.contains(FormatText(swcgen::Strings().value(1012), {expected.errors, expected.warnings})));
  }
}

}  // namespace
