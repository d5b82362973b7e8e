/*
 * Shows a diagram model in a scrollable, zoomable Qt view and passes the user's input to a
 * controller. The view observes its model: a model update prunes the controller's selection,
 * resizes the scene rectangle and asks for a repaint. Painting bypasses the scene and walks the
 * model's symbols directly, in full detail or as plain outlines depending on the magnification,
 * with the controller's handles and drag marks on top. Grid, zoom and scroll position travel as
 * one line of text, which the structure view keeps in its sheet. Scale must be set before origin,
 * because scrolling converts logical distances with the current magnification.
 */
#include "diagram_views/viewport.h"

#include <cmath>
#include <map>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QStyleOptionGraphicsItem>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include "core/object/workspace_access.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/controller.h"
#include "diagram_views/drop_target.h"
#include "diagram_views/structure_controller.h"
#include "platform/com/comerror.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/zoom_levels.h"
#include "util/output_messages.h"

using mr::canvas::Component;

namespace {

// The lowest byte is red and the third is blue, so 0x0000FF gives red and 0xFF0000 gives blue.
QColor ColourOfColorref(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// One number of a settings text ("%d" or "%f" of the C locale); false when none starts there.
bool ScanNumber(const QString& text, qsizetype* pos, bool real, double* out) {
  // Scanning moves a local index, so a failed scan leaves the caller's position where it was.
  qsizetype i = *pos;
  while (i < text.size() && text[i].isSpace()) ++i;
  const qsizetype start = i;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ++i;
  const qsizetype digits = i;
  while (i < text.size() && text[i].isDigit()) ++i;
  // A sign alone is not a number. With real set, "3." and ".5" both pass because one digit on
  // either side of the point is enough, while "." fails.
  bool any = i > digits;
  // An integer scan stops at the point, so "3.5" yields 3 and the next integer scan fails on ".5".
  if (real && i < text.size() && text[i] == u'.') {
    ++i;
    const qsizetype frac = i;
    while (i < text.size() && text[i].isDigit()) ++i;
    any = any || i > frac;
  }
  if (!any) return false;
  bool ok = false;
  *out = real ? text.mid(start, i - start).toDouble(&ok) : double(text.mid(start, i - start).toLongLong(&ok));
  // Digits can still fail to convert, for example when a whole number does not fit in 64 bits.
  if (!ok) return false;
  *pos = i;
  return true;
}

// Runs one user operation of the view: no exception leaves an event handler; a model error is
// reported as the program reports them.
template <class Run>
void Guarded(Run&& run) {
  try {
    // A model error goes to the report as it is, while another standard exception is first wrapped
    // as E_FAIL with its message.
    run();
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
  } catch (const std::exception& e) {
    ReportComError(mr::com::ComError(E_FAIL, QString::fromLocal8Bit(e.what())));
  }
}

// QPointer turns null by itself when the widget is destroyed, so Current() gives null and not a
// dangling pointer after the last focused view has gone.
QPointer<VGraphicViewport>& CurrentViewport() {
  static QPointer<VGraphicViewport> current;
  return current;
}

}  // namespace

VGraphicViewport* VGraphicViewport::Current() { return CurrentViewport().data(); }

// The zoom table wins; a percentage it does not list is scaled by 0.85 and cut to a whole number,
// so an unlisted 110 gives 93.
int MagnificationOfPercent(int percent) {
  for (const ZoomLevel& level : kZoomLevels)
    if (level.percent == percent) return level.magnification;
  return percent * 85 / 100;
}

// Goes back from magnification to the percentage shown, cutting the fraction: 170 gives 200 and 93
// gives 109. The small addend keeps a quotient that lands just under a whole number from dropping
// by one.
int DisplayedZoomOfMagnification(int magnification) { return int(magnification / 0.85 + 0.005); }

VGraphicViewport::VGraphicViewport(QWidget* parent) : QGraphicsView(parent) {
  // A canvas smaller than the window stays in the top left corner instead of being centred, which
  // is the Qt default.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The zoom methods correct the scroll bars themselves, and an anchor kept by Qt would shift the
  // view a second time.
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  setDragMode(QGraphicsView::NoDrag);
  // Without tracking, mouse moves would arrive only while a button is held.
  setMouseTracking(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
  setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing, true);
  // Clicking, tabbing or wheeling gives the view focus, and focusInEvent is what makes it the
  // current one.
  setFocusPolicy(Qt::StrongFocus);
  // The view paints every exposed pixel itself: no background fill before it.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  ApplyTransform();
}

VGraphicViewport::~VGraphicViewport() {
  // Unregistering comes first, so the model no longer holds this view as an observer while it is
  // being taken down.
  if (model_) model_->RemoveObserver(this);
  // The controller was built with a pointer to this view, so it is released while the view's
  // members still exist.
  controller_.reset();
}

// The notice carries the base class, so the pointers are compared as that type. A notice about
// another model changes nothing.
void VGraphicViewport::OnModelGone(mr::canvas::CanvasModel* model) {
  // The model has already forgotten its observers, and is whole while this is heard.
  if (model_ && static_cast<mr::canvas::CanvasModel*>(model_) == model) SetModel(nullptr);
}

void VGraphicViewport::SetModel(VGraphicModel* model) {
  // The selection and the history belong to the model shown so far.
  if (controller_) {
    controller_->ClearSelection();
    controller_->ForgetHistory();
  }
  // The old model is left before the new one is joined, so the view is registered with one model
  // at a time. Setting the same model again simply removes and adds the view.
  if (model_) model_->RemoveObserver(this);
  model_ = model;
  if (model_) {
    model_->AddObserver(this);
    setScene(model_->Scene());
    UpdateSceneRect();
  } else {
    setScene(nullptr);
  }
}

// Takes ownership, and a controller set earlier is destroyed here.
void VGraphicViewport::SetController(std::unique_ptr<VGraphicController> controller) {
  controller_ = std::move(controller);
}

void VGraphicViewport::OnModelUpdate(mr::canvas::CanvasModel*, int) {
  // The selection holds plain symbol pointers, and an update may have removed some of those
  // symbols, so it is pruned before the repaint can use them.
  if (controller_) controller_->PruneSelection();
  UpdateSceneRect();
  viewport()->update();
}

// The scene starts at (0, 0) and ends with the canvas, which fixes the range of the scroll bars.
// Without a model the former rectangle stays.
void VGraphicViewport::UpdateSceneRect() {
  if (model_) setSceneRect(QRectF(QPointF(0, 0), QSizeF(model_->CanvasSize())));
}

void VGraphicViewport::SetGridShown(bool on) {
  grid_ = on;
  resetCachedContent();
  viewport()->update();
}

void VGraphicViewport::SetPageBoundsShown(bool on) {
  pageBounds_ = on;
  viewport()->update();
}

void VGraphicViewport::SetGridColour(std::uint32_t colour) {
  gridColour_ = colour;
  viewport()->update();
}

// Zero, negative and NaN spacings are ignored and the former value stays. No repaint is asked for
// here; ApplySettingsText does that once both spacings are set.
void VGraphicViewport::SetGridSpacingX(double mm) {
  if (mm > 0) spacingX_ = mm;
}

void VGraphicViewport::SetGridSpacingY(double mm) {
  if (mm > 0) spacingY_ = mm;
}

// A step never falls below one logical unit, so Snap cannot divide by zero and the dot loops of
// drawBackground always move on.
QSizeF VGraphicViewport::GridStep() const {
  return {std::max(1.0, spacingX_ * kUnitsPerMm), std::max(1.0, spacingY_ * kUnitsPerMm)};
}

QPoint VGraphicViewport::Snap(QPoint p) const {
  if (!snap_) return p;
  const QSizeF s = GridStep();
  // The step may be fractional, so the nearest multiple is found first and then rounded to a whole
  // unit. With a step of 7.5, x = 20 is nearest to 3 steps, or 22.5, and becomes 23.
  return QPoint(int(std::lround(std::round(p.x() / s.width()) * s.width())),
                int(std::lround(std::round(p.y() / s.height()) * s.height())));
}

// Each axis is checked on its own: a value out of range leaves that axis as it was while the other
// may still change.
void VGraphicViewport::SetMagnification(int mx, int my) {
  if (mx >= kMinMagnification && mx <= kMaxMagnification) magX_ = mx;
  if (my >= kMinMagnification && my <= kMaxMagnification) magY_ = my;
  ApplyTransform();
}

// A magnification is device pixels per hundred logical units, so 85 draws 100 units over 85
// pixels. The scroll offset is not part of this transform.
void VGraphicViewport::ApplyTransform() { setTransform(QTransform::fromScale(magX_ / 100.0, magY_ / 100.0)); }

// Takes viewport pixels and rounds to whole logical units, so mapping there and back may be off by
// a pixel when zoomed in.
QPoint VGraphicViewport::ToLogical(QPoint device) const { return mapToScene(device).toPoint(); }

QPoint VGraphicViewport::ToDevice(QPoint logical) const { return mapFromScene(QPointF(logical)); }

QPoint VGraphicViewport::VisibleOrigin() const { return mapToScene(QPoint(0, 0)).toPoint(); }

// The window size in logical units, cut to whole ones: 800 pixels at magnification 85 show 941
// units.
QSize VGraphicViewport::VisibleExtent() const {
  const QSize s = viewport()->size();
  return QSize(int(s.width() * 100.0 / magX_), int(s.height() * 100.0 / magY_));
}

// Scrolls by the difference from the present origin. The scroll bars limit their values, so a
// target near the far edge of the canvas may not be reached exactly.
void VGraphicViewport::SetVisibleOrigin(QPoint logical) {
  const QPoint now = VisibleOrigin();
  ScrollBy(logical.x() - now.x(), logical.y() - now.y());
}

// The distances are logical, while the scroll bars count pixels: 100 units at magnification 85
// move the bar by 85.
void VGraphicViewport::ScrollBy(int dx, int dy) {
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(std::lround(dx * magX_ / 100.0)));
  verticalScrollBar()->setValue(verticalScrollBar()->value() + int(std::lround(dy * magY_ / 100.0)));
}

// ---- settings ----

QString VGraphicViewport::GetSettingsText() const {
  const QPoint o = VisibleOrigin();
  // The order of the ten fields is the one ApplySettingsText reads back, so both must change
  // together. Plain markers format in the C locale, as ScanNumber expects. An example is "1 1 0 85
  // 85 0 0 0 3.175000 3.175000".
  return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
      .arg(int(grid_))
      .arg(int(snap_))
      .arg(int(pageBounds_))
      .arg(magX_)
      .arg(magY_)
      .arg(o.x())
      .arg(o.y())
      .arg(qint64(gridColour_))
      .arg(QString::number(spacingX_, 'f', 6))
      .arg(QString::number(spacingY_, 'f', 6));
}

void VGraphicViewport::ApplySettingsText(const QString& text) {
  double v[10] = {};
  // Reading stops at the first field that does not scan. Fields 0 to 7 are read as integers, and
  // the two spacings, 8 and 9, as reals.
  int count = 0;
  qsizetype pos = 0;
  while (count < 10 && ScanNumber(text, &pos, count >= 8, &v[count])) ++count;
  // Text that does not begin with a number leaves the settings untouched, while blank text goes on
  // to the reset below.
  if (count == 0 && !text.trimmed().isEmpty()) return;
  // Seven fields are the short form, ending with the origin, and ten the full one. Any other
  // count, such as 8 from a text cut short, resets everything instead of applying half of it.
  if (count != 7 && count != 10) {
    ResetSettings();
    return;
  }
  grid_ = v[0] != 0;
  snap_ = v[1] != 0;
  pageBounds_ = v[2] != 0;
  SetMagnification(int(v[3]), int(v[4]));
  // The short form leaves grid colour and spacing as they are.
  if (count == 10) {
    // Converting a negative double straight to an unsigned type is undefined, so the value passes
    // through a signed integer, where -1 wraps to 0xFFFFFFFF.
    gridColour_ = std::uint32_t(qint64(v[7]));
    SetGridSpacingX(v[8]);
    SetGridSpacingY(v[9]);
  }
  // The origin comes after the magnification, because both the scroll distance and the scroll
  // range depend on the scale.
  SetVisibleOrigin(QPoint(int(v[5]), int(v[6])));
  resetCachedContent();
  viewport()->update();
}

void VGraphicViewport::ResetSettings() {
  spacingX_ = spacingY_ = 3.175;
  grid_ = true;
  snap_ = true;
  // Zero is black in the byte order that ColourOfColorref reads.
  gridColour_ = 0;
  pageBounds_ = false;
  SetMagnification(kDefaultMagnification, kDefaultMagnification);
  SetVisibleOrigin(QPoint(0, 0));
  viewport()->update();
}

// Grid, snapping, page bounds and scale are taken over, but not the scroll position. A null source
// changes nothing.
void VGraphicViewport::CopySettingsFrom(const VGraphicViewport* other) {
  if (!other) return;
  spacingX_ = other->spacingX_;
  spacingY_ = other->spacingY_;
  gridColour_ = other->gridColour_;
  grid_ = other->grid_;
  snap_ = other->snap_;
  pageBounds_ = other->pageBounds_;
  SetMagnification(other->magX_, other->magY_);
}

VBlock* VGraphicViewport::OwnerSheet() const { return model_ ? model_->GetOwner().Get() : nullptr; }

// The controller is only made here, not installed; SetController is what takes it into the view.
std::unique_ptr<VGraphicController> VGraphicViewport::CreateController() { return std::make_unique<VGraphicController>(this); }

std::unique_ptr<VGraphicController> VStructureViewport::CreateController() {
  return std::make_unique<VStructureController>(this);
}

// The plain view keeps its settings nowhere, so loading and storing do nothing; VStructureViewport
// has its own versions.
void VGraphicViewport::LoadSettings() {}

void VGraphicViewport::StoreSettings() {}

void VStructureViewport::LoadSettings() {
  auto* sheet = dynamic_cast<VComponentTypeSheet*>(OwnerSheet());
  if (!sheet) return;
  const QString text = sheet->GetValue();
  // An empty sheet value is passed on as it is and so leads to the defaults. Otherwise only the
  // view's part of the stored text is applied.
  ApplySettingsText(text.isEmpty() ? text : StructureSettingsViewPart(text).trimmed());
  // A sheet without stored settings asks for a fit, once in the life of this view, so loading
  // again does not move what the user has since arranged.
  if (text.isEmpty() && !firstFitAsked_) {
    firstFitAsked_ = true;
    FitOnFirstShow();
  }
}

void VStructureViewport::StoreSettings() {
  auto* sheet = dynamic_cast<VComponentTypeSheet*>(OwnerSheet());
  if (!sheet) return;
  const QString text = FormatStructureSettings(sheet->GetSheetName(), GetSettingsText());
  // The sheet is written only when the text differs, so storing an unchanged view does not touch
  // it.
  if (text.compare(sheet->GetValue(), Qt::CaseSensitive) != 0) sheet->SetValue(QString(), text);
}

// ---- zoom ----

void VGraphicViewport::ZoomStep(QPoint point, bool isDevicePoint, int step) {
  const QPoint p = isDevicePoint ? ToLogical(point) : point;
  // The pixel is mapped back from the rounded logical point rather than taken from the argument,
  // so the rounding is the same before and after the zoom and does not show up as a shift.
  const QPoint device = ToDevice(p);
  const int mx = magX_ + step, my = magY_ + step;
  // Both axes must stay in range or neither changes, which keeps the difference between them
  // constant.
  const bool allowed = step > 0 ? (kMaxMagnification >= mx && kMaxMagnification >= my)
                                : (mx >= kMinMagnification && my >= kMinMagnification);
  if (allowed) {
    SetMagnification(mx, my);
    // Keep the logical point under the same place of the window.
    const QPoint now = ToDevice(p);
    // If the zoom moved the point from pixel 170 to 190, the bar advances by 20 and brings it back
    // to 170.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + now.x() - device.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + now.y() - device.y());
  }
  // Set even when the step was refused at a limit, so the displayed figure matches the scale in
  // force.
  displayedZoom_ = DisplayedZoomOfMagnification(magX_);
  viewport()->update();
}

void VGraphicViewport::ZoomInAt(QPoint point, bool isDevicePoint) { ZoomStep(point, isDevicePoint, kZoomStep); }

void VGraphicViewport::ZoomOutAt(QPoint point, bool isDevicePoint) { ZoomStep(point, isDevicePoint, -kZoomStep); }

void VGraphicViewport::SetZoomPercent(int percent) {
  const int m = MagnificationOfPercent(percent);
  // Too small a percentage changes nothing at all, whereas one above the maximum is turned down by
  // SetMagnification and leaves the scale as it was.
  if (m < kMinMagnification) return;
  const QPoint o = VisibleOrigin();
  const QSize e = VisibleExtent();
  // This is the origin plus half the extent: an origin of 100 and an extent of 400 give (400 +
  // 200) / 2 = 300. That point is then held at its pixel, as in ZoomStep.
  const QPoint centre((e.width() + 2 * o.x()) / 2, (e.height() + 2 * o.y()) / 2);
  const QPoint device = ToDevice(centre);
  SetMagnification(m, m);
  const QPoint now = ToDevice(centre);
  horizontalScrollBar()->setValue(horizontalScrollBar()->value() + now.x() - device.x());
  verticalScrollBar()->setValue(verticalScrollBar()->value() + now.y() - device.y());
  viewport()->update();
}

namespace {
constexpr int kFitMargin = 10;
// How far a label may run past its symbol's outline at most (labels are shortened to their room,
// only the composition's own ports write theirs out beside the frame): symbols further in than
// this from the left and right edge of the outlines cannot widen the fit, so their texts are not
// measured.
constexpr int kLabelReach = 400;
}  // namespace

// The result is empty when there is no model, no symbol or no outline with an area, and the
// callers then leave the view alone.
QRect VGraphicViewport::FitBox() const {
  if (!model_ || model_->Children().empty()) return {};
  QRect box;
  for (Component* c : model_->Children()) box |= c->Bounds();
  if (box.isEmpty()) return {};
  // Labels that run past their symbols near the left or right edge are taken in too.
  const QRect outlines = box;
  // Distances are measured from the outlines as they stood before labels were added, so the result
  // does not depend on the order of the symbols.
  for (Component* c : model_->Children()) {
    const QRect b = c->Bounds();
    // With the outlines starting at 0, a symbol whose left edge is at 399 is measured; one at 400
    // is measured only if it lies near the right edge.
    if (b.left() - outlines.left() < kLabelReach || outlines.right() - b.right() < kLabelReach)
      box |= mr::canvas::DrawnBounds(*c);
  }
  // A little room around, so that rounding to whole pixels cuts nothing off at the edges.
  return box.adjusted(-kFitMargin, -kFitMargin, kFitMargin, kFitMargin);
}

void VGraphicViewport::FitOnFirstShow() {
  fitOnShow_ = true;
  // A view already on screen gets no show event to start the fit, so it is queued here. The timer
  // is bound to this view and does not fire after its destruction.
  if (isVisible()) QTimer::singleShot(0, this, [this] { FitShownView(); });
}

void VGraphicViewport::showEvent(QShowEvent* event) {
  QGraphicsView::showEvent(event);
  // After the layout has given the view its size.
  if (fitOnShow_) QTimer::singleShot(0, this, [this] { FitShownView(); });
}

void VGraphicViewport::FitShownView() {
  // The call may be queued more than once; the first run clears the flag and later ones stop here.
  // If the view was hidden meanwhile, the flag stays set for the next show.
  if (!fitOnShow_ || !isVisible()) return;
  fitOnShow_ = false;
  const QRect box = FitBox();
  if (box.isEmpty()) return;
  const QPoint o = VisibleOrigin();
  // When everything can already be seen, neither scale nor origin is touched.
  if (QRect(o, VisibleExtent()).contains(box)) return;
  const QSize s = viewport()->size();
  // The tighter axis decides: a window of 800 by 600 and a box of 1600 by 900 give 50 and 66.7, so
  // 50.
  const int fit = int(std::min(s.width() * 100.0 / std::max(1, box.width()), s.height() * 100.0 / std::max(1, box.height())));
  // A fit larger than the present scale is not used, so the first show can shrink the picture but
  // never enlarge it.
  const bool zoom = fit < magX_ || fit < magY_;
  if (zoom && fit < MagnificationOfPercent(50)) return;  // too large to be read whole: left as it opens
  // Taken before the first change, so that UserSettingsText can give back what was in force
  // without the fit.
  beforeFit_ = GetSettingsText();
  if (zoom) SetMagnification(fit, fit);
  // The origin moves only as far as the box needs.
  QPoint at(std::min(o.x(), box.left()), std::min(o.y(), box.top()));
  // With the origin at 0, an extent of 800 and a box from 500 to 1000, staying at 0 would cut the
  // box off, so the view starts at the box's corner instead.
  if (!QRect(at, VisibleExtent()).contains(box)) at = box.topLeft();
  // The margin of FitBox can push the corner below zero, where the canvas does not reach.
  SetVisibleOrigin(QPoint(std::max(0, at.x()), std::max(0, at.y())));
  if (zoom) {
    displayedZoom_ = DisplayedZoomOfMagnification(magX_);
    // Only the view that last had focus announces its zoom.
    if (controller_ && CurrentViewport() == this) controller_->NotifyZoom(displayedZoom_);
  }
  // Read back after scrolling, so it records where the scroll bars really stopped, not what was
  // asked of them.
  afterFit_ = GetSettingsText();
  viewport()->update();
}

// As long as the settings equal those the automatic fit left behind, the ones from before it are
// returned. Once a scroll, zoom or grid change makes them differ, the present ones count.
QString VGraphicViewport::UserSettingsText() const {
  const QString now = GetSettingsText();
  return !afterFit_.isEmpty() && now == afterFit_ ? beforeFit_ : now;
}

void VGraphicViewport::ZoomToFit() {
  QRect box = FitBox();
  if (box.isEmpty()) return;
  const QSize s = viewport()->size();
  const double fx = s.width() * 100.0 / std::max(1, box.width());
  const double fy = s.height() * 100.0 / std::max(1, box.height());
  // Unlike the fit on first show, this may enlarge: a box of 400 by 200 in a window of 800 by 600
  // gives 200, unless the maximum is lower.
  const int m = std::clamp(int(std::min(fx, fy)), kMinMagnification, kMaxMagnification);
  // One redraw of the new view: no scrolling of the old picture on the way.
  viewport()->setUpdatesEnabled(false);
  SetMagnification(m, m);
  SetVisibleOrigin(box.topLeft());
  viewport()->setUpdatesEnabled(true);
  displayedZoom_ = int(magX_ / 0.85 + 0.5);
  viewport()->update();
}

// ---- connector style ----

int VGraphicViewport::GetConnectorStyle() const { return model_ ? model_->GetRoutingStyle() : 1; }

void VGraphicViewport::SetConnectorStyle(int style) {
  // No connector is touched here; ApplyConnectorStyle carries the model's style to those already
  // in the diagram.
  if (model_) model_->SetRoutingStyle(style);
}

void VGraphicViewport::ApplyConnectorStyle() {
  if (!model_) return;
  const int style = model_->GetRoutingStyle();
  for (Component* c : model_->Children())
    if (auto* link = dynamic_cast<VConnectionComponent*>(c)) {
      link->SetRoutingStyle(style);
      // A new route may cover another area, and both painting and fitting choose symbols by their
      // bounds.
      link->InvalidateBounds();
    }
  model_->SetModified(true);
  viewport()->update();
}

// ---- drawing ----

void VGraphicViewport::paintEvent(QPaintEvent* event) {
  // The viewport is declared opaque, so Qt clears nothing and the empty view must fill its area
  // itself.
  if (!model_) {
    QPainter blank(viewport());
    blank.fillRect(event->rect(), Qt::white);
    return;
  }
  // The view draws the model's symbols itself: it finds those of the exposed part from their
  // cached bounds, and asks no other item of the scene.
  QPainter painter(viewport());
  painter.setRenderHints(renderHints());
  painter.setClipRegion(event->region());
  // Widened by two units so that rounding and line width do not leave out a symbol just touching
  // the exposed edge.
  const QRectF exposed = mapToScene(event->rect()).boundingRect().adjusted(-2, -2, 2, 2);
  painter.setTransform(viewportTransform());
  // Later layers cover earlier ones: background and grid, symbols, drag placeholders, then handles
  // and rubber lines.
  drawBackground(&painter, exposed);
  // Both axes must reach the detail threshold; below it only the cheaper outlines are drawn.
  if (magX_ >= kDetailMagnification && magY_ >= kDetailMagnification) DrawSymbols(&painter, exposed);
  else DrawOutlines(&painter, exposed);
  DrawPlaceholders(&painter, exposed);
  drawForeground(&painter, exposed);
}

void VGraphicViewport::ClearPlaceholders() {
  if (placeholders_.empty()) return;
  // Ports of a block go before it (each lets go of the other either way).
  for (auto it = placeholders_.rbegin(); it != placeholders_.rend(); ++it) it->symbol.reset();
  placeholders_.clear();
  viewport()->update();
}

namespace {
// The symbol classes the view tells apart, by the item type (a class deriving further falls back
// to a cast).
template <class T>
T* SymbolAs(Component* c, int type) {
  const int own = c->type();
  if (own == type) return static_cast<T*>(c);
  // A symbol of one of the other known types is ruled out without a cast. An unknown type may be a
  // derived class, so it gets the slower dynamic cast.
  if (own == kConnectionSymbolType || own == kBlockSymbolType || own == kInterfaceSymbolType) return nullptr;
  return dynamic_cast<T*>(c);
}

void PaintTree(Component* c, const QRect& area, QPainter* painter, const QStyleOptionGraphicsItem& option,
               QWidget* widget) {
  // A hidden or distant parent takes its whole subtree with it. The painter is not moved from
  // symbol to symbol, so each one must draw in scene coordinates.
  if (!c->isVisible() || !c->Bounds().adjusted(-1, -1, 1, 1).intersects(area)) return;
  c->paint(painter, &option, widget);
  for (Component* child : c->Children()) PaintTree(child, area, painter, option, widget);
}
}  // namespace

void VGraphicViewport::DrawSymbols(QPainter* painter, const QRectF& rect) const {
  const QRect area = rect.toAlignedRect();
  QStyleOptionGraphicsItem option;
  option.exposedRect = rect;
  for (Component* c : model_->Children()) {
    PaintTree(c, area, painter, option, viewport());
    // Annotations stand in the scene beside their symbols.
    mr::canvas::TextShape* note = nullptr;
    // A note is painted after its symbol and tested by its own bounds, so it still appears when
    // the symbol itself lies outside the exposed part.
    if (auto* b = SymbolAs<VBlockComponent>(c, kBlockSymbolType)) note = b->Annotation();
    else if (auto* p = SymbolAs<VInterfaceComponent>(c, kInterfaceSymbolType)) note = p->Annotation();
    if (note) PaintTree(note, area, painter, option, viewport());
  }
}

void VGraphicViewport::DrawPlaceholders(QPainter* painter, const QRectF& rect) const {
  const QRect area = rect.toAlignedRect();
  QStyleOptionGraphicsItem option;
  option.exposedRect = rect;
  for (const DragPlaceholder& p : placeholders_)
    if (p.shown) PaintTree(p.symbol.get(), area, painter, option, viewport());
}

namespace {

// Logical to device coordinates under a scale and a translation.
struct DeviceMap {
  double sx, sy, dx, dy;
  int X(int x) const { return int(std::lround(x * sx + dx)); }
  int Y(int y) const { return int(std::lround(y * sy + dy)); }
  // The far edges are mapped as positions, not the size, so touching rectangles stay touching. At
  // scale 0.5, left 10 and width 21 map to 5 and 16 and cover pixels 5 to 15, as QRect corners are
  // inclusive.
  QRect Area(const QRect& r) const {
    const int l = X(r.left()), t = Y(r.top()), rr = X(r.left() + r.width()), b = Y(r.top() + r.height());
    return QRect(QPoint(std::min(l, rr), std::min(t, b)), QPoint(std::max(l, rr) - 1, std::max(t, b) - 1));
  }
  // A one pixel wide line as the rectangle it covers.
  QRect Line(QPoint a, QPoint b) const {
    // Both end pixels are included: at scale 0.5 a horizontal line from 10 to 20 covers pixels 5
    // to 10 and is one pixel high.
    const int x1 = X(a.x()), y1 = Y(a.y()), x2 = X(b.x()), y2 = Y(b.y());
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
  }
};

}  // namespace

void VGraphicViewport::DrawOutlines(QPainter* painter, const QRectF& rect) const {
  using mr::canvas::prop::kFillColour;
  using mr::canvas::prop::kFillTransparent;
  using mr::canvas::prop::kLineColour;
  const QRect area = rect.toAlignedRect();
  const QTransform t = painter->transform();
  // Drawn in device pixels: frames and orthogonal connector segments become one pixel wide
  // rectangles, which the painter fills without stroking (the view only scales and translates).
  const bool device = t.type() <= QTransform::TxScale;
  const DeviceMap map{t.m11(), t.m22(), t.dx(), t.dy()};
  // Port squares under two pixels are left out: they would only speckle the block edges.
  const bool ports = std::min(magX_, magY_) * 7 >= 200;
  auto fillOf = [](const Component* c) {
    // A transparent or missing part counts as white, which is skipped when the fills are drawn.
    if (!c || c->Properties().GetBool(kFillTransparent)) return std::uint32_t(0xFFFFFF);
    return c->Properties().GetUInt(kFillColour, 0xFFFFFF);
  };
  // Gathered by colour and drawn in a few calls: the painter's cost is per call, not per line.
  std::map<std::uint32_t, std::vector<QLine>> lines;
  // Since all fills are drawn before all strokes, no block's fill can hide the frame or connector
  // of another.
  std::map<std::uint32_t, std::vector<QRect>> fills, strokes;
  std::vector<QRect> frames, squares;
  auto frame = [&](const QRect& r) {
    if (!device) {
      frames.push_back(r);
      return;
    }
    auto& out = strokes[0];
    // The corner is computed from the size, because QRect::bottomRight() lies one unit further in.
    const QPoint tl = r.topLeft(), br(r.left() + r.width(), r.top() + r.height());
    out.push_back(map.Line(tl, QPoint(br.x(), tl.y())));
    out.push_back(map.Line(QPoint(br.x(), tl.y()), br));
    out.push_back(map.Line(QPoint(tl.x(), br.y()), br));
    out.push_back(map.Line(tl, QPoint(tl.x(), br.y())));
  };
  for (Component* c : model_->Children()) {
    const QRect b = c->Bounds();
    if (!b.intersects(area)) continue;
    if (auto* link = SymbolAs<VConnectionComponent>(c, kConnectionSymbolType)) {
      const mr::canvas::LinkShape* shape = link->Shape();
      if (!shape) continue;
      const QPolygon& v = shape->vertices;
      const std::uint32_t colour = shape->props.GetUInt(kLineColour, 0);
      for (int i = 1; i < v.size(); ++i) {
        const QPoint p = v[i - 1], q = v[i];
        // A sloping segment cannot be shown as a rectangle and is kept as a line, as are all
        // segments when the painter does more than scale and translate.
        if (device && (p.x() == q.x() || p.y() == q.y())) strokes[colour].push_back(map.Line(p, q));
        else lines[colour].emplace_back(p, q);
      }
    } else if (auto* block = SymbolAs<VBlockComponent>(c, kBlockSymbolType)) {
      for (mr::canvas::RectShape* part : {static_cast<mr::canvas::RectShape*>(block->Body()),
                                          static_cast<mr::canvas::RectShape*>(block->Header())}) {
        if (!part) continue;
        fills[fillOf(part)].push_back(device ? map.Area(part->rect) : part->rect);
        frame(part->rect);
      }
    } else if (auto* port = SymbolAs<VInterfaceComponent>(c, kInterfaceSymbolType)) {
      // A port square is 7 units wide: at magnification 28 it would cover 1.96 pixels and is left
      // out, at 29 it covers 2.03 and is drawn.
      if (!ports) continue;
      // Reaches three units to each side of the attach point, so a point at x = 100 gives 97 to
      // 103.
      const QRect square(port->AttachPoint() - QPoint(3, 3), QSize(7, 7));
      squares.push_back(device ? map.Area(square) : square);
    } else {
      frame(b);
    }
  }
  painter->save();
  // The gathered shapes are already in device pixels, and leaving the transform on would scale
  // them twice.
  if (device) painter->resetTransform();
  painter->setPen(Qt::NoPen);
  for (const auto& [colour, rects] : fills) {
    if (colour == 0xFFFFFF) continue;  // the background is white already
    painter->setBrush(ColourOfColorref(colour));
    painter->drawRects(rects.data(), int(rects.size()));
  }
  painter->setBrush(Qt::darkGray);
  if (!squares.empty()) painter->drawRects(squares.data(), int(squares.size()));
  for (const auto& [colour, rects] : strokes) {
    painter->setBrush(ColourOfColorref(colour));
    painter->drawRects(rects.data(), int(rects.size()));
  }
  painter->setBrush(Qt::NoBrush);
  // A pen of width zero stays one pixel wide at any scale.
  painter->setPen(QPen(Qt::black, 0));
  if (!frames.empty()) painter->drawRects(frames.data(), int(frames.size()));
  for (const auto& [colour, segments] : lines) {
    painter->setPen(QPen(ColourOfColorref(colour), 0));
    if (!device) {
      painter->drawLines(segments.data(), int(segments.size()));
      continue;
    }
    std::vector<QLine> mapped;
    mapped.reserve(segments.size());
    for (const QLine& l : segments)
      mapped.emplace_back(map.X(l.x1()), map.Y(l.y1()), map.X(l.x2()), map.Y(l.y2()));
    painter->drawLines(mapped.data(), int(mapped.size()));
  }
  painter->restore();
}

void VGraphicViewport::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, Qt::white);
  if (!model_) return;
  const QRectF canvas(QPointF(0, 0), QSizeF(model_->CanvasSize()));
  if (grid_) {
    const QSizeF step = GridStep();
    // Dots only where they stay apart on screen.
    const double sx = step.width() * magX_ / 100.0, sy = step.height() * magY_ / 100.0;
    // A step of 10 units at magnification 30 would put the dots 3 pixels apart, so none are drawn.
    if (sx >= 4 && sy >= 4) {
      const QRectF area = rect & canvas;
      QPen pen(ColourOfColorref(gridColour_));
      pen.setWidth(0);
      painter->setPen(pen);
      std::vector<QPointF> dots;
      // The first dot is the first multiple of the step inside the area: a left edge of 23 with a
      // step of 10 starts at 30. Dots therefore keep their places whichever part is repainted, and
      // match the points Snap finds.
      const double x0 = std::ceil(area.left() / step.width()) * step.width();
      const double y0 = std::ceil(area.top() / step.height()) * step.height();
      for (double y = y0; y <= area.bottom(); y += step.height())
        for (double x = x0; x <= area.right(); x += step.width()) dots.emplace_back(x, y);
      if (!dots.empty()) painter->drawPoints(dots.data(), int(dots.size()));
    }
  }
  if (pageBounds_) {
    QPen pen(Qt::gray, 0, Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(canvas);
  }
}

void VGraphicViewport::drawForeground(QPainter* painter, const QRectF& rect) {
  if (!controller_) return;
  // The loop below follows the selection's plain pointers, so symbols that have gone must be
  // dropped first.
  controller_->PruneSelection();
  painter->save();
  // Handles and lines are placed with ToDevice and drawn in pixels, so they keep their size at
  // every zoom.
  painter->resetTransform();
  const auto& sel = controller_->Selection();
  for (Component* c : sel) {
    // Handles stick out beyond the symbol's bounds, hence the margin.
    if (!c->Bounds().intersects(rect.toAlignedRect().adjusted(-8, -8, 8, 8))) continue;
    // The symbol selected last is the primary one and gets grey handles. The primary colour takes
    // precedence, so only other connectors show blue ones.
    const bool primary = c == sel.back();
    const bool link = dynamic_cast<VConnectionComponent*>(c) != nullptr;
    QPen pen(Qt::black, 1);
    QBrush brush(Qt::white);
    if (primary) {
      brush = QColor(195, 195, 195);
    } else if (link) {
      pen.setColor(QColor(0, 0, 255));
      brush = QColor(174, 174, 255);
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    std::vector<QPoint> points;
    // A connector has a handle on each vertex, other symbols have theirs at fixed places around
    // their bounds.
    if (link) {
      const QPolygon v = static_cast<VConnectionComponent*>(c)->Vertices();
      points.assign(v.begin(), v.end());
    } else {
      const auto handles = SelectionHandlePoints(c->Bounds());
      points.assign(handles.begin(), handles.end());
    }
    for (QPoint p : points) {
      const QPoint d = ToDevice(p);
      painter->drawRect(QRect(d - QPoint(3, 3), QSize(6, 6)));
    }
  }
  const QLine rubber = controller_->ConnectorRubberLine();
  if (!rubber.isNull()) {
    QPen pen(controller_->ConnectorTargetAcceptable() ? QColor(0, 160, 0) : QColor(220, 0, 0), 2);
    painter->setPen(pen);
    painter->drawLine(ToDevice(rubber.p1()), ToDevice(rubber.p2()));
  }
  // Where a drag of the selection over this view would put it: red where it would cover a block.
  if (const std::vector<QRect>& outline = controller_->OwnDragOutline(); !outline.empty()) {
    painter->setPen(QPen(controller_->OwnDragRefused() ? QColor(220, 0, 0) : QColor(0, 0, 0), 1, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    for (const QRect& r : outline) painter->drawRect(QRect(ToDevice(r.topLeft()), ToDevice(r.bottomRight())));
  }
  const QRect band = controller_->RubberBand();
  if (!band.isNull()) {
    painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRect(ToDevice(band.topLeft()), ToDevice(band.bottomRight())));
  }
  painter->restore();
}

// The part worth printing: all symbols clipped to the canvas, plus 15 units of room, so a box from
// 100 to 200 becomes 85 to 215. With nothing on the canvas, the whole canvas is taken.
QRect VGraphicViewport::RenderArea() const {
  if (!model_) return {};
  const QRect canvas(QPoint(0, 0), model_->CanvasSize());
  QRect box;
  for (Component* c : model_->Children()) box |= (c->Bounds() & canvas);
  if (box.isEmpty()) return canvas;
  return box.adjusted(-15, -15, 15, 15) & canvas;
}

void VGraphicViewport::RenderTo(QPainter* painter, const QRectF& target) const {
  if (!model_) return;
  const QRect area = RenderArea();
  painter->fillRect(target, Qt::white);
  // The scene renders itself here, so the grid, page bounds and selection handles this view paints
  // do not appear. The area is stretched to the target, which should have its proportions.
  model_->Scene()->render(painter, target, QRectF(area), Qt::IgnoreAspectRatio);
}

bool VGraphicViewport::RenderImage(QImage* out) const {
  if (!model_ || !out) return false;
  const QRect area = RenderArea();
  // Uses the view's present scale and rounds up so no edge is lost: 301 units at magnification 85
  // need 255.85 pixels and get 256.
  const QSize size(int(std::ceil(area.width() * magX_ / 100.0)), int(std::ceil(area.height() * magY_ / 100.0)));
  if (size.isEmpty()) return false;
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return false;
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  RenderTo(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
  // The painter has to finish before the image it draws on is moved away. The caller's image is
  // replaced only on success.
  painter.end();
  *out = std::move(image);
  return true;
}

// ---- input: everything goes to the controller ----

void VGraphicViewport::mousePressEvent(QMouseEvent* event) {
  // The base class is not called, so its own item selection and dragging do not compete with the
  // controller.
  if (!controller_) return;
  if (event->button() == Qt::LeftButton)
    Guarded([&] { controller_->OnLeftButtonDown(event->modifiers(), event->position().toPoint()); });
  event->accept();
}

void VGraphicViewport::mouseReleaseEvent(QMouseEvent* event) {
  if (!controller_) return;
  const QPoint p = event->position().toPoint();
  Guarded([&] {
    if (event->button() == Qt::LeftButton) {
      // The controller decides whether a right release opens a menu, so a right button gesture it
      // has used up can end without one.
      controller_->OnLeftButtonUp(event->modifiers(), p);
    } else if (event->button() == Qt::RightButton && controller_->OnRightButtonUp(event->modifiers(), p)) {
      QMenu menu(this);
      controller_->FillCanvasMenu(&menu);
      if (!menu.isEmpty()) {
        // Each action carries its command number as data; a menu closed without a choice gives
        // null and runs nothing.
        if (QAction* chosen = RunPopupMenu(&menu, viewport()->mapToGlobal(p))) controller_->ExecuteCommand(chosen->data().toInt());
      }
    }
  });
  event->accept();
}

void VGraphicViewport::mouseDoubleClickEvent(QMouseEvent* event) {
  if (controller_ && event->button() == Qt::LeftButton)
    Guarded([&] { controller_->OnLeftDoubleClick(event->modifiers(), event->position().toPoint()); });
  event->accept();
}

void VGraphicViewport::mouseMoveEvent(QMouseEvent* event) {
  if (controller_)
    Guarded([&] { controller_->OnMouseMove(event->modifiers(), event->buttons(), event->position().toPoint()); });
  event->accept();
}

void VGraphicViewport::wheelEvent(QWheelEvent* event) {
  // The controller is asked only while Ctrl is held. Without it, or if the controller declines,
  // the base class scrolls as usual.
  if (controller_ && (event->modifiers() & Qt::ControlModifier) &&
      controller_->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->position().toPoint())) {
    event->accept();
    return;
  }
  QGraphicsView::wheelEvent(event);
}

void VGraphicViewport::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is folded into the key code, so the controller can tell a keypad plus from the
  // one on the main keys.
  const int key = event->key() | ((event->modifiers() & Qt::KeypadModifier) ? int(Qt::KeypadModifier) : 0);
  // Stays false if the controller throws, and the key then goes on to the base class.
  bool handled = false;
  if (controller_) Guarded([&] { handled = controller_->OnKeyDown(key, event->modifiers()); });
  if (handled) {
    event->accept();
    return;
  }
  QGraphicsView::keyPressEvent(event);
}

void VGraphicViewport::keyReleaseEvent(QKeyEvent* event) {
  bool handled = false;
  if (controller_) Guarded([&] { handled = controller_->OnKeyUp(event->key(), event->modifiers()); });
  if (handled) {
    event->accept();
    return;
  }
  QGraphicsView::keyReleaseEvent(event);
}

// The menu is opened by the right button's release, so the separate context menu event is
// swallowed and does not travel on to the parent.
void VGraphicViewport::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

void VGraphicViewport::focusInEvent(QFocusEvent* event) {
  // The view stays current after losing focus, until another one gains it or this one is
  // destroyed.
  CurrentViewport() = this;
  if (controller_) {
    // A negative value means no zoom has been displayed yet, so the figure is worked out from the
    // scale.
    controller_->NotifyZoom(displayedZoom_ >= 0 ? displayedZoom_ : DisplayedZoomOfMagnification(magX_));
    controller_->ShowModePrompt();
  }
  QGraphicsView::focusInEvent(event);
}

bool VGraphicViewport::HitTestToolTip(QPoint device, QString* text, QRect* area) const {
  if (!controller_ || !model_) return false;
  Component* symbol = controller_->SymbolAt(ToLogical(device));
  VSmartPtr<VIGraphicComponent> component = symbol ? CreateGraphicComponentForSymbol(symbol) : nullptr;
  // Only a component whose IsNode() answers exactly 1 gets a tip. The outputs are written only
  // when the result is true.
  if (!component || component->IsNode() != 1) return false;
  const QString tip = GetToolTipText(component.Get());
  if (tip.isEmpty()) return false;
  *text = tip;
  // Qt hides the tip once the mouse leaves this rectangle, which it expects in the viewport's
  // coordinates.
  const QRect b = symbol->Bounds();
  *area = QRect(ToDevice(b.topLeft()), ToDevice(b.bottomRight()));
  return true;
}

bool VGraphicViewport::viewportEvent(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QGraphicsView::viewportEvent(event);
  auto* help = static_cast<QHelpEvent*>(event);
  QString text;
  QRect area;
  bool shown = false;
  // An error while looking up the text leaves shown false, so an old tip is hidden rather than
  // left standing.
  Guarded([&] { shown = HitTestToolTip(help->pos(), &text, &area); });
  if (shown) QToolTip::showText(help->globalPos(), text, viewport(), area);
  else QToolTip::hideText();
  return true;
}

QString VGraphicViewport::DesignLabel(VIGraphicComponent* component) {
  if (!component) return {};
  // Declared before the object pointer, so read access is held until that pointer has been let go.
  VWspReadAccess read;
  VSmartPtr<VObject> design = component->GetBoundObject();
  return design ? design->GetLabelText() : QString();
}

void VGraphicViewport::leaveEvent(QEvent* event) {
  viewport()->update();
  QGraphicsView::leaveEvent(event);
}

void VGraphicViewport::dragEnterEvent(QDragEnterEvent* event) {
  // Refusal is the starting point: the drag is taken only if the drop target accepts the event,
  // and an error before that leaves it refused. Moves and drops work the same way.
  event->ignore();
  Guarded([&] { VDropTarget::DragEnter(this, event); });
}

void VGraphicViewport::dragMoveEvent(QDragMoveEvent* event) {
  event->ignore();
  Guarded([&] { VDropTarget::DragMove(this, event); });
}

void VGraphicViewport::dropEvent(QDropEvent* event) {
  event->ignore();
  Guarded([&] { VDropTarget::Drop(this, event); });
}

void VGraphicViewport::dragLeaveEvent(QDragLeaveEvent* event) {
  // The drag has left without a drop here, so its preview symbols and the outline of an own
  // selection must not stay behind.
  ClearPlaceholders();
  if (controller_) controller_->EndOwnDragTracking();
  QGraphicsView::dragLeaveEvent(event);
}
