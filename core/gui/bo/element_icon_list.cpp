#include "core/gui/bo/element_icon_list.h"

#include <array>
#include <mutex>

#include <QString>

static void InitBoIconResource() { Q_INIT_RESOURCE(bo_icons); }

void InitElementIcons() {
  static const bool done = (InitBoIconResource(), true);
  (void)done;
}

namespace {

constexpr int kIcons = 150;

// Each icon is read from its drawing when first asked for: a window that shows a few kinds does
// not parse all of them while it starts.
struct LazyIcons {
  std::array<QIcon, kIcons + 1> icons;
  std::array<std::once_flag, kIcons + 1> loaded;
};

LazyIcons& Lazy() {
  static LazyIcons lazy;
  return lazy;
}

const QIcon& IconAt(int index) {
  LazyIcons& lazy = Lazy();
  const auto i = static_cast<std::size_t>(index);
  std::call_once(lazy.loaded[i], [&] {
    InitElementIcons();
    lazy.icons[i] = QIcon(QStringLiteral(":/bo_icons/icon_%1.svg").arg(index, 3, 10, QLatin1Char('0')));
  });
  return lazy.icons[i];
}

}  // namespace

const std::vector<QIcon>& ElementIconList() {
  static const std::vector<QIcon> icons = [] {
    std::vector<QIcon> v(kIcons + 1);
    for (int i = 1; i <= kIcons; ++i) v[static_cast<std::size_t>(i)] = IconAt(i);
    return v;
  }();
  return icons;
}

QIcon ElementIcon(int index) {
  if (index < 1 || index > kIcons) return QIcon();
  return IconAt(index);
}
