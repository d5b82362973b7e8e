/*
 * Builds a modal dialog from a table of control specs with two buttons below it, and reduces the
 * ways it can end to a fixed set of result codes. The constructor lays out the controls, and the
 * first DoModal runs OnInitDialog before the dialog shows. OnOK ends it with the accepting code,
 * the No button with kNo, and reject() with IDCANCEL.
 */
#include "dialogs/table_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "util/message_box_codes.h"

VTableDialog::VTableDialog(int templateId, const QString& title, std::span<const VControlSpec> controls,
                           VDlgButtons buttons, QWidget* parent, bool rememberSize)
    : VResizingDialog(templateId, parent, rememberSize), buttons_(buttons) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  auto* body = new QWidget(this);
  grid_ = BuildControlGrid(body, this, controls);
  layout->addWidget(body, 1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(8, 0, 8, 0);
  row->addStretch(1);
  const bool question = buttons_ == VDlgButtons::YesNo;
  const int accept = question ? kYes : IDOK;
  const int refuse = question ? kNo : IDCANCEL;
  QPushButton* ok = MakeControlButton(this, accept, question ? QStringLiteral("&Yes") : QStringLiteral("OK"));
  QPushButton* cancel = MakeControlButton(this, refuse, question ? QStringLiteral("&No") : QStringLiteral("Cancel"));
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  // The second button exists in an OK-only dialog too, merely hidden, so its id stays valid.
  cancel->setVisible(buttons_ != VDlgButtons::Ok);
  layout->addLayout(row);
  // The buttons keep to the bottom right corner.
  for (int id : {accept, refuse}) SetControlAnchor(id, kAnchorMoveX | kAnchorMoveY);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this, question] {
    if (question)
      done(kNo);
    else
      reject();
  });
}

QPushButton* VTableDialog::Button(int id) const { return ControlAs<QPushButton>(id); }

void VTableDialog::OnClicked(int id, const std::function<void()>& handler) {
  if (QPushButton* b = Button(id)) connect(b, &QPushButton::clicked, this, handler);
}

int VTableDialog::DoModal() {
  // OnInitDialog is virtual: called from the constructor it would not reach a derived class's
  // override. The flag keeps a second DoModal from filling the controls again.
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  const int result = VResizingDialog::DoModal();
  // A question left through reject() gives IDCANCEL, which a caller can tell from kNo.
  if (buttons_ == VDlgButtons::YesNo) return result == kYes || result == kNo ? result : IDCANCEL;
  return result == IDOK ? IDOK : IDCANCEL;
}

void VTableDialog::OnOK() { done(buttons_ == VDlgButtons::YesNo ? kYes : IDOK); }

void VTableDialog::reject() { done(IDCANCEL); }
