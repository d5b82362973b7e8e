#pragma once
// "Grid Properties": whether a diagram view shows its grid and snaps to it, the grid's spacing on
// both axes in millimetres and its colour. OK writes them to the view.
#include <cstdint>

#include "dialogs/framework/table_dialog.h"

class QCheckBox;
class QLineEdit;
class VGraphicViewport;

class VGridDlg : public VTableDialog {
  Q_OBJECT
 public:
  // Ids of the program's own (the grid dialog has none of its own elsewhere).
  static constexpr int kTemplate = 61490;
  static constexpr int kShowGrid = 61491;
  static constexpr int kSnap = 61492;
  static constexpr int kSpacingX = 61493;
  static constexpr int kSpacingY = 61494;
  static constexpr int kColour = 61495;
  static constexpr double kMaxSpacing = 5000;

  explicit VGridDlg(VGraphicViewport* view, QWidget* parent = nullptr);
  std::uint32_t GetColour() const { return colour_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void ChooseColour();
  void ShowColour();
  VGraphicViewport* view_;
  std::uint32_t colour_ = 0;
  QCheckBox* grid_ = nullptr;
  QCheckBox* snap_ = nullptr;
  QLineEdit* x_ = nullptr;
  QLineEdit* y_ = nullptr;
};
