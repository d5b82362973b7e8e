#pragma once
// The product information window: the splash that shows while the design
// program starts and, with an owner and its info button, the about box. The
// program fills its texts and shows it; the window keeps no state beyond the
// texts and the one window it shows.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace mr::marquee {

class VProductInfoWindow : public QWidget {
  Q_OBJECT
 public:
  VProductInfoWindow();

  void SetVersionLine(const QString& text);
  void SetCopyright(const QString& text);
  void SetProductName(const QString& text);
  void SetProductLine(const QString& text);
  void SetLanguage(const QString& code) { language_ = code; }
  const QString& Language() const { return language_; }
  // The function the info button calls.
  void SetInfoCallback(std::function<void()> callback) { infoCallback_ = std::move(callback); }
  void SetInfoButton(bool shown);
  QPushButton* InfoButton() const { return info_; }
  QPushButton* CloseButton() const { return close_; }
  QString VersionLine() const;
  QString Copyright() const;
  QString ProductName() const;
  QString ProductLine() const;

 private:
  QLabel* productName_;
  QLabel* productLine_;
  QLabel* version_;
  QLabel* copyright_;
  QPushButton* info_;
  QPushButton* close_;
  QString language_;
  std::function<void()> infoCallback_;
};

// Makes the one product information window of the process, for the caller to
// fill and show: over the owner, or (null) a splash without frame; the about
// mode keeps it until the user closes it. A shown window is closed first.
VProductInfoWindow* NewInfoWindow(QWidget* owner, bool aboutMode);
// Closes the window when it is shown; harmless otherwise.
void CloseInfoWindow();
// The shown window, or null.
VProductInfoWindow* CurrentInfoWindow();

}  // namespace mr::marquee
