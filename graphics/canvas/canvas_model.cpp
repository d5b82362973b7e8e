#include "graphics/canvas/canvas_model.h"

#include <algorithm>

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
    staleObstacles_.clear();
    rectsListed_ = true;
  }
  return obstacleRects_;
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
