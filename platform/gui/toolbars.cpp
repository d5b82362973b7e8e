/*
 * Creates toolbars with icons sized for the display scale and sets fonts throughout a menu tree.
 * The manager and the menu feature share no state.
 */
#include "platform/gui/toolbars.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

VCustomToolbar::VCustomToolbar(const QString &title, QWidget *parent) : QToolBar(title, parent) {}

VMDIMenubar::VMDIMenubar(QWidget *parent) : QMenuBar(parent) {}

// A scale below 1 counts as 1, so 0 still gives 16 pixel images and 2 gives 32.
VToolbarManager::VToolbarManager(QMainWindow *frame, int wholeScale)
    : frame_(frame), scale_(wholeScale < 1 ? 1 : wholeScale) {}

VCustomToolbar *VToolbarManager::CreateToolbar(const QString &title, int id) {
  auto *bar = new VCustomToolbar(title, frame_);
  bar->setObjectName(QString::number(id));
  bar->setIconSize(ImageSize());
  if (frame_) frame_->addToolBar(Qt::TopToolBarArea, bar);
  return bar;
}

VMenubarFeature::VMenubarFeature(const QFont &menuFont) : font_(menuFont) {}

QFont VMenubarFeature::CreateBoldMenuFont() const {
  QFont bold = font_;
  bold.setWeight(QFont::Bold);
  return bold;
}

// Only the first tab cuts: "Open\tCtrl+O" gives "Open" and "Ctrl+O", and later tabs stay in the
// second part.
std::pair<QString, QString> VMenubarFeature::SplitMenuText(const QString &text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab < 0) return {text, QString()};
  return {text.left(tab), text.mid(tab + 1)};
}

void VMenubarFeature::Apply(QMenu *menu) const {
  if (!menu) return;
  menu->setFont(font_);
  for (QAction *a : menu->actions()) {
    a->setFont(a == menu->defaultAction() ? CreateBoldMenuFont() : font_);
    // Each submenu is compared with its own default entry.
    if (QMenu *sub = a->menu()) Apply(sub);
  }
}
