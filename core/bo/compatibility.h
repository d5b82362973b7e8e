/*
 * Declares two families of functions that call each other: comparers, which judge a pair of
 * elements, and finders, which run one comparer over a collection until a candidate passes. A
 * comparer of interfaces or types walks one side's children, asks a finder for each counterpart
 * and judges the one found again. Nested elements are mostly compared in a deviation set of their
 * own, so the caller's set gets one bit for the nested failure and not its details. The tolerance
 * table is handed down unchanged and indexed by slot, with separate slots for searching and for
 * the final judgement.
 */
#pragma once
// Compatibility of data types, their parts, constants, port interfaces and mode groups. Each
// comparer records the differences it finds in the caller's deviation set and answers whether
// the remaining ones are tolerated; a failing model call raises the COM error.
#include "core/bo/deviations.h"
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"
#include "core/object/model_fwd.h"

using mr::objsrv::ICollection;
using mr::objsrv::IElement;

using ElementComparer = bool (*)(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);

// Counterpart finders: the first candidate of the collection that the comparer accepts with the
// finder's slot; scratch keeps the deviations of the last candidate.
HRESULT FindMatchingDataElement(IElement* x, ICollection* c, const ToleranceTable& t, mr::com::ComPtr<IElement>* out,
                                DeviationSet& scratch);
// For this and the other finders, S_OK with an empty out means that no candidate passed. A null
// collection counts as an empty one, a null out gives E_POINTER, and a failing model call inside
// the comparer raises instead of coming back as the HRESULT.
HRESULT FindMatchingCalibrationParameter(IElement* x, ICollection* c, const ToleranceTable& t,
                                         mr::com::ComPtr<IElement>* out, DeviationSet& scratch);
HRESULT FindMatchingOperation(IElement* x, ICollection* c, const ToleranceTable& t, mr::com::ComPtr<IElement>* out,
                              DeviationSet& scratch);
HRESULT FindMatchingModeDeclaration(IElement* x, ICollection* c, const ToleranceTable& t,
                                    mr::com::ComPtr<IElement>* out, DeviationSet& scratch);
HRESULT FindMatchingModeGroupPrototype(IElement* x, ICollection* c, const ToleranceTable& t,
                                       mr::com::ComPtr<IElement>* out, DeviationSet& scratch);
HRESULT FindMatchingRecordElement(IElement* x, ICollection* c, const ToleranceTable& t, mr::com::ComPtr<IElement>* out,
                                  DeviationSet& scratch);
HRESULT FindMatchingUnionElement(IElement* x, ICollection* c, const ToleranceTable& t, mr::com::ComPtr<IElement>* out,
                                 DeviationSet& scratch);
HRESULT FindMatchingArgument(IElement* x, ICollection* c, const ToleranceTable& t, mr::com::ComPtr<IElement>* out,
                             DeviationSet& scratch);
HRESULT FindMatchingCompuScale(IElement* x, ICollection* c, const ToleranceTable& t, mr::com::ComPtr<IElement>* out,
                               DeviationSet& scratch);
HRESULT FindMatchingApplicationError(IElement* x, ICollection* c, const ToleranceTable& t,
                                     mr::com::ComPtr<IElement>* out, DeviationSet& scratch);

// Data types.
bool CheckDataTypeCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
// Members are matched by type and element key, not by short name. The record form also evens out
// keys that a structure with optional elements shifts by one; the union form compares them as they
// are.
bool CheckRecordElementCompatibility(IElement* x, IElement* y, DeviationSet& set, const ToleranceTable& table);
bool CheckUnionElementCompatibility(IElement* x, IElement* y, DeviationSet& set, const ToleranceTable& table);
// Flag 1: no range is computed for the type's encoding; flag 2: size outside the range.
bool IsSizeInTypeRange(IElement* dataType, double size, int* flags);

// Parts of data types.
bool CheckBaseTypeCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckCompuMethodCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckCompuScaleCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckUnitCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
// A constraint on one side only can still be compatible, namely when it restricts nothing.
bool CheckDataConstraintCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckBaseTypeAgainstPlatformType(int platformTypeId, IElement* baseType, DeviationSet& set,
                                      const ToleranceTable& table);
// This check and the one for data constraints can succeed for the Boolean platform type alone;
// other ids give false.
bool CheckCompuMethodAgainstPlatformType(int platformTypeId, IElement* compuMethod, DeviationSet& set,
                                         const ToleranceTable& table);
bool CheckDataConstraintAgainstPlatformType(int platformTypeId, IElement* constraint, DeviationSet& set,
                                            const ToleranceTable& table);

// Constants, port interfaces, mode groups.
bool CheckConstantCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckModelElementCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
// Tolerances apply to the children of the interface, not to the interface itself: one bit in the
// set makes the answer false.
bool CheckPortInterfaceCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckDataElementCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckCalibrationParameterCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckOperationCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckArgumentCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
// Has no shortcut for identical objects and leaves bits already in the set untouched.
bool CheckApplicationErrorCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckModeDeclarationGroupCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckModeDeclarationCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
bool CheckModeGroupPrototypeCompatibility(IElement* p, IElement* q, DeviationSet& set, const ToleranceTable& table);
