// The run of a port creation: the ports, interfaces, data types, com specs and mappings it makes from
// the chosen signals.
#include "dialogs/portcreation/port_creation.h"

#include "dialogs/portcreation/port_creation_shared.h"

using namespace port_creation_detail;

// ---- the run

struct VPortCreationRun::Representation {
  // What one signal and its I-signal say about the data they carry, as ReadRepresentation fills
  // it. After a successful read iSignal is set, while the other four elements may still be null.
  ComPtr<IElement> iSignal, baseType, constraint, compuMethod, invalidValue;
  int length = 0;
  int signalType = 0;
  bool dynamic = false;
  bool transformed = false;
  // Both stay -1 while baseType is null, so test baseType before comparing a length with baseSize.
  int baseSize = -1, baseEncoding = -1;
};

// The members of a signal group. `all` holds each member, `carried` only those whose
// representation could be read, so a difference in size tells that a member dropped out.
struct VPortCreationRun::Members {
  std::vector<ComPtr<IElement>> all;
  // By name (QString's order is the ordinal, case-sensitive one).
  std::map<QString, std::pair<ComPtr<IElement>, Representation>> carried;
};

// The elements CreateDataPort made for one item. componentPort stays null unless a port was also
// made on the target prototype's component type.
struct VPortCreationRun::DataPort {
  ComPtr<IElement> port, iface, dataElement, componentPort;
};

// project_ stays null when no ECU project has this composition as its root. Run then refuses
// before it makes anything.
VPortCreationRun::VPortCreationRun(IElement* ecuComposition) : composition_(ecuComposition) {
  // The ECU project whose root composition this is: it holds the data mappings.
  if (composition_)
    for (const auto& p : PcReferrers(composition_.Get(), kind::kEcuProject))
      if (PcSame(PcRef(p.Get(), Prop::RootComposition).Get(), composition_.Get())) {
        project_ = p;
        break;
      }
}

void VPortCreationRun::SetTargetComponentPrototype(IElement* prototype) { target_ = ComPtr<IElement>(prototype); }

// Null is accepted here for any of the four; Run checks them and stops when one is missing.
void VPortCreationRun::SetPackages(IElement* portInterfaces, IElement* dataTypes, IElement* constants,
                                   IElement* dataConstraints) {
  interfacePackage_ = ComPtr<IElement>(portInterfaces);
  dataTypePackage_ = ComPtr<IElement>(dataTypes);
  constantPackage_ = ComPtr<IElement>(constants);
  constraintPackage_ = ComPtr<IElement>(dataConstraints);
}

// Takes over the packages the options name by path. An empty path keeps the package set before,
// and the first path that names no package ends the work with a message and false. Packages
// resolved before that one stay taken over.
bool VPortCreationRun::ResolvePackagePaths() {
  ComPtr<os::IModel> model = PcModelOf(composition_.Get());
  if (!model) return false;
  const std::pair<const QString*, ComPtr<IElement>*> packageSlots[] = {{&options_.portInterfacePackage, &interfacePackage_},
                                                                {&options_.dataTypePackage, &dataTypePackage_},
                                                                {&options_.constantPackage, &constantPackage_},
                                                                {&options_.dataConstraintPackage, &constraintPackage_}};
  for (const auto& [path, slot] : packageSlots) {
    if (path->isEmpty()) continue;
    ComPtr<IElement> found;
    // An element of another kind at the path counts as unknown too, since the run creates its
    // elements below these packages.
    if (model->FindByPath(*path, &found) != S_OK || PcKind(found.Get()) != kind::kPackage) {
      mr::com::ClearErrorInfo();
      Say(PcText(pt::kPackagePathUnknown, {*path}));
      return false;
    }
    *slot = found;
  }
  return true;
}

// The comparison is exact and case-sensitive, and the first match wins. An empty name gives null
// instead of a search.
ComPtr<IElement> VPortCreationRun::FindTargetComponentPrototype(const QString& name) const {
  if (name.isEmpty()) return {};
  for (const auto& p : PcChildren(composition_.Get(), kind::kComponentPrototype))
    if (PcName(p.Get()).compare(name, Qt::CaseSensitive) == 0) return p;
  return {};
}

// With the suffix "V1" a signal "Speed" becomes "Speed_V1"; without a suffix it stays "Speed".
// CreateDataPort sets the suffix and its callers clear it after the port, so the result depends on
// when this is called.
QString VPortCreationRun::NameWithVariant(IElement* e) const {
  QString n = PcName(e);
  if (!variantSuffix_.isEmpty()) n += u'_' + variantSuffix_;
  return n;
}

// Answers false for anything but a signal, for a signal no I-signal carries and for a base type
// that can't be resolved. The last two are reported here, so callers just skip the signal. On
// false *r may be partly filled and must not be used.
bool VPortCreationRun::ReadRepresentation(IElement* signal, Representation* r) {
  if (PcKind(signal) != kind::kSignal) return false;
  r->iSignal = PcCarriedISignal(signal);
  if (!r->iSignal) {
    Say(PcText(pt::kNoMessageMapping, {PcPath(signal)}));
    return false;
  }
  // Length, type, transformation, base type and invalid value come from the I-signal; the
  // constraint, the compu method and the dynamic flag come from the signal itself.
  r->length = PcInt(r->iSignal.Get(), Prop::SignalLength, 0);
  r->signalType = PcInt(r->iSignal.Get(), Prop::SignalType, 0);
  r->transformed = PcBool(r->iSignal.Get(), Prop::Transformed);
  r->baseType = PcRef(r->iSignal.Get(), Prop::BaseType);
  if (!r->baseType) {
    // A base type the I-signal names but the workspace does not hold: no type is guessed for it.
    QString named;
    // A null reference alone doesn't tell "none set" from "set but not resolvable". The stored
    // path does: a non-empty one means the base type is named but can't be reached.
    r->iSignal->GetReferencePath(Prop::BaseType, &named);
    mr::com::ClearErrorInfo();
    if (!named.isEmpty()) {
      Say(PcText(pt::kNoBaseType, {PcPath(signal)}));
      return false;
    }
  }
  r->invalidValue = PcValueOf(r->iSignal.Get(), kind::kInvalidValueSpec);
  r->constraint = PcRef(signal, Prop::DataConstraint);
  r->compuMethod = PcRef(signal, Prop::CompuMethod);
  r->dynamic = PcBool(signal, Prop::EcuSignalFlag);
  if (r->baseType) {
    r->baseSize = PcInt(r->baseType.Get(), Prop::BaseTypeSize, 0);
    r->baseEncoding = PcInt(r->baseType.Get(), Prop::Encoding, kPcEncodingUnsigned);
  }
  return true;
}

// Finds or makes the constraint that limits a value to `length` bits in the given encoding. One of
// the right name and limits is used as it is, a writable one with other limits is rewritten, and
// for a read-only one a new constraint under a free name is made. Without a constraint package the
// answer is null and the type simply gets no constraint.
ComPtr<IElement> VPortCreationRun::LengthConstraint(int encoding, int length) {
  if (!constraintPackage_) return {};
  const QString name = MakeLengthConstraintName(encoding, length, options_);
  const QString lower = FormatLengthLimit(encoding, length, true), upper = FormatLengthLimit(encoding, length, false);
  // The limits are compared as text, so they must be written just as FormatLengthLimit writes
  // them. Both ends must be included; a missing inclusion property counts as included.
  auto matches = [&](IElement* c) {
    QVariant lo, up;
    c->GetProperty(Prop::IntLowerLimit, &lo);
    c->GetProperty(Prop::IntUpperLimit, &up);
    return PcBool(c, Prop::IntLimitsPresent) && lo.toString() == lower && up.toString() == upper &&
           PcInt(c, Prop::IntLowerIncluded, 1) == 1 && PcInt(c, Prop::IntUpperIncluded, 1) == 1;
  };
  ComPtr<IElement> found;
  for (const auto& c : PcChildren(constraintPackage_.Get(), kind::kDataConstraint))
    if (PcName(c.Get()) == name) found = c;
  if (found && matches(found.Get())) return found;
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  if (found) found->GetReadOnly(&readOnly);
  // For a read-only match, `found` is replaced by the new element here, so the writes below don't
  // touch the read-only one.
  if (!found || readOnly == VARIANT_TRUE) {
    ComPtr<os::IModel> model = PcModelOf(constraintPackage_.Get());
    QString free = name;
    ThrowIfFailed(model->ProposeElementName(kind::kDataConstraint, name, constraintPackage_.Get(), kPcNameLimit, &free));
    ThrowIfFailed(model->CreateElement(kind::kDataConstraint, constraintPackage_.Get(), free, -1, &found));
  }
  ThrowIfFailed(found->SetProperty(Prop::IntLowerLimit, lower));
  ThrowIfFailed(found->SetProperty(Prop::IntUpperLimit, upper));
  return found;
}

// Finds the base type of this short name that the signals are sent in. The run's own items and
// their members are asked first, then the other I-signals of the workspace, and the first hit
// wins.
ComPtr<IElement> VPortCreationRun::SignalBaseTypeNamed(const QString& name) {
  // A failed search is remembered as well, as a null entry, so the walk over all the workspace's
  // I-signals happens once per name.
  if (auto it = signalBaseTypes_.find(name); it != signalBaseTypes_.end()) return it->second;
  ComPtr<IElement> found;
  const auto consider = [&](IElement* iSignal) {
    if (found || !iSignal) return;
    ComPtr<IElement> base = PcRef(iSignal, Prop::BaseType);
    if (base && PcName(base.Get()) == name) found = base;
  };
  for (const PortCreationItem& item : runItems_) {
    consider(PcCarriedISignal(item.signal.Get()).Get());
    for (const auto& m : PcMembers(item.signal.Get())) consider(PcCarriedISignal(m.Get()).Get());
  }
  if (!found) {
    // Of the workspace's other I-signals, those not carried by other ECUs only (every one where
    // the project names no ECU instance): another ECU's extract may bring base types of its own.
    const ComPtr<IElement> ecu = os::EcuInstanceOfProject(project_.Get());
    const ComPtr<os::IModelService> service = PcServiceOf(composition_.Get());
    // Without an ECU instance or a model service nothing can be ruled out, so each I-signal counts
    // as carried. Otherwise the query must succeed and name at least one transmission.
    const auto carried = [&](IElement* iSignal) {
      QList<os::SignalTransmission> transmissions;
      return !ecu || !service || (SUCCEEDED(service->GetSignalTransmissions(iSignal, ecu.Get(), &transmissions)) &&
                                  !transmissions.isEmpty());
    };
    ComPtr<ICollection> all;
    if (ComPtr<os::IModel> model = PcModelOf(composition_.Get()); model && SUCCEEDED(model->GetElementsOfKind(kind::kMappedSignal, &all)))
      for (const auto& i : PcItems(all.Get())) {
        const ComPtr<IElement> base = PcRef(i.Get(), Prop::BaseType);
        // The name is compared first, so transmissions are queried only for I-signals whose base
        // type could be the answer.
        if (base && PcName(base.Get()) == name && carried(i.Get())) consider(i.Get());
        if (found) break;
      }
  }
  mr::com::ClearErrorInfo();
  signalBaseTypes_.emplace(name, found);
  return found;
}

ComPtr<IElement> VPortCreationRun::PlatformType(const QString& name, bool createFallback) {
  if (name.isEmpty()) return {};
  ComPtr<os::IModel> model = PcModelOf(composition_.Get());
  ComPtr<IElement> found;
  // The run's types stand on the base types the ECU's signals are sent in: a platform type whose
  // base type shares its short name with another of those is not taken (the project would use
  // two base types of one name); the workspace's own stand-in on the signals' base type is.
  ComPtr<IElement> own;
  if (model->FindByPath(kAutosarPlatformTypesPath + u'/' + name, &found) == S_OK && PcKind(found.Get()) == kind::kDataType) {
    const ComPtr<IElement> base = PcRef(found.Get(), Prop::BaseType);
    own = base ? SignalBaseTypeNamed(PcName(base.Get())) : ComPtr<IElement>();
    if (!own || PcSame(own.Get(), base.Get())) return found;
  } else if (!createFallback) {
    mr::com::ClearErrorInfo();
    return {};
  } else {
    own = SignalBaseTypeNamed(name);
  }
  mr::com::ClearErrorInfo();
  // The workspace's own stand-in, made once in the platform types package below the data types.
  const QString platformTypes = kDataTypesPackagePath + u'/' + kPlatformTypesPackageName;
  if (model->FindByPath(platformTypes + u'/' + name, &found) == S_OK && PcKind(found.Get()) == kind::kDataType) {
    if (own && !PcRef(found.Get(), Prop::BaseType)) ThrowIfFailed(found->SetReference(Prop::BaseType, own.Get()));
    mr::com::ClearErrorInfo();
    return found;
  }
  mr::com::ClearErrorInfo();
  ComPtr<IElement> top, sub;
  // Both package levels are made only when missing. The outer one has no parent element and so
  // needs its own creation call, and it must exist before the inner one can be created in it.
  if (model->FindByPath(kDataTypesPackagePath, &top) != S_OK) {
    ComPtr<os::IPackage> made;
    ThrowIfFailed(model->CreateTopLevelPackage(kDataTypesPackageName, &made));
    top = ComPtr<IElement>(made.Get());
  }
  if (model->FindByPath(platformTypes, &sub) != S_OK)
    ThrowIfFailed(model->CreateElement(kind::kPackage, top.Get(), kPlatformTypesPackageName, -1, &sub));
  mr::com::ClearErrorInfo();
  ThrowIfFailed(model->CreateElement(kind::kDataType, sub.Get(), name, kPcValue, &found));
  if (own) ThrowIfFailed(found->SetReference(Prop::BaseType, own.Get()));
  return found;
}

// Makes a data type under a free name in the data type package and throws when no such package is
// set. The name may differ from the one asked for, so callers must go on with the returned element
// and not look it up by name.
ComPtr<IElement> VPortCreationRun::NewDataType(const QString& name, int category) {
  if (!dataTypePackage_) ThrowIfFailed(E_POINTER);
  ComPtr<os::IModel> model = PcModelOf(dataTypePackage_.Get());
  QString free = name;
  ThrowIfFailed(model->ProposeElementName(kind::kDataType, name, dataTypePackage_.Get(), kPcNameLimit, &free));
  ComPtr<IElement> t;
  ThrowIfFailed(model->CreateElement(kind::kDataType, dataTypePackage_.Get(), free, category, &t));
  return t;
}

// Turns a new array type into an array of uint8 with one position per 8 bits: a length of 64 gives
// an ArraySize of 8. A dynamic signal also gets its size semantics set.
void VPortCreationRun::MakeByteArray(IElement* type, int length, bool dynamic) {
  ThrowIfFailed(type->SetProperty(Prop::ArraySize, length / 8));
  if (dynamic) ThrowIfFailed(type->SetProperty(Prop::SizeSemantics, 1));
  ComPtr<IElement> element;
  ThrowIfFailed(type->CreateChild(kind::kArrayDetail, u"Element"_qs, kPcTypeReference, &element));
  // The fallback is allowed here, unlike for the other platform types, so a workspace without the
  // standard uint8 still gets an element type.
  ComPtr<IElement> uint8 = PlatformType(u"uint8"_qs, true);
  if (uint8) ThrowIfFailed(element->SetReference(Prop::DataType, uint8.Get()));
  else Say(PcText(pt::kNoPlatformUint8, {u"ImplementationDataTypeElement"_qs, PcPath(type)}));
}

namespace {
// A compu method suits an implementation type only as a text table or a bit field text table.
bool PcCompuSuits(IElement* compu) {
  // A compu method without a category reads as -1 and suits neither case.
  const int c = PcInt(compu, Prop::Category, -1);
  return c == 3 || c == 5;
}
}  // namespace

// Makes the type of a single signal's data element. The cases are tried in order: transformed,
// byte array, value type on the signal's base type, and last a reference to an unsigned platform
// type. Each case makes a new type; reuse exists only in ValueDataType.
ComPtr<IElement> VPortCreationRun::SignalDataType(IElement* signal, const Representation& r) {
  ComPtr<IElement> constraint = r.constraint;
  // The signal's own constraint goes first. Otherwise the length decides: 12 bits on a 16-bit base
  // type need a constraint, 16 bits don't. Without a base type 12 bits need one, because 12 % 8 is
  // 4, and 16 bits don't.
  if (!constraint && (r.baseType ? r.baseSize != r.length : r.length % 8 != 0))
    constraint = LengthConstraint(r.baseType ? r.baseEncoding : kPcEncodingUnsigned, r.length);
  const QString name = options_.dataTypePrefix + NameWithVariant(signal) + options_.dataTypePostfix;
  // A transformed signal gets a type reference that points at no type yet; the message names it in
  // the report.
  if (r.transformed) {
    ComPtr<IElement> t = NewDataType(name, kPcTypeReference);
    Say(PcText(pt::kTransformedSignal, {PcName(signal), name}));
    return t;
  }
  if (NeedsArrayDataType(r.signalType, r.length, r.dynamic, r.baseSize, r.baseEncoding)) {
    ComPtr<IElement> t = NewDataType(name, kPcArray);
    MakeByteArray(t.Get(), r.length, r.dynamic);
    return t;
  }
  if (r.baseType) {
    ComPtr<IElement> t = NewDataType(name, kPcValue);
    FillNativeDeclaration(r);
    ThrowIfFailed(t->SetReference(Prop::BaseType, r.baseType.Get()));
    if (constraint) ThrowIfFailed(t->SetReference(Prop::DataConstraint, constraint.Get()));
    if (r.compuMethod && PcCompuSuits(r.compuMethod.Get()))
      ThrowIfFailed(t->SetReference(Prop::CompuMethod, r.compuMethod.Get()));
    TakeInvalidValue(t.Get(), r);
    return t;
  }
  ComPtr<IElement> t = NewDataType(name, kPcTypeReference);
  const QString platform = UnsignedPlatformTypeName(r.length);
  // When the platform type is missing, the new type is still returned, only without its reference,
  // and the report says so. MemberDataType answers null in the same case.
  if (ComPtr<IElement> p = PlatformType(platform, false)) ThrowIfFailed(t->SetReference(Prop::ReferencedType, p.Get()));
  else Say(PcText(pt::kPlatformTypeMissing, {platform}));
  if (constraint) ThrowIfFailed(t->SetReference(Prop::DataConstraint, constraint.Get()));
  if (r.compuMethod && PcCompuSuits(r.compuMethod.Get()))
    ThrowIfFailed(t->SetReference(Prop::CompuMethod, r.compuMethod.Get()));
  TakeInvalidValue(t.Get(), r);
  return t;
}

// Gives the signal's base type a native declaration when it has none. The base type is shared, so
// this change reaches each type that stands on it. An existing declaration is never overwritten,
// and a read-only base type is only reported along with the text it lacks. r.baseType must not be
// null.
void VPortCreationRun::FillNativeDeclaration(const Representation& r) {
  QVariant native;
  r.baseType->GetProperty(Prop::NativeDeclaration, &native);
  if (!native.toString().isEmpty()) return;
  const QString declaration = MakeNativeDeclaration(r.baseEncoding, r.baseSize);
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  r.baseType->GetReadOnly(&readOnly);
  if (readOnly == VARIANT_TRUE) {
    Say(PcText(pt::kNativeDeclarationReadOnly, {PcPath(r.baseType.Get()), declaration}));
  } else if (!declaration.isEmpty()) {
    ThrowIfFailed(r.baseType->SetProperty(Prop::NativeDeclaration, declaration));
    Say(PcText(pt::kNativeDeclarationSet, {PcPath(r.baseType.Get()), declaration}));
  }
}

// The type gets a copy of its own, and the I-signal keeps its invalid value. Without an invalid
// value nothing happens.
void VPortCreationRun::TakeInvalidValue(IElement* type, const Representation& r) {
  if (!type || !r.invalidValue) return;
  ComPtr<IElement> copy;
  ThrowIfFailed(PcServiceOf(type)->CopyInto(r.invalidValue.Get(), type, 0, &copy));
}

// Uses only the constraint the signal itself names and derives none from its length. Null when the
// signal can't be read or has no base type, which ValueDataType requires.
ComPtr<IElement> VPortCreationRun::ValueDataTypeForSignal(IElement* signal) {
  Representation r;
  if (!ReadRepresentation(signal, &r)) return {};
  if (!r.baseType) return {};
  return ValueDataType(signal, r, r.constraint.Get());
}

// Reuses a fitting value type when the options allow it, else makes a new one. r.baseType must be
// set. The constraint is a separate argument because MemberDataType may pass one derived from the
// length instead of r.constraint.
ComPtr<IElement> VPortCreationRun::ValueDataType(IElement* signal, const Representation& r, IElement* constraint) {
  // The search name leaves out the variant suffix, while the name of a new type below includes it.
  const QString search = options_.dataTypePrefix + PcName(signal) + options_.dataTypePostfix;
  ComPtr<os::IModel> model = PcModelOf(signal);
  // A type is compared with the compu method a new one would carry: one that does not suit an
  // implementation type is never set, and a type without it is the one to re-use.
  const ComPtr<IElement> wantedCompu =
      r.compuMethod && PcCompuSuits(r.compuMethod.Get()) ? r.compuMethod : ComPtr<IElement>();
  if (options_.adaptAndReuseExistDataTypes) {
    ComPtr<ICollection> all;
    ThrowIfFailed(model->GetElementsOfKind(kind::kDataType, &all));
    for (const auto& t : PcItems(all.Get())) {
      if (PcName(t.Get()) != search || PcInt(t.Get(), Prop::Category, -1) != kPcValue) continue;
      // All four parts must agree. A type that differs in just one of them is passed over and left
      // unchanged, since other data elements may use it.
      if (PcSame(PcRef(t.Get(), Prop::BaseType).Get(), r.baseType.Get()) &&
          PcSame(PcRef(t.Get(), Prop::CompuMethod).Get(), wantedCompu.Get()) &&
          PcSame(PcRef(t.Get(), Prop::DataConstraint).Get(), constraint) &&
          PcSameValue(PcValueOf(t.Get(), kind::kInvalidValueSpec).Get(), r.invalidValue.Get()))
        return t;
    }
  }
  ComPtr<IElement> t = NewDataType(options_.dataTypePrefix + NameWithVariant(signal) + options_.dataTypePostfix, kPcValue);
  FillNativeDeclaration(r);
  ThrowIfFailed(t->SetReference(Prop::BaseType, r.baseType.Get()));
  if (constraint) ThrowIfFailed(t->SetReference(Prop::DataConstraint, constraint));
  if (r.compuMethod && PcCompuSuits(r.compuMethod.Get()))
    ThrowIfFailed(t->SetReference(Prop::CompuMethod, r.compuMethod.Get()));
  TakeInvalidValue(t.Get(), r);
  return t;
}

// Makes or finds the type of one group member. Unlike SignalDataType it can return shared types: a
// reused value type, or the platform type itself. Null means that no platform type of the needed
// name was found.
ComPtr<IElement> VPortCreationRun::MemberDataType(IElement* signal, const Representation& r,
                                                  ComPtr<IElement>* constraint) {
  *constraint = r.constraint;
  // Only a member shorter than its base type gets a length constraint here: 12 bits on 16 do, 16
  // on 16 don't. SignalDataType compares with "differs" instead.
  if (!*constraint && (r.baseType ? r.length < r.baseSize : r.length % 8 != 0))
    *constraint = LengthConstraint(r.baseType ? r.baseEncoding : kPcEncodingUnsigned, r.length);
  if (NeedsArrayDataType(r.signalType, r.length, r.dynamic, r.baseSize, r.baseEncoding)) {
    ComPtr<IElement> t = NewDataType(options_.dataTypePrefix + NameWithVariant(signal) + options_.dataTypePostfix, kPcArray);
    MakeByteArray(t.Get(), r.length, r.dynamic);
    return t;
  }
  if (r.baseType) return ValueDataType(signal, r, constraint->Get());
  const QString platform = UnsignedPlatformTypeName(r.length);
  ComPtr<IElement> p = PlatformType(platform, false);
  if (!p) Say(PcText(pt::kPlatformTypeMissing, {platform}));
  // This is the platform type itself and not a new type referring to it, so nothing may be set on
  // it.
  return p;
}

// A member that can't be read is reported by ReadRepresentation and left out of `carried`, but
// still counts in `all`.
void VPortCreationRun::ReadMembers(IElement* group, Members* out) {
  out->all = PcMembers(group);
  for (const auto& m : out->all) {
    Representation r;
    if (!ReadRepresentation(m.Get(), &r)) continue;
    // Of two members with the same name the first is kept. `carried` is then smaller than `all`,
    // which makes CategoryOf choose a structure.
    out->carried.try_emplace(PcName(m.Get()), m, r);
  }
}

// Three readable members with the same base type, compu method and length give an array. If one of
// them is 16 bits long and the others 8, or if one can't be read, the group becomes a structure. A
// group with a single member is a structure too.
int VPortCreationRun::CategoryOf(const Members& m) {
  // An array when all members travel and look alike (same compu method, base type and length),
  // else a structure.
  bool alike = m.all.size() > 1 && m.carried.size() == m.all.size();
  if (m.carried.empty()) return kPcStructure;
  const Representation& first = m.carried.begin()->second.second;
  for (const auto& [n, mr] : m.carried) {
    const Representation& r = mr.second;
    if (!PcSame(r.compuMethod.Get(), first.compuMethod.Get()) || !PcSame(r.baseType.Get(), first.baseType.Get()) ||
        r.length != first.length)
      alike = false;
  }
  return alike ? kPcArray : kPcStructure;
}

// Reading the members may add messages to the report, even though only the category is asked for.
// A group without a readable member answers structure.
int VPortCreationRun::GroupDataTypeCategory(IElement* group) {
  Members m;
  ReadMembers(group, &m);
  return CategoryOf(m);
}

bool VPortCreationRun::FitGroupDataType(IElement* type, IElement* group, bool adapt) {
  Members m;
  ReadMembers(group, &m);
  // The test for emptiness must come first, because FitGroup reads the first carried member of an
  // array without checking.
  return !m.carried.empty() && FitGroup(type, m, adapt);
}

// Brings the content of an array or structure type in line with the group's members; `adapt` also
// removes surplus structure elements. Types of other categories are refused. False can also come
// after part of the type was written, when a later member finds no type.
bool VPortCreationRun::FitGroup(IElement* type, const Members& members, bool adapt) {
  const int category = PcInt(type, Prop::Category, -1);
  if (category == kPcArray) {
    ThrowIfFailed(type->SetProperty(Prop::ArraySize, static_cast<int>(members.all.size())));
    std::vector<ComPtr<IElement>> element = PcChildren(type, kind::kArrayDetail);
    ComPtr<IElement> e = element.empty() ? ComPtr<IElement>() : element.front();
    if (!e) ThrowIfFailed(type->CreateChild(kind::kArrayDetail, u"Element"_qs, kPcTypeReference, &e));
    ComPtr<IElement> constraint;
    // One member is enough to find the element type: an array is chosen only when all members look
    // alike.
    const auto& first = members.carried.begin()->second;
    ComPtr<IElement> memberType = MemberDataType(first.first.Get(), first.second, &constraint);
    if (!memberType) return false;
    ThrowIfFailed(e->SetReference(Prop::DataType, memberType.Get()));
    return true;
  }
  if (category != kPcStructure) return false;
  // Each element that finds its member is taken out of this map, so what is left at the end
  // belongs to no carried member.
  std::map<QString, ComPtr<IElement>, PcNameLess> existing;
  for (const auto& e : PcChildren(type, kind::kImplementationRecordElement)) existing.emplace(PcName(e.Get()), e);
  for (const auto& [n, mr] : members.carried) {
    ComPtr<IElement> constraint;
    ComPtr<IElement> memberType = MemberDataType(mr.first.Get(), mr.second, &constraint);
    if (!memberType) return false;
    ComPtr<IElement> e;
    if (auto it = existing.find(n); it != existing.end()) {
      // The element is kept and only retyped, not deleted and made again, so that signal mappings
      // which refer to it stay attached.
      e = it->second;
      existing.erase(it);
      if (PcInt(e.Get(), Prop::Category, -1) != kPcTypeReference)
        ThrowIfFailed(e->SetProperty(Prop::Category, kPcTypeReference));
    } else {
      ThrowIfFailed(type->CreateChild(kind::kImplementationRecordElement, n, kPcTypeReference, &e));
    }
    ThrowIfFailed(e->SetReference(Prop::DataType, memberType.Get()));
  }
  // A re-fitted structure keeps no element of a signal the group no longer carries.
  if (adapt)
    for (const auto& [n, e] : existing) ThrowIfFailed(e->Delete());
  return true;
}

// Finds or makes the type for a whole group. A type that already has the wanted name is re-fitted
// only if its category agrees, it is writable and the options allow reuse. Null when no member can
// be read or the fitting fails.
ComPtr<IElement> VPortCreationRun::GroupDataType(IElement* group) {
  Members members;
  ReadMembers(group, &members);
  if (members.carried.empty()) return {};
  const int category = CategoryOf(members);
  const QString name = options_.dataTypePrefix + NameWithVariant(group) + options_.dataTypePostfix;
  ComPtr<os::IModel> model = PcModelOf(group);
  ComPtr<IElement> type;
  bool adapt = false;
  if (model->FindByTypeAndName(kind::kDataType, name, &type) == S_OK && type) {
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    type->GetReadOnly(&readOnly);
    adapt = PcInt(type.Get(), Prop::Category, -1) == category && readOnly != VARIANT_TRUE &&
            options_.adaptAndReuseExistDataTypes;
    if (!adapt) {
      // Not to be re-fitted: a new type named after the group alone (made unique).
      QString unique = PcName(group);
      ComPtr<IElement> clash;
      // Tries "Group", then "Group_1", "Group_2" and so on, until no data type of that name is
      // found.
      for (int i = 1; model->FindByTypeAndName(kind::kDataType, unique, &clash) == S_OK && clash; ++i)
        unique = PcName(group) + u'_' + QString::number(i);
      type = NewDataType(unique, category);
    }
  } else {
    type = NewDataType(name, category);
  }
  mr::com::ClearErrorInfo();
  // A newly made type is fitted with adapt false, as it has no surplus elements to remove.
  return FitGroup(type.Get(), members, adapt) ? type : ComPtr<IElement>();
}

// Gives the interface a data element for the signal or group. One that already has the name is
// reused and gets the new type. Null means there is no type for the item.
ComPtr<IElement> VPortCreationRun::DataElementFor(IElement* item, IElement* iface) {
  const bool group = PcKind(item) == kind::kSignalGroup;
  // A group's data element takes the prefix and postfix of the port interface, a single signal's
  // those of the data element.
  QString name = group ? options_.portInterfacePrefix + PcName(item) + options_.portInterfacePostfix
                       : options_.dataElementPrototypePrefix + PcName(item) + options_.dataElementPrototypePostfix;
  ComPtr<IElement> de;
  for (const auto& e : PcChildren(iface, kind::kDataElement))
    if (PcName(e.Get()) == name) de = e;
  ComPtr<IElement> type;
  if (group) {
    type = GroupDataType(item);
  } else {
    Representation r;
    if (!ReadRepresentation(item, &r)) return {};
    type = SignalDataType(item, r);
  }
  // The type is settled before the element is created, so a signal without a type leaves no
  // untyped element in the interface.
  if (!type) return {};
  if (!de) ThrowIfFailed(iface->CreateChild(kind::kDataElement, name, -1, &de));
  ThrowIfFailed(de->SetReference(Prop::DataType, type.Get()));
  bool tp = !group && PcBool(item, Prop::TpTransmitted);
  // One member sent by TP is enough to mark the whole group's data element.
  if (group)
    for (const auto& m : PcMembers(item)) tp = tp || PcBool(m.Get(), Prop::TpTransmitted);
  if (tp) ThrowIfFailed(de->SetProperty(Prop::TpTransmitted, true));
  return de;
}

// Makes the interface, its data element, the port on the composition and, if wanted, the connected
// port on the component, then the com specs. False means no port was made; failing model calls
// throw instead.
bool VPortCreationRun::CreateDataPort(const PortCreationItem& item, DataPort* out) {
  IElement* element = item.signal.Get();
  // From here on NameWithVariant adds this item's suffix to the names of interface, port and
  // types. The suffix stays set on return, and the caller has to clear it.
  GetVariantNameSuffix(element, &variantSuffix_);
  const int portKind = PcPortKindOf(item.direction);
  if (portKind < 0) {
    Say(PcText(pt::kNoPort, {PcPath(element), LoadResourceString(pt::kNoDirection)}));
    return false;
  }
  ComPtr<os::IModelService> service = PcServiceOf(interfacePackage_.Get());
  ComPtr<os::IModel> model = PcModelOf(interfacePackage_.Get());
  const QString ifName = options_.portInterfacePrefix + NameWithVariant(element) + options_.portInterfacePostfix;
  QString freeIf = ifName;
  ThrowIfFailed(model->ProposeElementName(kind::kPortInterface, ifName, interfacePackage_.Get(), kPcNameLimit, &freeIf));
  ThrowIfFailed(service->CreateInterface(freeIf, kPcSenderReceiver, interfacePackage_.Get(), &out->iface));
  if (!out->iface) return false;
  out->dataElement = DataElementFor(element, out->iface.Get());
  if (!out->dataElement) {
    // Nothing to carry: the empty interface goes again.
    ThrowIfFailed(out->iface->Delete());
    // The pointer must not outlive the deleted element, because the caller still holds *out.
    out->iface = nullptr;
    return false;
  }
  const QString portName = options_.portPrototypePrefix + NameWithVariant(element) + options_.portPrototypePostfix;
  QString freePort = portName;
  ThrowIfFailed(model->ProposeElementName(kind::kPortPrototype, portName, composition_.Get(), kPcNameLimit, &freePort));
  ThrowIfFailed(composition_->CreateChild(kind::kPortPrototype, freePort, portKind, &out->port));
  ThrowIfFailed(out->port->SetReference(Prop::PortInterface, out->iface.Get()));
  if (creation_ == 1 && target_) {
    // A prototype whose component type can't be resolved gets no inner port and no connector; the
    // port on the composition is still made.
    if (ComPtr<IElement> type = PcRef(target_.Get(), Prop::ComponentType)) {
      QString name;
      // The inner name starts again from portName and not from freePort, as it has to be unique
      // among the type's children and not among those of the composition.
      MakeUniqueChildName(portName, kind::kPortPrototype, type.Get(), &name);
      ThrowIfFailed(type->CreateChild(kind::kPortPrototype, name, portKind, &out->componentPort));
      ThrowIfFailed(out->componentPort->SetReference(Prop::PortInterface, out->iface.Get()));
      ComPtr<IElement> connector;
      IElement* c = composition_.Get();
      ThrowIfFailed(CreateConnector(c, c, out->componentPort.Get(), target_.Get(), out->port.Get(), nullptr, &connector));
    }
  }
  SetUpComSpec(out->port.Get(), out->dataElement.Get(), element);
  // componentPort is null when no inner port was made, and SetUpComSpec then does nothing.
  SetUpComSpec(out->componentPort.Get(), out->dataElement.Get(), element);
  ++createdPorts_;
  Say(PcText(pt::kCreatedPort, {PcPath(out->port.Get()), PcPath(out->iface.Get())}));
  return true;
}

// Gives the port a com spec for the data element, with an init value taken from the signal or from
// the group's members. Without any init value the port gets no com spec here. Call it only after
// the data element has its type, since the type decides the form of the value.
void VPortCreationRun::SetUpComSpec(IElement* port, IElement* dataElement, IElement* signal) {
  const int k = PcKind(signal);
  if (!port || !dataElement || (k != kind::kSignal && k != kind::kSignalGroup)) return;
  // A signal starts from its I-signal's init value; a group from its members', by name.
  ComPtr<IElement> single;
  std::vector<std::pair<QString, ComPtr<IElement>>> members;
  if (k == kind::kSignal) {
    single = PcValueOf(PcCarriedISignal(signal).Get(), kind::kInitValueSpec);
    if (!single) return;
  } else {
    bool any = false;
    for (const auto& [name, member] : PcMembersByName(signal)) {
      members.emplace_back(name, PcValueOf(PcCarriedISignal(member.Get()).Get(), kind::kInitValueSpec));
      any = any || members.back().second;
    }
    if (!any) return;
  }
  ComPtr<IElement> spec;
  // A com spec that already accesses this data element is reused, so a second call makes no second
  // one.
  for (const auto& c : PcChildren(port, kind::kSenderReceiverComSpec))
    if (PcSame(PcRef(c.Get(), Prop::AccessedElement).Get(), dataElement)) spec = c;
  if (!spec) {
    // A non-queued sender's or receiver's spec, by the port's side.
    ThrowIfFailed(port->CreateChild(kind::kSenderReceiverComSpec, QString(),
                                    PcInt(port, Prop::Direction, 0) == 0 ? 0 : -1, &spec));
    ThrowIfFailed(spec->SetReference(Prop::AccessedElement, dataElement));
  }
  // Earlier init values go first, so the spec ends up with no more than the one made below.
  for (const auto& old : PcChildren(spec.Get(), kind::kInitValueSpec)) ThrowIfFailed(old->Delete());
  const ComPtr<IElement> type = PcRef(dataElement, Prop::DataType);
  mr::com::ClearErrorInfo();
  const int category = PcInt(type.Get(), Prop::Category, -1);
  PcScalar scalar;
  // The signal's value is copied as it is, except when a plain scalar meets an array type.
  // PcScalarOf then also fills `scalar`, which the loop below repeats: a value of 5 on an array of
  // 8 gives eight parts of 5.
  if (single && !(category == kPcArray && PcScalarOf(single.Get(), &scalar))) {
    ComPtr<IElement> copy;
    ThrowIfFailed(PcServiceOf(spec.Get())->CopyInto(single.Get(), spec.Get(), 0, &copy));
    return;
  }
  // A composite init value: an array of the type's size (one value for all positions, or a
  // member's at its place in name order), or a record of the structure's elements, each labelled
  // with its element's name and holding the member's value of that name. A position no member
  // fills holds 0.
  std::vector<std::pair<QString, PcScalar>> parts;
  if (category == kPcArray) {
    const int size = PcInt(type.Get(), Prop::ArraySize, 0);
    for (int i = 0; i < size; ++i) {
      PcScalar part;
      if (single) part = scalar;
      else if (i < static_cast<int>(members.size())) PcScalarOf(members[i].second.Get(), &part);
      parts.emplace_back(QString(), part);
    }
  } else if (category == kPcStructure && !single) {
    for (const auto& e : PcChildren(type.Get(), kind::kImplementationRecordElement)) {
      PcScalar part;
      for (const auto& [name, value] : members)
        if (name == PcName(e.Get())) PcScalarOf(value.Get(), &part);
      parts.emplace_back(PcName(e.Get()), part);
    }
  } else {
    // For any other type no composite value can be built; the com spec stays, without an init
    // value.
    return;
  }
  const bool array = category == kPcArray;
  ComPtr<IElement> value;
  ThrowIfFailed(spec->CreateChild(kind::kInitValueSpec, QString(), array ? 2 : 3, &value));
  for (int i = 0; i < static_cast<int>(parts.size()); ++i) {
    ComPtr<IElement> part;
    // An array part is placed by its index, while a record part gets -1 here and is told apart by
    // the label set below.
    ThrowIfFailed(value->CreateChild(array ? kind::kArrayElementValue : kind::kRecordElementValue, QString(),
                                     array ? i : -1, &part));
    if (parts[i].second.kind != 1) ThrowIfFailed(part->SetProperty(Prop::ConstantKind, parts[i].second.kind));
    ThrowIfFailed(part->SetProperty(Prop::ValueText, parts[i].second.text));
    if (!array) ThrowIfFailed(part->SetProperty(Prop::Label, parts[i].first));
  }
}

// Maps the data element of a port onto a signal below the ECU project, for a group with one
// mapping per member as well. False only when an argument or the project is missing; failing model
// calls throw.
bool VPortCreationRun::MapDataElement(IElement* port, IElement* dataElement, IElement* signal) {
  if (!project_ || !port || !dataElement || !signal) return false;
  const bool group = PcKind(signal) == kind::kSignalGroup;
  ComPtr<IElement> m;
  ThrowIfFailed(project_->CreateChild(kind::kDataElementInstance, QString(), group ? 1 : 0, &m));
  ThrowIfFailed(m->SetReference(Prop::ContextComposition, project_.Get()));
  ThrowIfFailed(m->SetReference(Prop::AccessedPort, port));
  ThrowIfFailed(m->SetReference(Prop::AccessedElement, dataElement));
  ThrowIfFailed(m->SetReference(Prop::MappedSignal, signal));
  if (group) {
    // Each member onto the element of the group's type that carries it: an array element by
    // its index in name order, a structure element by the member's name.
    ComPtr<IElement> type = PcRef(dataElement, Prop::DataType);
    const std::map<QString, ComPtr<IElement>, PcNameLess> byName = PcMembersByName(signal);
    if (PcInt(type.Get(), Prop::Category, -1) == kPcArray) {
      std::vector<ComPtr<IElement>> element = PcChildren(type.Get(), kind::kArrayDetail);
      int index = 0;
      // The index follows name order, not the group's own order: members C, A, B get C at 2, A at
      // 0 and B at 1. SetUpComSpec and AdaptDataElement count in the same order, so the three must
      // change together.
      for (const auto& [n, s] : byName) {
        ComPtr<IElement> em;
        ThrowIfFailed(m->CreateChild(kind::kArrayElementSignalMapping, QString(), -1, &em));
        if (!element.empty()) ThrowIfFailed(em->SetReference(Prop::ImplementationMember, element.front().Get()));
        ThrowIfFailed(em->SetProperty(Prop::MappedIndex, index++));
        ThrowIfFailed(em->SetReference(Prop::MappedSignal, s.Get()));
      }
    } else {
      for (const auto& e : PcChildren(type.Get(), kind::kImplementationRecordElement)) {
        auto it = byName.find(PcName(e.Get()));
        // A structure element without a member of its name gets no element mapping.
        if (it == byName.end()) continue;
        ComPtr<IElement> em;
        ThrowIfFailed(m->CreateChild(kind::kRecordElementSignalMapping, QString(), -1, &em));
        ThrowIfFailed(em->SetReference(Prop::ImplementationMember, e.Get()));
        ThrowIfFailed(em->SetReference(Prop::MappedSignal, it->second.Get()));
      }
    }
  }
  ++createdMappings_;
  Say(PcText(pt::kCreatedMapping, {PcName(dataElement), PcPath(port), PcPath(signal)}));
  // The group's end-to-end protection (the first one naming it) moves onto the new data element
  // and port, as the protection's own configuration assigns it.
  if (group && options_.takeOverE2EProtection)
    for (const auto& protection : PcReferrers(signal, kind::kEndToEndConnection)) {
      // A protection may refer to the group through another reference as well, so the one that
      // matters is checked.
      if (!PcSame(PcRef(protection.Get(), Prop::ProtectedSignalGroup).Get(), signal)) continue;
      // The protection lets go of the signal group before it is given the data element and port,
      // so it doesn't name both.
      ThrowIfFailed(protection->SetReference(Prop::ProtectedSignalGroup, nullptr));
      ThrowIfFailed(protection->SetReference(Prop::AccessedElement, dataElement));
      ThrowIfFailed(protection->SetReference(Prop::AccessedPort, port));
      break;
    }
  return true;
}

// Fits an existing data element to a signal it is mapped onto. *changed is also true for a single
// signal whose type already fits, but for a group only when an element mapping was pointed at
// another member. A null mapping limits a group's work to its type.
void VPortCreationRun::AdaptDataElement(IElement* dataElement, IElement* mapping, IElement* signal,
                                        const std::vector<ComPtr<IElement>>& listedMembers, bool* changed) {
  *changed = false;
  if (!dataElement || !signal) return;
  ComPtr<IElement> type = PcRef(dataElement, Prop::DataType);
  mr::com::ClearErrorInfo();
  if (PcKind(signal) == kind::kSignal) {
    // Only a value type on a base type is typed anew; a type that already stands on the signal's
    // base type fits.
    ComPtr<IElement> base = PcInt(type.Get(), Prop::Category, -1) == kPcValue ? PcRef(type.Get(), Prop::BaseType)
                                                                            : ComPtr<IElement>();
    mr::com::ClearErrorInfo();
    if (!base) {
      Say(PcText(pt::kAdaptLeft, {PcPath(dataElement), LoadResourceString(pt::kAdaptNoValueType)}));
      return;
    }
    Representation r;
    if (!ReadRepresentation(signal, &r)) return;
    if (!r.baseType) {
      Say(PcText(pt::kAdaptLeft, {PcPath(dataElement), LoadResourceString(pt::kAdaptNoBaseType)}));
      return;
    }
    if (PcSame(base.Get(), r.baseType.Get())) {
      *changed = true;
      return;
    }
    ComPtr<IElement> fitting = ValueDataType(signal, r, r.constraint.Get());
    if (!fitting) return;
    ThrowIfFailed(dataElement->SetReference(Prop::DataType, fitting.Get()));
    Say(PcText(pt::kAdaptedType, {PcName(dataElement), PcName(fitting.Get())}));
    *changed = true;
    return;
  }
  if (PcKind(signal) != kind::kSignalGroup || !type) return;
  Members members;
  ReadMembers(signal, &members);
  const int category = PcInt(type.Get(), Prop::Category, -1);
  // The type's category must already be the one the group needs. An array is never turned into a
  // structure here or the other way round; the report names the two instead.
  if (members.carried.empty() || CategoryOf(members) != category) {
    Say(PcText(pt::kComplexTypeDiffers, {PcName(signal), PcName(type.Get())}));
    return;
  }
  VARIANT_BOOL readOnly = VARIANT_FALSE;
  type->GetReadOnly(&readOnly);
  // A read-only type is left as it is, but its element mappings are still brought up to date
  // below.
  if (readOnly != VARIANT_TRUE) FitGroup(type.Get(), members, true);
  if (!mapping) return;
  // The listed members' element mappings point at them: a structure element's by the member's
  // name (of equal names the last element), an array position's by the member's place in name
  // order.
  std::set<QString> listed;
  for (const auto& m : listedMembers) listed.insert(PcKey(m.Get()));
  int position = -1;
  for (const auto& [name, member] : PcMembersByName(signal)) {
    // Counts each member, listed or not, since the position is the array index. With members A, B,
    // C and only C listed, C must still get position 2.
    ++position;
    if (!listed.count(PcKey(member.Get()))) continue;
    ComPtr<IElement> elementMapping;
    if (category == kPcStructure) {
      ComPtr<IElement> recordElement;
      for (const auto& e : PcChildren(type.Get(), kind::kImplementationRecordElement))
        if (PcName(e.Get()) == name) recordElement = e;
      if (!recordElement) continue;
      for (const auto& em : PcChildren(mapping, kind::kRecordElementSignalMapping))
        if (PcSame(PcRef(em.Get(), Prop::ImplementationMember).Get(), recordElement.Get())) elementMapping = em;
    } else {
      for (const auto& em : PcChildren(mapping, kind::kArrayElementSignalMapping))
        if (PcInt(em.Get(), Prop::MappedIndex, -1) == position) elementMapping = em;
    }
    mr::com::ClearErrorInfo();
    // A mapping that already points at the member is not written again and doesn't count as a
    // change.
    if (!elementMapping || PcSame(PcRef(elementMapping.Get(), Prop::MappedSignal).Get(), member.Get())) continue;
    ThrowIfFailed(elementMapping->SetReference(Prop::MappedSignal, member.Get()));
    *changed = true;
  }
  mr::com::ClearErrorInfo();
}

// Makes one port with triggers for signals of length 0 and maps them if the options ask for it.
// `items` must not be empty, as the first one decides the direction.
bool VPortCreationRun::CreateTriggerPort(const std::vector<PortCreationItem>& items) {
  TriggerPortSettings s;
  s.connectorComposition = composition_;
  // Mode 2 is used when one port serves all the items, even if only one is left; mode 1 is for a
  // port of a single signal.
  s.mode = items.size() > 1 || granularity_ == 1 ? 2 : 1;
  s.innerPort = creation_ == 1 && target_;
  s.innerPrototype = target_;
  s.interfacePrefix = options_.portInterfacePrefix;
  s.interfaceSuffix = options_.portInterfacePostfix;
  s.interfacePackage = interfacePackage_;
  s.portPrefix = options_.portPrototypePrefix;
  s.portSuffix = options_.portPrototypePostfix;
  ComPtr<ICollection> signalList;
  ThrowIfFailed(PcModelOf(composition_.Get())->CreateCollection(&signalList));
  for (const auto& i : items) ThrowIfFailed(signalList->Add(i.signal.Get()));
  // The trigger builder numbers the directions the other way round: 1 there is a received
  // signal (a required port), 2 a sent one.
  const int portKind = PcPortKindOf(items.front().direction);
  const int direction = portKind == kPcProvidedPort ? 2 : 1;
  if (portKind < 0) {
    Say(PcText(pt::kNoPort, {PcPath(items.front().signal.Get()), LoadResourceString(pt::kNoDirection)}));
    return false;
  }
  ComPtr<IElement> port;
  // A builder that reports success but hands out no port is treated as a failure.
  if (!CreateTriggerPortsFromSignals(s, signalList.Get(), direction, composition_.Get(), &port) || !port) return false;
  ++createdPorts_;
  ComPtr<IElement> iface = PcRef(port.Get(), Prop::PortInterface);
  Say(PcText(pt::kCreatedPort, {PcPath(port.Get()), PcPath(iface.Get())}));
  variantSuffix_.clear();
  if (!options_.performAutoDataMapping || !project_) return true;
  const std::vector<ComPtr<IElement>> triggers = PcChildren(iface.Get(), kind::kTrigger);
  if (s.mode == 1) {
    // In mode 1 the mapping needs exactly one trigger, or it would be unclear which one stands for
    // the signal. The port is already made and counted at this point, and false tells Run to stop.
    if (triggers.size() != 1) {
      Say(PcText(pt::kTriggerMappingStopped, {PcPath(port.Get()), static_cast<int>(triggers.size())}));
      return false;
    }
    if (CreateTriggerToSignalMapping(port.Get(), triggers.front().Get(), items.front().signal.Get(), project_.Get())) {
      ++createdMappings_;
      Say(PcText(pt::kCreatedMapping, {PcName(triggers.front().Get()), PcPath(port.Get()),
                                       PcPath(items.front().signal.Get())}));
    }
    return true;
  }
  // The new mappings are counted by difference: 2 before and 5 after add 3 to the total.
  const int before = static_cast<int>(PcChildren(project_.Get(), kind::kTriggerToSignalMapping).size());
  MapTriggersToSignals(port.Get(), signalList.Get(), project_.Get());
  createdMappings_ += static_cast<int>(PcChildren(project_.Get(), kind::kTriggerToSignalMapping).size()) - before;
  return true;
}

// Finds the port through which the ECU already sends the signal, from its data element mappings
// first and then its trigger mappings. Ports whose Direction is neither 0 nor 2 are passed over,
// so a signal that is only received gives null.
ComPtr<IElement> VPortCreationRun::SendingPortOf(IElement* signal) {
  if (!project_ || !signal) return {};
  for (int k : {kind::kDataElementInstance, kind::kTriggerToSignalMapping})
    for (const auto& m : PcChildren(project_.Get(), k)) {
      if (!PcSame(PcRef(m.Get(), Prop::MappedSignal).Get(), signal)) continue;
      ComPtr<IElement> port = PcRef(m.Get(), Prop::AccessedPort);
      const int direction = PcInt(port.Get(), Prop::Direction, -1);
      if (direction == 0 || direction == 2) return port;
    }
  mr::com::ClearErrorInfo();
  return {};
}

// Checks the preconditions, leaves out signals that already have a sender, then makes one port per
// item or one shared port. True when the port count is above zero, even if a mapping failed. Model
// errors leave as exceptions, so the caller must hold the change set and catch them.
bool VPortCreationRun::Run(const std::vector<PortCreationItem>& requested) {
  // Must be set before any type is made, because SignalBaseTypeNamed looks here first. It holds
  // the requested items, including those left out below.
  runItems_ = requested;
  if (!composition_ || !project_) {
    Say(PcText(pt::kNoEcuProject, {PcPath(composition_.Get())}));
    return false;
  }
  if (requested.empty()) {
    Say(LoadResourceString(pt::kNothingSelected));
    return false;
  }
  // All four packages are required up front, even if this run turns out not to need each of them,
  // so a missing one can't stop the work halfway.
  if (!interfacePackage_ || !dataTypePackage_ || !constantPackage_ || !constraintPackage_) {
    Say(LoadResourceString(pt::kPackageMissing));
    return false;
  }
  if (creation_ == 1 && !target_) {
    Say(LoadResourceString(pt::kNoTargetPrototype));
    return false;
  }
  // A signal the ECU already sends gets no second sender of its own: the items that would make a
  // provided port are left out. A signal the ECU sends and receives gets a required port, as one
  // it receives only does: a receiver, never a second sender.
  std::vector<PortCreationItem> items;
  for (const PortCreationItem& item : requested) {
    if (PcPortKindOf(item.direction) == kPcProvidedPort)
      if (ComPtr<IElement> sender = SendingPortOf(item.signal.Get())) {
        Say(PcText(pt::kNoPort, {PcPath(item.signal.Get()), PcText(pt::kAlreadySent, {PcPath(sender.Get())})}));
        continue;
      }
    items.push_back(item);
  }
  if (items.empty()) {
    Say(PcText(pt::kSummary, {createdPorts_, createdMappings_}));
    return false;
  }
  // Tells data from triggers: length 0 leads to a trigger port, anything else to a data port.
  // False means the signal can't be read, which has been reported by then.
  auto lengthOf = [this](const PortCreationItem& item, int* length) {
    if (PcKind(item.signal.Get()) == kind::kSignalGroup) {
      *length = 1;  // a group always carries data
      return true;
    }
    Representation r;
    if (!ReadRepresentation(item.signal.Get(), &r)) return false;
    *length = r.length;
    return true;
  };
  if (granularity_ == 0) {
    for (const PortCreationItem& item : items) {
      int length = 0;
      if (!lengthOf(item, &length)) continue;
      if (length == 0) {
        if (!CreateTriggerPort({item})) {
          // A failed trigger port ends the loop only when ports exist and mapping is on; otherwise
          // the next item gets its turn.
          if (createdPorts_ && options_.performAutoDataMapping) break;
          continue;
        }
        continue;
      }
      DataPort made;
      const bool ok = CreateDataPort(item, &made);
      variantSuffix_.clear();
      // An item that gets no port is skipped, but a mapping that can't be made ends the loop.
      if (ok && options_.performAutoDataMapping && !MapDataElement(made.port.Get(), made.dataElement.Get(), item.signal.Get()))
        break;
    }
  } else {
    // One port for all: the first item decides the kind; all must share direction and kind of
    // length.
    int firstLength = 0;
    // The first item sets direction and kind for the shared port, so if it can't be read there is
    // nothing to measure the others by. A later item that can't be read is just left out.
    if (!lengthOf(items.front(), &firstLength)) return false;
    std::vector<PortCreationItem> later;
    for (std::size_t i = 1; i < items.size(); ++i) {
      if (items[i].direction != items.front().direction) {
        Say(LoadResourceString(pt::kDifferentDirections));
        return false;
      }
      int length = 0;
      if (!lengthOf(items[i], &length)) continue;
      // Lengths 8 and 16 go together, as both carry data; 0 and 8 don't. This loop runs before
      // anything is created, so a refusal leaves the model untouched.
      if ((length == 0) != (firstLength == 0)) {
        Say(LoadResourceString(pt::kIncompatibleLengths));
        return false;
      }
      later.push_back(items[i]);
    }
    if (firstLength == 0) {
      // The first item goes back to the front, where CreateTriggerPort reads the direction.
      later.insert(later.begin(), items.front());
      CreateTriggerPort(later);
    } else {
      DataPort shared;
      const bool ok = CreateDataPort(items.front(), &shared);
      // The suffix belongs to the first item, whose name the port and interface carry. It is
      // cleared before the later items, so their types aren't named after its variant.
      variantSuffix_.clear();
      if (ok) {
        bool mapping = options_.performAutoDataMapping &&
                       MapDataElement(shared.port.Get(), shared.dataElement.Get(), items.front().signal.Get());
        for (const PortCreationItem& item : later) {
          ComPtr<IElement> de = DataElementFor(item.signal.Get(), shared.iface.Get());
          if (!de) continue;
          SetUpComSpec(shared.port.Get(), de.Get(), item.signal.Get());
          SetUpComSpec(shared.componentPort.Get(), de.Get(), item.signal.Get());
          // The first mapping that can't be made switches mapping off for the rest, while the
          // remaining items still get their data elements and com specs.
          if (mapping) mapping = MapDataElement(shared.port.Get(), de.Get(), item.signal.Get());
        }
      }
    }
  }
  Say(PcText(pt::kSummary, {createdPorts_, createdMappings_}));
  return createdPorts_ > 0;
}
