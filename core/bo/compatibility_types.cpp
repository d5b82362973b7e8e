/*
 * Decides whether two data types, or the parts they are built from, can stand in for each other.
 * CheckDataTypeCompatibility reads both categories and hands equal ones to SameCategory; for
 * different ones it accepts a few fixed pairs or resolves the type on the implementation side and
 * compares it with the other side's detail. Comparers of arrays, members and type references call
 * back into it, so the check follows the type tree down. Base types, compu methods and constraints
 * have comparers of their own, plus variants that measure a part against a platform type.
 */
#include <algorithm>
#include <utility>

#include "core/bo/bo_numbers.h"
#include "core/bo/compatibility_common.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/data_type_structure.h"
#include "core/bo/neighbours/utilities.h"
#include "core/bo/platform_types.h"

using namespace bo_compat;
namespace os = mr::objsrv;
namespace D = Deviation;
namespace Slot = ToleranceSlot;

namespace {

// A sub-comparison in a fresh set: only its verdict counts.
ComPtr<IElement> OwningDataType(IElement* role) {
  // Callers hold a detail object and not the data type, so the type is reached through the parent;
  // a parent of another kind raises an error.
  ComPtr<IElement> owner = ParentOf(role);
  if (!Answers<os::IDataType>(owner.Get())) RaiseComError(E_NOINTERFACE);
  return owner;
}

// Base type, compu method or data constraint of two implementation value types: compared as
// parts when both or neither have one; otherwise the side without must be a platform type
// that the present part fits.
void ComparePart(IElement* dp, IElement* dq, Prop part, int bit, ElementComparer compare,
                 bool (*againstPlatform)(int, IElement*, DeviationSet&, const ToleranceTable&), DeviationSet& set,
                 const ToleranceTable& t) {
  ComPtr<IElement> a = Ref(dp, part), b = Ref(dq, part);
  // Equal presence, which includes two absent parts, is left to the part's own comparer.
  if (static_cast<bool>(a) == static_cast<bool>(b)) {
    if (!CompareApart(compare, a.Get(), b.Get(), t)) set.Set(bit);
    return;
  }
  // The owner taken here is that of the side without the part. If p has a base type and q has
  // none, q's type must be a platform type, and p's base type is checked against its id.
  ComPtr<IElement> other = OwningDataType(a ? dq : dp);
  VARIANT_BOOL isPlatform = VARIANT_FALSE;
  int group = 0, id = 0;
  ThrowIfFailed(GetPlatformTypeInfo(other.Get(), &isPlatform, &group, &id));
  // An ordinary type without the part offers nothing to measure the present part against, so the
  // part counts as different.
  if (isPlatform != VARIANT_TRUE) {
    set.Set(bit);
    return;
  }
  DeviationSet fresh;
  // For compu methods and data constraints this can succeed with the Boolean platform type alone,
  // because their platform checks reject other ids.
  if (!againstPlatform(id, (a ? a : b).Get(), fresh, t)) set.Set(bit);
}

void CompareElementTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  ComPtr<IElement> a, b;
  ThrowIfFailed(GetArrayElementType(dp, &a));
  ThrowIfFailed(GetArrayElementType(dq, &b));
  // An element type that is itself an array comes back here through CheckDataTypeCompatibility,
  // one level at a time, and a failure at any depth ends up as this one bit.
  if (!CompareApart(CheckDataTypeCompatibility, a.Get(), b.Get(), t)) set.Set(D::kElementType);
}

template <class MemberRole>
void CompareMembers(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t,
                    HRESULT (*finder)(IElement*, ICollection*, const ToleranceTable&, ComPtr<IElement>*, DeviationSet&)) {
  ComPtr<ICollection> a, b;
  ThrowIfFailed(GetMembers(dp, &a));
  ThrowIfFailed(GetMembers(dq, &b));
  const int n = CountOrThrow(a.Get()), m = CountOrThrow(b.Get());
  // A different count does not end the comparison, so a set can hold both kMemberCount and
  // kMemberMissing. A surplus on q's side shows in the count alone, since the loop runs over p's
  // members.
  if (n != m) set.Set(D::kMemberCount);
  for (int i = 1; i <= n; ++i) {
    // A member that does not answer the role becomes null, which the member comparers report as
    // missing.
    ComPtr<IElement> member = Query<MemberRole>(ItemOrThrow(a.Get(), i).Get());
    ComPtr<IElement> counterpart;
    DeviationSet scratch;
    ThrowIfFailed(finder(member.Get(), b.Get(), t, &counterpart, scratch));
    // scratch holds the deviations of the accepted candidate; kMember judges them a second time,
    // after the finder's search slot has let them pass.
    if (!counterpart || !Verdict(scratch, t[Slot::kMember])) {
      set.Set(D::kMemberMissing);
      return;
    }
  }
}

// Serves categories 9 and 11. The compu method is compared by content but the data constraint by
// identity, so two separate constraint objects with equal limits still set kDataConstraint.
bool CompareBooleanLike(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  if (!CompareApart(CheckCompuMethodCompatibility, Ref(dp, Prop::CompuMethod).Get(), Ref(dq, Prop::CompuMethod).Get(), t))
    set.Set(D::kCompuMethod);
  if (!AreSameModelObjects(Ref(dp, Prop::DataConstraint).Get(), Ref(dq, Prop::DataConstraint).Get()))
    set.Set(D::kDataConstraint);
  DiffText(dp, dq, Prop::DisplayFormat, D::kDisplayFormat, set);
  DiffFlagText(dp, dq, Prop::InvalidValueSet, Prop::InvalidValueText, D::kInvalidValue, set);
  return Verdict(set, t[Slot::kDataType]);
}

// The base types are compared directly, without the way over a platform type that ComparePart
// offers, so a base type on one side alone sets kBaseType.
bool CompareStringTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  if (!CompareApart(CheckBaseTypeCompatibility, Ref(dp, Prop::BaseType).Get(), Ref(dq, Prop::BaseType).Get(), t))
    set.Set(D::kBaseType);
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  if (!CompareApart(CheckCompuMethodCompatibility, Ref(dp, Prop::CompuMethod).Get(), Ref(dq, Prop::CompuMethod).Get(), t))
    set.Set(D::kCompuMethod);
  DiffText(dp, dq, Prop::DisplayFormat, D::kDisplayFormat, set);
  return Verdict(set, t[Slot::kDataType]);
}

void CommonImplementationTexts(IElement* dp, IElement* dq, DeviationSet& set) {
  DiffText(dp, dq, Prop::SymbolShortName, D::kSymbol, set);
  DiffText(dp, dq, Prop::CodeSymbol, D::kCodeSymbol, set);
  DiffText(dp, dq, Prop::TypeEmitter, D::kTypeEmitter, set);
}

// Base type, compu method and constraint go through ComparePart, which lets a type without the
// part match when it is a fitting platform type. The other properties have to agree or be
// tolerated by the slot.
bool CompareImplementationValueTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  DiffText(dp, dq, Prop::NativeTypeQualifier, D::kNativeQualifier, set);
  DiffFlagText(dp, dq, Prop::OptionalTextSet, Prop::OptionalText, D::kAdditionalText, set);
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  ComparePart(dp, dq, Prop::BaseType, D::kBaseType, CheckBaseTypeCompatibility, CheckBaseTypeAgainstPlatformType, set,
              t);
  ComparePart(dp, dq, Prop::CompuMethod, D::kCompuMethod, CheckCompuMethodCompatibility,
              CheckCompuMethodAgainstPlatformType, set, t);
  ComparePart(dp, dq, Prop::DataConstraint, D::kDataConstraint, CheckDataConstraintCompatibility,
              CheckDataConstraintAgainstPlatformType, set, t);
  DiffText(dp, dq, Prop::DisplayFormat, D::kDisplayFormat, set);
  ComPtr<IElement> ia = Ref(dp, Prop::InvalidValue), ib = Ref(dq, Prop::InvalidValue);
  // An invalid value on one side alone is a difference; none on either side is agreement.
  if (static_cast<bool>(ia) != static_cast<bool>(ib)) {
    set.Set(D::kInvalidValue);
  } else if (ia && !AreSameModelObjects(ia.Get(), ib.Get())) {
    // The identity test in the condition protects the bits gathered so far, because
    // CheckConstantCompatibility clears the set for an identical pair. Its return value is not
    // needed: the bits it adds are judged by the data type slot at the end.
    CheckConstantCompatibility(ia.Get(), ib.Get(), set, t);  // its bits go straight into this set
  }
  CommonImplementationTexts(dp, dq, set);
  return Verdict(set, t[Slot::kDataType]);
}

void ArraySizes(IElement* dp, IElement* dq, DeviationSet& set) {
  // Semantics and size have separate bits, so a tolerance mask can accept 10 against 12 elements
  // without also accepting a different size semantics.
  Diff(Int(dp, Prop::SizeSemantics), Int(dq, Prop::SizeSemantics), D::kArraySizeSemantics, set);
  Diff(Int(dp, Prop::ArraySize), Int(dq, Prop::ArraySize), D::kArraySize, set);
}

bool CompareApplicationArrayTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  ArraySizes(dp, dq, set);
  CompareElementTypes(dp, dq, set, t);
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareImplementationArrayTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  DiffText(dp, dq, Prop::NativeTypeQualifier, D::kNativeQualifier, set);
  DiffFlagText(dp, dq, Prop::OptionalTextSet, Prop::OptionalText, D::kAdditionalText, set);
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  DiffText(dp, dq, Prop::DisplayFormat, D::kDisplayFormat, set);
  DiffFlagText(dp, dq, Prop::InvalidValueSet, Prop::InvalidValueText, D::kInvalidValue, set);
  CommonImplementationTexts(dp, dq, set);
  ArraySizes(dp, dq, set);
  CompareElementTypes(dp, dq, set, t);
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareApplicationRecordTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  // Two records only stand in for each other when their members do.
  CompareMembers<os::IRecordElement>(dp, dq, set, t, FindMatchingRecordElement);
  return Verdict(set, t[Slot::kDataType]);
}

// Works for structures and unions alike. MemberRole and finder must belong together, because the
// finder queries its candidates for its own role while p's members are queried for MemberRole.
template <class MemberRole>
bool CompareStructureLike(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t,
                          HRESULT (*finder)(IElement*, ICollection*, const ToleranceTable&, ComPtr<IElement>*, DeviationSet&)) {
  DiffText(dp, dq, Prop::NativeTypeQualifier, D::kNativeQualifier, set);
  DiffFlagText(dp, dq, Prop::OptionalTextSet, Prop::OptionalText, D::kAdditionalText, set);
  Diff(Int(dp, Prop::CalibrationAccess), Int(dq, Prop::CalibrationAccess), D::kCalibrationAccess, set);
  DiffText(dp, dq, Prop::DisplayFormat, D::kDisplayFormat, set);
  CommonImplementationTexts(dp, dq, set);
  CompareMembers<MemberRole>(dp, dq, set, t, finder);
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareTypeReferenceTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  DiffText(dp, dq, Prop::NativeTypeQualifier, D::kNativeQualifier, set);
  if (!CompareApart(CheckCompuMethodCompatibility, Ref(dp, Prop::CompuMethod).Get(), Ref(dq, Prop::CompuMethod).Get(), t))
    set.Set(D::kCompuMethod);
  CommonImplementationTexts(dp, dq, set);
  // The referenced types are compared in full, so references to two different but compatible types
  // pass. A failure is recorded as kElementType, the bit that arrays use for their elements.
  if (!CompareApart(CheckDataTypeCompatibility, Ref(dp, Prop::ReferencedType).Get(), Ref(dq, Prop::ReferencedType).Get(), t))
    set.Set(D::kElementType);
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareDataReferenceTypes(IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  DiffText(dp, dq, Prop::NativeTypeQualifier, D::kNativeQualifier, set);
  if (!CompareApart(CheckBaseTypeCompatibility, Ref(dp, Prop::BaseType).Get(), Ref(dq, Prop::BaseType).Get(), t))
    set.Set(D::kBaseType);
  CommonImplementationTexts(dp, dq, set);
  Diff(Int(dp, Prop::TargetPolicy), Int(dq, Prop::TargetPolicy), D::kTargetPolicy, set);
  // A void reference has no target to compare. If p is void and q is not, kVoidReference records
  // that and the targets are left alone; if p is not void, they are compared whatever q's flag
  // says.
  const bool voidP = Flag(dp, Prop::VoidReference);
  Diff(voidP, Flag(dq, Prop::VoidReference), D::kVoidReference, set);
  // The targets must be the same object. The comparison does not descend through a data reference,
  // so a type that refers back to itself this way cannot send it round in a circle.
  if (!voidP && !AreSameModelObjects(Ref(dp, Prop::ReferencedType).Get(), Ref(dq, Prop::ReferencedType).Get()))
    set.Set(D::kElementType);
  Diff(Int(dp, Prop::ImplPolicy), Int(dq, Prop::ImplPolicy), D::kImplPolicy, set);
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareApplicationValueWithValue(IElement* a, IElement* v, DeviationSet& set, const ToleranceTable& t) {
  // Null means that a detail did not answer the role the caller asked for; the answer is then
  // false, with no bit set and no tolerance applied.
  if (!a || !v) return false;
  ComPtr<IElement> at = ParentOf(a), vt = ParentOf(v);
  if (Answers<os::IDataType>(at.Get()) && Answers<os::IDataType>(vt.Get())) {
    PlatformTypeCandidates ca, cb;
    ThrowIfFailed(GetPlatformTypeCandidates(at.Get(), ca));
    ThrowIfFailed(GetPlatformTypeCandidates(vt.Get(), cb));
    // The entry under key 0 stands for v's type. Without it, or without candidates for a's type,
    // this check adds nothing and the bits already in the set decide.
    auto f0 = cb.find(0);
    if (!ca.empty() && f0 != cb.end()) {
      const int f = f0->second;
      // Each pair leads from a candidate to a target it may widen to and holds in that direction
      // only: candidate 2 fits target 4, but candidate 4 does not fit target 2.
      static const std::pair<int, int> kWidening[] = {{2, 3}, {2, 4}, {2, 10}, {3, 4}, {3, 10}, {4, 10}, {5, 6},
                                                      {5, 7}, {5, 11}, {6, 7}, {6, 11}, {7, 11}, {8, 9}};
      bool fits = false;
      for (const auto& [key, l] : ca) {
        (void)key;
        // An equal number fits, and a candidate below 2 or above 11 is taken to fit whatever the
        // target is.
        if (l == f || l < 2 || l > 11) fits = true;
        for (const auto& w : kWidening)
          if (w.first == l && w.second == f) fits = true;
        // One fitting candidate is enough. With candidates 5 and 8 and target 7, 5 fits through
        // {5, 7}; target 4 would leave both out and set kPlatformValueKind.
        if (fits) break;
      }
      if (!fits) set.Set(D::kPlatformValueKind);
    }
  }
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareArrayWithArray(IElement* a, IElement* i, DeviationSet& set, const ToleranceTable& t) {
  if (!a || !i) return false;
  ArraySizes(a, i, set);
  CompareElementTypes(a, i, set, t);
  return Verdict(set, t[Slot::kDataType]);
}

// Checks a structure that represents an array of variable size: its first member carries the size
// information, its second the data. The array's size profile decides what the first member must
// look like, and both members are measured against the array's own size as the maximum.
bool CompareArrayWithStructure(IElement* a, IElement* s, DeviationSet& set, const ToleranceTable& t) {
  if (!a || !s) return false;
  if (Int(a, Prop::SizeSemantics) != 1) set.Set(D::kNotVariableSize);
  const int profile = Int(a, Prop::SizeProfile);
  if (profile == 0) set.Set(D::kNoDynamicProfile);
  ComPtr<ICollection> members;
  ThrowIfFailed(GetMembers(s, &members));
  if (!members) RaiseComError(E_NOINTERFACE);
  // Both members are needed below, so fewer than two end the check here. Members after the second
  // are not looked at.
  if (CountOrThrow(members.Get()) < 2) {
    set.Set(D::kTooFewMembers);
    return Verdict(set, t[Slot::kDataType]);
  }
  const int maxSize = Int(a, Prop::ArraySize);
  // Collection items count from 1, so m0 is the first member and m1 the second.
  ComPtr<IElement> m0 = ItemOrThrow(members.Get(), 1), m1 = ItemOrThrow(members.Get(), 2);
  ComPtr<IElement> t0, t1;
  if (m0) ThrowIfFailed(GetMemberType(m0.Get(), &t0));
  if (m1) ThrowIfFailed(GetMemberType(m1.Get(), &t1));
  if (m0 && t0) {
    // Profile 3 has one size per dimension, so the first member must be an array as long as the
    // number of dimensions: 3 dimensions need ArraySize 3. Its element type must also be able to
    // hold maxSize.
    if (profile == 3) {
      ComPtr<IElement> owner = OwningDataType(a);
      int dims = 0;
      ThrowIfFailed(GetArrayDimensionCount(owner.Get(), &dims));
      ComPtr<IElement> d = DetailOf(t0.Get());
      if (!Answers<os::IImplementationArrayDetail>(d.Get())) {
        set.Set(D::kNotImplementationArray);
      } else if (Int(d.Get(), Prop::ArraySize) != dims) {
        set.Set(D::kImplArraySize);
      } else {
        ComPtr<IElement> et;
        ThrowIfFailed(GetArrayElementType(d.Get(), &et));
        int flags = 0;
        // Only flag 2 counts as out of range; flag 1 on its own, as for a missing element type,
        // adds no bit.
        if (!IsSizeInTypeRange(et.Get(), maxSize, &flags) && (flags & 2)) set.Set(D::kMaxSizeOutOfRange);
      }
    } else if (profile == 1 || profile == 2 || profile == 4) {
      // Profiles 1, 2 and 4 use a single size indicator, which has to be integer-like and able to
      // hold maxSize. With any other profile, such as 0, the first member is not checked.
      VARIANT_BOOL integer = VARIANT_FALSE;
      ThrowIfFailed(IsIntegerLikeType(t0.Get(), &integer));
      if (integer != VARIANT_TRUE) {
        set.Set(D::kSizeIndicatorNotInteger);
      } else {
        int flags = 0;
        if (!IsSizeInTypeRange(t0.Get(), maxSize, &flags) && (flags & 2)) set.Set(D::kMaxSizeOutOfRange);
      }
    }
  }
  if (m1 && t1) {
    ComPtr<IElement> d = DetailOf(t1.Get());
    if (!Answers<os::IImplementationArrayDetail>(d.Get())) {
      set.Set(D::kNotImplementationArray);
    } else if (Int(d.Get(), Prop::SizeHandling) != 3 && Int(d.Get(), Prop::ArraySize) != maxSize) {
      // With maxSize 10 a data array of 8 sets this bit, unless its size handling is 3, in which
      // case its length is not compared.
      set.Set(D::kImplArraySize);
    }
  }
  return Verdict(set, t[Slot::kDataType]);
}

bool CompareRecordWithStructure(IElement* r, IElement* s, DeviationSet& set, const ToleranceTable& t) {
  if (!r || !s) return false;
  ComPtr<ICollection> a, b;
  ThrowIfFailed(GetMembers(r, &a));
  ThrowIfFailed(GetMembers(s, &b));
  const int n = CountOrThrow(a.Get()), m = CountOrThrow(b.Get());
  const bool optional = Flag(s, Prop::WithOptionalElements);
  // A structure with optional elements has one member more than the record it stands for: 3 record
  // elements need 4 structure members, but 3 when the flag is off.
  if ((optional && m != n + 1) || (!optional && m != n)) set.Set(D::kMemberCount);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> member = Query<os::IRecordElement>(ItemOrThrow(a.Get(), i).Get());
    ComPtr<IElement> counterpart;
    DeviationSet scratch;
    // The search runs from the record to the structure, so the additional structure member needs
    // no counterpart. Its effect on the element keys is evened out in MemberCompatibility.
    ThrowIfFailed(FindMatchingRecordElement(member.Get(), b.Get(), t, &counterpart, scratch));
    if (!counterpart || !Verdict(scratch, t[Slot::kMember])) {
      set.Set(D::kMemberMissing);
      break;
    }
  }
  return Verdict(set, t[Slot::kDataType]);
}

// The axes alone decide: one embedded axis makes the pair incompatible. Failed calls and absent
// objects count as compatible instead of raising an error, and no deviation bit is written for
// either answer.
bool CompareCharacteristicTableWithArray(IElement* table, IElement* array) {
  if (!table || !array) return true;
  ComPtr<IElement> d;
  if (FAILED(GetDetail(table, &d)) || !Answers<os::ICharacteristicTableDetail>(d.Get())) return true;
  ComPtr<ICollection> axes;
  if (FAILED(Children(d.Get(), os::kind::kAxis, &axes)) || !axes) return true;
  int n = 0;
  if (FAILED(axes->GetCount(&n))) return true;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> axis;
    // An axis that cannot be read or lacks the role is passed over, not treated as embedded.
    if (FAILED(axes->GetItem(i, &axis)) || !Answers<os::IAxis>(axis.Get())) continue;
    VARIANT_BOOL embedded = VARIANT_FALSE;
    if (SUCCEEDED(ReadBool(axis.Get(), Prop::Embedded, &embedded)) && embedded == VARIANT_TRUE) return false;
  }
  return true;
}

template <class Role>
ComPtr<IElement> RoleOf(IElement* detail) {
  return Query<Role>(detail);
}

// Turns both details into the role whose properties the comparer reads and picks the comparer by
// category. Categories 9 and 11 share one comparer, and so do 16 and 19, with different roles and,
// for the latter, different finders.
bool SameCategory(int c, IElement* dp, IElement* dq, DeviationSet& set, const ToleranceTable& t) {
  switch (c) {
    case 9: return CompareBooleanLike(RoleOf<os::IBooleanDetail>(dp).Get(), RoleOf<os::IBooleanDetail>(dq).Get(), set, t);
    case 10: return CompareStringTypes(RoleOf<os::IStringDetail>(dp).Get(), RoleOf<os::IStringDetail>(dq).Get(), set, t);
    case 11:
      return CompareBooleanLike(RoleOf<os::IApplicationValueDetail>(dp).Get(),
                                RoleOf<os::IApplicationValueDetail>(dq).Get(), set, t);
    case 12:
      return CompareImplementationValueTypes(RoleOf<os::IImplementationValueDetail>(dp).Get(),
                                             RoleOf<os::IImplementationValueDetail>(dq).Get(), set, t);
    case 13:
      return CompareApplicationArrayTypes(RoleOf<os::IArrayDetail>(dp).Get(), RoleOf<os::IArrayDetail>(dq).Get(), set, t);
    case 14:
      return CompareImplementationArrayTypes(RoleOf<os::IArrayDetail>(dp).Get(), RoleOf<os::IArrayDetail>(dq).Get(), set,
                                             t);
    case 15:
      return CompareApplicationRecordTypes(RoleOf<os::IRecordRole>(dp).Get(), RoleOf<os::IRecordRole>(dq).Get(), set, t);
    case 16:
      return CompareStructureLike<os::IRecordElement>(RoleOf<os::IRecordRole>(dp).Get(),
                                                      RoleOf<os::IRecordRole>(dq).Get(), set, t,
                                                      FindMatchingRecordElement);
    case 17:
      return CompareTypeReferenceTypes(RoleOf<os::ITypeReferenceDetail>(dp).Get(),
                                       RoleOf<os::ITypeReferenceDetail>(dq).Get(), set, t);
    case 18:
      return CompareDataReferenceTypes(RoleOf<os::IDataReferenceDetail>(dp).Get(),
                                       RoleOf<os::IDataReferenceDetail>(dq).Get(), set, t);
    case 19:
      return CompareStructureLike<os::IUnionElement>(RoleOf<os::IUnionDetail>(dp).Get(), RoleOf<os::IUnionDetail>(dq).Get(),
                                                     set, t, FindMatchingUnionElement);
    default:
      // Equal categories outside 9 to 19 end here, for example two different types of category 21.
      // The answer is false without a look at the tolerance table.
      set.Set(D::kUncomparedCategory);
      return false;
  }
}

}  // namespace

bool CheckDataTypeCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  switch (CommonStart(p, q, set)) {
    case Start::Same: return true;
    case Start::Missing: return false;
    case Start::Continue: break;
  }
  int cp = -1, cq = -1;
  ThrowIfFailed(GetCategory(p, &cp));
  ThrowIfFailed(GetCategory(q, &cq));
  ComPtr<IElement> dp = DetailOf(p), dq = DetailOf(q);
  // The table goes first in both calls, so the order of p and q makes no difference. The result
  // comes from the axes and ignores bits that the common start may have set.
  if (cp == 21 && cq == 14) return CompareCharacteristicTableWithArray(p, q);
  if (cp == 14 && cq == 21) return CompareCharacteristicTableWithArray(q, p);
  // Each pairing is listed in both orders. Such types are accepted without a look inside them;
  // name bits from the common start stay in the set but do not change the answer.
  const std::pair<int, int> pair{cp, cq};
  for (const auto& accepted : {std::pair{21, 16}, std::pair{16, 20}, std::pair{16, 21}, std::pair{20, 14},
                               std::pair{20, 16}, std::pair{14, 20}})
    if (pair == accepted) return true;
  if (cp == cq) return SameCategory(cp, dp.Get(), dq.Get(), set, t);
  VARIANT_BOOL ip = VARIANT_FALSE, iq = VARIANT_FALSE;
  ThrowIfFailed(IsDataTypeCategoryInGroupA(p, &ip));
  ThrowIfFailed(IsDataTypeCategoryInGroupA(q, &iq));
  // Different categories within the same group have no comparison. From here on, one type is in
  // group A and the other is not.
  if (ip == iq) {
    set.Set(D::kCategoryMismatch);
    return Verdict(set, t[Slot::kDataType]);
  }
  // The order of p and q stops mattering here: a and appDetail describe the side outside group A,
  // implSide the side inside it. With p in group A and q of category 13, a is 13 and appDetail is
  // dq.
  const bool pImpl = ip == VARIANT_TRUE;
  IElement* implSide = pImpl ? p : q;
  const int a = pImpl ? cq : cp;
  ComPtr<IElement> appDetail = pImpl ? dq : dp;
  ComPtr<IElement> resolved;
  const HRESULT hr = ResolveTypeReference(implSide, &resolved);
  if (FAILED(hr)) RaiseComError(hr);
  // The preset decides nothing, because without a resolved type the function returns before r is
  // matched with a.
  int r = 12;
  ComPtr<IElement> rd;
  if (resolved) {
    // The category used is that of the resolved type, so a reference to an array is treated like
    // the array itself.
    ThrowIfFailed(GetCategory(resolved.Get(), &r));
    rd = DetailOf(resolved.Get());
  }
  // A type that cannot be resolved, or that resolves to a data reference, matches no category on
  // the other side.
  if (!resolved || r == 18) {
    set.Set(D::kCategoryMismatch);
    return Verdict(set, t[Slot::kDataType]);
  }
  // This combination has no comparison of contents; the type and name bits from the common start
  // alone go into the verdict.
  if (a == 10 && (r == 14 || r == 16)) return Verdict(set, t[Slot::kDataType]);
  if (a == 11 && r == 12)
    return CompareApplicationValueWithValue(RoleOf<os::IApplicationValueDetail>(appDetail.Get()).Get(),
                                            RoleOf<os::IImplementationValueDetail>(rd.Get()).Get(), set, t);
  if (a == 9 && r == 12) {
    // Both roles are required although neither detail is read any further; a missing one gives
    // false without setting a bit.
    if (!RoleOf<os::IBooleanDetail>(appDetail.Get()) || !RoleOf<os::IImplementationValueDetail>(rd.Get())) return false;
    return Verdict(set, t[Slot::kDataType]);
  }
  if (a == 13 && r == 14)
    return CompareArrayWithArray(RoleOf<os::IArrayDetail>(appDetail.Get()).Get(), RoleOf<os::IArrayDetail>(rd.Get()).Get(),
                                 set, t);
  if (a == 13 && r == 16)
    return CompareArrayWithStructure(RoleOf<os::IApplicationArrayDetail>(appDetail.Get()).Get(),
                                     RoleOf<os::IStructureDetail>(rd.Get()).Get(), set, t);
  if (a == 15 && r == 16)
    return CompareRecordWithStructure(RoleOf<os::IRecordRole>(appDetail.Get()).Get(),
                                      RoleOf<os::IStructureDetail>(rd.Get()).Get(), set, t);
  // Combinations without a rule end here, such as a = 15 with r = 14. The mismatch still goes
  // through the data type slot.
  set.Set(D::kCategoryMismatch);
  return Verdict(set, t[Slot::kDataType]);
}

namespace {

// Compares two members by type and element key. Short names are not looked at, so a renamed member
// still finds its counterpart.
bool MemberCompatibility(IElement* x, IElement* y, DeviationSet& set, const ToleranceTable& t, bool record) {
  if (!x || !y) {
    set.Set(D::kMissing);
    return false;
  }
  ComPtr<IElement> tx, ty;
  ThrowIfFailed(GetMemberType(x, &tx));
  ThrowIfFailed(GetMemberType(y, &ty));
  if (!CompareApart(CheckDataTypeCompatibility, tx.Get(), ty.Get(), t)) set.Set(D::kElementType);
  int kx = Int(x, Prop::ElementKey, -1), ky = Int(y, Prop::ElementKey, -1);
  if (record) {
    // The parent of a member may be the data type or its detail; both ways lead to the detail, and
    // the result is null if that is no structure.
    auto structureOf = [](IElement* member) {
      ComPtr<IElement> owner = ParentOf(member);
      if (Answers<os::IDataType>(owner.Get())) owner = DetailOf(owner.Get());
      return Query<os::IStructureDetail>(owner.Get());
    };
    ComPtr<IElement> sx = structureOf(x);
    ComPtr<IElement> sy = structureOf(y);
    // Keys are shifted when just one side belongs to a structure, since optional elements make its
    // keys start one later. Record key 0 then meets structure key 1, which becomes 0, and the
    // members match. With structures on both sides, or on neither, the keys stay as they are.
    if (static_cast<bool>(sx) != static_cast<bool>(sy)) {
      if (sx && Flag(sx.Get(), Prop::WithOptionalElements)) --kx;
      if (sy && Flag(sy.Get(), Prop::WithOptionalElements)) --ky;
    }
  }
  Diff(kx, ky, D::kElementKey, set);
  return Verdict(set, t[Slot::kDataType]);
}

}  // namespace

bool CheckRecordElementCompatibility(IElement* x, IElement* y, DeviationSet& set, const ToleranceTable& t) {
  return MemberCompatibility(x, y, set, t, true);
}
bool CheckUnionElementCompatibility(IElement* x, IElement* y, DeviationSet& set, const ToleranceTable& t) {
  return MemberCompatibility(x, y, set, t, false);
}

bool IsSizeInTypeRange(IElement* t, double size, int* flags) {
  int dummy = 0;
  // flags may be null; a local then takes the bits, so the return value is formed the same way.
  int* f = flags ? flags : &dummy;
  *f = 0;
  int encoding = 12;
  double lo = -1, hi = -1;
  if (!t) {
    *f |= 1;
    return false;
  }
  ThrowIfFailed(GetIntegerValueRange(t, &encoding, &lo, &hi));
  if (!IsRangeEncoding(encoding)) *f |= 1;
  // Both ends belong to the range: with lo 0 and hi 255 a size of 255 passes and 256 sets flag 2.
  // If the call leaves lo and hi at their preset of -1, a positive size sets flag 2 as well.
  if (size < lo || size > hi) *f |= 2;
  return *f == 0;
}

HRESULT FindMatchingRecordElement(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                  DeviationSet& scratch) {
  return FindMatching<os::IRecordElement>(x, c, t, out, scratch, CheckRecordElementCompatibility,
                                          Slot::kFindStructureMember);
}
HRESULT FindMatchingUnionElement(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                 DeviationSet& scratch) {
  return FindMatching<os::IUnionElement>(x, c, t, out, scratch, CheckUnionElementCompatibility, Slot::kFindUnionMember);
}
HRESULT FindMatchingCompuScale(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                               DeviationSet& scratch) {
  return FindMatching<os::ICompuScale>(x, c, t, out, scratch, CheckCompuScaleCompatibility, Slot::kFindCompuScale);
}

// ---- parts of data types

bool CheckBaseTypeCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  switch (CommonStart(p, q, set)) {
    case Start::Same: return true;
    case Start::Missing: return false;
    case Start::Continue: break;
  }
  const bool fp = Flag(p, Prop::PlatformSpecific), fq = Flag(q, Prop::PlatformSpecific);
  if (fp != fq) set.Set(D::kBasePlatformFlag);
  // Alignment and byte order count where both sides are platform specific; if just one is,
  // kBasePlatformFlag already records the difference.
  if (fp && fq) {
    Diff(Int(p, Prop::Alignment), Int(q, Prop::Alignment), D::kBaseAlignment, set);
    Diff(Int(p, Prop::ByteOrder), Int(q, Prop::ByteOrder), D::kBaseByteOrder, set);
  }
  Diff(Int(p, Prop::SizeKind), Int(q, Prop::SizeKind), D::kBaseSizeKind, set);
  Diff(Int(p, Prop::Encoding), Int(q, Prop::Encoding), D::kBaseEncoding, set);
  DiffText(p, q, Prop::NativeDeclaration, D::kBaseNativeDeclaration, set);
  Diff(Int(p, Prop::BaseTypeSize), Int(q, Prop::BaseTypeSize), D::kBaseSize, set);
  return Verdict(set, t[Slot::kBaseType]);
}

namespace {

// Compares one conversion direction of two compu methods. index selects the content, and oneSided,
// count and missing are the bits reported for it, so one routine serves both directions. Each of
// them ends the function, so a call sets at most one.
void CompareContents(IElement* p, IElement* q, int index, int oneSided, int count, int missing, DeviationSet& set,
                     const ToleranceTable& t) {
  ComPtr<IElement> a, b;
  ThrowIfFailed(GetCompuContent(p, index, &a));
  ThrowIfFailed(GetCompuContent(q, index, &b));
  // A direction that neither method has counts as agreement.
  if (!a && !b) return;
  if (!a || !b) {
    set.Set(oneSided);
    return;
  }
  ComPtr<ICollection> sa, sb;
  ThrowIfFailed(GetScales(a.Get(), &sa));
  ThrowIfFailed(GetScales(b.Get(), &sb));
  if (!sa || !sb) {
    set.Set(oneSided);
    return;
  }
  const int n = CountOrThrow(sa.Get());
  if (n != CountOrThrow(sb.Get())) {
    set.Set(count);
    return;
  }
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> scale = Query<os::ICompuScale>(ItemOrThrow(sa.Get(), i).Get());
    if (!scale) RaiseComError(E_NOINTERFACE);
    ComPtr<IElement> counterpart;
    DeviationSet scratch;
    ThrowIfFailed(FindMatchingCompuScale(scale.Get(), sb.Get(), t, &counterpart, scratch));
    // Each scale of p is searched for in the whole of q's collection, so the order of the scales
    // may differ between the two methods.
    if (!counterpart || !Verdict(scratch, t[Slot::kCompuScale])) {
      set.Set(missing);
      return;
    }
  }
}

}  // namespace

bool CheckCompuMethodCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  switch (CommonStart(p, q, set)) {
    case Start::Same: return true;
    case Start::Missing: return false;
    case Start::Continue: break;
  }
  Diff(Int(p, Prop::Category, -1), Int(q, Prop::Category, -1), D::kCompuCategory, set);
  DiffText(p, q, Prop::DisplayFormat, D::kCompuDisplayFormat, set);
  // The unit comparer gives no tolerance of its own, so any difference in the units sets this bit;
  // the compu method's slot can then tolerate it as a whole.
  if (!CompareApart(CheckUnitCompatibility, Ref(p, Prop::Unit).Get(), Ref(q, Prop::Unit).Get(), t)) set.Set(D::kCompuUnit);
  // Index 1 selects the direction from internal to physical values and index 0 the reverse, as the
  // bits passed with them show.
  CompareContents(p, q, 1, D::kCompuIntToPhysOneSided, D::kCompuIntToPhysCount, D::kCompuIntToPhysNoCounterpart, set, t);
  CompareContents(p, q, 0, D::kCompuPhysToIntOneSided, D::kCompuPhysToIntCount, D::kCompuPhysToIntNoCounterpart, set, t);
  return Verdict(set, t[Slot::kCompuMethod]);
}

// Takes no tolerance from the table: the finder ignores this return value and judges the set with
// its search slot, and CompareContents judges it again with kCompuScale.
bool CheckCompuScaleCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable&) {
  switch (CommonStart(p, q, set)) {
    case Start::Same: return true;
    case Start::Missing: return false;
    case Start::Continue: break;
  }
  Diff(Int(p, Prop::ScaleKey), Int(q, Prop::ScaleKey), D::kScaleKey, set);
  DiffText(p, q, Prop::ConstantText, D::kScaleConstantText, set);
  // The comparison is exact, and NaN equals nothing, so two scales whose factors are both NaN
  // differ. The preset 1 for the factor and 0 for the offset leave a value unchanged.
  if (!SameDouble(Double(p, Prop::Factor, 1), Double(q, Prop::Factor, 1))) set.Set(D::kScaleFactor);
  if (!SameDouble(Double(p, Prop::Offset, 0), Double(q, Prop::Offset, 0))) set.Set(D::kScaleOffset);
  DiffText(p, q, Prop::Label, D::kScaleLabel, set);
  DiffText(p, q, Prop::Symbol, D::kScaleSymbol, set);
  Diff(Flag(p, Prop::Excluded), Flag(q, Prop::Excluded), D::kScaleExclusion, set);
  // The range of a scale always counts, whatever its exclusion flag.
  Diff(Flag(p, Prop::LowerClosed), Flag(q, Prop::LowerClosed), D::kScaleLowerIncluded, set);
  Diff(Flag(p, Prop::UpperClosed), Flag(q, Prop::UpperClosed), D::kScaleUpperIncluded, set);
  // Limits are compared as text, so 1 and 1.0 count as different.
  DiffText(p, q, Prop::UpperLimit, D::kScaleUpperText, set);
  DiffText(p, q, Prop::LowerLimit, D::kScaleLowerText, set);
  Diff(Flag(p, Prop::UpperUnbounded), Flag(q, Prop::UpperUnbounded), D::kScaleUpperUnbounded, set);
  Diff(Flag(p, Prop::LowerUnbounded), Flag(q, Prop::LowerUnbounded), D::kScaleLowerUnbounded, set);
  return set.IsEmpty();
}

bool CheckUnitCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable&) {
  switch (CommonStart(p, q, set)) {
    case Start::Same: return true;
    case Start::Missing: return false;
    case Start::Continue: break;
  }
  DiffText(p, q, Prop::DisplayName, D::kUnitDisplayName, set);
  if (!SameDouble(Double(p, Prop::Factor, 1), Double(q, Prop::Factor, 1))) set.Set(D::kUnitFactor);
  if (!SameDouble(Double(p, Prop::Offset, 0), Double(q, Prop::Offset, 0))) set.Set(D::kUnitOffset);
  return set.IsEmpty();
}

namespace {

// Compares the physical or the internal limits. first is the bit for the lower infinite flag; the
// next five numbers stand for lower text, lower included, upper infinite, upper text and upper
// included. The deviation constants must therefore stay consecutive and in this order.
void CompareLimits(IElement* p, IElement* q, Prop present, Prop loInf, Prop loText, Prop loIn, Prop hiInf,
                   Prop hiText, Prop hiIn, int oneSided, int first, DeviationSet& set) {
  const bool a = Flag(p, present), b = Flag(q, present);
  if (a != b) {
    set.Set(oneSided);
    return;
  }
  if (!a) return;
  const bool la = Flag(p, loInf), lb = Flag(q, loInf);
  if (la != lb) set.Set(first);
  // Text and included flag matter for finite ends. If one lower end is infinite and the other is
  // not, first is the only bit set for the lower side.
  if (!la && !lb) {
    DiffText(p, q, loText, first + 1, set);
    Diff(Flag(p, loIn), Flag(q, loIn), first + 2, set);
  }
  const bool ha = Flag(p, hiInf), hb = Flag(q, hiInf);
  if (ha != hb) set.Set(first + 3);
  if (!ha && !hb) {
    DiffText(p, q, hiText, first + 4, set);
    Diff(Flag(p, hiIn), Flag(q, hiIn), first + 5, set);
  }
}

}  // namespace

bool CheckDataConstraintCompatibility(IElement* x, IElement* y, DeviationSet& set, const ToleranceTable& t) {
  // Has to come before the common start, which would report any constraint without a partner as
  // missing. A lone constraint is compatible with none at all when it has no limits or both its
  // ends are infinite.
  if (static_cast<bool>(x) != static_cast<bool>(y)) {
    IElement* d = x ? x : y;
    bool lo = false, hi = false;
    // Internal limits take precedence, and physical ones are read when there are none. Internal
    // limits with an infinite lower and a finite upper end give false, even if the physical ones
    // are unbounded.
    if (Flag(d, Prop::IntLimitsPresent)) {
      lo = Flag(d, Prop::IntLowerInfinite);
      hi = Flag(d, Prop::IntUpperInfinite);
    } else if (Flag(d, Prop::PhysLimitsPresent)) {
      lo = Flag(d, Prop::PhysLowerInfinite);
      hi = Flag(d, Prop::PhysUpperInfinite);
    } else {
      return true;
    }
    if (lo && hi) return true;
    set.Set(D::kMissing);
    // Returned without a verdict, so a lone restricting constraint fails even if the slot
    // tolerates kMissing; a caller can still tolerate the bit it sets for this failure.
    return false;
  }
  switch (CommonStart(x, y, set)) {
    case Start::Same: return true;
    case Start::Missing: return false;
    case Start::Continue: break;
  }
  CompareLimits(x, y, Prop::PhysLimitsPresent, Prop::PhysLowerInfinite, Prop::PhysLowerLimit, Prop::PhysLowerIncluded,
                Prop::PhysUpperInfinite, Prop::PhysUpperLimit, Prop::PhysUpperIncluded, D::kPhysLimitsOneSided,
                D::kPhysLowerInfinite, set);
  CompareLimits(x, y, Prop::IntLimitsPresent, Prop::IntLowerInfinite, Prop::IntLowerLimit, Prop::IntLowerIncluded,
                Prop::IntUpperInfinite, Prop::IntUpperLimit, Prop::IntUpperIncluded, D::kIntLimitsOneSided,
                D::kIntLowerInfinite, set);
  return Verdict(set, t[Slot::kDataConstraint]);
}

bool CheckBaseTypeAgainstPlatformType(int id, IElement* b, DeviationSet& set, const ToleranceTable& t) {
  if (!b) {
    set.Set(D::kMissing);
    return false;
  }
  if (Flag(b, Prop::PlatformSpecific)) set.Set(D::kBasePlatformSpecific);
  if (Int(b, Prop::SizeKind) != 0) set.Set(D::kBaseSizeKind);
  const QString native = Text(b, Prop::NativeDeclaration);
  const int size = Int(b, Prop::BaseTypeSize);
  const int encoding = Int(b, Prop::Encoding, -1);
  int bits = 0;
  ThrowIfFailed(GetPlatformTypeBitSize(id, &bits));
  // Without a native declaration the base type is judged by size and encoding; with one, the name
  // of the platform type decides and size and encoding are ignored.
  if (native.isEmpty()) {
    // The size must equal the platform type's bit size, but for Boolean 8 is accepted too,
    // whatever bit size is reported.
    if (size != bits && !(id == PlatformType::kBoolean && size == 8)) set.Set(D::kBaseSize);
    bool encodingOk = false;
    // Each id accepts its own encodings: id 5 passes with 0 or 1, while 12 sets the bit. An id
    // outside 1 to 11 accepts none.
    switch (id) {
      case 1: encodingOk = encoding == 12 || encoding == 14; break;
      case 2: case 3: case 4: case 10: encodingOk = encoding == 12; break;
      case 5: case 6: case 7: case 11: encodingOk = encoding == 0 || encoding == 1; break;
      case 8: case 9: encodingOk = encoding == 6; break;
      default: break;
    }
    if (!encodingOk) set.Set(D::kBaseEncoding);
  } else {
    QString name;
    GetPlatformTypeName(id, &name);
    // The comparison is case-sensitive. If no name is delivered for the id, the declaration, which
    // is not empty here, counts as different.
    if (!SameText(native, name)) set.Set(D::kBaseNativeDeclaration);
  }
  return Verdict(set, t[Slot::kBaseType]);
}

namespace {

// Compares a limit by its numeric value, where CompareLimits compares the text of two limits.
bool DenotesNumber(const QString& text, double x) {
  QByteArray copy = text.toUtf8();
  return bo_numbers::IsNumberTextEqual(copy, x);
}

// Accepts a scale that covers exactly one value and carries the given text: for TRUE and 1, both
// limits must be 1, included and bounded. The text is case-sensitive.
bool IsBoolScale(IElement* s, const char* text, double value) {
  return Flag(s, Prop::LowerClosed) && Flag(s, Prop::UpperClosed) && !Flag(s, Prop::LowerUnbounded) &&
         !Flag(s, Prop::UpperUnbounded) && SameText(Text(s, Prop::ConstantText), QLatin1String(text)) &&
         DenotesNumber(Text(s, Prop::LowerLimit), value) && DenotesNumber(Text(s, Prop::UpperLimit), value);
}

}  // namespace

bool CheckCompuMethodAgainstPlatformType(int id, IElement* c, DeviationSet& set, const ToleranceTable& t) {
  // Boolean is the one platform type a compu method can be measured against here. For any other id
  // ComparePart receives false and sets its own bit for the compu method.
  if (id != PlatformType::kBoolean || !c) {
    set.Set(D::kMissing);
    return false;
  }
  if (Int(c, Prop::Category, -1) != 3) set.Set(D::kCompuCategory);
  if (Ref(c, Prop::Unit)) set.Set(D::kCompuUnit);
  if (!Text(c, Prop::DisplayFormat).isEmpty()) set.Set(D::kCompuDisplayFormat);
  ComPtr<IElement> content;
  // Only the content at index 1, from internal to physical values, is inspected; what the method
  // holds for the other direction adds no bit.
  ThrowIfFailed(GetCompuContent(c, 1, &content));
  if (!content) {
    set.Set(D::kCompuIntToPhysOneSided);
  } else {
    ComPtr<ICollection> scales;
    ThrowIfFailed(GetScales(content.Get(), &scales));
    if (CountOrThrow(scales.Get()) != 2) {
      set.Set(D::kCompuIntToPhysCount);
    } else {
      ComPtr<IElement> a = Query<os::ICompuScale>(ItemOrThrow(scales.Get(), 1).Get());
      ComPtr<IElement> b = Query<os::ICompuScale>(ItemOrThrow(scales.Get(), 2).Get());
      if (!a || !b) RaiseComError(E_NOINTERFACE);
      // The two scales may come in either order, but both values must be present: two TRUE scales
      // do not form a pair.
      const bool pair = (IsBoolScale(a.Get(), "TRUE", 1) && IsBoolScale(b.Get(), "FALSE", 0)) ||
                        (IsBoolScale(a.Get(), "FALSE", 0) && IsBoolScale(b.Get(), "TRUE", 1));
      if (!pair) set.Set(D::kCompuIntToPhysNoCounterpart);
    }
  }
  return Verdict(set, t[Slot::kCompuMethod]);
}

bool CheckDataConstraintAgainstPlatformType(int id, IElement* d, DeviationSet& set, const ToleranceTable& t) {
  // As with compu methods, other ids are rejected before any limit is read.
  if (id != PlatformType::kBoolean || !d) {
    set.Set(D::kMissing);
    return false;
  }
  // The expected constraint is the internal range from 0 to 1 with both ends included and finite.
  // Each departure has its own bit: a range from 0 to 2 that is otherwise as expected sets
  // kIntUpperText alone.
  if (!DenotesNumber(Text(d, Prop::IntLowerLimit), 0)) set.Set(D::kIntLowerText);
  if (!DenotesNumber(Text(d, Prop::IntUpperLimit), 1)) set.Set(D::kIntUpperText);
  // Physical limits are not read, so a constraint that has nothing else fails on this bit.
  if (!Flag(d, Prop::IntLimitsPresent)) set.Set(D::kIntLimitsOneSided);
  if (!Flag(d, Prop::IntLowerIncluded)) set.Set(D::kIntLowerIncluded);
  if (Flag(d, Prop::IntLowerInfinite)) set.Set(D::kIntLowerInfinite);
  if (!Flag(d, Prop::IntUpperIncluded)) set.Set(D::kIntUpperIncluded);
  if (Flag(d, Prop::IntUpperInfinite)) set.Set(D::kIntUpperInfinite);
  return Verdict(set, t[Slot::kCompuMethod]);
}
