#pragma once
// The editor view of one diagram sheet: it holds a diagram viewport, gives it the model of its
// sheet (found by the view's window text, the sheet key) and a controller at the first initial
// update, routes commands to the viewport's controller, keeps the main window's zoom display in
// step on activation, locks the diagram with the editor, and keeps the view settings on the
// sheet. One class per viewport kind (port diagram, structure diagram, ECU structure diagram).
#include <memory>

#include <QString>

#include "core/object/ref_count.h"
#include "diagram_views/sheet_wnd.h"
#include "ui/editor_views.h"

class QResizeEvent;
class VBlock;
class VGraphicController;
class VGraphicModel;
class VGraphicViewport;
class VIGraphicDoc;
class VIGraphicModel;
class VTabWndBase;

// The zoom the main window shows for a magnification when a view is activated: the magnification
// divided by 0.85 in single precision, plus 0.5, truncated (85 % shows as 100 %).
int ActivationZoomOfMagnification(int magnification);

class VGraphicViewBase : public VEditorView, public VIGraphicSheetWnd {
  Q_OBJECT
 public:
  ~VGraphicViewBase() override;

  VGraphicViewport* GetViewport() const { return viewport_.get(); }
  VGraphicModel* GetGraphicModel() const;
  VGraphicController* GetController() const;

  // The view's document as the graphic document of its kind; none here (the views of the editors
  // answer their own).
  virtual VIGraphicDoc* GetGraphicDoc() { return nullptr; }
  // Whether the diagram holds at least one block (asked before a sheet is deleted).
  bool HasComponents() const;
  // Whether the controller's selection holds a block.
  bool SelectionHasBlocks() const;
  // Empties the undo and redo history of the diagram (after model notifications).
  void ResetCommandHistory();
  bool IsFirstSized() const { return firstSized_; }

  // Sheet window: the views of the editors supply the sheet; here nothing is shown.
  QString GetSheetKey() const override { return {}; }
  QString GetSheetName() const override { return {}; }
  void SetSheetName(const QString&) override {}
  // A structure controller moves the blocks (nothing for another kind of diagram).
  void MoveSelectedBlocksToSheet(const QString& sheetName) override;
  void MoveRegisteredComponentsToSheet(const QString& sheetName) override;
  VSmartPtr<VBlock> GetSheet() const override;
  VSmartPtr<VBlock> GetOwnerFunction() const override;
  VIGraphicModel* GetSheetModel() const override { return nullptr; }
  VTabWndBase* GetContainer() const override;
  VGraphicViewport* GetSheetViewport() const override { return GetViewport(); }
  // The model of the sheet named by the window text, from the graphic document, and the
  // viewport's controller; the diagram follows its sheet's design objects then. The editors'
  // views set up their document part first.
  bool AttachDiagram() override;

  // Window base: a locked view lets no input reach the diagram; the view settings are the
  // viewport's, kept on the sheet; another view of the same kind lends its settings (grid, snap,
  // page bounds, magnification); false for a view of another kind.
  bool SetLocked(bool state) override;
  void RestoreViewState() override;
  void SaveViewState() override;
  virtual bool CopyViewSettingsFrom(VIWndBase* other) = 0;
  // Activation: the controller hears of its selection again (on activation) or the main window
  // shows "Ready" (on deactivation), and the main window shows the view's zoom.
  void SetActive(bool state) override;
  // A modal window open takes every command; else the controller gets it first.
  bool OnCmdMsg(int id, int code) override;

 protected:
  explicit VGraphicViewBase(std::unique_ptr<VGraphicViewport> viewport, QWidget* parent);
  // The diagram attached; without document or model the view stays empty and is not marked
  // initialised.
  void DoInitialUpdate() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<VGraphicViewport> viewport_;
  bool firstSized_ = false;
};

// Grid, snap, page bounds and magnification of one viewport taken by the other.
void CopyViewportSettings(VGraphicViewport* to, const VGraphicViewport* from);

// The view of one viewport kind.
template <class Viewport>
class VGraphicView : public VGraphicViewBase {
 public:
  explicit VGraphicView(QWidget* parent = nullptr) : VGraphicViewBase(std::make_unique<Viewport>(), parent) {}
  bool CopyViewSettingsFrom(VIWndBase* other) override;

 protected:
  // A view whose viewport is of a kind derived from Viewport (another controller).
  VGraphicView(std::unique_ptr<Viewport> viewport, QWidget* parent) : VGraphicViewBase(std::move(viewport), parent) {}
};

template <class Viewport>
bool VGraphicView<Viewport>::CopyViewSettingsFrom(VIWndBase* other) {
  auto* view = dynamic_cast<VGraphicView<Viewport>*>(other);
  if (!view || view == this) return false;
  CopyViewportSettings(GetViewport(), view->GetViewport());
  return true;
}
