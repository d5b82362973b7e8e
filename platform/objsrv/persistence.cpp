/*
 * Holds the process's one persistence object in a function-local static, created on first use, and
 * hands it out as a non-owning pointer.
 */
#include "platform/objsrv/persistence.h"

namespace mr::objsrv {

namespace {
std::shared_ptr<IWorkspacePersistence>& Registered() {
  static std::shared_ptr<IWorkspacePersistence> p;
  return p;
}
}  // namespace

void RegisterPersistence(std::shared_ptr<IWorkspacePersistence> persistence) { Registered() = std::move(persistence); }
IWorkspacePersistence* RegisteredPersistence() { return Registered().get(); }

}  // namespace mr::objsrv
