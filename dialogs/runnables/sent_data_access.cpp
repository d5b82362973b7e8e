/*
 * Edits in one table how runnables send the data elements of a component type's ports, and whether
 * they wait for the transmission acknowledgement. Load turns the sends the runnables have, and the
 * port and element pairs they have no send for, into entries holding both a loaded and a chosen
 * state. The dialog changes the chosen state through SetAccessKind and SetWaitPoint and redraws
 * from the entries. On OK, Apply compares the two states and adds or takes out sends, their
 * completed events and wait points in the runnables' data. Load must come before the dialog fills
 * its rows, or the table stays empty.
 */
#include "dialogs/runnables/sent_data_access.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableWidget>

#include <algorithm>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

using namespace model_names;
namespace bk = behaviour;

namespace sent_access {

namespace {
// The combo's texts by code.
constexpr const char* kKindTexts[] = {"Ack Only", "Write (explicit)", "IWrite (implicit)", "Send"};
}  // namespace

QString KindText(int code) {
  // The code is the index into the texts: 3 gives "Send", while -1 or 4 falls outside and gives an
  // empty string.
  return code >= 0 && code < int(std::size(kKindTexts)) ? QString::fromLatin1(kKindTexts[code]) : QString();
}

std::vector<int> KindsFor(bool queued) {
  if (queued) return {kAckOnly, kSend};
  return {kAckOnly, kWriteExplicit, kWriteImplicit};
}

}  // namespace sent_access

namespace {

namespace sa = sent_access;

// Two null elements count as the same and a single null differs from any element, so
// ModelObjectEqual is reached only with two real ones.
bool SentSame(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

// A missing element or a failed read gives an invalid QVariant, which converts to 0 or false. An
// element whose Queued cannot be read is therefore treated as non-queued.
QVariant SentValue(IElement* e, Prop p) {
  QVariant v;
  if (!e || FAILED(e->GetProperty(p, &v))) return {};
  return v;
}

ComPtr<IElement> SentRef(IElement* e, Prop p) {
  ComPtr<IElement> target;
  // The test is for S_OK and not for FAILED, so a success code such as S_FALSE also ends in null.
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

QString SentName(IElement* e) {
  QString name;
  if (e) e->GetShortName(&name);
  return name;
}

// The behaviour kind of a send of the code: an explicit send or an implicit write.
const bk::Kind& SendKindOf(int code) {
  // kSend and kWriteExplicit share the explicit write kind. The way back needs the element's
  // queued flag, which the entry's constructor uses to tell the two apart.
  return *bk::KindOf(code == sa::kWriteImplicit ? bk::code::kImplicitWrite : bk::code::kExplicitWrite);
}

bool IsSend(const VBehaviourPointDlgData& p) {
  const int c = p.GetBehaviourKind().code;
  return c == bk::code::kExplicitWrite || c == bk::code::kImplicitWrite;
}

// The data send completed event of the runnable's data on the send, and the wait point on it.
struct SentWait {
  VBehaviourPointDlgData* event = nullptr;
  VBehaviourPointDlgData* waitPoint = nullptr;
};

// Points made in the dialogs name their source by its dialog data, so that pointer is compared
// first. Otherwise the model elements are compared, which needs a source that already has one.
bool NamesSource(const VBehaviourPointDlgData& p, const VDialogData* source) {
  const VBehaviourCandidate& t = p.GetTarget();
  if (t.sourceData && t.sourceData.Get() == source) return true;
  return t.source && source->HasElement() && SentSame(t.source.Get(), source->GetElement().Get());
}

// Follows the chain backwards: a wait point that names a data send completed event that in turn
// names the send. The first full chain is returned. An event with no wait point on it is not
// reported, and both pointers then stay null.
SentWait WaitOf(VRunnableDlgData* runnable, VBehaviourPointDlgData* send) {
  SentWait found;
  if (!runnable || !send) return found;
  for (VBehaviourPointDlgData* w : runnable->GetPoints(bk::List::kWaitPoints))
    for (const auto& ev : runnable->GetTriggers())
      if (ev->GetBehaviourKind().code == bk::code::kDataSendCompleted && NamesSource(*ev, send) && NamesSource(*w, ev.Get()))
        return {ev.Get(), w};
  return found;
}

}  // namespace

// ---- rows -------------------------------------------------------------------------------------

VSentDataAccessEntry::VSentDataAccessEntry(VRunnableDlgData* r, const VBehaviourCandidate& pair)
    : runnable(r), port(pair.port), dataElement(pair.element), portName(pair.portName), dataElementName(pair.elementName) {
  // A pair without a send leaves the access pointer unset, which is how Apply knows that there is
  // nothing to take out.
  queued = SentValue(dataElement.Get(), Prop::Queued).toInt() != 0;
  ReadTxAck();
}

VSentDataAccessEntry::VSentDataAccessEntry(VRunnableDlgData* r, VBehaviourPointDlgData* a) : runnable(r), access(a) {
  if (!a) return;
  const VBehaviourCandidate& t = a->GetTarget();
  // The port is needed for the com spec lookup and for making the send again under another kind,
  // so a send without one raises an error and gives no row.
  if (!t.port) mr::com::ThrowComError(E_POINTER, QStringLiteral("The send %1 names no port.").arg(a->GetName()));
  port = t.port;
  dataElement = t.element;
  portName = SentName(port.Get());
  dataElementName = SentName(dataElement.Get());
  queued = SentValue(dataElement.Get(), Prop::Queued).toInt() != 0;
  // An implicit write is recognised by its behaviour kind alone. An explicit one becomes kSend on
  // a queued element and kWriteExplicit on a non-queued one.
  accessKind = a->GetBehaviourKind().code == bk::code::kImplicitWrite ? sa::kWriteImplicit
               : queued                                              ? sa::kSend
                                                                     : sa::kWriteExplicit;
  const SentWait wait = WaitOf(r, a);
  waitPoint = wait.waitPoint != nullptr;
  loadedWaitPointData = VSmartPtr<VBehaviourPointDlgData>(wait.waitPoint);
  // The loaded copies are taken once the kind and the wait point are known. Apply measures the
  // user's choices against them, so edits must leave them alone.
  loadedKind = accessKind;
  loadedWaitPoint = waitPoint;
  ReadTxAck();
}

void VSentDataAccessEntry::ReadTxAck() {
  // The last com spec of the port for the element decides.
  std::vector<ComPtr<IElement>> specs = vmodel::Children(port.Get(), kind::kSenderReceiverComSpec);
  // Walking from the back and returning at the first match makes the last spec win: if the first
  // and third of three name the element, the third is read. Without a match both acknowledgement
  // fields keep their initial values.
  for (auto it = specs.rbegin(); it != specs.rend(); ++it) {
    if (!SentSame(SentRef(it->Get(), Prop::AccessedElement).Get(), dataElement.Get())) continue;
    txAck = SentValue(it->Get(), Prop::TransmissionAcknowledge).toBool();
    ackTimeout = SentValue(it->Get(), Prop::TransmissionAcknowledgeTimeout).toDouble();
    return;
  }
}

std::vector<int> VSentDataAccessEntry::AccessKinds() const { return sa::KindsFor(queued); }

// Implicit writes and "Ack Only" rows can never have a wait point, even when the port asks for the
// acknowledgement.
bool VSentDataAccessEntry::CanWait() const {
  return txAck && (accessKind == sa::kWriteExplicit || accessKind == sa::kSend);
}

// ---- the definition ----------------------------------------------------------------------------

VSentDataPortAccessDefDlgData::VSentDataPortAccessDefDlgData(int accessKind, std::vector<VRunnableDlgData*> runnables,
                                                             VComponentTypeDlgData* type, bool editable)
    : queued_(accessKind == 0), runnables_(std::move(runnables)), type_(type), editable_(editable) {
  // Load calls into every runnable without a null test, so null pointers are dropped here.
  std::erase(runnables_, nullptr);
}

// Frees the former entries, so pointers obtained from SelectedEntries before a reload must not be
// used afterwards.
void VSentDataPortAccessDefDlgData::Load() {
  entries_.clear();
  if (!type_ || !type_->HasElement()) return;
  VWspReadAccess access;
  std::vector<VBehaviourCandidate> pairs = CollectBehaviourCandidates(SendKindOf(sa::kWriteExplicit), type_->GetElement().Get());
  // The candidates cover queued and non-queued elements alike. Only those matching the
  // definition's own flag stay, so that one set of combo codes fits all rows.
  std::erase_if(pairs, [&](const VBehaviourCandidate& c) { return (SentValue(c.element.Get(), Prop::Queued).toInt() != 0) != queued_; });
  for (VRunnableDlgData* r : runnables_) {
    const auto sends = [&](const VBehaviourCandidate& c, VBehaviourPointDlgData& p) {
      return IsSend(p) && SentSame(p.GetTarget().port.Get(), c.port.Get()) && SentSame(p.GetTarget().element.Get(), c.element.Get());
    };
    // Existing sends come first, one row per send, then the pairs without one. With pairs A, B and
    // C and a send on B, the runnable's rows are B, A, C; two sends on B would give B, B, A, C.
    for (const auto& p : r->GetAccessPoints())
      if (std::any_of(pairs.begin(), pairs.end(), [&](const VBehaviourCandidate& c) { return sends(c, *p); }))
        entries_.push_back(std::make_unique<VSentDataAccessEntry>(r, p.Get()));
    for (const VBehaviourCandidate& c : pairs)
      if (std::none_of(r->GetAccessPoints().begin(), r->GetAccessPoints().end(), [&](const auto& p) { return sends(c, *p); }))
        entries_.push_back(std::make_unique<VSentDataAccessEntry>(r, c));
  }
}

// Refuses a code the entry does not offer, such as kSend on a non-queued element. A wait point the
// new kind cannot carry is dropped at once, so Apply never sees that combination.
bool VSentDataPortAccessDefDlgData::SetAccessKind(VSentDataAccessEntry& entry, int code) {
  const std::vector<int> offered = entry.AccessKinds();
  if (!editable_ || std::find(offered.begin(), offered.end(), code) == offered.end()) return false;
  entry.accessKind = code;
  if (!entry.CanWait()) entry.waitPoint = false;
  return true;
}

// Switching off is accepted even where waiting is impossible; only switching on needs CanWait.
bool VSentDataPortAccessDefDlgData::SetWaitPoint(VSentDataAccessEntry& entry, bool on) {
  if (!editable_ || (on && !entry.CanWait())) return false;
  entry.waitPoint = on;
  return true;
}

bool VSentDataPortAccessDefDlgData::Apply() {
  if (!editable_) return false;
  bool changed = false;
  const bk::Kind& sendCompleted = *bk::KindOf(bk::code::kDataSendCompleted);
  const bk::Kind& wait = *bk::KindOf(bk::code::kWaitPoint);
  for (const auto& entry : entries_) {
    VSentDataAccessEntry& e = *entry;
    if (!e.Changed()) continue;
    VRunnableDlgData* r = e.runnable;
    VBehaviourCandidate pair;
    pair.port = e.port;
    pair.element = e.dataElement;
    pair.portName = e.portName;
    pair.elementName = e.dataElementName;
    VBehaviourPointDlgData* send = e.access.Get();
    // Tracks whether the wait point still exists while the steps below run, since a change of kind
    // can remove it first.
    bool waitsNow = e.loadedWaitPoint;
    if (e.accessKind != e.loadedKind) {
      QString name;
      if (send) {
        // The user's own name stays; the proposed name of the old kind gives way to the new one's.
        const QString proposed = r->ProposedName(send->GetBehaviourKind(), pair);
        // With the proposed name "X", the names "X" and "X_1" are replaced, while "X1" or "Mine"
        // is kept. The name has to be read before the send is taken out.
        if (send->GetName() != proposed && !send->GetName().startsWith(proposed + QLatin1Char('_'))) name = send->GetName();
        // Its event and wait point are among its uses: the question names them.
        if (!r->TakeOutBehaviourPoint(send)) continue;
        // The old send is gone and its event and wait point went with it. Clearing both variables
        // skips the removal step and lets the last step build a new chain if a wait point is still
        // wanted.
        send = nullptr;
        waitsNow = false;
      }
      if (e.accessKind != sa::kAckOnly) send = r->AddBehaviourPoint(SendKindOf(e.accessKind), pair, name);
      changed = true;
    }
    if (waitsNow && !e.waitPoint) {
      // The wait point goes with the event it waits for.
      const SentWait w = WaitOf(r, send);
      // When the wait point is not taken out, its event stays too, so the wait point does not lose
      // what it waits for.
      if (w.waitPoint && !r->TakeOutBehaviourPoint(w.waitPoint)) continue;
      if (w.event) r->TakeOutBehaviourPoint(w.event);
      changed = true;
    }
    // Builds the chain in order, because the event names the send's dialog data and the wait point
    // names the event's. A row set to "Ack Only" has no send here and gets neither.
    if (e.waitPoint && !waitsNow && send) {
      VBehaviourCandidate onSend;
      onSend.sourceData = VSmartPtr<VDialogData>(send);
      VBehaviourPointDlgData* event = r->AddBehaviourPoint(sendCompleted, onSend);
      VBehaviourCandidate onEvent;
      onEvent.sourceData = VSmartPtr<VDialogData>(event);
      r->AddBehaviourPoint(wait, onEvent, QStringLiteral("WP_") + send->GetName())->timeout = e.ackTimeout;
      changed = true;
    }
  }
  return changed;
}

// ---- the dialog --------------------------------------------------------------------------------

namespace {

constexpr VControlSpec kSentAccessControls[] = {
    {VSentDataPortAccessDefDlg::kEntryList, VCtl::Table, "Runnable|Port|Data Element|Tx Ack|Access", 0, 0, 2,
     kAnchorStretchX | kAnchorStretchY},
    {VSentDataPortAccessDefDlg::kAccessLabel, VCtl::Label, "Port Access:", 1, 0},
    {VSentDataPortAccessDefDlg::kAccessCombo, VCtl::Combo, "", 1, 1, 1, kAnchorStretchX},
    {VSentDataPortAccessDefDlg::kWaitPointCheck, VCtl::Check, "Tx Acknowledgement Wait Point", 2, 0, 2},
};

}  // namespace

VSentDataPortAccessDefDlg::VSentDataPortAccessDefDlg(VSentDataPortAccessDefDlgData* data, QWidget* parent)
    : VTableDialog(kTemplateId,
                   data && data->Queued() ? QStringLiteral("Send Data (queued)") : QStringLiteral("Write Data (non-queued)"),
                   kSentAccessControls, VDlgButtons::OkCancel, parent),
      data_(data) {
  list_ = ControlAs<QTableWidget>(kEntryList);
  combo_ = ControlAs<QComboBox>(kAccessCombo);
  check_ = ControlAs<QCheckBox>(kWaitPointCheck);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The codes the dialog's elements offer, in code order.
  for (int code : sent_access::KindsFor(data_ && data_->Queued())) combo_->addItem(sent_access::KindText(code), code);
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { ShowSelection(); });
  // The signals activated and clicked come only from the user, so setting the combo and the check
  // box in ShowSelection does not write back into the entries.
  connect(combo_, &QComboBox::activated, this, [this](int index) { OnAccessChosen(index); });
  connect(check_, &QCheckBox::clicked, this, [this](bool on) { OnWaitPointClicked(on); });
  resize(620, 340);
}

void VSentDataPortAccessDefDlg::OnInitDialog() {
  FillRows();
  if (list_->rowCount() > 0) list_->selectRow(0);
  // An empty table sends no selection signal, so this call is what disables the controls then.
  ShowSelection();
}

void VSentDataPortAccessDefDlg::FillRows() {
  if (!data_) return;
  const auto& entries = data_->Entries();
  // Keeps selection signals from running ShowSelection on half-filled rows; the former value
  // returns on leaving the scope.
  const QScopedValueRollback<bool> showing(showing_, true);
  list_->setRowCount(int(entries.size()));
  for (int row = 0; row < int(entries.size()); ++row) {
    const VSentDataAccessEntry& e = *entries[std::size_t(row)];
    // The five texts follow the order of the column titles in the control table, so a new column
    // must be added in both places.
    const QString texts[] = {e.runnable ? e.runnable->GetName() : QString(), e.portName, e.dataElementName,
                             e.txAck ? QStringLiteral("yes") : QStringLiteral("-"),
                             sent_access::KindText(e.accessKind) +
                                 (e.waitPoint ? QStringLiteral(", wait point") : QString())};
    for (int c = 0; c < int(std::size(texts)); ++c) {
      // Existing items are reused, so the user's selection survives the refill after an edit.
      QTableWidgetItem* item = list_->item(row, c);
      if (!item) list_->setItem(row, c, item = new QTableWidgetItem);
      item->setText(texts[c]);
    }
  }
  list_->resizeColumnsToContents();
  list_->horizontalHeader()->setStretchLastSection(true);
}

// Row n stands for entry n, so sorting the table would pair rows with the wrong entries. A row
// counts as selected by its first cell.
std::vector<VSentDataAccessEntry*> VSentDataPortAccessDefDlg::SelectedEntries() const {
  std::vector<VSentDataAccessEntry*> out;
  if (!data_) return out;
  for (int row = 0; row < list_->rowCount(); ++row)
    if (row < data_->CandidateCount() && list_->item(row, 0) && list_->item(row, 0)->isSelected())
      out.push_back(data_->Entries()[std::size_t(row)].get());
  return out;
}

void VSentDataPortAccessDefDlg::ShowSelection() {
  if (showing_) return;
  const QScopedValueRollback<bool> showing(showing_, true);
  const std::vector<VSentDataAccessEntry*> chosen = SelectedEntries();
  const bool editable = data_ && data_->IsEditable() && !chosen.empty();
  // The kind the selected rows share, none shown when they differ.
  int shared = chosen.empty() ? -1 : chosen.front()->accessKind;
  for (const VSentDataAccessEntry* e : chosen)
    if (e->accessKind != shared) shared = -1;
  // Codes 1 and 1 give 1, while 1 and 2 give -1. No item carries -1, so findData returns -1 and
  // the combo shows nothing.
  combo_->setCurrentIndex(combo_->findData(shared));
  combo_->setEnabled(editable);
  const bool canWait = editable && std::all_of(chosen.begin(), chosen.end(), [](const VSentDataAccessEntry* e) { return e->CanWait(); });
  check_->setEnabled(canWait);
  // The test for an empty selection is needed because all_of is true for an empty range. A mixed
  // selection shows unchecked, so the next click sets the wait point on all selected rows.
  check_->setChecked(!chosen.empty() &&
                     std::all_of(chosen.begin(), chosen.end(), [](const VSentDataAccessEntry* e) { return e->waitPoint; }));
}

void VSentDataPortAccessDefDlg::OnAccessChosen(int index) {
  if (showing_ || index < 0) return;
  // The code comes from the item's data because index and code differ: in the queued dialog "Send"
  // is the second item, at index 1.
  const int code = combo_->itemData(index).toInt();
  for (VSentDataAccessEntry* e : SelectedEntries()) data_->SetAccessKind(*e, code);
  FillRows();
  ShowSelection();
}

void VSentDataPortAccessDefDlg::OnWaitPointClicked(bool on) {
  if (showing_) return;
  for (VSentDataAccessEntry* e : SelectedEntries()) data_->SetWaitPoint(*e, on);
  FillRows();
  ShowSelection();
}

void VSentDataPortAccessDefDlg::OnOK() {
  // Until here the choices live only in the entries, so closing the dialog without OK leaves the
  // runnables' data as it was.
  if (data_) data_->Apply();
  VTableDialog::OnOK();
}
