/*
 * Shows a composition's connectors and the unconnected ports of one side as rows of a sortable
 * list. Refresh takes the rows from the controller's shared entry and copies them into rows_, and
 * each list item carries its index into that vector, so sorting the list leaves the row data
 * alone. Selections travel both ways: a user's choice is broadcast by PublishSelection, and a
 * select message picks rows in OnNotify, with filling_ raised so that the view does not answer its
 * own changes. Commands are asked about and run through OnViewCommand, which builds a command item
 * from the selected rows or, for two of them, from the whole composition.
 */
#include "editors/structure_list_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/gui/bo/element_icon_list.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/ports/connector_items.h"
#include "dialogs/ports/port_items.h"
#include "diagram_views/structure_items.h"
#include "editors/editors_strings.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "ui/explorer_view.h"
#include "ui/ui_strings.h"
#include "util/string_resources.h"

using namespace model_names;
namespace os = mr::objsrv;
namespace ec = editors_cmd;

namespace {

// A null element and a failing query both give -1, so callers can compare the result with a kind
// without testing the element first.
int TypeIdOf(IElement* e) {
  int t = -1;
  if (!e || FAILED(e->GetModelTypeId(&t))) return -1;
  return t;
}

// Elements are compared by model key, not by pointer. Null equals nothing, not even another null,
// so a port end without a context is not matched by a message without one.
bool Same(IElement* a, IElement* b) { return a && b && vmodel::Key(a) == vmodel::Key(b); }

// The names of the predefined variants a connector's variation point names, sorted; "-" without
// a variation point.
QString VariantsText(IElement* connector) {
  // A missing or empty collection counts as no variation point and gives "-", while a point or
  // variant list that cannot be read gives an empty text.
  ComPtr<mr::objsrv::ICollection> points;
  if (!connector || FAILED(connector->GetChildrenOfKind(os::kind::kVariationPoint, &points)) || !points) return u"-"_qs;
  int n = 0;
  points->GetCount(&n);
  if (n == 0) return u"-"_qs;
  ComPtr<IElement> point;
  // Collection items count from 1, here and in the loop below. Just the first variation point is
  // read, even when the connector has more.
  if (FAILED(points->GetItem(1, &point)) || !point) return {};
  ComPtr<mr::objsrv::ICollection> variants;
  if (FAILED(point->GetReferencedElements(os::kind::kPredefinedVariant, &variants)) || !variants) return {};
  QStringList names;
  int m = 0;
  variants->GetCount(&m);
  for (int i = 1; i <= m; ++i) {
    ComPtr<IElement> v;
    QString name;
    // A variant whose name cannot be read is left out. Variants named B and A give the cell text
    // "A,B".
    if (SUCCEEDED(variants->GetItem(i, &v)) && v && SUCCEEDED(v->GetShortName(&name))) names << name;
  }
  names.sort();
  return names.join(u',');
}

// Draws the cells' own icons and the connector rows' colour.
class VStructureListDelegate : public QStyledItemDelegate {
 public:
  explicit VStructureListDelegate(VCTEStructureListView* view) : QStyledItemDelegate(view), view_(view) {}

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base call has to come first, because it fills the icon and palette from the model and
    // would overwrite what is set below.
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* row = view_->GetRowData(index.row());
    if (!row) return;
    const int image = row->GetSubItemImage(index.column());
    if (image >= 0) {
      option->icon = ElementIcon(image);
      option->features |= QStyleOptionViewItem::HasDecoration;
      option->decorationSize = QSize(16, 16);
    }
    option->palette.setColor(QPalette::Text, row->GetTextColor());
  }

 private:
  VCTEStructureListView* view_;
};

// These commands work on the selected rows. Completing and purging connectors are absent because
// they work on the whole composition, so OnViewCommand tests for them separately.
constexpr int kListCommands[] = {cmd::kDelete,           cmd::kProperties,        ec::kListCommand42014,
                                 ec::kNewConnector,      ec::kChangeClientPort,   ec::kChangeServerPort,
                                 ec::kChangeReceiverPort, ec::kChangeSenderPort,  ec::kCompletePorts,
                                 ec::kCreateServerRunnables, ec::kReportToClipboard, ec::kAdaptConnectedPortsRPort,
                                 ec::kAdaptConnectedPortsPPort, ec::kAddEndToEndProtection};

bool IsListCommand(int id) {
  for (int c : kListCommands)
    if (c == id) return true;
  return false;
}

QString MenuText(int id) { return UiString(editors_string::MenuTextOf(id)); }

}  // namespace

// ---- rows ----

const VStructureListPortEnd* VCTEStructureListView::RowData::Leading() const {
  // A port row has just this one end, whatever the orientation. The pointer leads into data the
  // row shares with the entry, so it stays valid while a copy of the row is alive.
  if (end) return end.get();
  if (!connector) return nullptr;
  // Orientation decides which end of a connector fills columns 0 to 2. With orientation 0 and a
  // connector from A to B, A leads and B trails; with another value B leads and A trails.
  return orientation == 0 ? &connector->first : &connector->second;
}

const VStructureListPortEnd* VCTEStructureListView::RowData::Trailing() const {
  if (!connector) return nullptr;
  return orientation == 0 ? &connector->second : &connector->first;
}

int VCTEStructureListView::RowData::GetKind() const {
  // A valid row holds either an end or a connector. Both or neither gives -1, and the selection
  // methods skip such rows by the same test.
  if (bool(end) == bool(connector)) return -1;
  return TypeIdOf(end ? end->port.Get() : connector->connector.Get());
}

// Icons belong to the context and port columns of each end; the interface and variant columns have
// none. On a port row columns 3 and 4 have none either, since there is no trailing end.
int VCTEStructureListView::RowData::GetSubItemImage(int column) const {
  const VStructureListPortEnd* lead = Leading();
  const VStructureListPortEnd* trail = Trailing();
  switch (column) {
    case 0: return lead ? lead->contextImage : -1;
    case 1: return lead ? lead->portImage : -1;
    case 3: return trail ? trail->contextImage : -1;
    case 4: return trail ? trail->portImage : -1;
    default: return -1;
  }
}

QColor VCTEStructureListView::RowData::GetTextColor() const {
  // A port row stays black whatever its state. So does a connector whose compatibility query
  // failed, because Refresh then stores -1.
  return connector && (state == 0 || state == 1) ? QColor(255, 0, 0) : QColor(0, 0, 0);
}

// ---- the view ----

VCTEStructureListView::VCTEStructureListView(QWidget* parent) : VEditorView(parent), list_(new VAdvancedListCtrl(this)) {
  setObjectName(QStringLiteral("VCTEStructureListView"));
  list_->setObjectName(QString::number(kListId));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setItemDelegate(new VStructureListDelegate(this));
  // With this policy Qt leaves the context menu event to the parent widget, so it arrives at this
  // view's contextMenuEvent.
  list_->setContextMenuPolicy(Qt::NoContextMenu);
  list_->AttachSortHeader();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  // The connection is tied to the current selection model. Setting another model on the list would
  // bring a new selection model, and selections would no longer be published.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!filling_) PublishSelection();
  });
  GetNotifyManager()->AddListener(this);
}

VCTEStructureListView::~VCTEStructureListView() {
  GetNotifyManager()->RemoveListener(this);
  // The controller's entries hold views as plain pointers, so a view that stayed registered would
  // be reached after its destruction.
  VCTEStructureListEditorController::Instance()->UnregisterView(this);
}

// Takes a position as displayed, not an index into rows_. If sorting moves the third added row to
// the top, position 0 carries item data 2 and yields rows_[2]. A position out of range or an item
// without a number gives null. The pointer holds only until rows_ changes, so don't keep it across
// a Refresh.
const VCTEStructureListView::RowData* VCTEStructureListView::GetRowData(int row) const {
  if (row < 0 || row >= list_->GetItemCount()) return nullptr;
  bool ok = false;
  const int index = list_->GetItemData(row).toInt(&ok);
  return ok && index >= 0 && index < int(rows_.size()) ? &rows_[index] : nullptr;
}

void VCTEStructureListView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  if (!registered_) {
    VCTEStructureListEditorController::Instance()->RegisterView(this);
    registered_ = true;
  }
  // "Name,width,Name,width,...": the columns and their widths.
  const QStringList parts = UiString(editors_string::kStructureListColumns).split(u',');
  // A text "Port,80,Interface,120" makes column 0 "Port" 80 wide and column 1 "Interface" 120
  // wide. A last name without a width is dropped, and a width that is no number becomes 0.
  for (int i = 0; i + 1 < parts.size(); i += 2) list_->InsertColumn(i / 2, parts[i], parts[i + 1].trimmed().toInt());
  list_->sortingSwitch = 1;
  list_->singleClickSwitch = 1;
  // The sort column is set before the first fill because Refresh reads it back from the list and
  // sorts by it again.
  list_->SortByColumn(0, true);
  Refresh(nullptr, 0, nullptr);
}

// Inserts at the end of the list and appends to rows_. The columns of the second end and the
// variants are filled for connectors only.
void VCTEStructureListView::AddRow(const RowData& row) {
  const VStructureListPortEnd* lead = row.Leading();
  const VStructureListPortEnd* trail = row.Trailing();
  const int r = list_->InsertOrSetItem(list_->GetItemCount(), 0, lead ? lead->contextText : QString());
  list_->SetItemTextAndImage(r, 1, lead ? lead->portName : QString());
  list_->SetItemTextAndImage(r, 2, lead ? lead->interfaceName : QString());
  if (trail) {
    list_->SetItemTextAndImage(r, 3, trail->contextText);
    list_->SetItemTextAndImage(r, 4, trail->portName);
    list_->SetItemTextAndImage(r, 5, trail->interfaceName);
    list_->SetItemTextAndImage(r, 6, VariantsText(row.connector->connector.Get()));
  }
  rows_.push_back(row);
  // The index is taken after the push, so the first row gets 0. Until it is set, GetRowData finds
  // no number and returns null for this item.
  list_->SetItemData(r, int(rows_.size()) - 1);
}

void VCTEStructureListView::Refresh(QWidget*, int, QObject*) {
  SetUpToDate(true);
  if (!IsInitialised()) return;
  // The selection and the sort order survive the refill.
  const int selected = list_->GetFirstSelectedRow();
  const QString keep0 = selected >= 0 ? list_->GetItemText(selected, 0) : QString();
  const QString keep1 = selected >= 0 ? list_->GetItemText(selected, 1) : QString();
  const int sortColumn = list_->GetSortColumn();
  const bool descending = list_->GetSortDirection() == 1;
  // Emptying, sorting and reselecting all change the selection, and without this flag each change
  // could be broadcast as if the user had made it.
  filling_ = true;
  list_->setUpdatesEnabled(false);
  list_->DeleteAllItems();
  // The list items and rows_ are emptied together, since the items' data are indexes into this
  // vector.
  rows_.clear();
  VCTEStructureListEditorController* controller = VCTEStructureListEditorController::Instance();
  // A view whose document now shows another type moves to that type's entry.
  ComPtr<IElement> type = VCTEStructureListEditorController::TypeOfView(this);
  // shown_ is null before the first fill, so the first pass with a type registers too. This must
  // come before GetEntry, which looks the entry up by the view's registration.
  if (type && !Same(type.Get(), shown_.Get())) controller->RegisterView(this);
  // Held until the function returns, so it covers building the entry as well as the compatibility
  // and variant queries made for the rows.
  VWspReadAccess read;
  if (VStructureListEntry* entry = controller->GetEntry(this)) {
    for (const auto& c : entry->connectors) {
      RowData row;
      row.connector = c;
      if (!QueryPortCompatibility(c->connector.Get(), nullptr, &row.state)) row.state = -1;
      row.orientation = portView_;
      AddRow(row);
    }
    // Connector rows appear in either port view; the view's side decides only which of the
    // unconnected ports follow them.
    for (const auto& e : portView_ == kPPortView ? entry->providing : entry->requiring) {
      RowData row;
      row.end = e;
      row.orientation = portView_;
      AddRow(row);
    }
    shown_ = type;
  }
  // The second argument means ascending, hence the negation. A negative column means no sorting
  // yet and falls back to column 0.
  list_->SortByColumn(sortColumn < 0 ? 0 : sortColumn, !descending);
  list_->setUpdatesEnabled(true);
  // Row numbers mean nothing after the refill, so the row is found again by its context and port
  // texts. Only the first of several selected rows comes back, and when a port has several
  // connectors the topmost matching row is taken.
  if (selected >= 0)
    for (int r = 0; r < list_->GetItemCount(); ++r)
      if (list_->GetItemText(r, 0).compare(keep0, Qt::CaseInsensitive) == 0 && list_->GetItemText(r, 1) == keep1) {
        list_->setCurrentIndex(list_->Model()->index(r, 0));
        list_->scrollTo(list_->Model()->index(r, 0));
        break;
      }
  filling_ = false;
}

// Only the first selected row is announced. An empty selection sends nothing, so listeners keep
// what they last received.
void VCTEStructureListView::PublishSelection() {
  const RowData* row = GetRowData(list_->GetFirstSelectedRow());
  if (!row) return;
  VSmartPtr<VDataItem> item;
  if (row->connector) item = VDataManager::WrapObject(row->connector->connector.Get());
  else if (row->end) item = new VPortPrototypeDataItem(row->end->port.Get());
  if (!item) return;
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  message->AddItem(item, true);
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

void VCTEStructureListView::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  auto* m = dynamic_cast<VSelectItemNotifyMessage*>(message.Get());
  // A muted view ignores the message, as does one that gets another message type or no items.
  if (!m || IsMuted() || m->GetItems().empty()) return;
  const int target = m->GetTabInfo().extra;
  if (target != 21 && target != 22) return;
  const VSmartPtr<VMessageInfo> first = m->FirstPayload();
  ComPtr<IElement> object = first && first->item ? first->item->GetObject() : nullptr;
  if (!object) return;
  // Raised before the selection is cleared, so that following a message does not broadcast a new
  // selection in reply. The returns above leave it untouched.
  filling_ = true;
  list_->clearSelection();
  const int kind = TypeIdOf(object.Get());
  ComPtr<IElement> context = first->context ? first->context->GetObject() : nullptr;
  // A port without a context in the message is taken as a port of the shown type itself, whose
  // rows carry that type as their context.
  if (!context && GetDocument()) context = GetDocument()->GetBusinessObject();
  const auto select = [&](int r) {
    const QModelIndex i = list_->Model()->index(r, 0);
    list_->selectionModel()->select(i, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection, so several matching rows can
    // stay selected together.
    list_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    list_->scrollTo(i);
  };
  for (int r = 0; r < list_->GetItemCount(); ++r) {
    const RowData* row = GetRowData(r);
    if (!row) continue;
    // The port alone is not enough: two prototypes of one component type share the same port
    // element, and the context tells their rows apart.
    const auto endIs = [&](const VStructureListPortEnd* e) {
      return e && Same(e->port.Get(), object.Get()) && Same(e->context.Get(), context.Get());
    };
    // A connector has one row, so the search ends here. The component and port cases go on,
    // because one component or port can appear in many rows.
    if (kind == os::kind::kConnector && row->connector && Same(row->connector->connector.Get(), object.Get())) {
      select(r);
      break;
    }
    // Only the leading end counts for a component, so connectors that merely have it on the
    // trailing side are not selected.
    if (kind == os::kind::kComponentPrototype && row->Leading() && Same(row->Leading()->context.Get(), object.Get()))
      select(r);
    if (kind == os::kind::kPortPrototype && (endIs(row->end.get()) ||
                                             (row->connector && (endIs(&row->connector->first) || endIs(&row->connector->second)))))
      select(r);
  }
  filling_ = false;
}

// ---- commands ----

VSelection VCTEStructureListView::GetSelectionTriples(bool strict) const {
  VSelection selection;
  int kind = 0;  // 1 ports, 2 connectors
  for (int r : list_->GetSelectedRows()) {
    const RowData* row = GetRowData(r);
    if (!row || bool(row->end) == bool(row->connector)) continue;
    const int k = row->end ? 1 : 2;
    if (kind && k != kind) {
      if (strict) return {};
      break;
    }
    kind = k;
    if (row->end) {
      selection.emplace_back(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(row->end->port.Get())), nullptr,
                             GetDataManager()->CreateTypedDataItem(row->end->context.Get()));
    } else {
      // A connector takes its first end's context, regardless of the orientation in which the row
      // is drawn.
      selection.emplace_back(VDataManager::WrapObject(row->connector->connector.Get()), nullptr,
                             GetDataManager()->CreateTypedDataItem(row->connector->first.context.Get()));
    }
  }
  return selection;
}

bool VCTEStructureListView::ShowsEcuComposition() const {
  ComPtr<IElement> shown = VCTEStructureListEditorController::TypeOfView(const_cast<VCTEStructureListView*>(this));
  return shown && vmodel::TypeId(shown.Get()) == os::kind::kEcuSwComposition;
}

VSmartPtr<VCommandItem> VCTEStructureListView::CreateCommandItem(const VSelection& selection) const {
  if (selection.empty() || !selection.front().object) return nullptr;
  const bool pPortView = portView_ == kPPortView;
  const bool ecu = ShowsEcuComposition();
  // The first object alone decides the item's class, so the selection must already be of one kind.
  // An empty selection or another kind gives null, which callers treat as a disabled command.
  switch (TypeIdOf(selection.front().object->GetObject().Get())) {
    case os::kind::kPortPrototype:
      if (ecu) return new VCommandItemPortPrototype_ECUStructureDesignListView(selection, pPortView);
      return new VCommandItemPortPrototype_CTEStructureListView(selection, pPortView);
    case os::kind::kConnector:
      if (ecu) return new VCommandItemPortConnector_ECUStructureDesignListView(selection, pPortView);
      return new VCommandItemPortConnector_CTEStructureListView(selection, pPortView);
    default: return nullptr;
  }
}

void VCTEStructureListView::BuildContextMenu(VMenu& menu) {
  const int adapt = portView_ == kPPortView ? ec::kAdaptConnectedPortsPPort : ec::kAdaptConnectedPortsRPort;
  // The change items follow the first selected row.
  int firstChange = ec::kChangeSenderPort, secondChange = ec::kChangeReceiverPort;
  bool firstDelegation = false, secondDelegation = false;
  const RowData* row = GetRowData(list_->GetFirstSelectedRow());
  if (row && row->connector && row->connector->first.port && row->connector->second.port) {
    const VStructureListConnector& c = *row->connector;
    // The interface kind is read from one end only: the first if it answers as a port prototype,
    // otherwise the second. The sender and receiver items stay when the kind is not 2 or no
    // connector row is selected.
    IElement* examined = bo::Answers<os::IPortPrototype>(c.first.port.Get()) ? c.first.port.Get() : c.second.port.Get();
    int interfaceKind = -1;
    GetPortInterfaceKindOfPort(examined, &interfaceKind);
    if (interfaceKind == 2) {
      firstChange = ec::kChangeServerPort;
      secondChange = ec::kChangeClientPort;
    }
    // An end whose context is a type rather than a prototype is a port of the composition itself.
    // If only the first end is such a port, the first change item gets the delegation text and the
    // second keeps its own.
    const auto delegation = [](const VStructureListPortEnd& e) {
      const int contextKind = TypeIdOf(e.context.Get());
      return TypeIdOf(e.port.Get()) == os::kind::kPortPrototype &&
             (contextKind == os::kind::kComponentType || contextKind == os::kind::kEcuSwComposition);
    };
    firstDelegation = delegation(c.first);
    secondDelegation = delegation(c.second);
  }
  const QString delegationText = UiString(editors_string::kChangeDelegationPort);
  menu.AppendCommand(ec::kNewConnector, MenuText(ec::kNewConnector));
  menu.AppendSeparator();
  menu.AppendCommand(ec::kCreateServerRunnables, MenuText(ec::kCreateServerRunnables));
  menu.AppendCommand(adapt, MenuText(adapt));
  menu.AppendSeparator();
  if (ShowsEcuComposition())
    menu.AppendCommand(ec::kAddEndToEndProtection, LoadResourceString(port_cmd::kEndToEndText));
  menu.AppendCommand(ec::kCompletePorts, MenuText(ec::kCompletePorts));
  menu.AppendCommand(ec::kCompleteConnectors, MenuText(ec::kCompleteConnectors));
  menu.AppendCommand(ec::kPurgeInconsistentConnectors, MenuText(ec::kPurgeInconsistentConnectors));
  menu.AppendSeparator();
  menu.AppendCommand(firstChange, firstDelegation ? delegationText : MenuText(firstChange));
  menu.AppendCommand(secondChange, secondDelegation ? delegationText : MenuText(secondChange));
  menu.AppendSeparator();
  menu.AppendCommand(ec::kReportToClipboard, MenuText(ec::kReportToClipboard));
  menu.AppendSeparator();
  menu.AppendCommand(ec::kShowIn, MenuText(ec::kShowIn));
  menu.AppendSeparator();
  menu.AppendCommand(cmd::kDelete, MenuText(cmd::kDelete));
  menu.AppendSeparator();
  menu.AppendCommand(cmd::kProperties, MenuText(cmd::kProperties));
  // The loose form is used here and again when a show-in command runs, so the offered targets and
  // the executed command start from the same rows.
  const VSelection selection = GetSelectionTriples(false);
  if (selection.empty()) return;
  if (VSmartPtr<VCommandItem> item = CreateCommandItem(selection)) {
    const bool ports = TypeIdOf(selection.front().object->GetObject().Get()) == os::kind::kPortPrototype;
    item->ExpandShowInMenu(&menu, ports ? nullptr : selection.front().object, unsigned(GetViewCode()), nullptr);
  }
}

bool VCTEStructureListView::IsListCommandEnabled(int id) {
  // Copying changes nothing in the model, so it needs only a selection and works for a read-only
  // type too.
  if (id == ec::kReportToClipboard) return !list_->GetSelectedRows().isEmpty();
  ComPtr<IElement> type = VCTEStructureListEditorController::TypeOfView(this);
  if (!GetDocument() || !type) return false;
  if (vmodel::IsReadOnly(type.Get()) && id != cmd::kProperties) return false;
  if (id == ec::kCompleteConnectors || id == ec::kPurgeInconsistentConnectors) {
    // These two need no selected row; the item for the whole composition decides.
    VSmartPtr<VCommandItem> item = StructureCommandItem();
    return item && item->IsEnabled(unsigned(id));
  }
  // The rows whose port (a connector's first port) is a port prototype with an interface, of the
  // first row's kind; adapting never reaches trigger ports.
  VSelection selection;
  int kind = 0;  // 1 ports, 2 connectors
  for (int r : list_->GetSelectedRows()) {
    const RowData* row = GetRowData(r);
    if (!row || bool(row->end) == bool(row->connector)) continue;
    const VStructureListPortEnd& end = row->end ? *row->end : row->connector->first;
    int interfaceKind = 0;
    if (TypeIdOf(end.port.Get()) != os::kind::kPortPrototype || FAILED(GetPortInterfaceKindOfPort(end.port.Get(), &interfaceKind)) ||
        interfaceKind == 0)
      continue;
    const int k = row->end ? 1 : 2;
    // A mixed selection disables the command, matching the strict selection with which
    // RunListCommand executes.
    if (kind && k != kind) return false;
    kind = k;
    // One such row disables adapting for the whole selection, unlike a row without an interface,
    // which is merely passed over.
    if ((id == ec::kAdaptConnectedPortsRPort || id == ec::kAdaptConnectedPortsPPort) && interfaceKind == 6) return false;
    if (row->end)
      selection.emplace_back(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(row->end->port.Get())), nullptr,
                             GetDataManager()->CreateTypedDataItem(row->end->context.Get()));
    else
      selection.emplace_back(VDataManager::WrapObject(row->connector->connector.Get()), nullptr,
                             GetDataManager()->CreateTypedDataItem(row->connector->first.context.Get()));
  }
  // When every row was passed over the selection is empty, no item is created and the command is
  // disabled.
  VSmartPtr<VCommandItem> item = CreateCommandItem(selection);
  return item && item->IsEnabled(unsigned(id));
}

VSmartPtr<VCommandItem> VCTEStructureListView::StructureCommandItem() const {
  ComPtr<IElement> type = VCTEStructureListEditorController::TypeOfView(const_cast<VCTEStructureListView*>(this));
  if (!type) return nullptr;
  VSelection selection;
  // An ECU composition has the item the frame of its diagram carries.
  const bool ecu = vmodel::TypeId(type.Get()) == os::kind::kEcuSwComposition;
  if (ecu) selection.emplace_back(VDataManager::WrapObject(type.Get()));
  else selection.emplace_back(VSmartPtr<VDataItem>(new VComponentTypeDataItem(type.Get())));
  auto* item = ecu ? new VCommandItemGraphicECUComposition(selection)
                   : new VCommandItemContextComponentType_SWDStructureGraphic(selection);
  item->flag = 1;
  return VSmartPtr<VCommandItem>(item);
}

bool VCTEStructureListView::RunListCommand(int id) {
  if (id == ec::kReportToClipboard) {
    list_->CopySelectionToClipboard();
    return true;
  }
  // Checked again because a command can arrive without a preceding query. A disabled command still
  // counts as handled and is not passed on to the base class.
  if (!IsListCommandEnabled(id)) return true;
  if (id == ec::kCompleteConnectors || id == ec::kPurgeInconsistentConnectors) {
    if (VSmartPtr<VCommandItem> item = StructureCommandItem()) item->Execute(unsigned(id), this);
    return true;
  }
  const VSelection selection = GetSelectionTriples(true);
  if (VSmartPtr<VCommandItem> item = CreateCommandItem(selection)) item->Execute(unsigned(id), this);
  return true;
}

// Code -1 asks whether a command is enabled, and the result is the answer. For the list's commands
// another code runs them, and the result then means handled.
bool VCTEStructureListView::OnViewCommand(int id, int code) {
  if (IsListCommand(id) || id == ec::kCompleteConnectors || id == ec::kPurgeInconsistentConnectors)
    return code == -1 ? IsListCommandEnabled(id) : RunListCommand(id);
  if (id >= kShowInFirst && id <= kShowInLast && code == 0) {
    const VSelection selection = GetSelectionTriples(false);
    // The item is tested first because it is null for an empty selection, and front() must not be
    // called on one.
    if (VSmartPtr<VCommandItem> item = CreateCommandItem(selection); item && selection.front().object)
      item->ShowIn(GetViewCode(), unsigned(id), selection.front().object, nullptr);
    return true;
  }
  return VEditorView::OnViewCommand(id, code);
}

void VCTEStructureListView::contextMenuEvent(QContextMenuEvent* event) {
  VMenu menu;
  BuildContextMenu(menu);
  QMenu popup(this);
  FillQtMenu(menu, &popup);
  // Submenus and entries without a command id keep their state. Each other entry is asked about
  // with code -1 before the menu opens, and the chosen one is run with code 0.
  for (QAction* a : popup.actions())
    if (a->data().isValid() && !a->menu()) a->setEnabled(OnViewCommand(a->data().toInt(), -1));
  QAction* chosen = RunPopupMenu(&popup, event->globalPos());
  if (chosen && chosen->data().isValid()) OnViewCommand(chosen->data().toInt(), 0);
}
