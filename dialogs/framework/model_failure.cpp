#include "dialogs/framework/model_failure.h"

#include "platform/com/comerror.h"
#include "util/app_message_box.h"
#include "util/message_box_codes.h"

bool RunShowingModelFailure(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONERROR);
    return false;
  }
}
