#pragma once
// The model of one diagram: it owns a QGraphicsScene holding its top-level symbols (stacked in
// child order), the canvas size, the modified, read-only and input flags, the identifier map
// of its symbols and the list of observers (the viewports) it tells about updates.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QGraphicsScene>
#include <QSize>

#include "graphics/canvas/component.h"
#include "graphics/canvas/router.h"

namespace mr::canvas {

class CanvasModel;

class CanvasObserver {
 public:
  virtual ~CanvasObserver() = default;
  virtual void OnModelUpdate(CanvasModel* model, int kind) = 0;
  // The model is going away: let go of it (its parts are still there while this is heard).
  virtual void OnModelGone(CanvasModel* model) {}
};

class CanvasModel {
 public:
  CanvasModel();
  virtual ~CanvasModel();
  CanvasModel(const CanvasModel&) = delete;
  CanvasModel& operator=(const CanvasModel&) = delete;

  QGraphicsScene* Scene() { return scene_.get(); }
  const std::vector<Component*>& Children() const { return children_; }
  int IndexOf(const Component* c) const;

  // Adds a top-level symbol (the model owns it from then on): gives it an identifier when it has
  // none, puts it into the scene and the identifier map, and announces it (OnSymbolAdded).
  virtual bool AppendSymbol(Component* c);
  virtual bool InsertSymbol(std::size_t index, Component* c);
  // Takes the symbol at the index out (announced with OnSymbolRemoved) and hands it back.
  Component* TakeSymbolAt(std::size_t index);
  // Removes and deletes the symbol at the index; false when there is none.
  virtual bool RemoveSymbolAt(std::size_t index);
  void DeleteAllSymbols();
  // Stacking follows the child order.
  void RenumberDrawingOrder();
  // The top-level symbols connectors go round (those with a route obstacle when listed): listed
  // once, and again after such a symbol came or went or one was built anew.
  const std::vector<const Component*>& RouteObstacleSymbols() const;
  void ForgetRouteObstacles() { obstaclesListed_ = rectsListed_ = false; }
  // Their rectangles, kept until a symbol other than a connector changes its geometry (every
  // such change passes through the symbol's bounds) or the symbols are listed again.
  const std::vector<QRect>& RouteObstacleRects() const;
  void ForgetRouteObstacleRects() {
    rectsListed_ = false;
    staleObstacles_.clear();
  }
  // Only the rectangles of one listed symbol changed (a block one of whose ports moved): the next
  // listing measures that symbol again, not all of them.
  void ForgetRouteObstacleRectsOf(const Component* symbol);
  // The same rectangles in a grid, for routes that ask only for those near them.
  const RouteObstacleGrid& RouteObstacleIndex() const;
  // The top-level links with a segment that meets the area, each once, in no particular order.
  // Kept in a grid as links come, go and change their route (every such change passes through
  // the link's bounds).
  void LinksNear(const QRect& area, std::vector<const LinkComponent*>* out) const;
  // A top-level link's route changed (from its bounds).
  void NoteLinkRouteChanged(const LinkComponent* link);

  QSize CanvasSize() const { return canvasSize_; }
  virtual void SetCanvasSize(QSize size);
  bool IsModified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }
  bool IsReadOnly() const { return props_.GetBool(prop::kEditReadOnly); }
  void SetReadOnly(bool on) { props_.Set(prop::kEditReadOnly, on); }
  bool AcceptsInput() const { return props_.GetBool(prop::kInput); }
  void SetInput(bool on) { props_.Set(prop::kInput, on); }
  PropertyMap& Properties() { return props_; }

  int NextId() { return ++lastId_; }
  Component* FindById(int id) const;
  void ClearIdentifierMap() { ids_.clear(); }

  void AddObserver(CanvasObserver* o);
  void RemoveObserver(CanvasObserver* o);
  const std::vector<CanvasObserver*>& Observers() const { return observers_; }
  void NotifyObservers(int kind);

 protected:
  // Tells every observer that the model goes (each once) and forgets them: called first by the
  // destructor of the most derived model that observers may reach, so that a view still showing
  // it lets go while its parts are whole.
  void LetObserversGo();
  virtual void OnSymbolAdded(Component* c) {}
  virtual void OnSymbolRemoved(Component* c) {}
  // Puts already-read children in place without announcing them one by one to the scene
  // (used by loading); the scene gets them in one pass.
  void AdoptLoadedChildren(std::vector<Component*> children);
  int& LastId() { return lastId_; }
  // The program's diagrams: adding or taking out a symbol leaves a read-only diagram unmodified.
  void KeepReadOnlyUnmodified() { keepReadOnlyUnmodified_ = true; }

 private:
  void Enter(Component* c);
  void FinishSceneEntries();
  std::unique_ptr<QGraphicsScene> scene_;
  std::vector<Component*> children_;
  mutable std::vector<const Component*> obstacleSymbols_;
  mutable bool obstaclesListed_ = false;
  mutable std::vector<QRect> obstacleRects_;
  mutable bool rectsListed_ = false;
  // Per listed symbol (in their order) its first rectangle and their number; the symbols' places
  // in that list; the symbols to measure again.
  mutable std::vector<std::pair<std::size_t, std::size_t>> obstacleRanges_;
  mutable std::unordered_map<const Component*, std::size_t> obstacleIndex_;
  mutable std::vector<const Component*> staleObstacles_;
  mutable RouteObstacleGrid obstacleGrid_;
  // The links' segments by cell: each link's cells, and the links whose route changed since.
  void IndexLink(const LinkComponent* link) const;
  void UnindexLink(const LinkComponent* link) const;
  void IndexChangedLinks() const;
  mutable std::unordered_map<long long, std::vector<const LinkComponent*>> linkCells_;
  mutable std::unordered_map<const LinkComponent*, std::vector<long long>> cellsOfLink_;
  mutable std::vector<const LinkComponent*> changedLinks_;
  std::unordered_set<const LinkComponent*> linksOnSheet_;
  std::unordered_map<int, Component*> ids_;
  std::vector<CanvasObserver*> observers_;
  PropertyMap props_;
  QSize canvasSize_{3100, 3300};
  bool modified_ = false;
  bool keepReadOnlyUnmodified_ = false;
  int lastId_ = 0;
};

}  // namespace mr::canvas
