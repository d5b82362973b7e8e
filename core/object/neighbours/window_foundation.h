#pragma once
// Services of the window, view and document foundation used by the core object layer: modal
// dialogs through one replaceable runner, the string texts of this layer, and the check of a
// single element. Message boxes go through the program's one runner (util/message_box_runner.h).
#include <QString>
#include <QStringList>
#include <functional>

#include "core/object/data_item.h"
#include "core/object/model_fwd.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"  // LoadResourceString

using VWindowHandle = void*;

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
