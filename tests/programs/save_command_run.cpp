// The design program as a user saves with it, in a process of its own: its main window (on the
// display the environment gives, offscreen in the tests) opens the workspace named by the one
// argument as the program opens a file it is started on, one data type is renamed as its
// editor renames it (its references in the other files follow), and the Save command runs as
// its menu entry and Ctrl+S run it. Every message box is printed and answered as a run without
// a user answers it (OK, or No to a question), and so is what the output window shows after the
// open (each line after "[output] ").
// Exit code: 0 when the save left nothing unsaved, 1 when it did not, 2 when the workspace did not
// open or has no such data type.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>

#include <clocale>
#include <cstdio>

#include "app/application.h"
#include "design_program/program_editors.h"
#include "platform/com/comptr.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "platform/objsrv/interfaces.h"
#include "util/message_box_runner.h"
#include "util/settings.h"

namespace {

class PrintedBoxes : public VIMessageBoxRunner {
 public:
  int MessageBox(const QString& text, const QString&, int flags) override {
    const QByteArray line = (u"[box] "_qs + text + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
    const int buttons = flags & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO : IDOK;
  }
  std::optional<QStringList> FileDialog(const VFileDialogRequest&) override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  if (argc != 2) {
    std::fputs("usage: save_command_run WORKSPACE.mcf\n", stderr);
    return 2;
  }
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("MerovanPNT"));
  QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
  UseSettingsFolders();
  PrintedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  int code = 2;
  {
    VMerovanPNTApp app;
    VProgramEditors editors(&app);
    const bool started = app.InitInstance({QString::fromLocal8Bit(argv[1])});
    mr::com::ComPtr<mr::objsrv::IElement> type;
    if (app.MainWindow() && app.MainWindow()->Output()) {
      QCoreApplication::processEvents();
      for (const QString& line : app.MainWindow()->Output()->ViewText(0).split(u'\n', Qt::SkipEmptyParts)) {
        const QByteArray text = (u"[output] "_qs + line + u'\n').toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
      }
      std::fflush(stdout);
    }
    if (!started || !app.Workspace().IsOpen() || !app.MainWindow()) {
      std::puts("the workspace did not open");
    } else if (FAILED(app.Workspace().Server()->FindByPath(u"/Demo/DataTypes/Percent"_qs, &type)) || !type ||
               FAILED(type->SetShortName(u"PercentRenamed"_qs))) {
      std::puts("the data type Percent was not renamed");
    } else {
      mr::intermediate::VIntermediateMainWindow* window = app.MainWindow();
      window->UpdateCommandStates();  // as the window does on its idle tick
      window->CommandAction(mr::intermediate::kCmdSaveWorkspace)->trigger();
      code = app.Workspace().IsModified() ? 1 : 0;
      std::puts(code == 0 ? "saved" : "not saved");
    }
    if (app.Workspace().IsOpen()) app.Workspace().CloseWorkspace(false);
    app.ExitInstance();
  }
  SetMessageBoxRunner(nullptr);
  return code;
}
