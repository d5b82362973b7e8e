#pragma once
// The system clipboard for the core layer's selections, and the bridge from the core layer's
// menus to Qt widgets (message boxes go through the program's one runner, util/message_box_runner.h).
#include "core/object/clipboard.h"

class QMenu;
class VMenu;

class VQtClipboard : public VIClipboard {
 public:
  const QMimeData* GetMimeData() override;
  bool SetMimeData(QMimeData* data) override;
};

// Installs the system clipboard and the wait cursor of a GUI program.
void InstallQtObjectLayerServices();

// Fills a Qt menu from a context menu; each action carries its command id as data.
void FillQtMenu(const VMenu& menu, QMenu* target);
