#pragma once
// The declarative layout of an editor window: a list of tabs, each a tree of splitters whose
// leaves are view classes. The list form is a flat sequence of codes and view classes read once;
// the frame then asks for the splitter kind, pane count and view class at each pane path.
//
// Pane paths are digit texts: the outermost pane of a tab is "0", the panes of a splitter at P
// are P + "1", P + "2", ... in list order.
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <variant>

class QWidget;

// A view class: a name (kept as the widget's class name for look-ups) and how to make one.
struct VViewClass {
  QString name;
  std::function<QWidget*(QWidget* parent)> create;  // empty: not a window class
  bool IsWindowClass() const { return static_cast<bool>(create); }
};

inline const QString kHorizontalSplitter = QStringLiteral("Horizontal Splitter");
inline const QString kVerticalSplitter = QStringLiteral("Vertical Splitter");
inline const QString kNoneSplitter = QStringLiteral("None Splitter");

// Codes of the layout list.
namespace layout_code {
inline constexpr int kEndTab = 0;
inline constexpr int kOpenHorizontal = 1;
inline constexpr int kClose = 2;
inline constexpr int kOpenVertical = 3;
inline constexpr int kCloseAlt = 4;
inline constexpr int kEndList = 0xffff;
}  // namespace layout_code

// One entry of the list: a code or a view class (not owned; lives as long as the program).
using VLayoutEntry = std::variant<int, const VViewClass*>;

class VPaneLayoutList {
 public:
  VPaneLayoutList() = default;
  // Reads the list; reading stops at an unbalanced close or at a class that is no window class,
  // keeping the tabs completed before it.
  explicit VPaneLayoutList(const QList<VLayoutEntry>& entries);

  int GetTabCount() const { return static_cast<int>(captions_.size()); }
  int GetTabCaptionId(int index) const;
  QString GetPaneLayout(int captionId, const QString& path) const;
  const VViewClass* GetPaneViewClass(int captionId, const QString& path) const;
  int GetPaneCount(int captionId, const QString& path) const;

 private:
  QList<int> captions_;
  QMap<int, QList<std::pair<QString, QString>>> splitters_;
  QMap<int, QList<std::pair<QString, const VViewClass*>>> views_;
};
