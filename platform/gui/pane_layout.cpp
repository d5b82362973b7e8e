/*
 * Turns the flat list into pane paths in one pass of the constructor, and the look-ups then search
 * the result by caption id and path. A tab's views and splitters gather in local lists and reach
 * the members once its caption is read, so an early return drops the unfinished tab alone.
 */
#include "platform/gui/pane_layout.h"

VPaneLayoutList::VPaneLayoutList(const QList<VLayoutEntry>& entries) {
  QString path;
  QChar next = u'0';
  QList<std::pair<QString, QString>> splitters;
  QList<std::pair<QString, const VViewClass*>> views;
  for (qsizetype i = 0; i < entries.size(); ++i) {
    if (const auto* cls = std::get_if<const VViewClass*>(&entries[i])) {
      if (!*cls || !(*cls)->IsWindowClass()) return;
      // For open horizontal, A, B, close, the splitter gets path "0", A gets "01" and B gets "02".
      views.append({path + next, *cls});
      next = QChar(next.unicode() + 1);
      continue;
    }
    const int code = std::get<int>(entries[i]);
    switch (code) {
      case layout_code::kOpenHorizontal:
      case layout_code::kOpenVertical:
        path += next;
        splitters.append({path, code == layout_code::kOpenHorizontal ? kHorizontalSplitter : kVerticalSplitter});
        next = u'1';
        break;
      case layout_code::kClose:
      case layout_code::kCloseAlt:
        if (path.isEmpty()) return;
        // The next sibling takes the closed splitter's last digit plus one: closing "01" goes back
        // to path "0" with '2' next.
        next = QChar(path.back().unicode() + 1);
        path.chop(1);
        break;
      case layout_code::kEndTab:
      case layout_code::kEndList: {
        path.clear();
        next = u'0';
        if (i + 1 >= entries.size()) return;  // a list cut before its caption ends here
        const int* caption = std::get_if<int>(&entries[++i]);
        if (!caption) return;
        // A caption id seen before still adds a tab, but the first layout stored for it stays.
        captions_.append(*caption);
        if (!views_.contains(*caption)) views_.insert(*caption, views);
        if (!splitters_.contains(*caption)) splitters_.insert(*caption, splitters);
        views.clear();
        splitters.clear();
        if (code == layout_code::kEndList) return;
        break;
      }
      default:
        return;  // a code the list does not know is no window class either
    }
  }
}

int VPaneLayoutList::GetTabCaptionId(int index) const {
  return index >= 0 && index < captions_.size() ? captions_[index] : 0;
}

QString VPaneLayoutList::GetPaneLayout(int captionId, const QString& path) const {
  const auto it = splitters_.constFind(captionId);
  if (it != splitters_.cend())
    for (const auto& [p, kind] : *it)
      if (p == path) return kind;
  return kNoneSplitter;
}

const VViewClass* VPaneLayoutList::GetPaneViewClass(int captionId, const QString& path) const {
  const auto it = views_.constFind(captionId);
  if (it != views_.cend())
    for (const auto& [p, cls] : *it)
      if (p == path) return cls;
  return nullptr;
}

int VPaneLayoutList::GetPaneCount(int captionId, const QString& path) const {
  const auto it = views_.constFind(captionId);
  if (it == views_.cend()) return 0;
  int count = 0;
  for (const auto& [p, cls] : *it) {
    // Nested splitters count through their leaves: "01", "021" and "022" give 2 panes at path "0".
    if (p.size() <= path.size() || !p.startsWith(path)) continue;
    count = std::max(count, p[path.size()].unicode() - u'0');
  }
  return count;
}
