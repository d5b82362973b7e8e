#include "dialogs/constants/reference_constant_sheet.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>

#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/common_pages.h"
#include "dialogs/element_sheets.h"
#include "platform/objsrv/roles.h"

namespace {

using RefConstData = VReferenceConstantDlgData;

constexpr VControlSpec kReferenceControls[] = {
    {7080, VCtl::Label, "Name:", 0, 0},
    {RefConstData::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {RefConstData::kGroup, VCtl::Group, "Reference", 1, 0, 5, kAnchorStretchX},
    {7081, VCtl::Label, "Constant:", 2, 0},
    {RefConstData::kConstantEdit, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorStretchX},
    {RefConstData::kSelect, VCtl::Button, "...", 2, 2, 1, kAnchorMoveX},
    {RefConstData::kCreate, VCtl::Button, "", 2, 3, 1, kAnchorMoveX},
    {RefConstData::kProperties, VCtl::Button, "", 2, 4, 1, kAnchorMoveX},
    {7082, VCtl::Label, "Value:", 3, 0},
    {RefConstData::kValueEdit, VCtl::ReadOnlyEdit, "", 3, 1, 4, kAnchorStretchX},
};

QPushButton* RefPageButton(const QWidget* page, int id) { return page->findChild<QPushButton*>(QString::number(id)); }

}  // namespace

VReferenceConstantPropPage::VReferenceConstantPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kReferenceControls) {
  WatchControl(RefConstData::kNameEdit);
  if (QPushButton* b = RefPageButton(this, RefConstData::kSelect)) connect(b, &QPushButton::clicked, this, [this] { SelectTarget(); });
  if (QPushButton* b = RefPageButton(this, RefConstData::kCreate)) {
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    // The library's new-constant commands, in its order; a kind without a sheet is offered disabled.
    auto* menu = new QMenu(b);
    for (const VLibraryCreationCommand& c : LibraryCreationCommands()) {
      if (c.kind != mr::objsrv::kind::kConstant) continue;
      QAction* a = menu->addAction(QString::fromLatin1(c.text));
      a->setObjectName(QString::number(c.command));
      a->setEnabled(HasPropertySheet(c.kind, c.category));
      const int kind = c.category;
      connect(a, &QAction::triggered, this, [this, kind] { CreateTarget(kind); });
    }
    b->setMenu(menu);
  }
  if (QPushButton* b = RefPageButton(this, RefConstData::kProperties)) {
    b->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(b, &QPushButton::clicked, this, [this] { OpenTarget(); });
  }
}

void VReferenceConstantPropPage::ShowTarget() {
  VReferenceConstantDlgData* data = Data();
  const VSmartPtr<VDataItemDlgData>& target = data->GetReferencedConstant();
  if (QLineEdit* e = Edit(RefConstData::kConstantEdit)) e->setText(target ? target->GetDisplayText() : QString());
  if (QLineEdit* e = Edit(RefConstData::kValueEdit)) e->setText(target ? data->GetValueText(RefConstData::kValueTextLimit) : QString());
}

bool VReferenceConstantPropPage::DataToControls(bool complete) {
  VReferenceConstantDlgData* data = Data();
  if (!data) return false;
  if (!complete) return true;
  Edit(RefConstData::kNameEdit)->setText(data->GetName());
  ShowTarget();
  return true;
}

bool VReferenceConstantPropPage::ControlsToData(bool complete) {
  VReferenceConstantDlgData* data = Data();
  if (!data || !complete) return true;
  // The target is set by the commands, never taken from the edits.
  data->SetName(Edit(RefConstData::kNameEdit)->text());
  return true;
}

void VReferenceConstantPropPage::SelectTarget() {
  VReferenceConstantDlgData* data = Data();
  if (!data) return;
  const VSmartPtr<VDataItemDlgData>& current = data->GetReferencedConstant();
  bool changed = false;
  VSmartPtr<VDataItemDlgData> chosen = SelectExistingReference(current ? current->GetDataItem() : nullptr,
                                                               data->CollectCandidates(), RefConstData::kConstantEdit, &changed);
  if (!changed) return;
  data->SetReferencedConstant(chosen);
  if (QLineEdit* e = Edit(RefConstData::kValueEdit)) e->setText(data->GetValueText(RefConstData::kValueTextLimit));
  UpdateControlStates();
}

void VReferenceConstantPropPage::CreateTarget(int kind) {
  VReferenceConstantDlgData* data = Data();
  if (!data) return;
  VSmartPtr<VDataItem> package;
  if (const QString* option = DefaultPackageOptionOfKind(mr::objsrv::kind::kConstant))
    package = WorkspaceDefaultPackageItem(*option);
  mr::com::ComPtr<mr::objsrv::IElement> created;
  RunNewPropertySheet(mr::objsrv::kind::kConstant, GetSheet(), package ? package->GetObject().Get() : nullptr, kind,
                      &created);
  // Cancelled: the target stays.
  if (!created) return;
  VWspReadAccess access;
  VSmartPtr<VDataItemDlgData> target(new VDataItemDlgData(VDataManager::WrapObject(created.Get())));
  if (!target->Load()) return;
  data->SetReferencedConstant(target);
  ShowTarget();
  UpdateControlStates();
  OnControlChanged();
}

void VReferenceConstantPropPage::OpenTarget() {
  VReferenceConstantDlgData* data = Data();
  if (!data || !data->GetReferencedConstant() || !data->GetReferencedConstant()->GetDataItem()) return;
  VSmartPtr<VDataItemDlgData> target = data->GetReferencedConstant();
  mr::com::ComPtr<mr::objsrv::IElement> object = target->GetDataItem()->GetObject();
  int kind = -1;
  if (!object || FAILED(object->GetModelTypeId(&kind)) || kind != mr::objsrv::kind::kConstant) return;
  RunPropertySheet(object.Get(), -1, GetSheet(), nullptr, -1, !data->IsReadOnly());
  VWspReadAccess access;
  target->Load();
  data->SetReferencedConstant(target);
  ShowTarget();
  OnControlChanged();
}

VReferenceConstantPropSheet::VReferenceConstantPropSheet(VSmartPtr<VDialogData> data, QWidget* parent)
    : VConstantPropSheet(TypedConstantData<RefConstData>(std::move(data)), true, parent) {
  AddConstantPages(new VReferenceConstantPropPage(GetDlgData()));
}

VReferenceConstantPropSheet::VReferenceConstantPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VConstantPropSheet(VSmartPtr<VDialogData>(new RefConstData(config)), false, parent) {
  AddConstantPages(new VReferenceConstantPropPage(GetDlgData()));
}
