#pragma once
// The main window's bars: a manager that makes every toolbar it creates one of
// the program's toolbars (icons sized by the display scale), the menu bar, and
// the menu feature that gives menus the program's menu font (default entries
// bold) and splits entry texts into label and accelerator at the first tab.
#include <QFont>
#include <QMenuBar>
#include <QToolBar>
#include <utility>

class QMainWindow;
class QMenu;

class VCustomToolbar : public QToolBar {
  Q_OBJECT
 public:
  explicit VCustomToolbar(const QString &title, QWidget *parent = nullptr);
};

class VMDIMenubar : public QMenuBar {
  Q_OBJECT
 public:
  explicit VMDIMenubar(QWidget *parent = nullptr);
};

class VToolbarManager {
 public:
  // wholeScale: the whole-number part of the display scale; toolbar images are
  // 16 pixels times it.
  VToolbarManager(QMainWindow *frame, int wholeScale);
  // A new toolbar docked at the top of the frame, with its id as object name.
  VCustomToolbar *CreateToolbar(const QString &title, int id);
  QSize ImageSize() const { return {16 * scale_, 16 * scale_}; }

 private:
  QMainWindow *frame_;
  int scale_;
};

class VMenubarFeature {
 public:
  // menuFont: the program's shared menu font.
  explicit VMenubarFeature(const QFont &menuFont);
  QFont CreateMenuFont() const { return font_; }
  QFont CreateBoldMenuFont() const;
  // The label before the first tab and the accelerator after it (empty without
  // a tab).
  static std::pair<QString, QString> SplitMenuText(const QString &text);
  // Gives the menu and its submenus the menu font; the menu's default entry
  // shows bold.
  void Apply(QMenu *menu) const;

 private:
  QFont font_;
};
