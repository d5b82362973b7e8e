#include "dialogs/nvblocks/nv_port_assignment_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/gui/report_list.h"
#include "platform/gui/wildcard_filter.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace pa = port_assign;
namespace kind = mr::objsrv::kind;

namespace {

// "Could not find service port interfaces for this type of service need.\n%s\nYou might want
// to import the appropriate service port interfaces."
constexpr int kNvInterfacesMissing = 63961;

void NvSetColumns(VAdvancedListCtrl* list, int stringId) {
  const QStringList parts = LoadResourceString(stringId).split(u',');
  for (int i = 0, column = 0; i + 1 < parts.size(); i += 2, ++column)
    list->InsertColumn(column, parts[i].trimmed(), parts[i + 1].trimmed().toInt());
}

QString NvOneLine(const QString& text) {
  QString out = text;
  return out.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1F]")), QStringLiteral(" "));
}

// A client/server interface that is no service interface.
bool NvApplicationClientServer(IElement* iface) {
  QVariant service, interfaceKind;
  ThrowIfFailed(iface->GetProperty(Prop::IsService, &service));
  ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &interfaceKind));
  return !service.toBool() && interfaceKind.toInt() == 2;
}

}  // namespace

VSelectPortAssignment_NvBlockSwDlg::VSelectPortAssignment_NvBlockSwDlg(VNVBlockDescriptorDlgData* descriptor, int mode,
                                                                       QWidget* parent)
    : VTableDialog(pa::kTemplate, mode == pa::kNewPorts ? QStringLiteral("Select Port Interfaces") : QStringLiteral("Select Port Prototypes"),
                   pa::Controls(), VDlgButtons::OkCancel, parent, true),
      mode_(mode) {
  if (!descriptor) return;
  descriptors_.push_back(descriptor);
  VWspReadAccess read;
  if (mode_ == pa::kNewPorts) {
    ComPtr<VModel> model = GetDataManager()->GetModel();
    ComPtr<mr::objsrv::ICollection> all;
    if (!model) return;
    ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &all));
    for (const ComPtr<IElement>& iface : vmodel::Items(all.Get())) {
      if (!NvApplicationClientServer(iface.Get())) continue;
      Row row;
      row.portInterface = iface;
      ThrowIfFailed(iface->GetShortName(&row.name));
      row.interfaceName = row.name;
      QVariant description;
      ThrowIfFailed(iface->GetProperty(Prop::Description, &description));
      row.description = NvOneLine(description.toString());
      rows_.push_back(row);
    }
    return;
  }
  VComponentTypeDlgData* type = descriptor->GetParentComponentTypeDlgData();
  if (!type) return;
  for (const auto& p : type->GetPortPrototypes(0)) {
    const ComPtr<IElement> iface = p->portInterface.Element();
    if (!iface || !NvApplicationClientServer(iface.Get())) continue;
    Row row;
    row.port = p.Get();
    row.portInterface = iface;
    row.name = p->GetName();
    ThrowIfFailed(iface->GetShortName(&row.interfaceName));
    QVariant description;
    ThrowIfFailed(iface->GetProperty(Prop::Description, &description));
    row.description = NvOneLine(description.toString());
    row.direction = p->GetDirection();
    rows_.push_back(row);
  }
}

void VSelectPortAssignment_NvBlockSwDlg::OnInitDialog() {
  if (descriptors_.empty()) return;
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  list->AttachSortHeader();
  NvSetColumns(list, mode_ == pa::kNewPorts ? 8104 : 8105);
  auto* unused = ControlAs<QCheckBox>(pa::kRelatedOnly);
  unused->setText(LoadResourceString(mode_ == pa::kNewPorts ? 16780 : 36389));
  unused->setChecked(mode_ != pa::kNewPorts);
  auto* showP = ControlAs<QCheckBox>(pa::kShowProvide);
  auto* showR = ControlAs<QCheckBox>(pa::kShowRequire);
  showP->setText(LoadResourceString(36379));
  showR->setText(LoadResourceString(36380));
  for (QCheckBox* box : {showP, showR}) {
    box->setChecked(true);
    box->setEnabled(mode_ != pa::kNewPorts);
  }
  for (int id : {pa::kRelatedOnly, pa::kShowProvide, pa::kShowRequire, pa::kFilter}) OnClicked(id, [this] { FillList(); });
  connect(ControlAs<QLineEdit>(pa::kFilterEdit), &QLineEdit::returnPressed, this, [this] { FillList(); });
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  FillList();
}

std::vector<int> VSelectPortAssignment_NvBlockSwDlg::ShownRows() const {
  std::vector<int> out;
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  for (int r = 0; list && r < list->GetItemCount(); ++r) out.push_back(list->GetItemData(r).toInt());
  return out;
}

void VSelectPortAssignment_NvBlockSwDlg::FillList() {
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  if (!list || descriptors_.empty()) return;
  VWspReadAccess read;
  const bool relatedOnly = ControlAs<QCheckBox>(pa::kRelatedOnly)->isChecked();
  const bool showP = ControlAs<QCheckBox>(pa::kShowProvide)->isChecked();
  const bool showR = ControlAs<QCheckBox>(pa::kShowRequire)->isChecked();
  QString filter = ControlAs<QLineEdit>(pa::kFilterEdit)->text().trimmed();
  if (!filter.isEmpty() && !HasUnescapedWildcard(filter)) filter = u'*' + filter + u'*';
  const VWildcardPatternList patterns(filter, QString());
  std::vector<ElementPtr> missing;
  if (relatedOnly) {
    QStringList notFound;
    missing = descriptors_.front()->GetMissingServiceInterfaces(&notFound);
    // Said once: the list refills at every click.
    if (!notFound.isEmpty() && !std::exchange(toldMissing_, true)) ShowInfoMessage(kNvInterfacesMissing, {notFound.join(u'\n') + u'\n'});
  }
  list->DeleteAllItems();
  list->clearSelection();
  for (int i = 0; i < int(rows_.size()); ++i) {
    const Row& r = rows_[i];
    if (relatedOnly && std::none_of(missing.begin(), missing.end(), [&](const ElementPtr& m) {
          return AreSameModelObjects(m.Get(), r.portInterface.Get());
        }))
      continue;
    if (mode_ != pa::kNewPorts && ((!showP && r.direction == 0) || (!showR && r.direction != 0))) continue;
    if (!filter.isEmpty() && !patterns.Matches(r.interfaceName.trimmed())) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
    const QStringList texts = mode_ == pa::kNewPorts ? QStringList{r.name, QString(), r.description}
                                                     : QStringList{r.name, r.interfaceName, QString(), r.description};
    for (int c = 0; c < texts.size(); ++c) list->InsertOrSetItem(row, c + 1, texts[c]);
    list->SetItemData(row, i);
  }
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const Row& r = rows_[list->GetItemData(row).toInt()];
    if (r.port && descriptors_.front()->IsPortAssigned(r.port))
      list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void VSelectPortAssignment_NvBlockSwDlg::OnOK() {
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  const QList<int> selected = list ? list->GetSelectedRows() : QList<int>();
  if (selected.isEmpty()) {
    done(IDCANCEL);
    return;
  }
  if (descriptors_.empty()) return;
  VNVBlockDescriptorDlgData* first = descriptors_.front();
  VComponentTypeDlgData* type = first->GetParentComponentTypeDlgData();
  if (!type || !type->HasElement()) return;
  VWspReadAccess read;
  const QString suffix = u'_' + first->GetName();
  for (int listRow : selected) {
    Row& r = rows_[list->GetItemData(listRow).toInt()];
    if (!r.portInterface) continue;
    if (!r.port) {
      // A new port of the type, named after its interface and the descriptor; the two
      // notifications of the NvM are provided, everything else is required.
      const QString base = (r.name.contains(QStringLiteral("NvMService")) ? QStringLiteral("NvMService") : r.name) + suffix;
      QString name;
      ComPtr<VModel> model = GetDataManager()->GetModel();
      if (!model || FAILED(model->ProposeElementName(kind::kPortPrototype, base, type->GetElement().Get(), 128, &name)))
        name = base;
      QStringList taken;
      for (const auto& p : type->GetPortPrototypes(-1)) taken << p->GetName();
      for (int n = 1; taken.contains(name, Qt::CaseInsensitive); ++n) name = base + QString::number(n);
      VSmartPtr<VPortPrototypeDlgData> port =
          VPortPrototypeDlgData::NewPortOf(VDataManager::WrapObject(type->GetElement().Get()), 0);
      port->SetComponentTypeDlgData(type);
      port->SetName(name);
      VSmartPtr<VDataItemDlgData> reference(new VDataItemDlgData(VDataManager::WrapObject(r.portInterface.Get())));
      reference->Load();
      port->SetPortInterface(reference);
      const bool provided = r.name == QLatin1String("NvMNotifyInitBlock") || r.name == QLatin1String("NvMNotifyJobFinished");
      port->SetDirection(provided ? 0 : 1);
      type->AddPortPrototype(0, port.Get());
      r.port = port.Get();
    }
    for (VNVBlockDescriptorDlgData* d : descriptors_) d->AssignPort(r.port);
    chosen_.push_back(r.port);
  }
  done(IDOK);
}
