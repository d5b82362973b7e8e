#pragma once
// What a drag of symbols out of a diagram carries, so that another diagram can take them as they
// were drawn: the press point, the symbols at the far end of the dragged symbols' connectors
// (neighbours), then the dragged symbols (the selection, the ports of its blocks and the
// connectors among them), each by object reference in the diagram stream's form
// (docs/diagram-stream.md).
#include <memory>
#include <vector>

#include <QByteArray>
#include <QPoint>

#include "graphics/canvas/archive.h"
#include "graphics/canvas/component.h"

// The drag data's format on the drag.
inline constexpr char kDiagramSymbolsMimeType[] = "application/x-merovan-pentaro-diagram-symbols";

// The drag data of the symbols; empty when writing fails.
QByteArray WriteSymbolDragData(QPoint press, const std::vector<mr::canvas::Component*>& neighbours,
                               const std::vector<mr::canvas::Component*>& moved);

// The symbols of such data, read again. They belong to the data until a diagram takes them;
// what none took goes with the data.
class VSymbolDragData {
 public:
  VSymbolDragData() = default;
  ~VSymbolDragData();
  VSymbolDragData(const VSymbolDragData&) = delete;
  VSymbolDragData& operator=(const VSymbolDragData&) = delete;
  // False for damaged or foreign data (nothing is kept then).
  bool Read(const QByteArray& bytes);
  QPoint Press() const { return press_; }
  const std::vector<mr::canvas::Component*>& Neighbours() const { return neighbours_; }
  const std::vector<mr::canvas::Component*>& Moved() const { return moved_; }
  // Hands a symbol of the data (a top-level one: no part of another) over to the caller, free to
  // join a diagram; false when the data does not hold it (any more).
  bool Take(mr::canvas::Component* c);

 private:
  void Clear();
  // The top-level objects read that nobody has taken (the data owns them).
  std::vector<mr::canvas::ArchiveObject*> held_;
  QPoint press_;
  std::vector<mr::canvas::Component*> neighbours_;
  std::vector<mr::canvas::Component*> moved_;
};
