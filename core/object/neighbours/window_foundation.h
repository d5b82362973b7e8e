#pragma once
// Services of the window, view and document foundation used by the core object layer: message
// boxes and modal dialogs through one replaceable runner, the string texts of this layer, and the
// check of a single element.
#include <QString>
#include <QStringList>
#include <functional>

#include "core/object/data_item.h"
#include "core/object/model_fwd.h"
#include "util/message_box_codes.h"
#include "util/string_resources.h"  // LoadResourceString

using VWindowHandle = void*;

struct VMessageBoxRequest {
  int stringId = 0;  // 0 for a text without id
  QString text;      // formatted
  unsigned flags = MB_OK;
};
using VMessageBoxRunner = std::function<int(const VMessageBoxRequest&)>;

// Installs the runner of every message box (the GUI installs real boxes, tests scripted answers);
// answers the previous one. Without a runner a box answers IDOK, a yes/no question IDNO.
VMessageBoxRunner SetMessageBoxRunner(VMessageBoxRunner runner);
int RunMessageBox(const VMessageBoxRequest& request);

struct VModalRequest {
  QString dialog;       // class name of the dialog or sheet
  QStringList details;  // what it was opened for, "name=value"
  VSmartPtr<VDataItem> item;  // the element it edits or shows, when it has one
};
using VModalRunner = std::function<int(const VModalRequest&)>;
// Installs the runner of the modal dialogs and sheets of neighbouring subsystems; without one a
// dialog answers IDCANCEL at once.
VModalRunner SetModalRunner(VModalRunner runner);
int RunModal(const VModalRequest& request);

// The texts by string id are the program's string table (util/string_resources.h).
// Fills the printf-style placeholders (%s, %S, %ls, %d, %ld) in order with the arguments.
QString FormatResourceText(const QString& format, const QStringList& args);

void ShowErrorMessage(int stringId, const QStringList& args = {});
void ShowInfoMessage(int stringId, const QStringList& args = {});
int ShowMessage(int stringId, unsigned flags, const QStringList& args = {});
int AskYesNo(int stringId, const QStringList& args = {});
// A box with a text of its own (no string id).
int ShowMessageText(const QString& text, unsigned flags);

// The model service's check of one element; true when it reports no error.
bool CheckModelObject(VModelObject* element, bool flag);

// Shows the wait cursor for its scope (the GUI installs the hook).
class VWaitCursor {
 public:
  VWaitCursor();
  ~VWaitCursor();
  VWaitCursor(const VWaitCursor&) = delete;
  VWaitCursor& operator=(const VWaitCursor&) = delete;
  static void SetHook(std::function<void(bool)> hook);
};
