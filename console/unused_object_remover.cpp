#include "console/unused_object_remover.h"

#include <utility>

#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util_model/unused_elements.h"

using namespace model_names;
using mr::objsrv::IPackageableElement;

namespace {

// A flag of a packageable element (false for any other element).
bool PackageableFlag(IElement* e, HRESULT (IPackageableElement::*read)(VARIANT_BOOL*)) {
  ComPtr<IPackageableElement> p = ComPtr<IElement>(e).As<IPackageableElement>();
  if (!p) return false;
  VARIANT_BOOL flag = VARIANT_FALSE;
  ThrowIfFailed((p.Get()->*read)(&flag));
  return flag == VARIANT_TRUE;
}

bool IsLocked(IElement* e) { return PackageableFlag(e, &IPackageableElement::GetLocked); }
bool IsReadOnly(IElement* e) { return PackageableFlag(e, &IPackageableElement::GetReadOnly); }

}  // namespace

VUnusedObjectRemover::VUnusedObjectRemover(ComPtr<mr::objsrv::IModel> server, IDeleteNotification* target,
                                           QList<int> kinds, RemoverOptions options)
    : server_(std::move(server)), options_(options), kinds_(std::move(kinds)), target_(target) {}

VUnusedObjectRemover::~VUnusedObjectRemover() = default;

bool VUnusedObjectRemover::Run() {
  if (!server_) return false;
  if (kinds_.isEmpty()) return true;
  // One change set: a refused deletion leaves the model as it was before the first one.
  mr::objsrv::ChangeSetScope changes(server_.Get());
  if (!changes.IsOpen()) return false;
  CollectCandidates(options_.omitMappingSetReferences, options_.includeLocked);
  if (options_.iterative) RemoveIteratively(options_.omitMappingSetReferences, options_.includeLocked);
  else RemoveOnce();
  ThrowIfFailed(changes.Commit());
  return true;
}

void VUnusedObjectRemover::AddCandidate(const ElementPtr& element) {
  const QString key = bo::KeyOrThrow(element.Get());
  if (candidateKeys_.contains(key)) return;
  candidateKeys_.insert(key);
  candidates_.append(element);
}

bool VUnusedObjectRemover::CollectCandidates(bool omit, bool includeLocked) {
  candidates_.clear();
  candidateKeys_.clear();
  VUnusedSearchOptions search;
  search.ignoreMappingReferences = omit;
  search.includeLocked = includeLocked;
  for (const ElementPtr& e : FindUnusedElements(server_.Get(), kinds_, search)) AddCandidate(e);
  return true;
}

bool VUnusedObjectRemover::RemoveOnce() {
  for (qsizetype i = 0; i < candidates_.size();) {
    ComPtr<IElement> e = candidates_[i];
    // Read-only elements stay silently; so do locked ones that -il did not ask for (a locked
    // blueprint or mapping set).
    const bool locked = IsLocked(e.Get());
    if (IsReadOnly(e.Get()) || (locked && !options_.includeLocked)) {
      ++i;
      continue;
    }
    // -il includes locked elements: the lock is lifted before the deletion. A lock-protected
    // element refuses that, and the refusal ends the removal with the server's message.
    if (locked) {
      ComPtr<IPackageableElement> p = e.As<IPackageableElement>();
      ThrowIfFailed(p->SetLocked(VARIANT_FALSE));
    }
    if (target_) target_->OnDelete(e.Get());
    candidates_.removeAt(i);
    candidateKeys_.remove(bo::KeyOrThrow(e.Get()));
    ThrowIfFailed(e->Delete());
  }
  return true;
}

QSet<QString> VUnusedObjectRemover::SnapshotCandidates() const { return candidateKeys_; }

bool VUnusedObjectRemover::RemoveIteratively(bool omit, bool includeLocked) {
  for (;;) {
    RemoveOnce();
    const QSet<QString> before = SnapshotCandidates();
    CollectCandidates(omit, includeLocked);
    const QSet<QString> after = SnapshotCandidates();
    if (before.contains(after)) return true;
    if (target_) target_->OnPassFinished();
  }
}
