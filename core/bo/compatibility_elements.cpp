/*
 * Compares constants, port interfaces and what an interface holds, from data elements and
 * operations to mode groups. Control runs from the outside in: an interface comparer calls
 * Counterparts for its children, Counterparts calls a finder for each child, and the finder tries
 * that child's comparer on one candidate after another. A level normally keeps a separate set for
 * the level below and turns a failure there into a single bit of its own. Most comparers end in
 * Verdict with their own tolerance slot, while the port interface comparer demands an empty set.
 */
#include "core/bo/compatibility_common.h"
#include "core/bo/constant_values.h"
#include "core/bo/neighbours/utilities.h"

using namespace bo_compat;
namespace os = mr::objsrv;
namespace D = Deviation;
namespace Slot = ToleranceSlot;

namespace {

// Expands to returns from the enclosing function, so it fits functions that return bool. Identical
// elements answer true and a missing one answers false without a look at the tolerance table, even
// if its mask contains the missing bit.
#define COMMON_START(p, q, set)              \
  switch (CommonStart(p, q, set)) {          \
    case Start::Same: return true;           \
    case Start::Missing: return false;       \
    case Start::Continue: break;             \
  }

// Walks the first collection and looks for each item's counterpart in the second; a missing
// counterpart or one that fails the slot adds the bit. stopAtFirst ends the walk there.
template <class Role>
void Counterparts(ICollection* first, ICollection* second, const ToleranceTable& t,
                  HRESULT (*finder)(IElement*, ICollection*, const ToleranceTable&, ComPtr<IElement>*, DeviationSet&),
                  int slot, int bit, bool stopAtFirst, bool requireRole, DeviationSet& set) {
  const int n = CountOrThrow(first);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item = ItemOrThrow(first, i);
    ComPtr<IElement> x = Query<Role>(item.Get());
    if (!x) {
      // With requireRole a child of the wrong role raises an error; without it the child is passed
      // over and leaves no bit.
      if (requireRole) RaiseComError(E_NOINTERFACE);
      continue;
    }
    ComPtr<IElement> counterpart;
    DeviationSet scratch;
    ThrowIfFailed(finder(x.Get(), second, t, &counterpart, scratch));
    // The match is judged twice: the finder accepted it under its search slot, and the deviations
    // it left in scratch must also fit the slot given here. A candidate found despite a different
    // short name still sets the bit if this slot does not tolerate that difference. An empty
    // second collection leaves counterpart null and sets the bit as well.
    if (!counterpart || !Verdict(scratch, t[slot])) {
      set.Set(bit);
      // One bit stands for any number of failures, so stopping loses nothing in the set. Without
      // stopAtFirst the later items are still examined, and a failing call on them still raises.
      if (stopAtFirst) return;
    }
  }
}

}  // namespace

// ---- constants

bool CheckConstantCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  ComPtr<IElement> vp = Query<os::IValueSpecification>(p), vq = Query<os::IValueSpecification>(q);
  // Unless both sides are value specifications, the bits of the common start alone decide.
  if (vp && vq) {
    const int k = Int(vp.Get(), Prop::ConstantKind, -1), l = Int(vq.Get(), Prop::ConstantKind, -1);
    // Kind 4 is a reference to another constant. Two different kinds are a plain mismatch unless
    // one of them is 4: with k = 4 and l = 2 the reference is resolved and its target is compared
    // with q itself.
    if (k != l && k != 4 && l != 4) {
      set.Set(D::kConstantKind);
    } else if (k != l) {
      set.Set(D::kConstantKindReference);
      // Both start as the elements themselves, so the side that is no reference is compared as it
      // is.
      ComPtr<IElement> a(p), b(q);
      if (k == 4) ThrowIfFailed(ResolveConstantReferences(p, &a));
      if (l == 4) ThrowIfFailed(ResolveConstantReferences(q, &b));
      // A reference that resolves to nothing fails outright, whatever the tolerance slot allows.
      if (!a || !b) return false;
      if (!CompareApart(CheckConstantCompatibility, a.Get(), b.Get(), t)) set.Set(D::kConstantReferenceTarget);
    } else if (k == 0 || k == 1 || k == 5) {
      DiffText(p, q, Prop::ValueText, D::kConstantText, set);
    } else if (k == 2 || k == 3) {
      ComPtr<ICollection> a = ChildrenOf(p, -1), b = ChildrenOf(q, -1);
      const int n = CountOrThrow(a.Get());
      if (n != CountOrThrow(b.Get())) {
        set.Set(D::kConstantElements);
      } else {
        for (int i = 1; i <= n; ++i) {
          // Elements are paired by position, not searched for. The temporaries returned by
          // ItemOrThrow live until the whole condition is evaluated, so the raw pointers stay
          // valid during the call.
          if (!CompareApart(CheckConstantCompatibility, ItemOrThrow(a.Get(), i).Get(), ItemOrThrow(b.Get(), i).Get(), t)) {
            set.Set(D::kConstantElements);
            break;
          }
        }
      }
    } else if (k == 4) {
      // Two references are followed one step at a time: if the targets are references too, the
      // nested call comes back to this branch.
      if (!CompareApart(CheckConstantCompatibility, Ref(p, Prop::ReferencedConstant).Get(), Ref(q, Prop::ReferencedConstant).Get(),
               t))
        set.Set(D::kConstantReferenceTarget);
    }
    Diff(FlagWhereKindHas(vp.Get(), Prop::ValueFlag), FlagWhereKindHas(vq.Get(), Prop::ValueFlag), D::kValueSpecFlags,
         set);
  }
  return Verdict(set, t[Slot::kConstant]);
}

// ---- port interfaces and their elements

bool CheckModelElementCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  const int kp = ModelTypeIdOrThrow(p), kq = ModelTypeIdOrThrow(q);
  if (kp == kq) {
    switch (kp) {
      // Two different runnables are incompatible; an identical one was already accepted by the
      // common start.
      case os::kind::kRunnable: return false;
      case os::kind::kDataType:
        // The specific comparer continues with the same set and repeats the common start, which
        // sets the same bits again. It then applies its own tolerance where it has one, so a name
        // difference that is fatal for a kind without a comparer may pass for a data type.
        return CheckDataTypeCompatibility(Query<os::IDataType>(p).Get(), Query<os::IDataType>(q).Get(), set, t);
      case os::kind::kConstant:
        return CheckConstantCompatibility(Query<os::IConstant>(p).Get(), Query<os::IConstant>(q).Get(), set, t);
      case os::kind::kPortInterface:
        return CheckPortInterfaceCompatibility(Query<os::IPortInterface>(p).Get(), Query<os::IPortInterface>(q).Get(),
                                               set, t);
      case os::kind::kModeDeclarationGroup:
        return CheckModeDeclarationGroupCompatibility(Query<os::IModeDeclarationGroup>(p).Get(),
                                                      Query<os::IModeDeclarationGroup>(q).Get(), set, t);
      default: break;
    }
  }
  // Kinds without a case above are compatible when type and short name agree. Different kinds fail
  // through the model type bit.
  return set.IsEmpty();
}

bool CheckPortInterfaceCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  Diff(Flag(p, Prop::IsService), Flag(q, Prop::IsService), D::kIsService, set);
  const int tp = Int(p, Prop::InterfaceKind, -1), tq = Int(q, Prop::InterfaceKind, -1);
  // Children are chosen by interface kind, so with different kinds there is nothing to pair up and
  // the answer is false.
  if (tp != tq) {
    set.Set(D::kInterfaceType);
    return set.IsEmpty();
  }
  if (tp == 1 || tp == 4 || tp == 5) {
    if (!Answers<os::ISenderReceiverInterfaceRole>(p) || !Answers<os::ISenderReceiverInterfaceRole>(q))
      RaiseComError(E_NOINTERFACE);
    ComPtr<ICollection> a = ChildrenOf(p, os::kind::kDataElement), b = ChildrenOf(q, os::kind::kDataElement);
    const int n = CountOrThrow(a.Get()), m = CountOrThrow(b.Get());
    // Counterparts searches from p's elements to q's, so an extra element in q would stay unseen
    // without the counts. With 2 elements in p and 3 in q, kSecondMoreDataElements is set even if
    // both of p's find a match.
    if (m > n) set.Set(D::kSecondMoreDataElements);
    if (n > m) set.Set(D::kFirstMoreDataElements);
    Counterparts<os::IDataElement>(a.Get(), b.Get(), t, FindMatchingDataElement, Slot::kDataElement,
                                   D::kElementNoCounterpart, true, true, set);
    ComPtr<ICollection> ga = ChildrenOf(p, os::kind::kModeDeclarationGroupPrototype),
                            gb = ChildrenOf(q, os::kind::kModeDeclarationGroupPrototype);
    Counterparts<os::IModeDeclarationGroupPrototype>(ga.Get(), gb.Get(), t, FindMatchingModeGroupPrototype,
                                                     Slot::kModeGroupPrototype, D::kElementNoCounterpart, true, true,
                                                     set);
  } else if (tp == 2) {
    if (!Answers<os::IClientServerInterfaceRole>(p) || !Answers<os::IClientServerInterfaceRole>(q))
      RaiseComError(E_NOINTERFACE);
    ComPtr<ICollection> a = ChildrenOf(p, os::kind::kOperation), b = ChildrenOf(q, os::kind::kOperation);
    const int n = CountOrThrow(a.Get()), m = CountOrThrow(b.Get());
    if (n > m) set.Set(D::kFirstMoreOperations);
    if (m > n) set.Set(D::kSecondMoreOperations);
    Counterparts<os::IOperation>(a.Get(), b.Get(), t, FindMatchingOperation, Slot::kOperation, D::kElementNoCounterpart,
                                 true, true, set);
  } else if (tp == 3) {
    if (!Answers<os::ICalibrationInterfaceRole>(p) || !Answers<os::ICalibrationInterfaceRole>(q))
      RaiseComError(E_NOINTERFACE);
    ComPtr<ICollection> a = ChildrenOf(p, os::kind::kParameterDataPrototype),
                            b = ChildrenOf(q, os::kind::kParameterDataPrototype);
    Counterparts<os::IParameterDataPrototype>(a.Get(), b.Get(), t, FindMatchingCalibrationParameter,
                                              Slot::kCalibrationParameter, D::kElementNoCounterpart, true, true, set);
  }
  // No tolerance slot applies at this level: even a different short name makes two interfaces
  // incompatible. Tolerances for the children were already applied inside Counterparts.
  return set.IsEmpty();
}

namespace {

// The AUTOSAR 4 form of a data element holds no queued flag (queuing belongs to the receiver's
// communication specification): where the server's form has none, the element is not queued.
bool DataElementQueuedFlag(IElement* e) {
  VARIANT_BOOL v = VARIANT_FALSE;
  const HRESULT hr = ReadBool(e, Prop::Queued, &v);
  // E_INVALIDARG alone is read as a property this form of the element does not have; other
  // failures go on to ThrowIfFailed.
  if (hr == E_INVALIDARG) {
    // The failed read may leave error information on the thread, which a later, unrelated COM
    // error could otherwise report as its own.
    mr::com::ClearErrorInfo();
    return false;
  }
  ThrowIfFailed(hr);
  return v == VARIANT_TRUE;
}

}  // namespace

bool CheckDataElementCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  Diff(DataElementQueuedFlag(p), DataElementQueuedFlag(q), D::kQueued, set);
  Diff(Int(p, Prop::CalibrationAccess), Int(q, Prop::CalibrationAccess), D::kDataElementCalibrationAccess, set);
  if (!CompareApart(CheckDataTypeCompatibility, Ref(p, Prop::DataType).Get(), Ref(q, Prop::DataType).Get(), t))
    set.Set(D::kDataElementType);
  // The constraint and the additional integer take part when both sides answer the extended role;
  // otherwise the pair is judged by the properties above.
  if (Answers<os::IDataElementExtRole>(p) && Answers<os::IDataElementExtRole>(q)) {
    if (!CompareApart(CheckDataConstraintCompatibility, Ref(p, Prop::DataConstraint).Get(), Ref(q, Prop::DataConstraint).Get(), t))
      set.Set(D::kDataElementConstraint);
    Diff(Int(p, Prop::ExtInteger), Int(q, Prop::ExtInteger), D::kDataElementExtendedInt, set);
  }
  return Verdict(set, t[Slot::kDataElement]);
}

bool CheckCalibrationParameterCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  Diff(Int(p, Prop::CalibrationAccess), Int(q, Prop::CalibrationAccess), D::kParameterCalibrationAccess, set);
  if (!CompareApart(CheckDataTypeCompatibility, Ref(p, Prop::DataType).Get(), Ref(q, Prop::DataType).Get(), t))
    set.Set(D::kParameterType);
  // As with data elements, the constraint counts where both sides answer the extended role.
  if (Answers<os::IParameterPrototypeExtRole>(p) && Answers<os::IParameterPrototypeExtRole>(q)) {
    if (!CompareApart(CheckDataConstraintCompatibility, Ref(p, Prop::DataConstraint).Get(), Ref(q, Prop::DataConstraint).Get(), t))
      set.Set(D::kParameterConstraint);
  }
  return Verdict(set, t[Slot::kCalibrationParameter]);
}

bool CheckOperationCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  ComPtr<ICollection> a = ChildrenOf(p, os::kind::kArgument), b = ChildrenOf(q, os::kind::kArgument);
  const int n = CountOrThrow(a.Get()), m = CountOrThrow(b.Get());
  // The counts record which side has more, which the walk below cannot tell: it goes from p's
  // arguments to q's and stops at the first one without a counterpart.
  if (m > n) set.Set(D::kSecondMoreArguments);
  if (n > m) set.Set(D::kFirstMoreArguments);
  Counterparts<os::IArgument>(a.Get(), b.Get(), t, FindMatchingArgument, Slot::kArgument, D::kArgumentNoCounterpart,
                              true, false, set);
  ComPtr<ICollection> ea = ReferencedOf(p, os::kind::kApplicationError);
  ComPtr<ICollection> eb = ReferencedOf(q, os::kind::kApplicationError);
  // Errors are paired up only when the counts agree; 2 against 3 gives kErrorCount and no other
  // error bit.
  if (CountOrThrow(ea.Get()) != CountOrThrow(eb.Get())) {
    set.Set(D::kErrorCount);
  } else {
    Counterparts<os::IApplicationError>(ea.Get(), eb.Get(), t, FindMatchingApplicationError, Slot::kApplicationError,
                                        D::kErrorNoCounterpart, false, false, set);
  }
  return Verdict(set, t[Slot::kOperation]);
}

bool CheckArgumentCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  Diff(IntWhereKindHas(p, Prop::CalibrationAccess, 0), IntWhereKindHas(q, Prop::CalibrationAccess, 0),
       D::kArgumentCalibrationAccess, set);
  if (!CompareApart(CheckDataTypeCompatibility, Ref(p, Prop::DataType).Get(), Ref(q, Prop::DataType).Get(), t))
    set.Set(D::kArgumentType);
  Diff(Int(p, Prop::Direction2), Int(q, Prop::Direction2), D::kArgumentDirection, set);
  // The preset -1 keeps a missing key apart from key 0: two arguments without the property agree,
  // while one without it and one with key 0 differ.
  Diff(IntWhereKindHas(p, Prop::ElementKey, -1), IntWhereKindHas(q, Prop::ElementKey, -1), D::kArgumentKey, set);
  return Verdict(set, t[Slot::kArgument]);
}

bool CheckApplicationErrorCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  // Errors are compared without the common start; a missing one does not match.
  if (!p || !q) {
    set.Set(D::kMissing);
    return false;
  }
  // Reached for the same object on both sides too, which is then compared property by property and
  // sets no bit.
  Diff(Int(p, Prop::ErrorCode), Int(q, Prop::ErrorCode), D::kErrorCode, set);
  if (!SameText(ShortNameOrThrow(p), ShortNameOrThrow(q))) set.Set(D::kErrorShortName);
  return Verdict(set, t[Slot::kApplicationError]);
}

// Two groups are judged by their initial modes, by the extended data where both sides have it, and
// by whether each mode of p finds a counterpart in q, whatever the order. These differences go
// through the group's slot, so the table can tolerate them one by one.
bool CheckModeDeclarationGroupCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  if (!CompareApart(CheckModeDeclarationCompatibility, Ref(p, Prop::InitialMode).Get(), Ref(q, Prop::InitialMode).Get(), t))
    set.Set(D::kInitialMode);
  if (Answers<os::IModeGroupExtRole>(p) && Answers<os::IModeGroupExtRole>(q)) {
    Diff(Int(p, Prop::ExtInteger), Int(q, Prop::ExtInteger), D::kModeGroupExtendedInt, set);
    DiffText(p, q, Prop::ExtText, D::kModeGroupExtendedText, set);
  }
  ComPtr<ICollection> a = ChildrenOf(p, os::kind::kModeDeclaration), b = ChildrenOf(q, os::kind::kModeDeclaration);
  if (CountOrThrow(a.Get()) != CountOrThrow(b.Get())) {
    set.Set(D::kModeCount);
  } else {
    Counterparts<os::IModeDeclaration>(a.Get(), b.Get(), t, FindMatchingModeDeclaration, Slot::kModeDeclaration,
                                       D::kModeNoCounterpart, false, false, set);
  }
  return Verdict(set, t[Slot::kModeDeclarationGroup]);
}

// Short name and model type from the common start carry this comparison; the extended text joins
// in when both sides have the extended role.
bool CheckModeDeclarationCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  if (Answers<os::IModeDeclarationExtRole>(p) && Answers<os::IModeDeclarationExtRole>(q))
    DiffText(p, q, Prop::ExtText, D::kModeExtendedText, set);
  return Verdict(set, t[Slot::kModeDeclaration]);
}

// A difference anywhere inside the two mode groups shows here as kModeGroupOfPrototype, and only
// if the group's own slot did not tolerate it.
bool CheckModeGroupPrototypeCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& t) {
  COMMON_START(p, q, set)
  if (!CompareApart(CheckModeDeclarationGroupCompatibility, Ref(p, Prop::ModeGroup).Get(), Ref(q, Prop::ModeGroup).Get(), t))
    set.Set(D::kModeGroupOfPrototype);
  return Verdict(set, t[Slot::kModeGroupPrototype]);
}

// ---- finders

HRESULT FindMatchingDataElement(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                DeviationSet& scratch) {
  // The slot passed here decides which candidate ends the search; kDataElement, applied later by
  // Counterparts, decides whether that candidate is good enough. The other finders use the same
  // pair of slots for their kind.
  return FindMatching<os::IDataElement>(x, c, t, out, scratch, CheckDataElementCompatibility, Slot::kFindDataElement);
}
HRESULT FindMatchingCalibrationParameter(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                         DeviationSet& scratch) {
  return FindMatching<os::IParameterDataPrototype>(x, c, t, out, scratch, CheckCalibrationParameterCompatibility,
                                                   Slot::kFindCalibrationParameter);
}
HRESULT FindMatchingOperation(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                              DeviationSet& scratch) {
  return FindMatching<os::IOperation>(x, c, t, out, scratch, CheckOperationCompatibility, Slot::kFindOperation);
}
HRESULT FindMatchingModeDeclaration(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                    DeviationSet& scratch) {
  // The first acceptable mode ends the search, even if a later one agrees more closely, so the
  // order of the collection matters once the search slot tolerates something.
  return FindMatching<os::IModeDeclaration>(x, c, t, out, scratch, CheckModeDeclarationCompatibility,
                                            Slot::kFindModeDeclaration);
}
HRESULT FindMatchingModeGroupPrototype(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                       DeviationSet& scratch) {
  return FindMatching<os::IModeDeclarationGroupPrototype>(x, c, t, out, scratch, CheckModeGroupPrototypeCompatibility,
                                                          Slot::kFindModeGroupPrototype);
}
HRESULT FindMatchingArgument(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                             DeviationSet& scratch) {
  return FindMatching<os::IArgument>(x, c, t, out, scratch, CheckArgumentCompatibility, Slot::kFindArgument);
}
HRESULT FindMatchingApplicationError(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out,
                                     DeviationSet& scratch) {
  // A candidate that is no application error reaches the comparer as null and gets the missing
  // bit. Even if the search slot tolerated that bit, out would be null, which Counterparts treats
  // as no counterpart.
  return FindMatching<os::IApplicationError>(x, c, t, out, scratch, CheckApplicationErrorCompatibility,
                                             Slot::kFindApplicationError);
}

// The macros of this file end with it (unity builds compile several files as one).
#undef COMMON_START
