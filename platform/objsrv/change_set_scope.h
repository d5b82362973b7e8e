#pragma once
// A multi-step write as one change set: Commit() applies it (one batch of events), and a scope
// left without a commit (an exception, or an early return after a failed step) reverts it, so
// the model is as it was before the first step.

#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

class ChangeSetScope {
 public:
  explicit ChangeSetScope(IModel* model) : model_(model) {
    if (model_) begun_ = SUCCEEDED(model_->BeginChangeSet());
  }
  ChangeSetScope(const ChangeSetScope&) = delete;
  ChangeSetScope& operator=(const ChangeSetScope&) = delete;
  ~ChangeSetScope() {
    if (begun_) model_->RevertChangeSet();
  }

  // False when no set could be opened; the caller must not write then.
  bool IsOpen() const { return begun_; }

  HRESULT Commit() {
    if (!begun_) return E_UNEXPECTED;
    begun_ = false;
    return model_->CommitChangeSet();
  }
  HRESULT Revert() {
    if (!begun_) return S_FALSE;
    begun_ = false;
    return model_->RevertChangeSet();
  }

 private:
  IModel* model_;
  bool begun_ = false;
};

}  // namespace mr::objsrv
