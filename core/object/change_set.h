#pragma once
// A multi-step write of the core object layer as one change set of the data manager's model:
// the steps are applied together when the write returns and reverted when it throws, so a
// failing repair or a failing entry of a paste leaves the model as it was. A write that runs
// inside a set somebody else opened belongs to that set and leaves commit and revert to it.
#include <type_traits>

#include "core/object/data_manager.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/change_set_scope.h"

template <class Write>
auto RunInChangeSet(Write&& write) -> decltype(write()) {
  mr::com::ComPtr<VModel> model = GetDataManager()->GetModel();
  mr::objsrv::ChangeSetScope scope(model.Get());
  // The set that could not be opened is the outer one already open: its refusal is no error.
  if (model && !scope.IsOpen()) mr::com::ClearErrorInfo();
  if constexpr (std::is_void_v<decltype(write())>) {
    write();
    if (scope.IsOpen()) mr::com::ThrowIfFailed(scope.Commit());
  } else {
    auto result = write();
    if (scope.IsOpen()) mr::com::ThrowIfFailed(scope.Commit());
    return result;
  }
}
