#pragma once
// "Automatically Create Server Runnables": for the operations of the selected provided
// client/server ports, runnables started by the invocation of the operation, in the component
// types that own the ports, for the operations that start none yet. The creation is the model
// service's; the command collects the ports and their component types, asks for the name options
// and announces the created runnables.
#include <QString>

#include "core/object/data_item.h"
#include "core/object/selection.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/framework/table_dialog.h"

namespace server_runnables {
inline constexpr int kCommand = int(port_cmd::kCreateServerRunnables);
inline constexpr int kNoneCreatedLine = 62215;  // "No new server runnables created.\n"
inline constexpr int kUnhandledServerPorts = 63774;  // "Select Unhandled Server Ports"
}  // namespace server_runnables

// "Runnable Name Options": a prefix and a postfix of the new runnables' names, each used when its
// box is ticked. Boxes and texts are kept for the program's run.
class VRunnableNameOptionsDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 10104;
  static constexpr int kUsePrefix = 10520, kUsePostfix = 10521, kPrefix = 10522, kPostfix = 10523;
  struct Choice {
    bool usePrefix = false, usePostfix = false;
    QString prefix, postfix;
  };
  static Choice& LastChoice();

  explicit VRunnableNameOptionsDlg(QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnOK() override;
};

// Enabled when an entry's object is a provided port (direction 0) with a client/server interface
// of a writable component type.
bool CanCreateServerRunnables(const VSelection& selection);
// Runs the creation (see above); false when the model service is missing after the dialog.
// A read-only component type refuses the whole creation with a message; nothing is made then.
bool CreateServerRunnables(const VSelection& selection, QWidget* parent = nullptr);

// The ports of a component type that server runnables can still serve: its provided (and
// provided-required) client/server ports with an operation that no operation invoked event of the
// type names, each port once, as data items.
VDataItemSet CollectUnhandledServerPorts(mr::objsrv::IElement* type);
// "Create Server Runnables" of a component type: the user picks among its unhandled server ports
// ("Select Unhandled Server Ports"), then the runnables are created for the picked ones. False when
// the user picked none (nothing was asked further then).
bool ChooseAndCreateServerRunnables(mr::objsrv::IElement* type, QWidget* parent);
