#pragma once
// "More Info About Merovan Pentaro": the libraries the design program depends on, with the
// version found, the version required and the file path, so that a user can check an
// installation. It lists what the installation reports and judges nothing.
#include "dialogs/framework/table_dialog.h"

class VAdvancedListCtrl;

class VAboutDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 3257;
  static constexpr int kList = 3521;
  explicit VAboutDlg(QWidget* parent = nullptr);
  VAdvancedListCtrl* List() const { return list_; }

 private:
  void Fill();
  VAdvancedListCtrl* list_;
};
