/*
 * Shows the open model's packages as a tree, lets the user pick one, and opens the package sheet
 * to make or edit one. Load reads the model into nodes, where AddNodes and the node's own Load
 * call each other down the hierarchy; FillTree then turns the nodes into tree items. The items
 * refer to the nodes without owning them, so both have to be renewed together. The selection lives
 * in the dialog data: FillTree reads it to place the cursor and ControlsToData writes it back.
 */
#include "dialogs/packages/package_select_dialog.h"

#include <QPushButton>
#include <QTreeWidget>

#include "core/bo/element_icons.h"
#include "core/gui/bo/element_icon_list.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/package_sheet.h"
#include "dialogs/packages/package_strings.h"
#include "dialogs/framework/table_dialog.h"

using namespace model_names;
using mr::objsrv::IPackage;
using mr::objsrv::kind::kPackage;

namespace {

// Holds the address of the item's node as a quintptr. The node is kept alive by roots_ and the
// children maps below it, not by the item.
constexpr int kPackageNodeRole = Qt::UserRole;

// The model's packages of a collection as nodes below the parent, loaded.
void AddNodes(ICollection* packages, VPackageItemDlgData* parent, VPackageItemDlgData::Children& into) {
  // Collections count from 1, so the last index is n itself. Null elements and elements that are
  // no IPackage are passed over, and a node whose Load fails is left out together with its branch.
  int n = 0;
  if (!packages) return;
  ThrowIfFailed(packages->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    ThrowIfFailed(packages->GetItem(i, &e));
    if (!e || !e.As<IPackage>()) continue;
    VSmartPtr<VPackageItemDlgData> node(new VPackageItemDlgData(VDataManager::WrapObject(e.Get()), parent));
    if (node->Load()) into.emplace(node->GetName(), node);
  }
}

}  // namespace

// --- nodes -----------------------------------------------------------------------------------

bool VPackageItemDlgData::Load() {
  // Clearing first keeps a second Load from adding the same children twice. A node without a
  // package is a valid leaf and reports success.
  children_.clear();
  if (!package_) return true;
  ComPtr<IElement> e = package_->GetObject();
  auto package = e.As<IPackage>();
  if (!package) return false;
  ThrowIfFailed(e->GetShortName(&name_));
  ComPtr<ICollection> subPackages;
  ThrowIfFailed(package->GetSubPackages(&subPackages));
  AddNodes(subPackages.Get(), this, children_);
  return true;
}

// Works from the top down, because a child can only be made once parent_->package_ is set.
// Creation needs a parent with a package and a name that is not empty; a root has no parent, so
// none is made for it here.
bool VPackageItemDlgData::Store() {
  if (!package_ && parent_ && parent_->package_ && !name_.isEmpty()) {
    auto parentPackage = ComPtr<IElement>(parent_->package_->GetObject()).As<IPackage>();
    ComPtr<IPackage> made;
    if (parentPackage) ThrowIfFailed(parentPackage->CreateSubPackage(name_, &made));
    if (made) package_ = VDataManager::WrapObject(made.Get());
  }
  // Still no package: nothing below could be created either, so the branch ends here, and that
  // counts as success.
  if (!package_) return true;
  for (auto& [name, child] : children_) child->Store();
  return true;
}

// --- dialog data -----------------------------------------------------------------------------

VSmartPtr<VDialogData> VSelectPackageDlgData::Clone() const {
  // The copy shares the node objects, since only the smart pointers are copied, and starts with no
  // selection.
  VSmartPtr<VSelectPackageDlgData> copy(new VSelectPackageDlgData(nullptr));
  copy->roots_ = roots_;
  return copy;
}

bool VSelectPackageDlgData::Load(bool) {
  roots_.clear();
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return true;
  VWspReadAccess access;
  ComPtr<ICollection> packages;
  ThrowIfFailed(model->GetTopLevelElementsOfKind(kPackage, &packages));
  AddNodes(packages.Get(), nullptr, roots_);
  return true;
}

bool VSelectPackageDlgData::Store(bool) {
  for (auto& [name, root] : roots_) root->Store();
  return true;
}

// --- dialog ----------------------------------------------------------------------------------

namespace {

using PackageDlg = VSelectPackageDlg;

// The tree takes columns 0 and 1 and stretches both ways; the buttons stand in column 2 at rows 0
// to 2 and only move sideways, so added space goes to the tree.
constexpr VControlSpec kSelectPackageControls[] = {
    {PackageDlg::kTree, VCtl::Tree, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 4},
    {PackageDlg::kNewRootButton, VCtl::Button, "New Root...", 0, 2, 1, kAnchorMoveX},
    {PackageDlg::kNewChildButton, VCtl::Button, "New Child...", 1, 2, 1, kAnchorMoveX},
    {PackageDlg::kPropertiesButton, VCtl::Button, "Properties...", 2, 2, 1, kAnchorMoveX},
};

}  // namespace

VSelectPackageDlg::VSelectPackageDlg(const VSmartPtr<VDataItem>& start, QWidget* parent, bool editForm)
    : VMerovanDataDlg(VSmartPtr<VDialogData>(new VSelectPackageDlgData(start)), kTemplateId, parent),
      editForm_(editForm) {
  setWindowTitle(LoadResourceString(editForm ? pkg_text::kPackagesCaption : pkg_text::kSelectCaption));
  // The edit form closes with "Close", which keeps what was made in it.
  BuildTableDialogBody(this, kSelectPackageControls, editForm ? VDlgButtons::Close : VDlgButtons::OkCancel);
  tree_ = qobject_cast<QTreeWidget*>(FindControl(this, kTree));
  auto button = [this](int id) { return qobject_cast<QPushButton*>(FindControl(this, id)); };
  for (auto [id, slot] : {std::pair{kNewRootButton, &VSelectPackageDlg::NewRoot},
                          std::pair{kNewChildButton, &VSelectPackageDlg::NewChild},
                          std::pair{kPropertiesButton, &VSelectPackageDlg::Properties}}) {
    // Without this, Enter could press one of these buttons instead of the dialog's default one.
    button(id)->setAutoDefault(false);
    connect(button(id), &QPushButton::clicked, this, slot);
  }
  connect(button(kIdOk), &QPushButton::clicked, this, &VSelectPackageDlg::accept);
  if (QPushButton* cancel = button(kIdCancel)) connect(cancel, &QPushButton::clicked, this, &VSelectPackageDlg::reject);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { UpdateControlStates(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (editForm_) Properties();
  });
  resize(420, 460);
}

VSmartPtr<VSelectPackageDlgData> VSelectPackageDlg::GetDlgData() const {
  return VSmartPtr<VSelectPackageDlgData>(DataAs<VSelectPackageDlgData>());
}

VSmartPtr<VDataItem> VSelectPackageDlg::GetSelectedPackage() const {
  VSmartPtr<VSelectPackageDlgData> data = GetDlgData();
  return data ? data->GetSelectedPackage() : nullptr;
}

void VSelectPackageDlg::reject() {
  // The edit form keeps what was made in it: closing it is its OK.
  if (editForm_)
    accept();
  else
    VMerovanDataDlg::reject();
}

void VSelectPackageDlg::UpdateControlStates() {
  VMerovanDataDlg::UpdateControlStates();
  VPackageItemDlgData* node = CurrentNode();
  const bool hasPackage = node && node->GetPackageItem();
  if (QWidget* b = FindControl(this, kNewChildButton)) b->setEnabled(hasPackage);
  if (QWidget* b = FindControl(this, kPropertiesButton)) b->setEnabled(hasPackage);
  const bool open = bool(GetDataManager()->GetModel());
  if (QWidget* b = FindControl(this, kNewRootButton)) b->setEnabled(open);
}

void VSelectPackageDlg::DataToControls() { FillTree(); }

void VSelectPackageDlg::FillTree() {
  VSmartPtr<VSelectPackageDlgData> data = GetDlgData();
  tree_->clear();
  if (!data) return;
  const QIcon icon = ElementIcon(GetKindImageIndex(kPackage));
  const QString unnamed = LoadResourceString(pkg_text::kUnnamedPackage);
  ComPtr<IElement> selected;
  QTreeWidgetItem* caret = nullptr;
  VWspReadAccess access;
  if (data->GetSelectedPackage()) selected = data->GetSelectedPackage()->GetObject();
  std::function<void(const VPackageItemDlgData::Children&, QTreeWidgetItem*)> insert =
      [&](const VPackageItemDlgData::Children& nodes, QTreeWidgetItem* under) {
        for (const auto& [name, node] : nodes) {
          auto* item = under ? new QTreeWidgetItem(under) : new QTreeWidgetItem(tree_);
          item->setText(0, name.isEmpty() ? unnamed : name);
          item->setIcon(0, icon);
          item->setData(0, kPackageNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node.Get())));
          // Compares the model objects, not the data items around them. The first match wins, and
          // after it no further node is compared.
          if (!caret && selected && node->GetPackageItem()) {
            ComPtr<IElement> e = node->GetPackageItem()->GetObject();
            if (e && ModelObjectEqual(e.Get(), selected.Get())) caret = item;
          }
          insert(node->GetChildren(), item);
        }
      };
  insert(data->GetRoots(), nullptr);
  // scrollToItem also opens the parents of the item. Without a match the current item is cleared,
  // so that nothing looks chosen.
  if (caret) {
    tree_->setCurrentItem(caret);
    tree_->scrollToItem(caret);
  } else {
    tree_->setCurrentItem(nullptr);
  }
  // Called directly because currentItemChanged stays silent when the current item was null before
  // and after.
  UpdateControlStates();
}

VPackageItemDlgData* VSelectPackageDlg::CurrentNode() const {
  QTreeWidgetItem* item = tree_->currentItem();
  return item ? reinterpret_cast<VPackageItemDlgData*>(item->data(0, kPackageNodeRole).value<quintptr>()) : nullptr;
}

// No current item gives 1 with an empty selection, so callers of GetSelectedPackage have to expect
// null. A node without a package gives 0.
int VSelectPackageDlg::ControlsToData() {
  VSmartPtr<VSelectPackageDlgData> data = GetDlgData();
  if (!data) return 0;
  data->SetSelectedPackage(nullptr);
  if (!tree_->currentItem()) return 1;
  VPackageItemDlgData* node = CurrentNode();
  if (!node || !node->GetPackageItem()) return 0;
  data->SetSelectedPackage(node->GetPackageItem());
  return 1;
}

// The arguments choose the task: null and null make a root, null and a parent make a child, a
// package and null edit that package.
void VSelectPackageDlg::RunPackageSheet(const VSmartPtr<VDataItem>& package,
                                        const VSmartPtr<VDataItem>& parentPackage) {
  VPackagePropSheet sheet(package, parentPackage, true, this);
  if (sheet.DoModal() != kModalOk) return;
  if (!sheet.GetDlgData()->HasElement()) return;
  VSmartPtr<VSelectPackageDlgData> data = GetDlgData();
  // The tree is read again: the new or renamed package shows in its place and is selected.
  data->SetSelectedPackage(VDataManager::WrapObject(sheet.GetDlgData()->GetElement().Get()));
  // An item left in the tree could point to a node that roots_.clear() in Load has released.
  tree_->clear();
  data->Load(true);
  FillTree();
}

void VSelectPackageDlg::NewRoot() { RunPackageSheet(nullptr, nullptr); }

void VSelectPackageDlg::NewChild() {
  VPackageItemDlgData* node = CurrentNode();
  if (!node || !node->GetPackageItem()) return;
  RunPackageSheet(nullptr, node->GetPackageItem());
}

void VSelectPackageDlg::Properties() {
  VPackageItemDlgData* node = CurrentNode();
  if (!node || !node->GetPackageItem()) return;
  RunPackageSheet(node->GetPackageItem(), nullptr);
}
