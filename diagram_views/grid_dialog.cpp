/*
 * Loads a view's grid settings into a dialog built from a control table and writes them back when
 * OK finds both spacings valid. The constructor caches the controls and OnInitDialog fills them.
 * The chosen colour is held in colour_ rather than in a control, and the button's text colour only
 * previews it.
 */
#include "diagram_views/grid_dialog.h"

#include <cmath>

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

#include "diagram_views/viewport.h"
#include "util/message_box_runner.h"

namespace {

constexpr VControlSpec kGridControls[] = {
    {VGridDlg::kShowGrid, VCtl::Check, "Show grid", 0, 0, 2},
    {VGridDlg::kSnap, VCtl::Check, "Snap to grid", 1, 0, 2},
    {0, VCtl::Label, "Horizontal spacing [mm]", 2, 0},
    {VGridDlg::kSpacingX, VCtl::NumberEdit, "", 2, 1, 1, kAnchorStretchX},
    {0, VCtl::Label, "Vertical spacing [mm]", 3, 0},
    {VGridDlg::kSpacingY, VCtl::NumberEdit, "", 3, 1, 1, kAnchorStretchX},
    {VGridDlg::kColour, VCtl::Button, "Colour...", 4, 1},
};

// A spacing above 0 and at most 5000 millimetres; false for anything else.
bool ReadSpacing(const QLineEdit* edit, double* out) {
  bool ok = false;
  const double v = edit ? edit->text().trimmed().toDouble(&ok) : 0;
  if (!ok || !std::isfinite(v) || v <= 0 || v > VGridDlg::kMaxSpacing) return false;
  *out = v;
  return true;
}

// Red is the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue. ChooseColour packs its
// result in the same order.
QColor ColourOf(std::uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

}  // namespace

VGridDlg::VGridDlg(VGraphicViewport* view, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Grid Properties"), kGridControls, VDlgButtons::OkCancel, parent),
      view_(view) {
  grid_ = ControlAs<QCheckBox>(kShowGrid);
  snap_ = ControlAs<QCheckBox>(kSnap);
  x_ = ControlAs<QLineEdit>(kSpacingX);
  y_ = ControlAs<QLineEdit>(kSpacingY);
  OnClicked(kColour, [this] { ChooseColour(); });
}

void VGridDlg::OnInitDialog() {
  if (!view_) return;
  grid_->setChecked(view_->GridShown());
  snap_->setChecked(view_->SnapToGrid());
  // Six significant digits, so 1234.5678 is shown as 1234.57.
  x_->setText(QString::number(view_->GridSpacingX(), 'g', 6));
  y_->setText(QString::number(view_->GridSpacingY(), 'g', 6));
  colour_ = view_->GridColour();
  ShowColour();
}

void VGridDlg::ShowColour() {
  if (QPushButton* b = Button(kColour)) b->setStyleSheet(QStringLiteral("color: %1").arg(ColourOf(colour_).name()));
}

void VGridDlg::ChooseColour() {
  QColorDialog dialog(ColourOf(colour_), this);
  if (RunModalDialog(&dialog) != QDialog::Accepted) return;
  const QColor c = dialog.selectedColor();
  if (!c.isValid()) return;
  colour_ = std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
  ShowColour();
}

void VGridDlg::OnOK() {
  double x = 0, y = 0;
  // Both fields are parsed before the first setter runs, so one bad spacing leaves the view
  // unchanged and the dialog open.
  if (!ReadSpacing(x_, &x) || !ReadSpacing(y_, &y)) {
    ShowErrorText(QStringLiteral("Please enter a number greater than 0 and at most 5000."));
    return;
  }
  if (view_) {
    view_->SetGridShown(grid_->isChecked());
    view_->SetSnapToGrid(snap_->isChecked());
    view_->SetGridSpacingX(x);
    view_->SetGridSpacingY(y);
    view_->SetGridColour(colour_);
  }
  done(IDOK);
}
