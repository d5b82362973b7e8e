#include "editors/component_tables/service_needs_view.h"

#include <QMenu>
#include <QPushButton>

#include "dialogs/components/component_type_data.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "dialogs/serviceneeds/service_need_pages.h"
#include "ui/editor_doc.h"

namespace {
// The select-items code of the view.
constexpr int kServiceNeedsSelectView = 18;
}  // namespace

VCTEServiceNeedsView::VCTEServiceNeedsView(QWidget* parent)
    : VCTETableView(-1, QStringLiteral("Service Need"), QStringLiteral("ServiceNeed"), kServiceNeedsSelectView, parent) {
  setObjectName(QStringLiteral("VCTEServiceNeedsView"));
  AddDetailColumn(QStringLiteral("Kind"));
  newMenu_ = new QMenu(this);
  for (const need_kind::Entry& e : need_kind::kEntries) {
    QAction* a = newMenu_->addAction(need_kind::CaptionOf(e.kind));
    a->setData(e.command);
    connect(a, &QAction::triggered, this, [this, k = e.kind] { CreateServiceNeed(k); });
  }
  Button(cte_table::kNew)->setMenu(newMenu_);
  sheet_ = new VServiceNeedsNestedPropSheet(this);
  AddNestedSheet(sheet_);
}

void VCTEServiceNeedsView::OnNew() { Button(cte_table::kNew)->showMenu(); }

QString VCTEServiceNeedsView::CreateServiceNeed(int needKind) {
  if (!VServiceInterfaceTemplates::IsNeedKind(needKind)) return {};
  newKind_ = needKind;
  // Named after its kind ("DeMDiagnosticEventNeed"), as the model names a new one.
  QString base = need_kind::CaptionOf(needKind);
  base.remove(u' ');
  const QString name = CreateElement(base);
  newKind_ = -1;
  return name;
}

std::vector<VDialogData*> VCTEServiceNeedsView::Elements() const {
  std::vector<VDialogData*> out;
  if (VComponentTypeDlgData* type = TypeData())
    for (const auto& n : type->GetServiceNeeds()) out.push_back(n.Get());
  return out;
}

VSmartPtr<VDialogData> VCTEServiceNeedsView::MakeElement(VComponentTypeDlgData* type) {
  if (newKind_ < 0) return nullptr;
  VSmartPtr<VServiceNeedsDlgData> need(new VServiceNeedsDlgData(newKind_, type));
  need->Load(false);
  return VSmartPtr<VDialogData>(need.Get());
}

void VCTEServiceNeedsView::Enter(VComponentTypeDlgData* type, VDialogData* element) {
  if (auto* n = dynamic_cast<VServiceNeedsDlgData*>(element)) type->AddServiceNeed(n);
}

void VCTEServiceNeedsView::Remove(VComponentTypeDlgData* type, VDialogData* element) { type->RemoveServiceNeed(element); }

VSmartPtr<VDialogData> VCTEServiceNeedsView::CopyOf(VComponentTypeDlgData*, VDialogData* source) {
  VSmartPtr<VDialogData> copy = source->Clone();
  if (auto* need = dynamic_cast<VServiceNeedsDlgData*>(copy.Get())) {
    need->DetachElement();
    // The copy's need name follows its new name, so that two needs never share one.
    need->autoNeedName = true;
  }
  return copy;
}

bool VCTEServiceNeedsView::IsElementKind(int kind) const { return VServiceInterfaceTemplates::IsNeedKind(kind); }

QString VCTEServiceNeedsView::RowDetail(VDialogData* element) const {
  auto* need = dynamic_cast<VServiceNeedsDlgData*>(element);
  return need ? need->GetKindCaption() : QString();
}

void RegisterServiceNeedsView() {
  SetViewFactory(QStringLiteral("VCTEServiceNeedsView"), [](QWidget* p) -> QWidget* { return new VCTEServiceNeedsView(p); });
}
