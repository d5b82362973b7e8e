#pragma once
// Which element kinds can refer to which, and the checks whether an element may be deleted.
//
// The object server answers, per element and kind, which elements of that kind refer to it (for a
// package: which of that kind it holds). RelatedKindTable lists, per kind that may be deleted, the
// kinds whose elements can refer to it, in the order the checks ask; the first kind with a
// referrer is the blocking kind reported.
#include <map>
#include <vector>

#include "platform/com/comptr.h"
#include "core/object/model_fwd.h"

using VKindList = std::vector<int>;
using VKindTable = std::map<int, VKindList>;

const VKindTable& RelatedKindTable();
const VKindTable& SubPackageKindTable();
// The list of a kind (empty for a kind without entry).
const VKindList& RelatedKinds(int kind);
void BuildRelatedKindTable(VKindTable& table);
void BuildSubPackageKindTable(VKindTable& table);

// True when nothing blocks deleting the element as an element of the kind; otherwise false with
// the blocking kind. A null element gives false and leaves the blocking kind as it was. Failing
// model queries raise mr::com::ComError (a missing collection: E_POINTER).
bool CheckDeletable(mr::objsrv::IElement* element, int kind, int& blockingKind);
bool CheckComponentTypeDeletable(mr::objsrv::IElement* element, int& blockingKind);
bool CheckConstantDeletable(mr::objsrv::IElement* element, int& blockingKind);
bool CheckDataTypeDeletable(mr::objsrv::IElement* element, int& blockingKind);
bool CheckModeDeclarationGroupDeletable(mr::objsrv::IElement* element, int& blockingKind);
bool CheckPackageDeletable(mr::objsrv::IElement* element, int& blockingKind);
bool CheckPortInterfaceDeletable(mr::objsrv::IElement* element, int& blockingKind);
bool CheckAddressingMethodDeletable(mr::objsrv::IElement* element, int& blockingKind);
// By the element's own kind for the kinds the library deletes; true with -1 for any other kind.
bool CheckElementDeletable(mr::objsrv::IElement* element, int& blockingKind);
// The kinds CheckElementDeletable decides for.
bool IsDeleteCheckedKind(int kind);

// A new collection of every element that refers to the element (by the kinds of its list), or
// null for a null element or one without model.
mr::com::ComPtr<mr::objsrv::ICollection> CollectReferrers(mr::objsrv::IElement* element);

// The model service check of the items: true when it passed.
bool CheckItemsWithModelService(mr::objsrv::ICollection* items, bool flag);
