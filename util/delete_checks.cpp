/*
 * Decides whether a model element may be deleted by looking for elements that still refer to it,
 * and gives the kind of the first obstacle as a number. A table built on first use lists, for an
 * element's kind, the referring kinds that hold it. CheckDeletable does the work and comes back to
 * itself for sub-packages and for a data type's single axis entry; the fixed-kind functions and
 * CheckElementDeletable lead into it. CollectReferrers reads the same table but gathers the
 * referrers instead of stopping at the first.
 */
#include "util/delete_checks.h"

#include <algorithm>

#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "util/model_service_check.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using namespace mr::objsrv;

namespace {

constexpr int kConstant = 63;
constexpr int kDataType = 62;
constexpr int kPackage = 243;
constexpr int kAxisDefinition = 327;
constexpr int kAxisEntry = 326;

// A null collection or a failed call throws, so a returned 0 really means an empty collection.
int CountOf(ICollection* c) {
  if (!c) mr::com::ThrowComError(E_POINTER);
  int n = 0;
  ThrowIfFailed(c->GetCount(&n));
  return n;
}

// Callers count from 1 up to and including the collection's count. The call may succeed and still
// leave the element null, so callers test the result.
ComPtr<IElement> ItemOf(ICollection* c, int i) {
  ComPtr<IElement> e;
  ThrowIfFailed(c->GetItem(i, &e));
  return e;
}

// A call that succeeds but gives no collection is raised as E_POINTER, so callers can use the
// result without a null test.
ComPtr<ICollection> ReferrersOfKind(IElement* e, int kind) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetReferrersOfKind(kind, &c));
  if (!c) mr::com::ThrowComError(E_POINTER);
  return c;
}

// The single axis entry of a data type defined by one axis: the definition element (kind 327)
// and its only member of kind 326; null otherwise.
ComPtr<IElement> SingleAxisEntry(IElement* dataType) {
  ComPtr<ICollection> definitions;
  // A failure to list the children counts as "no single axis", and the caller goes on with its
  // plain referrer check. Failures inside CountOf and ItemOf still throw.
  if (FAILED(dataType->GetChildrenOfKind(kAxisDefinition, &definitions)) || !definitions) return nullptr;
  int n = 0;
  if (FAILED(definitions->GetCount(&n)) || n < 1) return nullptr;
  ComPtr<IElement> definition = ItemOf(definitions.Get(), 1);
  if (!definition) return nullptr;
  ComPtr<ICollection> members;
  if (FAILED(definition->GetChildrenOfKind(kAxisEntry, &members)) || !members) return nullptr;
  if (CountOf(members.Get()) != 1) return nullptr;
  ComPtr<IElement> member = ItemOf(members.Get(), 1);
  if (!member || bo::ModelTypeIdOrThrow(member.Get()) != kAxisEntry) return nullptr;
  return member;
}

// The kinds CheckElementDeletable really checks. The related-kind table has more keys than this:
// 71, for instance, has a list there but passes CheckElementDeletable unexamined, and 326 is
// checked only through its data type.
constexpr int kDeleteCheckedKinds[] = {62,  63,  70,  72,  106, 210, 243, 247, 248, 249, 263,
                                       264, 270, 277, 278, 308, 313, 314, 315, 317, 344};

}  // namespace

void BuildRelatedKindTable(VKindTable& t) {
  // The order within a list matters: CheckDeletable reports the first kind that has referrers.
  // Kinds are appended, so filling the same table twice would double them. An empty list has the
  // same effect as a missing key, since RelatedKinds answers both with no kinds.
  auto add = [&t](int key, std::initializer_list<int> kinds) {
    VKindList& list = t[key];
    list.insert(list.end(), kinds);
  };
  add(62, {63, 71, 162, 201, 185, 198, 199, 194, 9, 274, 258, 276, 269, 267, 265, 256, 262, 325, 326, 327});
  add(63, {79, 185, 198, 201, 9, 273, 192, 237, 63, 271, 71, 150, 199});
  add(70, {78, 309, 277});
  add(71, {118, 218, 164, 352, 239, 279, 275, 79, 46});
  add(72, {103});
  add(78, {280, 239});
  add(103, {});
  add(106, {});
  add(161, {172, 197, 165});
  add(198, {});
  add(201, {237, 279});
  add(209, {215, 213});
  add(210, {211, 265});
  add(211, {268, 215, 216, 214, 212, 213});
  add(243, {72, 62, 63, 210, 70, 106, 9, 55, 238, 167, 247, 277, 278, 249, 270, 263, 264, 308, 248, 313,
            314, 316, 317, 64, 65, 187, 73, 74, 195, 272});
  add(247, {276, 255, 253, 244});
  add(248, {249, 254, 9, 63});
  add(249, {252, 254, 255, 253, 262, 9, 317, 244});
  add(263, {252, 201, 71, 254, 255, 9});
  add(264, {269, 72});
  add(270, {271});
  add(277, {280});
  add(278, {});
  add(308, {});
  add(309, {});
  add(313, {106});
  add(314, {313});
  add(315, {314});
  add(317, {316, 318});
  add(324, {});
  add(326, {326});
  add(344, {201, 199, 274, 198});
}

void BuildSubPackageKindTable(VKindTable& t) { t[kPackage].push_back(kPackage); }

// The table is filled on the first call and then shared unchanged, so the references RelatedKinds
// hands out stay valid between calls.
const VKindTable& RelatedKindTable() {
  static const VKindTable table = [] {
    VKindTable t;
    BuildRelatedKindTable(t);
    return t;
  }();
  return table;
}

const VKindTable& SubPackageKindTable() {
  static const VKindTable table = [] {
    VKindTable t;
    BuildSubPackageKindTable(t);
    return t;
  }();
  return table;
}

const VKindList& RelatedKinds(int kind) {
  static const VKindList none;
  const auto it = RelatedKindTable().find(kind);
  return it == RelatedKindTable().end() ? none : it->second;
}

// True means nothing was found that holds the element, and blockingKind is then -1. A null element
// gives false and leaves blockingKind as the caller had it. Failed model calls throw, apart from
// those SingleAxisEntry reads as "no axis". The kind comes from the caller and selects the rules.
bool CheckDeletable(IElement* element, int kind, int& blockingKind) {
  if (!element) return false;
  blockingKind = -1;

  // This scan runs before the general one, so a constant held by a 150 or 192 is reported with its
  // own kind 63, although both kinds also stand in the list for 63.
  if (kind == kConstant && bo::ModelTypeIdOrThrow(element) == kConstant) {
    ComPtr<ICollection> all;
    ThrowIfFailed(element->GetAllReferrers(&all));
    const int n = CountOf(all.Get());
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> r = ItemOf(all.Get(), i);
      if (!r) mr::com::ThrowComError(E_POINTER);
      const int k = bo::ModelTypeIdOrThrow(r.Get());
      if (k == 150 || k == 192) {
        blockingKind = kConstant;
        return false;
      }
    }
  }

  if (kind == kPackage) {
    // The result of find is used without a test because BuildSubPackageKindTable always enters
    // this key.
    const auto sub = SubPackageKindTable().find(kPackage);
    for (int s : sub->second) {
      ComPtr<ICollection> children;
      ThrowIfFailed(element->GetChildrenOfKind(s, &children));
      const int n = CountOf(children.Get());
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> child = ItemOf(children.Get(), i);
        if (!child) continue;
        // Set before the descent so that a failure at any depth is reported as 243. The kind that
        // blocked the inner package lands in scratch and is dropped.
        blockingKind = kPackage;
        int scratch = -1;
        if (!CheckPackageDeletable(child.Get(), scratch)) return false;
      }
    }
    // Undoes the value set in the loop; without this a deletable package with sub-packages would
    // come back as true with 243.
    blockingKind = -1;
  }

  if (kind == kDataType) {
    // A data type defined by a single axis is held by what refers to that axis.
    if (ComPtr<IElement> axis = SingleAxisEntry(element)) {
      // Here blockingKind keeps what the inner call found. The list for 326 holds just 326, so a
      // data type whose axis is referred to by another axis entry is reported as blocked by 326.
      if (!CheckDeletable(axis.Get(), kAxisEntry, blockingKind)) return false;
    }
    blockingKind = -1;
  }

  // The first kind with a referrer ends the search. For a data type (62) referred to by kinds 71
  // and 63 the answer is 63, because 63 comes first in its list.
  for (int r : RelatedKinds(kind)) {
    ComPtr<ICollection> referrers = ReferrersOfKind(element, r);
    if (CountOf(referrers.Get()) > 0) {
      blockingKind = r;
      return false;
    }
  }
  return true;
}

// The kind is fixed by the function's name and not read from the element, so the caller must pass
// an element of that kind. CheckDeletable descends into sub-packages through the package function
// made here.
#define MR_KIND_FIXED_CHECK(name, kind) \
  bool name(IElement* element, int& blockingKind) { \
    return element ? CheckDeletable(element, kind, blockingKind) : false; \
  }
MR_KIND_FIXED_CHECK(CheckComponentTypeDeletable, 72)
MR_KIND_FIXED_CHECK(CheckConstantDeletable, 63)
MR_KIND_FIXED_CHECK(CheckDataTypeDeletable, 62)
MR_KIND_FIXED_CHECK(CheckModeDeclarationGroupDeletable, 210)
MR_KIND_FIXED_CHECK(CheckPackageDeletable, 243)
MR_KIND_FIXED_CHECK(CheckPortInterfaceDeletable, 70)
MR_KIND_FIXED_CHECK(CheckAddressingMethodDeletable, 344)
#undef MR_KIND_FIXED_CHECK

bool IsDeleteCheckedKind(int kind) {
  return std::find(std::begin(kDeleteCheckedKinds), std::end(kDeleteCheckedKinds), kind) !=
         std::end(kDeleteCheckedKinds);
}

// Reads the kind from the element itself. A kind outside kDeleteCheckedKinds is reported as
// deletable without asking for its referrers.
bool CheckElementDeletable(IElement* element, int& blockingKind) {
  if (!element) return false;
  const int kind = bo::ModelTypeIdOrThrow(element);
  if (IsDeleteCheckedKind(kind)) return CheckDeletable(element, kind, blockingKind);
  blockingKind = -1;
  return true;
}

// Gives null for a null element or when no service, model or collection is to be had; an element
// without referrers gives an empty collection instead. Referrers of a data type's axis entry or of
// sub-packages, which CheckDeletable also considers, are not gathered.
ComPtr<ICollection> CollectReferrers(IElement* element) {
  if (!element) return nullptr;
  ComPtr<IModelService> service;
  ThrowIfFailed(element->GetOwnerModel(&service));
  if (!service) return nullptr;
  ComPtr<IModel> model;
  ThrowIfFailed(service->GetModel(&model));
  if (!model) return nullptr;
  ComPtr<ICollection> result;
  ThrowIfFailed(model->CreateCollection(&result));
  if (!result) return nullptr;
  for (int r : RelatedKinds(bo::ModelTypeIdOrThrow(element))) {
    ComPtr<ICollection> referrers = ReferrersOfKind(element, r);
    if (CountOf(referrers.Get()) > 0) ThrowIfFailed(result->Append(referrers.Get()));
  }
  return result;
}

bool CheckItemsWithModelService(ICollection* items, bool flag) {
  return RunModelServiceCheck(items, flag, false);
}
