/*
 * Lists port blueprints or component ports together with the maps that link them, and runs
 * commands on the selected rows. The mapping controller's indexes supply the rows; Refresh filters
 * them, gathers their check messages for the colouring and gives each list item an index into
 * rows_. Commands receive the selection as pairs of element and map, alter the model inside a
 * change set and announce the result by broadcast, and it is these messages that make the view
 * reload. Mode and filters are static and thus shared by all instances, and a mode switch is
 * itself a message that the view answers in OnNotify.
 */
#include "editors/mapping/blueprint/blueprint_mapping_view.h"

#include "core/object/menu.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/com/comerror.h"
#include "platform/gui/dialog_toolbar.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/string_resources.h"
#include "util/unique_names.h"

using namespace model_names;
namespace bm = blueprint_map;

namespace {

// Follows one reference. A null element, a failed call and a reference that is not set all give
// null, so callers have just one case to test.
ComPtr<IElement> BpBlueprintRefOf(IElement* e, Prop p) {
  ComPtr<IElement> out;
  if (!e || FAILED(e->GetReference(p, &out))) return nullptr;
  return out;
}


// The interface's name, "???" for an element without one.
QString BpInterfaceName(IElement* e) {
  const ComPtr<IElement> iface = BpBlueprintRefOf(e, Prop::PortInterface);
  return iface ? vmodel::ShortName(iface.Get()) : QStringLiteral("???");
}

// Each severity gets a bit of its own, so the messages of an element can be combined with OR: an
// error and an info give 5. An unknown severity adds nothing.
int BpSeverityFlag(int severity) {
  switch (severity) {
    case mr::objsrv::kSeverityError: return 1;
    case mr::objsrv::kSeverityWarning: return 2;
    case mr::objsrv::kSeverityInfo: return 4;
    default: return 0;
  }
}

// The flags of the element's messages of the last check (only those of the number when given).
int BpMessageFlags(IElement* e, int number = -1) {
  ComPtr<mr::objsrv::ICheckMessageList> list;
  // An element without a message list counts as one without messages.
  if (!e || !GetCheckInfoMessagesOfElement(e, false, &list) || !list) return 0;
  int flags = 0;
  for (const auto& m : CheckMessagesOf(list.Get())) {
    const VCheckMessageInfo info = CheckMessageInfoOf(m.Get());
    if (number < 0 || info.number == number) flags |= BpSeverityFlag(info.severity);
  }
  return flags;
}

// The worst severity is tested first: flags of 6, a warning and an info, give the colour of the
// warning. Without flags the colour is invalid, which callers take as a sign to leave the colour
// alone.
QColor BpCheckColour(int flags) {
  if (flags & 1) return QColor(255, 0, 0);
  if (flags & 2) return QColor(255, 200, 50);
  if (flags & 4) return QColor(20, 20, 255);
  return QColor();
}

// Rows drawn in the colour of their worst check message.
class VBpCheckColourDelegate : public VReportRowDelegate {
 public:
  VBpCheckColourDelegate(VAdvancedListCtrl* list, VBlueprintMappingView* view) : VReportRowDelegate(list), view_(view) {}
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    VReportRowDelegate::initStyleOption(option, index);
    const QColor c = BpCheckColour(view_->RowCheckState(index.row()));
    // Runs after the base class has set up the option, so the check colour replaces its text
    // colour; a row without messages keeps what the base class chose.
    if (c.isValid()) option->palette.setColor(QPalette::Text, c);
  }

 private:
  // Not owned. The view's destructor gives the list another delegate before this pointer becomes
  // stale.
  VBlueprintMappingView* view_;
};

// The two buttons' pictures: a blueprint sheet and a port square.
QImage BpModeButtonStrip() {
  // Two pictures of 24 by 24 pixels side by side: the blueprint starts at x = 0, the port at x =
  // 24, in the order in which the toolbar's buttons are listed.
  QImage strip(48, 24, QImage::Format_RGB32);
  strip.fill(QColor(0, 255, 0));
  QPainter p(&strip);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(20, 60, 160), 1.5));
  p.setBrush(QColor(200, 220, 255));
  p.drawRect(QRectF(4.5, 3.5, 15, 17));
  for (int y = 8; y <= 16; y += 4) p.drawLine(QPointF(7, y), QPointF(17, y));
  p.setBrush(QColor(240, 240, 240));
  p.setPen(QPen(QColor(60, 60, 60), 1.5));
  p.drawRect(QRectF(27.5, 4.5, 12, 15));
  p.setBrush(QColor(20, 60, 160));
  p.drawRect(QRectF(37.5, 9.5, 6, 5));
  return strip;
}

VSmartPtr<VDataItem> BpWrapRowElement(IElement* e) { return e ? VDataManager::WrapObject(e) : nullptr; }

// Every element of the kind, as the selection dialogs offer them.
VDataItemSet BpItemsOfKind(int k) {
  // Without a model, or when the query fails, the set stays empty. Elements that cannot be wrapped
  // are left out.
  VDataItemSet items;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  ComPtr<mr::objsrv::ICollection> all;
  if (!model || FAILED(model->GetElementsOfKind(k, &all)) || !all) return items;
  for (const ComPtr<IElement>& e : vmodel::Items(all.Get()))
    if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(e.Get())) items.insert(item);
  return items;
}

// The maps of the port in the controller's order: at most one is re-pointed by the port data.
bool BpAskAndMapPort(const VSmartPtr<VDataItem>& portItem, const VSmartPtr<VDataItemDlgData>& blueprint,
                   VCreateNotifyMessage* created, VPropertyNotifyMessage* changed) {
  // The result tells the loop in MapToBlueprint whether to go on with the next port. It is true as
  // well for a port that already had the chosen blueprint, and false ends the loop.
  VSmartPtr<VPortPrototypeDlgData> port(new VPortPrototypeDlgData(portItem));
  if (!port->Load()) return false;
  const ComPtr<IElement> element = portItem->GetObject();
  bool hadMap = false;
  for (const ComPtr<IElement>& map : VBlueprintMappingController::Instance().GetBlueprintInfo(element.Get())) {
    hadMap = true;
    // Already derived from the chosen blueprint: nothing to ask or change.
    if (ModelObjectEqual(BpBlueprintRefOf(map.Get(), Prop::Blueprint).Get(), blueprint->GetObject().Get())) return true;
  }
  // The new blueprint is set before Validate, which has to judge the new state. A result of -1 is
  // the only one that lets the change through.
  port->SetBlueprint(blueprint);
  // Asks the change (8736) and refuses without a writable default set, as the port's sheet does.
  if (port->Validate() != -1) return false;
  RunInChangeSet([&] {
    // A Store that returns false is turned into an exception, so the failure leaves the change set
    // as an error instead of passing for success.
    if (!port->Store()) mr::com::ThrowIfFailed(E_FAIL);
  });
  const ComPtr<IElement> map = port->GetBlueprintMap();
  // Only a port that had no map before has a new one to announce. For a port that was already
  // mapped, just the change of the port is reported.
  if (map && !hadMap) created->AddItem(VDataManager::WrapObject(map.Get()), true);
  changed->AddPropertyItem(portItem, true, false);
  return true;
}

}  // namespace

// Mode 0 lists blueprints and mode 1 ports; any other mode gives no rows. An element gets one row
// for each usable map, or a single row with a null map: a blueprint mapped to two ports takes two
// rows, an unmapped one takes one.
std::vector<VBlueprintMappingRow> GetBlueprintMappingRows(int mode) {
  std::vector<VBlueprintMappingRow> rows;
  if (mode != 0 && mode != 1) return rows;
  VBlueprintMappingController& c = VBlueprintMappingController::Instance();
  const auto& index = mode == 0 ? c.GetBlueprintIndex() : c.GetPortPrototypeIndex();
  for (const auto& [key, entry] : index) {
    // The size before the loop shows afterwards whether any map produced a row. An element whose
    // maps were all skipped still appears once, as unmapped.
    const std::size_t before = rows.size();
    for (const ComPtr<IElement>& map : entry.maps) {
      const ComPtr<IElement> port = BpBlueprintRefOf(map.Get(), Prop::DerivedElement);
      if (!port) continue;
      // In port mode a map needs a blueprint, and the port it refers to must be the very element
      // of the entry.
      if (mode == 1 && (!BpBlueprintRefOf(map.Get(), Prop::Blueprint) || !ModelObjectEqual(port.Get(), entry.element.Get())))
        continue;
      rows.push_back({entry.element, map});
    }
    if (rows.size() == before) rows.push_back({entry.element, nullptr});
  }
  return rows;
}

// ---- command items ----------------------------------------------------------------------------

bool VCommandItemBlueprintMapping::BuildContextMenu(VMenu* menu) {
  // Without a menu there is nothing to fill, and false tells the caller so. An unknown mode adds
  // no entries but returns true.
  if (!menu) return false;
  if (viewMode_ != 0 && viewMode_ != 1) return true;
  // Inserting at 0 puts each entry above the earlier ones, so the code has to be read from the
  // bottom up. In blueprint mode the menu starts with the two new-port commands, followed by unmap
  // and admin data; in port mode the map command stands directly above unmap.
  menu->InsertCommand(0, bm::kAdminData, LoadResourceString(42015));
  menu->AppendCommand(bm::kProperties, LoadResourceString(6008));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, bm::kUnmap, LoadResourceString(bm::kUnmapText));
  if (viewMode_ == 0) {
    menu->InsertSeparator(0);
    menu->InsertCommand(0, bm::kNewRPort, LoadResourceString(bm::kNewRPortText));
    menu->InsertCommand(0, bm::kNewPPort, LoadResourceString(bm::kNewPPortText));
  } else {
    menu->InsertCommand(0, bm::kMapTo, LoadResourceString(bm::kMapToText));
  }
  return true;
}

bool VCommandItemBlueprintMapping::IsEnabled(unsigned id) {
  switch (id) {
    case bm::kNewRPort:
    case bm::kNewPPort:
    case bm::kProperties:
    case bm::kAdminData: return selection_.size() == 1;
    // One mapped row in the selection is enough, because Unmap passes over the unmapped ones.
    case bm::kUnmap:
      for (const VSelectionEntry& e : selection_)
        if (e.context && e.context->GetTypeId() == kind::kBlueprintMapping) return true;
      return false;
    // Enabled whatever is selected; MapToBlueprint makes its own checks and skips rows that are
    // not ports.
    case bm::kMapTo:
    case 42004: return true;
    default: return false;
  }
}

bool VCommandItemBlueprintMapping::Execute(unsigned id, VWindowHandle parent) {
  try {
    switch (id) {
      case bm::kNewRPort: return NewPortFromBlueprint(true, parent);
      case bm::kNewPPort: return NewPortFromBlueprint(false, parent);
      case bm::kUnmap: return Unmap();
      case bm::kMapTo: return MapToBlueprint(parent);
      case bm::kProperties: return RowProperties(parent);
      // Admin data has no case of its own and goes to the base class, like every other id not
      // listed here.
      default: return VCommandItem::Execute(id, parent);
    }
  } catch (const mr::com::ComError& e) {
    // The model refused (a read-only file, a lock): nothing of the command stays.
    ReportComError(e);
    return true;
  }
}

// Creates a port in a component type chosen by the user, with the blueprint's interface, and maps
// it to the blueprint. Each early exit returns true, since the command is handled even when
// nothing is created.
bool VCommandItemBlueprintMapping::NewPortFromBlueprint(bool required, VWindowHandle parent) {
  if (selection_.size() != 1) return true;
  VBlueprintMappingController& mappings = VBlueprintMappingController::Instance();
  // Checked before the dialog opens, so the user does not choose a component type for a port that
  // could not be mapped.
  if (!mappings.HasWritableDefaultMappingSet()) {
    ShowErrorMessage(bm::kCreateRefused);
    return true;
  }
  const ComPtr<IElement> blueprint = selection_.front().object ? selection_.front().object->GetObject() : nullptr;
  if (!blueprint || vmodel::TypeId(blueprint.Get()) != kind::kPortPrototypeBlueprint) return true;
  VDataItemSet types = BpItemsOfKind(kind::kComponentType);
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  VDataItemSet chosen;
  if (RunDataSelectDialog({&types, config, QString(), parent}, &chosen) != IDOK) return true;
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage);
  if (chosen.size() != 1) {
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
    return true;
  }
  const ComPtr<IElement> type = (*chosen.begin())->GetObject();
  const ComPtr<IElement> iface = BpBlueprintRefOf(blueprint.Get(), Prop::PortInterface);
  if (!type || !iface) return true;
  VWspReadAccess access;
  QStringList used;
  for (const ComPtr<IElement>& port : vmodel::Children(type.Get(), kind::kPortPrototype)) used << vmodel::ShortName(port.Get());
  // The new port takes the blueprint's name, adapted where a port of the same component type
  // already uses it. Without a usable name nothing is created.
  const QString name = MakeUniqueName(used, vmodel::ShortName(blueprint.Get()));
  if (name.isEmpty()) return true;
  // The port and its map, or neither.
  RunInChangeSet([&] {
    VSmartPtr<VDataItem> port = GetDataManager()->CreateElement(kind::kPortPrototype, type.Get(), name,
                                                                 {required ? 1 : 0, iface.Get()});
    const ComPtr<IElement> element = port ? port->GetObject() : nullptr;
    // Both tests inside the change set throw instead of returning, as a plain return would look
    // like success and could leave a port without its map.
    if (!element) mr::com::ThrowIfFailed(E_FAIL);
    const ComPtr<IElement> map = mappings.CreateMapping(mappings.DefaultMappingSet().Get(), blueprint.Get(), element.Get());
    if (!map) mr::com::ThrowIfFailed(E_FAIL);
    message->AddItem(port, true);
    message->AddItem(VDataManager::WrapObject(map.Get()), true);
  });
  // Sent after the change set has closed, when the port and its map both exist. The message was
  // filled inside it, where the new items are at hand.
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Deletes the maps of the selected rows; the blueprints and ports stay. Rows without a map are
// skipped, and when none has one, no message is sent.
bool VCommandItemBlueprintMapping::Unmap() {
  std::vector<VSmartPtr<VDataItem>> maps;
  for (const VSelectionEntry& e : selection_)
    if (e.context && e.context->GetTypeId() == kind::kBlueprintMapping) maps.push_back(e.context);
  if (maps.empty()) return true;
  VSmartPtr<VPreDeleteNotifyMessage> before(new VPreDeleteNotifyMessage);
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  for (const VSmartPtr<VDataItem>& m : maps) {
    before->AddItem(m, true);
    // The parent is asked for while the map still exists, as the delete message has to name it
    // after the deletion.
    deleted->AddDeletedItem(m, m->GetParentItem());
  }
  // Listeners get this first message while the maps are still in place, and the second one when
  // they are gone.
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(before.Get()));
  // Every map goes, or none: a map in a read-only file keeps them all.
  RunInChangeSet([&] {
    for (const VSmartPtr<VDataItem>& m : maps) mr::com::ThrowIfFailed(m->GetObject()->Delete());
  });
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(deleted.Get()));
  return true;
}

// Asks once for a blueprint and then maps the selected ports to it one after the other.
bool VCommandItemBlueprintMapping::MapToBlueprint(VWindowHandle parent) {
  VBlueprintMappingController& mappings = VBlueprintMappingController::Instance();
  if (!mappings.DefaultMappingSet()) {
    ShowErrorMessage(bm::kMapRefused);
    return true;
  }
  VSmartPtr<VCreateNotifyMessage> created(new VCreateNotifyMessage);
  VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
  VDataItemSet blueprints = BpItemsOfKind(kind::kPortPrototypeBlueprint);
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  // Only the first selected row decides the preselection, even when other rows are mapped to other
  // blueprints. If that row is unmapped, nothing is preselected.
  if (!selection_.empty() && selection_.front().context) {
    const ComPtr<IElement> map = selection_.front().context->GetObject();
    if (vmodel::TypeId(map.Get()) != kind::kBlueprintMapping) return true;
    if (const ComPtr<IElement> current = BpBlueprintRefOf(map.Get(), Prop::Blueprint))
      config->Preselection().insert(vmodel::Key(current.Get()));
  }
  VDataItemSet chosen;
  if (RunDataSelectDialog({&blueprints, config, QString(), parent}, &chosen) != IDOK) return true;
  // Every way out after the dialog was confirmed, except a blueprint that fails to load, sends
  // both messages, so they are sent from one place.
  const auto broadcast = [&] {
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(created.Get()));
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(changed.Get()));
  };
  if (chosen.size() != 1) {
    broadcast();
    return true;
  }
  VSmartPtr<VDataItemDlgData> blueprint(new VDataItemDlgData(*chosen.begin()));
  if (!blueprint->Load()) return true;
  // Each port is stored in a change set of its own. This is why stopping at the third port leaves
  // the first two mapped.
  for (const VSelectionEntry& e : selection_) {
    if (!e.object || e.object->GetTypeId() != kind::kPortPrototype) continue;
    // A No keeps the ports mapped before it; they are announced.
    if (!BpAskAndMapPort(e.object, blueprint, created.Get(), changed.Get())) break;
  }
  broadcast();
  return true;
}

bool VCommandItemBlueprintMapping::RowProperties(VWindowHandle parent) {
  if (selection_.size() != 1 || !selection_.front().object) return true;
  const ComPtr<IElement> element = selection_.front().object->GetObject();
  const int type = vmodel::TypeId(element.Get());
  // The kind of the element has to fit the mode the selection was made in; otherwise no sheet
  // opens.
  if ((viewMode_ == 0 && type == kind::kPortPrototypeBlueprint) || (viewMode_ == 1 && type == kind::kPortPrototype))
    RunPropertySheet(element.Get(), type, static_cast<QWidget*>(parent));
  return true;
}

bool VCommandItemBlueprintMappingEditor::UpdateCommandUI(VCommandUI* ui) {
  if (!ui || (ui->id != bm::kBlueprintMode && ui->id != bm::kPortMode)) return false;
  ui->enabled = true;
  return true;
}

bool VCommandItemBlueprintMappingEditor::IsChecked(unsigned id) const {
  return (id == bm::kBlueprintMode && viewMode_ == 0) || (id == bm::kPortMode && viewMode_ == 1);
}

bool VCommandItemBlueprintMappingEditor::Execute(unsigned id, VWindowHandle) {
  if (id != bm::kBlueprintMode && id != bm::kPortMode) return false;
  // Only asks for the switch. The static mode changes when the message reaches a view's OnNotify,
  // which compares it with the same two command ids.
  VSmartPtr<VSwitchViewNotifyMessage> message(new VSwitchViewNotifyMessage);
  message->AddView(int(id));
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// ---- the view ----------------------------------------------------------------------------------

int VBlueprintMappingView::viewMode = 0;
// Being static, mode and filters carry over to a view that is opened later. Each mode has its own
// filter, with the values 0 for all rows, 1 for mapped and 2 for unmapped ones.
int VBlueprintMappingView::blueprintFilter = 0;
int VBlueprintMappingView::portPrototypeFilter = 0;

VBlueprintMappingView::VBlueprintMappingView(QWidget* parent) : VEditorView(parent) {
  setObjectName(QStringLiteral("VBlueprintMappingView"));
  toolbar_ = new VDialogToolbar(this);
  toolbar_->setObjectName(QString::number(bm::kToolbarPlace));
  toolbar_->setOrientation(Qt::Vertical);
  toolbar_->gripperSwitch = false;
  toolbar_->bottomLineSwitch = false;
  toolbar_->CreateInWindow(this, VDialogToolbar::kChildId, BpModeButtonStrip(),
                           {{int(bm::kBlueprintMode), LoadResourceString(int(bm::kBlueprintMode))},
                            {int(bm::kPortMode), LoadResourceString(int(bm::kPortMode))}});
  for (unsigned id : {bm::kBlueprintMode, bm::kPortMode})
    if (QAction* a = toolbar_->ActionOf(int(id))) a->setCheckable(true);
  // Toolbar clicks take the same path as menu commands; code 0 means run.
  connect(toolbar_, &VDialogToolbar::commandTriggered, this, [this](int id) { RouteCommand(id, 0); });
  auto* group = new QGroupBox(QStringLiteral("Filter"), this);
  group->setObjectName(QString::number(bm::kFilterGroup));
  filter_ = new QComboBox(group);
  filter_->setObjectName(QString::number(bm::kFilter));
  filter_->addItems({QStringLiteral("Show All"), QStringLiteral("Show Mapped Only"), QStringLiteral("Show Unmapped Only")});
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(filter_);
  groupLayout->addStretch(1);
  list_ = new VSelectionNotifyListCtrl(this, this);
  list_->setObjectName(QString::number(bm::kList));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->setItemDelegate(new VBpCheckColourDelegate(list_, this));
  list_->AttachSortHeader();
  list_->SortByColumn(0, true);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] {
    // A double click runs the ordinary properties command, which does nothing unless exactly one
    // row is selected.
    VSmartPtr<VCommandItem> item(new VCommandItemBlueprintMapping(CollectSelection(), viewMode));
    item->Execute(bm::kProperties, this);
  });
  auto* right = new QVBoxLayout;
  right->addWidget(group);
  right->addWidget(list_, 1);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(toolbar_);
  layout->addLayout(right, 1);
  filter_->setCurrentIndex(viewMode == 0 ? blueprintFilter : portPrototypeFilter);
  // This signal comes only from a choice by the user. Setting the index in code, as above and in
  // OnNotify, therefore causes no extra refresh and does not write to the stored filter.
  connect(filter_, &QComboBox::activated, this, &VBlueprintMappingView::OnFilterChanged);
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VBlueprintMappingView::~VBlueprintMappingView() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
  // The list outlives this object by the base destructors and may still paint: its rows lose the
  // colouring, which asks this view.
  list_->setItemDelegate(new VReportRowDelegate(list_));
}

void VBlueprintMappingView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  Refresh(nullptr, 0, nullptr);
}

// Sets the check marks from the shared mode. A checkable action flips its mark on each click, so a
// click on the active mode's button would otherwise leave it unchecked.
void VBlueprintMappingView::UpdateButtons() {
  VCommandItemBlueprintMappingEditor item(viewMode);
  for (unsigned id : {bm::kBlueprintMode, bm::kPortMode})
    if (QAction* a = toolbar_->ActionOf(int(id))) a->setChecked(item.IsChecked(id));
}

void VBlueprintMappingView::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  VWaitCursor wait;
  VWspReadAccess read;
  // The items hold indices into rows_, so selection and items are cleared before the vector is.
  // The columns go as well, because the two modes have different ones.
  DeselectAllListItems(list_);
  list_->DeleteAllItems();
  list_->DeleteAllColumns();
  rows_.clear();
  const bool blueprints = viewMode == 0;
  // The resource holds pairs of caption and width, separated by commas: "Name,120,Interface,90"
  // would give column 0 a width of 120 and column 1 a width of 90. A caption at the end without a
  // width is ignored.
  const QStringList columns = LoadResourceString(blueprints ? bm::kBlueprintColumns : bm::kPortColumns).split(u',');
  for (int i = 0; i + 1 < columns.size(); i += 2) list_->InsertColumn(i / 2, columns[i], columns[i + 1].toInt());
  const int filter = blueprints ? blueprintFilter : portPrototypeFilter;
  const QString none = QStringLiteral("-");
  for (const VBlueprintMappingRow& r : GetBlueprintMappingRows(viewMode)) {
    // Filter 2 drops the rows with a map and filter 1 those without; 0 drops neither.
    if (r.map ? filter == 2 : filter == 1) continue;
    // Starting with dashes means that an unmapped row needs no further work for the columns
    // describing its partner.
    QStringList texts(6, none);
    ShownRow shown{r, 0};
    if (blueprints) {
      texts[0] = vmodel::ShortName(r.element.Get());
      texts[1] = BpInterfaceName(r.element.Get());
      if (r.map) {
        const ComPtr<IElement> port = BpBlueprintRefOf(r.map.Get(), Prop::DerivedElement);
        const ComPtr<IElement> owner = port ? vmodel::Parent(port.Get()) : nullptr;
        const ComPtr<IElement> set = vmodel::Parent(r.map.Get());
        // A map without a port, without the port's owner or outside a mapping set is left out
        // altogether; its row does not turn into an unmapped one.
        if (!port || !owner || vmodel::TypeId(set.Get()) != kind::kBlueprintMappingSet) continue;
        texts[2] = vmodel::ShortName(port.Get());
        texts[3] = vmodel::ShortName(owner.Get());
        texts[4] = BpInterfaceName(port.Get());
        texts[5] = vmodel::ShortName(set.Get());
      }
      shown.checkState = BpMessageFlags(r.element.Get());
      // An error on the blueprint already decides the colour, so the map's messages are read only
      // while there is none.
      if (!(shown.checkState & 1) && r.map) shown.checkState |= BpMessageFlags(r.map.Get());
    } else {
      const ComPtr<IElement> owner = vmodel::Parent(r.element.Get());
      // A port without an owning component type is not shown.
      if (!owner) continue;
      texts[0] = vmodel::ShortName(r.element.Get());
      texts[1] = vmodel::ShortName(owner.Get());
      texts[2] = BpInterfaceName(r.element.Get());
      if (r.map) {
        const ComPtr<IElement> blueprint = BpBlueprintRefOf(r.map.Get(), Prop::Blueprint);
        const ComPtr<IElement> set = vmodel::Parent(r.map.Get());
        if (!blueprint || vmodel::TypeId(set.Get()) != kind::kBlueprintMappingSet) continue;
        texts[3] = vmodel::ShortName(blueprint.Get());
        texts[4] = BpInterfaceName(blueprint.Get());
        texts[5] = vmodel::ShortName(set.Get());
      }
      // Of the port only the blueprint compliance counts.
      shown.checkState = BpMessageFlags(r.element.Get(), 40354) | (r.map ? BpMessageFlags(r.map.Get()) : 0);
    }
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, texts[0]);
    for (int c = 1; c < 6; ++c) list_->InsertOrSetItem(row, c, texts[c]);
    // Sorting changes the position of an item, so the item carries its index into rows_ instead.
    // The size before the push_back below is that index, and rows skipped above use none up.
    list_->SetItemData(row, QVariant::fromValue(qulonglong(rows_.size())));
    rows_.push_back(std::move(shown));
  }
  list_->Resort();
  UpdateButtons();
}

// Translates a position on the screen into the stored row by way of the item's data. A position or
// index out of range gives null, and the pointer is valid until the next Refresh.
const VBlueprintMappingView::ShownRow* VBlueprintMappingView::Shown(int row) const {
  if (row < 0 || row >= list_->GetItemCount()) return nullptr;
  const qulonglong i = list_->GetItemData(row).toULongLong();
  return i < rows_.size() ? &rows_[i] : nullptr;
}

int VBlueprintMappingView::RowCheckState(int row) const {
  const ShownRow* s = Shown(row);
  return s ? s->checkState : 0;
}

ComPtr<IElement> VBlueprintMappingView::RowElement(int row) const {
  const ShownRow* s = Shown(row);
  return s ? s->row.element : nullptr;
}

ComPtr<IElement> VBlueprintMappingView::RowMap(int row) const {
  const ShownRow* s = Shown(row);
  return s ? s->row.map : nullptr;
}

// Each entry has the row's element as object and its map as context; the context is null for an
// unmapped row. The commands rely on this arrangement in both modes.
VSelection VBlueprintMappingView::CollectSelection() const {
  VSelection selection;
  VWspReadAccess read;
  for (int row : list_->GetSelectedRows()) {
    const ShownRow* s = Shown(row);
    if (!s) continue;
    VSmartPtr<VDataItem> element = BpWrapRowElement(s->row.element.Get());
    if (!element) continue;
    VSmartPtr<VDataItem> map = BpWrapRowElement(s->row.map.Get());
    // A map that exists but cannot be wrapped drops the row, as it would otherwise pass for an
    // unmapped one.
    if (s->row.map && !map) continue;
    selection.emplace_back(element, map);
  }
  return selection;
}

VSmartPtr<VCommandItem> VBlueprintMappingView::CreateCommandItem(unsigned id) const {
  if (id == bm::kBlueprintMode || id == bm::kPortMode)
    return VSmartPtr<VCommandItem>(new VCommandItemBlueprintMappingEditor(viewMode));
  return VSmartPtr<VCommandItem>(new VCommandItemBlueprintMapping(CollectSelection(), viewMode));
}

// Code 0 runs the command and returns whether it was handled. Any other code only asks, and the
// result then tells whether the command is enabled.
bool VBlueprintMappingView::RouteCommand(int id, int code) {
  VSmartPtr<VCommandItem> item = CreateCommandItem(unsigned(id));
  if (!item) return code == 0;
  if (code == 0) return item->Execute(unsigned(id), this);
  VCommandUI ui;
  ui.id = unsigned(id);
  item->UpdateCommandUI(&ui);
  return ui.enabled;
}

void VBlueprintMappingView::contextMenuEvent(QContextMenuEvent* event) {
  VSmartPtr<VCommandItem> item(new VCommandItemBlueprintMapping(CollectSelection(), viewMode));
  // This item serves to build the menu. The callback makes a new item for each call, with the
  // selection as it is at that moment.
  RunCommandItemMenu(this, item.Get(), nullptr, event->globalPos(), [this](int id, int code) { return RouteCommand(id, code); });
  event->accept();
}

// The choice is stored for the mode now shown, so the other mode keeps its own filter.
void VBlueprintMappingView::OnFilterChanged(int index) {
  (viewMode == 0 ? blueprintFilter : portPrototypeFilter) = index;
  Refresh(nullptr, 0, nullptr);
}

void VBlueprintMappingView::SelectionChanged() {
  const VSelection selection = CollectSelection();
  if (selection.empty()) return;
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  // Only the first selected row is announced, however many are selected, and of that row the
  // element and not the map.
  message->AddItem(selection.front().object, true);
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

// A hidden view is not reloaded but marked as not up to date, which saves rebuilding a list that
// nobody sees.
void VBlueprintMappingView::RefreshOrMark() {
  if (isVisible()) Refresh(nullptr, 0, nullptr);
  else SetUpToDate(false);
}

void VBlueprintMappingView::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted()) return;
  const int type = message->GetTypeId();
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  if (type == 1 || type == 52) return RefreshOrMark();
  if (type == 55 && m) {
    for (const auto& [key, info] : m->GetItems()) {
      auto* view = dynamic_cast<VSwitchViewMessageInfo*>(info.Get());
      if (!view || (view->view != int(bm::kBlueprintMode) && view->view != int(bm::kPortMode))) continue;
      const int mode = view->view == int(bm::kBlueprintMode) ? 0 : 1;
      if (mode == viewMode) continue;
      viewMode = mode;
      // The box has to show the filter that belongs to the new mode, as this is the one Refresh
      // applies.
      filter_->setCurrentIndex(mode == 0 ? blueprintFilter : portPrototypeFilter);
      RefreshOrMark();
      return;
    }
    // Another view of the program run switched the shared mode first.
    UpdateButtons();
    return;
  }
  // Collects the kinds of element whose change can alter a row for this type of message.
  // Interfaces, component types and mapping sets are among them for types 5 and 101 to 149 because
  // their names appear in the columns.
  std::vector<int> kinds;
  if (type == 3) kinds = {kind::kPortPrototype, kind::kPortPrototypeBlueprint, kind::kBlueprintMapping};
  else if (type == 29 || type == 57) kinds = {kind::kPortPrototype};
  else if (type == 5 || (type >= 101 && type <= 149))
    kinds = {kind::kPortInterface, kind::kComponentType, kind::kPortPrototype, kind::kPortPrototypeBlueprint,
             kind::kBlueprintMappingSet, kind::kBlueprintMapping};
  else return;
  if (!m) return;
  // One item of a watched kind is enough. Returning at the first match keeps a message with many
  // items to a single refresh.
  for (const auto& [key, info] : m->GetItems())
    if (info && std::find(kinds.begin(), kinds.end(), info->typeId) != kinds.end()) return RefreshOrMark();
}

void RegisterBlueprintMappingView() {
  SetViewClass<VBlueprintMappingView>("VBlueprintMappingView");
}
