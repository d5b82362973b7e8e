#pragma once
// A diagram controller whose model commands go through a command item: the item of the selected
// symbols' design objects, or of the diagram's owner when nothing is selected. The context menu is
// the item's with its "Show In" popup, the generic commands run through it, and one selection
// notice (a change selection message) follows a burst of selection changes.
#include <memory>

#include "app/drop_access.h"
#include "core/object/command_item.h"
#include "core/object/ref_count.h"
#include "diagram_views/controller.h"

class QTimer;

class VItemController : public VGraphicController {
 public:
  // The selection notice waits this long after the last change.
  static constexpr int kSelectionNoticeMs = 200;
  explicit VItemController(VGraphicViewport* viewport);
  ~VItemController() override;

  // The design objects of the selected symbols, in selection order.
  std::vector<VSmartPtr<VObject>> SelectedObjects() const;
  // The item the menu, "Show In" and the selection notice take (null: none of them acts).
  virtual VSmartPtr<VCommandItem> MenuItem() const = 0;
  // The item the generic commands take, or null.
  virtual VSmartPtr<VCommandItem> CommandItem() const = 0;
  // Runs the command on the item when it accepts it: the selected symbols' design objects leave
  // the selection before a delete, and a paste selects again what was selected.
  bool RunItem(const VSmartPtr<VCommandItem>& item, int id, bool fromSelection);
  // The generic command through the command item (false lets the command travel on), and its
  // update (false: left as it is).
  bool OnSelectionCommand(int id);
  bool OnUpdateSelectionCommand(int id, CommandState* state) const;
  // "Show In" destinations (57502-57600) of the item's first object.
  bool OnShowIn(int id);
  // The context menu is the item's, with its "Show In" popup; every entry enabled as the
  // commands' updates answer.
  void FillCanvasMenu(QMenu* menu) override;
  // The text of the zoom field (41023, always enabled): the displayed percentage, "%d%%"; the
  // viewport keeps it once computed.
  QString ZoomText() const;
  // The item commands and "Show In" go to the item, the rest to the diagram.
  CommandState UpdateCommand(int id) const override;
  bool ExecuteCommand(int id) override;
  // A drop holds the workspace's read access from its start to its end.
  void BeginDropAccess() override { dropAccess_.Begin(); }
  void EndDropAccess() override { dropAccess_.End(); }

 protected:
  // The context of "Show In" for the item, and whether the popup is built for items that name no
  // destinations.
  virtual VSmartPtr<VDataItem> ShowInContext(VCommandItem* item) const { return nullptr; }
  virtual bool ShowInAlways() const { return false; }
  // Whether the generic commands may run at all (the diagram is bound to what they need).
  virtual bool CanRunItems() const = 0;
  void OnSelectionChange(const std::vector<mr::canvas::Component*>& changed) override;
  void OnSelectionTimer();

 private:
  std::unique_ptr<QTimer> notice_;
  VDropAccess dropAccess_;
};

// The commands the item of the selection answers on every diagram with items.
bool IsItemCommand(int id);
