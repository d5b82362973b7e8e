#include "core/gui/bo/element_icon_list.h"

#include <QString>

static void InitBoIconResource() { Q_INIT_RESOURCE(bo_icons); }

void InitElementIcons() {
  static const bool done = (InitBoIconResource(), true);
  (void)done;
}

const std::vector<QIcon>& ElementIconList() {
  static const std::vector<QIcon> icons = [] {
    InitElementIcons();
    std::vector<QIcon> v(151);
    for (int i = 1; i <= 150; ++i)
      v[static_cast<std::size_t>(i)] = QIcon(QStringLiteral(":/bo_icons/icon_%1.svg").arg(i, 3, 10, QLatin1Char('0')));
    return v;
  }();
  return icons;
}

QIcon ElementIcon(int index) {
  const auto& icons = ElementIconList();
  if (index < 1 || index >= static_cast<int>(icons.size())) return QIcon();
  return icons[static_cast<std::size_t>(index)];
}
