#pragma once
// Answers whether anything refers to an element, for many elements of one model, without asking
// the object server per element and kind: it reads all elements of a kind once, asks each what it
// refers to and records the reverse relation. The kinds scanned are those RelatedKindTable names
// for the kinds asked about (and, in turn, for the kinds of the referring elements met), each at
// most once. The index does not notice changes made after it has scanned.
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>

#include "platform/com/comptr.h"
#include "core/object/delete_checks.h"
#include "core/object/model_fwd.h"

class VReferrerIndex {
 public:
  // The model may be null (then nothing is ever scanned).
  explicit VReferrerIndex(mr::objsrv::IModel* model);
  VReferrerIndex(const VReferrerIndex&) = delete;
  VReferrerIndex& operator=(const VReferrerIndex&) = delete;
  ~VReferrerIndex();

  // True when no referrer of the element is known after the scans the question starts; otherwise
  // false with the kind of one referrer (-1 when that referrer is null). A null element gives
  // false and leaves the output alone; an element of a kind the index does not decide for gives
  // true with -1. Failing model queries raise mr::com::ComError.
  bool IsUnreferenced(mr::objsrv::IElement* element, int& blockingKind);
  bool IsUnreferencedOfKind(int kind, mr::objsrv::IElement* element, int& blockingKind);
  void ScanKind(int kind);
  void ScanKinds(const VKindList& kinds);

  // The kinds the index decides for.
  static bool IsIndexedKind(int kind);

 private:
  struct Referrers {
    std::vector<mr::com::ComPtr<mr::objsrv::IElement>> elements;  // in the order found; may hold null
    QHash<QString, int> keys;                                     // identity key -> position
  };
  void AddReferrer(mr::objsrv::IElement* referred, mr::objsrv::IElement* holder);

  std::unordered_map<QString, Referrers> referrers_;  // node-based: entries stay put while scans insert
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> held_;  // the referred elements, kept alive
  std::set<int> scannedKinds_;
  std::set<int> expandedKinds_;
  mr::com::ComPtr<mr::objsrv::IModel> model_;
};
