// The design program: parses its command line, runs a job or opens its main window, and ends
// with the run's exit code (and result file when asked for).
#include <QApplication>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <memory>

#include "app/application.h"
#include "app/command_line.h"
#include "app/run_result.h"
#include "diagram_views/main_window_messages.h"
#include "design_program/program_editors.h"
#include "platform/xml/atomic_file.h"
#include "programs/MerovanPNT/display_probe.h"
#include "util/gui/qt_message_box_runner.h"
#include "util/settings.h"

namespace {

// A display someone can look at: a platform that starts, and not one that draws nowhere.
bool VisibleDisplay(const QByteArray& platform) {
  return !platform.isEmpty() && !platform.startsWith("offscreen") && !platform.startsWith("minimal");
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  // A reader of the console that goes away (a job piped into head) ends no job midway.
  mr::xml::FailWritesToClosedReaders();
  try {
    QStringList args;
    for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));
    VMRCommandLineInfo probe;
    probe.Parse(args);
    // Only a display that answers counts: Qt aborts the process where none of its platforms can
    // start (an empty variable, or one naming a display that is not there).
    VDisplayProbe screen = ProbeDisplay(args);
    bool display = !screen.platform.isEmpty();
    if (probe.runEmbedded && !display) {
      // The bus starts runs for automation with its own environment, often without a display: such
      // a run draws its window and editors offscreen, so that its client finds them all the same.
      qputenv("QT_QPA_PLATFORM", "offscreen");
      screen.platform = "offscreen";
      display = true;
      std::fputs("MerovanPNT: no display; the run for automation works offscreen.\n", stderr);
    }
    // A run for automation has its (hidden) window and editors. The usage goes in a box only where
    // someone can see and close it; otherwise (no display, or an offscreen one) it is printed.
    // Every job ends by itself as well where no one sees a window (the update with user
    // interface and the jobs this program refuses included): it runs without one, its messages go
    // to the console, its log and the result file, and its questions get the answers of its silent
    // form. Boxes are for a window someone can see. A job or usage run with SuppressStartupDlg,
    // or started for automation (which takes user control off), is one no one attends, display
    // or not (a batch job, a script started from a desktop session): it shows no dialog and runs
    // as where no one sees a window.
    const bool unseen = !VisibleDisplay(screen.platform) || probe.suppressStartupDlg || probe.runAutomated;
    const bool jobUnseen = SelectJob(probe) != VJob::None && unseen;
    const bool windowed = (!IsSilentRun(probe) || probe.runEmbedded) && display && !(probe.help && unseen) && !jobUnseen;
    // The workspace to open is read while the Qt application object and the window are made.
    if (windowed) VMerovanPNTApp::ReadAheadBeforeStart(args);
    std::unique_ptr<QCoreApplication> qapp;
    if (windowed) qapp = std::make_unique<QApplication>(argc, argv);
    else qapp = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("MerovanPNT"));
    QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
    UseSettingsFolders();
    if (!IsSilentRun(probe) && !display && !probe.help && !jobUnseen) {
      const QString named = u'"' + screen.unreachable.join(QStringLiteral("\" nor \"")) + u'"';
      if (screen.unreachable.isEmpty())
        std::fputs("MerovanPNT: no display (DISPLAY or WAYLAND_DISPLAY) to show the main window on.\n", stderr);
      else if (screen.unreachable.size() == 1)
        std::fprintf(stderr, "MerovanPNT: the display %s cannot be opened to show the main window on.\n", qPrintable(named));
      else
        std::fprintf(stderr, "MerovanPNT: neither display %s can be opened to show the main window on.\n", qPrintable(named));
      return 1;
    }
    // A run the bus started has no user to answer a box: its messages go to the output and to
    // the automation call's error information instead.
    std::unique_ptr<VIMessageBoxRunner> runner;
    if (probe.runEmbedded)
      runner = std::make_unique<VUnattendedMessageBoxRunner>();
    else if (windowed)
      runner = std::make_unique<VQtMessageBoxRunner>();
    SetMessageBoxRunner(runner.get());
    int code = 0;
    {
      VMerovanPNTApp app;
      // Declared after the application: its editors close before the application goes.
      VProgramEditors editors(&app);
      // Qt removed its own options (-platform, -style) from argv.
      QStringList appArgs = QCoreApplication::arguments();
      appArgs.removeFirst();
      if (app.InitInstance(appArgs)) {
        InstallGraphicMainWindowMessages(app.MainWindow());
        qapp->exec();
        InstallGraphicMainWindowMessages(nullptr);
      }
      code = app.ExitInstance();
    }
    SetMessageBoxRunner(nullptr);
    // What the run printed and that did not reach its reader (a full disk, a closed pipe) fails
    // the run: whoever reads it would take a part for the whole.
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) || std::ferror(stderr)) && code == 0) {
      std::fputs("MerovanPNT: the output could not be written.\n", stderr);
      code = ExitCodeOf(MR_E_FILE_WRITE);
    }
    return code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Reason for the failure was an uncaught %s.\nError message: %s.\n", "exception", e.what());
    return 255;
  }
}
