#pragma once
// The input and command half of a diagram editor: one controller per viewport turns the view's
// mouse and key events into selection, moving, resizing, nudging, zooming, panning and
// connector drawing, runs the diagram commands (zoom steps, grid, routing style, port layout,
// undo), builds the canvas menu and sends the mode prompt and the zoom shown to the main
// window. The mouse goes to the interaction mode of the controller's state (one class each in
// diagram_views/modes/), the keys and commands stay here. Diagram-only edits (moves, resizes,
// layout) are undoable through the controller's history; model changes go through the design
// objects, one change set each.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <QCursor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include "core/object/dnd_text.h"
#include "core/object/ref_count.h"
#include "dialogs/ports/port_items.h"
#include "graphics/canvas/component.h"
#include "graphics/diagram/design_object.h"
#include "platform/gui/edit_commands.h"
#include "platform/gui/zoom_levels.h"

class QMenu;
class QUndoStack;
class QUndoCommand;
class VGraphicModel;
class VGraphicViewport;
class VIGraphicComponent;
class VBlock;
class VObject;
class VControllerMode;

// The selection handles of a symbol's outline, on its pixels: 0 top-left, clockwise to 7
// left-middle. Drawn and hit where they stand.
std::array<QPoint, 8> SelectionHandlePoints(const QRect& bounds);
class VInterfaceComponent;
class VConnectionComponent;

// Interaction states.
enum VControllerState {
  kStateIdle = 0,
  kStateRubberBand = 2,
  kStateRotate = 4,
  kStateMove = 6,
  kStateOleDrag = 7,
  kStateResize = 8,
  kStateVertexMove = 38,
  kStatePan = 46,
  kStateReconnectArmed = 49,
  kStateReconnect = 50,
  kStateConnectorStart = 1004,
  kStateConnectorEnd = 1005,
  kStateZoomInClick = 1007,
  kStateZoomOutClick = 1008,
  kStateDragPending = 1015,
};

// Command ids of the diagram editors.
namespace vcmd {
inline constexpr int kErase = kCmdEditClear, kCut = kCmdEditCut, kUndo = kCmdEditUndo, kRedo = kCmdEditRedo;
inline constexpr int kZoomInMode = 5011, kZoomOutMode = 5023, kZoomIn = 41021, kZoomOut = 41022;
inline constexpr int kActualSize = 41020, kZoomPresetFirst = 41010, kZoomToFit = 5014;
// One preset command a zoom level, the last 41019: a longer table would take the next command's id.
inline constexpr int kZoomPresetLast = kZoomPresetFirst + kZoomLevelCount - 1;
static_assert(kZoomPresetLast < kActualSize);
inline constexpr int kGridProperties = 41000, kShowGrid = 5009, kSnapToGrid = 5007, kPageBounds = 5003;
inline constexpr int kCanvasSize = 5001, kOrthogonal = 5021;
inline constexpr int kAlignSpread = 41001, kAlignPacked = 41002, kSortAscending = 41003, kSortDescending = 41004;
inline constexpr int kConnectedFirst = 41005, kConnectedLast = 41006, kAutoLayoutDelegation = 41008;
inline constexpr int kFlip = 41009, kAutoLayoutPorts = 41026;
inline constexpr int kResume = 18034, kSelectMode = 5018, kPanMode = 5016, kDrawConnector = 42027;
inline constexpr int kShiftToSheet = 41024, kGoToSheet = 41025, kAdaptConnected = int(port_cmd::kAdaptRequesters);
inline constexpr int kZoomText = 41023;
inline constexpr int kAlignLeft = 44502, kAlignRight = 44504, kAlignTop = 44505, kAlignBottom = 44500;
// The picture of the diagram: to a file, to the clipboard, every sheet of the tab window to files.
inline constexpr int kExportGraphic = 42023, kExportGraphicToClipboard = 42025, kExportAllGraphics = 42026;
}  // namespace vcmd

// Cursor resource ids of the modes.
namespace vcursor {
inline constexpr int kZoomIn = 18100, kZoomOut = 18101, kPan = 1013, kConnectOk = 18105, kConnectNone = 18106;
inline constexpr int kBlockWithCtrl = 18041, kHover = 1022, kMovable = 18107, kMovableSelected = 1023;
inline constexpr int kArrow = 0;
}  // namespace vcursor

class QDrag;
// Runs the drag of a selection out of a view and answers the drop's effect; tests install one that
// drops where they want instead of the nested drag loop. Without one the drag runs its own loop.
using VDragRunner = std::function<Qt::DropAction(QDrag* drag)>;
VDragRunner SetDragRunner(VDragRunner runner);

// The percentage of each zoom preset command (41010-41019).
int ZoomPresetPercent(int command);

// Holds one connector drawing across the views of a sheet tab window: the source and target
// chosen on any of its sheets; the controllers of every view follow its steps.
class VIDrawConnectorHandler {
 public:
  virtual ~VIDrawConnectorHandler() = default;
  virtual void Begin() = 0;
  virtual void SetSource(VIGraphicComponent* port) = 0;
  virtual void ConnectToPort(VIGraphicComponent* port) = 0;
  virtual void ConnectToBlock(VIGraphicComponent* block) = 0;
  virtual void End() = 0;
  virtual VSmartPtr<VObject> GetSource() const = 0;
  virtual VSmartPtr<VObject> GetTarget() const = 0;
  virtual VSmartPtr<VObject> GetTargetBlock() const = 0;
};

// Where a port of a dragged set stood (its symbol identifier, its side and its attach point).
struct VPortPlace {
  int id;
  int side;
  QPoint attach;
};

// What the controller tells of the port under the mouse while a connector is drawn or an end of
// one is dragged: whether a port is under it and takes the connector (the rubber line green, else
// red), the refusal the status bar shows in place of the mode's prompt, and the refused port last
// under the mouse with its reason (asked once per port).
struct VConnectorFeedback {
  bool targetOk = false;
  bool hasTarget = false;
  QString refusal;
  const VInterfaceComponent* refusedPort = nullptr;
  QString refusalOfPort;
};

class VGraphicController {
 public:
  explicit VGraphicController(VGraphicViewport* viewport);
  virtual ~VGraphicController();
  VGraphicController(const VGraphicController&) = delete;
  VGraphicController& operator=(const VGraphicController&) = delete;

  VGraphicViewport* GetViewport() const { return viewport_; }
  VGraphicModel* GetGraphicModel() const;
  // The sheet (design block) that owns the model, or null.
  VSmartPtr<VBlock> GetModelOwner() const;
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  int GetInterruptedState() const { return interrupted_; }
  int GetCursorId() const { return cursor_; }
  QUndoStack* History() const { return history_.get(); }

  // The selection in order; the last one is the primary.
  const std::vector<mr::canvas::Component*>& Selection() const { return selection_; }
  mr::canvas::Component* Primary() const { return selection_.empty() ? nullptr : selection_.back(); }
  bool IsSelected(const mr::canvas::Component* c) const;
  void ClearSelection();
  // Drops from the selection what is no longer a symbol of the model (taken out elsewhere), and
  // forgets the history when the view shows another model.
  void PruneSelection();
  void ForgetHistory();
  // Replaces the selection by the components' symbols.
  void SelectComponents(const std::vector<VSmartPtr<VIGraphicComponent>>& components);
  int SelectComponent(VIGraphicComponent* component);
  // A bound block's look becomes its prototype's type's own symbol, with this view's settings
  // as the type diagram's (1), or nothing is written (0). The block built again from its type's
  // symbol (1), or left as it was (0).
  int SaveSymbolAsDefault(VIGraphicComponent* component);
  int ReplaceSymbolWithDefault(VIGraphicComponent* component);
  void SelectSymbols(const std::vector<mr::canvas::Component*>& symbols);
  // The graphic components of the selected symbols, in order.
  void CollectSelectedComponents(std::vector<VSmartPtr<VIGraphicComponent>>* out) const;
  // The common kind of the selection's components: -1 when empty or mixed.
  int GetSelectionKind() const;
  bool SelectionIsPortsOfOneBlock() const;
  bool SelectionIsPortsWithoutBlock() const;

  // The top-level symbol under a logical point (connectors by their line), last drawn first.
  mr::canvas::Component* SymbolAt(QPoint logical) const;
  // The port symbol whose attachment lies nearest to the point within the hit tolerance.
  VInterfaceComponent* NearestPort(QPoint logical) const;
  // The top-level symbols whose bounds lie inside the rectangle.
  std::vector<mr::canvas::Component*> SymbolsInside(const QRect& logical) const;

  // Commands: the enable and check state, and the execution (false when not handled).
  struct CommandState {
    bool enabled = false;
    bool checked = false;
  };
  virtual CommandState UpdateCommand(int id) const;
  virtual bool ExecuteCommand(int id);

  // Zoom and prompt towards the main window. The update of a mode command shows the prompt again
  // while its mode is on and the mouse is over the view, so that it stays in the status bar.
  bool IsCursorInView() const;
  // The status bar text of the interaction mode.
  virtual QString GetModePrompt() const;
  void ShowModePrompt() const;
  void NotifyZoom(int percent) const;
  void SetZoomPercent(int percent);

  // Connector drawing. The handler (not owned), when set, holds source and target.
  void SetConnectorHandler(VIDrawConnectorHandler* handler) { handler_ = handler; }
  VIDrawConnectorHandler* GetConnectorHandler() const { return handler_; }
  // The sheet tab window the view is a sheet of, or null (a view of its own).
  class VGraphicTabWnd* GetContainer() const;
  // Command 42027: the handler's Begin, else BeginConnectorMode.
  void OnDrawConnector();
  // State 1004 (pick a source), forgetting source and target.
  virtual void StartConnectorDrawing();
  virtual void BeginConnectorMode();
  // State 1005 (pick a target), forgetting the target.
  virtual void StartConnectorTarget();
  // Connects the source to the target port or block; 1 when the connection was made.
  virtual int ConnectToPort() { return 1; }
  virtual int ConnectToBlock() { return 1; }
  // Source and target of the drawing: the handler's, else the controller's own.
  VSmartPtr<VObject> ConnectorSource() const;
  VSmartPtr<VObject> ConnectorTarget() const;
  VSmartPtr<VObject> ConnectorTargetBlock() const;
  int ResumeInterruptedMode(QPoint device);
  virtual void CancelConnectorStep();
  // The start port chosen so far (state 1005), or null.
  VInterfaceComponent* ConnectorStart() const;
  // The rubber line of connector drawing: from the start port to the mouse, and whether the
  // port under the mouse is acceptable (drawn green, else red). Empty outside state 1005.
  QLine ConnectorRubberLine() const;
  bool ConnectorTargetAcceptable() const { return feedback_.targetOk; }
  // The rubber band of a selection by area (logical), empty outside state 2.
  QRect RubberBand() const;

  // Moves the symbols by the offset as one undoable step (ports on moved blocks go with them,
  // connectors route again); nothing when nothing can move.
  bool MoveSelection(int dx, int dy);
  // Moves each symbol by its own offset, all as one undoable step; false when nothing moved.
  bool MoveSymbols(const std::vector<std::pair<mr::canvas::Component*, QPoint>>& moves);
  // Removes the selection from the diagram and the design (connectors, then ports, then blocks).
  virtual bool DeleteSelection();
  // Builds the canvas menu into the menu.
  virtual void FillCanvasMenu(QMenu* menu);
  // Where in the diagram a drop at the device point lands, as bits: the diagram's only block when it
  // shows its owner (an interface diagram): 4 left of the middle of the block's port area, else 8;
  // otherwise 1 left of the canvas middle, else 2, plus 16 or 32 for the left or right half of
  // the block under the point, or plus 4 or 8 for a block within 70 units; 0 without a model.
  int GetDropPositionCode(QPoint device) const;
  // The block whose side or half that code names at the logical point, or null.
  mr::canvas::Component* DropPositionBlock(QPoint logical) const;
  // Whether a press on a movable symbol may become a drag of the selection out of the view (state
  // 1015 first); otherwise the press moves the selection in the view.
  void SetOfferDrag(bool on) { offerDrag_ = on; }
  // The drag of the selection: the program's drag text of the selected symbols' design objects;
  // a move into another diagram takes the symbols out of this one. The effect of the drop.
  Qt::DropAction StartDrag();
  // What the drag of the selection carries (empty when nothing selected has a design object).
  virtual QByteArray SelectionDragText() const { return {}; }
  // Told by a drop target when a drag of this controller landed in its own view.
  void SetDroppedOnSelf(bool on) { droppedOnSelf_ = on; }
  // The drag of the selection over its own view: the selection moves by the pointer's
  // displacement from the press (its primary's corner then on the grid when the view snaps).
  QPoint OwnDragDisplacement(QPoint logical) const;
  // The block not moved that a moved block would cover at the displacement, or null.
  mr::canvas::Component* OwnDragCovers(QPoint delta) const;
  // While the drag is over its own view: the outline of where the selection would land (shown by
  // the viewport), and whether it may land there; the status bar says why not.
  bool TrackOwnDrag(QPoint logical);
  void EndOwnDragTracking();
  // The outline (logical) and whether a drop there is refused, while the drag is over its view.
  const std::vector<QRect>& OwnDragOutline() const { return ownDragOutline_; }
  bool OwnDragRefused() const { return ownDragRefused_; }
  // The drop of the drag on its own view: the selection moves by the displacement, one step of
  // the history (connectors that then cross a moved block route round it); a drop that would
  // cover another block is refused (ignore), as the status bar said while it was dragged there.
  Qt::DropAction DropOwnDrag(QPoint logical);
  // The symbols a drag out of another diagram carries as they were drawn there (the data of
  // graphics/diagram/symbol_drag_data.h), while the drop target hands a drop over; else empty.
  const QByteArray& DroppedSymbols() const { return droppedSymbols_; }
  void SetDroppedSymbols(QByteArray bytes) { droppedSymbols_ = std::move(bytes); }
  // The keys the drop event carries (Ctrl chooses a port's side and direction), while the drop
  // target hands a drop over; else none.
  Qt::KeyboardModifiers DropModifiers() const { return dropModifiers_; }
  void SetDropModifiers(Qt::KeyboardModifiers keys) { dropModifiers_ = keys; }
  // The controller whose drag is running, or null.
  static VGraphicController* Dragging();
  // Drops of the program's drag text at a logical point: whether the entries are taken, and
  // taking them (the base takes nothing).
  virtual bool CanDrop(const std::vector<VDndEntry>& entries, QPoint logical) { return false; }
  // The effect of the drop: ignore (nothing taken), copy, or move (the source lets go).
  virtual Qt::DropAction OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) { return Qt::IgnoreAction; }
  // Drag feedback: the symbols shown under the mouse while entries are dragged over the diagram,
  // built around the point (0, 0) (the drop target moves them to the mouse); the caller owns
  // them. The placement flags are those of GetDropPositionCode with bit 31 while Ctrl is held.
  // False when the entries get none (the base).
  virtual bool CreateDragPlaceholders(const std::vector<VDndEntry>& entries, int flags, QPoint logical,
                                      std::vector<mr::canvas::Component*>* out) {
    return false;
  }
  // The template a port placeholder shows at a placement (0: not shown there).
  virtual int GetPlaceholderPortSymbolId(int flags, QPoint logical, const mr::canvas::Component* placeholder) {
    return 0;
  }
  // The horizontal shift of the placeholders from the mouse (set while their template is chosen).
  virtual int GetDragOffsetX() const { return 0; }
  // A port placeholder's side at a placement: 0 left, 1 right, -1 none; and whether it sits on a
  // block there.
  static int GetPlaceholderPortSide(int flags);
  static int IsPlaceholderPortOnBlock(int flags) { return (flags & 0x3C) != 0 ? 1 : 0; }
  // The bracket around a drop: the diagrams that change the model hold the workspace's access
  // across it (here nothing).
  virtual void BeginDropAccess() {}
  virtual void EndDropAccess() {}

  // The port symbol at an end of the connector (0 its source, 1 its target), or null.
  static VInterfaceComponent* EndPortSymbol(VConnectionComponent* link, int end);

  // The interaction mode of the state, which the mouse goes to: one of the controller's own.
  VControllerMode* CurrentMode() const;

  // Input, in device coordinates of the view's viewport (called by the viewport).
  void OnLeftButtonDown(Qt::KeyboardModifiers mods, QPoint device);
  void OnLeftButtonUp(Qt::KeyboardModifiers mods, QPoint device);
  void OnLeftDoubleClick(Qt::KeyboardModifiers mods, QPoint device);
  void OnMouseMove(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device);
  bool OnMouseWheel(Qt::KeyboardModifiers mods, int delta, QPoint device);
  // True when the menu should open (the viewport shows it).
  bool OnRightButtonUp(Qt::KeyboardModifiers mods, QPoint device);
  bool OnKeyDown(int key, Qt::KeyboardModifiers mods);
  bool OnKeyUp(int key, Qt::KeyboardModifiers mods);

 protected:
  // A text the status bar shows in place of the mode's prompt until the next press or key in
  // the view (a drop that Undo cannot take back).
  void ShowNotice(const QString& text);
  // Reconnection: whether an end of the connector may be dragged to another port, whether the
  // port would take it (feedback while dragging), and taking it (1: done; the hook changes model
  // and diagram); a refused or cancelled drag leaves the connector as it was.
  virtual int CanReconnect(VConnectionComponent* link) { return 0; }
  virtual bool CanReconnectTo(VConnectionComponent* link, int end, VInterfaceComponent* port) { return false; }
  virtual int AcceptReconnectTarget(VConnectionComponent* link, int end, VInterfaceComponent* port) { return 0; }
  virtual void OnReconnectCancelled() {}
  // Why the port takes no end of the connector dragged there (empty: no reason to give), shown as
  // for a connector being drawn.
  virtual QString ReconnectRefusal(VConnectionComponent* link, int end, VInterfaceComponent* port) const { return {}; }
  // Hooks of connector drawing and reconnection (the structure controller decides).
  virtual int CanStartConnector(VIGraphicComponent* component);
  virtual int CanEndConnector(VIGraphicComponent* component);
  // Why the connector being drawn cannot end at the component (empty: no reason to give); the
  // status bar shows it while the mouse is over that port and after a click on it.
  virtual QString ConnectorRefusal(VIGraphicComponent* component) const { return {}; }
  virtual void OnConnectorStartChosen();
  virtual int OnConnectorEndChosen();
  virtual int OnConnectorBlockChosen(VIGraphicComponent* block);
  virtual int GetConnectorCursor(bool acceptable) const;
  virtual void OnComponentDoubleClicked(VIGraphicComponent* component, Qt::KeyboardModifiers mods, QPoint logical);
  // After the selection changed (connectors of selected ports are highlighted).
  virtual void OnSelectionChange(const std::vector<mr::canvas::Component*>& changed);
  virtual void BeginLayoutCommand() {}
  virtual void EndLayoutCommand() {}
  void SetCursorId(int id);
  void Redraw() const;
  bool TakesInput() const;
  bool IsReadOnly() const;
  VIDrawConnectorHandler* handler_ = nullptr;

 private:
  // The modes (diagram_views/modes/) drive the controller's state and selection.
  friend class VSelectMode;
  friend class VRubberBandMode;
  friend class VHistoryStepMode;
  friend class VMoveMode;
  friend class VResizeMode;
  friend class VVertexMoveMode;
  friend class VReconnectMode;
  friend class VConnectorDrawingMode;
  friend class VPanMode;
  friend class VZoomClickMode;
  friend class VDragPendingMode;
  struct Modes;
  void EnterMode(int state, int cursor);
  bool RunLayoutCommand(int id);
  void SwitchRoutingStyle();
  void ZoomAtCentre(bool in);
  bool CycleTab(bool backward);
  void SetSelection(std::vector<mr::canvas::Component*> selection);

  VGraphicViewport* viewport_;
  std::unique_ptr<QUndoStack> history_;
  std::vector<mr::canvas::Component*> selection_;
  int state_ = kStateIdle;
  int interrupted_ = 0;
  int cursor_ = vcursor::kArrow;
  std::unique_ptr<Modes> modes_;
  QPoint pressDevice_, pressLogical_, lastLogical_;
  VConnectorFeedback feedback_;
  // Shows the refusal in the status bar in place of the mode's prompt (empty: the prompt again).
  void ShowConnectorRefusal(const QString& why);
  bool offerDrag_ = false;
  bool droppedOnSelf_ = false;
  QPoint dragStart_;
  std::vector<QRect> ownDragOutline_;
  bool ownDragRefused_ = false;
  // The status bar text in place of the mode's prompt for a moment (a refused drop, a drag that
  // made no connector).
  void ShowStatusText(const QString& text) const;
  // The notice gone with the user's next press or key; the mode's prompt again.
  void EndNotice();
  QString notice_;
  QByteArray droppedSymbols_;
  Qt::KeyboardModifiers dropModifiers_;
};
