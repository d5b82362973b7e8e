#pragma once
// The blueprint mapping editor: one list of the workspace's port prototype blueprints with the
// ports derived from them (blueprint view) or of its ports with the blueprint each is derived
// from (port prototype view), filtered to all, mapped or unmapped rows and coloured by the check
// messages of their elements; and the command items of its rows: new ports from a blueprint, map
// and unmap, properties. The rows come from the blueprint mapping controller's index.
#include <vector>

#include "core/object/command_item.h"
#include "dialogs/ports/port_strings.h"
#include "platform/gui/report_list.h"
#include "ui/editor_views.h"

class QComboBox;
class VDialogToolbar;

namespace blueprint_map {
inline constexpr int kForm = 10149;
inline constexpr int kToolbarPlace = 3648, kList = 3649, kFilterGroup = 3650, kFilter = 3651;
inline constexpr int kBlueprintColumns = 3652, kPortColumns = 3653;
inline constexpr unsigned kBlueprintMode = 33049, kPortMode = 33050;
inline constexpr unsigned kNewRPort = 37964, kNewPPort = 37965, kUnmap = 37966, kMapTo = 37967;
inline constexpr unsigned kAdminData = cmd::kAdminData, kProperties = cmd::kProperties;
inline constexpr int kNewRPortText = 61590, kNewPPortText = 61591, kUnmapText = 8710, kMapToText = 8711;
inline constexpr int kCreateRefused = port_text::kNoDefaultBlueprintMappingSet, kMapRefused = 7091;
}  // namespace blueprint_map

// One row: the blueprint (or port) and the map that links it, null for an unmapped row.
struct VBlueprintMappingRow {
  mr::com::ComPtr<mr::objsrv::IElement> element;
  mr::com::ComPtr<mr::objsrv::IElement> map;
};
// The rows of a mode (0 blueprints, 1 ports) from the controller's index; none for other modes.
std::vector<VBlueprintMappingRow> GetBlueprintMappingRows(int mode);

// The command item of the selected rows (object: the row's element, context: its map).
class VCommandItemBlueprintMapping : public VCommandItem {
 public:
  VCommandItemBlueprintMapping(const VSelection& selection, int viewMode)
      : VCommandItem(selection), viewMode_(viewMode) {}
  bool BuildContextMenu(VMenu* menu) override;
  bool IsEnabled(unsigned id) override;
  bool Execute(unsigned id, VWindowHandle parent) override;

 private:
  bool NewPortFromBlueprint(bool required, VWindowHandle parent);
  bool Unmap();
  bool MapToBlueprint(VWindowHandle parent);
  bool RowProperties(VWindowHandle parent);
  int viewMode_;
};

// The command item of the editor's two mode buttons.
class VCommandItemBlueprintMappingEditor : public VCommandItem {
 public:
  explicit VCommandItemBlueprintMappingEditor(int viewMode) : VCommandItem(VSelection{VSelectionEntry()}), viewMode_(viewMode) {}
  bool BuildContextMenu(VMenu*) override { return false; }
  bool UpdateCommandUI(VCommandUI* ui) override;
  bool Execute(unsigned id, VWindowHandle parent) override;
  // The button of the item's mode shows pressed.
  bool IsChecked(unsigned id) const;

 private:
  int viewMode_;
};

class VBlueprintMappingView : public VEditorView, public VSelectionNotifyListCtrl::VISelectionNotify {
  Q_OBJECT
 public:
  // The mode and the filter of each mode, shared by every view of the program run.
  static int viewMode;
  static int blueprintFilter;
  static int portPrototypeFilter;

  explicit VBlueprintMappingView(QWidget* parent = nullptr);
  ~VBlueprintMappingView() override;

  void Refresh(QWidget* sender, int code, QObject* item) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  VSelection CollectSelection() const;
  VSmartPtr<VCommandItem> CreateCommandItem(unsigned id) const;
  // The command routing of the view: code -1 asks the enable state, 0 runs the command.
  bool RouteCommand(int id, int code);
  void OnFilterChanged(int index);

  VSelectionNotifyListCtrl* List() const { return list_; }
  QComboBox* Filter() const { return filter_; }
  VDialogToolbar* Toolbar() const { return toolbar_; }
  // The check flags of a row (1 error, 2 warning, 4 info).
  int RowCheckState(int row) const;
  mr::com::ComPtr<mr::objsrv::IElement> RowElement(int row) const;
  mr::com::ComPtr<mr::objsrv::IElement> RowMap(int row) const;

  bool CanChangeSelection(int, int) override { return true; }
  void SelectionChanged() override;
  void SelectedItemClicked() override {}

 protected:
  void DoInitialUpdate() override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct ShownRow {
    VBlueprintMappingRow row;
    int checkState = 0;
  };
  const ShownRow* Shown(int row) const;
  void RefreshOrMark();
  void UpdateButtons();
  VSelectionNotifyListCtrl* list_ = nullptr;
  QComboBox* filter_ = nullptr;
  VDialogToolbar* toolbar_ = nullptr;
  std::vector<ShownRow> rows_;
};

// Registers the view under its class name.
void RegisterBlueprintMappingView();
