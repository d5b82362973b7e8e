// The signal side of the data mapping: whether a data element, a part of one, an operation or a
// trigger fits a system signal or signal group (the fit codes of model_service.h), and the writes
// that map a port element entry onto a signal and remove that mapping again.
#include "platform/com/comerror.h"
#include "platform/model_service/model_service_impl.h"
#include "platform/model_service/model_service_reads.h"

namespace mr::objsrv {

using com::Fail;
using com::IUnknown;

namespace {

// A type reference stands for the type it names (at most 16 steps).
ComPtr<IElement> FitResolved(ComPtr<IElement> type) {
  for (int i = 0; type && i < 16; ++i) {
    ComPtr<IElement> next = reads::Ref(type.Get(), Prop::ReferencedType);
    if (!next) break;
    type = next;
  }
  return type;
}
// The element of an array type (or of an element that holds it inline) and the array's size.
ComPtr<IElement> FitArrayElement(IElement* type, int* size) {
  *size = 0;
  std::vector<ComPtr<IElement>> element = EntryChildren(type, kind::kArrayDetail);
  if (element.empty()) element = EntryChildren(type, kind::kImplementationArrayDetail);
  if (element.empty()) return {};
  *size = std::max(0, reads::Int(type, Prop::ArraySize, 0));
  return element.front();
}
// The type that gives a value its shape: the type it names, or the value itself where it holds
// record elements or an array element inline.
ComPtr<IElement> FitShapeOf(IElement* value) {
  if (ComPtr<IElement> type = FitResolved(reads::Ref(value, Prop::DataType))) return type;
  return ComPtr<IElement>(value);
}
// The bits the value's base type has (0 when no base type says it).
int FitBits(IElement* shape) {
  if (ComPtr<IElement> base = reads::Ref(shape, Prop::BaseType)) return std::max(0, reads::Int(base.Get(), Prop::BaseTypeSize, 0));
  return 0;
}

struct FitSignal {
  std::vector<ComPtr<IElement>> iSignals;  // the I-signals that transport the signal
};
FitSignal ReadSignal(IElement* signal) {
  FitSignal out;
  ComPtr<ICollection> referrers;
  if (signal && SUCCEEDED(signal->GetReferrersOfKind(kind::kMappedSignal, &referrers)) && referrers) {
    int n = 0;
    referrers->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> s;
      if (SUCCEEDED(referrers->GetItem(i, &s)) && s) out.iSignals.push_back(s);
    }
  }
  return out;
}

constexpr int kSignalTypeArray = 2;  // I-SIGNAL-TYPE ARRAY

// An array of single bytes with one position per byte of the I-signal: the signal's bytes as
// they travel (what port creation types a long or dynamic-length signal with).
bool IsByteArrayOf(IElement* arrayShape, int arraySize, IElement* iSignal) {
  int unused = 0;
  const ComPtr<IElement> element = FitArrayElement(arrayShape, &unused);
  if (!element) return false;
  const ComPtr<IElement> elementShape = FitShapeOf(element.Get());
  if (!RecordParts(elementShape.Get()).empty() || FitArrayElement(elementShape.Get(), &unused)) return false;
  const int bits = FitBits(elementShape.Get());
  if (bits != 0 && bits != 8) return false;
  const int length = reads::Int(iSignal, Prop::SignalLength, 0);
  // Whole bytes, or the bytes that hold the signal (a last byte filled in part).
  return length > 0 && arraySize > 0 && (arraySize == length / 8 || arraySize == (length + 7) / 8);
}

int DataFit(IElement* dataElement, IElement* part, int index, IElement* signal) {
  if (!dataElement || !signal || reads::Kind(dataElement) != kind::kDataElement) return kFitMissing;
  // The value mapped: the data element, its record element, or its array's element.
  ComPtr<IElement> value(dataElement);
  if (part) {
    value = ComPtr<IElement>(part);
  } else if (index >= 0) {
    int size = 0;
    value = FitArrayElement(FitShapeOf(dataElement).Get(), &size);
    if (!value || index >= size) return kFitMissing;
  }
  const ComPtr<IElement> shape = FitShapeOf(value.Get());
  const std::vector<ComPtr<IElement>> fields = RecordParts(shape.Get());
  int arraySize = 0;
  const bool isArray = static_cast<bool>(FitArrayElement(shape.Get(), &arraySize));
  const bool composite = !fields.empty() || isArray;
  const int signalKind = reads::Kind(signal);
  if (signalKind == kind::kSignalGroup) {
    if (!composite) return kFitKind;
    ComPtr<ICollection> members;
    int count = 0;
    if (SUCCEEDED(signal->GetReferencedElements(kind::kSignal, &members)) && members) members->GetCount(&count);
    const int needed = isArray ? arraySize : static_cast<int>(fields.size());
    return count < needed ? kFitMembers : kFitOk;
  }
  if (signalKind != kind::kSignal) return kFitMissing;
  const FitSignal s = ReadSignal(signal);
  for (const auto& i : s.iSignals) {
    const bool transformed = reads::Int(i.Get(), Prop::Transformed, 0) != 0;
    const bool arraySignal = reads::Int(i.Get(), Prop::SignalType, 0) == kSignalTypeArray;
    // A serializing transformation carries any shape; an array signal carries an array.
    if (transformed) continue;
    if (composite && !(isArray && (arraySignal || IsByteArrayOf(shape.Get(), arraySize, i.Get())))) return kFitKind;
    if (!composite && arraySignal) return kFitKind;
    const int length = reads::Int(i.Get(), Prop::SignalLength, 0);
    const int bits = composite ? 0 : FitBits(shape.Get());
    if (length > 0 && bits > length) return kFitLength;
  }
  // A signal that travels nowhere yet is judged by the value's shape alone.
  if (s.iSignals.empty() && composite) return kFitKind;
  return kFitOk;
}

// How an operation or a trigger fits a single signal: the kind the element must be and its fit on
// a signal group; on a signal, one fit when one of the signal's I-signals passes the test, the
// other fit when none does.
struct SignalFitRule {
  int kind;
  int onGroup;
  bool (*passes)(IElement* iSignal);
  int whenPasses, otherwise;
};

int FitByRule(const SignalFitRule& rule, IElement* e, IElement* signal) {
  if (!e || !signal || reads::Kind(e) != rule.kind) return kFitMissing;
  const int signalKind = reads::Kind(signal);
  if (signalKind == kind::kSignalGroup) return rule.onGroup;
  if (signalKind != kind::kSignal) return kFitMissing;
  for (const auto& i : ReadSignal(signal).iSignals)
    if (rule.passes(i.Get())) return rule.whenPasses;
  return rule.otherwise;
}

int OperationFit(IElement* operation, IElement* signal) {
  // The arguments of a call travel in one signal only when a transformation serializes them.
  static constexpr SignalFitRule kRule{
      kind::kOperation, kFitOk, [](IElement* i) { return reads::Int(i, Prop::Transformed, 0) != 0; }, kFitOk,
      kFitNotTransformed};
  return FitByRule(kRule, operation, signal);
}

int TriggerFit(IElement* trigger, IElement* signal) {
  static constexpr SignalFitRule kRule{
      kind::kTrigger, kFitKind, [](IElement* i) { return reads::Int(i, Prop::SignalLength, 0) >= 1; }, kFitTrigger,
      kFitOk};
  return FitByRule(kRule, trigger, signal);
}

// ---- mapping edits

struct EntryFacts {
  ComPtr<IElement> element, port, prototype, mapping, project;
  ComPtr<IPortElementEntry> parent;  // the whole element of a part
  ComPtr<IElement> elementMapping;
  int arrayIndex = -1;
  bool data = false, operation = false, trigger = false;
  int side = 1;
};
HRESULT ReadEntry(IPortElementEntry* entry, EntryFacts* f) {
  if (!entry) return E_POINTER;
  ComPtr<IPortElementEntry> e(entry);
  e->GetElement(&f->element);
  e->GetPort(&f->port);
  e->GetComponentPrototype(&f->prototype);
  e->GetMapping(&f->mapping);
  if (ComPtr<IRowEntry> row = e.As<IRowEntry>()) row->GetProject(&f->project);
  if (ComPtr<IDataElementEntry> d = e.As<IDataElementEntry>()) {
    f->data = true;
    d->GetParentEntry(&f->parent);
    d->GetElementMapping(&f->elementMapping);
    d->GetArrayIndex(&f->arrayIndex);
  } else if (ComPtr<IOperationEntry> o = e.As<IOperationEntry>()) {
    f->operation = true;
    o->GetSide(&f->side);
  } else if (e.As<ITriggerEntry>()) {
    f->trigger = true;
  }
  // A port of the ECU composition itself has no prototype.
  const bool ownPort = !f->prototype && f->port && f->project && [&] {
    ComPtr<IElement> root, owner;
    return f->project->GetReference(Prop::RootComposition, &root) == S_OK && SUCCEEDED(f->port->GetParent(&owner)) &&
           owner && reads::SameKey(owner.Get(), root.Get());
  }();
  if (!f->element || !f->port || !(f->prototype || ownPort) || !f->project)
    return Fail(E_INVALIDARG, QStringLiteral("The entry names no element of a port of a component prototype or of "
                                             "the ECU composition."));
  return S_OK;
}

HRESULT Check(HRESULT hr) {
  if (FAILED(hr)) throw com::ComError(hr);
  return hr;
}

// A new mapping of the project naming the entry's port element.
ComPtr<IElement> NewMapping(const EntryFacts& f, int kindId, int subKind) {
  ComPtr<IElement> m;
  Check(f.project->CreateChild(kindId, QString(), subKind, &m));
  // A port of the ECU composition itself lies in the project's root composition.
  if (f.prototype) Check(m->SetReference(Prop::ContextComponent, f.prototype.Get()));
  else Check(m->SetReference(Prop::ContextComposition, f.project.Get()));
  Check(m->SetReference(Prop::AccessedPort, f.port.Get()));
  Check(m->SetReference(Prop::AccessedElement, f.element.Get()));
  return m;
}

HRESULT MapEntryOnto(Model* model, IPortElementEntry* entry, IElement* signal) {
  EntryFacts f;
  if (HRESULT hr = ReadEntry(entry, &f); FAILED(hr)) return hr;
  const int signalKind = reads::Kind(signal);
  if (signalKind != kind::kSignal && signalKind != kind::kSignalGroup)
    return Fail(E_INVALIDARG, QStringLiteral("A system signal or signal group is needed."));
  // What the ECU receives is read from a signal it receives, what it sends written to one it sends.
  int direction = 0;
  entry->GetDirectionKind(&direction);
  ComPtr<IElement> project;
  if (ComPtr<IRowEntry> row = ComPtr<IPortElementEntry>(entry).As<IRowEntry>()) row->GetProject(&project);
  const int travels = SignalDirectionsOf(model, signal, project.Get());
  if (!DirectionsMeet(direction, travels)) {
    QString name;
    signal->GetShortName(&name);
    return Fail(E_INVALIDARG, travels == kTransmitted
                                  ? QStringLiteral("The ECU only sends the signal %1: a received element cannot be mapped onto it.").arg(name)
                                  : QStringLiteral("The ECU only receives the signal %1: a sent element cannot be mapped onto it.").arg(name));
  }
  try {
    if (f.parent) {
      // A part goes onto a signal of the group its whole is mapped onto.
      ComPtr<IElement> whole;
      f.parent->GetMapping(&whole);
      ComPtr<IElement> group = reads::Ref(whole.Get(), Prop::MappedSignal);
      bool member = false;
      ComPtr<ICollection> members;
      if (group && SUCCEEDED(group->GetReferencedElements(kind::kSignal, &members)) && members) {
        int n = 0;
        members->GetCount(&n);
        for (int i = 1; i <= n && !member; ++i) {
          ComPtr<IElement> s;
          member = SUCCEEDED(members->GetItem(i, &s)) && reads::SameKey(s.Get(), signal);
        }
      }
      if (!member || reads::Kind(group.Get()) != kind::kSignalGroup)
        return Fail(E_INVALIDARG, QStringLiteral("The part's data element is not mapped onto a signal group holding the signal."));
      if (f.elementMapping) return f.elementMapping->SetReference(Prop::MappedSignal, signal);
      ComPtr<IElement> m;
      if (f.arrayIndex >= 0) {
        Check(whole->CreateChild(kind::kArrayElementSignalMapping, QString(), -1, &m));
        Check(m->SetProperty(Prop::MappedIndex, f.arrayIndex));
      } else {
        Check(whole->CreateChild(kind::kRecordElementSignalMapping, QString(), -1, &m));
        const bool application = reads::Kind(f.element.Get()) == kind::kApplicationRecordElement;
        Check(m->SetReference(application ? Prop::ApplicationMember : Prop::ImplementationMember, f.element.Get()));
      }
      return m->SetReference(Prop::MappedSignal, signal);
    }
    if (f.operation) {
      if (signalKind != kind::kSignal) return Fail(E_INVALIDARG, QStringLiteral("An operation is mapped onto signals."));
      ComPtr<IElement> m = f.mapping ? f.mapping : NewMapping(f, kind::kOperationSignalMapping, -1);
      return m->SetReference(f.side ? Prop::MappedSignal : Prop::ReturnSignal, signal);
    }
    if (f.trigger) {
      if (signalKind != kind::kSignal) return Fail(E_INVALIDARG, QStringLiteral("A trigger is mapped onto a signal."));
      ComPtr<IElement> m = f.mapping ? f.mapping : NewMapping(f, kind::kTriggerToSignalMapping, -1);
      return m->SetReference(Prop::MappedSignal, signal);
    }
    // A whole data element: the mapping's kind follows the target, so a mapping onto the other
    // kind is made anew.
    const int sub = signalKind == kind::kSignalGroup ? 1 : 0;
    if (f.mapping) {
      const std::uint32_t at = model->ElemOf(f.mapping.Get());
      const int current = at == kNoElem ? -1 : model->impl().E(at).subKind;
      if (current == sub) return f.mapping->SetReference(Prop::MappedSignal, signal);
      Check(f.mapping->Delete());
    }
    ComPtr<IElement> m = NewMapping(f, kind::kDataElementInstance, sub);
    return m->SetReference(Prop::MappedSignal, signal);
  } catch (const com::ComError& e) {
    return e.Error();
  }
}

HRESULT UnmapEntryOf(IPortElementEntry* entry) {
  EntryFacts f;
  if (HRESULT hr = ReadEntry(entry, &f); FAILED(hr)) return hr;
  if (f.parent) return f.elementMapping ? f.elementMapping->Delete() : S_FALSE;
  if (!f.mapping) return S_FALSE;
  if (f.operation) {
    const Prop other = f.side ? Prop::ReturnSignal : Prop::MappedSignal;
    QString otherPath;
    f.mapping->GetReferencePath(other, &otherPath);
    if (!otherPath.isEmpty()) return f.mapping->SetReference(f.side ? Prop::MappedSignal : Prop::ReturnSignal, nullptr);
  }
  return f.mapping->Delete();
}

}  // namespace

ComPtr<IElement> EcuInstanceOfProject(IElement* project) {
  ComPtr<ICollection> ecus;
  if (!project || FAILED(project->GetReferencedElements(kind::kEcuInstance, &ecus)) || !ecus) return nullptr;
  int n = 0;
  ecus->GetCount(&n);
  ComPtr<IElement> ecu;
  if (n != 1 || FAILED(ecus->GetItem(1, &ecu))) return nullptr;
  return ecu;
}

int SignalDirectionsOf(IModelService* model, IElement* signal, IElement* project) {
  QList<SignalTransmission> transmissions;
  const ComPtr<IElement> ecu = EcuInstanceOfProject(project);
  if (!model || !signal || FAILED(model->GetSignalTransmissions(signal, ecu.Get(), &transmissions))) {
    com::ClearErrorInfo();
    return 0;
  }
  int directions = 0;
  for (const SignalTransmission& t : transmissions) directions |= t.directions;
  return directions;
}

HRESULT SignalFitOfData(IElement* dataElement, IElement* part, int index, IElement* signal, int* code) {
  if (!code) return E_POINTER;
  *code = DataFit(dataElement, part, index, signal);
  return S_OK;
}
HRESULT SignalFitOfOperation(IElement* operation, IElement* signal, int* code) {
  if (!code) return E_POINTER;
  *code = OperationFit(operation, signal);
  return S_OK;
}
HRESULT SignalFitOfTrigger(IElement* trigger, IElement* signal, int* code) {
  if (!code) return E_POINTER;
  *code = TriggerFit(trigger, signal);
  return S_OK;
}
HRESULT MapPortElementEntry(Model* model, IPortElementEntry* entry, IElement* signal) {
  return MapEntryOnto(model, entry, signal);
}
HRESULT UnmapPortElementEntry(IPortElementEntry* entry) { return UnmapEntryOf(entry); }

}  // namespace mr::objsrv
