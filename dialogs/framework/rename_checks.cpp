/*
 * Stops a rename by throwing when the data reports read-only referrers; with none it simply
 * returns.
 */
#include "dialogs/framework/rename_checks.h"

#include <QStringList>

#include "platform/com/comerror.h"
#include "platform/com/hresult.h"

void RefuseRenameUnderReadOnlyReferrers(const VDialogData& data) {
  const QStringList readOnly = data.ReadOnlyReferrerPaths();
  if (!readOnly.isEmpty())
    throw mr::com::ComError(MR_E_READ_ONLY, VDialogData::ReadOnlyReferencesText(data.GetName(), readOnly));
}
