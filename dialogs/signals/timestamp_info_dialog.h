#pragma once
// "File Timestamp Details": the observed files of an ECU project that changed since their last
// import, each with the time stamp it had then and the one it has now; and the question whether
// to import them again, whose "&Details..." opens it.
#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"
#include "util/file_watcher.h"

class VAdvancedListCtrl;

class VECUCTimestampInfoDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 16426;
  static constexpr int kList = 16204;
  // changes: the caller's list, checked again when the dialog opens (while the workspace watches
  // the files and no check runs).
  VECUCTimestampInfoDlg(mr::objsrv::IElement* ecuProject, VFileChangeList changes, QWidget* parent = nullptr);
  VAdvancedListCtrl* List() const { return list_; }

 protected:
  void OnInitDialog() override;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> ecuProject_;
  VFileChangeList changes_;
  VAdvancedListCtrl* list_ = nullptr;
};

// The question about the ECU project's changed files (with its details): IDYES or IDNO.
int AskReloadExternalFiles(mr::objsrv::IElement* ecuProject, const VFileChangeList& changes, QWidget* parent = nullptr);
