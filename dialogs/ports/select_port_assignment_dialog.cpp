/*
 * Lists ports or port interfaces in a table, filters them and assigns the chosen ones to the
 * needs. The concrete dialog's constructor calls CollectRows once to fill rows_; FillList then
 * shows a subset, and each list row carries its index into rows_ as item data. OnOK follows those
 * indexes back, makes a port where a row has none, and hands each port to Assign.
 * VPortAssignmentDlg keeps this flow, while VSelectPortAssignmentDlg answers the virtual questions
 * from its needs_, mostly from the first one.
 */
#include "dialogs/ports/select_port_assignment_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "core/bo/identity.h"
#include "platform/gui/report_list.h"
#include "platform/gui/wildcard_filter.h"
#include "util/string_resources.h"

using namespace model_names;
namespace pa = port_assign;

namespace {

// The texts of the three check boxes are placeholders: OnInitDialog replaces them with resource
// strings.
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
  // ",22,Port Prototype,150" splits into four parts and gives column 0 with an empty header and
  // width 22, then column 1 "Port Prototype" with width 150. A last part without a partner is
  // ignored, and a width that is no number becomes 0.
  const QStringList parts = spec.split(u',');
  for (int i = 0, column = 0; i + 1 < parts.size(); i += 2, ++column)
    list->InsertColumn(column, parts[i].trimmed(), parts[i + 1].trimmed().toInt());
}

// One module name per need kind that uses the interface, joined with commas; an interface no need
// kind uses gives an empty text.
QString ModulesOf(const QString& interfaceName) {
  QStringList modules;
  for (int k : GetServiceInterfaceTemplates().GetNeedKindsOfInterface(interfaceName))
    modules << need_kind::BswModuleOf(k);
  return modules.join(QStringLiteral(", "));
}

// Each control character becomes one blank, so a line break of "\r\n" leaves two. Without this a
// multi-line description would not fit the single line of a list row.
QString OneLine(const QString& text) {
  QString out = text;
  return out.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1F]")), QStringLiteral(" "));
}

// A failed read throws; a description that was never set comes back as an empty text.
QString DescriptionOf(IElement* iface) {
  QVariant description;
  ThrowIfFailed(iface->GetProperty(Prop::Description, &description));
  return OneLine(description.toString());
}

}  // namespace

std::span<const VControlSpec> port_assign::Controls() { return kPortAssignmentControls; }

// ---- the dialog ------------------------------------------------------------------------------

VPortAssignmentDlg::VPortAssignmentDlg(int mode, QWidget* parent)
    : VTableDialog(pa::kTemplate, mode == pa::kNewPorts ? QStringLiteral("Select Port Interfaces") : QStringLiteral("Select Port Prototypes"),
                   kPortAssignmentControls, VDlgButtons::OkCancel, parent, true),
      mode_(mode) {}

// The row is pushed only after all reads succeeded, so a throwing read leaves no half-filled row.
// The port is held as a raw pointer and has to outlive the dialog's use of it.
void VPortAssignmentDlg::AddPortRow(VPortPrototypeDlgData* port, IElement* iface) {
  Row row;
  row.port = port;
  row.portInterface = iface;
  row.name = port->GetName();
  ThrowIfFailed(iface->GetShortName(&row.interfaceName));
  row.modules = ModulesOf(row.interfaceName);
  row.description = DescriptionOf(iface);
  row.direction = port->GetDirection();
  rows_.push_back(row);
}

// port stays null, which tells OnOK to make one, and direction stays -1. name and interfaceName
// get the same text so that the filter and Related can read interfaceName in both modes.
void VPortAssignmentDlg::AddInterfaceRow(IElement* iface) {
  Row row;
  row.portInterface = iface;
  ThrowIfFailed(iface->GetShortName(&row.name));
  row.interfaceName = row.name;
  row.modules = ModulesOf(row.name);
  row.description = DescriptionOf(iface);
  rows_.push_back(row);
}

// Calls the pure virtual Type(), so it must run from the concrete class's constructor body, after
// the members Type() reads are set; the base constructor is too early. Rows are appended without
// clearing, so a second call would list everything twice.
void VPortAssignmentDlg::CollectRows(int portCategory, const InterfaceTest& newPortFits, const InterfaceTest& portFits) {
  VComponentTypeDlgData* type = Type();
  if (!type) return;
  VWspReadAccess read;
  if (mode_ == pa::kNewPorts) {
    ComPtr<VModel> model = GetDataManager()->GetModel();
    if (!model) return;
    ComPtr<mr::objsrv::ICollection> all;
    ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &all));
    for (const ComPtr<IElement>& iface : vmodel::Items(all.Get()))
      if (newPortFits(iface.Get())) AddInterfaceRow(iface.Get());
    return;
  }
  // Ports whose interface reference yields no element are left out, so each collected row has an
  // interface.
  for (const auto& p : type->GetPortPrototypes(portCategory))
    if (const ComPtr<IElement> iface = p->portInterface.Element(); iface && portFits(iface.Get()))
      AddPortRow(p.Get(), iface.Get());
}

// The Type() test comes first because NeedText reads the first need, which exists only when Type()
// is not null. FillList comes last, as it reads the boxes and columns set up here.
void VPortAssignmentDlg::OnInitDialog() {
  if (!Type()) return;
  ControlAs<QLineEdit>(pa::kNeedEdit)->setText(NeedText());
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  list->AttachSortHeader();
  // The column string has to match what FillList writes: an empty column 0 followed by three texts
  // for new ports or four for existing ones.
  SetColumns(list, LoadResourceString(mode_ == pa::kNewPorts ? 8104 : 8105));
  auto* related = ControlAs<QCheckBox>(pa::kRelatedOnly);
  related->setText(LoadResourceString(RelatedTextId()));
  related->setChecked(RelatedAtFirst());
  auto* showP = ControlAs<QCheckBox>(pa::kShowProvide);
  auto* showR = ControlAs<QCheckBox>(pa::kShowRequire);
  showP->setText(LoadResourceString(36379));
  showR->setText(LoadResourceString(36380));
  // New ports face the way their role says: the sides filter existing ports only.
  for (QCheckBox* box : {showP, showR}) {
    box->setChecked(true);
    box->setEnabled(mode_ != pa::kNewPorts);
  }
  // Typing in the filter edit does not refill the list by itself; the Filter button or the return
  // key does.
  for (int id : {pa::kRelatedOnly, pa::kShowProvide, pa::kShowRequire, pa::kFilter}) OnClicked(id, [this] { FillList(); });
  connect(ControlAs<QLineEdit>(pa::kFilterEdit), &QLineEdit::returnPressed, this, [this] { FillList(); });
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  FillList();
}

// Item data, not the list position, leads to the row, because filtering and sorting make the two
// differ.
std::vector<int> VPortAssignmentDlg::ShownRows() const {
  std::vector<int> out;
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  for (int r = 0; list && r < list->GetItemCount(); ++r) out.push_back(list->GetItemData(r).toInt());
  return out;
}

// Rebuilds the list from rows_, which stays unchanged. The selection is rebuilt too, from the
// current assignments and not from what was selected before.
void VPortAssignmentDlg::FillList() {
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  if (!list || !Type()) return;
  VWspReadAccess read;
  const bool relatedOnly = ControlAs<QCheckBox>(pa::kRelatedOnly)->isChecked();
  const bool showP = ControlAs<QCheckBox>(pa::kShowProvide)->isChecked();
  const bool showR = ControlAs<QCheckBox>(pa::kShowRequire)->isChecked();
  const VTypedFilter filter(ControlAs<QLineEdit>(pa::kFilterEdit)->text().trimmed());
  // Runs only when the box is checked, and before the first call of Related, so that a subclass
  // can prepare what Related looks up.
  if (relatedOnly) PrepareRelated();
  list->DeleteAllItems();
  list->clearSelection();
  for (int i = 0; i < int(rows_.size()); ++i) {
    const Row& r = rows_[i];
    if (relatedOnly && !Related(r)) continue;
    if (mode_ != pa::kNewPorts) {
      // A port facing both ways (2) disappears only when both boxes are off. With P-Ports off and
      // R-Ports on, direction 0 is hidden while 1 and 2 stay.
      if (!showP && r.direction == 0) continue;
      if (!showR && r.direction == 1) continue;
      if (!showP && !showR && r.direction == 2) continue;
    }
    // The filter looks at the interface name in both modes, not at the port's name.
    if (!filter.Accepts(r.interfaceName.trimmed())) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
    const QStringList texts = mode_ == pa::kNewPorts ? QStringList{r.name, r.modules, r.description}
                                                     : QStringList{r.name, r.interfaceName, r.modules, r.description};
    for (int c = 0; c < texts.size(); ++c) list->InsertOrSetItem(row, c + 1, texts[c]);
    list->SetItemData(row, i);
  }
  // Done in a second pass over the finished list, reading each index back from the item data. Rows
  // for new ports have no port yet and so are never preselected.
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const Row& r = rows_[list->GetItemData(row).toInt()];
    if (r.port && IsAssigned(r.port))
      list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// An empty selection closes the dialog as cancelled. Otherwise ports are only added to the needs:
// an assigned port the user deselects is not taken away here.
void VPortAssignmentDlg::OnOK() {
  auto* list = ControlAs<VAdvancedListCtrl>(pa::kList);
  const QList<int> selected = list ? list->GetSelectedRows() : QList<int>();
  if (selected.isEmpty()) {
    done(IDCANCEL);
    return;
  }
  VComponentTypeDlgData* type = Type();
  if (!type || !type->HasElement()) return;
  VWspReadAccess read;
  for (int listRow : selected) {
    // A reference, because the port made below is written back into the row.
    Row& r = rows_[list->GetItemData(listRow).toInt()];
    if (!r.portInterface) continue;
    if (!r.port) {
      // A new port of the type, named after the row and the need, in a name no port has.
      const QString base = NewPortBase(r) + NewPortSuffix();
      QString name;
      ComPtr<VModel> model = GetDataManager()->GetModel();
      if (!model || FAILED(model->ProposeElementName(kind::kPortPrototype, base, type->GetElement().Get(), 128, &name)))
        name = base;
      // The proposed name is also checked, ignoring case, against the ports in the dialog data,
      // since ports not yet stored are unknown to the model. If "X_Need" is taken, "X_Need1" and
      // then "X_Need2" are tried; the number always goes on base, not on the proposed name.
      QStringList taken;
      for (const auto& p : type->GetPortPrototypes(-1)) taken << p->GetName();
      for (int n = 1; taken.contains(name, Qt::CaseInsensitive); ++n) name = base + QString::number(n);
      const int category = NewPortCategory();
      VSmartPtr<VPortPrototypeDlgData> port =
          VPortPrototypeDlgData::NewPortOf(VDataManager::WrapObject(type->GetElement().Get()), category);
      port->SetComponentTypeDlgData(type);
      port->SetName(name);
      VSmartPtr<VDataItemDlgData> reference(new VDataItemDlgData(VDataManager::WrapObject(r.portInterface.Get())));
      reference->Load();
      port->SetPortInterface(reference);
      port->SetDirection(NewPortDirection(r));
      type->AddPortPrototype(category, port.Get());
      // The row and chosen_ keep only raw pointers, and the local smart pointer ends with this
      // block, so they rely on the type holding the port it was just given.
      r.port = port.Get();
    }
    Assign(r.port);
    // The first NvM service interface given decides the class of those proposed next.
    GetServiceInterfaceTemplates().SetNvMApiClassIfUnset(GetNvMInterfaceApiClass(r.interfaceName));
    chosen_.push_back(r.port);
  }
  done(IDOK);
}

// ---- the service needs' kind -----------------------------------------------------------------

VSelectPortAssignmentDlg::VSelectPortAssignmentDlg(std::vector<VServiceNeedsDlgData*> needs, int mode, QWidget* parent)
    : VPortAssignmentDlg(mode, parent), needs_(std::move(needs)) {
  // Null needs go first, as the methods below use the remaining ones unchecked.
  std::erase(needs_, nullptr);
  // Takes any service interface, and of the others those of kind 2 (client/server) or 5 (NV data).
  const auto serviceClientServerOrNvData = [](IElement* iface) {
    QVariant service, interfaceKind;
    ThrowIfFailed(iface->GetProperty(Prop::IsService, &service));
    ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &interfaceKind));
    return service.toBool() || interfaceKind.toInt() == 2 || interfaceKind.toInt() == 5;
  };
  // Existing ports need no interface test, because category 1 already narrows them down.
  CollectRows(1, serviceClientServerOrNvData, [](IElement*) { return true; });
}

// The first need stands for all: new ports are made in its component type and then assigned to
// every need.
VComponentTypeDlgData* VSelectPortAssignmentDlg::Type() const {
  return needs_.empty() ? nullptr : needs_.front()->GetComponentTypeDlgData();
}

QString VSelectPortAssignmentDlg::NeedText() const {
  return needs_.size() > 1 ? QStringLiteral("<multiple>") : needs_.front()->GetName();
}

int VSelectPortAssignmentDlg::RelatedTextId() const { return mode_ == pa::kNewPorts ? 16780 : 16781; }

// A result of 0 means a template was found for the first need's kind; the template itself is not
// used here.
bool VSelectPortAssignmentDlg::Related(const Row& row) const {
  VServiceInterfaceTemplate t;
  return GetServiceInterfaceTemplates().FindTemplateForName(needs_.front()->GetNeedKind(), row.interfaceName, t) == 0;
}

// Being assigned to one of the needs is enough. Ports match by pointer, or by model object when
// both have an element, so a port not yet stored matches only by pointer.
bool VSelectPortAssignmentDlg::IsAssigned(const VPortPrototypeDlgData* port) const {
  return std::any_of(needs_.begin(), needs_.end(), [&](VServiceNeedsDlgData* n) {
    const auto& ports = n->GetAssignedPorts();
    return std::any_of(ports.begin(), ports.end(), [&](const auto& a) {
      return a.port.Get() == port || (a.port && a.port->HasElement() && port->HasElement() &&
                                      ModelObjectEqual(a.port->GetElement().Get(), port->GetElement().Get()));
    });
  });
}

// A template match gives the template's search text; otherwise the interface name is used, so
// interface "Foo" and need "Bar" lead to "Foo_Bar".
QString VSelectPortAssignmentDlg::NewPortBase(const Row& row) const {
  VServiceInterfaceTemplate t;
  const bool standard = GetServiceInterfaceTemplates().FindTemplateForName(needs_.front()->GetNeedKind(), row.interfaceName, t) == 0;
  return standard ? VServiceInterfaceTemplates::SearchTextOf(t) : row.interfaceName;
}

// Provide (0) only when a template is found and says 0; a missing template or another direction
// gives require (1). t is read only after a match.
int VSelectPortAssignmentDlg::NewPortDirection(const Row& row) const {
  VServiceInterfaceTemplate t;
  const bool standard = GetServiceInterfaceTemplates().FindTemplateForName(needs_.front()->GetNeedKind(), row.interfaceName, t) == 0;
  return standard && t.direction == 0 ? 0 : 1;
}

// Named after the last need.
QString VSelectPortAssignmentDlg::NewPortSuffix() const { return u'_' + needs_.back()->GetName(); }

void VSelectPortAssignmentDlg::Assign(VPortPrototypeDlgData* port) {
  for (VServiceNeedsDlgData* n : needs_) n->AddPortAssignment(port);
}
