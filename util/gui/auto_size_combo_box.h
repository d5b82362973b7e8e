#pragma once
// A combo box whose drop-down list is as wide as the widest text ever added to it, so that long
// entries are readable although the control itself is narrow.
#include <set>

#include <QComboBox>

class VAutoSizeComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

  // Adds the text as a new item; returns its index.
  int AddString(const QString& text);
  // The pixels the text needs in the drop-down list: its width in the control's font plus one
  // average character, a vertical scroll bar and two frame edges.
  int GetTextWidth(const QString& text) const;
  // The largest width added so far (0 when none). Removing items does not lower it.
  int GetMaxWidth() const;
  // The drop-down list's width as set so far (0 until a text widened it).
  int DroppedWidth() const { return droppedWidth_; }

 private:
  std::set<int> widths_;
  int droppedWidth_ = 0;
};
