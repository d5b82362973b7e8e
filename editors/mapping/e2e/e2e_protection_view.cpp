/*
 * Shows a project's protections as a list with one row per entry and keeps that list in step with
 * the model. Refresh takes entries and grades from the controller, turns each entry into texts and
 * files its record in rows_ under a key that the list row carries too, so records are still found
 * after sorting. Later updates rewrite the cells of one entry or only its grades. Menu,
 * double-click and command queries build a command item from the selection and leave the work to
 * it. The view has to be registered with the controller before its first Refresh, or the
 * controller knows no such project.
 */
#include "editors/mapping/e2e/e2e_protection_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>
#include <algorithm>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/list_columns.h"
#include "editors/mapping/e2e/e2e_protection_controller.h"
#include "editors/mapping/e2e/e2e_protection_items.h"
#include "editors/mapping/e2e/e2e_protection_strings.h"
#include "platform/com/comerror.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/gui/shared_fonts_images.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace ev = e2e_view_text;

namespace {

constexpr int kE2evImageElement = 35, kE2evImageNone = 21;
constexpr int kE2evColumnCount = 8;
// The dash marks a cell that has nothing to show, and it is also compared against: it decides the
// row's image and whether a component name precedes the port.
const QString kE2evDash = QStringLiteral("-");

QString E2evName(IElement* e) {
  QString n;
  if (e) mr::com::ThrowIfFailed(e->GetShortName(&n));
  return n;
}
// Unlike the two helpers beside it, this one needs an element: callers test for null first.
QVariant E2evProperty(IElement* e, Prop p) {
  QVariant v;
  mr::com::ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}
ComPtr<IElement> E2evRef(IElement* e, Prop p) {
  ComPtr<IElement> r;
  if (e) mr::com::ThrowIfFailed(e->GetReference(p, &r));
  return r;
}

// The data IDs of a protection in their order: (position, value).
std::vector<std::pair<int, long>> E2evDataIds(IElement* connection) {
  std::vector<std::pair<int, long>> out;
  ComPtr<ICollection> ids;
  mr::com::ThrowIfFailed(connection->GetChildrenOfKind(kind::kEndToEndDataId, &ids));
  int n = 0;
  if (ids) ids->GetCount(&n);
  // The collection counts from 1. The pairs keep the order in which it gives them and are not
  // sorted by position.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> id;
    mr::com::ThrowIfFailed(ids->GetItem(i, &id));
    if (!id) continue;
    out.emplace_back(E2evProperty(id.Get(), Prop::ElementKey).toInt(), E2evProperty(id.Get(), Prop::Value).toLongLong());
  }
  return out;
}

// The Data ID cell: the first data ID; for Profile02 the sixteen bytes by position.
QString E2evFormatDataIds(IElement* connection, int profile) {
  const auto ids = E2evDataIds(connection);
  switch (profile) {
    case 1: case 4: case 5: case 10: case 11: case 12:
      return ids.empty() ? QString() : QString::number(ids.front().second);
    case 2: {
      // Positions without a data ID stay 0, those outside 0 to 15 are ignored, and values are cut
      // to their low byte. A single ID 300 at position 0 becomes 44, because 300 & 0xff is 44, and
      // the text starts with "[44,0,0,".
      std::array<unsigned, 16> bytes{};
      for (const auto& [position, value] : ids)
        if (position >= 0 && position < 16) bytes[std::size_t(position)] = unsigned(value) & 0xffu;
      QString text = QStringLiteral("[");
      for (unsigned b : bytes) text += QString::number(b) + u',';
      return text + u']';
    }
    default:
      return {};
  }
}

}  // namespace

VECUE2EProtectionView::VECUE2EProtectionView(QWidget* parent) : VMappingListView(parent) {
  setObjectName(QStringLiteral("VECUE2EProtectionView"));
  // Dashes stand in for the direction texts until DoInitialUpdate loads them, and remain for a
  // text that is not found.
  directions_.fill(kE2evDash);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(MakeList(QStringLiteral("3641")), 1);
  list_->setRootIsDecorated(false);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(list_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OnDoubleClick(index.column()); });
}

VECUE2EProtectionView::~VECUE2EProtectionView() {
  // A view destroyed before DoInitialUpdate was never registered. A registered one has to leave,
  // or the controller would go on calling a deleted view.
  if (registered_) VECUE2EProtectionEditorController::Instance().UnregisterView(this);
}

void VECUE2EProtectionView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  // Registration comes before Refresh, because the controller answers only for projects that a
  // registered view shows.
  VECUE2EProtectionEditorController::Instance().RegisterView(this);
  registered_ = true;
  // This order is the index order DirectionText relies on: 0 and 1 for receive and send, 2 and 3
  // for the server's call and return, 4 and 5 for the client's.
  const int ids[] = {data_mapping_text::kRx, data_mapping_text::kTx, ev::kServerCall, ev::kServerReturn, ev::kClientCall, ev::kClientReturn};
  for (std::size_t i = 0; i < directions_.size(); ++i)
    if (const QString text = LoadResourceString(ids[i]); !text.isEmpty()) directions_[i] = text;
  Refresh(nullptr, 0, nullptr);
}

bool VECUE2EProtectionView::IsRowRed(int row) const {
  const VECUE2EProtectionRowRecord r = GetRowRecord(row);
  // Only these two grades turn a row red; a row without a record is never red.
  return r.entry && (r.state == kGradeIncompatible || r.state == kGradeDeviating);
}

QString VECUE2EProtectionView::DirectionText(IElement* connection) const {
  if (!connection) return kE2evDash;
  const ComPtr<IElement> port = E2evRef(connection, Prop::AccessedPort);
  // A protection that names no port yet travels nowhere.
  if (!port) return kE2evDash;
  const bool required = E2evProperty(port.Get(), Prop::Direction).toInt() == 1;
  // With a direction of its own the protection belongs to a call or its return, and the port's
  // side picks server or client. A required port with E2EDirection 0 gives index 4, the client's
  // call; a port that is not required with value 1 gives index 3, the server's return.
  if (E2evProperty(connection, Prop::E2EHasDirection).toBool()) {
    const bool back = E2evProperty(connection, Prop::E2EDirection).toInt() != 0;
    return required ? directions_[back ? 5 : 4] : directions_[back ? 3 : 2];
  }
  return directions_[required ? 0 : 1];
}

// Collects a row's texts in two independent parts. The protection fills category, length, data ID,
// name and signal group; port, element and component fill the rest. A dash therefore means that
// the part is missing, while an empty cell means that a protection exists but has no single value
// to show there.
VECUE2EProtectionView::RowTexts_ VECUE2EProtectionView::TextsOf(IProtectionEntry* entry) const {
  RowTexts_ t{kE2evDash, kE2evDash, kE2evDash, kE2evDash, kE2evDash, kE2evDash, kE2evDash, kE2evDash, kE2evDash};
  ComPtr<IElement> component, port, element, context, connection;
  mr::com::ThrowIfFailed(entry->GetComponentPrototype(&component));
  mr::com::ThrowIfFailed(entry->GetPort(&port));
  mr::com::ThrowIfFailed(entry->GetDataElement(&element));
  mr::com::ThrowIfFailed(entry->GetContextElement(&context));
  mr::com::ThrowIfFailed(entry->GetConnection(&connection));
  if (connection) {
    const int profile = E2evProperty(connection.Get(), Prop::E2EProfile).toInt();
    const QString length = QString::number(E2evProperty(connection.Get(), Prop::DataLength).toUInt());
    t.dataLength = length;
    t.dataId = E2evFormatDataIds(connection.Get(), profile);
    switch (profile) {
      case 1: t.category = QStringLiteral("Profile01"); break;
      case 2: t.category = QStringLiteral("Profile02"); break;
      case 4: t.category = QStringLiteral("Profile_XOR"); break;
      case 5: t.category = QStringLiteral("Profile_XOR+2"); break;
      case 6:
        // A profile of its own: its category as the file names it.
        t.category = E2evProperty(connection.Get(), Prop::CategoryText).toString();
        // Such a profile shows no length, and its data ID is already empty because
        // E2evFormatDataIds has no case for 6.
        t.dataLength.clear();
        break;
      case 10:
        // Profile04 checks lengths between a minimum and a maximum: no one data length.
        t.category = QStringLiteral("Profile04");
        t.dataLength.clear();
        break;
      case 11: t.category = QStringLiteral("Profile05"); break;
      case 12: t.category = QStringLiteral("Profile06"); break;
      default: t.category = QStringLiteral("None"); break;
    }
    t.name = E2evName(connection.Get());
    if (const ComPtr<IElement> group = E2evRef(connection.Get(), Prop::ProtectedSignalGroup)) t.signalGroup = E2evName(group.Get());
  }
  // The place is shown whole or not at all: without port, element, or one of component and
  // context, these cells keep their dashes. A row with only a context shows the port without a
  // prefix.
  if ((component || context) && port && element) {
    if (component) t.component = E2evName(component.Get());
    t.port = E2evName(port.Get());
    t.element = E2evName(element.Get());
    t.direction = DirectionText(connection.Get());
  }
  return t;
}

void VECUE2EProtectionView::WriteCells(int row, const RowTexts_& t) {
  // Port P of component C reads "C.P", and just "P" when there is no component.
  const QString port = t.component != kE2evDash ? t.component + u'.' + t.port : t.port;
  list_->SetItemTextAndImage(row, 0, t.element, false, t.element != kE2evDash ? kE2evImageElement : kE2evImageNone);
  const QString cells[] = {port, t.direction, t.category, t.dataLength, t.dataId, t.name, t.signalGroup};
  // Column 0 is written above with its image, so cells[0] belongs to column 1 and cells[6] to
  // column 7.
  for (int c = 1; c < kE2evColumnCount; ++c) list_->InsertOrSetItem(row, c, cells[c - 1]);
}

void VECUE2EProtectionView::AddRow(IProtectionEntry* entry, int state) {
  const RowTexts_ t = TextsOf(entry);
  // The count before the insert serves as key, giving 0, 1, 2 and so on. It stays unique because
  // Refresh empties the list and rows_ together. Once sorting moves the row, only the key stored
  // as item data leads back to its record.
  const int key = list_->GetItemCount();
  const int row =
      list_->InsertOrSetItem(key, 0, t.element, false, t.element != kE2evDash ? kE2evImageElement : kE2evImageNone);
  WriteCells(row, t);
  list_->SetItemData(row, key);
  rows_[key] = VECUE2EProtectionRowRecord{ComPtr<IProtectionEntry>(entry), state};
}

void VECUE2EProtectionView::Refresh(QWidget*, int, QObject*) {
  // While this is set OnSelectionChanged stays silent; otherwise emptying and filling the list
  // could broadcast selections nobody made. Each way out below has to reset it.
  filling_ = true;
  rows_.clear();
  list_->DeleteAllItems();
  // The user's column widths stay; the first refresh takes those of the column text.
  std::vector<int> widths;
  // Widths are saved before the columns are set from the resource again, which would replace them.
  // On the first call there is nothing to keep.
  if (columnsMade_)
    for (int c = 0; c < list_->GetColumnCount(); ++c) widths.push_back(list_->columnWidth(c));
  SetListColumnsFromResource(list_, ev::kColumns);
  for (std::size_t c = 0; c < widths.size() && int(c) < list_->GetColumnCount(); ++c) list_->setColumnWidth(int(c), widths[c]);
  columnsMade_ = true;
  const ComPtr<IElement> project = GetProject();
  if (!project) {
    filling_ = false;
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  VECUE2EProtectionEditorController& c = VECUE2EProtectionEditorController::Instance();
  bool complete = true;
  try {
    VWspReadAccess read;
    ComPtr<IObjectList> entries;
    if (c.GetProtectionEntries(project.Get(), &entries)) {
      list_->setUpdatesEnabled(false);
      int n = 0;
      entries->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ComPtr<IUnknown> item;
        mr::com::ThrowIfFailed(entries->GetItem(i, &item));
        const ComPtr<IProtectionEntry> entry = item.As<IProtectionEntry>();
        if (!entry) continue;
        int state = kGradeCompatible;
        // An entry the controller can't grade is listed as compatible, so it is not painted red.
        if (!c.GetEntryState(project.Get(), entry.Get(), &state)) state = kGradeCompatible;
        AddRow(entry.Get(), state);
      }
      // Sorting waits until all rows are in, as AddRow takes the item count for the next key. The
      // sort column in use is kept, and column 0 serves when there is none yet.
      list_->SortByColumn(list_->GetSortColumn() >= 0 ? list_->GetSortColumn() : 0, list_->GetSortDirection() != 1);
    } else {
      complete = false;
    }
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    complete = false;
  }
  // Placed after the handler, so drawing is switched on again when reading an entry has thrown
  // halfway.
  list_->setUpdatesEnabled(true);
  // A list that lacks rows is not passed off as current: its states stay to be rated and the
  // view rebuilds when it is shown next.
  if (complete) c.MarkStatesCurrent(project.Get());
  SetUpToDate(complete);
  QApplication::restoreOverrideCursor();
  filling_ = false;
}

void VECUE2EProtectionView::UpdateForObject(IUnknown* object) {
  const ComPtr<IProtectionEntry> wanted = ComPtr<IUnknown>(object).As<IProtectionEntry>();
  const ComPtr<IElement> project = GetProject();
  if (!wanted || !project) return;
  std::vector<int> keys;
  // Entries are matched by interface pointer. Keys are collected rather than row numbers, because
  // sorting has separated the two.
  for (const auto& [key, r] : rows_)
    if (r.entry.Get() == wanted.Get()) keys.push_back(key);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool complete = true;
  try {
    VWspReadAccess read;
    for (int key : keys) {
      // Translates the key into the row's present position; a key the list no longer holds is
      // passed over.
      const QList<int> rows = list_->Model()->FindRowsByParam(key);
      if (rows.isEmpty()) continue;
      WriteCells(rows.front(), TextsOf(rows_[key].entry.Get()));
    }
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    complete = false;
  }
  list_->viewport()->update();
  VECUE2EProtectionEditorController& c = VECUE2EProtectionEditorController::Instance();
  if (complete) {
    c.MarkEntriesCurrent(project.Get());
    c.MarkStatesCurrent(project.Get());
  }
  QApplication::restoreOverrideCursor();
}

void VECUE2EProtectionView::UpdateConnectionStates(IUnknown* object) {
  if (object) {
    UpdateForObject(object);
    return;
  }
  const ComPtr<IElement> project = GetProject();
  if (!project) return;
  VECUE2EProtectionEditorController& c = VECUE2EProtectionEditorController::Instance();
  for (auto& [key, r] : rows_)
    if (r.entry) c.GetEntryState(project.Get(), r.entry.Get(), &r.state);
  c.MarkStatesCurrent(project.Get());
  list_->viewport()->update();
}

void VECUE2EProtectionView::OnSelectionChanged() {
  if (filling_) return;
  const VECUE2EProtectionRowRecord r = GetRowRecord(list_->GetFirstSelectedRow());
  if (!r.entry) return;
  ComPtr<IElement> element;
  // With several rows selected only the first one's data element is broadcast.
  if (SUCCEEDED(r.entry->GetDataElement(&element)) && element) BroadcastSelection({element.Get()}, true);
}

// Gives the element of the wanted type that a row displays: its port, or its data element or
// operation. Other types, an empty record and a failing getter give null.
ComPtr<IElement> VECUE2EProtectionView::ShownElement(int row, int type) const {
  const VECUE2EProtectionRowRecord r = GetRowRecord(row);
  ComPtr<IElement> shown;
  if (!r.entry) return shown;
  if (type == kind::kPortPrototype) r.entry->GetPort(&shown);
  else if (type == kind::kDataElement || type == kind::kOperation) r.entry->GetDataElement(&shown);
  return shown;
}

void VECUE2EProtectionView::SelectRowByName(const VSmartPtr<VDataItem>& item) {
  if (!item) return;
  // The element's own short name (a protection's item is named after its profile).
  const ComPtr<IElement> object = item->GetObject();
  QString name;
  if (!object || FAILED(object->GetShortName(&name))) name = item->GetName(true);
  // The old selection goes before the search, so a name that matches no row leaves nothing
  // selected.
  list_->clearSelection();
  // The data element's name, else the protection's.
  for (int column : {0, 6})
    for (int row = 0; row < list_->GetItemCount(); ++row)
      if (list_->GetItemText(row, column) == name) {
        SelectListRow(row);
        return;
      }
}

VSmartPtr<VCommandItem> VECUE2EProtectionView::CreateCommandItem() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return nullptr;
  const VSmartPtr<VDataItem> projectItem = GetDataManager()->CreateTypedDataItem(project.Get());
  if (!projectItem) return nullptr;
  std::vector<VECUE2EProtectionRowRecord> rows;
  QList<int> selected = list_->GetSelectedRows();
  // The item treats its first record as the row to act on. Sorting makes that the topmost selected
  // row whatever the click order: rows picked as 5 then 2 give row 2. An empty selection still
  // gives an item, but one with nothing enabled.
  std::sort(selected.begin(), selected.end());
  for (int row : selected) rows.push_back(GetRowRecord(row));
  return new VCommandItemECUE2EProtectionView(projectItem, std::move(rows), this, clickedColumn_);
}

bool VECUE2EProtectionView::IsCommandEnabled(unsigned id) {
  // Copying is the list's own work and needs only a selection, so it bypasses the command item
  // here and in OnViewCommand.
  if (id == ev::kReportToClipboard) return !list_->GetSelectedRows().isEmpty();
  try {
    VSmartPtr<VCommandItem> item = CreateCommandItem();
    return item && item->IsEnabled(id);
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return false;
  }
}

bool VECUE2EProtectionView::OnViewCommand(unsigned id) {
  if (id == ev::kReportToClipboard) return list_->CopySelectionToClipboard();
  try {
    VSmartPtr<VCommandItem> item = CreateCommandItem();
    // Enablement is tested again, because a double-click arrives here without passing through a
    // menu.
    return item && item->IsEnabled(id) && item->Execute(id, this);
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return false;
  }
}

void VECUE2EProtectionView::OnDoubleClick(int column) {
  if (list_->GetSelectedRows().isEmpty()) return;
  clickedColumn_ = column;
  // Columns 2 and up describe the protection and open its dialog; columns 0 and 1 open the
  // properties of the element.
  OnViewCommand(column > 1 ? ev::kEditProtection : ev::kElementProperties);
}

void VECUE2EProtectionView::BuildMenu(VMenu* menu, VCommandItem* item) {
  // The operation's sheet for the rows of client/server ports.
  bool operations = false;
  const VECUE2EProtectionRowRecord first = GetRowRecord(list_->GetFirstSelectedRow());
  if (first.entry) {
    VWspReadAccess read;
    ComPtr<IElement> port, iface;
    QVariant k;
    if (SUCCEEDED(first.entry->GetPort(&port)) && port && SUCCEEDED(port->GetReference(Prop::PortInterface, &iface)) &&
        iface && SUCCEEDED(iface->GetProperty(Prop::InterfaceKind, &k)))
      operations = k.toInt() == 2;
  }
  const unsigned properties = operations ? ev::kOperationProperties : ev::kElementProperties;
  // The placeholder has to be in the menu before BuildContextMenu runs, which expands the "Show
  // In..." targets.
  menu->AppendCommand(cmd::kShowInPlaceholder, QString());
  menu->AppendSeparator();
  menu->AppendCommand(properties, LoadResourceString(operations ? int(properties) : ev::kElementPropertiesText));
  menu->AppendCommand(ev::kEditProtection, LoadResourceString(int(ev::kEditProtection)));
  menu->AppendSeparator();
  menu->AppendCommand(ev::kDeleteProtection, LoadResourceString(int(ev::kDeleteProtection)));
  menu->AppendSeparator();
  menu->AppendCommand(ev::kReportToClipboard, LoadResourceString(int(ev::kReportToClipboard)));
  if (!item->BuildContextMenu(menu)) return;
  for (int i = 0; i < menu->Count(); ++i) {
    VMenu::Entry& e = menu->At(i);
    // Runs last so that it also covers entries added by the expansion. Separators and popups have
    // no command to ask about.
    if (!e.separator && !e.popup) e.enabled = IsCommandEnabled(e.id);
  }
}

QString VECUE2EProtectionView::ContextMenuText(int column) {
  // Set before the item is created, since the item copies the column and picks its "Show In..."
  // target by it.
  clickedColumn_ = column;
  VSmartPtr<VCommandItem> item = CreateCommandItem();
  if (!item) return {};
  VMenu menu;
  BuildMenu(&menu, item.Get());
  return menu.Describe();
}

void VECUE2EProtectionView::contextMenuEvent(QContextMenuEvent* event) {
  const QPoint at = list_->viewport()->mapFromGlobal(event->globalPos());
  // The column under the cursor, -1 right of the last one; recorded also below the rows.
  clickedColumn_ = list_->header()->logicalIndexAt(at.x());
  if (!list_->indexAt(at).isValid()) return;
  try {
    VSmartPtr<VCommandItem> item = CreateCommandItem();
    if (!item) return;
    VMenu entries;
    BuildMenu(&entries, item.Get());
    QMenu menu(this);
    FillQtMenu(entries, &menu);
    // Closing the menu without a choice gives null, and an action without a command id is ignored.
    if (QAction* chosen = RunPopupMenu(&menu, event->globalPos()); chosen && chosen->data().isValid())
      OnViewCommand(chosen->data().toUInt());
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
  }
}

void RegisterE2EProtectionEditorViews() {
  SetViewClass<VECUE2EProtectionView>("VECUE2EProtectionView");
}
