#pragma once
// The drawing half of a diagram editor: a QGraphicsView over the scene of one diagram model. It
// owns the magnification (a percentage per axis; 85 shows as 100 %), the visible origin, the grid
// and the page bounds, draws the selection handles of its controller, keeps the view settings
// as one text, and renders the diagram into pictures, vector files and print-outs. Logical
// coordinates are the scene's (canvas units); device coordinates are the view's pixels.
#include <cstdint>
#include <memory>

#include <QGraphicsView>
#include <QImage>
#include <QString>

#include "graphics/canvas/canvas_model.h"

class QPainter;
class VBlock;
class VGraphicController;
class VGraphicModel;
class VIGraphicComponent;

// The magnification of a displayed zoom percentage (the preset table, else percent * 85 / 100).
int MagnificationOfPercent(int percent);
// The percentage shown for a magnification after a zoom step: trunc(m / 0.85 + 0.005).
int DisplayedZoomOfMagnification(int magnification);

class VGraphicViewport : public QGraphicsView, public mr::canvas::CanvasObserver {
 public:
  static constexpr int kZoomStep = 15;
  static constexpr int kMinMagnification = 5;
  static constexpr int kMaxMagnification = 1500;
  static constexpr int kDefaultMagnification = 85;
  // Below this magnification texts are less than 5 pixels high: the view draws the symbols as
  // their outlines, which reads the same and keeps large diagrams fluent.
  static constexpr int kDetailMagnification = 40;
  // Logical units per millimetre of the grid spacing (96 units to the inch).
  static constexpr double kUnitsPerMm = 96.0 / 25.4;

  explicit VGraphicViewport(QWidget* parent = nullptr);
  ~VGraphicViewport() override;

  // The model shown (not owned); null shows nothing.
  void SetModel(VGraphicModel* model);
  VGraphicModel* GetModel() const { return model_; }
  // The controller (owned); the viewport hands it its input.
  void SetController(std::unique_ptr<VGraphicController> controller);
  // A new controller of the viewport's kind for it (a plain diagram controller here).
  virtual std::unique_ptr<VGraphicController> CreateController();
  VGraphicController* GetController() const { return controller_.get(); }

  // View settings.
  bool GridShown() const { return grid_; }
  void SetGridShown(bool on);
  bool SnapToGrid() const { return snap_; }
  void SetSnapToGrid(bool on) { snap_ = on; }
  bool PageBoundsShown() const { return pageBounds_; }
  void SetPageBoundsShown(bool on);
  int MagnificationX() const { return magX_; }
  int MagnificationY() const { return magY_; }
  // Both axes; values outside 5-1500 are ignored per axis.
  void SetMagnification(int mx, int my);
  std::uint32_t GridColour() const { return gridColour_; }  // 0x00BBGGRR
  void SetGridColour(std::uint32_t colour);
  double GridSpacingX() const { return spacingX_; }  // millimetres
  double GridSpacingY() const { return spacingY_; }
  void SetGridSpacingX(double mm);
  void SetGridSpacingY(double mm);
  // The grid spacing in logical units (at least 1).
  QSizeF GridStep() const;
  // The point moved onto the nearest grid point (unchanged while snapping is off).
  QPoint Snap(QPoint logical) const;

  // The visible area in logical units: top-left corner and size.
  QPoint VisibleOrigin() const;
  QSize VisibleExtent() const;
  // Scrolls so that the logical point is the visible top-left corner (as far as the canvas lets).
  void SetVisibleOrigin(QPoint logical);
  void ScrollBy(int dx, int dy);

  // "%d %d %d %d %d %d %d %d %f %f": grid, snap, page bounds, magnification x and y, origin x and
  // y, grid colour, grid spacing x and y in millimetres.
  QString GetSettingsText() const;
  // Ten fields set everything, seven the first seven; text starting with no number changes
  // nothing; any other count resets the defaults.
  void ApplySettingsText(const QString& text);
  void ResetSettings();
  // Grid, snap, page bounds and magnification of the other (not its origin); nothing for null.
  void CopySettingsFrom(const VGraphicViewport* other);
  // The settings kept on the sheet that owns the model (structure sheets keep their name in
  // front of them); nothing without a sheet.
  virtual void LoadSettings();
  virtual void StoreSettings();

  // Zoom by one step about a point (device or logical); the point stays under the same place.
  void ZoomInAt(QPoint point, bool isDevicePoint);
  void ZoomOutAt(QPoint point, bool isDevicePoint);
  // The magnification of a displayed percentage, keeping the centre of the visible area; a
  // magnification below 5 changes nothing.
  void SetZoomPercent(int percent);
  // Shows the bounds of every symbol in the visible area.
  void ZoomToFit();
  // A diagram opened without a stored view: where what it draws (the labels beside the frame
  // included) runs past the view, it is zoomed out, never in and not below 50 %, to show it
  // whole. Done once the view is shown at its size.
  void FitOnFirstShow();
  // The settings as the user set them: while the view still shows that fit, those it had before
  // it (the fit is no change of the user's, and opening writes nothing); else GetSettingsText.
  QString UserSettingsText() const;
  // The displayed zoom percentage: -1 until the first zoom operation.
  int DisplayedZoom() const { return displayedZoom_; }
  void SetDisplayedZoom(int percent) { displayedZoom_ = percent; }
  QPoint ToLogical(QPoint device) const;
  QPoint ToDevice(QPoint logical) const;

  // Connector routing style of the model: 1 orthogonal (also without model), 0 straight.
  int GetConnectorStyle() const;
  void SetConnectorStyle(int style);
  // Every connector takes the current style and routes again; the model is marked modified.
  void ApplyConnectorStyle();

  // The area a picture of the diagram covers: the symbols' bounds within the canvas, widened by
  // 15 units on every side but not past the canvas; the canvas itself without symbols.
  QRect RenderArea() const;
  // The diagram drawn at the current magnification into a picture of the render area.
  bool RenderImage(QImage* out) const;
  // Draws the render area into the painter's target rectangle (white background, no handles).
  void RenderTo(QPainter* painter, const QRectF& target) const;

  // CanvasObserver
  void OnModelUpdate(mr::canvas::CanvasModel* model, int kind) override;
  // A model deleted while it is shown: the view shows nothing and forgets the selection and the
  // history of it (a view released later must not reach the deleted model).
  void OnModelGone(mr::canvas::CanvasModel* model) override;

  // The diagram view that had the focus last (the zoom field of the main window acts on it).
  static VGraphicViewport* Current();

  // The tip shown while the mouse rests on a symbol: none here (the diagram views show the label
  // of the symbol's design object).
  virtual QString GetToolTipText(VIGraphicComponent* component) const { return {}; }
  // The tip at a device point, for blocks and ports only: its text and the symbol's device
  // rectangle; false when no tip applies.
  bool HitTestToolTip(QPoint device, QString* text, QRect* area) const;

 protected:
  // The label of the symbol's design object (read under read access), empty without one.
  static QString DesignLabel(VIGraphicComponent* component);
  void paintEvent(QPaintEvent* event) override;
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  // The symbols meeting the area, each with its parts and annotation, in stacking order.
  void DrawSymbols(QPainter* painter, const QRectF& rect) const;
  // The symbols meeting the area as outlines: block frames and headers, port squares, connector
  // lines.
  void DrawOutlines(QPainter* painter, const QRectF& rect) const;
  // The drag placeholders, above the diagram.
  void DrawPlaceholders(QPainter* painter, const QRectF& rect) const;
  void drawForeground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void leaveEvent(QEvent* event) override;
  // Tool tips come from HitTestToolTip.
  bool viewportEvent(QEvent* event) override;
  // Becomes the current view and shows its zoom and mode in the main window.
  void focusInEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public:
  // The symbols shown under the mouse while library elements are dragged over the view: owned
  // here, drawn as outlines above the diagram, never part of it. offset is where the symbol
  // stands from the mouse (its place as the controller built it); moves is false for ports that
  // follow their block; shown is false while the placement gives a port no template.
  struct DragPlaceholder {
    std::unique_ptr<mr::canvas::Component> symbol;
    QPoint offset;
    bool moves = true;
    bool shown = true;
  };
  std::vector<DragPlaceholder>& Placeholders() { return placeholders_; }
  void ClearPlaceholders();

 protected:
  // The sheet that owns the model, or null.
  VBlock* OwnerSheet() const;

 private:
  void ApplyTransform();
  void ZoomStep(QPoint point, bool isDevicePoint, int step);
  // The drawn extent ZoomToFit shows, with its margin; empty without symbols.
  QRect FitBox() const;
  // The fit of FitOnFirstShow, now that the view has its size.
  void FitShownView();
  bool fitOnShow_ = false;
  QString beforeFit_, afterFit_;
  void UpdateSceneRect();
  VGraphicModel* model_ = nullptr;
  std::unique_ptr<VGraphicController> controller_;
  bool grid_ = true;
  bool snap_ = true;
  bool pageBounds_ = false;
  int magX_ = kDefaultMagnification;
  int magY_ = kDefaultMagnification;
  std::uint32_t gridColour_ = 0;
  double spacingX_ = 3.175;
  double spacingY_ = 3.175;
  int displayedZoom_ = -1;
  std::vector<DragPlaceholder> placeholders_;
};

// The structure sheets' viewport: the settings text goes behind the sheet's name
// ("<n> <name> <settings>") on the sheet.
class VStructureViewport : public VGraphicViewport {
 public:
  using VGraphicViewport::VGraphicViewport;
  // A structure controller.
  std::unique_ptr<VGraphicController> CreateController() override;
  void LoadSettings() override;
  void StoreSettings() override;
  QString GetToolTipText(VIGraphicComponent* component) const override { return DesignLabel(component); }

 private:
  bool firstFitAsked_ = false;
};
