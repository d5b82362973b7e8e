#include "dialogs/constants/reference_constant_sheet.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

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
    {RefConstData::kConstantEdit, VCtl::Reference, "", 2, 1, 1, kAnchorStretchX,
     {RefConstData::kSelect, RefConstData::kCreate, RefConstData::kProperties}},
    {7082, VCtl::Label, "Value:", 3, 0},
    {RefConstData::kValueEdit, VCtl::ReadOnlyEdit, "", 3, 1, 4, kAnchorStretchX},
};

QPushButton* RefPageButton(const QWidget* page, int id) { return page->findChild<QPushButton*>(QString::number(id)); }

}  // namespace

VReferenceConstantPropPage::VReferenceConstantPropPage(VSmartPtr<VDialogData> data)
    : VMerovanDataPropPage(std::move(data), kTemplateId, tr("Properties"), kReferenceControls) {
  WatchControl(RefConstData::kNameEdit);
  if (QPushButton* b = RefPageButton(this, RefConstData::kCreate)) {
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
}

void VReferenceConstantPropPage::ShowTarget() {
  VReferenceConstantDlgData* data = Data();
  ShowReferenceField(RefConstData::kConstantEdit);
  const bool hasTarget = bool(data->GetReferencedConstant());
  if (QLineEdit* e = Edit(RefConstData::kValueEdit))
    e->setText(hasTarget ? data->GetValueText(RefConstData::kValueTextLimit) : QString());
}

bool VReferenceConstantPropPage::DataToControls(bool complete) {
  VReferenceConstantDlgData* data = Data();
  if (!data) return false;
  if (!complete) return true;
  Edit(RefConstData::kNameEdit)->setText(data->GetName());
  FieldsToControls();
  ShowTarget();
  return true;
}

bool VReferenceConstantPropPage::ControlsToData(bool complete) {
  VReferenceConstantDlgData* data = Data();
  if (!data || !complete) return true;
  // The target is set by the group's buttons, never taken from the edits.
  data->SetName(Edit(RefConstData::kNameEdit)->text());
  return true;
}

bool VReferenceConstantPropPage::SelectReference(int editId) {
  if (!VMerovanDataPropPage::SelectReference(editId)) return false;
  // A target chosen away shows "???" as its value.
  if (QLineEdit* e = Edit(RefConstData::kValueEdit)) e->setText(Data()->GetValueText(RefConstData::kValueTextLimit));
  return true;
}

bool VReferenceConstantPropPage::CreateReference(int) {
  // The button's menu names the kind to create.
  if (QPushButton* b = RefPageButton(this, RefConstData::kCreate); b && b->menu() && b->isEnabled()) b->showMenu();
  return false;
}

bool VReferenceConstantPropPage::ShowReferenceProperties(int editId) {
  if (!VMerovanDataPropPage::ShowReferenceProperties(editId)) return false;
  ShowTarget();
  return true;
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
  {
    VWspReadAccess access;
    VRefField* field = ReferenceField(RefConstData::kConstantEdit);
    if (!field || !field->SetElement(created.Get())) return;
  }
  ShowTarget();
  UpdateControlStates();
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
