// The rows of the ECU data mapping editor: the texts of an entry's cells and the rows of the
// mode's entries, a signal's or element's parts below it.
#include "editors/mapping/datamapping/data_mapping_view.h"

#include "core/object/model_service_access.h"
#include "core/object/workspace_access.h"
#include "editors/mapping/datamapping/data_mapping_controller.h"
#include "editors/mapping/datamapping/data_mapping_entries.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;
namespace dm = data_mapping_text;

namespace {

// The name of the one message of a connection, "<multiple>" for more, empty for none.
QString DmvMessageText(ICollection* messages, const QString& multiple) {
  int n = 0;
  if (messages) messages->GetCount(&n);
  if (n > 1) return multiple;
  if (n == 1) {
    ComPtr<IElement> m;
    messages->GetItem(1, &m);
    // A message without a name gives "-", while no message at all gives an empty text.
    // ConnectionTexts relies on the difference: it skips empty texts but shows "-" as a value.
    return m ? dme::NameOrDash(m.Get()) : QString();
  }
  return {};
}
QString DmvNetworkText(IElement* network) {
  // A null network ends as "-", but a model without its service raises from here and costs the
  // entry the rest of its rows.
  const QString text = dme::ServiceDisplayText(network);
  return text.isEmpty() ? QStringLiteral("-") : text;
}
// "Yes" when an I-signal of the signal is transformed, "No" when none is, "-" without I-signals.
QString DmvTransformedText(IElement* signal) {
  if (!signal) return QStringLiteral("-");
  ComPtr<ICollection> carriers;
  int n = 0;
  if (FAILED(signal->GetReferrersOfKind(kind::kMappedSignal, &carriers)) || !carriers ||
      FAILED(carriers->GetCount(&n)) || n == 0)
    return QStringLiteral("-");
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> c;
    QVariant on;
    // The first transformed I-signal settles the answer. One whose property cannot be read counts
    // as not transformed, so the loop goes on to the next.
    if (SUCCEEDED(carriers->GetItem(i, &c)) && c && SUCCEEDED(c->GetProperty(Prop::Transformed, &on)) && on.toBool())
      return QStringLiteral("Yes");
  }
  return QStringLiteral("No");
}
// The element text of an entry: the data element's name, a part's path below it ("Data.Status",
// "Speed[3]"), the operation's name; "-" for a trigger (its row names it itself).
QString DmvElementInstanceText(IPortElementEntry* p) {
  if (!p) return QStringLiteral("-");
  ComPtr<IElement> element;
  p->GetElement(&element);
  if (ComPtr<IDataElementEntry> v = dme::As<IDataElementEntry>(p)) {
    int index = -1;
    v->GetArrayIndex(&index);
    const int k = mr::design::KindOf(element.Get());
    const bool record = k == kind::kApplicationRecordElement || k == kind::kImplementationRecordElement ||
                        k == kind::kSubRecordElement;
    // Only a record element or an array part needs its parent's text; everything else is named by
    // its own element, which also ends the recursion.
    if (!record && index < 0) return dme::NameOrDash(element.Get());
    ComPtr<IPortElementEntry> parent;
    v->GetParentEntry(&parent);
    // Callers treat "-" as no path found and fall back: AddEntryRows to the element's name,
    // AddSubRows to the parent row's text.
    if (!parent) return QStringLiteral("-");
    const QString pt = DmvElementInstanceText(parent.Get());
    // The parent's text is built first, so nesting reads from the outside in: a record element
    // Left below part 2 of Axles gives "Axles", then "Axles[2]", then "Axles[2].Left". For a
    // record element the index is ignored.
    return record ? pt + u'.' + dme::NameOrDash(element.Get()) : QStringLiteral("%1[%2]").arg(pt).arg(index);
  }
  if (dme::As<IOperationEntry>(p)) return dme::NameOrDash(element.Get());
  return QStringLiteral("-");
}

}  // namespace

QString VECUDataMappingView::DirectionText(int kind) const {
  // Every case of the inner switch returns, so signal view mode never falls through to the port
  // element texts.
  if (mode_ == kSignalMode)
    switch (kind) {
      case kEntryTransmit: return LoadResourceString(dm::kTxSignal);
      case kEntryReceive: return LoadResourceString(dm::kRxSignal);
      case kEntryBoth: return LoadResourceString(dm::kTxRxSignal);
      default: return QStringLiteral("-");
    }
  switch (kind) {
    case kEntryTransmit: return LoadResourceString(dm::kTx);
    case kEntryReceive: return LoadResourceString(dm::kRx);
    case kEntryBoth: return LoadResourceString(dm::kTxRx);
    default: return QStringLiteral("-");
  }
}

bool VECUDataMappingView::IsRowRed(int row) const {
  const VECUDataMappingRowRecord r = GetRowRecordAt(row);
  // A record with neither entry counts as red whatever its state. Rows written here always carry
  // the entry of the current mode, so for them the grade decides.
  if (!r.signalEntry && !r.portElementEntry) return true;
  return r.state == kGradeIncompatible || r.state == kGradeDeviating;
}

// cells: in port element view mode element, port, direction, network, message, transformed,
// network signal, predefined variants; in signal view mode network signal, transformed, message,
// network, direction, port, element, predefined variants (transformed left out while its column
// is not shown).
void VECUDataMappingView::WriteRow(const VECUDataMappingRowRecord& record, const QStringList& cells, int image) {
  const bool transformed = TransformedColumn();
  QStringList shown;
  for (int i = 0; i < cells.size(); ++i) {
    // The positions 5 and 1 follow the cell order described above; reordering the cells of either
    // mode means changing them here too. Dropping the cell moves the later ones one column to the
    // left, in line with the columns shown.
    const bool isTransformed = (mode_ == kPortElementMode && i == 5) || (mode_ == kSignalMode && i == 1);
    if (!isTransformed || transformed) shown << cells[i];
  }
  // While collected_ is set, rows are only gathered there in the order they arrive; neither the
  // list nor rows_ changes.
  if (collected_) {
    collected_->push_back({record, shown, image});
    return;
  }
  // The key is the item count before the insertion. It is stored as the row's item data and
  // indexes rows_, so the record stays tied to the row even if its position differs from the key.
  // The insertion may answer another position, which is why the remaining cells use row and not
  // key.
  const int key = list_->GetItemCount();
  const int row = list_->InsertOrSetItem(key, 0, shown.value(0), false, image);
  for (int column = 1; column < shown.size(); ++column) list_->InsertOrSetItem(row, column, shown[column]);
  list_->SetItemData(row, key);
  rows_[key] = record;
}

void VECUDataMappingView::ResolveEntries(IRowEntry* entry, ComPtr<IPortElementEntry>* p, ComPtr<ISignalEntry>* s,
                                         int* state) {
  *p = nullptr;
  *s = nullptr;
  *state = kGradeCompatible;
  // Without a project both entries stay null, which the callers take as the sign to write nothing.
  const ComPtr<IElement> project = GetProject();
  if (!project) return;
  VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
  if (mode_ == kPortElementMode) {
    *p = dme::As<IPortElementEntry>(entry);
    if (!*p) return;
    (*p)->GetMappedSignalEntry(s);
    // A trigger keeps the compatible state; its grade and that of its signal are not asked for.
    if (dme::As<ITriggerEntry>(entry)) return;
    c.GetEntryState(project.Get(), entry, state);
    // The counterpart is asked only while the row's own entry is compatible, so the entry's own
    // grade is never overwritten by that of its partner.
    if (*state == kGradeCompatible && *s) c.GetEntryState(project.Get(), s->Get(), state);
    return;
  }
  *s = dme::As<ISignalEntry>(entry);
  if (!*s) return;
  // A signal can be mapped to several port element entries; the first one stands for them here,
  // and the row code shows "<multiple>" where there are more.
  if (ComPtr<IObjectList> mapped = dme::MappedOf(s->Get()); dme::CountOf(mapped.Get()) > 0)
    *p = dme::As<IPortElementEntry>(dme::ItemOf(mapped.Get(), 1).Get());
  c.GetEntryState(project.Get(), entry, state);
  if (*state == kGradeCompatible && *p) c.GetEntryState(project.Get(), p->Get(), state);
}

// Fills the four connection cells of a signal entry. An index from 1 picks one connection, -1
// combines those whose direction bits meet the mask. Network signal, network and message start as
// "-" and stay so when nothing fits; the transformed text depends on the signal alone and is set
// in any case.
void VECUDataMappingView::ConnectionTexts(ISignalEntry* s, int index, int mask, QString* networkSignal,
                                          QString* network, QString* message, QString* transformed) const {
  const QString multiple = LoadResourceString(dm::kMultiple);
  *networkSignal = *network = *message = QStringLiteral("-");
  *transformed = DmvTransformedText(dme::SignalOf(s).Get());
  // The group's name goes in front of a member's network signal.
  QString group;
  ComPtr<ISignalEntry> parent;
  if (s && SUCCEEDED(s->GetParentEntry(&parent)) && parent) group = dme::NameOrDash(dme::SignalOf(parent.Get()).Get());
  const auto withGroup = [&](const QString& name) {
    // With the group Lights, the name Beam gives "Lights.Beam" and a missing name "Lights.[?]".
    // Without a usable group a missing name is just "-".
    if (name.isEmpty()) return group.isEmpty() || group == u'-' ? QStringLiteral("-") : group + QStringLiteral(".[?]");
    return group.isEmpty() ? name : group + u'.' + name;
  };
  const int n = dme::ConnectionCount(s);
  // Also covers a null entry, whose count is 0, so s can be used without a test below. An index of
  // -1 passes the first comparison.
  if (n < index || n == 0) return;
  // A single connection takes this path for index -1 as well, where -1 is turned into position 1.
  if (n == 1 || index != -1) {
    ComPtr<IElement> ns, net;
    ComPtr<ICollection> messages;
    int bits = 0;
    s->GetConnection(index == -1 ? 1 : index, &ns, &messages, &net, &bits);
    // A connection whose direction the ECU's ports do not say serves either direction.
    if (bits && !(bits & mask)) return;
    *networkSignal = withGroup(ns ? dme::NameOrDash(ns.Get()) : QString());
    if (const QString m = DmvMessageText(messages.Get(), multiple); !m.isEmpty()) *message = m;
    *network = DmvNetworkText(net.Get());
    return;
  }
  // Several connections: combine those in the direction; differing values give "<multiple>".
  QString names, messagesText;
  ComPtr<IElement> firstNetwork;
  bool networksDiffer = false, any = false;
  // Keeps the first spelling and ignores case: "Speed", "speed", "Rpm" gives "Speed", stays
  // "Speed", then becomes "<multiple>". Once there, a further value cannot turn it back. Empty
  // values are skipped and do not count as a difference.
  const auto combine = [&](QString& into, const QString& value) {
    if (value.isEmpty()) return;
    if (into.isEmpty()) into = value;
    else if (QString::compare(into, value, Qt::CaseInsensitive) != 0) into = multiple;
  };
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> ns, net;
    ComPtr<ICollection> messages;
    int bits = 0;
    s->GetConnection(i, &ns, &messages, &net, &bits);
    if (bits && !(bits & mask)) continue;
    // Networks are compared by key with the first connection that fits the direction, not with
    // connection 1, which may have been skipped. A missing network differs from an existing one.
    if (!any) firstNetwork = net;
    else if (!dme::SameKey(firstNetwork.Get(), net.Get())) networksDiffer = true;
    any = true;
    combine(messagesText, DmvMessageText(messages.Get(), multiple));
    // A connection without a network signal adds no name, so the remaining names can still agree.
    if (ns) combine(names, dme::NameOrDash(ns.Get()));
  }
  if (!any) return;
  *network = networksDiffer ? multiple : DmvNetworkText(firstNetwork.Get());
  *networkSignal = withGroup(names);
  if (!messagesText.isEmpty()) *message = messagesText;
}

void VECUDataMappingView::AddEntryRows(IRowEntry* entry) {
  ComPtr<IPortElementEntry> p;
  ComPtr<ISignalEntry> s;
  int state = kGradeCompatible;
  // Gives the entry of the current mode, its counterpart and the grade used for all rows of this
  // entry.
  ResolveEntries(entry, &p, &s, &state);
  if (!p && !s) return;
  const QString multiple = LoadResourceString(dm::kMultiple);
  ComPtr<IElement> component, port, element;
  bool composite = false;
  int direction = 0;
  if (p) {
    p->GetComponentPrototype(&component);
    p->GetPort(&port);
    p->GetElement(&element);
  }
  // ResolveEntries leaves both entries null when the mode's own one is missing, and that case has
  // returned above. So p is set in port element view mode and s in signal view mode, and neither
  // needs a test here; the other one may be null.
  if (mode_ == kPortElementMode) {
    VARIANT_BOOL c = VARIANT_FALSE;
    p->GetComposite(&c);
    composite = c == VARIANT_TRUE;
    p->GetDirectionKind(&direction);
  } else {
    VARIANT_BOOL g = VARIANT_FALSE;
    s->GetIsGroup(&g);
    composite = g == VARIANT_TRUE;
    s->GetDirectionKind(&direction);
  }
  QString directionText = DirectionText(direction);
  if (ComPtr<IOperationEntry> o = dme::As<IOperationEntry>(p.Get()); o && mode_ == kPortElementMode) {
    QVariant d;
    int side = 1;
    o->GetSide(&side);
    // Direction 1 of the port means client; a missing port or unreadable property reads as server.
    // Direction 1 with side 0 gives "Client Return", any other direction with side 1 "Server
    // Call".
    const bool client = port && SUCCEEDED(port->GetProperty(Prop::Direction, &d)) && d.toInt() == 1;
    directionText = QStringLiteral("%1 %2").arg(client ? QStringLiteral("Client") : QStringLiteral("Server"),
                                                side ? QStringLiteral("Call") : QStringLiteral("Return"));
  }
  const ComPtr<IElement> signal = dme::SignalOf(s.Get());
  const QString groupName = signal ? dme::NameOrDash(signal.Get()) : QStringLiteral("-");
  const QString transformedText = signal ? DmvTransformedText(signal.Get()) : QStringLiteral("-");
  QString componentText = dme::NameOrDash(component.Get()), portText = dme::NameOrDash(port.Get()),
          elementText = dme::NameOrDash(element.Get());
  // Captures by reference, so it uses the texts as they are when it is called. The signal view
  // branch below changes them first: setting the port to "<multiple>" leaves the component name
  // out of the cell.
  const auto portCell = [&] {
    return componentText != u'-' && portText != multiple ? componentText + u'.' + portText : portText;
  };
  VECUDataMappingRowRecord record;
  record.state = state;
  if (mode_ == kPortElementMode) {
    record.portElementEntry = p;
    if (!s) {
      // An entry with neither a signal nor an element has nothing to show and gets no row.
      if (!element) return;
      WriteRow(record,
               {elementText, portCell(), directionText, QStringLiteral("-"), QStringLiteral("-"), QString(),
                QStringLiteral("-"), QString()},
               composite ? kImageCompositeElement : kImageElement);
      AddSubRows(entry, elementText, QStringLiteral("-"), -1, QStringLiteral("-"), QStringLiteral("-"));
      return;
    }
    const int n = dme::ConnectionCount(s.Get());
    // Connection 1 is recorded only when it is the only one. With several, -1 makes
    // ConnectionTexts combine those in the entry's direction; with none, -1 says that there is no
    // connection to name.
    record.connection = n == 1 ? 1 : -1;
    QString ns, net, message, transformed;
    if (n > 0) ConnectionTexts(s.Get(), record.connection, direction, &ns, &net, &message, &transformed);
    else ns = net = message = QStringLiteral("-"), transformed = transformedText;
    // A composite element mapped as a whole shows its signal or group by name.
    WriteRow(record,
             {elementText, portCell(), directionText, net, message, transformed, composite ? groupName : (n ? ns : groupName),
              DataMappingPredefinedVariantsText(p.Get())},
             composite ? kImageCompositeElement : kImageElement);
    AddSubRows(entry, elementText, groupName, record.connection, net, message);
    return;
  }
  // Signal view mode: one row per connection of the signal (a signal that travels nowhere yet
  // has one row of its own).
  record.signalEntry = s;
  int marker = 0;
  s->GetMarker(&marker);
  const int image = composite ? (marker ? kImageMarkedGroup : kImageSignalGroup) : (marker ? kImageMarkedSignal : kImageSignal);
  const int mappedCount = dme::CountOf(dme::MappedOf(s.Get()).Get());
  QString variants = QStringLiteral("-");
  // With several mapped entries no single port or element can stand for the signal, so all of p's
  // texts are replaced, although p points at the first of them.
  if (mappedCount > 1) {
    portText = elementText = variants = multiple;
    componentText = QStringLiteral("-");
  } else if (p) {
    variants = DataMappingPredefinedVariantsText(p.Get());
    elementText = DmvElementInstanceText(p.Get());
    // The instance text is "-" for a trigger or a part without a parent; the element's plain name
    // is then the next best.
    if (elementText == u'-') elementText = dme::NameOrDash(element.Get());
  } else {
    portText = elementText = QStringLiteral("-");
  }
  const int n = dme::ConnectionCount(s.Get());
  // A signal without connections, or one that goes both ways, gets a single row. With no
  // connection the cells stay "-" and the signal's own name is shown; with one, its texts are
  // used; with three, index -1 combines them.
  if (n == 0 || direction == kEntryBoth) {
    QString ns = QStringLiteral("-"), net = QStringLiteral("-"), message = QStringLiteral("-"), transformed = transformedText;
    if (n > 0) ConnectionTexts(s.Get(), n < 2 ? 1 : -1, kEntryBoth, &ns, &net, &message, &transformed);
    record.connection = n > 0 ? 1 : -1;
    WriteRow(record,
             {composite ? groupName : (n ? ns : groupName), transformed, message, net, directionText, portCell(),
              elementText, variants},
             image);
    AddSubRows(entry, elementText, groupName, record.connection, net, message);
    return;
  }
  // A signal of one direction gets a row per connection: two connections give two rows, recorded
  // as 1 and 2. Its parts are repeated below each of them with that connection's network and
  // message as their defaults.
  for (int i = 1; i <= n; ++i) {
    QString ns, net, message, transformed;
    ConnectionTexts(s.Get(), i, kEntryBoth, &ns, &net, &message, &transformed);
    record.connection = i;
    WriteRow(record,
             {composite ? groupName : ns, transformedText, message, net, directionText, portCell(), elementText, variants},
             image);
    AddSubRows(entry, elementText, groupName, i, net, message);
  }
}

// Writes the rows of an entry's parts. The parent's texts and connection are passed in because a
// part often has no mapping or connection of its own and then shows what it inherits.
void VECUDataMappingView::AddSubRows(IRowEntry* entry, const QString& parentElement, const QString& parentSignal,
                                     int connection, const QString& parentNetwork, const QString& parentMessage) {
  const ComPtr<IObjectList> parts = dme::SubEntriesOf(entry);
  const QString multiple = LoadResourceString(dm::kMultiple);
  for (int i = 1; i <= dme::CountOf(parts.Get()); ++i) {
    const ComPtr<IRowEntry> part = dme::As<IRowEntry>(dme::ItemOf(parts.Get(), i).Get());
    ComPtr<IPortElementEntry> p;
    ComPtr<ISignalEntry> s;
    int state = kGradeCompatible;
    ResolveEntries(part.Get(), &p, &s, &state);
    if (!p && !s) return;
    ComPtr<IElement> component, port;
    int direction = 0, index = -1;
    QString elementText = QStringLiteral("-");
    if (p) {
      p->GetComponentPrototype(&component);
      p->GetPort(&port);
      elementText = DmvElementInstanceText(p.Get());
      if (ComPtr<IDataElementEntry> v = dme::As<IDataElementEntry>(p.Get())) v->GetArrayIndex(&index);
    }
    if (mode_ == kPortElementMode) p->GetDirectionKind(&direction);
    else if (s) s->GetDirectionKind(&direction);
    // Names a part by its parent's text when it has none: below "Speed", index 3 gives "Speed[3]"
    // and an unknown index "Speed[?]". A parent that is "-" itself leaves the part at "-".
    if (elementText == u'-' && parentElement != u'-')
      elementText = index >= 0 ? QStringLiteral("%1[%2]").arg(parentElement).arg(index) : parentElement + QStringLiteral("[?]");
    QString componentText = dme::NameOrDash(component.Get()), portText = dme::NameOrDash(port.Get());
    VECUDataMappingRowRecord record;
    record.state = state;
    record.connection = connection;
    if (mode_ == kPortElementMode) {
      record.portElementEntry = p;
      // Network and message start with the parent's texts and are kept when the part has no
      // connection. If it has one, ConnectionTexts resets both first, so inherited values never
      // mix with the part's own.
      QString ns = QStringLiteral("-"), net = parentNetwork, message = parentMessage, transformed;
      // The network signal comes from the part's own connections, else from the signal mapped to
      // it, else from the parent's signal: below "Lights", index 2 gives "Lights[2]" and no index
      // "Lights.[?]". Below an unmapped parent it stays "-".
      if (s && dme::ConnectionCount(s.Get()) > 0) ConnectionTexts(s.Get(), -1, direction, &ns, &net, &message, &transformed);
      else if (s) ns = dme::NameOrDash(dme::SignalOf(s.Get()).Get());
      else if (parentSignal != u'-') ns = index >= 0 ? QStringLiteral("%1[%2]").arg(parentSignal).arg(index)
                                                        : parentSignal + QStringLiteral(".[?]");
      const QString portCell = componentText != u'-' ? componentText + u'.' + portText : portText;
      WriteRow(record, {elementText, portCell, DirectionText(direction), net, message, transformed, ns, QString()},
               kImageElement);
      // Parts of parts follow right after their row, with this row's texts as the new defaults.
      // Only port element view mode goes deeper; signal view mode stops at one level.
      AddSubRows(part.Get(), elementText, ns, connection, net, message);
      continue;
    }
    if (!s) continue;
    record.signalEntry = s;
    if (dme::CountOf(dme::MappedOf(s.Get()).Get()) > 1) portText = elementText = multiple, componentText = QStringLiteral("-");
    QString ns = dme::NameOrDash(dme::SignalOf(s.Get()).Get()), net = parentNetwork, message = parentMessage, transformed;
    // ConnectionTexts puts the group's name in front itself; without a connection the else branch
    // does it, so Beam below Lights reads "Lights.Beam" either way.
    if (dme::ConnectionCount(s.Get()) > 0) ConnectionTexts(s.Get(), -1, kEntryBoth, &ns, &net, &message, &transformed);
    else ns = parentSignal + u'.' + ns;
    const QString portCell = componentText != u'-' && portText != multiple ? componentText + u'.' + portText : portText;
    // A part's predefined variants cell stays empty; that text is given only in the row of the
    // whole entry.
    WriteRow(record, {ns, transformed, message, net, DirectionText(direction), portCell, elementText, QString()},
             kImageSignal);
  }
}

// Fills the list for the current mode and tells whether every row could be built. False also
// stands for lists that could not be had, in which case no row is written.
bool VECUDataMappingView::AddAllRows(IElement* project) {
  bool complete = true;
  try {
    // Declared before the query and alive until the end of the try block, so the read access spans
    // both fetching the lists and building all rows.
    VWspReadAccess read;
    ComPtr<IObjectList> ports, signalEntries;
    VECUDataMappingEditorController& c = VECUDataMappingEditorController::Instance();
    if (!c.GetMappedElements(project, &ports, &signalEntries)) return false;
    IObjectList* list = mode_ == kPortElementMode ? ports.Get() : signalEntries.Get();
    for (int i = 1; i <= dme::CountOf(list); ++i)
      if (ComPtr<IRowEntry> e = dme::As<IRowEntry>(dme::ItemOf(list, i).Get())) {
        // Caught per entry so that one failing entry does not cost the others their rows. Rows the
        // entry had already written stay in place, and the result turns false.
        try {
          AddEntryRows(e.Get());
        } catch (const mr::com::ComError& error) {
          ReportComError(error);
          complete = false;
        }
      }
  } catch (const mr::com::ComError& error) {
    // Reached by COM errors raised outside a single entry, for example while the lists are
    // fetched; other exception types pass on to the caller.
    ReportComError(error);
    complete = false;
  }
  return complete;
}
