#include "dialogs/ports/port_list_pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/element_sheets.h"
#include "dialogs/ports/port_sheet.h"
#include "platform/objsrv/roles.h"
#include "util/unique_names.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;
namespace plc = port_list_ctl;

namespace {

// The list stands left of the buttons' row; the page lays both out itself.
constexpr VControlSpec kPortListPageControls[] = {
    {plc::kList, VCtl::NotifyList, "", 0, 0, 1, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

VPortPrototypeListPropPage_AR4::VPortPrototypeListPropPage_AR4(VSmartPtr<VDialogData> owner, int category)
    : VMerovanDataPropPage(std::move(owner), plc::kTemplate,
                           LoadResourceString(category == 1   ? component_text::kServicePorts
                                              : category == 2 ? component_text::kCalibrationPorts
                                                              : component_text::kApplicationPorts),
                           kPortListPageControls),
      category_(category) {
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(plc::kList));
  if (list_) {
    list_->SetTarget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setRootIsDecorated(false);
    list_->InsertColumn(0, tr("Name"), 200);
    list_->header()->setStretchLastSection(true);
    list_->AttachSortHeader();
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnProperties(); });
  }
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  for (const auto& [id, text] :
       {std::pair{plc::kNew, "New"}, std::pair{plc::kDelete, "Delete"}, std::pair{plc::kCopy, "Copy"}})
    buttons->addWidget(MakeControlButton(this, id, QString::fromLatin1(text)));
  buttons->addStretch(1);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->addLayout(buttons, 1, 0);
  newMenu_ = new QMenu(this);
  QAction* fromInterface = newMenu_->addAction(tr("From Port Interface..."));
  fromInterface->setData(plc::kNewFromInterface);
  fromInterface->setStatusTip(tr("Create new Port Prototype from Port Interface"));
  connect(fromInterface, &QAction::triggered, this, [this] { OnNewFromInterface(); });
  // Ports from blueprints are made by the library's blueprint entries.
  QAction* fromBlueprint = newMenu_->addAction(tr("From Blueprint..."));
  fromBlueprint->setData(plc::kNewFromBlueprint);
  fromBlueprint->setEnabled(false);
  if (auto* button = qobject_cast<QPushButton*>(Control(plc::kNew))) button->setMenu(newMenu_);
  connect(qobject_cast<QPushButton*>(Control(plc::kDelete)), &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(qobject_cast<QPushButton*>(Control(plc::kCopy)), &QPushButton::clicked, this, [this] { OnCopy(); });
}

int VPortPrototypeListPropPage_AR4::CategoryOf(IElement* port) {
  ComPtr<IElement> pi;
  if (!port || FAILED(port->GetReference(Prop::PortInterface, &pi)) || !pi) return -1;
  QVariant k, service;
  pi->GetProperty(Prop::InterfaceKind, &k);
  pi->GetProperty(Prop::IsService, &service);
  return k.toInt() == 3 ? 2 : service.toBool() ? 1 : 0;
}

VSmartPtr<VDataItem> VPortPrototypeListPropPage_AR4::OwnerItem() const {
  if (!GetDlgData() || !GetDlgData()->HasElement()) return nullptr;
  return GetDataManager()->CreateTypedDataItem(GetDlgData()->GetElement().Get());
}

void VPortPrototypeListPropPage_AR4::LoadPorts() {
  ports_.clear();
  if (!GetDlgData() || !GetDlgData()->HasElement()) return;
  VWspReadAccess access;
  for (const ComPtr<IElement>& port : vmodel::Children(GetDlgData()->GetElement().Get(), kind::kPortPrototype)) {
    if (CategoryOf(port.Get()) != category_) continue;
    VSmartPtr<VPortPrototypeDlgData> data(new VPortPrototypeDlgData(GetDataManager()->CreateTypedDataItem(port.Get()),
                                                                    category_, -1, OwnerItem(),
                                                                    !GetDlgData()->IsReadOnly()));
    data->SetComponentTypeDlgData(GetDlgData().Get());
    if (data->Load(true)) ports_.push_back(data);
  }
}

void VPortPrototypeListPropPage_AR4::FillList() {
  if (!list_) return;
  DeselectAllListItems(list_);
  list_->DeleteAllItems();
  for (int i = 0; i < static_cast<int>(ports_.size()); ++i) {
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, ports_[i]->GetName());
    list_->SetItemData(row, QVariant::fromValue(reinterpret_cast<quintptr>(ports_[i].Get())));
  }
  list_->SortByColumn(0, true);
}

VPortPrototypeDlgData* VPortPrototypeListPropPage_AR4::RowPort(int row) const {
  if (!list_ || row < 0 || row >= list_->GetItemCount()) return nullptr;
  auto* wanted = reinterpret_cast<VPortPrototypeDlgData*>(list_->GetItemData(row).value<quintptr>());
  for (const auto& p : ports_)
    if (p.Get() == wanted) return wanted;
  return nullptr;
}

QStringList VPortPrototypeListPropPage_AR4::TakenNames() const {
  // Names are unique over every port of the owner, whatever its category.
  QStringList names;
  if (!GetDlgData() || !GetDlgData()->HasElement()) return names;
  VWspReadAccess access;
  for (const ComPtr<IElement>& port : vmodel::Children(GetDlgData()->GetElement().Get(), kind::kPortPrototype)) {
    QString name;
    if (SUCCEEDED(port->GetShortName(&name))) names << name;
  }
  return names;
}

bool VPortPrototypeListPropPage_AR4::DataToControls(bool complete) {
  if (!complete || !GetDlgData()) return true;
  const int keep = list_ ? list_->GetFirstSelectedRow() : -1;
  LoadPorts();
  FillList();
  if (list_ && list_->GetItemCount() > 0) SelectAndShowListItem(list_, std::clamp(keep, 0, list_->GetItemCount() - 1));
  UpdateButtons();
  return true;
}

// The ports are written when the user acts on them; the page has nothing left to take over.
bool VPortPrototypeListPropPage_AR4::ControlsToData(bool) { return true; }

void VPortPrototypeListPropPage_AR4::SelectPortByName(const QString& name) {
  if (!list_) return;
  DeselectAllListItems(list_);
  for (int r = 0; r < list_->GetItemCount(); ++r)
    if (QString::compare(list_->GetItemText(r, 0), name, Qt::CaseSensitive) == 0) {
      SelectAndShowListItem(list_, r);
      break;
    }
  UpdateButtons();
}

bool VPortPrototypeListPropPage_AR4::CanChangeSelection(int, int) { return true; }

void VPortPrototypeListPropPage_AR4::SelectionChanged() { UpdateButtons(); }

void VPortPrototypeListPropPage_AR4::UpdateButtons() {
  const bool ownerReadOnly = !GetDlgData() || GetDlgData()->IsReadOnly() ||
                             GetDlgData()->IsControlReadOnly(0, plc::kDelete);
  const QList<int> rows = list_ ? list_->GetSelectedRows() : QList<int>();
  bool anyWritable = false;
  for (int r : rows)
    if (VPortPrototypeDlgData* p = RowPort(r); p && !p->IsReadOnly()) anyWritable = true;
  if (QWidget* b = Control(plc::kDelete)) b->setEnabled(!ownerReadOnly && anyWritable);
  if (QWidget* b = Control(plc::kCopy)) b->setEnabled(!ownerReadOnly && !rows.isEmpty());
  if (QWidget* b = Control(plc::kNew)) b->setEnabled(GetDlgData() && !GetDlgData()->IsReadOnly() && GetDlgData()->HasElement());
}

void VPortPrototypeListPropPage_AR4::OnNewFromInterface() {
  const VSmartPtr<VDataItem> owner = OwnerItem();
  if (!owner || GetDlgData()->IsReadOnly()) return;
  VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(owner, category_);
  port->SetComponentTypeDlgData(GetDlgData().Get());
  port->SetName(MakeUniqueName(TakenNames(), QStringLiteral("PortPrototype")));
  VPortPrototypePropSheet sheet(VSmartPtr<VDialogData>(port.Get()), this);
  if (sheet.DoModal() != IDOK) return;
  if (!port->HasElement() && !port->Store()) return;
  const QString name = port->GetName();
  DataToControls(true);
  SelectPortByName(name);
  OnControlChanged();
}

void VPortPrototypeListPropPage_AR4::OnDelete() {
  if (!list_ || !GetDlgData() || GetDlgData()->IsReadOnly()) return;
  bool deleted = false;
  {
    VWspReadAccess access;
    list_->DeleteSelectedItems(
        [this](int row) {
          VPortPrototypeDlgData* p = RowPort(row);
          return p && !p->IsReadOnly();
        },
        [this, &deleted](int row) {
          VPortPrototypeDlgData* p = RowPort(row);
          if (!p) return;
          if (p->HasElement()) ThrowIfFailed(p->GetElement()->Delete());
          ports_.erase(std::remove_if(ports_.begin(), ports_.end(), [p](const auto& q) { return q.Get() == p; }),
                       ports_.end());
          deleted = true;
        });
  }
  UpdateButtons();
  if (deleted) OnControlChanged();
  list_->setFocus();
}

void VPortPrototypeListPropPage_AR4::OnCopy() {
  if (!list_ || !GetDlgData() || GetDlgData()->IsReadOnly()) return;
  QString last;
  for (int row : list_->GetSelectedRows()) {
    VPortPrototypeDlgData* source = RowPort(row);
    if (!source) continue;
    const QString name = MakeUniqueName(TakenNames(), source->GetName());
    if (name.isEmpty()) continue;
    VSmartPtr<VDialogData> copy = source->Clone();
    auto* port = dynamic_cast<VPortPrototypeDlgData*>(copy.Get());
    if (!port) continue;
    port->SetElement(nullptr);
    port->SetName(name);
    port->SetComponentTypeDlgData(GetDlgData().Get());
    if (!port->Store()) continue;
    last = name;
  }
  if (last.isEmpty()) return;
  DataToControls(true);
  SelectPortByName(last);
  OnControlChanged();
  list_->setFocus();
}

void VPortPrototypeListPropPage_AR4::OnProperties() {
  if (!list_ || list_->GetSelectedRows().size() != 1) return;
  VPortPrototypeDlgData* port = RowPort(list_->GetFirstSelectedRow());
  if (!port) return;
  if (!port->HasElement()) return;
  // The port's own sheet over its element, as the library opens it: its OK writes the port
  // (inside the component type sheet's change set, so Cancel there still drops it).
  const mr::com::ComPtr<mr::objsrv::IElement> element = port->GetElement();
  if (RunPropertySheet(element.Get(), mr::objsrv::kind::kPortPrototype, this, nullptr, -1,
                       !GetDlgData()->IsReadOnly() && !port->IsReadOnly()) != kModalOk)
    return;
  QString name;
  {
    VWspReadAccess access;
    element->GetShortName(&name);
  }
  DataToControls(true);
  SelectPortByName(name);
  OnControlChanged();
}

void AddPortPrototypeListPages(VComponentTypePropSheet* sheet, int realization, bool serviceProxy,
                               std::vector<VMerovanDataPropPage*>* owned) {
  auto add = [&](int category) {
    auto* page = new VPortPrototypeListPropPage_AR4(sheet->GetDlgData(), category);
    owned->push_back(page);
    sheet->AddDataPage(page);
    return page;
  };
  const int r = realization;
  using namespace mr::objsrv::kind;
  if (r == kApplicationComponentKind || r == kSensorActuatorComponentKind || r == kCompositionKind ||
      r == kServiceComponentKind || r == kNvBlockComponentKind)
    add(0);
  VMerovanDataPropPage* service = nullptr;
  if (r == kApplicationComponentKind || r == kSensorActuatorComponentKind || r == kServiceComponentKind) service = add(1);
  if ((r == kApplicationComponentKind || r == kSensorActuatorComponentKind || r == kCompositionKind ||
       r == kParameterComponentKind) &&
      !serviceProxy)
    add(2);
  if (service && r == kServiceComponentKind) sheet->SetStartPage(sheet->GetPageIndex(service));
}
