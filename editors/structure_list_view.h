#pragma once
// The structure list of a composition: one row per port connector and one per port end that no
// connector reaches, of the providing side (P-port view) or the requiring side (R-port view), with
// the commands on the selected rows in its context menu.
#include <memory>
#include <vector>

#include "core/object/command_item.h"
#include "core/object/selection.h"
#include "editors/structure_list.h"
#include "ui/editor_views.h"

class VAdvancedListCtrl;
class VMenu;

class VCTEStructureListView : public VEditorView {
  Q_OBJECT
 public:
  enum PortView { kPPortView = 0, kRPortView = 1 };
  static constexpr int kListId = 3628;

  // One row: a port end or a connector, its compatibility state and the view's mode when made.
  struct RowData {
    std::shared_ptr<VStructureListPortEnd> end;
    std::shared_ptr<VStructureListConnector> connector;
    int state = -1;
    int orientation = 0;
    // The model type id of the row's object, -1 when it is gone.
    int GetKind() const;
    int GetSubItemImage(int column) const;
    // Red for connectors that are not compatible (state 0 or 1), else black.
    QColor GetTextColor() const;
    // The end shown in columns 0-2 and the one in 3-5.
    const VStructureListPortEnd* Leading() const;
    const VStructureListPortEnd* Trailing() const;
  };

  explicit VCTEStructureListView(QWidget* parent = nullptr);
  ~VCTEStructureListView() override;

  void SetPortView(int view) { portView_ = view; }
  int GetPortView() const { return portView_; }
  int GetViewCode() const { return portView_ == kPPortView ? 16 : 15; }
  VAdvancedListCtrl* List() const { return list_; }
  const RowData* GetRowData(int row) const;
  mr::com::ComPtr<mr::objsrv::IElement> GetShownComponentType() const { return shown_; }

  void Refresh(QWidget* sender, int hint, QObject* hintObject) override;
  void OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) override;
  int GetPriority() override { return 10; }

  // The context menu for the current selection (what OnContextMenu shows).
  void BuildContextMenu(VMenu& menu);
  // The command selection of the selected rows: the leading run of rows of one kind; strict: a
  // row of another kind gives an empty selection.
  VSelection GetSelectionTriples(bool strict) const;
  // The rows' items: those of the ECU structure design editor while the list shows an ECU
  // composition.
  VSmartPtr<VCommandItem> CreateCommandItem(const VSelection& selection) const;
  bool ShowsEcuComposition() const;
  // The component type's own commands (complete and purge connectors) go to the item of the
  // structure diagram's frame over the shown type.
  VSmartPtr<VCommandItem> StructureCommandItem() const;
  // The list's and the component type's commands: enable (code -1) and run (code 0).
  bool IsListCommandEnabled(int id);
  bool RunListCommand(int id);

 protected:
  void DoInitialUpdate() override;
  bool OnViewCommand(int id, int code) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void AddRow(const RowData& row);
  void PublishSelection();

  VAdvancedListCtrl* list_;
  std::vector<RowData> rows_;
  mr::com::ComPtr<mr::objsrv::IElement> shown_;
  int portView_ = kPPortView;
  bool registered_ = false;
  bool filling_ = false;
};
