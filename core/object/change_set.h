#pragma once
// A multi-step write of the core object layer as one change set of the data manager's model:
// the steps are applied together when the write returns, and reverted when it throws or, for a
// write that answers a bool, when it answers false. So a failing repair, a cancelled question
// or a failing entry of a paste leaves the model as it was. A write that runs inside a set
// somebody else opened is a set nested in it: giving up takes back its own steps only, and its
// commit joins the outer set, which its owner commits or reverts. A model that cannot open the
// set refuses the write (a ComError), before any step is made.
#include <type_traits>

#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"

template <class Write>
auto RunInChangeSet(Write&& write) -> decltype(write()) {
  mr::com::ComPtr<VModel> model = GetDataManager()->GetModel();
  mr::objsrv::ChangeSetScope scope(model.Get());
  // A model that refuses to open a set refuses the write, with the model's reason, as the sheets'
  // writes do (WriteInOneChangeSet): nothing is written outside a set. Without a model there is
  // nothing to guard.
  if (model && !scope.IsOpen()) mr::com::ThrowIfFailed(E_FAIL);
  using Result = decltype(write());
  if constexpr (std::is_void_v<Result>) {
    write();
    if (scope.IsOpen()) mr::com::ThrowIfFailed(scope.Commit());
  } else {
    auto result = write();
    if constexpr (std::is_same_v<std::remove_cvref_t<Result>, bool>) {
      if (!result) return result;  // the scope reverts what the write did before it gave up
    }
    if (scope.IsOpen()) mr::com::ThrowIfFailed(scope.Commit());
    return result;
  }
}
