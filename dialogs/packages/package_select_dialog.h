#pragma once
// "Select Package": every package of the open workspace as a tree, from which the user picks one
// or makes new ones. Packages whose names are empty or repeated among their siblings are shown
// too, so that every package can be chosen.
#include <map>

#include "dialogs/framework/property_sheet.h"

class QTreeWidget;

// One node of the package tree: the package, its name, the node above and the nodes below.
class VPackageItemDlgData : public VIRefCount {
 public:
  using Children = std::multimap<QString, VSmartPtr<VPackageItemDlgData>>;
  VPackageItemDlgData(VSmartPtr<VDataItem> package, VPackageItemDlgData* parent)
      : package_(std::move(package)), parent_(parent) {}
  ~VPackageItemDlgData() override = default;
  // Reads the name and the child packages, depth first.
  virtual bool Load();
  // Makes the package of a node that has none inside its parent's package, then its children.
  virtual bool Store();

  const VSmartPtr<VDataItem>& GetPackageItem() const { return package_; }
  void SetPackageItem(const VSmartPtr<VDataItem>& item) { package_ = item; }
  const QString& GetName() const { return name_; }
  void SetName(const QString& name) { name_ = name; }
  VPackageItemDlgData* GetParent() const { return parent_; }
  // In name order, code unit by code unit; equal names in model order.
  const Children& GetChildren() const { return children_; }
  void AddChild(const VSmartPtr<VPackageItemDlgData>& child) { children_.emplace(child->GetName(), child); }

 private:
  VSmartPtr<VDataItem> package_;
  QString name_;
  VPackageItemDlgData* parent_;
  Children children_;
};

class VSelectPackageDlgData : public VDialogData {
 public:
  explicit VSelectPackageDlgData(VSmartPtr<VDataItem> start) : selected_(std::move(start)) {}
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override { return -1; }

  const VPackageItemDlgData::Children& GetRoots() const { return roots_; }
  const VSmartPtr<VDataItem>& GetSelectedPackage() const { return selected_; }
  void SetSelectedPackage(const VSmartPtr<VDataItem>& item) { selected_ = item; }

 private:
  VPackageItemDlgData::Children roots_;
  VSmartPtr<VDataItem> selected_;
};

// "Select Package" (6303): tree 6707, "New Root..." 6709, "New Child..." 6710 and "Properties..."
// 6708. Packages made from it belong to its change set: Cancel takes them back. In the edit form
// (the library's "Packages..."), the dialog only manages packages and closes with "Close".
class VSelectPackageDlg : public VMerovanDataDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6303;
  static constexpr int kTree = 6707;
  static constexpr int kPropertiesButton = 6708;
  static constexpr int kNewRootButton = 6709;
  static constexpr int kNewChildButton = 6710;
  explicit VSelectPackageDlg(const VSmartPtr<VDataItem>& start, QWidget* parent = nullptr, bool editForm = false);

  VSmartPtr<VSelectPackageDlgData> GetDlgData() const;
  VSmartPtr<VDataItem> GetSelectedPackage() const;
  void UpdateControlStates() override;

 public slots:
  void reject() override;

 protected:
  void DataToControls() override;
  int ControlsToData() override;

 private:
  void FillTree();
  VPackageItemDlgData* CurrentNode() const;
  // Runs the package sheet; on OK the tree is read again and shows the package.
  void RunPackageSheet(const VSmartPtr<VDataItem>& package, const VSmartPtr<VDataItem>& parentPackage);
  void NewRoot();
  void NewChild();
  void Properties();

  QTreeWidget* tree_;
  bool editForm_;
};
