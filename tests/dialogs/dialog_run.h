#pragma once
// Works a dialog as a user would between its start and its end, without a modal loop: its
// initialisation, then what the test does with it. The answer is the result the dialog ended
// with (IDCANCEL when the test did not end it, or ended it as rejected).
#include "core/object/neighbours/window_foundation.h"

template <class Dialog, class Work>
int RunDialog(Dialog& dialog, const Work& work) {
  dialog.OnInitDialog();
  if (work) work(&dialog);
  return dialog.result() == 0 ? IDCANCEL : dialog.result();
}
