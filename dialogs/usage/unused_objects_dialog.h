#pragma once
// "Find Unused Objects": the top-level elements of chosen kinds that nothing refers to, with
// deletion one by one, all at once, or repeatedly until a deletion uncovers no further unused
// element. Objects marked "keep" are passed over; read-only and locked elements are never
// deleted.
#include <QList>
#include <QString>
#include <set>
#include <vector>

#include "core/object/neighbours/other_dialogs.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/usage/found_objects_dialog.h"

class QCheckBox;

class VUnusedObjectDlgData : public VDlgDataOf<VUnusedObjectDlgData> {
 public:
  VUnusedObjectDlgData(std::vector<int> kinds, const VUnusedObjectFilter& filter);
  VUnusedObjectDlgData(int kind, const VUnusedObjectFilter& filter);

  // Replaces the result list by the unused elements of the kinds.
  void Search(bool ignoreMapping, bool showReadOnly);
  // Each true when it ran.
  bool DeleteAll();
  bool DeleteAllIteratively(bool ignoreMapping, bool showReadOnly);
  bool DeleteObjects(const QList<ElementPtr>& objects);
  void SetKept(mr::objsrv::IElement* element, bool keep);
  bool IsKept(mr::objsrv::IElement* element) const;
  // 1-based; null outside 1..count.
  ElementPtr GetResult(int index) const;
  int GetResultCount() const { return int(results_.size()); }
  void ClearResults() { results_.clear(); }
  // The kind when exactly one is searched, else -1.
  int GetSingleKind() const { return kinds_.size() == 1 ? kinds_.front() : -1; }
  bool HasKind(int kind) const;
  const VUnusedObjectFilter& GetFilter() const { return filter_; }
  // Whether the user may change or delete the element at all: neither read-only nor locked.
  static bool IsWritable(mr::objsrv::IElement* element);
  static bool IsWriteProtected(mr::objsrv::IElement* element);

 private:
  bool DeleteList(const QList<ElementPtr>& objects);

  VUnusedObjectFilter filter_;
  std::vector<int> kinds_;
  QList<ElementPtr> results_;
  std::set<QString> kept_;  // identity keys
};

class VUnusedObjectDlg : public VFoundObjectsDlg {
  Q_OBJECT
 public:
  VUnusedObjectDlg(const VUnusedObjectDlgData& data, QWidget* parent = nullptr);
  ~VUnusedObjectDlg() override;
  int DoModal() override;

  void FillList();
  void UpdateButtons() override;
  void SetTitle();
  void SetKeepMark(int row, bool kept);
  void RememberOptions();
  VUnusedObjectDlgData& Data() { return *data_; }

  // The remembered check states (for the life of the process).
  static void ForgetOptions();

 protected:
  void done(int r) override;

 private:
  void DeleteAllClicked();
  void DeleteClicked();
  void KeepClicked();
  void Refill();
  bool IgnoreMapping() const;

  VSmartPtr<VUnusedObjectDlgData> data_;
  QCheckBox* showReadOnly_;
  QCheckBox* iterative_;
  QCheckBox* ignoreMapping_;
};
