#pragma once
// What the tree list's model and its controls share.
#include "ui/tree_list_ctrl.h"
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_set>
#include <utility>
#include "platform/gui/natural_compare.h"
#include "util/gui/shared_fonts_images.h"

namespace tree_list_detail {

inline int StateBitsOf(VTreeNode& node) { return ((node.GetStateImage() << 4) | node.GetOverlayImage()) << 8 & 0xFF00; }

inline QIcon IconOf(int image) {
  const QList<QIcon>& icons = GetSharedImageLists().main;
  return image >= 0 && image < icons.size() ? icons[image] : QIcon();
}

// The entry's image with its overlay (bits 8-11) and its state image (bits 12-15, counted from 1)
// from the shared lists drawn over it.
inline QIcon EntryIconOf(const VTreeEntry& e) {
  if (!e.stateBits) return IconOf(e.image);
  return ComposedImage(e.image, (e.stateBits >> 8) & 0xF, ((e.stateBits >> 12) & 0xF) - 1);
}

// Display order: compares the row paths from the root.
inline std::vector<int> PathOf(const VTreeEntry* e) {
  std::vector<int> path;
  for (; e && e->parent; e = e->parent) path.push_back(e->row);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace tree_list_detail
