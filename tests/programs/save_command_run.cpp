// The design program as a user saves with it, in a process of its own: its main window (on the
// display the environment gives, offscreen in the tests) opens the workspace named by the last
// argument as the program opens a file it is started on, and then, by the mode the arguments
// before it give:
//   (none)                 one data type is renamed as its editor renames it (its references in
//                          the other files follow), and the Save command runs as its menu entry
//                          and Ctrl+S run it;
//   --options              the same, after one option of the workspace settings was switched in
//                          their dialog (the Tools command, OK): the save writes the settings too;
//   --save-as TARGET REL   the Save As command, its dialog given the release REL ("4.0.3") in its
//                          list and the TARGET by its Browse button, then OK;
//   --convert              nothing more: the open of an AUTOSAR 3 workspace asks to convert it,
//                          and the question is answered Yes (the obsolete files stay);
//   --close                the data type renamed, then the Close command, its question whether to
//                          save the changes answered Yes;
//   --retry                as without a mode, and where the save failed the Save command once more,
//                          as a user saves again after the error;
//   --new TARGET REL       the New Workspace command, its file dialog given TARGET and the type of
//                          the release REL, its question whether to replace a file there answered
//                          Yes;
//   --rename PATH NAME     as without a mode, the element of the AUTOSAR path PATH renamed NAME.
// With MR_SAVE_COMMAND_PAUSE set in its environment a run that saves stops itself (SIGSTOP) after
// its change, before the Save command, so that a test can let another program open or save meanwhile.
// Every message box is printed and answered as a run without a user answers it (OK, or No to a
// question, but for the questions of --close and --new), and so is what the output window shows
// after the open (each line after "[output] ").
// Exit code: 0 when the save left nothing unsaved (the conversion: the workspace opened in its
// AUTOSAR 4 form), 1 when it did not, 2 when the workspace did not open or has no such element.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "design_program/program_editors.h"
#include "dialogs/settings/save_as_dialog.h"
#include "dialogs/settings/workspace_settings_sheet.h"
#include "platform/com/comptr.h"
#include "platform/gui/resizing_windows.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/intermediate/main_window.h"
#include "platform/intermediate/output_window.h"
#include "platform/objsrv/interfaces.h"
#include "util/message_box_runner.h"
#include "util/settings.h"

namespace {

void Say(const QString& text) {
  const QByteArray line = (text + u'\n').toUtf8();
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
}

class PrintedBoxes : public VIMessageBoxRunner {
 public:
  int MessageBox(const QString& text, const QString&, int flags) override {
    Say(u"[box] "_qs + text);
    const int buttons = flags & 0xF;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? (yes ? IDYES : IDNO) : IDOK;
  }
  std::optional<QStringList> FileDialog(const VFileDialogRequest& request) override {
    if (chosen.isEmpty()) return std::nullopt;
    if (request.chosenFilter) {
      for (const QString& filter : request.filter.split(u";;"_qs))
        if (filter.contains(u"AUTOSAR "_qs + release + u' ')) *request.chosenFilter = filter;
    }
    return QStringList{chosen};
  }
  QString chosen;   // the path a file dialog answers
  QString release;  // the release of the type it chooses, where it offers types
  bool yes = false;  // questions are answered Yes
};

void Press(QDialog* dialog, int id) {
  if (auto* b = dialog->findChild<QAbstractButton*>(QString::number(id)); b && b->isEnabled()) b->click();
  else Say(u"[dialog] no button "_qs + QString::number(id) + u" in "_qs + dialog->windowTitle());
}

// What a user does in each dialog of the mode: the Save As dialog gets its release and target,
// the workspace settings one option switched, the conversion question Yes; every other dialog
// is cancelled.
int WorkDialog(QDialog* dialog, const QString& release, PrintedBoxes& boxes, const QString& target) {
  dialog->setResult(0);
  dialog->show();
  QApplication::processEvents();
  Say(u"[dialog] "_qs + dialog->windowTitle());
  if (auto* versions = dialog->findChild<QComboBox*>(QString::number(VSaveAsDlg::kVersionCombo))) {
    for (int i = 0; i < versions->count(); ++i)
      if (versions->itemText(i).endsWith(release)) versions->setCurrentIndex(i);
    boxes.chosen = target;
    Press(dialog, VSaveAsDlg::kBrowse);
    Press(dialog, kIdOk);
  } else if (auto* shown = dialog->findChild<QCheckBox*>(QString::number(VGeneralSettingsPropPage::kShowCalibration))) {
    shown->click();
    Press(dialog, kIdOk);
  } else if (dialog->findChild<QAbstractButton*>(QString::number(VConvertWorkspaceDlg::kYes))) {
    Press(dialog, VConvertWorkspaceDlg::kYes);
  }
  const int result = dialog->result();
  dialog->hide();
  return result == 0 ? kModalCancel : result;
}

// The element the save's change renames (the demo's data type Percent, or the one of --rename),
// found in the open workspace.
bool RenameElement(VMerovanPNTApp& app, const QStringList& mode) {
  const bool given = mode.value(0) == u"--rename"_qs;
  const QString path = given ? mode.value(1) : u"/Demo/DataTypes/Percent"_qs, name = given ? mode.value(2) : u"PercentRenamed"_qs;
  mr::com::ComPtr<mr::objsrv::IElement> type;
  if (FAILED(app.Workspace().Server()->FindByPath(path, &type)) || !type || FAILED(type->SetShortName(name))) {
    std::puts((path + u" was not renamed"_qs).toUtf8().constData());
    return false;
  }
  return true;
}

int RunMode(VMerovanPNTApp& app, const QStringList& mode) {
  mr::intermediate::VIntermediateMainWindow* window = app.MainWindow();
  auto command = [&](int id) {
    window->UpdateCommandStates();  // as the window does on its idle tick
    window->CommandAction(id)->trigger();
  };
  if (mode.value(0) == u"--convert"_qs) {
    mr::imex::McfFile mcf;
    mr::imex::ReadError error;
    const bool converted = mr::imex::ReadMcfFile(app.Workspace().Path(), &mcf, &error) && mr::imex::SchemaByArSchema(mcf.arSchema);
    std::puts(converted ? "converted" : "not converted");
    return converted ? 0 : 1;
  }
  if (mode.value(0) == u"--new"_qs) {
    const QString target = QFileInfo(mode.value(1)).absoluteFilePath();
    command(mr::intermediate::kCmdNewWorkspace);
    const bool made = app.Workspace().Path() == target && !app.Workspace().IsModified();
    std::puts(made ? "saved" : "not saved");
    return made ? 0 : 1;
  }
  if (mode.value(0) == u"--save-as"_qs) {
    // Saved where the target holds the release chosen (a Save As in place into another release
    // is not modified before it either).
    const QString target = QFileInfo(mode.value(1)).absoluteFilePath();
    command(mr::intermediate::kCmdSaveWorkspaceAs);
    mr::imex::McfFile mcf;
    mr::imex::ReadError error;
    const mr::imex::SchemaInfo* release = mr::imex::ReadMcfFile(target, &mcf, &error) ? mr::imex::SchemaByArSchema(mcf.arSchema) : nullptr;
    const bool saved = app.Workspace().Path() == target && !app.Workspace().IsModified() && release &&
                       QLatin1String(release->release) == mode.value(2);
    std::puts(saved ? "saved" : "not saved");
    return saved ? 0 : 1;
  }
  if (!RenameElement(app, mode)) return 2;
  if (mode.value(0) == u"--close"_qs) {
    command(mr::intermediate::kCmdCloseWorkspace);
    const bool closed = !app.Workspace().IsOpen();
    std::puts(closed ? "saved" : "not saved");
    return closed ? 0 : 1;
  }
  if (mode.value(0) == u"--options"_qs) command(mr::intermediate::kCmdWorkspaceSettings);
  if (std::getenv("MR_SAVE_COMMAND_PAUSE")) std::raise(SIGSTOP);
  command(mr::intermediate::kCmdSaveWorkspace);
  // The user saves again after a save that failed.
  if (mode.value(0) == u"--retry"_qs && app.Workspace().IsModified()) {
    std::puts("saving again");
    command(mr::intermediate::kCmdSaveWorkspace);
  }
  const int code = app.Workspace().IsModified() ? 1 : 0;
  std::puts(code == 0 ? "saved" : "not saved");
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  std::setlocale(LC_NUMERIC, "C");
  QStringList mode;
  for (int i = 1; i + 1 < argc; ++i) mode << QString::fromLocal8Bit(argv[i]);
  const bool known =
      mode.isEmpty() || (mode.size() == 1 && (mode[0] == u"--options"_qs || mode[0] == u"--convert"_qs || mode[0] == u"--close"_qs ||
                                                mode[0] == u"--retry"_qs)) ||
      (mode.size() == 3 && (mode[0] == u"--save-as"_qs || mode[0] == u"--new"_qs || mode[0] == u"--rename"_qs));
  if (argc < 2 || !known) {
    std::fputs("usage: save_command_run [--options | --convert | --close | --retry | --save-as TARGET RELEASE | --new TARGET RELEASE |"
               " --rename PATH NAME] WORKSPACE.mcf\n",
               stderr);
    return 2;
  }
  QApplication qapp(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("MerovanPNT"));
  QCoreApplication::setOrganizationName(QStringLiteral("Ostrel"));
  UseSettingsFolders();
  PrintedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  const QString target = mode.size() == 3 ? QFileInfo(mode.value(1)).absoluteFilePath() : QString();
  if (mode.value(0) == u"--new"_qs) {
    boxes.chosen = target;
    boxes.release = mode.value(2);
  }
  boxes.yes = mode.value(0) == u"--new"_qs || mode.value(0) == u"--close"_qs;
  SetModalDialogRunner([&](QDialog* d) { return WorkDialog(d, mode.value(2), boxes, target); });
  int code = 2;
  {
    VMerovanPNTApp app;
    VProgramEditors editors(&app);
    const bool started = app.InitInstance({QString::fromLocal8Bit(argv[argc - 1])});
    if (app.MainWindow() && app.MainWindow()->Output()) {
      QCoreApplication::processEvents();
      for (const QString& line : app.MainWindow()->Output()->ViewText(0).split(u'\n', Qt::SkipEmptyParts))
        Say(u"[output] "_qs + line);
    }
    if (!started || !app.Workspace().IsOpen() || !app.MainWindow()) std::puts("the workspace did not open");
    else code = RunMode(app, mode);
    if (app.Workspace().IsOpen()) app.Workspace().CloseWorkspace(false);
    app.ExitInstance();
  }
  SetModalDialogRunner({});
  SetMessageBoxRunner(nullptr);
  return code;
}
