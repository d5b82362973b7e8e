/*
 * Adapts one end of each connector to the other end and writes one output message per connector
 * that could be read. Store runs AdaptConnector on the given connectors and, with the hierarchy
 * option, follows the delegation connectors down into the component types. ReadEnds sorts the two
 * ends into provider and requester, and the direction member picks which of them is changed. The
 * steps run in a fixed order, name, port interface, com specs, and share an Indicators record of
 * what was really changed. A step's return value tells failure, its indicator tells change, and
 * the message is chosen from both.
 */
#include "dialogs/ports/adapt_port_dlg_data.h"

#include <QHash>

#include "core/bo/data_type_categories.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/com_spec_functions.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"

using namespace model_names;

namespace {

// A null element has the empty name, so lookups by the name of an absent reference need no check
// of their own. A failing read throws.
QString ShortNameOfElement(IElement* e) {
  QString n;
  if (e) ThrowIfFailed(e->GetShortName(&n));
  return n;
}

// The requester context, which only an assembly connector has (the others refuse the read).
ComPtr<IElement> RequesterContextOf(IElement* connector) {
  ComPtr<IElement> context;
  if (FAILED(connector->GetReference(Prop::SecondComponent, &context))) return nullptr;
  return context;
}

// Null gives an empty list, which lets callers loop without a check.
std::vector<ComPtr<IElement>> ChildElementsOf(IElement* e, int childKind) {
  return e ? vmodel::Children(e, childKind) : std::vector<ComPtr<IElement>>{};
}

// The fallback -1 stands for a kind that could not be read; AdaptComSpecs tests for it with k < 0.
int AdaptedInterfaceKind(IElement* port) { return port_model::IntOf(port_model::ReferenceOf(port, Prop::PortInterface).Get(), Prop::InterfaceKind, -1); }


using AdaptedNamedElements = QHash<QString, ComPtr<IElement>>;

// The port's com specs by the name of their element, the first keeping a name met twice.
bool CollectAdaptedComSpecs(IElement* port, AdaptedNamedElements* out) {
  out->clear();
  const int specKind = port_model::InterfaceComSpecKind(AdaptedInterfaceKind(port));
  // An interface kind without com specs is a failure for the caller, unlike a port that merely has
  // none yet, which yields true and an empty table.
  if (specKind < 0) return false;
  for (const ComPtr<IElement>& spec : ChildElementsOf(port, specKind)) {
    const QString name = ShortNameOfElement(port_model::ReferenceOf(spec.Get(), Prop::AccessedElement).Get());
    if (!out->contains(name)) out->insert(name, spec);
  }
  return true;
}

// The elements come from the port's interface as it is now, so after an interface change this has
// to be called afresh. It answers false when there is no interface or its kind has no element
// kind.
bool CollectAdaptedElements(IElement* port, AdaptedNamedElements* out) {
  out->clear();
  const ComPtr<IElement> iface = port_model::ReferenceOf(port, Prop::PortInterface);
  const int elementKind = port_model::InterfaceElementKind(port_model::IntOf(iface.Get(), Prop::InterfaceKind, -1));
  if (!iface || elementKind < 0) return false;
  for (const ComPtr<IElement>& e : ChildElementsOf(iface.Get(), elementKind)) {
    const QString name = ShortNameOfElement(e.Get());
    if (!out->contains(name)) out->insert(name, e);
  }
  return true;
}

// A com spec of the adapted port for the interface element of that name, in the AUTOSAR form
// its side and the element take (queued for a queued data element, NV forms on NV ports).
ComPtr<IElement> CreateAdaptedComSpec(IElement* port, const QString& name, const AdaptedNamedElements& elements) {
  const ComPtr<IElement> element = elements.value(name);
  // The adapted interface has no element of that name, so there is nothing a com spec could refer
  // to.
  if (!element) return nullptr;
  const int direction = port_model::IntOf(port, Prop::Direction);
  const int side = direction == 1 ? 1 : 0;
  // The sub kind starts as the side, 0 or 1, and stays so unless a data element asks for another
  // form. For example, a plain data element on a port of direction 1 gives 1, a queued one 5, and
  // any data element on a port of interface kind 5 gives 3.
  int specKind = -1, subKind = side;
  switch (vmodel::TypeId(element.Get())) {
    case kind::kModeDeclarationGroupPrototype: specKind = kind::kModeSwitchComSpec; break;
    case kind::kDataElement:
      specKind = kind::kSenderReceiverComSpec;
      // Interface kind 5 is tested before the queued property, so a queued element on such a port
      // still takes the form 2 or 3.
      if (AdaptedInterfaceKind(port) == 5)
        subKind = side == 0 ? 2 : 3;
      else if (port_model::IntOf(element.Get(), Prop::Queued) != 0)
        subKind = side == 0 ? 4 : 5;
      break;
    case kind::kParameterDataPrototype: specKind = kind::kCalibrationComSpec; break;
    case kind::kOperation: specKind = kind::kClientServerComSpec; break;
    default: return nullptr;
  }
  ComPtr<IElement> spec;
  ThrowIfFailed(port->CreateChild(specKind, QString(), subKind, &spec));
  // The reference is what ties the com spec to its element: CollectAdaptedComSpecs finds specs by
  // the name of the element referred to, not by a name of their own.
  ThrowIfFailed(spec->SetReference(Prop::AccessedElement, element.Get()));
  return spec;
}

ComPtr<IElement> AdaptedElementType(IElement* comSpec) {
  return port_model::ReferenceOf(port_model::ReferenceOf(comSpec, Prop::AccessedElement).Get(), Prop::DataType);
}

// The value element of the kind below the com spec (its init value, or the RAM block's).
ComPtr<IElement> AdaptedValueElement(IElement* comSpec, int valueKind) {
  for (const ComPtr<IElement>& v : vmodel::Children(comSpec, valueKind)) return v;
  return nullptr;
}

// The target refers to the reference's constant of the property; false when it does so already
// or the reference has none.
bool ShareAdaptedConstant(IElement* reference, IElement* target, Prop p) {
  const ComPtr<IElement> value = port_model::ReferenceOf(reference, p);
  if (!value) return false;
  const ComPtr<IElement> current = port_model::ReferenceOf(target, p);
  // An equal constant is not written again, and the false result keeps the connector from being
  // reported as changed on its account.
  if (current && ModelObjectEqual(current.Get(), value.Get())) return false;
  ThrowIfFailed(target->SetReference(p, value.Get()));
  return true;
}

// The value of the kind (property p when it is a constant reference) goes over: a constant
// reference is shared, a value of another kind is copied (unless the target holds the same text
// of the same kind).
bool CopyAdaptedValue(IElement* reference, IElement* target, int valueKind, Prop p) {
  const ComPtr<IElement> source = AdaptedValueElement(reference, valueKind);
  const int sourceKind = source ? port_model::IntOf(source.Get(), Prop::ConstantKind, -1) : -1;
  // Without a value element of its own, the reference side may still refer to a constant through
  // the property, so both cases end in sharing.
  if (!source || sourceKind == ConstantKind::kReference) return ShareAdaptedConstant(reference, target, p);
  const ComPtr<IElement> current = AdaptedValueElement(target, valueKind);
  // Text is compared only for single values of the same kind. Arrays and records skip the
  // comparison and are copied each time, so they count as a change even when their contents agree.
  if (current && port_model::IntOf(current.Get(), Prop::ConstantKind, -1) == sourceKind &&
      sourceKind != ConstantKind::kArray && sourceKind != ConstantKind::kRecord) {
    QVariant a, b;
    ThrowIfFailed(source->GetProperty(Prop::ValueText, &a));
    ThrowIfFailed(current->GetProperty(Prop::ValueText, &b));
    if (QString::compare(a.toString(), b.toString(), Qt::CaseSensitive) == 0) return false;
  }
  // The service is fetched before the old value is deleted, so a target without one keeps its
  // value.
  const ComPtr<mr::objsrv::IModelService> service = vmodel::ServiceOf(target);
  if (!service) return false;
  // The old value has to go first: AdaptedValueElement takes the first child of the kind, and two
  // values side by side would leave it open which one holds.
  if (current) ThrowIfFailed(current->Delete());
  ComPtr<IElement> copy;
  ThrowIfFailed(service->CopyInto(source.Get(), target, 0, &copy));
  return true;
}

// The RAM block's init value of an NV com spec goes over to a target that provides it (the
// provided side's com spec of an NV port; only that form holds one).
bool CopyAdaptedRamBlockInitValue(IElement* reference, IElement* target) {
  // The interface kind belongs to the port, so it is read from the com spec's parent. Both com
  // specs must have direction 0 as well.
  ComPtr<IElement> port;
  ThrowIfFailed(target->GetParent(&port));
  if (!port || AdaptedInterfaceKind(port.Get()) != 5 || port_model::IntOf(target, Prop::Direction) != 0 ||
      port_model::IntOf(reference, Prop::Direction) != 0)
    return false;
  return CopyAdaptedValue(reference, target, kind::kRamBlockInitValueSpec, Prop::RamBlockInitValue);
}

// The init values go over when both elements are typed alike.
bool CopyAdaptedInitValue(IElement* reference, IElement* target) {
  // An element without a data type on either side blocks the copy, as does a different type; the
  // target then keeps its init values and false is returned.
  const ComPtr<IElement> referenceType = AdaptedElementType(reference), targetType = AdaptedElementType(target);
  if (!referenceType || !targetType || !ModelObjectEqual(referenceType.Get(), targetType.Get())) return false;
  // The RAM block value is copied in a statement of its own. Inside the || below, one successful
  // copy could keep the other from running.
  const bool ramBlock = CopyAdaptedRamBlockInitValue(reference, target);
  return CopyAdaptedValue(reference, target, kind::kInitValueSpec, Prop::InitValue) || ramBlock;
}

}  // namespace

VAdaptPortPrototypeDlgData::VAdaptPortPrototypeDlgData(std::vector<ComPtr<IElement>> connectors, bool direction_)
    : direction(direction_), connectors_(std::move(connectors)) {}

// The members are copied by hand, so a new option has to be added here or a copy silently keeps
// its default. visited_ is left out because Store clears it at the start of each run.
VAdaptPortPrototypeDlgData::VAdaptPortPrototypeDlgData(const VAdaptPortPrototypeDlgData& other)
    : VDlgDataOf(other),
      direction(other.direction),
      adaptName(other.adaptName),
      adaptPortInterface(other.adaptPortInterface),
      adaptInitValue(other.adaptInitValue),
      adaptAttributes(other.adaptAttributes),
      adaptTransformationAttributes(other.adaptTransformationAttributes),
      hierarchy(other.hierarchy),
      connectors_(other.connectors_) {}

// Sorts a connector into provider and requester end, each a port with its context. False means an
// element that is no connector or one with an end missing; *ends is then untouched and callers
// pass over it without a message.
bool VAdaptPortPrototypeDlgData::ReadEnds(IElement* connector, Ends* ends) {
  if (!connector || vmodel::TypeId(connector) != kind::kConnector) return false;
  const ComPtr<IElement> firstPort = port_model::ReferenceOf(connector, Prop::FirstPort);
  const ComPtr<IElement> firstContext = port_model::ReferenceOf(connector, Prop::FirstComponent);
  const ComPtr<IElement> secondPort = port_model::ReferenceOf(connector, Prop::SecondPort);
  const ComPtr<IElement> secondContext = RequesterContextOf(connector);
  if (!firstPort || !firstContext || !secondPort) return false;
  // Only assembly connectors have a context on the second end, so its presence tells the two forms
  // apart.
  if (secondContext) {
    // An assembly: provider first, requester second.
    *ends = {{firstPort, firstContext}, {secondPort, secondContext}};
    return true;
  }
  // A delegation: the outer end's context is the composition's owner; the inner port provides
  // for a provided port, else the outer port does.
  const ComPtr<IElement> owner = vmodel::Parent(connector);
  // A delegation's outer port has no context reference of its own. With an inner port of direction
  // 0 the result is {inner, outer}, with any other direction {outer, inner}.
  if (!owner) return false;
  const End inner{firstPort, firstContext}, outer{secondPort, owner};
  *ends = port_model::IntOf(firstPort.Get(), Prop::Direction) == 0 ? Ends{inner, outer} : Ends{outer, inner};
  return true;
}

// Always answers true: a connector that cannot be adapted is reported in the output, and the
// remaining ones are still handled. Only a thrown model error ends the run early.
bool VAdaptPortPrototypeDlgData::Store(bool) {
  // Without this, a second Store on the same data would find the ports already visited and skip
  // the levels below.
  visited_.clear();
  // The selected connectors come before the hierarchy, because the levels below take over from the
  // ports that are adapted here.
  for (const ComPtr<IElement>& c : connectors_) AdaptConnector(c.Get());
  if (hierarchy) AdaptHierarchy();
  return true;
}

void VAdaptPortPrototypeDlgData::AdaptConnector(IElement* connector) {
  Ends ends;
  if (!ReadEnds(connector, &ends)) return;
  // The direction member is read at each call, which is how AdaptHierarchy steers the adaptation
  // of inner connectors.
  const End& adapted = direction ? ends.provider : ends.requester;
  const End& reference = direction ? ends.requester : ends.provider;
  // Both names are read before AdaptName may rename the port, so the message names the port as the
  // user knew it.
  const QString contextName = ShortNameOfElement(adapted.context.Get()), portName = ShortNameOfElement(adapted.port.Get());
  Indicators done;
  bool failed = false;
  if (adaptName && !AdaptName(adapted, reference, done)) failed = true;
  const bool comSpecOption = adaptInitValue || adaptAttributes || adaptTransformationAttributes;
  // The interface has to be set before the com specs: AdaptComSpecs collects the elements of the
  // adapted port's current interface, and missing com specs are created for those. The || keeps
  // the com specs untouched when the interface step fails.
  if (!failed && adaptPortInterface) {
    failed = !AdaptPortInterface(adapted, reference, done) ||
             !AdaptComSpecs(reference, adapted, port_model::ReferenceOf(connector, Prop::InterfaceMapping).Get(), done);
  } else if (!failed && comSpecOption) {
    failed = !AdaptComSpecs(reference, adapted, port_model::ReferenceOf(connector, Prop::InterfaceMapping).Get(), done);
  }
  // A failure outweighs any change made before it. If the name was set and the interface kinds
  // then differ, the failure text is written although done.name is true.
  const int text = failed ? kAdaptFailedText
                          : (done.name || done.portInterface || done.comSpecs ? kAdaptedText : kNotNeededText);
  WriteOutputMessageId(1, text, {contextName, portName});
}

// True means that the names now agree, whether or not something was written; only a real renaming
// sets the indicator.
bool VAdaptPortPrototypeDlgData::AdaptName(const End& adapted, const End& reference, Indicators& done) {
  if (!adapted.port || !reference.port) return false;
  const QString wanted = ShortNameOfElement(reference.port.Get());
  if (ShortNameOfElement(adapted.port.Get()) == wanted) return true;
  ThrowIfFailed(adapted.port->SetShortName(wanted));
  done.name = true;
  return true;
}

// An interface is taken over only from one of the same kind. For example, kinds 1 and 5 fail here,
// although AdaptComSpecs accepts that pair when the interface itself is not to be changed. Equal
// interfaces succeed without a write.
bool VAdaptPortPrototypeDlgData::AdaptPortInterface(const End& adapted, const End& reference, Indicators& done) {
  const ComPtr<IElement> mine = port_model::ReferenceOf(adapted.port.Get(), Prop::PortInterface);
  const ComPtr<IElement> theirs = port_model::ReferenceOf(reference.port.Get(), Prop::PortInterface);
  if (!mine || !theirs) return false;
  if (port_model::IntOf(mine.Get(), Prop::InterfaceKind, -1) != port_model::IntOf(theirs.Get(), Prop::InterfaceKind, -1)) return false;
  if (ModelObjectEqual(mine.Get(), theirs.Get())) return true;
  ThrowIfFailed(adapted.port->SetReference(Prop::PortInterface, theirs.Get()));
  done.portInterface = true;
  return true;
}

// Walks the com specs of the reference port, finds or creates the counterpart of each on the
// adapted port, and copies what the options ask for. Com specs that exist only on the adapted port
// are left alone.
bool VAdaptPortPrototypeDlgData::AdaptComSpecs(const End& reference, const End& adapted, IElement* mapping,
                                               Indicators& done) {
  if (!reference.port || !adapted.port || !reference.context || !adapted.context) return false;
  const int k = AdaptedInterfaceKind(reference.port.Get()), mine = AdaptedInterfaceKind(adapted.port.Get());
  if (k < 0 || mine < 0) return false;
  // Kinds 1 and 5 may be mixed in either direction; any other pair has to be equal.
  const bool fit = k == mine || (k == 1 && mine == 5) || (k == 5 && mine == 1);
  if (!fit) {
    WriteOutputMessage(1, QStringLiteral("Cannot adapt com specs of different port types."));
    return false;
  }
  AdaptedNamedElements referenceSpecs, adaptedSpecs, elements;
  if (!CollectAdaptedComSpecs(reference.port.Get(), &referenceSpecs) || !CollectAdaptedComSpecs(adapted.port.Get(), &adaptedSpecs) ||
      !CollectAdaptedElements(adapted.port.Get(), &elements))
    return false;
  // This comes after the checks above, so that ports which do not fit still fail when only the
  // interface was to be adapted.
  if (!adaptInitValue && !adaptAttributes && !adaptTransformationAttributes) return true;
  // In the order the reference port lists them.
  const int specKind = port_model::InterfaceComSpecKind(k);
  for (const ComPtr<IElement>& spec : ChildElementsOf(reference.port.Get(), specKind)) {
    const QString name = ShortNameOfElement(port_model::ReferenceOf(spec.Get(), Prop::AccessedElement).Get());
    if (!ModelObjectEqual(referenceSpecs.value(name).Get(), spec.Get())) continue;  // a second one of the name
    ComPtr<IElement> target;
    // With an interface mapping, the counterpart may belong to an element of another name, so the
    // mapping is asked first. The plain lookup by name follows when it gives none.
    if (mapping && (k == 1 || k == 5))
      FindMappedSenderReceiverComSpec(spec, ComPtr<IElement>(mapping), adapted.port, &target);
    else if (mapping && k == 3)
      FindMappedCalibrationComSpec(spec, ComPtr<IElement>(mapping), adapted.port, &target);
    if (!target) target = adaptedSpecs.value(name);
    if (!target) {
      target = CreateAdaptedComSpec(adapted.port.Get(), name, elements);
      if (target) adaptedSpecs.insert(name, target);
    }
    // No counterpart and no element to create one for: this com spec is passed over and does not
    // count as a failure.
    if (!target) continue;
    if (adaptAttributes) {
      if (k == 1 && CopySenderReceiverComSpecAttributes(spec, target)) done.comSpecs = true;
      if (k == 2 && CopyClientServerComSpecAttributes(spec, target)) done.comSpecs = true;
    }
    // Interface kind 2 is left out here; its com specs take part only in the attribute copy above.
    if (adaptInitValue && k != 2 && CopyAdaptedInitValue(spec.Get(), target.Get())) done.comSpecs = true;
    // Transformation properties are not kept by this program's com specs: nothing to copy.
  }
  return true;
}

// One suitable connector in the selection is enough. The provider end must be of interface kind 2,
// or of kind 1 with a direction other than 0. For example, a delegation between two kind 1 ports
// of direction 1 qualifies, while an assembly whose provider port has direction 0 does not.
bool VAdaptPortPrototypeDlgData::CanAdaptTransformationAttributes() const {
  for (const ComPtr<IElement>& c : connectors_) {
    Ends ends;
    if (!ReadEnds(c.Get(), &ends)) continue;
    const int k = AdaptedInterfaceKind(ends.provider.port.Get());
    if (k == 2 || (k == 1 && port_model::IntOf(ends.provider.port.Get(), Prop::Direction) != 0)) return true;
  }
  return false;
}

// Looks below both ends of each connector, not only below the adapted one.
void VAdaptPortPrototypeDlgData::AdaptHierarchy() {
  for (const ComPtr<IElement>& c : connectors_) {
    Ends ends;
    if (!ReadEnds(c.Get(), &ends)) continue;
    auto descend = [&](const End& end, bool provider) {
      // Only a component prototype has a type to descend into; for any other context this end is
      // finished.
      if (vmodel::TypeId(end.context.Get()) != kind::kComponentPrototype) return;
      // This makes the inner end the adapted one. Below a provider end, an inner port of direction
      // 0 is the provider in ReadEnds, and true adapts the provider; below a requester end the
      // inner port is the requester, and false adapts that.
      direction = provider;
      AdaptDelegatedPorts(end.port.Get(), port_model::ReferenceOf(end.context.Get(), Prop::ComponentType).Get());
    };
    // The chosen side first, then the other one; the direction is left as the second set it.
    if (direction) {
      descend(ends.provider, true);
      descend(ends.requester, false);
    } else {
      descend(ends.requester, false);
      descend(ends.provider, true);
    }
  }
}

// Adapts one level completely and then recurses into the next, so that each inner port serves as
// reference for the level below only after it has been adapted itself.
void VAdaptPortPrototypeDlgData::AdaptDelegatedPorts(IElement* port, IElement* componentType) {
  if (!port || !componentType) return;
  // The insertion doubles as the test. The pair of port and type ends the recursion for nested
  // types that lead back to themselves, and it spares a type used by several prototypes a second
  // pass for the same port.
  if (!visited_.insert({child_store::KeyOf(port), child_store::KeyOf(componentType)}).second) return;
  // The delegation connectors of the type whose outer end is the port.
  std::vector<ComPtr<IElement>> delegations;
  for (const ComPtr<IElement>& c : ChildElementsOf(componentType, kind::kConnector)) {
    // A context on the second end marks an assembly connector, which joins two inner components
    // and does not lead to the outer port.
    if (RequesterContextOf(c.Get())) continue;
    const ComPtr<IElement> outer = port_model::ReferenceOf(c.Get(), Prop::SecondPort);
    if (outer && ModelObjectEqual(outer.Get(), port)) delegations.push_back(c);
  }
  for (const ComPtr<IElement>& c : delegations) AdaptConnector(c.Get());
  // Further down below the inner ends.
  for (const ComPtr<IElement>& c : delegations) {
    const ComPtr<IElement> inner = port_model::ReferenceOf(c.Get(), Prop::FirstPort);
    const ComPtr<IElement> context = port_model::ReferenceOf(c.Get(), Prop::FirstComponent);
    if (vmodel::TypeId(context.Get()) == kind::kComponentPrototype)
      AdaptDelegatedPorts(inner.Get(), port_model::ReferenceOf(context.Get(), Prop::ComponentType).Get());
  }
}
