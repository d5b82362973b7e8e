/*
 * Translates the roles by which element code names a property into the object server's own
 * identifiers, through one switch without state. Many roles keep their name, but some lead to a
 * property with another name, and several roles may share one property. The mapping therefore
 * cannot be reversed: Encoding on the server's side can come from Encoding or from
 * MappedElementCategory. A role without a case gives an empty optional, which callers must test
 * before use.
 */
#include "core/bo/pending_props.h"

namespace bo {

// The switch has a default, so a compiler that warns about unhandled enumerators stays quiet here:
// a value added to P without a case compiles and answers nullopt. Add the case together with the
// enumerator.
std::optional<mr::objsrv::Prop> ServerProp(P p) {
  switch (p) {
    case P::InvalidValueSet: return mr::objsrv::Prop::InvalidValueSet;
    case P::InvalidValueText: return mr::objsrv::Prop::InvalidValueText;
    case P::InvalidValue: return mr::objsrv::Prop::InvalidValue;
    case P::OptionalText: return mr::objsrv::Prop::OptionalText;
    case P::OptionalTextSet: return mr::objsrv::Prop::OptionalTextSet;
    case P::NativeTypeQualifier: return mr::objsrv::Prop::NativeTypeQualifier;
    case P::CodeSymbol: return mr::objsrv::Prop::CodeSymbol;
    case P::SymbolShortName: return mr::objsrv::Prop::SymbolShortName;
    case P::TypeEmitter: return mr::objsrv::Prop::TypeEmitter;
    case P::WithOptionalElements: return mr::objsrv::Prop::WithOptionalElements;
    case P::ArraySize: return mr::objsrv::Prop::ArraySize;
    case P::SizeProfile: return mr::objsrv::Prop::SizeProfile;
    case P::SizeHandling: return mr::objsrv::Prop::SizeHandling;
    case P::SizeSemantics: return mr::objsrv::Prop::SizeSemantics;
    case P::ElementKey: return mr::objsrv::Prop::ElementKey;
    case P::VoidReference: return mr::objsrv::Prop::VoidReference;
    case P::TargetPolicy: return mr::objsrv::Prop::TargetPolicy;
    case P::ImplPolicy: return mr::objsrv::Prop::ImplPolicy;
    case P::AxisIndex: return mr::objsrv::Prop::AxisIndex;
    case P::Embedded: return mr::objsrv::Prop::Embedded;
    case P::Encoding: return mr::objsrv::Prop::Encoding;
    case P::SizeKind: return mr::objsrv::Prop::SizeKind;
    case P::Alignment: return mr::objsrv::Prop::Alignment;
    case P::ByteOrder: return mr::objsrv::Prop::ByteOrder;
    case P::PlatformSpecific: return mr::objsrv::Prop::PlatformSpecific;
    case P::ContentDirection: return mr::objsrv::Prop::ContentDirection;
    case P::LowerLimit: return mr::objsrv::Prop::LowerLimit;
    case P::UpperLimit: return mr::objsrv::Prop::UpperLimit;
    case P::LowerClosed: return mr::objsrv::Prop::LowerClosed;
    case P::UpperClosed: return mr::objsrv::Prop::UpperClosed;
    case P::ConstantText: return mr::objsrv::Prop::ConstantText;
    case P::Symbol: return mr::objsrv::Prop::Symbol;
    case P::Label: return mr::objsrv::Prop::Label;
    case P::Excluded: return mr::objsrv::Prop::Excluded;
    case P::LowerUnbounded: return mr::objsrv::Prop::LowerUnbounded;
    case P::UpperUnbounded: return mr::objsrv::Prop::UpperUnbounded;
    case P::ScaleKey: return mr::objsrv::Prop::ScaleKey;
    case P::PhysLimitsPresent: return mr::objsrv::Prop::PhysLimitsPresent;
    case P::PhysLowerLimit: return mr::objsrv::Prop::PhysLowerLimit;
    case P::PhysUpperLimit: return mr::objsrv::Prop::PhysUpperLimit;
    case P::PhysLowerIncluded: return mr::objsrv::Prop::PhysLowerIncluded;
    case P::PhysUpperIncluded: return mr::objsrv::Prop::PhysUpperIncluded;
    case P::PhysLowerInfinite: return mr::objsrv::Prop::PhysLowerInfinite;
    case P::PhysUpperInfinite: return mr::objsrv::Prop::PhysUpperInfinite;
    // The integer limits work as a group: GetIntegerValueRange reads this flag and the infinite
    // flags first, and takes the limit texts and the included flags only when limits are present
    // and both are finite.
    case P::IntLimitsPresent: return mr::objsrv::Prop::IntLimitsPresent;
    case P::IntLowerLimit: return mr::objsrv::Prop::IntLowerLimit;
    case P::IntUpperLimit: return mr::objsrv::Prop::IntUpperLimit;
    case P::IntLowerIncluded: return mr::objsrv::Prop::IntLowerIncluded;
    case P::IntUpperIncluded: return mr::objsrv::Prop::IntUpperIncluded;
    case P::IntLowerInfinite: return mr::objsrv::Prop::IntLowerInfinite;
    case P::IntUpperInfinite: return mr::objsrv::Prop::IntUpperInfinite;
    case P::ConstantKind: return mr::objsrv::Prop::ConstantKind;
    case P::SizeIndicator: return mr::objsrv::Prop::SizeIndicator;
    case P::ValueFlag: return mr::objsrv::Prop::ValueFlag;
    case P::ContinuationMode: return mr::objsrv::Prop::ContinuationMode;
    case P::ArrayIndex: return mr::objsrv::Prop::ArrayIndex;
    case P::ServiceProxy: return mr::objsrv::Prop::ServiceProxy;
    case P::MappedApplicationType: return mr::objsrv::Prop::MappedApplicationType;
    case P::MappedImplementationType: return mr::objsrv::Prop::MappedImplementationType;
    case P::ExtInteger: return mr::objsrv::Prop::ExtInteger;
    case P::ExtText: return mr::objsrv::Prop::ExtText;
    case P::InitValue: return mr::objsrv::Prop::InitValue;
    case P::AccessKind: return mr::objsrv::Prop::AccessKind;
    case P::CallKind: return mr::objsrv::Prop::CallKind;
    case P::ModeSwitchPointFlag: return mr::objsrv::Prop::ModeSwitchPointFlag;
    case P::MappedSignal: return mr::objsrv::Prop::MappedSignal;
    // This role and ServiceDependencyText both end at CodeSymbol, and AtomicSupplierText shares
    // SymbolShortName with the role of that name. The element that is read decides which text is
    // meant.
    case P::AtomicImplementationText: return mr::objsrv::Prop::CodeSymbol;
    case P::AtomicSupplierText: return mr::objsrv::Prop::SymbolShortName;
    case P::ServiceDependencyText: return mr::objsrv::Prop::CodeSymbol;
    case P::NvBlockText: return mr::objsrv::Prop::NvBlockSymbol;
    case P::InterfaceFlag: return mr::objsrv::Prop::IsService;
    case P::PlacedSignal: return mr::objsrv::Prop::PlacedSignal;
    // This role and the next three follow the path that GetSignalMappingData and
    // IsSignalMappingAccepted take: the mapping object gives base type, signal type and length,
    // and the base type then gives the encoding. MappedElementCategory is thus read from the
    // mapped element, not from the mapping object.
    case P::MappedElement: return mr::objsrv::Prop::BaseType;
    case P::MappingValue: return mr::objsrv::Prop::SignalType;
    case P::MappingSize: return mr::objsrv::Prop::SignalLength;
    case P::MappedElementCategory: return mr::objsrv::Prop::Encoding;
    case P::EcuSignalFlag: return mr::objsrv::Prop::EcuSignalFlag;
    // IsQueuedSource tests this property on the children of an element; EcuSignalFlag is a
    // separate property, so the two must not be exchanged.
    case P::EntryFlag: return mr::objsrv::Prop::EcuSignalEntryFlag;
    case P::ComponentCategoryFlag1: return mr::objsrv::Prop::ComponentCategoryFlag1;
    case P::ComponentCategoryFlag2: return mr::objsrv::Prop::ComponentCategoryFlag2;
    // The third flag narrows port directions: CanInvertPortDirection and NewPortDirectionOf read
    // it from the component type.
    case P::ComponentCategoryFlag3: return mr::objsrv::Prop::ComponentCategoryFlag3;
    case P::DataInterfaceFlag1: return mr::objsrv::Prop::DataInterfaceFlag1;
    case P::DataInterfaceFlag2: return mr::objsrv::Prop::DataInterfaceFlag2;
    // NvMappingIndex, NvFirstBlock and Count_ arrive here, as does a number cast to P that names
    // no enumerator.
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace bo
