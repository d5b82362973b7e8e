#pragma once
// "Admin Data...": the administrative data of one element, its language and its document
// revisions (label, state, issued by, date), edited as a table; OK writes what changed into the
// element's ADMIN-DATA in one change set (each row into the revision it was read from, a removed
// one taken out with its own node), Cancel nothing. A read-only or locked element is shown
// without edits.
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/admin_data.h"
#include "platform/objsrv/interfaces.h"

class QTableWidget;

class VAdminDataDialog : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 61610;
  static constexpr int kLanguageLabel = 61611;
  static constexpr int kLanguage = 61612;
  static constexpr int kRevisionsFrame = 61613;
  static constexpr int kAdd = 61614;
  static constexpr int kRemove = 61615;
  static constexpr int kRevisions = 61616;  // the table of revisions (in the frame)

  explicit VAdminDataDialog(mr::com::ComPtr<mr::objsrv::IElement> element, QWidget* parent = nullptr);
  QTableWidget* Revisions() const { return table_; }

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  // What the table holds, and for each revision the place it was read from (-1: added).
  mr::objsrv::AdminData Collected(std::vector<int>* readAt) const;
  mr::com::ComPtr<mr::objsrv::IElement> element_;
  mr::objsrv::AdminData read_;  // as the dialog opened
  QTableWidget* table_ = nullptr;
  bool readOnly_ = false;
};

// Opens the dialog for the element (the frame's answer to the administrative data command).
void EditAdminDataOf(const mr::com::ComPtr<mr::objsrv::IElement>& element, QWidget* parent = nullptr);
