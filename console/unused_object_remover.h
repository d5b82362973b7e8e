#pragma once
// Removal of unused model elements (MRWspChecker -ru): decides kind by kind which top-level
// elements nothing uses, deletes the deletable ones and, when iterative, repeats until a deletion
// makes no further element unused. Server failures throw ComError; elements deleted before stay
// deleted in the model (the caller then does not save).
#include <QList>
#include <QSet>
#include <QString>

#include "platform/com/comptr.h"
#include "core/object/model_fwd.h"

// The remover's user: told of each deletion and of the end of each pass that made new elements
// unused.
class IDeleteNotification {
 public:
  virtual ~IDeleteNotification() = default;
  // Just before the element is deleted.
  virtual void OnDelete(mr::objsrv::IElement* element) = 0;
  virtual void OnPassFinished() = 0;
};

struct RemoverOptions {
  bool iterative = false;                 // -ri
  bool includeLocked = false;             // -il
  bool omitMappingSetReferences = false;  // -od
};

class VUnusedObjectRemover {
 public:
  VUnusedObjectRemover(mr::com::ComPtr<mr::objsrv::IModel> server, IDeleteNotification* target, QList<int> kinds,
                       RemoverOptions options);
  ~VUnusedObjectRemover();

  bool Run();

 private:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;

  bool CollectCandidates(bool omit, bool includeLocked);
  bool RemoveOnce();
  bool RemoveIteratively(bool omit, bool includeLocked);
  QSet<QString> SnapshotCandidates() const;
  void AddCandidate(const ElementPtr& element);

  mr::com::ComPtr<mr::objsrv::IModel> server_;
  QList<ElementPtr> candidates_;
  QSet<QString> candidateKeys_;  // a kind named twice lists an element once
  RemoverOptions options_;
  QList<int> kinds_;
  IDeleteNotification* target_;
};
