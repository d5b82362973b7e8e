#include "dialogs/common_pages.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "core/object/neighbours/application_shell.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::IPackage;

namespace {

constexpr VControlSpec kPackageControls[] = {
    {6704, VCtl::Label, "Package :", 0, 0},
    {VPackageAssignmentPropPage::kPathEdit, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {VPackageAssignmentPropPage::kChooseButton, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
};

QString ShortNameOf(IElement* e) {
  QString n;
  if (e && FAILED(e->GetShortName(&n))) n.clear();
  return n;
}

}  // namespace

VPackageAssignmentPropPage::VPackageAssignmentPropPage(VSmartPtr<VDialogData> data, VNotifyParent* notifyParent)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Package"), kPackageControls, notifyParent) {
  connect(qobject_cast<QPushButton*>(Control(kChooseButton)), &QPushButton::clicked, this, [this] { Choose(); });
}

bool VPackageAssignmentPropPage::DataToControls(bool) {
  if (GetDlgData()) Edit(kPathEdit)->setText(GetDlgData()->GetPackagePath());
  return true;
}

bool VPackageAssignmentPropPage::ControlsToData(bool) { return true; }

void VPackageAssignmentPropPage::UpdateControlStates() {
  VMerovanDataPropPage::UpdateControlStates();
  // The path is only shown; "..." changes it.
  SetControlReadOnly(Edit(kPathEdit), true);
}

void VPackageAssignmentPropPage::Choose() {
  VDialogData* data = GetDlgData().Get();
  if (!data || data->IsReadOnly()) return;
  VSelectPackageDlg dialog(data->GetPackageItem(), this);
  if (dialog.DoModal() != kModalOk) return;
  VSmartPtr<VDataItem> chosen = dialog.GetSelectedPackage();
  // No choice is no change.
  if (!chosen) return;
  data->SetPackageItem(chosen);
  DataToControls(true);
  OnControlChanged();
}

VSelectPackageDlg::VSelectPackageDlg(const VSmartPtr<VDataItem>& start, QWidget* parent)
    : VResizingDialog(kTemplateId, parent, true) {
  setWindowTitle(tr("Select Package"));
  auto* layout = new QVBoxLayout(this);
  auto* tree = new QTreeWidget(this);
  tree->setObjectName(QString::number(kTree));
  tree->setHeaderHidden(true);
  layout->addWidget(tree);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(kIdOk));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kIdCancel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &VSelectPackageDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &VSelectPackageDlg::reject);
  SetControlAnchor(kTree, kAnchorStretchX | kAnchorStretchY);

  ComPtr<IElement> startElement = start ? start->GetObject() : nullptr;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return;
  VWspReadAccess access;
  // Each level in name order (code unit by code unit); empty names and repeated names are left out.
  std::function<void(ICollection*, QTreeWidgetItem*)> fill = [&](ICollection* c, QTreeWidgetItem* under) {
    std::map<QString, ComPtr<IElement>> byName;
    int n = 0;
    if (!c || FAILED(c->GetCount(&n))) return;
    for (int i = n; i >= 1; --i) {
      ComPtr<IElement> e;
      if (FAILED(c->GetItem(i, &e)) || !e) continue;
      const QString name = ShortNameOf(e.Get());
      if (!name.isEmpty()) byName.emplace(name, e);
    }
    for (const auto& [name, e] : byName) {
      auto* item = under ? new QTreeWidgetItem(under, {name}) : new QTreeWidgetItem(tree, {name});
      QString key;
      e->GetKey(&key);
      item->setData(0, Qt::UserRole, key);
      if (startElement && ModelObjectEqual(e.Get(), startElement.Get())) tree->setCurrentItem(item);
      if (auto p = e.As<IPackage>()) {
        ComPtr<ICollection> subs;
        if (SUCCEEDED(p->GetSubPackages(&subs))) fill(subs.Get(), item);
      }
    }
  };
  ComPtr<ICollection> roots;
  if (SUCCEEDED(model->GetTopLevelElementsOfKind(243, &roots))) fill(roots.Get(), nullptr);
  tree->expandAll();
}

void VSelectPackageDlg::accept() {
  selected_ = nullptr;
  auto* tree = findChild<QTreeWidget*>(QString::number(kTree));
  if (QTreeWidgetItem* item = tree ? tree->currentItem() : nullptr) {
    ComPtr<IElement> e;
    ComPtr<VModel> model = GetDataManager()->GetModel();
    if (model && SUCCEEDED(model->FindByKey(243, item->data(0, Qt::UserRole).toString(), &e)) && e)
      selected_ = VDataManager::WrapObject(e.Get());
  }
  done(kModalOk);
}
