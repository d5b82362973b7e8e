#pragma once
// "Canvas Size" (template 18000): width and height of a diagram's canvas in millimetres. OK
// raises values below what the components need (their extent, or with "Rearrange components" the
// largest component plus 50 units per axis), tells so, and sets the canvas of the model.
#include "dialogs/framework/table_dialog.h"

class QCheckBox;
class QLineEdit;
class VGraphicViewport;

class VCanvasSizeDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 18000;
  static constexpr int kWidth = 18102;
  static constexpr int kHeight = 18103;
  static constexpr int kRearrange = 18104;
  static constexpr double kMaxSize = 5000;

  VCanvasSizeDlg(VGraphicViewport* view, int rearrangeAllowed, QWidget* parent = nullptr);
  double GetWidth() const { return width_; }
  double GetHeight() const { return height_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  VGraphicViewport* view_;
  int rearrange_;
  double width_ = 0, height_ = 0;
  QLineEdit* widthEdit_ = nullptr;
  QLineEdit* heightEdit_ = nullptr;
  QCheckBox* check_ = nullptr;
};
