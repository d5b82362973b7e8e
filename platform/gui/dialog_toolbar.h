#pragma once
// Small windows that dialogs, form views and the program's lists embed: a toolbar that lives in
// a dialog and takes its button states from the host's update handlers, tool tips registered per
// child window, and the tip that shows the whole text of a list cell whose text is cut off and
// lets clicks through to the list.
#include <QAbstractItemView>
#include <QHash>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <functional>

// Pure green pixels of button images are transparent.
QImage MakeGreenTransparent(const QImage& image);

class VDialogToolbar : public QToolBar {
  Q_OBJECT
 public:
  static constexpr int kChildId = 59392;
  struct Button {
    int commandId = 0;  // 0: a separator
    QString tip;
  };
  // The host's update handler of a command: false when the host has none; else sets the state.
  using UpdateHandler = std::function<bool(int commandId, bool& enabled)>;

  explicit VDialogToolbar(QWidget* parent = nullptr);

  bool gripperSwitch = true;
  bool bottomLineSwitch = true;

  // Creates the bar in the host; the images of the buttons are the square cells of the strip,
  // in button order (separators take none).
  virtual bool CreateInWindow(QWidget* host, int toolbarId, const QImage& strip, const QList<Button>& buttons);
  QAction* ActionOf(int commandId) const { return actions_.value(commandId); }
  void SetUpdateHandler(UpdateHandler handler) { update_ = std::move(handler); }
  // The host's idle processing: while the bar is shown, each button follows the host's handler;
  // a command without handler is disabled when asked so.
  void OnIdleUpdateCmdUI(bool disableIfNoHandler);

 signals:
  void commandTriggered(int commandId);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QHash<int, QAction*> actions_;
  UpdateHandler update_;
};

// Tool tips of child windows: a fixed text, or one asked each time the tip is about to show.
class VToolTipCtrl : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxTipLength = 1024;
  explicit VToolTipCtrl(QObject* parent = nullptr) : QObject(parent) {}
  void AddWindowTool(QWidget* child, const QString& text);
  void AddWindowTool(QWidget* child, std::function<QString()> text);
  // The text the child shows; texts of 1024 characters or more are cut to 1020 and "...".
  QString TipText(QWidget* child) const;
  static QString FitTipText(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QHash<QWidget*, std::function<QString()>> tools_;
};

// The tip over a list cell whose text is cut off.
class VSECToolTipCtrl : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kCheckMs = 500;
  explicit VSECToolTipCtrl(QAbstractItemView* view);
  // Shows the whole text of the cell when it does not fit; false when no tip is shown.
  bool ShowTip(const QModelIndex& index);
  bool IsTextCutOff(const QModelIndex& index) const;
  QModelIndex ShownIndex() const { return shown_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void PassToView(QMouseEvent* event);
  void CheckMouse();
  QPointer<QAbstractItemView> view_;
  QPersistentModelIndex shown_;
  QTimer check_;
};
