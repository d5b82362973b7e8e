#pragma once
// Every message box and file dialog of the program runs through one runner. The design program
// installs the Qt runner (util/gui/qt_message_box_runner.h); tests install a runner with scripted
// answers, so that no test waits on a modal loop. Without a runner (the console tools) a message
// goes to standard error and the box answers as if its default button had been pressed.
//
// The interface needs no widget types, so Core-only code (the library version checks) can show
// its messages too.
#include <functional>
#include <initializer_list>
#include <optional>

#include <QString>
#include <QStringList>

#include "util/app_message_box.h"
#include "util/format.h"
#include "util/message_box_codes.h"

struct VFileDialogRequest {
  enum class Mode { Open, Save, OpenMany };
  Mode mode = Mode::Open;
  QString title;
  QString filter;         // Qt form: "HTML Files (*.html);;All files (*)"
  QString initialFolder;  // may be empty
  QString initialName;    // file name without folder, may be empty
  QString defaultSuffix;  // without dot; a save dialog appends it to a name without extension
  bool fileMustExist = false;
  bool overwritePrompt = false;
  QString initialFilter;            // the filter selected at start (empty: the first)
  QString* chosenFilter = nullptr;  // when set, receives the filter selected at the end
};

class VIMessageBoxRunner {
 public:
  virtual ~VIMessageBoxRunner() = default;
  // Shows a message box; flags combine one button set and one icon. Returns IDOK, IDCANCEL,
  // IDYES or IDNO.
  virtual int MessageBox(const QString& text, const QString& caption, int flags) = 0;
  // Runs a file dialog: the chosen full paths (one for Open and Save), or nothing when cancelled.
  virtual std::optional<QStringList> FileDialog(const VFileDialogRequest& request) = 0;
};

// The runner of a run without a user (started by the bus, -Embedding): no box is ever shown,
// since nobody could answer it and the call that caused it would never return. The text goes
// to the output (and standard error) and is kept for the automation call that caused it (see
// TakeUnshownMessages); the box answers as a console run's does (OK, or No to a question). No
// file dialog is shown either: it is cancelled.
class VUnattendedMessageBoxRunner : public VIMessageBoxRunner {
 public:
  int MessageBox(const QString& text, const QString& caption, int flags) override;
  std::optional<QStringList> FileDialog(const VFileDialogRequest& request) override;
};
// The texts of the boxes not shown since the last call, oldest first; taken.
QStringList TakeUnshownMessages();

// The installed runner, or null. Installing null goes back to the console behaviour.
VIMessageBoxRunner* GetMessageBoxRunner();
void SetMessageBoxRunner(VIMessageBoxRunner* runner);

// Where file dialogs and folder browsers start. The user's files lie beside the open workspace,
// not in the folder the program was started from: a start folder that is empty or relative is
// taken in the home folder (the open workspace's folder), and one that does not exist gives way
// to the home folder. Without a home folder the given one stands.
QString DialogStartFolder(const QString& folder);
// The source of the home folder (the workspace layer installs it); empty: none.
void SetDialogHomeFolderSource(std::function<QString()> source);
// Runs the request on the installed runner, starting in DialogStartFolder of its folder: the
// chosen paths, or nothing when cancelled or without a runner. Every file dialog goes through it.
std::optional<QStringList> RunFileDialog(VFileDialogRequest request);


// The message-box functions every layer uses (the window foundation adds its own in
// ui/message_boxes.h). A formatted text is cut to this many characters.
inline constexpr qsizetype kMessageTextLimit = 4095;
// The string-table text of the id, formatted with the arguments (cut to 4095 characters), in an
// error box.
int ShowErrorMessage(int stringId, std::initializer_list<FormatArg> args = {});
// The text in an error box; an empty text shows nothing (answer IDOK).
int ShowErrorText(const QString& text);
// The formatted question in a yes/no box: IDYES or IDNO.
int AskYesNo(int stringId, std::initializer_list<FormatArg> args = {});
// The string-table text in an information box.
int ShowInfoMessage(int stringId, std::initializer_list<FormatArg> args = {});
// The string-table text in a box with the given button and icon flags: the button pressed.
int ShowMessage(int stringId, int flags, std::initializer_list<FormatArg> args = {});
