// The report writer: port prototypes, their connections and the delegation ports.
#include "reporting/report_writer_reads.h"

using namespace report_model;

// ---- port prototypes ----

namespace {

// The first API option of a port (referring to it), or none.
ComPtr<IElement> ApiOptionOf(IElement* port) {
  // RwReferrers calls straight through the port with no null check, so callers must pass a real
  // element. If several options refer to the port, the one the model lists first decides.
  ElementList options = RwReferrers(port, kind::kPortApiOption);
  return options.empty() ? nullptr : options.front();
}

// WritePortPrototype passes the raw Direction value. An element without that property reads as -1,
// which falls to the default and gives an empty text.
QString DirectionText(int direction) {
  switch (direction) {
    case 0: return QStringLiteral("P-Port");
    case 1: return QStringLiteral("R-Port");
    case 2: return QStringLiteral("PR-Port");
    default: return {};
  }
}

// "In UInt8 Speed" (with the type usage for a required port's operation), joined by ", ".
QString ArgumentsText(IElement* operation, bool withTypeUsage) {
  QStringList parts;
  for (const ComPtr<IElement>& a : RwChildren(operation, kind::kArgument)) {
    if (!a || RwType(a.Get()) != kind::kArgument) continue;
    ComPtr<IElement> type = RwRef(a.Get(), Prop::DataType);
    // An argument whose data type can't be resolved stops the report with a COM error; it is not
    // left out, because a shortened list would misstate the operation's signature.
    if (!type) ThrowIfFailed(E_POINTER);
    QString part = VReportUtils::GetDirectionText(RwInt(a.Get(), Prop::Direction2)) + u' ' + RwName(type.Get());
    if (withTypeUsage) {
      // The fallback 0 replaces RwInt's usual -1, so an argument without the property is looked up
      // as usage 0.
      const std::int32_t usage = RwInt(a.Get(), Prop::ServerArgumentImplPolicy, 0);
      part += u' ' + GetTypeUsageText(&usage);
    }
    parts << part + u' ' + RwName(a.Get());
  }
  return parts.join(QStringLiteral(", "));
}

// One error name per line; an operation that refers to no application error gives an empty text.
QString PossibleErrorsText(IElement* operation) {
  QStringList names;
  for (const ComPtr<IElement>& e : RwReferenced(operation, kind::kApplicationError))
    if (e) names << RwName(e.Get());
  return names.join(u'\n');
}

}  // namespace

// Appends one PortPrototype element, followed by child rows that depend on the interface kind. A
// null port, an element of another kind or a port whose interface can't be resolved adds nothing
// to the list. An empty context means that the connection attributes are left out.
void VReportingXmlWriter::WritePortPrototype(const QString& typeName, Node list, IElement* port,
                                             const CompositionContext& context, const QString& fullName) {
  if (!port || RwType(port) != kind::kPortPrototype) return;
  ComPtr<IElement> iface = RwRef(port, Prop::PortInterface);
  if (!iface) return;
  const bool service = RwFlag(iface.Get(), Prop::IsService);
  // This and the other reads above the node's creation run first, so a COM error raised by one of
  // them leaves no half-filled PortPrototype in the list. Reads further down can still fail after
  // the node is attached.
  const int direction = RwInt(port, Prop::Direction);
  const QString kindText = VReportUtils::GetPortKindText(iface.Get());
  ComPtr<IElement> api = ApiOptionOf(port);
  // Without an API option api is null and the test stops there, so both API attributes become
  // "No".
  const QString indirect = YesNo(api && RwFlag(api.Get(), Prop::IndirectApi));
  const QString byAddress = YesNo(api && RwFlag(api.Get(), Prop::EnableTakeAddress));
  const QString shortName = RwName(port);
  const std::int32_t interfaceKind = RwInt(iface.Get(), Prop::InterfaceKind);

  // xmlNewDocNode makes a node that has no parent yet. xmlAddChild links it under the list, and
  // from then on it is freed together with the document.
  Node e(xmlNewDocNode(doc_.Raw(), nullptr, reinterpret_cast<const xmlChar*>("PortPrototype"), nullptr));
  xmlAddChild(list.Raw(), e.Raw());
  // The connection attributes come first; the element is complete before it counts as appended.
  if (!context.empty()) WritePortConnection(e, port, context);
  // The child rows repeat this name as PPTFullNameRef to point back to their port: fullName
  // "Demo.Brake" and port "Speed" give "Demo.Brake.Speed".
  const QString portFullName = fullName + u'.' + shortName;
  AddMarkupElement(QStringLiteral("PPTDescription"), PortDescription(port), e);
  Set(e, "PPTShortName", shortName);
  Set(e, "PPTFullName", portFullName);
  Set(e, "PPTType", kindText);
  Set(e, "PPTDirection", DirectionText(direction));
  Set(e, "TypeDescription", GetPortInterfaceKindText(&interfaceKind));
  Set(e, "PPTSWCTNameRef", typeName);
  Set(e, "SWCFullQualifiedName", fullName);
  Set(e, "IsServicePort", YesNo(service));
  Set(e, "BSWModule", QString());
  Set(e, "PPTUseIndirectApi", indirect);
  Set(e, "PPTEnableApiUsageByAddress", byAddress);
  Set(e, "PIShortName", RwName(iface.Get()));
  // Only ports with a service interface carry these four attributes; on other ports they are
  // absent, not empty.
  if (service) {
    Set(e, "SM_AppComp", QString());
    Set(e, "SM_AppCompFullName", QString());
    Set(e, "SM_AppPort", QString());
    Set(e, "HasServiceMapping", QStringLiteral("False"));
  }
  // The kind decides where the child rows come from: the port's own communication specifications,
  // the elements of the interface, or both. A kind without a case, and the -1 of a missing
  // property, gives a port without child rows.
  switch (interfaceKind) {
    case 1:
      for (const ComPtr<IElement>& spec : RwChildren(port, kind::kSenderReceiverComSpec))
        WriteDataElement(portFullName, spec.Get(), e, false);
      break;
    case 2:
      // A port with direction 1 lists the operations of its interface. The other directions,
      // PR-Port included, go through the port's server specifications, so there an operation
      // appears only if a specification refers to it.
      if (direction == 1) {
        for (const ComPtr<IElement>& op : RwChildren(iface.Get(), kind::kOperation)) {
          Node o = e.AppendElement(QStringLiteral("Operation"));
          if (op && RwType(op.Get()) == kind::kOperation) WriteOperation(o, op.Get(), nullptr, true, portFullName);
        }
      } else {
        for (const ComPtr<IElement>& spec : RwChildren(port, kind::kClientServerComSpec)) {
          // The element is appended before the specification is looked at, so a null entry still
          // gives an empty Operation. A specification whose operation can't be resolved raises an
          // error instead.
          Node o = e.AppendElement(QStringLiteral("Operation"));
          ComPtr<IElement> op = spec ? RwRef(spec.Get(), Prop::AccessedElement) : nullptr;
          if (spec && !op) ThrowIfFailed(E_POINTER);
          if (op) WriteOperation(o, op.Get(), spec.Get(), false, portFullName);
        }
      }
      break;
    case 3:
      for (const ComPtr<IElement>& spec : RwChildren(port, kind::kCalibrationComSpec))
        WriteDataElement(portFullName, spec.Get(), e, true);
      break;
    case 4:
      for (const ComPtr<IElement>& groupPrototype : RwChildren(iface.Get(), kind::kModeDeclarationGroupPrototype)) {
        ComPtr<IElement> group = groupPrototype ? RwRef(groupPrototype.Get(), Prop::ModeGroup) : nullptr;
        if (!group) continue;
        // The initial mode may be unresolved. RwSame is false for a null element, so every mode of
        // that group is then written with IsInitial "False".
        ComPtr<IElement> initial = RwRef(group.Get(), Prop::InitialMode);
        for (const ComPtr<IElement>& mode : RwChildren(group.Get(), kind::kModeDeclaration)) {
          if (!mode) continue;
          Node m = e.AppendElement(QStringLiteral("ModeDeclGroupPt"));
          Set(m, "Name", RwName(mode.Get()));
          Set(m, "IsInitial", RwSame(mode.Get(), initial.Get()) ? QStringLiteral("True") : QStringLiteral("False"));
          Set(m, "MDGPTName", RwName(groupPrototype.Get()));
          Set(m, "PPTNameRef", shortName);
          Set(m, "PPTFullNameRef", portFullName);
        }
      }
      // A port of this kind may hold sender-receiver specifications as well; their data elements
      // follow the mode rows.
      for (const ComPtr<IElement>& spec : RwChildren(port, kind::kSenderReceiverComSpec))
        WriteDataElement(portFullName, spec.Get(), e, false);
      break;
    case 6:
      for (const ComPtr<IElement>& trigger : RwChildren(iface.Get(), kind::kTrigger))
        if (trigger) WriteTriggerElement(portFullName, trigger.Get(), e);
      break;
    default:
      break;
  }
}

// The caller has already appended the element o, and this fills it. For a required port
// serverComSpec is null, which is why required guards the queue length.
void VReportingXmlWriter::WriteOperation(Node o, IElement* operation, IElement* serverComSpec, bool required,
                                         const QString& portFullName) {
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(operation), o);
  Set(o, "Name", RwName(operation));
  Set(o, "PPTFullNameRef", portFullName);
  Set(o, "Arguments", ArgumentsText(operation, required));
  Set(o, "Returns", PossibleErrorsText(operation));
  // Empty means that the column doesn't apply to a required port, while "0" stands for a server
  // specification without a queue length.
  Set(o, "QueueLength", required ? QString() : QString::number(RwInt(serverComSpec, Prop::QueueLength, 0)));
}

// Finds the prototype that the context holds for this port, goes up to the composition around it
// and looks through that composition's connectors for the port. The element gets no connection
// attributes when the lookup, the parent or the matching connector is missing.
void VReportingXmlWriter::WritePortConnection(Node element, IElement* port, const CompositionContext& context) {
  ComPtr<IElement> owner;
  ThrowIfFailed(port->GetOwner(&owner));
  if (!owner) ThrowIfFailed(E_POINTER);
  // The key joins two short names: owner "Brake" and port "Speed" look up "Brake.Speed". Whoever
  // fills the context must build its keys in the same way, or the port is reported without a
  // connection.
  const auto it = context.find(RwName(owner.Get()) + u'.' + RwName(port));
  if (it == context.end() || !it->second) return;
  ComPtr<IElement> parent;
  ThrowIfFailed(it->second->GetParent(&parent));
  // RwType returns -1 for a null element, so reading the type before the null check below is
  // allowed.
  const int parentType = RwType(parent.Get());
  if (!parent || (parentType != kind::kComponentType && parentType != kind::kEcuSwComposition)) return;
  for (const ComPtr<IElement>& connector : RwChildren(parent.Get(), kind::kConnector)) {
    if (!connector) continue;
    // EndOf gives an empty end when the model finds none, and RwSame never matches a null port, so
    // an empty end can't be taken for this port.
    const ConnectorEnd first = EndOf(connector.Get(), true), second = EndOf(connector.Get(), false);
    ConnectorEnd other;
    if (RwSame(second.port.Get(), port)) other = first;
    else if (RwSame(first.port.Get(), port)) other = second;
    else continue;
    // A delegation connector has an end at the composition's own port, which names no prototype.
    const bool delegation = !first.component || !second.component;
    QString isDelegation = QStringLiteral("False"), prototypeName, prototypeFullName, typeName;
    // The port's name is written for delegations too. Their prototype and type attributes stay
    // empty, as the composition's own port belongs to no prototype.
    const QString connectedPort = other.port ? RwName(other.port.Get()) : QString();
    if (delegation) {
      isDelegation = QStringLiteral("True");
    } else {
      if (!other.component) continue;
      prototypeName = RwName(other.component.Get());
      ComPtr<IElement> type = RwRef(other.component.Get(), Prop::ComponentType);
      if (!type) ThrowIfFailed(E_POINTER);
      typeName = RwName(type.Get());
      // The ECU composition's names also carry the name of its owner: project "Demo", composition
      // "Ecu" and prototype "Brake" give "Demo.Ecu.Brake". Without an owner, and below a component
      // type, the result is "Ecu.Brake".
      if (parentType == kind::kEcuSwComposition) {
        ComPtr<IElement> project;
        ThrowIfFailed(parent->GetOwner(&project));
        prototypeFullName = (project ? RwName(project.Get()) + u'.' : QString()) + RwName(parent.Get()) + u'.' + prototypeName;
      } else {
        prototypeFullName = RwName(parent.Get()) + u'.' + prototypeName;
      }
    }
    Set(element, "IsDelgPort", isDelegation);
    Set(element, "ConnectedCompPT", prototypeName);
    Set(element, "ConnectedCompFullName", prototypeFullName);
    Set(element, "ConnectedCompType", typeName);
    Set(element, "ConnectedPort", connectedPort);
  }
}

void VReportingXmlWriter::WriteTriggerElement(const QString& portFullName, IElement* trigger, Node parent) {
  Node t = parent.AppendElement(QStringLiteral("TriggerElement"));
  AddTextElement(patterns_, QStringLiteral("Description"), RwDescription(trigger), t);
  Set(t, "Name", RwName(trigger));
  Set(t, "PPTFullNameRef", portFullName);
  // GetSwImplPolicyText takes a pointer, hence the local variable. A trigger without the property
  // is looked up as policy 0.
  const std::int32_t policy = RwInt(trigger, Prop::SwImplPolicy, 0);
  Set(t, "SwImplPolicy", GetSwImplPolicyText(&policy));
}

// ---- delegation ports ----

void VReportingXmlWriter::WriteDelegationPorts(Node parent, IElement* composition, const QString& fullName,
                                               DelegationCounters& c) {
  for (const ComPtr<IElement>& connector : RwChildren(composition, kind::kConnector)) {
    if (!connector || RwType(connector.Get()) != kind::kConnector) continue;
    const ConnectorEnd first = EndOf(connector.Get(), true), second = EndOf(connector.Get(), false);
    // Only delegation connectors: one end is the composition's own port.
    if (first.component && second.component) continue;
    // An end that EndOf couldn't find has no component either and so passes the delegation test
    // above. This check drops such connectors, and the reads of both interfaces below rely on it.
    if (!first.port || !second.port) continue;
    ComPtr<IElement> firstIface = RwRef(first.port.Get(), Prop::PortInterface);
    ComPtr<IElement> secondIface = RwRef(second.port.Get(), Prop::PortInterface);
    if (!firstIface || !secondIface) continue;
    QString name, kindText, prototypeName, typeName, innerPort;
    // The filter above leaves at least one end without a component, and the first such end is
    // taken as outer. If neither end has one, first is outer and second is inner, and the
    // prototype and type names stay empty. Both pointers refer to locals of this iteration.
    const ConnectorEnd* outer = !first.component ? &first : !second.component ? &second : nullptr;
    const ConnectorEnd* inner = outer == &first ? &second : &first;
    if (outer) {
      name = RwName(outer->port.Get());
      ComPtr<IElement> outerIface = RwRef(outer->port.Get(), Prop::PortInterface);
      // This text is shown in the row and also selects the counter below.
      kindText = VReportUtils::GetPortRoleText(RwInt(outerIface.Get(), Prop::InterfaceKind),
                                               RwInt(outer->port.Get(), Prop::Direction));
      if (inner->component) {
        prototypeName = RwName(inner->component.Get());
        ComPtr<IElement> type = RwRef(inner->component.Get(), Prop::ComponentType);
        if (!type) ThrowIfFailed(E_POINTER);
        typeName = RwName(type.Get());
      }
      innerPort = RwName(inner->port.Get());
    }
    const QString prototypeFullName = fullName + u'.' + prototypeName;
    const QString description = PortDescription(first.port.Get());
    struct KindCounter {
      const char* text;
      int DelegationCounters::*counter;
    };
    // The texts must equal the results of GetPortRoleText character for character. A role that is
    // missing here, or spelled differently, still gets its row but is counted nowhere.
    static constexpr KindCounter kCounters[] = {
        {"PR-Port", &DelegationCounters::prPort},
        {"Receiver", &DelegationCounters::receiver},
        {"Sender", &DelegationCounters::sender},
        {"Client", &DelegationCounters::client},
        {"Server", &DelegationCounters::server},
        {"Mode Receiver", &DelegationCounters::modeReceiver},
        {"Mode Provider", &DelegationCounters::modeProvider},
        {"Calibration Receiver", &DelegationCounters::calibReceiver},
        {"Calibration Provider", &DelegationCounters::calibProvider},
        {"TriggerPRPort", &DelegationCounters::triggerPR},
        {"TriggerPPort", &DelegationCounters::triggerP},
        {"TriggerRPort", &DelegationCounters::triggerR},
    };
    // Counting happens once per connector, before signal mappings multiply the rows: a port with
    // three mapping records adds 1 to its counter but writes three DelegationPort elements.
    for (const KindCounter& k : kCounters) {
      if (kindText == QLatin1String(k.text)) {
        ++(c.*k.counter);
        break;
      }
    }
    // Captures the values of this iteration by reference, so it must not be kept beyond it. Both
    // branches below use it, which keeps the common attributes the same with and without mappings.
    auto writeCommon = [&](Node d) {
      AddMarkupElement(QStringLiteral("DelPrtDescription"), description, d);
      Set(d, "Name", name);
      Set(d, "TypeDesr", kindText);
      Set(d, "CompositionFullName", fullName);
      Set(d, "SWCPTName", prototypeName);
      Set(d, "SWCPTFullName", prototypeFullName);
      Set(d, "SWCTypeName", typeName);
      Set(d, "SWCPTPort", innerPort);
    };
    // The lookup uses the short name of the outer port. A port without an entry gets one row that
    // lacks the signal attributes altogether.
    const auto mapped = signalMappings_.find(name);
    if (mapped == signalMappings_.end()) {
      writeCommon(parent.AppendElement(QStringLiteral("DelegationPort")));
      continue;
    }
    for (const SignalMappingRecord& r : mapped->second) {
      Node d = parent.AppendElement(QStringLiteral("DelegationPort"));
      writeCommon(d);
      Set(d, "Channel", r.channel);
      Set(d, "Frame", r.frame);
      // Only an empty PDU is replaced by dashes; the other mapping values are written as they are,
      // even when empty.
      Set(d, "PDU", r.pdu.isEmpty() ? QStringLiteral("---") : r.pdu);
      Set(d, "SigGrp", r.signalGroup);
      Set(d, "Signal", r.signal);
      Set(d, "DEName", r.dataElement);
      Set(d, "RecElem", r.recordElement);
    }
  }
}

