#include "diagram_views/controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <typeinfo>

#include <QAction>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QScrollBar>
#include <QUndoCommand>
#include <QUndoStack>

#include "core/object/neighbours/window_foundation.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/interface_design.h"
#include "diagram_views/interface_controller.h"
#include "graphics/diagram/graphic_model.h"
#include "diagram_views/canvas_size_dialog.h"
#include "diagram_views/grid_dialog.h"
#include "diagram_views/viewport.h"
#include "util/string_resources.h"

using mr::canvas::Component;

namespace {

constexpr int kNudge = 5;
constexpr int kFineNudge = 1;
constexpr int kHandleTolerance = 4;  // device pixels
constexpr int kPortTolerance = 6;    // device pixels

// Where each moved top-level symbol went, by identifier.
struct VSymbolShift {
  int id;
  QPoint delta;
};

std::vector<VConnectionComponent*> ConnectionsOf(Component* c) {
  if (auto* b = dynamic_cast<VBlockComponent*>(c)) return b->ConnectionsOfBlock();
  if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) return p->ConnectionsOfPort();
  return {};
}

// Routes the connectors of the symbols again, each once.
void RerouteAround(const std::vector<Component*>& symbols) {
  std::set<VConnectionComponent*> done;
  for (Component* c : symbols)
    for (VConnectionComponent* link : ConnectionsOf(c))
      if (done.insert(link).second) {
        link->Reroute();
        link->InvalidateBounds();
      }
}

// Moves the symbols; a port whose block moves as well goes with the block. The shifts made.
std::vector<VSymbolShift> ShiftSymbols(const std::vector<Component*>& symbols, int dx, int dy) {
  std::set<const Component*> blocks;
  for (Component* c : symbols)
    if (dynamic_cast<VBlockComponent*>(c)) blocks.insert(c);
  std::vector<VSymbolShift> shifts;
  std::vector<Component*> moved;
  for (Component* c : symbols) {
    if (dynamic_cast<VConnectionComponent*>(c)) continue;  // its ends follow their ports
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock() && blocks.count(p->OwningBlock()))
      continue;
    const QPoint before = c->Bounds().topLeft();
    int mx = dx, my = dy;
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
      b->ValidateMove(mx, my);
      b->Translate(mx, my);
    } else if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock()) {
      p->MoveBy(mx, my);
    } else {
      c->Translate(mx, my);
    }
    c->InvalidateBounds();
    const QPoint delta = c->Bounds().topLeft() - before;
    if (!delta.isNull()) {
      shifts.push_back({c->GetId(), delta});
      moved.push_back(c);
    }
  }
  RerouteAround(moved);
  return shifts;
}

void ApplyShifts(VGraphicModel* model, const std::vector<VSymbolShift>& shifts, int sign) {
  std::vector<Component*> moved;
  std::set<const Component*> blocks;
  for (const VSymbolShift& s : shifts)
    if (auto* b = dynamic_cast<VBlockComponent*>(model->FindById(s.id))) blocks.insert(b);
  for (const VSymbolShift& s : shifts)
    if (Component* c = model->FindById(s.id)) {
      // A block takes its ports along.
      if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock() && blocks.count(p->OwningBlock())) {
        moved.push_back(c);
        continue;
      }
      c->Translate(sign * s.delta.x(), sign * s.delta.y());
      c->InvalidateBounds();
      moved.push_back(c);
    }
  RerouteAround(moved);
  model->SetModified(true);
  model->NotifyObservers(0);
}

// Puts a connector's route in place as it stands, the route its kept segments start from.
void PlaceRoute(VGraphicModel* model, int id, const QPolygon& route) {
  auto* link = dynamic_cast<VConnectionComponent*>(model->FindById(id));
  if (!link || !link->Shape()) return;
  link->Shape()->vertices = route;
  if (auto* orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape())) orthogonal->RememberRoute(route);
  link->InvalidateBounds();
  model->SetModified(true);
  model->NotifyObservers(0);
}

// The route of a connector before and after a move laid it out anew.
struct VRouteChange {
  int id;
  QPolygon before, after;
};

// A block moved onto the route of a connector it has no part in: that connector is routed again
// so that it goes round the block. The connectors of the moved symbols followed them already;
// routes clear of the moved blocks are left as they are, and so are routes that ran through a
// block where it stood before as well (the move did not put it there, and they would be routed
// again at every step of a drag that finds no way round).
struct VLandedBlock {
  std::vector<QRect> now, was;  // where a moved or resized block stands, where it stood
};

std::vector<VRouteChange> RerouteCrossedConnectors(VGraphicModel* model, const std::set<const Component*>& moved,
                                                   const std::vector<VLandedBlock>& landed) {
  std::vector<VRouteChange> changes;
  if (landed.empty()) return changes;
  // An end on a moved port or on a port of a moved block: the connector followed the move.
  const auto followed = [&](const mr::canvas::PortShape* end) {
    const Component* owner = end ? end->OwnerSymbol() : nullptr;
    if (!owner) return false;
    if (moved.count(owner)) return true;
    const auto* port = dynamic_cast<const VInterfaceComponent*>(owner);
    return port && port->OwningBlock() && moved.count(port->OwningBlock());
  };
  const auto landedOn = [&](const QPolygon& route) {
    const QRect span = route.boundingRect();
    for (const VLandedBlock& l : landed)
      if (span.intersects(l.now.front()) && mr::canvas::RouteCrossesBlocks(route, l.now) &&
          !mr::canvas::RouteCrossesBlocks(route, l.was))
        return true;
    return false;
  };
  for (Component* c : model->Children()) {
    if (c->type() != kConnectionSymbolType) continue;  // a cheaper test than a cast, on every symbol
    auto* link = static_cast<VConnectionComponent*>(c);
    if (!link->Shape() || !landedOn(link->Shape()->vertices)) continue;
    if (followed(link->Source()) || followed(link->Target())) continue;
    const QPolygon before = link->Vertices();
    link->Reroute();
    link->InvalidateBounds();
    if (link->Vertices() != before) changes.push_back({link->GetId(), before, link->Vertices()});
  }
  return changes;
}

std::vector<VRouteChange> RerouteCrossedConnectors(VGraphicModel* model, const std::vector<VSymbolShift>& shifts) {
  std::vector<VLandedBlock> landed;
  std::set<const Component*> moved;
  for (const VSymbolShift& s : shifts) {
    Component* c = model->FindById(s.id);
    if (!c) continue;
    moved.insert(c);
    if (const QRect r = c->RouteObstacle(); !r.isEmpty()) landed.push_back({{r}, {r.translated(-s.delta)}});
  }
  return RerouteCrossedConnectors(model, moved, landed);
}

// A block grown onto the route of a connector it has no part in, by the same rule as a move.
std::vector<VRouteChange> RerouteCrossedConnectors(VGraphicModel* model, int blockId, const QRect& was) {
  Component* c = model->FindById(blockId);
  const QRect now = c ? c->RouteObstacle() : QRect();
  if (now.isEmpty()) return {};
  return RerouteCrossedConnectors(model, {c}, {{{now}, {was}}});
}

// A move of symbols the user made (mouse, keys or layout): applied already when pushed. The
// connectors it laid out anew round the blocks where they landed belong to the same step.
class VMoveSymbolsCommand : public QUndoCommand {
 public:
  VMoveSymbolsCommand(VGraphicModel* model, std::vector<VSymbolShift> shifts)
      : QUndoCommand(QStringLiteral("Move")), model_(model), shifts_(std::move(shifts)),
        rerouted_(RerouteCrossedConnectors(model_, shifts_)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    ApplyShifts(model_, shifts_, 1);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.after);
  }
  void undo() override {
    ApplyShifts(model_, shifts_, -1);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.before);
  }

 private:
  VGraphicModel* model_;
  std::vector<VSymbolShift> shifts_;
  std::vector<VRouteChange> rerouted_;
  bool first_ = true;
};

// A resize of one block by a handle: undone by the inverse scale about the same anchor.
class VResizeBlockCommand : public QUndoCommand {
 public:
  // Made when the resize is done; the block's outline before it tells which routes it grew onto.
  VResizeBlockCommand(VGraphicModel* model, int id, double fx, double fy, QPointF anchor, const QRect& was)
      : QUndoCommand(QStringLiteral("Resize")), model_(model), id_(id), fx_(fx), fy_(fy), anchor_(anchor),
        rerouted_(RerouteCrossedConnectors(model, id, was)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    Apply(fx_, fy_);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.after);
  }
  void undo() override {
    Apply(1 / fx_, 1 / fy_);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.before);
  }

 private:
  void Apply(double fx, double fy) {
    auto* b = dynamic_cast<VBlockComponent*>(model_->FindById(id_));
    if (!b) return;
    b->RememberPositions();
    b->ResizeWithPorts(fx, fy, anchor_);
    b->InvalidateBounds();
    RerouteAround({b});
    model_->SetModified(true);
    model_->NotifyObservers(0);
  }
  VGraphicModel* model_;
  int id_;
  double fx_, fy_;
  QPointF anchor_;
  std::vector<VRouteChange> rerouted_;
  bool first_ = true;
};

void ApplyPortPlaces(VGraphicModel* model, const std::vector<VPortPlace>& places) {
  std::vector<Component*> moved;
  for (const VPortPlace& place : places) {
    auto* port = dynamic_cast<VInterfaceComponent*>(model->FindById(place.id));
    if (!port) continue;
    VGraphicInterface g(port);
    if (g.GetPortSide() != place.side) g.ChangeSide(place.side);
    const QPoint d = place.attach - port->AttachPoint();
    port->Translate(d.x(), d.y());
    port->InvalidateBounds();
    moved.push_back(port);
  }
  RerouteAround(moved);
  model->SetModified(true);
  model->NotifyObservers(0);
}

class VMovePortsCommand : public QUndoCommand {
 public:
  VMovePortsCommand(VGraphicModel* model, std::vector<VPortPlace> before, std::vector<VPortPlace> after)
      : QUndoCommand(QStringLiteral("Move")), model_(model), before_(std::move(before)), after_(std::move(after)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    ApplyPortPlaces(model_, after_);
  }
  void undo() override { ApplyPortPlaces(model_, before_); }

 private:
  VGraphicModel* model_;
  std::vector<VPortPlace> before_, after_;
  bool first_ = true;
};

std::vector<VPortPlace> PortPlaces(const std::vector<Component*>& symbols) {
  std::vector<VPortPlace> out;
  for (Component* c : symbols)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) out.push_back({p->GetId(), VGraphicInterface(p).GetPortSide(), p->AttachPoint()});
  return out;
}

// A connector's route edited by hand (a vertex moved or added): undone by the route it had.
class VEditRouteCommand : public QUndoCommand {
 public:
  VEditRouteCommand(VGraphicModel* model, int id, QPolygon before, QPolygon after)
      : QUndoCommand(QStringLiteral("Move Vertex")), model_(model), id_(id), before_(std::move(before)),
        after_(std::move(after)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    SetRoute(model_, id_, after_);
  }
  void undo() override { SetRoute(model_, id_, before_); }
  static void SetRoute(VGraphicModel* model, int id, const QPolygon& route) { PlaceRoute(model, id, route); }

 private:
  VGraphicModel* model_;
  int id_;
  QPolygon before_, after_;
  bool first_ = true;
};

// The text of the string before its first line break.
QString PromptOf(int id) { return LoadResourceString(id).section(u'\n', 0, 0); }

double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  const QPointF q = a + t * ab;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

std::array<QPoint, 8> SelectionHandlePoints(const QRect& b) {
  const QPoint c = b.center();
  return {b.topLeft(), QPoint(c.x(), b.top()), b.topRight(), QPoint(b.right(), c.y()),
          b.bottomRight(), QPoint(c.x(), b.bottom()), b.bottomLeft(), QPoint(b.left(), c.y())};
}

namespace {

// The port layout operation of a layout command, or none for another command.
using VLayoutOperation = void (*)(VGraphicModel*, const VGraphicModel::Selection&);
VLayoutOperation LayoutOperation(int id) {
  using S = const VGraphicModel::Selection&;
  switch (id) {
    case vcmd::kAlignSpread: return [](VGraphicModel* m, S s) { m->DeploySelectionProportionally(s); };
    case vcmd::kAlignPacked: return [](VGraphicModel* m, S s) { m->DeploySelectionPacked(s); };
    case vcmd::kSortAscending: return [](VGraphicModel* m, S s) { m->SortPortsByName(s, 1); };
    case vcmd::kSortDescending: return [](VGraphicModel* m, S s) { m->SortPortsByName(s, 0); };
    case vcmd::kConnectedFirst: return [](VGraphicModel* m, S s) { m->GroupPortsByConnection(s, 1); };
    case vcmd::kConnectedLast: return [](VGraphicModel* m, S s) { m->GroupPortsByConnection(s, 0); };
    case vcmd::kAutoLayoutDelegation: return [](VGraphicModel* m, S s) { m->AlignDelegationOnSelection(s); };
    case vcmd::kFlip: return [](VGraphicModel* m, S s) { m->FlipSelection(s); };
    case vcmd::kAutoLayoutPorts: return [](VGraphicModel* m, S s) { m->AlignAssemblyOnSelection(s); };
    default: return nullptr;
  }
}

VDragRunner& InstalledDragRunner() {
  static VDragRunner runner;
  return runner;
}

VGraphicController*& RunningDrag() {
  static VGraphicController* running = nullptr;
  return running;
}

}  // namespace

VDragRunner SetDragRunner(VDragRunner runner) {
  VDragRunner previous = std::move(InstalledDragRunner());
  InstalledDragRunner() = std::move(runner);
  return previous;
}

int ZoomPresetPercent(int command) {
  static constexpr int kPercents[] = {25, 50, 75, 90, 100, 110, 125, 150, 200, 400};
  const int i = command - vcmd::kZoomPresetFirst;
  return i >= 0 && i < 10 ? kPercents[i] : 0;
}

VGraphicController::VGraphicController(VGraphicViewport* viewport)
    : viewport_(viewport), history_(std::make_unique<QUndoStack>()) {}

VGraphicController::~VGraphicController() = default;

VGraphicModel* VGraphicController::GetGraphicModel() const { return viewport_ ? viewport_->GetModel() : nullptr; }

VSmartPtr<VBlock> VGraphicController::GetModelOwner() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? m->GetOwner() : nullptr;
}

bool VGraphicController::TakesInput() const {
  VGraphicModel* m = GetGraphicModel();
  return m && m->AcceptsInput();
}

bool VGraphicController::IsReadOnly() const {
  VGraphicModel* m = GetGraphicModel();
  return !m || m->IsReadOnly();
}

void VGraphicController::Redraw() const {
  if (viewport_) viewport_->viewport()->update();
}

void VGraphicController::SetCursorId(int id) {
  cursor_ = id;
  if (!viewport_) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (id) {
    case vcursor::kPan: shape = Qt::OpenHandCursor; break;
    case vcursor::kZoomIn:
    case vcursor::kZoomOut: shape = Qt::CrossCursor; break;
    case vcursor::kConnectOk: shape = Qt::PointingHandCursor; break;
    case vcursor::kConnectNone: shape = Qt::ForbiddenCursor; break;
    case vcursor::kBlockWithCtrl: shape = Qt::DragLinkCursor; break;
    case vcursor::kMovable:
    case vcursor::kMovableSelected: shape = Qt::SizeAllCursor; break;
    default: break;
  }
  viewport_->viewport()->setCursor(shape);
}

// ---- selection ----

bool VGraphicController::IsSelected(const Component* c) const {
  return std::find(selection_.begin(), selection_.end(), c) != selection_.end();
}

void VGraphicController::SetSelection(std::vector<Component*> selection) {
  std::vector<Component*> changed = selection_;
  for (Component* c : selection)
    if (!IsSelected(c)) changed.push_back(c);
  selection_ = std::move(selection);
  OnSelectionChange(changed);
}

void VGraphicController::PruneSelection() {
  VGraphicModel* m = GetGraphicModel();
  const auto gone = [m](const Component* c) { return !m || m->IndexOf(c) < 0; };
  if (std::none_of(selection_.begin(), selection_.end(), gone)) return;
  std::erase_if(selection_, gone);
  if (reLink_ && gone(reLink_)) reLink_ = nullptr;
  if (vertexLink_ && gone(vertexLink_)) {
    vertexLink_ = nullptr;
    if (state_ == kStateVertexMove) state_ = kStateIdle;
  }
  if (start_ && gone(start_)) start_ = nullptr;
  if (end_ && gone(end_)) end_ = nullptr;
}

void VGraphicController::ForgetHistory() { history_->clear(); }

void VGraphicController::ClearSelection() {
  if (!selection_.empty()) SetSelection({});
}

void VGraphicController::SelectSymbols(const std::vector<Component*>& symbols) { SetSelection(symbols); }

void VGraphicController::SelectComponents(const std::vector<VSmartPtr<VIGraphicComponent>>& components) {
  std::vector<Component*> symbols;
  for (const auto& c : components)
    if (c && c->GetSymbol()) {
      Component* s = c->GetSymbol();
      // Ports that are parts of a block stay unselected.
      if (s->ParentComponent()) continue;
      if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(s);
    }
  SetSelection(std::move(symbols));
}

int VGraphicController::SelectComponent(VIGraphicComponent* component) {
  if (!component || !component->GetSymbol()) return 0;
  std::vector<Component*> s = selection_;
  if (!IsSelected(component->GetSymbol())) s.push_back(component->GetSymbol());
  SetSelection(std::move(s));
  return 1;
}

int VGraphicController::SaveSymbolAsDefault(VIGraphicComponent* component) {
  VGraphicModel* m = GetGraphicModel();
  if (!component || !component->HasDesignObject() || !m || !m->SaveBlockSymbolAsTypeDefault(component)) return 0;
  // The plain view settings, also where the view wraps its own with the sheet's name.
  if (auto* prototype = dynamic_cast<VComponentPrototype*>(component->GetBoundObject().Get()); prototype && viewport_)
    if (const VSmartPtr<VSWDInterfaceContextComponent> type = prototype->GetTypeContext())
      type->SetValue(QString::fromLatin1(VInterfaceViewport::kSettingsName), viewport_->GetSettingsText());
  return 1;
}

int VGraphicController::ReplaceSymbolWithDefault(VIGraphicComponent* component) {
  VGraphicModel* m = GetGraphicModel();
  if (!component || !component->HasDesignObject() || !m) return 0;
  return m->ReplaceBlockSymbolWithTypeDefault(component) ? 1 : 0;
}

void VGraphicController::CollectSelectedComponents(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  for (Component* c : selection_)
    if (auto g = CreateGraphicComponentForSymbol(c)) out->push_back(g);
}

int VGraphicController::GetSelectionKind() const {
  int kind = -2;
  for (Component* c : selection_) {
    auto g = CreateGraphicComponentForSymbol(c);
    const int k = g ? g->GetKind() : -1;
    if (kind == -2) kind = k;
    else if (kind != k) return -1;
  }
  return kind == -2 ? -1 : kind;
}

bool VGraphicController::SelectionIsPortsOfOneBlock() const {
  if (GetSelectionKind() != 1) return false;
  const VBlockComponent* block = nullptr;
  for (Component* c : selection_) {
    auto* p = static_cast<VInterfaceComponent*>(c);
    if (!p->OwningBlock()) return false;
    if (block && p->OwningBlock() != block) return false;
    block = p->OwningBlock();
  }
  return true;
}

bool VGraphicController::SelectionIsPortsWithoutBlock() const {
  if (GetSelectionKind() != 1) return false;
  for (Component* c : selection_)
    if (static_cast<VInterfaceComponent*>(c)->OwningBlock()) return false;
  return true;
}

void VGraphicController::OnSelectionChange(const std::vector<Component*>& changed) {
  for (Component* c : changed) {
    if (auto* link = dynamic_cast<VConnectionComponent*>(c)) link->SetHighlight(IsSelected(c) ? 1 : 0);
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c))
      for (VConnectionComponent* link : port->ConnectionsOfPort()) link->SetHighlight(IsSelected(c) ? 1 : 0);
  }
  Redraw();
}

// ---- hit tests ----

Component* VGraphicController::SymbolAt(QPoint p) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  const double tol = viewport_ ? kHandleTolerance * 100.0 / viewport_->MagnificationX() : kHandleTolerance;
  const auto& children = m->Children();
  // Ports and blocks first (last drawn first), then the connectors by their line.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Component* c = *it;
    if (dynamic_cast<VConnectionComponent*>(c)) continue;
    if (c->Bounds().contains(p)) return c;
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* link = dynamic_cast<VConnectionComponent*>(*it);
    if (!link || !link->Bounds().adjusted(-int(tol) - 1, -int(tol) - 1, int(tol) + 1, int(tol) + 1).contains(p)) continue;
    const QPolygon v = link->Vertices();
    for (int i = 1; i < v.size(); ++i)
      if (DistanceToSegment(p, v[i - 1], v[i]) <= tol) return link;
  }
  return nullptr;
}

VInterfaceComponent* VGraphicController::NearestPort(QPoint p) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  const double tol = viewport_ ? kPortTolerance * 100.0 / viewport_->MagnificationX() : kPortTolerance;
  VInterfaceComponent* best = nullptr;
  double bestDistance = 0;
  const auto& children = m->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* port = dynamic_cast<VInterfaceComponent*>(*it);
    if (!port) continue;
    const QRect b = port->Bounds().adjusted(-int(tol), -int(tol), int(tol), int(tol));
    if (!b.contains(p)) continue;
    const QPoint a = port->AttachPoint();
    const double d = std::hypot(double(a.x() - p.x()), double(a.y() - p.y()));
    if (!best || d < bestDistance) {
      best = port;
      bestDistance = d;
    }
  }
  return best;
}

std::vector<Component*> VGraphicController::SymbolsInside(const QRect& r) const {
  std::vector<Component*> out;
  VGraphicModel* m = GetGraphicModel();
  if (!m) return out;
  for (Component* c : m->Children())
    if (r.contains(c->Bounds())) out.push_back(c);
  return out;
}

QLine VGraphicController::ConnectorRubberLine() const {
  if (state_ == kStateReconnect && reLink_) {
    const QPolygon v = reLink_->Vertices();
    if (v.size() < 2) return {};
    return QLine(reEnd_ == 0 ? v.back() : v.front(), lastLogical_);
  }
  if (state_ != kStateConnectorEnd || !start_ || !hasTarget_) return {};
  return QLine(start_->AttachPoint(), lastLogical_);
}

VInterfaceComponent* VGraphicController::EndPortSymbol(VConnectionComponent* link, int end) {
  if (!link) return nullptr;
  mr::canvas::PortShape* port = end == 0 ? link->Source() : link->Target();
  return port ? dynamic_cast<VInterfaceComponent*>(port->OwnerSymbol()) : nullptr;
}

bool VGraphicController::PressOnConnectionEnd(QPoint device) {
  if (state_ != kStateIdle || !viewport_ || IsReadOnly()) return false;
  auto* link = dynamic_cast<VConnectionComponent*>(Primary());
  if (!link) return false;
  const QPolygon v = link->Vertices();
  if (v.size() < 2) return false;
  for (int end = 0; end < 2; ++end) {
    const QPoint d = viewport_->ToDevice(end == 0 ? v.front() : v.back());
    if (std::abs(d.x() - device.x()) > kHandleTolerance || std::abs(d.y() - device.y()) > kHandleTolerance) continue;
    if (CanReconnect(link) != 1) return false;
    reLink_ = link;
    reEnd_ = end;
    state_ = kStateReconnectArmed;
    return true;
  }
  return false;
}

bool VGraphicController::PressOnVertex(Qt::KeyboardModifiers mods, QPoint device) {
  if (state_ != kStateIdle || !viewport_ || IsReadOnly()) return false;
  auto* link = dynamic_cast<VConnectionComponent*>(Primary());
  VGraphicModel* m = GetGraphicModel();
  if (!link || !link->Shape() || !m) return false;
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  const QPolygon v = link->Vertices();
  // The ends belong to the ports (dragging them re-points the connector): inner vertices only.
  for (int i = 1; i + 1 < v.size(); ++i) {
    const QPoint d = viewport_->ToDevice(v[i]);
    if (std::abs(d.x() - device.x()) > kHandleTolerance || std::abs(d.y() - device.y()) > kHandleTolerance) continue;
    vertexLink_ = link;
    vertexIndex_ = i;
    vertexStart_ = v;
    const bool orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape()) != nullptr;
    if ((mods & Qt::ControlModifier) && !orthogonal) {
      // A straight connector takes a new vertex at the handle, which the mouse then moves.
      link->Shape()->vertices.insert(i, v[i]);
      ++vertexIndex_;
      link->InvalidateBounds();
    }
    state_ = kStateVertexMove;
    return true;
  }
  return false;
}

void VGraphicController::TrackVertex(QPoint logical) {
  VConnectionComponent* link = vertexLink_;
  if (!link || !link->Shape() || vertexIndex_ >= link->Shape()->vertices.size()) return;
  const QPoint target = viewport_ ? viewport_->Snap(logical) : logical;
  const QPoint step = target - link->Shape()->vertices[vertexIndex_];
  if (step.isNull()) return;
  if (auto* orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape()))
    orthogonal->MoveVertex(vertexIndex_, step.x(), step.y());
  else
    link->Shape()->vertices[vertexIndex_] = target;
  link->InvalidateBounds();
  Redraw();
}

void VGraphicController::EndVertexMove(bool keep) {
  VConnectionComponent* link = vertexLink_;
  VGraphicModel* m = GetGraphicModel();
  vertexLink_ = nullptr;
  state_ = kStateIdle;
  if (!link || !m || !link->Shape()) return;
  const QPolygon now = link->Shape()->vertices;
  if (!keep) {
    VEditRouteCommand::SetRoute(m, link->GetId(), vertexStart_);
  } else if (now != vertexStart_) {
    m->SetModified(true);
    history_->push(new VEditRouteCommand(m, link->GetId(), vertexStart_, now));
  }
  Redraw();
}

void VGraphicController::EndReconnect(QPoint logical) {
  VConnectionComponent* link = reLink_;
  const int end = reEnd_;
  reLink_ = nullptr;
  reEnd_ = -1;
  state_ = kStateIdle;
  hasTarget_ = targetOk_ = false;
  VInterfaceComponent* port = NearestPort(logical);
  if (!link || !port || port == EndPortSymbol(link, end) || AcceptReconnectTarget(link, end, port) != 1)
    OnReconnectCancelled();
  SetCursorId(vcursor::kArrow);
  Redraw();
}

QRect VGraphicController::RubberBand() const { return state_ == kStateRubberBand ? band_.normalized() : QRect(); }

// ---- dragging the selection out ----

VGraphicController* VGraphicController::Dragging() { return RunningDrag(); }

Qt::DropAction VGraphicController::StartDrag() {
  const QByteArray text = SelectionDragText();
  if (text.isEmpty() || !viewport_) return Qt::IgnoreAction;
  const int previous = state_;
  state_ = kStateOleDrag;
  droppedOnSelf_ = false;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kDragDropMimeType), text);
  data->setData(QString::fromLatin1(kDragDropOperationMimeType), QByteArray::number(kDndDrag));
  QDrag drag(viewport_);
  drag.setMimeData(data);
  std::vector<Component*> moved = selection_;
  RunningDrag() = this;
  const Qt::DropAction effect = InstalledDragRunner() ? InstalledDragRunner()(&drag)
                                                      : drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  RunningDrag() = nullptr;
  // A move into another diagram takes the symbols out of this one (the design moved with them).
  if (effect == Qt::MoveAction && !droppedOnSelf_) {
    if (VGraphicModel* m = GetGraphicModel()) {
      ClearSelection();
      std::vector<Component*> leaving;
      for (Component* c : moved) {
        if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
          for (VConnectionComponent* l : b->ConnectionsOfBlock()) leaving.push_back(l);
          for (VInterfaceComponent* p : b->PortSet()) leaving.push_back(p);
        }
        leaving.push_back(c);
      }
      std::set<Component*> gone;
      for (Component* c : leaving)
        if (gone.insert(c).second)
          if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
      m->NotifyObservers(0);
    }
  }
  droppedOnSelf_ = false;
  state_ = previous == kStateOleDrag ? kStateIdle : previous;
  Redraw();
  return effect;
}

// ---- drops ----

int VGraphicController::GetDropPositionCode(QPoint device) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m || !viewport_) return 0;
  const QPoint p = viewport_->ToLogical(device);
  auto half = [&](Component* block, int left, int right) {
    auto g = CreateGraphicComponentForSymbol(block);
    const QRect area = g ? g->GetBounds() : block->Bounds();
    return p.x() < area.left() + area.width() / 2 ? left : right;
  };
  std::vector<Component*> blocks;
  for (Component* c : m->Children())
    if (dynamic_cast<VBlockComponent*>(c)) blocks.push_back(c);
  if (blocks.size() == 1) {
    const VSmartPtr<VBlock> owner = m->GetOwner();
    if (owner && static_cast<VObject*>(blocks.front()->GetClient()) == owner.Get()) return half(blocks.front(), 4, 8);
  }
  const int canvas = p.x() < m->CanvasSize().width() / 2 ? 1 : 2;
  Component* hit = SymbolAt(p);
  if (dynamic_cast<VBlockComponent*>(hit)) return canvas + half(hit, 16, 32);
  const QRect square(p - QPoint(70, 70), p + QPoint(70, 70));
  for (Component* c : m->Children())
    if (c->Bounds().intersects(square)) return dynamic_cast<VBlockComponent*>(c) ? canvas + half(c, 4, 8) : canvas;
  return canvas;
}

// ---- commands ----

VGraphicController::CommandState VGraphicController::UpdateCommand(int id) const {
  const bool input = TakesInput();
  const bool ro = IsReadOnly();
  VGraphicModel* m = GetGraphicModel();
  const int mx = viewport_ ? viewport_->MagnificationX() : 0, my = viewport_ ? viewport_->MagnificationY() : 0;
  CommandState s;
  switch (id) {
    case vcmd::kErase: s.enabled = !ro; break;
    case vcmd::kCut: s.enabled = false; break;
    case vcmd::kUndo: s.enabled = input && history_->canUndo(); break;
    case vcmd::kRedo: s.enabled = input && history_->canRedo(); break;
    case vcmd::kZoomInMode: s = {input, state_ == kStateZoomInClick}; break;
    case vcmd::kZoomOutMode: s = {input, state_ == kStateZoomOutClick}; break;
    // A step that the magnification limits would refuse is not offered.
    case vcmd::kZoomIn:
      s.enabled = input && std::max(mx, my) + VGraphicViewport::kZoomStep <= VGraphicViewport::kMaxMagnification;
      break;
    case vcmd::kZoomOut:
      s.enabled = input && std::min(mx, my) - VGraphicViewport::kZoomStep >= VGraphicViewport::kMinMagnification;
      break;
    case vcmd::kActualSize: s = {input, mx == 85 && my == 85}; break;
    case vcmd::kZoomToFit: s.enabled = input && m && !m->Children().empty(); break;
    case vcmd::kGridProperties: s.enabled = !ro; break;
    case vcmd::kShowGrid: s = {!ro && input, viewport_ && viewport_->GridShown()}; break;
    case vcmd::kSnapToGrid: s = {input && !ro, viewport_ && viewport_->SnapToGrid()}; break;
    case vcmd::kPageBounds: s = {input, viewport_ && viewport_->PageBoundsShown()}; break;
    case vcmd::kCanvasSize: s.enabled = !ro; break;
    case vcmd::kOrthogonal: s = {!ro, !viewport_ || viewport_->GetConnectorStyle() != 0}; break;
    case vcmd::kAlignSpread:
    case vcmd::kAlignPacked:
    case vcmd::kSortAscending:
    case vcmd::kSortDescending:
    case vcmd::kConnectedFirst:
    case vcmd::kConnectedLast:
    case vcmd::kAutoLayoutDelegation: {  // rules A and B
      const int kind = GetSelectionKind();
      const bool a = kind == 0 || SelectionIsPortsOfOneBlock() || SelectionIsPortsWithoutBlock();
      s.enabled = !ro && (a || (id == vcmd::kAutoLayoutDelegation && selection_.empty()));
      break;
    }
    case vcmd::kFlip:
      s.enabled = !ro && !(GetSelectionKind() == 1 && !SelectionIsPortsOfOneBlock() && !SelectionIsPortsWithoutBlock());
      break;
    case vcmd::kAutoLayoutPorts: s.enabled = !ro; break;
    case vcmd::kResume: s.enabled = interrupted_ != 0; break;
    case vcmd::kSelectMode: s = {input, state_ >= 0 && state_ <= 2}; break;
    case vcmd::kPanMode: s = {input, state_ >= 46 && state_ <= 48}; break;
    case vcmd::kDrawConnector: s = {!ro, state_ == kStateConnectorStart || state_ == kStateConnectorEnd}; break;
    default:
      if (id >= vcmd::kZoomPresetFirst && id <= vcmd::kZoomPresetLast) {
        const int mag = MagnificationOfPercent(ZoomPresetPercent(id));
        s = {input, mx == mag && my == mag};
      }
      break;
  }
  const bool mode = id == vcmd::kZoomInMode || id == vcmd::kZoomOutMode || id == vcmd::kPanMode || id == vcmd::kSelectMode;
  if (mode && s.checked && IsCursorInView()) ShowModePrompt();
  return s;
}

bool VGraphicController::IsCursorInView() const {
  return viewport_ && viewport_->viewport()->rect().contains(viewport_->viewport()->mapFromGlobal(QCursor::pos()));
}

bool VGraphicController::ExecuteCommand(int id) {
  PruneSelection();
  VGraphicModel* m = GetGraphicModel();
  switch (id) {
    case vcmd::kErase: return DeleteSelection();
    case vcmd::kCut: return true;
    case vcmd::kUndo:
      if (history_->canUndo()) history_->undo();
      Redraw();
      return true;
    case vcmd::kRedo:
      if (history_->canRedo()) history_->redo();
      Redraw();
      return true;
    case vcmd::kZoomInMode:
    case vcmd::kZoomOutMode:
    case vcmd::kPanMode:
      if (state_ == kStateConnectorStart || state_ == kStateConnectorEnd) interrupted_ = state_;
      if (id == vcmd::kPanMode) EnterMode(kStatePan, vcursor::kPan);
      else if (id == vcmd::kZoomInMode) EnterMode(kStateZoomInClick, vcursor::kZoomIn);
      else EnterMode(kStateZoomOutClick, vcursor::kZoomOut);
      return true;
    case vcmd::kZoomIn: ZoomAtCentre(true); return true;
    case vcmd::kZoomOut: ZoomAtCentre(false); return true;
    case vcmd::kActualSize: SetZoomPercent(100); return true;
    case vcmd::kZoomToFit:
      if (!viewport_) return true;
      viewport_->ZoomToFit();
      NotifyZoom(viewport_->DisplayedZoom());
      return true;
    case vcmd::kShowGrid:
      if (viewport_) viewport_->SetGridShown(!viewport_->GridShown());
      return true;
    case vcmd::kSnapToGrid:
      if (viewport_) viewport_->SetSnapToGrid(!viewport_->SnapToGrid());
      return true;
    case vcmd::kPageBounds:
      if (viewport_) viewport_->SetPageBoundsShown(!viewport_->PageBoundsShown());
      return true;
    case vcmd::kOrthogonal: SwitchRoutingStyle(); return true;
    case vcmd::kGridProperties:
      if (viewport_) {
        VGridDlg dialog(viewport_, viewport_);
        dialog.DoModal();
      }
      return true;
    case vcmd::kCanvasSize:
      if (viewport_ && m) {
        VCanvasSizeDlg dialog(viewport_, 1, viewport_);
        dialog.DoModal();
      }
      return true;
    case vcmd::kResume: {
      if (!viewport_) return true;
      ResumeInterruptedMode(viewport_->viewport()->mapFromGlobal(QCursor::pos()));
      return true;
    }
    case vcmd::kSelectMode:
      if (state_ == kStateConnectorStart || state_ == kStateConnectorEnd || interrupted_ == kStateConnectorStart ||
          interrupted_ == kStateConnectorEnd) {
        if (handler_) handler_->End();
        else CancelConnectorStep();
        if (state_ == kStateConnectorStart) CancelConnectorStep();
      }
      interrupted_ = 0;
      EnterMode(kStateIdle, vcursor::kArrow);
      return true;
    case vcmd::kDrawConnector: OnDrawConnector(); return true;
    default:
      if (LayoutOperation(id)) return m && RunLayoutCommand(id);
      if (id >= vcmd::kZoomPresetFirst && id <= vcmd::kZoomPresetLast) {
        SetZoomPercent(ZoomPresetPercent(id));
        return true;
      }
      return false;
  }
}

void VGraphicController::EnterMode(int state, int cursor) {
  state_ = state;
  band_ = {};
  SetCursorId(cursor);
  ShowModePrompt();
  Redraw();
}

void VGraphicController::ZoomAtCentre(bool in) {
  if (!viewport_) return;
  const QPoint o = viewport_->VisibleOrigin();
  const QSize e = viewport_->VisibleExtent();
  const QPoint c((2 * o.x() + e.width()) / 2, (2 * o.y() + e.height()) / 2);
  if (in) viewport_->ZoomInAt(c, false);
  else viewport_->ZoomOutAt(c, false);
  NotifyZoom(int(viewport_->MagnificationX() / 0.85 + 0.5));
}

void VGraphicController::SetZoomPercent(int percent) {
  if (!viewport_) return;
  viewport_->SetDisplayedZoom(percent);
  viewport_->SetZoomPercent(percent);
  NotifyZoom(percent);
}

QString VGraphicController::GetModePrompt() const {
  int id = 57345;
  if (state_ == kStateZoomOutClick) id = vcmd::kZoomOutMode;
  else if (state_ == kStateZoomInClick) id = vcmd::kZoomInMode;
  else if (state_ >= 0 && state_ <= 2) id = vcmd::kSelectMode;
  else if (state_ >= 46 && state_ <= 48) id = vcmd::kPanMode;
  return PromptOf(id);
}

void VGraphicController::ShowModePrompt() const { SendGraphicMainMessage(kGraphicMessageString, 0, GetModePrompt()); }

void VGraphicController::NotifyZoom(int percent) const {
  SendGraphicMainMessage(kGraphicZoomMessage, quintptr(std::max(0, percent)), QString());
}

void VGraphicController::SwitchRoutingStyle() {
  if (!viewport_ || !GetGraphicModel()) return;
  viewport_->SetConnectorStyle(viewport_->GetConnectorStyle() ? 0 : 1);
  VWaitCursor wait;
  viewport_->ApplyConnectorStyle();
}

bool VGraphicController::RunLayoutCommand(int id) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly()) return false;
  std::vector<VSmartPtr<VIGraphicComponent>> sel;
  CollectSelectedComponents(&sel);
  // Layout is a diagram-only edit: its undo restores where every symbol stood before.
  std::vector<std::pair<int, QPoint>> before;
  for (Component* c : m->Children()) before.emplace_back(c->GetId(), c->Bounds().topLeft());
  BeginLayoutCommand();
  LayoutOperation(id)(m, sel);
  EndLayoutCommand();
  std::vector<VSymbolShift> shifts;
  for (const auto& [sid, at] : before)
    if (Component* c = m->FindById(sid)) {
      const QPoint d = c->Bounds().topLeft() - at;
      if (!d.isNull()) shifts.push_back({sid, d});
    }
  if (!shifts.empty()) history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
  Redraw();
  return true;
}

bool VGraphicController::MoveSelection(int dx, int dy) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly() || selection_.empty()) return false;
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  std::vector<VSymbolShift> shifts = ShiftSymbols(selection_, dx, dy);
  if (shifts.empty()) return false;
  m->SetModified(true);
  history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
  Redraw();
  return true;
}

bool VGraphicController::MoveSymbols(const std::vector<std::pair<Component*, QPoint>>& moves) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly() || moves.empty()) return false;
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  std::vector<VSymbolShift> shifts;
  for (const auto& [symbol, offset] : moves) {
    if (!symbol || offset.isNull() || m->IndexOf(symbol) < 0) continue;
    const std::vector<VSymbolShift> one = ShiftSymbols({symbol}, offset.x(), offset.y());
    shifts.insert(shifts.end(), one.begin(), one.end());
  }
  if (shifts.empty()) return false;
  m->SetModified(true);
  history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
  Redraw();
  return true;
}

bool VGraphicController::DeleteSelection() {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly() || selection_.empty()) return false;
  // Connectors first, then ports, then blocks; each leaves the design first.
  std::vector<Component*> order = selection_;
  auto rank = [](Component* c) {
    if (dynamic_cast<VConnectionComponent*>(c)) return 0;
    if (dynamic_cast<VInterfaceComponent*>(c)) return 1;
    return 2;
  };
  std::stable_sort(order.begin(), order.end(), [&](Component* a, Component* b) { return rank(a) < rank(b); });
  ClearSelection();
  bool any = false;
  for (Component* c : order) {
    const int index = m->IndexOf(c);
    if (index < 0) continue;
    auto g = CreateGraphicComponentForSymbol(c);
    if (g && g->HasDesignObject() && !g->RemoveFromDesign(m)) continue;
    const int now = m->IndexOf(c);  // the design may have taken it already
    if (now >= 0) m->RemoveSymbolAt(std::size_t(now));
    any = true;
  }
  // The history holds symbols by identifier: moves of removed ones do nothing.
  Redraw();
  return any;
}

void VGraphicController::FillCanvasMenu(QMenu* menu) {
  auto add = [&](int id, int textId) {
    auto* a = new QAction(LoadResourceString(textId), menu);
    a->setData(id);
    const CommandState s = UpdateCommand(id);
    a->setEnabled(s.enabled);
    a->setCheckable(s.checked);
    a->setChecked(s.checked);
    a->setObjectName(QString::number(id));
    return a;
  };
  // Each item goes in at the top, so the last one added reads first.
  auto insertTop = [&](QAction* a) { menu->insertAction(menu->actions().isEmpty() ? nullptr : menu->actions().first(), a); };
  auto separator = [&]() {
    auto* s = new QAction(menu);
    s->setSeparator(true);
    insertTop(s);
  };
  insertTop(add(vcmd::kCanvasSize, 18001));
  insertTop(add(vcmd::kPageBounds, 18002));
  separator();
  insertTop(add(vcmd::kGridProperties, 18003));
  insertTop(add(vcmd::kSnapToGrid, 18004));
  insertTop(add(vcmd::kShowGrid, vcmd::kShowGrid));
  separator();
  insertTop(add(vcmd::kZoomOutMode, 18012));
  insertTop(add(vcmd::kZoomInMode, 18005));
  insertTop(add(vcmd::kZoomToFit, 18007));
  separator();
  insertTop(add(vcmd::kPanMode, 18008));
  insertTop(add(vcmd::kSelectMode, 18009));
  insertTop(add(vcmd::kResume, 18033));
}

// ---- connector drawing ----

void VGraphicController::OnDrawConnector() {
  if (IsReadOnly() || !viewport_ || state_ == kStateConnectorStart || state_ == kStateConnectorEnd) return;
  if (interrupted_ == kStateConnectorStart || interrupted_ == kStateConnectorEnd) {
    ResumeInterruptedMode(QPoint());
    return;
  }
  if (handler_) handler_->Begin();
  else StartConnectorDrawing();
}

void VGraphicController::StartConnectorDrawing() { BeginConnectorMode(); }

void VGraphicController::BeginConnectorMode() {
  start_ = end_ = nullptr;
  source_ = target_ = targetBlock_ = nullptr;
  state_ = kStateConnectorStart;
  hasTarget_ = false;
  targetOk_ = false;
  SetCursorId(vcursor::kConnectNone);
  ShowModePrompt();
  Redraw();
}

void VGraphicController::StartConnectorTarget() { OnConnectorStartChosen(); }

void VGraphicController::OnConnectorStartChosen() {
  end_ = nullptr;
  target_ = nullptr;
  targetOk_ = false;
  hasTarget_ = false;
  state_ = kStateConnectorEnd;
  ShowModePrompt();
}

int VGraphicController::OnConnectorEndChosen() { return 1; }

int VGraphicController::OnConnectorBlockChosen(VIGraphicComponent*) { return 1; }

int VGraphicController::CanStartConnector(VIGraphicComponent* c) { return c && (c->GetKind() == 1 || c->GetKind() == 8) ? 1 : 0; }

int VGraphicController::CanEndConnector(VIGraphicComponent* c) { return CanStartConnector(c); }

int VGraphicController::GetConnectorCursor(bool acceptable) const {
  return acceptable ? vcursor::kConnectOk : vcursor::kConnectNone;
}

void VGraphicController::OnComponentDoubleClicked(VIGraphicComponent*, Qt::KeyboardModifiers, QPoint) {}

VSmartPtr<VObject> VGraphicController::ConnectorSource() const { return handler_ ? handler_->GetSource() : source_; }
VSmartPtr<VObject> VGraphicController::ConnectorTarget() const { return handler_ ? handler_->GetTarget() : target_; }
VSmartPtr<VObject> VGraphicController::ConnectorTargetBlock() const {
  return handler_ ? handler_->GetTargetBlock() : targetBlock_;
}

void VGraphicController::CancelConnectorStep() {
  switch (state_) {
    case kStatePan:
    case kStateConnectorStart:
    case kStateZoomInClick:
    case kStateZoomOutClick:
      interrupted_ = 0;
      state_ = kStateIdle;
      start_ = end_ = nullptr;
      hasTarget_ = false;
      SetCursorId(vcursor::kArrow);
      break;
    case kStateConnectorEnd:
      end_ = nullptr;
      state_ = kStateConnectorStart;
      hasTarget_ = false;
      SetCursorId(GetConnectorCursor(false));
      break;
    default: break;
  }
  Redraw();
}

int VGraphicController::ResumeInterruptedMode(QPoint) {
  switch (state_) {
    case kStatePan:
    case kStateZoomInClick:
    case kStateZoomOutClick: {
      const int stored = interrupted_;
      interrupted_ = 0;
      if (stored == 0) {
        state_ = kStateIdle;
        SetCursorId(vcursor::kArrow);
      } else {
        state_ = stored;
        if (stored == kStateConnectorStart || stored == kStateConnectorEnd) SetCursorId(vcursor::kConnectNone);
      }
      ShowModePrompt();
      return 0;
    }
    case kStateConnectorStart:
      interrupted_ = 0;
      state_ = kStateIdle;
      SetCursorId(vcursor::kArrow);
      return 1;
    case kStateConnectorEnd:
      interrupted_ = 0;
      state_ = kStateConnectorStart;
      SetCursorId(vcursor::kConnectNone);
      return 1;
    default: return 0;
  }
}

void VGraphicController::PickConnectorStart(QPoint logical) {
  if (IsReadOnly() || !viewport_) return;
  VInterfaceComponent* port = NearestPort(logical);
  if (!port) return;
  auto g = CreateGraphicComponentForSymbol(port);
  if (!g || CanStartConnector(g.Get()) != 1) return;
  if (handler_) {
    handler_->SetSource(g.Get());
    start_ = port;
    return;
  }
  start_ = port;
  source_ = g->GetBoundObject();
  OnConnectorStartChosen();
}

void VGraphicController::PickConnectorEnd(Qt::KeyboardModifiers mods, QPoint logical) {
  if (IsReadOnly() || !viewport_) return;
  if (VInterfaceComponent* port = NearestPort(logical)) {
    auto g = CreateGraphicComponentForSymbol(port);
    if (!g || CanEndConnector(g.Get()) != 1) return;
    end_ = port;
    if (handler_) {
      handler_->ConnectToPort(g.Get());
      return;
    }
    target_ = g->GetBoundObject();
    if (OnConnectorEndChosen() == 1 && ConnectToPort() == 1) BeginConnectorMode();
    return;
  }
  auto* block = dynamic_cast<VBlockComponent*>(SymbolAt(logical));
  if (!block || !(mods & Qt::ControlModifier)) return;
  auto g = CreateGraphicComponentForSymbol(block);
  if (handler_) {
    handler_->ConnectToBlock(g.Get());
    return;
  }
  targetBlock_ = g ? g->GetBoundObject() : nullptr;
  if (OnConnectorBlockChosen(g.Get()) == 1 && ConnectToBlock() == 1) BeginConnectorMode();
}

void VGraphicController::TrackConnectorTarget(Qt::KeyboardModifiers mods, QPoint logical) {
  int answer = 0;
  hasTarget_ = true;
  if (VInterfaceComponent* port = NearestPort(logical)) {
    auto g = CreateGraphicComponentForSymbol(port);
    if (!g) return;
    if (state_ == kStateConnectorStart) answer = CanStartConnector(g.Get());
    else if (state_ == kStateConnectorEnd) answer = port == start_ ? 0 : CanEndConnector(g.Get());
  } else if (state_ == kStateConnectorEnd && (mods & Qt::ControlModifier) &&
             dynamic_cast<VBlockComponent*>(SymbolAt(logical))) {
    targetOk_ = false;
    SetCursorId(vcursor::kBlockWithCtrl);
    Redraw();
    return;
  }
  targetOk_ = answer == 1;
  SetCursorId(state_ == kStateConnectorStart || state_ == kStateConnectorEnd ? GetConnectorCursor(targetOk_)
                                                                              : vcursor::kHover);
  Redraw();
}

// ---- mouse ----

bool VGraphicController::PressOnHandle(QPoint device, QPoint logical) {
  if (state_ != kStateIdle || selection_.empty() || !viewport_) return false;
  auto* block = dynamic_cast<VBlockComponent*>(Primary());
  if (!block || IsReadOnly()) return false;
  const auto points = SelectionHandlePoints(block->Bounds());
  for (int i = 0; i < 8; ++i) {
    const QPoint d = viewport_->ToDevice(points[std::size_t(i)]);
    if (std::abs(d.x() - device.x()) <= kHandleTolerance && std::abs(d.y() - device.y()) <= kHandleTolerance) {
      handle_ = i;
      resizeStart_ = block->Bounds();
      resizeObstacleStart_ = block->RouteObstacle();
      // The handles are drawn on the outline's pixels; the block scales about its own point of
      // the opposite handle, which a resize keeps in place.
      anchor_ = QPointF(VBlockComponent::HandlePoint(block->Bounds(), (i + 4) % 8));
      lastFx_ = lastFy_ = 1;
      block->RememberPositions();
      state_ = kStateResize;
      pressLogical_ = logical;
      return true;
    }
  }
  return false;
}

void VGraphicController::TrackResize(Qt::KeyboardModifiers mods, QPoint logical) {
  auto* block = dynamic_cast<VBlockComponent*>(Primary());
  if (!block) return;
  const QPoint p = viewport_ ? viewport_->Snap(logical) : logical;
  const double w = std::max(1, resizeStart_.width()), h = std::max(1, resizeStart_.height());
  const QPoint p0 = pressLogical_;
  double fx = 1, fy = 1;
  bool corner = false;
  switch (handle_) {
    case 0: fx = (p0.x() - p.x()) / w + 1; fy = (p0.y() - p.y()) / h + 1; corner = true; break;
    case 1: fy = (p0.y() - p.y()) / h + 1; break;
    case 2: fx = (p.x() - p0.x()) / w + 1; fy = (p0.y() - p.y()) / h + 1; corner = true; break;
    case 3: fx = (p.x() - p0.x()) / w + 1; break;
    case 4: fx = (p.x() - p0.x()) / w + 1; fy = (p.y() - p0.y()) / h + 1; corner = true; break;
    case 5: fy = (p.y() - p0.y()) / h + 1; break;
    case 6: fx = (p0.x() - p.x()) / w + 1; fy = (p.y() - p0.y()) / h + 1; corner = true; break;
    case 7: fx = (p0.x() - p.x()) / w + 1; break;
    default: return;
  }
  if (!std::isfinite(fx)) fx = 1;
  if (!std::isfinite(fy)) fy = 1;
  if (std::abs(fx) < 0.001) fx = lastFx_;
  if (std::abs(fy) < 0.001) fy = lastFy_;
  if (corner && (mods & Qt::ShiftModifier)) {
    const double m = std::max(std::abs(fx), std::abs(fy));
    fx = std::copysign(m, fx);
    fy = std::copysign(m, fy);
  }
  if (fx <= 0 || fy <= 0) return;  // no mirroring of blocks
  if (!block->ValidateScale(fx, fy, anchor_)) return;
  if (fx == lastFx_ && fy == lastFy_) return;
  block->ResizeWithPorts(fx, fy, anchor_);
  block->InvalidateBounds();
  RerouteAround({block});
  lastFx_ = fx;
  lastFy_ = fy;
  Redraw();
}

void VGraphicController::OnLeftButtonDown(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  PruneSelection();
  viewport_->setFocus();
  pressDevice_ = device;
  pressLogical_ = lastLogical_ = viewport_->ToLogical(device);
  moved_ = {};
  switch (state_) {
    case kStateConnectorStart: PickConnectorStart(pressLogical_); Redraw(); return;
    case kStateConnectorEnd: PickConnectorEnd(mods, pressLogical_); Redraw(); return;
    case kStateZoomInClick:
    case kStateZoomOutClick:
      if (state_ == kStateZoomInClick) viewport_->ZoomInAt(device, true);
      else viewport_->ZoomOutAt(device, true);
      NotifyZoom(int(viewport_->MagnificationX() / 0.85 + 0.5));
      return;
    case kStatePan: SetCursorId(vcursor::kPan); return;
    default: break;
  }
  if (PressOnConnectionEnd(device)) return;
  if (PressOnVertex(mods, device)) return;
  if (PressOnHandle(device, pressLogical_)) return;
  PressInSelectMode(mods, pressLogical_);
}

void VGraphicController::PressInSelectMode(Qt::KeyboardModifiers mods, QPoint logical) {
  Component* s = SymbolAt(logical);
  const bool add = mods & (Qt::ShiftModifier | Qt::ControlModifier);
  if (!s) {
    if (!add) ClearSelection();
    state_ = kStateRubberBand;
    band_ = QRect(logical, logical);
    return;
  }
  std::vector<Component*> sel = selection_;
  if (!IsSelected(s)) {
    if (add) sel.push_back(s);
    else sel = {s};
    SetSelection(std::move(sel));
  } else if (mods & Qt::ControlModifier) {
    sel.erase(std::find(sel.begin(), sel.end(), s));
    sel.push_back(s);
    SetSelection(std::move(sel));
  } else if (mods & Qt::ShiftModifier) {
    sel.erase(std::find(sel.begin(), sel.end(), s));
    SetSelection(std::move(sel));
    state_ = kStateIdle;
    return;
  }
  VGraphicModel* m = GetGraphicModel();
  const bool movable = !m->IsReadOnly() && !dynamic_cast<VConnectionComponent*>(s) &&
                       (!s->Properties().Has(mr::canvas::prop::kCanMove) || s->Properties().GetBool(mr::canvas::prop::kCanMove));
  if (movable && offerDrag_) {
    state_ = kStateDragPending;
    dragStart_ = logical;
  } else if (movable) {
    state_ = kStateMove;
    dragStart_ = logical;
    moveStart_.clear();
    // Ports of one block only: they slide around it and, when they all stood on one side, take
    // the side of the block the mouse is on.
    portsStart_.clear();
    if (SelectionIsPortsOfOneBlock()) {
      portsStart_ = PortPlaces(selection_);
      portsOneSide_ = std::all_of(portsStart_.begin(), portsStart_.end(),
                                  [&](const VPortPlace& p) { return p.side == portsStart_.front().side; });
    }
    std::set<const Component*> seen;
    for (Component* c : selection_) {
      std::vector<Component*> group{c};
      if (auto* b = dynamic_cast<VBlockComponent*>(c))
        for (VInterfaceComponent* p : b->PortSet()) group.push_back(p);
      for (Component* g : group)
        if (seen.insert(g).second && !dynamic_cast<VConnectionComponent*>(g) && m->IndexOf(g) >= 0)
          moveStart_.emplace_back(g->GetId(), g->Bounds().topLeft());
    }
  }
}

void VGraphicController::OnMouseMove(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  const QPoint logical = viewport_->ToLogical(device);
  const QPoint previous = lastLogical_;
  lastLogical_ = logical;
  switch (state_) {
    case kStateConnectorStart:
    case kStateConnectorEnd: TrackConnectorTarget(mods, logical); return;
    case kStatePan:
      if (buttons & Qt::LeftButton) {
        const QPoint d = device - pressDevice_;
        viewport_->horizontalScrollBar()->setValue(viewport_->horizontalScrollBar()->value() - d.x());
        viewport_->verticalScrollBar()->setValue(viewport_->verticalScrollBar()->value() - d.y());
        pressDevice_ = device;
      }
      return;
    case kStateRubberBand:
      if (buttons & Qt::LeftButton) {
        band_.setBottomRight(logical);
        Redraw();
      }
      return;
    case kStateMove: {
      if (!(buttons & Qt::LeftButton) || selection_.empty()) return;
      // The primary's corner follows the mouse on the grid.
      Component* primary = nullptr;
      for (auto it = selection_.rbegin(); it != selection_.rend() && !primary; ++it)
        if (!dynamic_cast<VConnectionComponent*>(*it)) primary = *it;
      if (!primary) return;
      const QPoint corner = primary->Bounds().topLeft();
      const QPoint target = viewport_->Snap(corner - moved_ + (logical - dragStart_));
      const QPoint step = target - corner;
      if (step.isNull()) return;
      ShiftSymbols(selection_, step.x(), step.y());
      moved_ += primary->Bounds().topLeft() - corner;
      if (!portsStart_.empty() && portsOneSide_) TurnPortsToMouseSide(logical);
      Redraw();
      return;
    }
    case kStateResize:
      if (buttons & Qt::LeftButton) TrackResize(mods, logical);
      return;
    case kStateVertexMove:
      if (buttons & Qt::LeftButton) TrackVertex(logical);
      return;
    case kStateDragPending:
      if (logical != dragStart_) {
        state_ = kStateIdle;
        StartDrag();
      }
      return;
    case kStateReconnectArmed:
      if (logical != pressLogical_) state_ = kStateReconnect;
      [[fallthrough]];
    case kStateReconnect:
      if (state_ == kStateReconnect) {
        VInterfaceComponent* port = NearestPort(logical);
        hasTarget_ = true;
        targetOk_ = port && port != EndPortSymbol(reLink_, reEnd_) && CanReconnectTo(reLink_, reEnd_, port);
        SetCursorId(GetConnectorCursor(targetOk_));
        Redraw();
      }
      return;
    default: break;
  }
  Q_UNUSED(previous);
  if (state_ == kStateIdle) {
    Component* s = SymbolAt(logical);
    const bool movable = s && !dynamic_cast<VConnectionComponent*>(s);
    SetCursorId(movable ? (IsSelected(s) ? vcursor::kMovableSelected : vcursor::kMovable) : vcursor::kArrow);
  }
}

void VGraphicController::TurnPortsToMouseSide(QPoint logical) {
  auto* first = dynamic_cast<VInterfaceComponent*>(selection_.empty() ? nullptr : selection_.front());
  VBlockComponent* block = first ? first->OwningBlock() : nullptr;
  if (!block) return;
  const QRect body = block->BodyRect();
  const int side = logical.x() < body.left() + body.width() / 2 ? 0 : 1;
  std::vector<Component*> turned;
  for (Component* c : selection_)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && VGraphicInterface(p).GetPortSide() != side) {
      VGraphicInterface(p).ChangeSide(side);
      turned.push_back(p);
    }
  RerouteAround(turned);
}

bool VGraphicController::EndMoveOrResize() {
  VGraphicModel* m = GetGraphicModel();
  bool pushed = false;
  if (state_ == kStateMove && m && !portsStart_.empty()) {
    std::vector<VPortPlace> now = PortPlaces(selection_);
    bool changed = now.size() != portsStart_.size();
    for (std::size_t i = 0; i < now.size() && !changed; ++i)
      changed = now[i].side != portsStart_[i].side || now[i].attach != portsStart_[i].attach;
    if (changed) {
      m->SetModified(true);
      history_->push(new VMovePortsCommand(m, portsStart_, std::move(now)));
      pushed = true;
    }
  } else if (state_ == kStateMove && m) {
    // What the mouse moved, as one step of the history: undo moves everything back.
    std::vector<VSymbolShift> shifts;
    for (const auto& [id, at] : moveStart_)
      if (Component* c = m->FindById(id)) {
        const QPoint d = c->Bounds().topLeft() - at;
        if (!d.isNull()) shifts.push_back({id, d});
      }
    if (!shifts.empty()) {
      m->SetModified(true);
      history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
      pushed = true;
    }
  } else if (state_ == kStateResize && m && (lastFx_ != 1 || lastFy_ != 1)) {
    if (Component* b = Primary()) {
      m->SetModified(true);
      history_->push(new VResizeBlockCommand(m, b->GetId(), lastFx_, lastFy_, anchor_, resizeObstacleStart_));
      pushed = true;
    }
  }
  moveStart_.clear();
  portsStart_.clear();
  moved_ = {};
  handle_ = -1;
  return pushed;
}

void VGraphicController::OnLeftButtonUp(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  switch (state_) {
    case kStateDragPending:
    case kStateReconnectArmed:
      state_ = kStateIdle;
      reLink_ = nullptr;
      return;
    case kStateReconnect: EndReconnect(viewport_->ToLogical(device)); return;
    case kStateVertexMove: EndVertexMove(true); return;
    case kStateRubberBand: {
      const QRect r = band_.normalized();
      state_ = kStateIdle;
      band_ = {};
      std::vector<Component*> sel = (mods & (Qt::ShiftModifier | Qt::ControlModifier)) ? selection_ : std::vector<Component*>{};
      for (Component* c : SymbolsInside(r))
        if (std::find(sel.begin(), sel.end(), c) == sel.end()) sel.push_back(c);
      SetSelection(std::move(sel));
      return;
    }
    case kStateMove:
    case kStateResize:
      EndMoveOrResize();
      state_ = kStateIdle;
      Redraw();
      return;
    default: break;
  }
  Q_UNUSED(device);
}

void VGraphicController::OnLeftDoubleClick(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  if (state_ == kStateConnectorEnd) return;
  if (state_ == kStateZoomInClick || state_ == kStateZoomOutClick) {
    if (state_ == kStateZoomInClick) viewport_->ZoomInAt(device, true);
    else viewport_->ZoomOutAt(device, true);
    return;
  }
  const QPoint logical = viewport_->ToLogical(device);
  Component* s = SymbolAt(logical);
  if (!s) {
    OnComponentDoubleClicked(nullptr, mods, logical);
    return;
  }
  if (auto g = CreateGraphicComponentForSymbol(s)) OnComponentDoubleClicked(g.Get(), mods, logical);
}

bool VGraphicController::OnMouseWheel(Qt::KeyboardModifiers, int delta, QPoint device) {
  if (!viewport_) return false;
  if (delta <= 0) viewport_->ZoomOutAt(device, true);
  else viewport_->ZoomInAt(device, true);
  return true;
}

bool VGraphicController::OnRightButtonUp(Qt::KeyboardModifiers, QPoint device) {
  if (!TakesInput() || !viewport_) return false;
  pressDevice_ = device;
  pressLogical_ = viewport_->ToLogical(device);
  switch (state_) {
    case kStatePan:
    case kStateConnectorStart:
    case kStateConnectorEnd:
    case kStateZoomInClick:
    case kStateZoomOutClick: return true;
    default: return ResumeInterruptedMode(device) == 0;
  }
}

// ---- keys ----

bool VGraphicController::CycleTab(bool backward) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || selection_.size() != 1) return false;
  Component* current = selection_.front();
  // Symbols of the same class in the model's order.
  std::vector<Component*> same;
  for (Component* c : m->Children()) {
    if (typeid(*c) != typeid(*current)) continue;
    auto* p = dynamic_cast<VInterfaceComponent*>(c);
    auto* cp = dynamic_cast<VInterfaceComponent*>(current);
    if (p && cp && p->OwningBlock() != cp->OwningBlock()) continue;
    same.push_back(c);
  }
  if (auto* cp = dynamic_cast<VInterfaceComponent*>(current); cp && cp->OwningBlock()) {
    // Ports of a block: the left side top down, then the others top down.
    std::stable_sort(same.begin(), same.end(), [](Component* a, Component* b) {
      auto* pa = static_cast<VInterfaceComponent*>(a);
      auto* pb = static_cast<VInterfaceComponent*>(b);
      const bool la = pa->GetLocating() == 0, lb = pb->GetLocating() == 0;
      if (la != lb) return la;
      return pa->AttachPoint().y() < pb->AttachPoint().y();
    });
  }
  auto it = std::find(same.begin(), same.end(), current);
  if (it == same.end() || same.size() < 2) return false;
  std::size_t i = std::size_t(it - same.begin());
  i = backward ? (i + same.size() - 1) % same.size() : (i + 1) % same.size();
  SetSelection({same[i]});
  return true;
}

bool VGraphicController::OnKeyDown(int key, Qt::KeyboardModifiers mods) {
  PruneSelection();
  const bool keypad = key & int(Qt::KeypadModifier);
  key &= ~int(Qt::KeypadModifier);
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return CycleTab(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
    case Qt::Key_Control:
      if (state_ == kStateConnectorEnd && viewport_) {
        TrackConnectorTarget(mods, viewport_->ToLogical(viewport_->viewport()->mapFromGlobal(QCursor::pos())));
        return true;
      }
      return false;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int step = (mods & Qt::ControlModifier) ? kFineNudge : kNudge;
      const int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
      const int dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
      MoveSelection(dx, dy);
      return true;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
      if (!keypad || !viewport_) return false;
      const QPoint centre = viewport_->viewport()->rect().center();
      if (key == Qt::Key_Plus) viewport_->ZoomInAt(centre, true);
      else viewport_->ZoomOutAt(centre, true);
      return true;
    }
    case Qt::Key_Delete:
      if (!IsReadOnly()) DeleteSelection();
      return true;
    default: return false;
  }
}

bool VGraphicController::OnKeyUp(int key, Qt::KeyboardModifiers mods) {
  if (key == Qt::Key_Control && state_ == kStateConnectorEnd && viewport_) {
    TrackConnectorTarget(mods, viewport_->ToLogical(viewport_->viewport()->mapFromGlobal(QCursor::pos())));
    return true;
  }
  if (key != Qt::Key_Escape) return false;
  if (interrupted_ != 0) {
    ResumeInterruptedMode(QPoint());
  } else if (state_ == kStateConnectorStart || state_ == kStateConnectorEnd) {
    if (handler_) handler_->End();
    else CancelConnectorStep();
  } else if (state_ == kStateReconnect || state_ == kStateReconnectArmed) {
    reLink_ = nullptr;
    state_ = kStateIdle;
    hasTarget_ = targetOk_ = false;
    OnReconnectCancelled();
  } else if (state_ == kStateVertexMove) {
    EndVertexMove(false);
  } else if (state_ == kStateMove || state_ == kStateResize) {
    // Escape during a drag puts everything back where it stood.
    const bool pushed = EndMoveOrResize();
    state_ = kStateIdle;
    if (pushed) history_->undo();
  } else {
    ResumeInterruptedMode(QPoint());
  }
  Redraw();
  return true;
}
