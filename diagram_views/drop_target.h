#pragma once
// Drops on a diagram view: the program's drag text (core/object/dnd_text.h) is read and offered
// to the view's controller at the logical drop point; the controller decides whether it takes
// the entries and what they become. While the drag lasts, the placeholders the controller builds
// for the entries follow the mouse (the view draws them); they go when the drag leaves or drops.
#include <vector>

#include <QPoint>

#include "core/object/dnd_text.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class VGraphicViewport;

class VDropTarget {
 public:
  // The entries of the program's drag text, or nothing for foreign data.
  static bool ReadEntries(const QMimeData* data, std::vector<VDndEntry>* out);
  static void DragEnter(VGraphicViewport* view, QDragEnterEvent* event);
  static void DragMove(VGraphicViewport* view, QDragMoveEvent* event);
  static void Drop(VGraphicViewport* view, QDropEvent* event);
};
