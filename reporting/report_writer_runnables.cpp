// The report writer: runnables with their events and accesses.
#include "reporting/report_writer_reads.h"

using namespace report_model;

// ---- runnables ----

namespace {

// WriteRunnableEntity uses this to pick events out of everything that refers to a runnable. The
// kinds match the cases of TriggerText: one added only here would get a row with an empty TrgText.
bool IsEventKind(int type) {
  switch (type) {
    case kind::kTimingEvent: case kind::kInitEvent: case kind::kDataReceivedEvent: case kind::kDataSendCompletedEvent:
    case kind::kDataWriteCompletedEvent: case kind::kDataReceiveErrorEvent: case kind::kOperationInvokedEvent:
    case kind::kAsyncServerCallReturnsEvent: case kind::kModeSwitchEvent: case kind::kModeSwitchAckEvent:
    case kind::kBackgroundEvent: case kind::kExternalTriggerOccurredEvent:
      return true;
    default:
      return false;
  }
}

// Most of these texts are the opening of a sentence and are written to TrgText unchanged; the
// event's own description goes into TrgDescrName beside it.
QString TriggerText(int type) {
  switch (type) {
    case kind::kTimingEvent: return QStringLiteral("Triggered periodically each ");
    case kind::kDataReceivedEvent: return QStringLiteral("Triggered on receiving data element ");
    case kind::kDataSendCompletedEvent: return QStringLiteral("Triggered on complete sending of data element ");
    case kind::kOperationInvokedEvent: return QStringLiteral("Triggered on invocation of operation");
    case kind::kAsyncServerCallReturnsEvent: return QStringLiteral("Triggered on returning invocation of operation ");
    case kind::kModeSwitchEvent: return QStringLiteral("Triggered on mode switch ");
    case kind::kModeSwitchAckEvent: return QStringLiteral("Triggered on mode switch ack ");
    case kind::kDataReceiveErrorEvent: return QStringLiteral("Triggered on error receiving data element ");
    case kind::kInitEvent:
    case kind::kBackgroundEvent: return QStringLiteral("Triggered on ");
    case kind::kExternalTriggerOccurredEvent: return QStringLiteral("Triggered on occurrence of external trigger ");
    case kind::kDataWriteCompletedEvent: return QStringLiteral("Triggered on complete implicit sending of data element ");
    default: return {};
  }
}

// Takes the access kind that WriteRunnableEntity derives, which is 1 or 2, and not the usage bits
// of the model.
QString ExclusiveAreaAccessText(int k) {
  switch (k) {
    case 0: return QStringLiteral("No access for exclusive area");
    case 1: return QStringLiteral("Runs in exclusive area");
    case 2: return QStringLiteral("Can enter exclusive area");
    default: return {};
  }
}

// Here the kind is the two usage bits themselves: 1 is read, 2 is write, and 3 is both together.
QString IrvAccessText(int k) {
  switch (k) {
    case 0: return QStringLiteral("No access of inter-runnable variable");
    case 1: return QStringLiteral("Read access of inter-runnable variable");
    case 2: return QStringLiteral("Write access of inter-runnable variable");
    case 3: return QStringLiteral("Read/Write access of inter-runnable variable");
    default: return {};
  }
}

// The access text of a data access point and of a server call point.
QString DataAccessText(int accessKind) {
  switch (accessKind) {
    case 1: return QStringLiteral("Data receive point by value");
    case 2: return QStringLiteral("Implicit data access");
    case 3: return QStringLiteral("Data send point");
    case 4: return QStringLiteral("Data receive point by argument");
    default: return {};
  }
}

// The display text of an external triggering point.
constexpr int kRaisesExternalTriggerText = 36597;

// The texts of one port access row. Whatever can't be determined stays empty, and the row is
// written all the same.
struct PortAccessTexts {
  QString name, portName, mode, display;
};

// Without a port all four texts stay empty. With one, the port name is set before the switch, so a
// case that breaks off early still reports which port was accessed.
PortAccessTexts CollectPortAccessTexts(IElement* access) {
  PortAccessTexts t;
  ComPtr<IElement> port = RwRef(access, Prop::AccessedPort);
  if (!port) return t;
  t.portName = RwName(port.Get());
  // Only direction 1 counts as required. A PR-Port has direction 2 and is therefore treated like a
  // providing port in all the cases below.
  const bool required = RwInt(port.Get(), Prop::Direction) == 1;
  ComPtr<IElement> target = RwRef(access, Prop::AccessedElement);
  switch (RwType(access)) {
    case kind::kDataAccessPoint: {
      if (!target) break;
      const int accessKind = RwInt(access, Prop::AccessKind);
      // Kinds 1 and 4 read whatever the port. Kind 2 doesn't tell reading from writing, so the
      // port decides: on an R-Port it gives "Receiver", on a P-Port or PR-Port "Sender". Kind 3 is
      // left as sending.
      const bool reading = accessKind == 1 || accessKind == 4 || (accessKind == 2 && required);
      t.name = RwName(target.Get());
      t.mode = reading ? QStringLiteral("Receiver") : QStringLiteral("Sender");
      t.display = DataAccessText(accessKind);
      break;
    }
    case kind::kServerCallPoint:
      // A call point counts as a client access only on a required port; otherwise nothing but the
      // port name is reported.
      if (!required || !target) break;
      t.name = RwName(target.Get());
      t.mode = QStringLiteral("Client");
      // Any value other than 2 reads as synchronous, including the -1 of a missing property.
      t.display = RwInt(access, Prop::CallKind) == 2 ? QStringLiteral("Asynchronous server call")
                                                      : QStringLiteral("Synchronous server call");
      break;
    case kind::kModeSwitchPoint:
      if (!target) break;
      t.name = RwName(target.Get());
      t.mode = required ? QStringLiteral("Mode Receiver") : QStringLiteral("Mode Provider");
      t.display = QStringLiteral("Switches mode");
      break;
    case kind::kModeAccessPoint:
      // For this kind and for external triggering points an unresolved target raises an error,
      // while the cases above break off and leave the texts empty.
      if (!target) ThrowIfFailed(E_POINTER);
      t.name = RwName(target.Get());
      t.mode = required ? QStringLiteral("Mode Receiver") : QStringLiteral("Mode Provider");
      t.display = required ? QStringLiteral("Read received mode") : QStringLiteral("Read sent mode");
      break;
    case kind::kExternalTriggeringPoint:
      if (!target) ThrowIfFailed(E_POINTER);
      t.name = RwName(target.Get());
      t.mode = QStringLiteral("TriggerPPort");
      t.display = LoadResourceString(kRaisesExternalTriggerText);
      break;
    default:
      break;
  }
  return t;
}

// Lists the kinds that CollectPortAccessTexts has a case for. A kind added only here would be
// counted and get a row with no more than its port name.
bool IsPortAccessKind(int type) {
  return type == kind::kDataAccessPoint || type == kind::kServerCallPoint || type == kind::kModeSwitchPoint ||
         type == kind::kModeAccessPoint || type == kind::kExternalTriggeringPoint;
}

}  // namespace

// Collects the runnable's events, exclusive areas, variables and port accesses first, as each row
// needs the final size of its group, and then writes one row per item. A runnable that has none of
// them is counted in the statistics but gets no row. The component type must not be null, because
// RwChildren raises an error for it.
void VReportingXmlWriter::WriteRunnableEntity(Node list, IElement* runnable, IElement* componentType,
                                              const QString& fullName) {
  if (!runnable) ThrowIfFailed(E_POINTER);
  const QString description = RwDescription(runnable);
  ElementList events;
  bool server = false;
  // The -1 doesn't restrict the referrers to one kind, so the loop filters them itself. RwType
  // also gives -1 for a null entry, which is no event kind, so such entries drop out.
  for (const ComPtr<IElement>& e : RwReferrers(runnable, -1)) {
    const int type = RwType(e.Get());
    if (!IsEventKind(type)) continue;
    // Only events that start this runnable (not those that merely name it elsewhere).
    ComPtr<IElement> started = RwRef(e.Get(), Prop::Runnable);
    if (!RwSame(started.Get(), runnable)) continue;
    // One operation-invoked event is enough to make the runnable a server, whatever other events
    // start it.
    if (type == kind::kOperationInvokedEvent) server = true;
    events.push_back(e);
  }
  // The conditional yields the counter itself and not a copy, so the increment reaches the
  // statistics, once per runnable however many rows follow.
  ++(server ? stats_.serverRunnables : stats_.generalRunnables);
  const QString name = RwName(runnable), type = server ? QStringLiteral("Server") : QStringLiteral("General");

  // The exclusive areas and variables the runnable uses, with their access kinds.
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(runnable->GetOwnerModel(&service));
  if (!service) ThrowIfFailed(E_POINTER);
  std::vector<std::pair<ComPtr<IElement>, int>> areaAccesses, variableAccesses;
  for (const ComPtr<IElement>& area : RwChildren(componentType, kind::kExclusiveArea)) {
    int usage = 0;
    ThrowIfFailed(service->GetRunnableUsage(runnable, area.Get(), &usage));
    // The bits and the access kinds run in opposite order: bit 2 becomes kind 1, "Runs in
    // exclusive area", and bit 1 becomes kind 2, "Can enter exclusive area". A usage of 3 gives
    // two entries for the same area, so it takes two rows and adds 2 to NumEAs.
    if (usage & 2) areaAccesses.emplace_back(area, 1);
    if (usage & 1) areaAccesses.emplace_back(area, 2);
  }
  for (const ComPtr<IElement>& variable : RwChildren(componentType, kind::kInterRunnableVariable)) {
    int usage = 0;
    ThrowIfFailed(service->GetRunnableUsage(runnable, variable.Get(), &usage));
    // Unlike the areas, a variable gets a single entry whose kind is the masked usage: 3 gives one
    // read/write row. Bits above these two are ignored, and a variable the runnable doesn't use is
    // left out.
    if (usage & 3) variableAccesses.emplace_back(variable, usage & 3);
  }
  ElementList portAccesses;
  for (const ComPtr<IElement>& a : RwChildren(runnable, -1))
    if (a && IsPortAccessKind(RwType(a.Get()))) portAccesses.push_back(a);

  // One row per item; each row repeats the runnable and carries the count of its own group.
  auto row = [&](int triggers, int areas, int variables, int ports) {
    // Callers pass the size of their own group and 0 for the rest. With two events and one area
    // this gives two rows with NumTriggers 2 and NumEAs 0, then one with NumTriggers 0 and NumEAs
    // 1.
    Node r = list.AppendElement(QStringLiteral("RunnableEntity"));
    AddTextElement(patterns_, QStringLiteral("Description"), description, r);
    Set(r, "Name", name);
    Set(r, "SWCFullQualifiedName", fullName);
    Set(r, "Type", type);
    Set(r, "NumTriggers", triggers);
    Set(r, "NumEAs", areas);
    Set(r, "NumIRVars", variables);
    Set(r, "NumPortAccs", ports);
    return r;
  };
  for (const ComPtr<IElement>& event : events) {
    Node r = row(int(events.size()), 0, 0, 0);
    // Declared inside the loop so that no text of an earlier event can carry over into this row.
    QString descriptionName;
    VReportUtils::GetEventDescriptionText(event.Get(), &descriptionName);
    Set(r, "TrgDescrName", descriptionName);
    Set(r, "TrgType", VReportUtils::GetEventKindText(event.Get()));
    Set(r, "TrgText", TriggerText(RwType(event.Get())));
  }
  for (const auto& [area, k] : areaAccesses) {
    Node r = row(0, int(areaAccesses.size()), 0, 0);
    Set(r, "ExAccName", RwName(area.Get()));
    Set(r, "ExAccAccessMode", VReportUtils::GetExclusiveAreaAccessText(k));
    Set(r, "ExAccText", ExclusiveAreaAccessText(k));
  }
  for (const auto& [variable, k] : variableAccesses) {
    Node r = row(0, 0, int(variableAccesses.size()), 0);
    Set(r, "IrvAccName", RwName(variable.Get()));
    Set(r, "IrvAccAccessMode", VReportUtils::GetIrvAccessText(k));
    Set(r, "IrvAccText", IrvAccessText(k));
  }
  for (const ComPtr<IElement>& access : portAccesses) {
    Node r = row(0, 0, 0, int(portAccesses.size()));
    // The row already exists at this point, so an access without resolvable texts still takes one
    // and the number of rows agrees with NumPortAccs.
    const PortAccessTexts t = CollectPortAccessTexts(access.Get());
    Set(r, "PtAccName", t.name);
    Set(r, "PtAccPPTName", t.portName);
    Set(r, "PtAccAccessMode", t.mode);
    Set(r, "IPtAccDisplayText", t.display);
  }
}

