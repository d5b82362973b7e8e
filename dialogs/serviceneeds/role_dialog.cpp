#include "dialogs/serviceneeds/role_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "util/string_resources.h"

namespace {

constexpr VControlSpec kRoleControls[] = {
    {role_dlg::kGroup, VCtl::Group, "Role Assignment", 0, 0, 2, kAnchorStretchX},
    {role_dlg::kExplanation, VCtl::Label, "", 1, 0, 2, kAnchorStretchX},
    {role_dlg::kRole, VCtl::Combo, "", 2, 0, 2, kAnchorStretchX},
};

}  // namespace

VRBPAAssignRoleDialog::VRBPAAssignRoleDialog(std::set<QString> roles, const QString& initial, int mode, QWidget* parent)
    : VTableDialog(role_dlg::kTemplate, mode == 0 ? QStringLiteral("Role-Based Port-Assignment") : QStringLiteral("Role-Based Data-Assignment"),
                   kRoleControls, VDlgButtons::OkCancel, parent),
      roles_(std::move(roles)),
      role_(initial),
      mode_(mode) {}

void VRBPAAssignRoleDialog::OnInitDialog() {
  if (auto* text = ControlAs<QLabel>(role_dlg::kExplanation)) {
    text->setWordWrap(true);
    text->setText(LoadResourceString(mode_ == 0 ? role_dlg::kPortText : role_dlg::kDataText));
  }
  if (QPushButton* ok = Button(IDOK)) ok->setText(QStringLiteral("Assign"));
  auto* combo = ControlAs<QComboBox>(role_dlg::kRole);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  QStringList sorted;
  for (const QString& r : roles_) sorted << r;
  sorted.sort(Qt::CaseInsensitive);
  combo->addItems(sorted);
  combo->setEditText(role_);
  combo->setFocus();
  connect(combo, &QComboBox::editTextChanged, this, [this](const QString& t) { TakeText(t); });
  connect(combo, &QComboBox::textActivated, this, [this](const QString& t) { TakeText(t); });
  TakeText(role_);
}

void VRBPAAssignRoleDialog::TakeText(const QString& text) {
  if (QPushButton* ok = Button(IDOK)) ok->setEnabled(!text.isEmpty());
  if (!text.isEmpty()) role_ = text;
}

void VRBPAAssignRoleDialog::OnOK() {
  const QString text = ControlAs<QComboBox>(role_dlg::kRole)->currentText();
  if (text.isEmpty()) return;
  role_ = text;
  VTableDialog::OnOK();
}
