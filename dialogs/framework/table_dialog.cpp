/*
 * Builds modal dialogs from control tables and gives them their standard buttons.
 * BuildTableDialogBody lays out the controls and buttons and sets the anchors but connects
 * nothing; the VTableDialog constructor and BuildOkCancelDialogBody connect the clicks after it.
 * In VTableDialog a click on a standard button ends in done with a button id, unless a derived
 * class decides otherwise, and DoModal reduces that result to the few answers a caller has to
 * handle.
 */
#include "dialogs/framework/table_dialog.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "util/message_box_codes.h"

QGridLayout* BuildTableDialogBody(VResizingDialog* dialog, std::span<const VControlSpec> controls,
                                  VDlgButtons buttons) {
  auto* layout = new QVBoxLayout(dialog);
  layout->setContentsMargins(0, 0, 0, 8);
  auto* body = new QWidget(dialog);
  QGridLayout* grid = BuildControlGrid(body, dialog, controls);
  layout->addWidget(body, 1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(8, 0, 8, 0);
  row->addStretch(1);
  const bool question = buttons == VDlgButtons::YesNo;
  const int accept = question ? VTableDialog::kYes : IDOK;
  const int refuse = question ? VTableDialog::kNo : IDCANCEL;
  // A dialog that only reads closes with "Close", its one button, at Cancel's id.
  if (buttons == VDlgButtons::CloseCancel) {
    // Close takes the refusing id, here IDCANCEL, so this dialog has no button with the id IDOK.
    QPushButton* close = MakeControlButton(dialog, refuse, QStringLiteral("Close"));
    close->setDefault(true);
    row->addWidget(close);
    dialog->SetControlAnchor(refuse, kAnchorMoveX | kAnchorMoveY);
    layout->addLayout(row);
    return grid;
  }
  const QString acceptText = question                        ? QStringLiteral("&Yes")
                             : buttons == VDlgButtons::Close ? QStringLiteral("Close")
                                                             : QStringLiteral("OK");
  QPushButton* ok = MakeControlButton(dialog, accept, acceptText);
  ok->setDefault(true);
  row->addWidget(ok);
  dialog->SetControlAnchor(accept, kAnchorMoveX | kAnchorMoveY);
  // A dialog that closes with "Close" has nothing to cancel.
  if (buttons != VDlgButtons::Close) {
    QPushButton* cancel =
        MakeControlButton(dialog, refuse, question ? QStringLiteral("&No") : QStringLiteral("Cancel"));
    row->addWidget(cancel);
    // For Ok the Cancel button is made but hidden, so a lookup by IDCANCEL still finds it; for
    // Close it is not made at all.
    cancel->setVisible(buttons != VDlgButtons::Ok);
    dialog->SetControlAnchor(refuse, kAnchorMoveX | kAnchorMoveY);
  }
  layout->addLayout(row);
  return grid;
}

VTableDialog::VTableDialog(int templateId, const QString& title, std::span<const VControlSpec> controls,
                           VDlgButtons buttons, QWidget* parent, bool rememberSize)
    : VResizingDialog(templateId, parent, rememberSize), buttons_(buttons) {
  setWindowTitle(title);
  grid_ = BuildTableDialogBody(this, controls, buttons_);
  const bool question = buttons_ == VDlgButtons::YesNo;
  // CloseCancel has no IDOK button and Close no IDCANCEL button, so both lookups can give null.
  if (QPushButton* accept = Button(question ? kYes : IDOK))
    connect(accept, &QPushButton::clicked, this, [this] { OnOK(); });
  if (QPushButton* cancel = Button(question ? kNo : IDCANCEL))
    connect(cancel, &QPushButton::clicked, this, [this, question] {
      // No must not go through reject, which would answer IDCANCEL like closing the window.
      if (question)
        done(kNo);
      else
        reject();
    });
}

QPushButton* VTableDialog::Button(int id) const { return ControlAs<QPushButton>(id); }

void VTableDialog::OnClicked(int id, const std::function<void()>& handler) {
  // Check boxes and radio buttons too: a dialog refilters when its options are clicked.
  if (auto* b = ControlAs<QAbstractButton>(id)) connect(b, &QAbstractButton::clicked, this, handler);
}

int VTableDialog::DoModal() {
  // The flag makes a second DoModal keep what the controls hold. OnInitDialog is virtual and is
  // called here because a call from the constructor would not reach a derived class.
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
  }
  const int result = VResizingDialog::DoModal();
  // A question closed with Escape ends in reject and so returns IDCANCEL, neither kYes nor kNo.
  if (buttons_ == VDlgButtons::YesNo) return result == kYes || result == kNo ? result : IDCANCEL;
  return result == IDOK ? IDOK : IDCANCEL;
}

void VTableDialog::OnOK() { done(buttons_ == VDlgButtons::YesNo ? kYes : IDOK); }

void VTableDialog::reject() { done(IDCANCEL); }

QGridLayout* BuildOkCancelDialogBody(VResizingDialog* dialog, std::span<const VControlSpec> controls) {
  QGridLayout* grid = BuildTableDialogBody(dialog, controls, VDlgButtons::OkCancel);
  // OkCancel makes both buttons, so both lookups succeed. accept and reject are virtual, so a
  // dialog's own overrides run.
  QObject::connect(qobject_cast<QPushButton*>(FindControl(dialog, IDOK)), &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(qobject_cast<QPushButton*>(FindControl(dialog, IDCANCEL)), &QPushButton::clicked, dialog,
                   &QDialog::reject);
  return grid;
}
