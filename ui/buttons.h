#pragma once
// The program's own buttons and drop-down edits: a push button showing a bitmap
// (pure green is transparent) with an optional caption, scaled on
// high-resolution screens; a button that drops down a menu after making its
// editor the active one; an edit with a button at its end that turns hot under
// the mouse; and that edit as a toolbar entry that reports Enter to its owner.
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <functional>

#include "util/gui/shared_fonts_images.h"

class QMenu;
class QToolBar;

// The caption alignment that shows no caption.
inline constexpr int kNoCaption = 4;
// The drop-down edit's button bitmap that draws as a combo-box arrow.
inline constexpr int kComboArrowBitmap = 23000;
// The notification a toolbar's edit sends when Enter is pressed in it.
inline constexpr int kEditButtonEnterNotify = 0x0501;

// The bitmap with the colour made transparent, stretched by the whole-number
// parts of the scale when either is at least 2. A null image gives a null
// pixmap.
QPixmap MakeButtonPixmap(const QImage &bitmap, QRgb transparent, const VDisplayScale &scale);

class VBitmapButton : public QPushButton {
  Q_OBJECT
 public:
  // focus: false makes the button ignore the focus (it never shows a focus
  // state).
  explicit VBitmapButton(bool focus = true, QWidget *parent = nullptr);

  // Shows the bitmap of the resource (a file or ":/" path) and the caption
  // unless the alignment is kNoCaption; false when the bitmap does not load.
  bool AttachBitmap(const QString &resource, int captionAlignment);
  // Creates the button in the parent with its control id as object name.
  static VBitmapButton *CreateBitmapButton(const QString &caption, int captionAlignment, const QString &resource,
                                           QWidget *parent, int id, bool focus = true);
  // Drops the bitmap (pages that rebuild their buttons call it).
  void Release();

  const QString &BitmapResource() const { return resource_; }
  int CaptionAlignment() const { return alignment_; }
  const QString &Caption() const { return caption_; }

 private:
  QString resource_;
  QString caption_;
  int alignment_ = kNoCaption;
};

class VMenuButton : public VBitmapButton {
  Q_OBJECT
 public:
  explicit VMenuButton(QWidget *parent = nullptr);

  // The menu is not owned.
  void SetMenu(QMenu *menu) { menu_ = menu; }
  QMenu *Menu() const { return menu_; }
  // The menu opens right of the button instead of below it.
  void SetMenuRight(bool right) { menuRight_ = right; }
  // Called after the menu closed; its answer is ShowMenu's.
  void SetNotify(std::function<int(VMenuButton *)> notify) { notify_ = std::move(notify); }

  // Where the menu opens, in screen coordinates.
  QPoint MenuPosition() const;
  // Activates the editor that holds the button, opens the menu and leaves the
  // button up again.
  virtual int ShowMenu();

 private:
  QPointer<QMenu> menu_;
  bool menuRight_ = false;
  std::function<int(VMenuButton *)> notify_;
};

// A menu button drawn as a bitmap button without caption.
class VBmpMenuButton : public VMenuButton {
  Q_OBJECT
 public:
  explicit VBmpMenuButton(QWidget *parent = nullptr) : VMenuButton(parent) {}
  bool AttachMenuBitmap(QMenu *menu, const QString &resource);
};

class VMenuDropEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit VMenuDropEdit(QWidget *parent = nullptr);

  // The button's bitmap; light grey (0xC0C0C0) is transparent.
  // kComboArrowBitmap (as
  // ":/bitmaps/23000") shows a drop-down arrow. False when it does not load.
  bool SetButtonBitmap(const QString &resource);
  bool IsButtonHot() const { return hot_; }
  bool IsButtonPressed() const { return pressed_; }
  QWidget *ButtonWidget() const { return button_; }

 signals:
  void buttonClicked();

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QAction *action_ = nullptr;
  QPointer<QWidget> button_;
  bool hot_ = false;
  bool pressed_ = false;
};

// The drop-down edit as a toolbar entry: Enter is reported to the owner and
// goes no further.
class VEditMenuBtn : public VMenuDropEdit {
  Q_OBJECT
 public:
  explicit VEditMenuBtn(int id, QWidget *parent = nullptr);
  int ControlId() const { return id_; }
  // Adds an edit entry with the control id to the toolbar, as high as its
  // buttons.
  static VEditMenuBtn *AddToToolbar(QToolBar *toolbar, int id, int width = 150);

 signals:
  // code kEditButtonEnterNotify with the control id.
  void notify(int code, int id, QWidget *edit);

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  int id_;
};
