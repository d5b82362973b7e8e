/*
 * Measures each added text and widens the drop-down view whenever a text exceeds the widest one so
 * far.
 */
#include "util/gui/auto_size_combo_box.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>

int VAutoSizeComboBox::AddString(const QString& text) {
  const int w = GetTextWidth(text);
  // Must run before the insert below; afterwards the maximum would already include w and the view
  // would never widen.
  if (w > GetMaxWidth()) {
    droppedWidth_ = w;
    view()->setMinimumWidth(w);
  }
  widths_.insert(w);
  addItem(text);
  return count() - 1;
}

int VAutoSizeComboBox::GetTextWidth(const QString& text) const {
  if (text.isNull()) return 0;
  const QFontMetrics fm(font());
  return fm.horizontalAdvance(text) + fm.averageCharWidth() +
         style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) +
         2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
}

int VAutoSizeComboBox::GetMaxWidth() const { return widths_.empty() ? 0 : *widths_.rbegin(); }
