#pragma once
// "Role-Based Port-Assignment": the role the selected port (or data) assignments of a need take,
// chosen from the need kind's roles or typed. The caller writes it into the assignments.
#include <set>

#include "dialogs/framework/table_dialog.h"

namespace role_dlg {
inline constexpr int kTemplate = 8424;
inline constexpr int kGroup = 8705;
inline constexpr int kExplanation = 8706;
inline constexpr int kRole = 8654;
inline constexpr int kPortText = 36349;
inline constexpr int kDataText = 36506;
}  // namespace role_dlg

class VRBPAAssignRoleDialog : public VTableDialog {
  Q_OBJECT
 public:
  // mode 0: port assignments, otherwise data assignments.
  VRBPAAssignRoleDialog(std::set<QString> roles, const QString& initial, int mode, QWidget* parent = nullptr);
  const QString& Role() const { return role_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void TakeText(const QString& text);
  std::set<QString> roles_;
  QString role_;
  int mode_;
};
