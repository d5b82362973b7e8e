/*
 * Shows the data mapping of an ECU project as a list, one way round from the port elements and the
 * other way round from the signals, and edits it. Refresh rebuilds the list through AddAllRows and
 * keeps one record per row in rows_, while UpdateRows and UpdateRowStates bring an existing list
 * up to date with less disturbance. Toolbar, double click and context menu send their command ids
 * to OnMappingCommand, which asks IsCommandEnabled first and then calls the handler. Handlers that
 * write work on copies of the selected records inside one change set and broadcast the change once
 * that set has ended. filling_ must be true while the list is being filled, as it keeps selection
 * events from being passed on to other views.
 */
#include "editors/mapping/datamapping/data_mapping_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/change_set.h"
#include "core/object/command_item.h"
#include "core/object/menu.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/portcreation/create_port_prototypes_dialog.h"
#include "dialogs/portcreation/port_creation_command.h"
#include "dialogs/portcreation/port_creation_strings.h"
#include "editors/mapping/datamapping/data_mapping_entries.h"
#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"
#include "editors/mapping/datamapping/auto_data_mapping.h"
#include "editors/mapping/datamapping/data_mapping_controller.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/com/comerror.h"
#include "platform/gui/popup_menu.h"
#include "ui/message_boxes.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/check.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "ui/editor_views.h"
#include "util/gui/shared_fonts_images.h"
#include "util/app_message_box.h"
#include "util/format.h"
#include "util/message_box_codes.h"
#include "util/output_messages.h"
#include "util/output_window.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;
namespace dm = data_mapping_text;

namespace {


// The rows as "Adapt Data Element to match Signal" takes them.
std::vector<AdaptDataElementRow> DmvAdaptRows(const std::vector<VECUDataMappingRowRecord>& records) {
  // One element comes out per record, in selection order. Both entries are copied as they are, so
  // a row that lacks one of them hands over an empty pointer instead of being left out.
  std::vector<AdaptDataElementRow> rows;
  for (const VECUDataMappingRowRecord& r : records) rows.push_back({r.portElementEntry, r.signalEntry});
  return rows;
}

// Only the "Show In..." submenu: the item builds it and sends the chosen entry.
class VDmvShowInItem final : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  // Reports success without adding an entry, so the item contributes nothing to a menu beyond the
  // submenu that contextMenuEvent has it expand.
  bool BuildContextMenu(VMenu*) override { return true; }
};

}  // namespace

// Builds the widgets and connections only. The list stays empty until DoInitialUpdate registers
// the view and calls Refresh.
VECUDataMappingView::VECUDataMappingView(QWidget* parent) : VMappingListView(parent) {
  setObjectName(QStringLiteral("VECUDataMappingView"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The toolbar in the narrow strip left of the list: the signal view mode, then the port
  // element view mode.
  auto* strip = new QVBoxLayout;
  strip->setContentsMargins(2, 2, 2, 2);
  // The command id does triple duty: it is the button's object name, the id of its tooltip text
  // and the command sent on a click. Qt toggles a checkable button before it emits clicked, which
  // is why OnMappingCommand sets both check marks again afterwards, whether or not the command
  // ran.
  auto button = [&](int command, const char* icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::number(command));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(24, 24));
    b->setToolTip(LoadResourceString(command));
    connect(b, &QToolButton::clicked, this, [this, command] { OnMappingCommand(command); });
    strip->addWidget(b);
    return b;
  };
  const QList<QIcon>& images = GetSharedImageLists().main;
  signalButton_ = button(dm::kSignalViewMode, "");
  portButton_ = button(dm::kPortElementViewMode, "");
  // The size test keeps the index inside the shared list. With a shorter list the buttons keep the
  // icon they were created with.
  if (images.size() > kImageElement) {
    signalButton_->setIcon(images[kImageSignal]);
    portButton_->setIcon(images[kImageElement]);
  }
  strip->addStretch();
  layout->addLayout(strip);
  layout->addWidget(MakeList(QStringLiteral("16270")), 1);
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    // The column as shown: the element's side opens its sheet, the signal's side the signal's.
    const int c = index.column();
    // The commands below act on the selection and not on the clicked index, so a double click
    // without a selected row has nothing to work on.
    if (list_->GetFirstSelectedRow() < 0) return;
    // Columns from 6 on open the general properties in both modes. Below that the border differs:
    // column 2 belongs to the element in port element mode but to the signal in signal mode,
    // column 3 is the signal's in both, and column 4 is the signal's in port element mode but the
    // element's in signal mode.
    if (c >= 6) OnMappingCommand(dm::kProperties);
    else if (mode_ == kPortElementMode) OnMappingCommand(c > 2 ? dm::kSignalProperties : dm::kPortElementProperties);
    else OnMappingCommand(c < 4 ? dm::kSignalProperties : dm::kPortElementProperties);
  });
}

// A view destroyed before DoInitialUpdate ran was never registered, so registered_ decides whether
// there is anything to take back from the controller.
VECUDataMappingView::~VECUDataMappingView() {
  if (registered_) VECUDataMappingEditorController::Instance().UnregisterView(this);
}

// Gives null for an id other than the two mode commands, so callers have to test the result.
QToolButton* VECUDataMappingView::ModeButton(int command) const {
  return command == dm::kSignalViewMode ? signalButton_ : command == dm::kPortElementViewMode ? portButton_ : nullptr;
}

// The variant set check comes last, so the list is already filled when its error box appears. A
// failed check leaves the view usable for reading: readOnly_ only takes away the commands that
// IsCommandEnabled ties to writing.
void VECUDataMappingView::DoInitialUpdate() {
  VEditorView::DoInitialUpdate();
  VECUDataMappingEditorController::Instance().RegisterView(this);
  registered_ = true;
  mode_ = kPortElementMode;
  Refresh(nullptr, 0, nullptr);
  if (!CheckEvaluatedVariantSet()) readOnly_ = true;
}

// False means that the view must be read-only. That is the result without a project, or when the
// consistency check fails and at least one message has a number from kCheckVariantSetFirst to
// kCheckVariantSetLast. A project without an evaluated variant set passes, and so does a check
// that failed with messages of other numbers only. The loop stops at the first number with
// messages, so the user sees one box at most.
bool VECUDataMappingView::CheckEvaluatedVariantSet() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  const ComPtr<IElement> set = ProjectEvaluatedVariantSet(project.Get());
  if (!set || RunConsistencyCheck(set.Get(), false)) return true;
  for (int number = kCheckVariantSetFirst; number <= kCheckVariantSetLast; ++number) {
    ComPtr<ICheckMessageList> messages;
    int count = 0;
    if (GetCheckInfoMessagesById(number, &messages) && messages && SUCCEEDED(messages->GetCount(&count)) && count > 0) {
      AppMessageBox(LoadResourceString(dm::kInconsistentVariantSet), MB_OK | MB_ICONERROR);
      return false;
    }
  }
  return true;
}

void VECUDataMappingView::SetViewMode(int mode) {
  // An unknown mode or the current one is dropped without a rebuild. Callers can therefore not use
  // this method to force a refresh.
  if (mode == mode_ || (mode != kSignalMode && mode != kPortElementMode)) return;
  // mode_ changes before Refresh while shownMode_ still names the old mode. Refresh needs both:
  // the old one to store the column widths, the new one to choose the columns.
  mode_ = mode;
  Refresh(nullptr, 0, nullptr);
}

// Carries out the port creation from given settings instead of a dialog, and for the whole list:
// the user's selection is replaced by all rows before the mode is looked at, and it is not
// restored afterwards. False comes back when the view is not in signal mode, the project is absent
// or read-only, or the list has no rows.
bool VECUDataMappingView::CreatePortPrototypes(const QVariantMap& settings, QStringList* report) {
  SelectAllRows();
  if (mode_ != kSignalMode) return false;
  const ComPtr<IElement> project = GetProject();
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  // The comma expression first lets GetReadOnly fill the variable and then compares it. It is
  // reached only with a project, thanks to the short circuit. If the call leaves the variable
  // alone, the initial VARIANT_FALSE counts as writable.
  if (!project || readOnly_ || (project->GetReadOnly(&readOnly), readOnly == VARIANT_TRUE)) return false;
  std::vector<ComPtr<ISignalEntry>> rows;
  for (const VECUDataMappingRowRecord& r : SelectedRecords()) {
    // A row without a signal stops the creation before anything is made.
    if (!r.signalEntry || !dme::SignalOf(r.signalEntry.Get())) return false;
    rows.push_back(r.signalEntry);
  }
  if (rows.empty()) return false;
  return CreatePortPrototypesFromSettings(project.Get(), rows, settings, report);
}

// Read from the settings at each call, so a changed option shows up at the next rebuild. A missing
// model, a failed read or a value other than "1" after trimming means no such column.
// SelectRowByName shifts its column numbers by the same answer.
bool VECUDataMappingView::TransformedColumn() const {
  ComPtr<IModel> model = GetDataManager()->GetModel();
  QString on;
  return model && SUCCEEDED(model->ReadSetting(kSectionMisc, kOptEnableDataTransformation, &on)) &&
         on.trimmed() == QLatin1String("1");
}

// The whole layout is a single resource string, so the result has one element, and Refresh takes
// it with value(0).
QStringList VECUDataMappingView::Columns() const {
  const bool transformed = TransformedColumn();
  if (mode_ == kPortElementMode)
    return {LoadResourceString(transformed ? dm::kPortColumnsTransformed : dm::kPortColumns)};
  return {LoadResourceString(transformed ? dm::kSignalColumnsTransformed : dm::kSignalColumns)};
}

// Rebuilds the list from nothing; the three arguments are ignored. Selection, order and scroll
// position do not survive this, which is why UpdateRows tries to do without it.
void VECUDataMappingView::Refresh(QWidget*, int, QObject*) {
  filling_ = true;
  rows_.clear();
  list_->DeleteAllItems();
  // The columns of the mode; the widths of the first six columns stay per mode, from the
  // mode's second display on.
  SaveColumnWidths(shownMode_);
  // Until this line shownMode_ is the mode whose columns are on screen, and the widths just saved
  // belong to that one. Setting it any earlier would file the old mode's widths under the new
  // mode.
  shownMode_ = mode_;
  SetListColumns(list_, Columns().value(0));
  RestoreColumnWidths(mode_);
  // The test keeps mode_ a valid index into the array. The flag is set after the widths were
  // restored, so during a mode's first display it is still unset.
  if (mode_ == kSignalMode || mode_ == kPortElementMode) widthsRecorded_[size_t(mode_)] = true;
  signalButton_->setChecked(mode_ == kSignalMode);
  portButton_->setChecked(mode_ == kPortElementMode);
  const ComPtr<IElement> project = GetProject();
  if (!project) {
    // Each way out has to reset filling_, otherwise OnSelectionChanged would ignore the user from
    // then on. Without a project the view keeps its headers over an empty list and is not marked
    // as up to date.
    filling_ = false;
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool complete = AddAllRows(project.Get());
  // A list that lacks rows is not passed off as current: its states stay to be rated and the
  // view rebuilds when it is shown next.
  if (complete) VECUDataMappingEditorController::Instance().MarkStatesCurrent(project.Get());
  QApplication::restoreOverrideCursor();
  SetUpToDate(complete);
  filling_ = false;
}

namespace {
// What a row stands for, by the model's keys: the port element (prototype, port, element, side,
// position and its whole), or the signal (and its group) with the connection the row shows (a
// signal has a row per connection).
QString DmvRowIdentity(const VECUDataMappingRowRecord& r) {
  // Builds a key for comparing two records whose entry objects may differ. A record with only a
  // signal S in a group G, showing connection 2, gives "2#S#G". Array position 3 of a data element
  // W gives "|proto|port|part|-1|3|proto|port|W|-1|-1", the part first and its whole after it. The
  // connection number is left out once a port element is present.
  QString id = r.portElementEntry ? QString() : QString::number(r.connection);
  const auto key = [](IElement* e) {
    QString k;
    if (e) e->GetKey(&k);
    return k;
  };
  // Climbs from the part to its whole and adds one section per level. The -1 defaults stand for
  // "no operation side" and "no array position". An entry that is not a data element leaves parent
  // null, which ends the loop.
  for (ComPtr<IPortElementEntry> p = r.portElementEntry; p;) {
    ComPtr<IElement> proto, port, element;
    p->GetComponentPrototype(&proto);
    p->GetPort(&port);
    p->GetElement(&element);
    int side = -1, index = -1;
    if (ComPtr<IOperationEntry> o = p.As<IOperationEntry>()) o->GetSide(&side);
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = p.As<IDataElementEntry>()) {
      d->GetArrayIndex(&index);
      d->GetParentEntry(&parent);
    }
    id += QStringLiteral("|%1|%2|%3|%4|%5").arg(key(proto.Get()), key(port.Get()), key(element.Get())).arg(side).arg(index);
    p = parent;
  }
  for (ComPtr<ISignalEntry> s = r.signalEntry; s;) {
    id += u'#' + key(dme::SignalOf(s.Get()).Get());
    ComPtr<ISignalEntry> parent;
    s->GetParentEntry(&parent);
    s = parent;
  }
  return id;
}
}  // namespace

// Brings the list up to date with as little change on screen as possible: it collects the rows a
// rebuild would produce, compares them with those shown, and either rewrites single cells or falls
// back to Refresh. A pending mode change goes straight to Refresh, since the columns themselves
// differ.
void VECUDataMappingView::UpdateRows() {
  const ComPtr<IElement> project = GetProject();
  if (!project || shownMode_ != mode_) {
    Refresh(nullptr, 0, nullptr);
    return;
  }
  // The rows as a rebuild would write them; while each row still stands for what it stood for,
  // only the cells that changed are written again (the selection, the order and the scroll
  // position stay), else the list is built anew.
  std::vector<PendingRow> pending;
  // While collected_ is set, AddAllRows delivers into pending and the visible list stays
  // untouched. The pointer has to be cleared right after the call because pending is a local
  // variable.
  collected_ = &pending;
  const bool complete = AddAllRows(project.Get());
  collected_ = nullptr;
  // The keys of rows_ are positions in fill order, not list positions, so pending[k] is compared
  // with the record under key k. One row more or less, a row that now stands for something else, a
  // cell count that differs from the column count, or an incomplete collection leads to the full
  // rebuild.
  bool same = complete && pending.size() == rows_.size();
  for (std::size_t k = 0; same && k < pending.size(); ++k) {
    auto it = rows_.find(int(k));
    same = it != rows_.end() && pending[k].cells.size() == list_->GetColumnCount() &&
           DmvRowIdentity(it->second) == DmvRowIdentity(pending[k].record);
  }
  if (!same) {
    Refresh(nullptr, 0, nullptr);
    return;
  }
  filling_ = true;
  // Counts the rows in which at least one cell was rewritten; a row with three new cells adds 1.
  rewritten_ = 0;
  for (std::size_t k = 0; k < pending.size(); ++k) {
    const int key = int(k);
    // The record is replaced even when no text differs. Equal identity only means equal model
    // keys, and the new record may hold other entry objects and another state.
    rows_[key] = pending[k].record;
    // The list may be sorted, so the row is looked up by its key: the record with key 0 can stand
    // in row 7. The lookup is done anew for each key, as an order may shift when a cell changes.
    const QList<int> found = list_->Model()->FindRowsByParam(key);
    if (found.isEmpty()) continue;
    const int row = found.front();
    bool changed = false;
    for (int column = 0; column < pending[k].cells.size(); ++column) {
      if (list_->GetItemText(row, column) == pending[k].cells[column]) continue;
      changed = true;
      // Column 0 carries the row's image, so its text is written together with the image; the
      // other columns have text only.
      if (column == 0) list_->SetItemTextAndImage(row, 0, pending[k].cells[0], false, pending[k].image);
      else list_->InsertOrSetItem(row, column, pending[k].cells[column]);
    }
    if (changed) ++rewritten_;
  }
  filling_ = false;
  // Repaints everything, because a row whose texts all stayed the same can still have a new state
  // in its record.
  list_->viewport()->update();
  VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
  c.MarkEntriesCurrent(project.Get());
  c.MarkStatesCurrent(project.Get());
  // Reached only if the collection was complete, because an incomplete one went to Refresh above.
  // That is what permits marking entries, states and view as current without a condition.
  SetUpToDate(true);
}

// Grades the rows again and repaints, leaving entries and cell texts as they are. Use it when only
// the ratings are out of date; new or removed rows need UpdateRows or Refresh.
void VECUDataMappingView::UpdateRowStates() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return;
  VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
  for (auto& [key, r] : rows_) {
    if (r.signalEntry) {
      // The row's own entry is graded first. Only if it is compatible does the grade of its first
      // mapped partner replace it, so a compatible signal mapped onto an element with a problem
      // shows the element's grade, while a problem of the signal itself is never covered up by its
      // partner.
      c.GetEntryState(project.Get(), r.signalEntry.Get(), &r.state);
      if (r.state == kGradeCompatible)
        if (ComPtr<IObjectList> mapped = dme::MappedOf(r.signalEntry.Get()); dme::CountOf(mapped.Get()) > 0)
          c.GetEntryState(project.Get(), dme::ItemOf(mapped.Get(), 1).Get(), &r.state);
    } else if (r.portElementEntry) {
      // The same rule seen from the element: its own grade stays unless it is compatible and a
      // mapped signal exists, whose grade then takes over.
      c.GetEntryState(project.Get(), r.portElementEntry.Get(), &r.state);
      ComPtr<ISignalEntry> s;
      if (r.state == kGradeCompatible && SUCCEEDED(r.portElementEntry->GetMappedSignalEntry(&s)) && s)
        c.GetEntryState(project.Get(), s.Get(), &r.state);
    }
  }
  c.MarkStatesCurrent(project.Get());
  list_->viewport()->update();
}

// Returns copies whose smart pointers hold on to the entries. A handler can thus go on using them
// after a dialog or a broadcast has caused rows_ to be cleared.
std::vector<VECUDataMappingRowRecord> VECUDataMappingView::SelectedRecords() const {
  std::vector<VECUDataMappingRowRecord> out;
  for (int row : list_->GetSelectedRows()) out.push_back(GetRowRecordAt(row));
  return out;
}

void VECUDataMappingView::SelectAllRows() { list_->SelectAll(); }

void VECUDataMappingView::OnSelectionChanged() {
  // Filling and clearing the list change the selection too. Without this test each rebuild would
  // send selections to other views that the user never made.
  if (filling_) return;
  const VECUDataMappingRowRecord r = GetRowRecordAt(list_->GetFirstSelectedRow());
  ComPtr<IElement> element, network;
  if (mode_ == kPortElementMode && r.portElementEntry) {
    // A part stands for the data element it belongs to.
    ComPtr<IPortElementEntry> whole = r.portElementEntry;
    // An entry that is not a data element, or one without an owning entry, keeps standing for
    // itself.
    if (ComPtr<IDataElementEntry> d = r.portElementEntry.As<IDataElementEntry>()) {
      ComPtr<IRowEntry> owner;
      d->GetOwningEntry(&owner);
      if (owner) whole = owner.As<IPortElementEntry>();
    }
    if (whole) whole->GetElement(&element);
  } else if (mode_ == kSignalMode && r.signalEntry && dme::ConnectionCount(r.signalEntry.Get()) > 0) {
    // Connections are counted from 1. Only this branch sets network; in port element mode it goes
    // out as null.
    r.signalEntry->GetConnection(1, &element, nullptr, &network, nullptr);
  }
  if (element) BroadcastSelection({element.Get(), network.Get()}, false);
}

// The type merely chooses between the row's port and the row's element. For a signal row the first
// mapped element answers, so an unmapped signal gives null, as does a type other than port, data
// element, operation or trigger.
ComPtr<IElement> VECUDataMappingView::ShownElement(int row, int type) const {
  const VECUDataMappingRowRecord r = GetRowRecordAt(row);
  ComPtr<IPortElementEntry> p = r.portElementEntry;
  if (!p && r.signalEntry)
    if (ComPtr<IObjectList> mapped = dme::MappedOf(r.signalEntry.Get()); dme::CountOf(mapped.Get()) > 0)
      p = dme::As<IPortElementEntry>(dme::ItemOf(mapped.Get(), 1).Get());
  ComPtr<IElement> shown;
  if (!p) return shown;
  if (type == kind::kPortPrototype) p->GetPort(&shown);
  else if (type == kind::kDataElement || type == kind::kOperation || type == kind::kTrigger) p->GetElement(&shown);
  return shown;
}

void VECUDataMappingView::SelectRowByName(const VSmartPtr<VDataItem>& item) {
  if (!item) return;
  const QString name = item->GetName(true);
  // The old selection goes even if no row matches. The search compares displayed texts and stops
  // at the first hit, so of several rows with the same name the topmost is selected.
  list_->clearSelection();
  // The Network Signal column in signal view mode, the port's in port element view mode.
  const bool signal = item->GetTypeId() != kind::kPortPrototype;
  // The Transformed column moves the columns behind it by one. A port is looked for in column 4 of
  // the signal mode, or in 5 with that column shown, and in column 1 of the port element mode. A
  // signal is in column 0 of the signal mode and in 5 or 6 of the port element mode.
  int column = 0;
  if (mode_ == kSignalMode) column = signal ? 0 : (TransformedColumn() ? 5 : 4);
  else column = signal ? (TransformedColumn() ? 6 : 5) : 1;
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    QString cell = list_->GetItemText(row, column);
    // The port's cell can have something in front of the name, so only the text after the last dot
    // counts: "Comp.Port" is compared as "Port". A cell without a dot is compared whole.
    if (!signal) cell = cell.section(u'.', -1);
    if (cell == name) {
      SelectListRow(row);
      return;
    }
  }
}

// The one place that decides whether a command may run. The context menu uses it to grey out
// entries and OnMappingCommand to refuse them, so a precondition changed here takes effect in
// both. Without a project only copying a non-empty selection remains.
bool VECUDataMappingView::IsCommandEnabled(int id) {
  const ComPtr<IElement> project = GetProject();
  if (!project) return id == dm::kReportToClipboard && !list_->GetSelectedRows().isEmpty();
  VARIANT_BOOL ro = VARIANT_FALSE;
  project->GetReadOnly(&ro);
  // Two things can forbid writing: the project's own read-only flag and readOnly_, which
  // DoInitialUpdate sets after a failed variant set check. If the flag cannot be read, the default
  // counts as writable.
  const bool writable = ro != VARIANT_TRUE && !readOnly_;
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  switch (id) {
    case dm::kPortElementViewMode:
    case dm::kSignalViewMode:
      return true;
    case dm::kReportToClipboard:
      return !rows.empty();
    case dm::kCreateMapping:
      return writable && mode_ == kPortElementMode && rows.size() == 1 && rows.front().portElementEntry;
    case dm::kUnmap: {
      if (!writable || mode_ != kPortElementMode) return false;
      // One mapped row is enough to enable the command for a mixed selection. UnmapSelection then
      // visits the unmapped rows as well, and UnmapInOneChange does not count a row as changed
      // unless it gets S_OK.
      for (const auto& r : rows) {
        ComPtr<ISignalEntry> s;
        if (r.portElementEntry && SUCCEEDED(r.portElementEntry->GetMappedSignalEntry(&s)) && s) return true;
      }
      return false;
    }
    case dm::kUnmapSignalGroup: {
      // One element mapped onto a signal group.
      if (!writable || mode_ != kPortElementMode || rows.size() != 1 || !rows.front().portElementEntry) return false;
      ComPtr<ISignalEntry> s;
      rows.front().portElementEntry->GetMappedSignalEntry(&s);
      return mr::design::KindOf(dme::SignalOf(s.Get()).Get()) == kind::kSignalGroup;
    }
    case dm::kSelectRecordElement:
      return false;
    case port_creation_text::kCreatePortPrototypesCommand:
    case dm::kStartPortCreationAssistant:
      return writable && mode_ == kSignalMode && !rows.empty();
    case port_creation_text::kAdaptDataElementCommand:
      return writable && !rows.empty() && CanAdaptDataElements(project.Get(), DmvAdaptRows(rows));
    case dm::kSelectPortElement:
      return writable && mode_ == kSignalMode && rows.size() == 1 && rows.front().signalEntry;
    case dm::kUnmapDataElement: {
      if (!writable || mode_ != kSignalMode) return false;
      for (const auto& r : rows)
        if (r.signalEntry && dme::CountOf(dme::MappedOf(r.signalEntry.Get()).Get()) > 0) return true;
      return false;
    }
    // Stays enabled in signal mode as well, so that AutomapElements can answer there with its
    // warning.
    case dm::kAutomap:
      // Asked of the one row it is chosen on, as the row's other commands are.
      return writable && rows.size() == 1 &&
             (mode_ == kPortElementMode ? bool(rows.front().portElementEntry) : bool(rows.front().signalEntry));
    case dm::kCreateComplexMapping: {
      // A whole record or array onto one signal.
      if (!writable || mode_ != kPortElementMode || rows.size() != 1) return false;
      ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(rows.front().portElementEntry.Get());
      ComPtr<IPortElementEntry> parent;
      VARIANT_BOOL composite = VARIANT_FALSE;
      // Only a whole qualifies: a part has a parent entry and is turned away, as is an entry whose
      // parent cannot be determined.
      if (!d || FAILED(d->GetParentEntry(&parent)) || parent) return false;
      rows.front().portElementEntry->GetComposite(&composite);
      return composite == VARIANT_TRUE;
    }
    case dm::kSelectGroupSignal: {
      // A record part whose whole is mapped onto a group takes one of the group's signals.
      if (!writable || mode_ != kPortElementMode || rows.size() != 1) return false;
      ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(rows.front().portElementEntry.Get());
      ComPtr<IPortElementEntry> parent;
      ComPtr<ISignalEntry> parentSignal;
      // The reverse of the test for the complex mapping: here the parent is required, since its
      // mapped signal group supplies the signals to choose from.
      if (!d || FAILED(d->GetParentEntry(&parent)) || !parent) return false;
      parent->GetMappedSignalEntry(&parentSignal);
      return mr::design::KindOf(dme::SignalOf(parentSignal.Get()).Get()) == kind::kSignalGroup;
    }
    // rows.front() is evaluated last, behind FirstRowIsIndexedMember(), because front() of an
    // empty vector is undefined. Keep this order of the conditions.
    case dm::kResetArrayIndex:
      // Offered for a member of a group whose element is an array position; it removes that
      // position's mapping as "Unmap Data Element" does.
      return writable && FirstRowIsIndexedMember() && dme::CountOf(dme::MappedOf(rows.front().signalEntry.Get()).Get()) > 0;
    // Neither this command nor the signal and port element sheets below ask for writable, so they
    // remain available in a read-only project.
    case dm::kMoreInfo:
      return bool(dme::SignalOf(FirstSignalEntry().Get()));
    case dm::kSignalProperties:
      if (mode_ == kPortElementMode) return rows.size() == 1 && dme::SignalOf(FirstSignalEntry().Get());
      return rows.size() <= 1 && dme::SignalOf(FirstSignalEntry().Get());
    case dm::kPortElementProperties: {
      ComPtr<IElement> port;
      if (ComPtr<IPortElementEntry> p = FirstPortElement()) p->GetPort(&port);
      return bool(port);
    }
    case dm::kProperties:
      return CanEditProperties();
    case dm::kOpenInEditor:
      return CanOpenInEditor();
    case dm::kPropagateAliveTimeout:
      return writable && CanPropagateAliveTimeout();
    default:
      return false;
  }
}

// Entry point for toolbar, double click and context menu. False means refused, unknown or failed;
// true only means handled, and several handlers return it after a cancelled dialog too. It must
// not be read as "something was changed".
bool VECUDataMappingView::OnMappingCommand(int id) {
  if (!IsCommandEnabled(id)) {
    // The mode buttons show the mode, also when pressed on the current one.
    signalButton_->setChecked(mode_ == kSignalMode);
    portButton_->setChecked(mode_ == kPortElementMode);
    return false;
  }
  try {
    switch (id) {
      case dm::kPortElementViewMode:
      case dm::kSignalViewMode: {
        // The positions are read before SetViewMode, because its Refresh empties the list.
        // Positions beyond the new list's end are dropped: with rows 2 and 40 selected and ten
        // rows in the other mode, only row 2 is selected again.
        const QList<int> selected = list_->GetSelectedRows();
        SetViewMode(id == dm::kSignalViewMode ? kSignalMode : kPortElementMode);
        // Refresh sets the check marks as well, but it does not run when the pressed mode is
        // already the current one. Without these two lines such a click would leave the button
        // unchecked.
        signalButton_->setChecked(mode_ == kSignalMode);
        portButton_->setChecked(mode_ == kPortElementMode);
        // The rows at the same positions stay selected.
        for (int row : selected)
          if (row < list_->GetItemCount())
            list_->selectionModel()->select(list_->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
      }
      case dm::kReportToClipboard:
        return list_->CopySelectionToClipboard();
      case dm::kCreateMapping:
        return CreateMapping();
      case dm::kUnmap:
      case dm::kUnmapSignalGroup:
        return UnmapSelection();
      case dm::kSelectPortElement:
      case dm::kSelectRecordElement:
        return SelectPortElement();
      case dm::kStartPortCreationAssistant:
        return StartPortCreationAssistant();
      case port_creation_text::kCreatePortPrototypesCommand: {
        std::vector<ComPtr<ISignalEntry>> signalRows;
        // Unlike in CreatePortPrototypes, a row without a signal entry is not sorted out here; it
        // passes a null pointer to the command.
        for (const VECUDataMappingRowRecord& r : SelectedRecords()) signalRows.push_back(r.signalEntry);
        return RunCreatePortPrototypesCommand(GetProject().Get(), signalRows, this);
      }
      case port_creation_text::kAdaptDataElementCommand:
        return RunAdaptDataElementsCommand(GetProject().Get(), DmvAdaptRows(SelectedRecords()));
      case dm::kUnmapDataElement:
      // Both commands take the same path; only the menu text differs for a group member at an
      // array position.
      case dm::kResetArrayIndex:
        return UnmapSignals();
      case dm::kSelectGroupSignal:
        return CreateMapping();
      case dm::kCreateComplexMapping:
        return CreateMapping(true);
      case dm::kMoreInfo:
        return ShowMoreInfo();
      case dm::kSignalProperties:
        return EditSignalProperties();
      case dm::kPortElementProperties:
        return EditPortElementProperties();
      case dm::kProperties:
        return EditProperties();
      case dm::kOpenInEditor:
        return OpenInEditor();
      case dm::kPropagateAliveTimeout:
        return PropagateAliveTimeout();
      case dm::kAutomap:
        return AutomapElements();
      default:
        return false;
    }
  } catch (const mr::com::ComError& error) {
    // The handlers pass failed COM calls up through ThrowIfFailed, also from within a change set,
    // and they end here as one report to the user. Exceptions of other types go through.
    ReportComError(error);
    return false;
  }
}

// Tells the other listeners that the mapping of the item has changed, naming this view as the
// sender. Callers do this after their change set has ended, so listeners read the finished state.
// The read access lasts until the broadcast returns.
void VECUDataMappingView::AnnounceChange(const VSmartPtr<VDataItem>& item) {
  VSmartPtr<VECUDataMappingChangedNotifyMessage> message(new VECUDataMappingChangedNotifyMessage({}, {}));
  message->AddItem(item, true);
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

// Offers to extend a signal group's end-to-end protection to the element about to be mapped. IDYES
// means that it was handed over and *assigned is set; IDCANCEL means that the mapping itself is to
// be dropped; IDNO covers both a refusal and the cases with nothing to ask. It writes to the
// model, so call it inside a change set, as MapInOneChange does.
int VECUDataMappingView::AskAndAssignProtection(IPortElementEntry* entry, IElement* group, bool fromSignal,
                                                ComPtr<IElement>* assigned) {
  *assigned = nullptr;
  ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(entry);
  ComPtr<IPortElementEntry> parent;
  // The question arises only for a whole data element and a signal group. The comma expression
  // fetches the parent and then tests it; parts of a record or array are mapped without a
  // question.
  if (!d || mr::design::KindOf(group) != kind::kSignalGroup || (d->GetParentEntry(&parent), parent)) return IDNO;
  ComPtr<ICollection> protections;
  int n = 0;
  if (FAILED(group->GetReferrersOfKind(kind::kEndToEndConnection, &protections)) || !protections ||
      FAILED(protections->GetCount(&n)) || n < 1)
    return IDNO;
  // Items are counted from 1. If several protections refer to the group, the first one is used.
  ComPtr<IElement> protection;
  mr::com::ThrowIfFailed(protections->GetItem(1, &protection));
  if (!protection) return IDNO;
  int answer = IDNO;
  if (fromSignal) {
    ComPtr<IElement> named;
    protection->GetReference(Prop::ProtectedSignalGroup, &named);
    if (!named) mr::com::ThrowIfFailed(E_POINTER);
    answer = AppMessageBox(FormatText(LoadResourceString(dm::kProtectionFound), {dme::NameOrDash(named.Get())}),
                           MB_YESNOCANCEL | MB_ICONQUESTION, LoadResourceString(dm::kProtectionFoundCaption));
  } else {
    answer = AppMessageBox(LoadResourceString(dm::kAssignProtection), MB_YESNOCANCEL | MB_ICONQUESTION,
                           LoadResourceString(dm::kAssignProtectionCaption));
  }
  // An answer other than Yes or Cancel counts as No, so the caller has just three results to deal
  // with.
  if (answer != IDYES) return answer == IDCANCEL ? IDCANCEL : IDNO;
  // The element side hands the group over.
  dme::HandProtectionTo(protection.Get(), entry, !fromSignal);
  *assigned = protection;
  return IDYES;
}

// Null is accepted and does nothing, which lets MapInOneChange call this without checking whether
// a protection was assigned.
void VECUDataMappingView::AnnounceProtection(IElement* protection) {
  if (!protection) return;
  VSmartPtr<VPropertyNotifyMessage> message(new VPropertyNotifyMessage(true));
  message->AddItem(GetDataManager()->CreateTypedDataItem(protection), true);
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
}

// Serves three commands: the plain mapping, the choice of a group's signal for a record part, and
// the complex mapping, which differs only in the flag given to the dialog. A cancelled dialog or
// one without a chosen signal returns true, since the command was handled.
bool VECUDataMappingView::CreateMapping(bool complexMapping) {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  const ComPtr<IElement> project = GetProject();
  if (rows.size() != 1 || !rows.front().portElementEntry || !project) return false;
  VSelectECUSignalDlg dialog(project, rows.front().portElementEntry, this, complexMapping);
  if (dialog.DoModal() != IDOK || !dialog.GetChosenSignal()) return true;
  MapInOneChange(project, rows.front().portElementEntry.Get(), dialog.GetChosenSignal().Get(), false);
  return true;
}

// Protection and mapping share one change set, so neither is written without the other. The
// question comes first: Cancel returns false before MapEntry is called, and nothing is announced.
// With No the mapping is written alone and only the mapping change is broadcast.
void VECUDataMappingView::MapInOneChange(const ComPtr<IElement>& project, IPortElementEntry* entry, IElement* signal,
                                         bool fromSignal) {
  const ComPtr<IDataMappingEdit> edit = dme::MappingEditOf(project.Get());
  if (!edit) mr::com::ThrowIfFailed(E_POINTER);
  ComPtr<IElement> protection;
  const bool written = RunInChangeSet([&] {
    if (AskAndAssignProtection(entry, signal, fromSignal, &protection) == IDCANCEL) return false;
    mr::com::ThrowIfFailed(edit->MapEntry(entry, signal));
    return true;
  });
  if (written) AnnounceProtection(protection.Get());
  if (written) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
}

// The caller supplies a function that receives a visitor and calls it for each entry to be
// unmapped. This way the walk over the selection also runs inside the change set, and one failing
// entry throws out of it.
bool VECUDataMappingView::UnmapInOneChange(const std::function<void(const EntryVisitor&)>& entries) {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  const ComPtr<IDataMappingEdit> edit = dme::MappingEditOf(project.Get());
  if (!edit) mr::com::ThrowIfFailed(E_POINTER);
  // All or nothing: one change set for the whole selection.
  bool changed = false;
  const bool written = RunInChangeSet([&] {
    entries([&](IPortElementEntry* entry) {
      const HRESULT hr = edit->UnmapEntry(entry);
      mr::com::ThrowIfFailed(hr);
      // A success code other than S_OK means that there was nothing to remove. If all entries
      // answer that way, changed stays false and no broadcast goes out.
      changed = changed || hr == S_OK;
    });
    return true;
  });
  if (written && changed) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

bool VECUDataMappingView::UnmapSelection() {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  return UnmapInOneChange([&](const EntryVisitor& unmap) {
    for (const auto& r : rows)
      if (r.portElementEntry) unmap(r.portElementEntry.Get());
  });
}

// Visits the mapped elements of each selected signal, not just the element shown in the row: if
// one signal is mapped onto three elements, selecting a single row of it addresses all three.
bool VECUDataMappingView::UnmapSignals() {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  return UnmapInOneChange([&](const EntryVisitor& unmap) {
    std::set<IUnknown*> done;  // a signal mapped twice shows in two rows
    for (const auto& r : rows) {
      const ComPtr<IObjectList> mapped = dme::MappedOf(r.signalEntry.Get());
      for (int i = 1; i <= dme::CountOf(mapped.Get()); ++i) {
        const ComPtr<IUnknown> item = dme::ItemOf(mapped.Get(), i);
        if (done.insert(item.Get()).second) unmap(dme::As<IPortElementEntry>(item.Get()).Get());
      }
    }
  });
}

// The counterpart of CreateMapping, starting from the signal. The dialog gets the list of port
// entries from the controller, and the final true makes the protection question name the signal
// group.
bool VECUDataMappingView::SelectPortElement() {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  const ComPtr<IElement> project = GetProject();
  if (rows.size() != 1 || !rows.front().signalEntry || !project) return false;
  ComPtr<IObjectList> ports, signalEntries;
  VECUDataMappingEditorController::Instance().GetMappedElements(project.Get(), &ports, &signalEntries);
  VSelectECUDataElementDlg dialog(project, ports, dme::SignalOf(rows.front().signalEntry.Get()), this);
  if (dialog.DoModal() != IDOK || !dialog.GetChosenEntry()) return true;
  const ComPtr<IElement> signal = dme::SignalOf(rows.front().signalEntry.Get());
  MapInOneChange(project, dialog.GetChosenEntry().Get(), signal.Get(), true);
  return true;
}

bool VECUDataMappingView::StartPortCreationAssistant() {
  const ComPtr<IElement> project = GetProject();
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  if (!project || (project->GetReadOnly(&readOnly), readOnly == VARIANT_TRUE)) return false;
  ComPtr<IElement> composition;
  // Only S_OK counts, because a reference that is not set can also come back with a success code;
  // the pointer is tested as well before the message is built on it.
  if (project->GetReference(Prop::RootComposition, &composition) != S_OK || !composition) return false;
  // Every row's signal; a row without one asks for nothing.
  std::vector<VModelRef> signalEntries;
  for (const VECUDataMappingRowRecord& r : SelectedRecords()) {
    if (!r.signalEntry || !dme::SignalOf(r.signalEntry.Get())) return false;
    signalEntries.push_back(r.signalEntry);
  }
  if (signalEntries.empty()) return false;
  ComPtr<IModelServiceAPI> service;
  GetModelServiceOf(composition.Get(), &service);
  if (!service) return false;
  // The assistant creates below the ECU software composition, in the context of its project.
  const int count = int(signalEntries.size());
  // The vector is moved into the message and may not be used after this, which is why its size was
  // taken beforehand for the output line.
  VSmartPtr<VStartAssistantNotifyMessage> message(new VStartAssistantNotifyMessage(
      dm::kPortCreationAssistantKind, std::move(signalEntries), VModelRef(composition), VModelRef(project), VModelRef(service)));
  {
    // The inner scope ends the read access before the output line is written.
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(this), VSmartPtr<VIMessage>(message.Get()));
  }
  WriteOutputWindowLine(kOutputMessage, FormatText(QString::fromLatin1(dm::kPortCreationAssistantAsked), {count}));
  return true;
}

bool VECUDataMappingView::AutomapElements() {
  const ComPtr<IElement> project = GetProject();
  if (!project) return false;
  if (mode_ == kSignalMode) {
    ShowWarningMessage(dm::kAutomapOnlyInPortElementView);
    return true;
  }
  VAutoDataMappingDialog dialog(project, this);
  if (dialog.DoModal() != IDOK) return true;
  // Closing the dialog with OK does not by itself mean a change; the broadcast depends on what
  // Store reports.
  if (dialog.Data().Store()) AnnounceChange(GetDataManager()->CreateTypedDataItem(project.Get()));
  return true;
}

// Finds what the clicked cell offers to the "Show In..." submenu. The result is null unless
// exactly one row is selected, the column is the element's or the port's, and the row leads to a
// port element. In signal mode that is the first mapped one, so an unmapped signal has no target.
VSmartPtr<VDataItem> VECUDataMappingView::ShowInItem(int column) const {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  if (rows.size() != 1) return nullptr;
  ComPtr<IPortElementEntry> p = rows.front().portElementEntry;
  if (mode_ == kSignalMode) {
    p = nullptr;
    if (ComPtr<IObjectList> mapped = dme::MappedOf(rows.front().signalEntry.Get()); dme::CountOf(mapped.Get()) > 0)
      p = dme::As<IPortElementEntry>(dme::ItemOf(mapped.Get(), 1).Get());
  }
  // In signal mode the port is in column 5 and the element in 6, which counts the Transformed
  // column, as the 5 in SelectRowByName shows. The caller therefore passes the column through
  // LogicalColumn first.
  const int elementColumn = mode_ == kSignalMode ? 6 : 0, portColumn = mode_ == kSignalMode ? 5 : 1;
  if (!p || (column != elementColumn && column != portColumn)) return nullptr;
  ComPtr<IElement> shown;
  if (column == portColumn) p->GetPort(&shown);
  else p->GetElement(&shown);
  return shown ? GetDataManager()->CreateTypedDataItem(shown.Get()) : nullptr;
}

void VECUDataMappingView::contextMenuEvent(QContextMenuEvent* event) {
  // The event brings global coordinates, while indexAt expects those of the viewport. A click
  // below the last row hits no valid index and opens no menu.
  const QPoint at = list_->viewport()->mapFromGlobal(event->globalPos());
  if (!list_->indexAt(at).isValid()) return;
  clickedColumn_ = LogicalColumn(list_->header()->logicalIndexAt(at.x()));
  QMenu menu(this);
  // "Show In..." first: the views that can show the row's element or port offer themselves.
  const ComPtr<IElement> project = GetProject();
  const VSmartPtr<VDataItem> projectItem = project ? GetDataManager()->CreateTypedDataItem(project.Get()) : nullptr;
  // The item has to live until the end of the method, since its ShowIn is called after the popup
  // has closed.
  VSmartPtr<VDmvShowInItem> showIn(new VDmvShowInItem(projectItem, nullptr, nullptr));
  const VSmartPtr<VDataItem> target = ShowInItem(clickedColumn_);
  const int viewKind = mode_ == kSignalMode ? dm::kShowInFromSignalMode : dm::kShowInFromPortElementMode;
  {
    VMenu entries;
    entries.AppendCommand(cmd::kShowInPlaceholder, QString());
    showIn->ExpandShowInMenu(&entries, target, unsigned(viewKind), nullptr);
    FillQtMenu(entries, &menu);
    menu.addSeparator();
  }
  // For commands whose id is also their text id. Where the two differ, as with command 32959 and
  // text 32958, the entries are made by hand below. In both cases the action's data holds the
  // command id, which is what the code after the popup reads.
  const auto add = [&](int id) {
    QAction* a = menu.addAction(LoadResourceString(id));
    a->setData(id);
    a->setEnabled(IsCommandEnabled(id));
  };
  const VECUDataMappingRowRecord first = GetRowRecordAt(list_->GetFirstSelectedRow());
  if (mode_ == kPortElementMode) {
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(first.portElementEntry.Get())) d->GetParentEntry(&parent);
    // A part of a record or array gets the entry for choosing a group's signal, a whole one the
    // ordinary mapping. Both end in CreateMapping, but IsCommandEnabled applies different
    // conditions to them.
    add(parent ? dm::kSelectGroupSignal : dm::kCreateMapping);
    QAction* complex = menu.addAction(LoadResourceString(dm::kCreateComplexMappingText));
    complex->setData(dm::kCreateComplexMapping);
    complex->setEnabled(IsCommandEnabled(dm::kCreateComplexMapping));
    menu.addSeparator();
    add(dm::kUnmap);
  } else {
    add(dm::kSelectPortElement);
    add(port_creation_text::kCreatePortPrototypesCommand);
    menu.addSeparator();
    add(FirstRowIsIndexedMember() ? dm::kResetArrayIndex : dm::kUnmapDataElement);
    menu.addSeparator();
    QAction* assistant = menu.addAction(LoadResourceString(dm::kStartPortCreationAssistantText));
    assistant->setData(dm::kStartPortCreationAssistant);
    assistant->setEnabled(IsCommandEnabled(dm::kStartPortCreationAssistant));
  }
  menu.addSeparator();
  add(dm::kMoreInfo);
  menu.addSeparator();
  {
    QAction* adapt = menu.addAction(LoadResourceString(port_creation_text::kAdaptDataElementText));
    adapt->setData(port_creation_text::kAdaptDataElementCommand);
    adapt->setEnabled(IsCommandEnabled(port_creation_text::kAdaptDataElementCommand));
    QAction* a = menu.addAction(LoadResourceString(dm::kPropagateAliveTimeoutText));
    a->setData(dm::kPropagateAliveTimeout);
    a->setEnabled(IsCommandEnabled(dm::kPropagateAliveTimeout));
  }
  menu.addSeparator();
  add(dm::kPortElementProperties);
  add(dm::kSignalProperties);
  menu.addSeparator();
  add(dm::kAutomap);
  menu.addSeparator();
  add(dm::kReportToClipboard);
  menu.addSeparator();
  add(dm::kProperties);
  QAction* chosen = RunPopupMenu(&menu, event->globalPos());
  // Closing the menu without a choice gives null, and an action without data carries no command;
  // both end here.
  if (!chosen || !chosen->data().isValid()) return;
  const int id = chosen->data().toInt();
  // The ids of the submenu have to be caught before OnMappingCommand, which would refuse them
  // because IsCommandEnabled does not know them.
  if (id >= kShowInFirst && id <= kShowInLast) {
    if (target) showIn->ShowIn(viewKind, unsigned(id), target, nullptr);
    return;
  }
  OnMappingCommand(id);
}

void RegisterDataMappingEditorViews() {
  RegisterPortCreationReset();
  // The name is a plain string, so renaming the class alone does not change the name under which
  // the view is registered.
  SetViewClass<VECUDataMappingView>("VECUDataMappingView");
}
