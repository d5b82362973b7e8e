#pragma once
// What the window, view and document foundation installs for the core object layer: the runner
// of the modal dialogs and sheets of the layers above, and the wait cursor. Message boxes go
// through the program's one runner (util/message_box_runner.h); texts come from the program's
// string table (util/string_resources.h).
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

// Shows the wait cursor for its scope (the GUI installs the hook).
class VWaitCursor {
 public:
  VWaitCursor();
  ~VWaitCursor();
  VWaitCursor(const VWaitCursor&) = delete;
  VWaitCursor& operator=(const VWaitCursor&) = delete;
  static void SetHook(std::function<void(bool)> hook);
};
