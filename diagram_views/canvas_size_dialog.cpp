/*
 * Shows the canvas size of the view's model in millimetres and writes an edited size back.
 * OnInitDialog converts model units to millimetres for the edits; OnOK parses both edits, raises
 * values below the model's extent, and converts back. A value that cannot be used keeps the dialog
 * open with the focus in its edit and leaves the model untouched. Without a model, OK just stores
 * the entered numbers for GetWidth and GetHeight.
 */
#include "diagram_views/canvas_size_dialog.h"

#include <cmath>

#include <QCheckBox>
#include <QLineEdit>

#include "graphics/diagram/graphic_model.h"
#include "diagram_views/viewport.h"
#include "util/message_box_runner.h"

namespace {

constexpr int kMsgCanvasAdjusted = 18010;

constexpr VControlSpec kCanvasSizeControls[] = {
    {0, VCtl::Label, "Width [mm]", 0, 0},
    {VCanvasSizeDlg::kWidth, VCtl::NumberEdit, "", 0, 1, 1, kAnchorStretchX},
    {0, VCtl::Label, "Height [mm]", 1, 0},
    {VCanvasSizeDlg::kHeight, VCtl::NumberEdit, "", 1, 1, 1, kAnchorStretchX},
    {VCanvasSizeDlg::kRearrange, VCtl::Check, "Rearrange components", 2, 0, 2},
};

// A size as the dialog shows it: six significant digits.
QString SizeText(double mm) { return QString::number(mm, 'g', 6); }

// A size read from an edit; false for no number or one outside 0 to 5000.
bool ReadSize(const QLineEdit* edit, double* out) {
  bool ok = false;
  const double v = edit ? edit->text().trimmed().toDouble(&ok) : 0;
  if (!ok || !std::isfinite(v) || v < 0 || v > VCanvasSizeDlg::kMaxSize) return false;
  *out = v;
  return true;
}

}  // namespace

VCanvasSizeDlg::VCanvasSizeDlg(VGraphicViewport* view, int rearrangeAllowed, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Canvas Size"), kCanvasSizeControls, VDlgButtons::OkCancel, parent),
      view_(view),
      rearrange_(rearrangeAllowed) {
  widthEdit_ = ControlAs<QLineEdit>(kWidth);
  heightEdit_ = ControlAs<QLineEdit>(kHeight);
  check_ = ControlAs<QCheckBox>(kRearrange);
}

void VCanvasSizeDlg::OnInitDialog() {
  if (check_) {
    check_->setChecked(false);
    check_->setEnabled(rearrange_ != 0);
  }
  VGraphicModel* m = view_ ? view_->GetModel() : nullptr;
  const QSize size = m ? m->CanvasSize() : QSize();
  width_ = size.width() / VGraphicViewport::kUnitsPerMm;
  height_ = size.height() / VGraphicViewport::kUnitsPerMm;
  if (widthEdit_) widthEdit_->setText(SizeText(width_));
  if (heightEdit_) heightEdit_->setText(SizeText(height_));
}

void VCanvasSizeDlg::OnOK() {
  double h = 0, w = 0;
  if (!ReadSize(heightEdit_, &h)) {
    ShowErrorText(QStringLiteral("Please enter a number between 0 and 5000."));
    if (heightEdit_) heightEdit_->setFocus();
    return;
  }
  if (!ReadSize(widthEdit_, &w)) {
    ShowErrorText(QStringLiteral("Please enter a number between 0 and 5000."));
    if (widthEdit_) widthEdit_->setFocus();
    return;
  }
  VGraphicModel* m = view_ ? view_->GetModel() : nullptr;
  if (m) {
    // Set before GetExtent is asked, because the minimum depends on whether components may be
    // rearranged.
    m->SetRescaleOnResize(check_ && check_->isChecked() ? 1 : 0);
    const QSize minimum = m->GetExtent();
    const double minW = minimum.width() / VGraphicViewport::kUnitsPerMm;
    const double minH = minimum.height() / VGraphicViewport::kUnitsPerMm;
    // Each axis is raised on its own: 100 x 200 entered with a minimum of 120 x 80 becomes 120 x
    // 200, and the message names that size.
    const double newW = std::max(w, minW), newH = std::max(h, minH);
    if (newW > w || newH > h) ShowErrorMessage(kMsgCanvasAdjusted, {newW, newH});
    w = newW;
    h = newH;
    // The casts drop fractions of a unit, so the canvas can be slightly smaller than the size
    // stored below.
    m->SetCanvasSize(QSize(int(w * VGraphicViewport::kUnitsPerMm), int(h * VGraphicViewport::kUnitsPerMm)));
    m->SetModified(true);
    m->NotifyObservers(0);
  }
  width_ = w;
  height_ = h;
  done(IDOK);
}
