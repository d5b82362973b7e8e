#pragma once
// The check before a rename of an element that other elements refer to.
#include "dialogs/framework/dialog_data.h"

// The model moves the references of the referring elements along with the name (their locks
// stay); a read-only referrer would keep a stale reference, so while one refers to the data's
// element the rename is refused: MR_E_READ_ONLY with the message that names the referrers.
void RefuseRenameUnderReadOnlyReferrers(const VDialogData& data);
