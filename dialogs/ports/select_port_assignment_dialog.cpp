#include "dialogs/ports/select_port_assignment_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/gui/report_list.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace pa = port_assign;
namespace kind = mr::objsrv::kind;

namespace {

constexpr VControlSpec kPortAssignmentControls[] = {
    {3623, VCtl::Label, "Service Need:", 0, 0},
    {pa::kNeedEdit, VCtl::ReadOnlyEdit, "", 0, 1, 2, kAnchorStretchX},
    {3624, VCtl::Label, "Filter by:", 1, 0},
    {pa::kFilterEdit, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {pa::kFilter, VCtl::Button, "Filter", 1, 2, 1, kAnchorMoveX},
    {pa::kList, VCtl::ReportList, "", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {pa::kRelatedOnly, VCtl::Check, "Show Service Need Related Service Interfaces Only", 3, 0, 3},
    {pa::kShowProvide, VCtl::Check, "Show P-Ports", 4, 0, 2},
    {pa::kShowRequire, VCtl::Check, "Show R-Ports", 5, 0, 2},
};

// The columns of a string such as ",22,Port Prototype,150,...": header and width pairs.
void SetColumns(VAdvancedListCtrl* list, const QString& spec) {
  const QStringList parts = spec.split(u',');
  for (int i = 0, column = 0; i + 1 < parts.size(); i += 2, ++column)
    list->InsertColumn(column, parts[i].trimmed(), parts[i + 1].trimmed().toInt());
}

QString ModulesOf(const QString& interfaceName) {
  QStringList modules;
  for (int k : GetServiceInterfaceTemplates().GetNeedKindsOfInterface(interfaceName))
    modules << need_kind::BswModuleOf(k);
  return modules.join(QStringLiteral(", "));
}

QString OneLine(const QString& text) {
  QString out = text;
  return out.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral(" "));
}

}  // namespace

std::span<const VControlSpec> port_assign::Controls() { return kPortAssignmentControls; }

VSelectPortAssignmentDlg::VSelectPortAssignmentDlg(std::vector<VServiceNeedsDlgData*> needs, int mode, QWidget* parent)
    : VTableDialog(pa::kTemplate, mode == pa::kNewPorts ? QStringLiteral("Select Port Interfaces") : QStringLiteral("Select Port Prototype"),
                   kPortAssignmentControls, VDlgButtons::OkCancel, parent, true),
      needs_(std::move(needs)),
      mode_(mode) {
  std::erase(needs_, nullptr);
  VWspReadAccess read;
  if (needs_.empty()) return;
  if (mode_ == pa::kNewPorts)
    CollectInterfaceRows();
  else
    CollectPortRows();
}

void VSelectPortAssignmentDlg::CollectPortRows() {
  VComponentTypeDlgData* type = needs_.front()->GetComponentTypeDlgData();
  if (!type) return;
  for (const auto& p : type->GetPortPrototypes(1)) {
    const ComPtr<IElement> iface = p->portInterface.Element();
    if (!iface) continue;
    Row row;
    row.port = p.Get();
    row.portInterface = iface;
    row.name = p->GetName();
    ThrowIfFailed(iface->GetShortName(&row.interfaceName));
    row.modules = ModulesOf(row.interfaceName);
    QVariant description;
    ThrowIfFailed(iface->GetProperty(Prop::Description, &description));
    row.description = OneLine(description.toString());
    row.direction = p->GetDirection();
    rows_.push_back(row);
  }
}

void VSelectPortAssignmentDlg::CollectInterfaceRows() {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return;
  ComPtr<mr::objsrv::ICollection> all;
  ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &all));
  for (const ComPtr<IElement>& iface : vmodel::Items(all.Get())) {
    QVariant service, interfaceKind;
    ThrowIfFailed(iface->GetProperty(Prop::IsService, &service));
    ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &interfaceKind));
    if (!service.toBool() && interfaceKind.toInt() != 2 && interfaceKind.toInt() != 5) continue;
    Row row;
    row.portInterface = iface;
    ThrowIfFailed(iface->GetShortName(&row.name));
    row.interfaceName = row.name;
    row.modules = ModulesOf(row.name);
    QVariant description;
    ThrowIfFailed(iface->GetProperty(Prop::Description, &description));
    row.description = OneLine(description.toString());
    rows_.push_back(row);
  }
}

bool VSelectPortAssignmentDlg::Related(const Row& row) const {
  VServiceInterfaceTemplate t;
  return GetServiceInterfaceTemplates().FindTemplateForName(needs_.front()->GetNeedKind(), row.interfaceName, t) == 0;
}

void VSelectPortAssignmentDlg::OnInitDialog() {
  if (needs_.empty()) return;
  ControlAs<QLineEdit>(pa::kNeedEdit)->setText(needs_.size() > 1 ? QStringLiteral("<multiple>") : needs_.front()->GetName());
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  list->AttachSortHeader();
  SetColumns(list, LoadResourceString(mode_ == pa::kNewPorts ? 8104 : 8105));
  auto* related = ControlAs<QCheckBox>(pa::kRelatedOnly);
  related->setText(LoadResourceString(mode_ == pa::kNewPorts ? 16780 : 16781));
  // The need's own interfaces first: the others are one click away.
  related->setChecked(true);
  ControlAs<QCheckBox>(pa::kShowProvide)->setChecked(true);
  ControlAs<QCheckBox>(pa::kShowRequire)->setChecked(true);
  ControlAs<QCheckBox>(pa::kShowProvide)->setEnabled(mode_ != pa::kNewPorts);
  ControlAs<QCheckBox>(pa::kShowRequire)->setEnabled(mode_ != pa::kNewPorts);
  for (int id : {pa::kRelatedOnly, pa::kShowProvide, pa::kShowRequire, pa::kFilter}) OnClicked(id, [this] { FillList(); });
  connect(ControlAs<QLineEdit>(pa::kFilterEdit), &QLineEdit::returnPressed, this, [this] { FillList(); });
  FillList();
}

std::vector<int> VSelectPortAssignmentDlg::ShownRows() const {
  std::vector<int> out;
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  for (int r = 0; list && r < list->GetItemCount(); ++r) out.push_back(list->GetItemData(r).toInt());
  return out;
}

void VSelectPortAssignmentDlg::FillList() {
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  if (!list) return;
  const bool relatedOnly = ControlAs<QCheckBox>(pa::kRelatedOnly)->isChecked();
  const bool showP = ControlAs<QCheckBox>(pa::kShowProvide)->isChecked();
  const bool showR = ControlAs<QCheckBox>(pa::kShowRequire)->isChecked();
  QString filter = ControlAs<QLineEdit>(pa::kFilterEdit)->text().trimmed();
  if (!filter.isEmpty() && !filter.contains(u'*') && !filter.contains(u'?')) filter = u'*' + filter + u'*';
  const QRegularExpression pattern(
      QRegularExpression::wildcardToRegularExpression(filter.isEmpty() ? QStringLiteral("*") : filter),
      QRegularExpression::CaseInsensitiveOption);
  std::set<IElement*> preselected;
  for (VServiceNeedsDlgData* n : needs_)
    for (const auto& a : n->GetAssignedPorts())
      if (a.port && a.port->HasElement()) preselected.insert(a.port->GetElement().Get());
  list->DeleteAllItems();
  list->clearSelection();
  for (int i = 0; i < int(rows_.size()); ++i) {
    const Row& r = rows_[i];
    if (relatedOnly && !Related(r)) continue;
    if (!showP && r.direction == 0) continue;
    if (!showR && r.direction == 1) continue;
    if (!showP && !showR && r.direction == 2) continue;
    const QString key = mode_ == pa::kNewPorts ? r.name : r.interfaceName;
    if (!pattern.match(key).hasMatch()) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
    const QStringList texts = mode_ == pa::kNewPorts ? QStringList{r.name, r.modules, r.description}
                                                     : QStringList{r.name, r.interfaceName, r.modules, r.description};
    for (int c = 0; c < texts.size(); ++c) list->InsertOrSetItem(row, c + 1, texts[c]);
    list->SetItemData(row, i);
  }
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const Row& r = rows_[list->GetItemData(row).toInt()];
    if (r.port && r.port->HasElement() && preselected.count(r.port->GetElement().Get()))
      list->selectionModel()->select(list->model()->index(row, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void VSelectPortAssignmentDlg::OnOK() {
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  const QList<int> selected = list ? list->GetSelectedRows() : QList<int>();
  if (selected.isEmpty()) {
    done(IDCANCEL);
    return;
  }
  if (needs_.empty()) return;
  VComponentTypeDlgData* type = needs_.front()->GetComponentTypeDlgData();
  if (!type || !type->HasElement()) return;
  VWspReadAccess read;
  const int needKind = needs_.front()->GetNeedKind();
  for (int row : selected) {
    Row& r = rows_[list->GetItemData(row).toInt()];
    if (!r.portInterface) continue;
    if (!r.port) {
      // A new port of the type, named after its role and the last need, facing as its role says.
      VServiceInterfaceTemplate t;
      const bool standard = GetServiceInterfaceTemplates().FindTemplateForName(needKind, r.interfaceName, t) == 0;
      const QString base = (standard ? VServiceInterfaceTemplates::SearchTextOf(t) : r.interfaceName) + u'_' +
                           needs_.back()->GetName();
      QStringList taken;
      for (const auto& p : type->GetPortPrototypes(-1)) taken << p->GetName();
      QString name;
      ComPtr<VModel> model = GetDataManager()->GetModel();
      if (!model || FAILED(model->ProposeElementName(kind::kPortPrototype, base, type->GetElement().Get(), 128, &name)))
        name = base;
      for (int n = 1; taken.contains(name, Qt::CaseInsensitive); ++n) name = base + QString::number(n);
      VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(VDataManager::WrapObject(type->GetElement().Get()), 1);
      port->SetComponentTypeDlgData(type);
      port->SetName(name);
      VSmartPtr<VDataItemDlgData> reference(new VDataItemDlgData(VDataManager::WrapObject(r.portInterface.Get())));
      reference->Load();
      port->SetPortInterface(reference);
      port->SetDirection(standard && t.direction == 0 ? 0 : 1);
      type->AddPortPrototype(1, port.Get());
      r.port = port.Get();
    }
    for (VServiceNeedsDlgData* n : needs_) n->AddPortAssignment(r.port);
    chosen_.push_back(r.port);
  }
  done(IDOK);
}
