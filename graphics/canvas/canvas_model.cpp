#include "graphics/canvas/canvas_model.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>

namespace mr::canvas {

CanvasModel::CanvasModel() : scene_(std::make_unique<QGraphicsScene>()) {
  InitCanvasClasses();
  // Diagrams of tens of thousands of parts: the scene's spatial index would be rebuilt on every
  // geometry change; a linear look-up over the symbols is cheaper here.
  scene_->setItemIndexMethod(QGraphicsScene::NoIndex);
  scene_->setSceneRect(0, 0, canvasSize_.width(), canvasSize_.height());
}

void CanvasModel::FinishSceneEntries() {
  // The scene makes each item it is given ready once the event loop next runs, and until then
  // finds an item it lets go of by a search over all of them: closing or clearing a diagram of
  // tens of thousands of parts before that would take seconds.
  QCoreApplication::sendPostedEvents(scene_.get(), QEvent::MetaCall);
}

CanvasModel::~CanvasModel() {
  LetObserversGo();
  FinishSceneEntries();
  ids_.clear();
  // Last first: the scene then takes each out at the end of its list (the other way round costs
  // the square of their number).
  auto kids = std::move(children_);
  children_.clear();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) delete *it;
}

void CanvasModel::LetObserversGo() {
  const std::vector<CanvasObserver*> going = std::move(observers_);
  observers_.clear();
  for (CanvasObserver* o : going) o->OnModelGone(this);
}

int CanvasModel::IndexOf(const Component* c) const {
  auto it = std::find(children_.begin(), children_.end(), c);
  return it == children_.end() ? -1 : static_cast<int>(it - children_.begin());
}

void CanvasModel::Enter(Component* c) {
  if (c->GetId() == 0) c->SetId(NextId());
  else lastId_ = std::max(lastId_, c->GetId());
  ids_[c->GetId()] = c;
  c->SetOwned(true);
  c->SetModel(this);
}

bool CanvasModel::AppendSymbol(Component* c) { return InsertSymbol(children_.size(), c); }

bool CanvasModel::InsertSymbol(std::size_t index, Component* c) {
  if (!c || c->IsOwned()) return false;
  index = std::min(index, children_.size());
  Enter(c);
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), c);
  if (!c->RouteObstacle().isEmpty()) obstaclesListed_ = false;
  if (const LinkComponent* link = c->AsLink()) {
    linksOnSheet_.insert(link);
    NoteLinkRouteChanged(link);
  }
  c->setZValue(static_cast<double>(index));
  scene_->addItem(c);
  if (index + 1 != children_.size()) RenumberDrawingOrder();
  OnSymbolAdded(c);
  modified_ = !(keepReadOnlyUnmodified_ && IsReadOnly());
  return true;
}

Component* CanvasModel::TakeSymbolAt(std::size_t index) {
  if (index >= children_.size()) return nullptr;
  FinishSceneEntries();
  Component* c = children_[index];
  OnSymbolRemoved(c);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  if (obstaclesListed_ && std::find(obstacleSymbols_.begin(), obstacleSymbols_.end(), c) != obstacleSymbols_.end())
    obstaclesListed_ = false;
  if (const LinkComponent* link = c->AsLink()) {
    UnindexLink(link);
    linksOnSheet_.erase(link);
    link->routeIndexStale_ = false;
  }
  ids_.erase(c->GetId());
  scene_->removeItem(c);
  c->SetModel(nullptr);
  c->SetOwned(false);
  modified_ = !(keepReadOnlyUnmodified_ && IsReadOnly());
  return c;
}

bool CanvasModel::RemoveSymbolAt(std::size_t index) {
  Component* c = TakeSymbolAt(index);
  delete c;
  return c != nullptr;
}

void CanvasModel::DeleteAllSymbols() {
  // Every symbol goes, whatever a derived model refuses to remove one by one.
  while (!children_.empty()) CanvasModel::RemoveSymbolAt(children_.size() - 1);
}

void CanvasModel::AdoptLoadedChildren(std::vector<Component*> children) {
  children_.reserve(children_.size() + children.size());
  obstaclesListed_ = false;
  ids_.reserve(ids_.size() + children.size());
  for (std::size_t i = 0; i < children.size(); ++i) {
    Component* c = children[i];
    Enter(c);
    c->setZValue(static_cast<double>(children_.size()));
    children_.push_back(c);
    scene_->addItem(c);
    if (const LinkComponent* link = c->AsLink()) {
      linksOnSheet_.insert(link);
      NoteLinkRouteChanged(link);
    }
    OnSymbolAdded(c);
  }
}

const std::vector<const Component*>& CanvasModel::RouteObstacleSymbols() const {
  if (!obstaclesListed_) {
    obstacleSymbols_.clear();
    obstacleIndex_.clear();
    for (const Component* c : children_)
      if (!c->RouteObstacle().isEmpty()) {
        obstacleIndex_.emplace(c, obstacleSymbols_.size());
        obstacleSymbols_.push_back(c);
      }
    obstaclesListed_ = true;
    rectsListed_ = false;
  }
  return obstacleSymbols_;
}

void CanvasModel::ForgetRouteObstacleRectsOf(const Component* symbol) {
  if (!rectsListed_ || !obstaclesListed_) return;
  // Many at once (a layout of whole blocks): listing all again costs less than looking them up.
  constexpr std::size_t kMostStale = 64;
  if (staleObstacles_.size() >= kMostStale) {
    ForgetRouteObstacleRects();
    return;
  }
  if (std::find(staleObstacles_.begin(), staleObstacles_.end(), symbol) == staleObstacles_.end())
    staleObstacles_.push_back(symbol);
}

const std::vector<QRect>& CanvasModel::RouteObstacleRects() const {
  if (rectsListed_ && obstaclesListed_ && !staleObstacles_.empty()) {
    // The changed symbols measured again in place; one whose number of rectangles changed (a
    // label shown or gone) has the whole list made again.
    std::vector<QRect> again;
    bool inPlace = true;
    for (const Component* c : staleObstacles_) {
      const auto it = obstacleIndex_.find(c);
      if (it == obstacleIndex_.end()) continue;  // not one connectors go round
      again.clear();
      c->AppendRouteObstacles(&again);
      const auto [first, count] = obstacleRanges_[it->second];
      if (again.size() != count) {
        inPlace = false;
        break;
      }
      std::copy(again.begin(), again.end(), obstacleRects_.begin() + static_cast<std::ptrdiff_t>(first));
      for (std::size_t k = 0; k < count; ++k) obstacleGrid_.Replace(first + k, again[k]);
    }
    staleObstacles_.clear();
    if (!inPlace) rectsListed_ = false;
  }
  if (!rectsListed_ || !obstaclesListed_) {
    const std::vector<const Component*>& symbols = RouteObstacleSymbols();
    obstacleRects_.clear();
    obstacleRanges_.clear();
    obstacleRanges_.reserve(symbols.size());
    for (const Component* c : symbols) {
      const std::size_t first = obstacleRects_.size();
      c->AppendRouteObstacles(&obstacleRects_);
      obstacleRanges_.emplace_back(first, obstacleRects_.size() - first);
    }
    obstacleGrid_.Assign(obstacleRects_);
    staleObstacles_.clear();
    rectsListed_ = true;
  }
  return obstacleRects_;
}

const RouteObstacleGrid& CanvasModel::RouteObstacleIndex() const {
  RouteObstacleRects();
  return obstacleGrid_;
}

namespace {
constexpr int kLinkCell = 256;
long long LinkCellKey(int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<std::uint32_t>(y); }
int LinkCellOf(int v) { return v >= 0 ? v / kLinkCell : -((-v + kLinkCell - 1) / kLinkCell); }
}  // namespace

void CanvasModel::NoteLinkRouteChanged(const LinkComponent* link) {
  if (link->routeIndexStale_) return;
  link->routeIndexStale_ = true;
  changedLinks_.push_back(link);
}

void CanvasModel::UnindexLink(const LinkComponent* link) const {
  const auto it = cellsOfLink_.find(link);
  if (it == cellsOfLink_.end()) return;
  for (const long long key : it->second) {
    const auto cell = linkCells_.find(key);
    if (cell == linkCells_.end()) continue;
    std::erase(cell->second, link);
    if (cell->second.empty()) linkCells_.erase(cell);
  }
  cellsOfLink_.erase(it);
}

void CanvasModel::IndexLink(const LinkComponent* link) const {
  UnindexLink(link);
  std::vector<long long>& cells = cellsOfLink_[link];
  const QPolygon v = link->Vertices();
  // Each segment (a lone point too) in the cells its extent covers.
  for (int i = 0; i == 0 || i + 1 < v.size(); ++i) {
    if (v.isEmpty()) break;
    const QPoint a = v[i], b = i + 1 < v.size() ? v[i + 1] : v[i];
    const int x0 = LinkCellOf(std::min(a.x(), b.x())), x1 = LinkCellOf(std::max(a.x(), b.x()));
    const int y0 = LinkCellOf(std::min(a.y(), b.y())), y1 = LinkCellOf(std::max(a.y(), b.y()));
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const long long key = LinkCellKey(x, y);
        if (std::find(cells.begin(), cells.end(), key) != cells.end()) continue;
        cells.push_back(key);
        linkCells_[key].push_back(link);
      }
  }
}

void CanvasModel::IndexChangedLinks() const {
  // Only the links still on the sheet among them (one that went may be gone for good: it is
  // only compared, never reached).
  for (const LinkComponent* l : std::exchange(changedLinks_, {}))
    if (linksOnSheet_.count(l)) {
      l->routeIndexStale_ = false;
      IndexLink(l);
    }
}

void CanvasModel::LinksNear(const QRect& area, std::vector<const LinkComponent*>* out) const {
  IndexChangedLinks();
  if (area.isEmpty()) return;
  const int x0 = LinkCellOf(area.left()), x1 = LinkCellOf(area.right());
  const int y0 = LinkCellOf(area.top()), y1 = LinkCellOf(area.bottom());
  const auto first = static_cast<std::ptrdiff_t>(out->size());
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const auto cell = linkCells_.find(LinkCellKey(x, y));
      if (cell == linkCells_.end()) continue;
      out->insert(out->end(), cell->second.begin(), cell->second.end());
    }
  // A link in several of the cells once.
  std::sort(out->begin() + first, out->end());
  out->erase(std::unique(out->begin() + first, out->end()), out->end());
}

void CanvasModel::RenumberDrawingOrder() {
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->setZValue(static_cast<double>(i));
}

void CanvasModel::SetCanvasSize(QSize size) {
  canvasSize_ = size;
  scene_->setSceneRect(0, 0, size.width(), size.height());
}

Component* CanvasModel::FindById(int id) const {
  auto it = ids_.find(id);
  return it == ids_.end() ? nullptr : it->second;
}

void CanvasModel::AddObserver(CanvasObserver* o) {
  if (std::find(observers_.begin(), observers_.end(), o) == observers_.end()) observers_.push_back(o);
}
void CanvasModel::RemoveObserver(CanvasObserver* o) { std::erase(observers_, o); }
void CanvasModel::NotifyObservers(int kind) {
  for (CanvasObserver* o : std::vector<CanvasObserver*>(observers_)) o->OnModelUpdate(this, kind);
}

}  // namespace mr::canvas
