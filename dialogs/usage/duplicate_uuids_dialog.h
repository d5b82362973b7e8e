#pragma once
// "Objects with duplicate UUIDs": the elements whose AUTOSAR UUID another element carries too,
// and the removal of the UUID of chosen elements or of all of them (an element without UUID no
// longer collides). Read-only and locked elements keep their UUID.
#include <QList>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/usage/found_objects_dialog.h"

class VDuplicateUUIDsDlgData : public VDlgDataOf<VDuplicateUUIDsDlgData> {
 public:
  VDuplicateUUIDsDlgData() { SetEditable(true); }

  // Replaces the result list by the elements the server reports.
  void Search();
  void Refresh() {
    results_.clear();
    Search();
  }
  // 1-based; null outside 1..count.
  ElementPtr GetResult(int index) const;
  int GetResultCount() const { return int(results_.size()); }
  // Each true when it ran.
  bool RemoveAllUUIDs();
  bool RemoveUUIDs(const QList<ElementPtr>& objects);

 private:
  bool RemoveList(const QList<ElementPtr>& objects);
  QList<ElementPtr> results_;
};

class VDuplicateUUIDsDlg : public VFoundObjectsDlg {
  Q_OBJECT
 public:
  explicit VDuplicateUUIDsDlg(const VDuplicateUUIDsDlgData& data, QWidget* parent = nullptr);
  int DoModal() override;
  void FillList();
  void UpdateButtons() override;

 private:
  void RemoveAllClicked();
  void RemoveClicked();

  VSmartPtr<VDuplicateUUIDsDlgData> data_;
};
