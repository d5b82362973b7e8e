#include "dialogs/usage/usage_dialogs.h"

#include "core/object/neighbours/other_dialogs.h"
#include "dialogs/settings/message_filter_sheet.h"
#include "dialogs/usage/duplicate_uuids_dialog.h"
#include "dialogs/usage/object_usage_dialog.h"
#include "dialogs/usage/unused_objects_dialog.h"

void InitUsageDialogs() {
  VOtherDialogHooks hooks;
  hooks.objectUsage = [](VModelObject* element, VWindowHandle parent) {
    VObjectUsageDialog dialog(element, static_cast<QWidget*>(parent));
    return dialog.DoModal();
  };
  hooks.unusedObjects = [](const std::vector<int>& kinds, const VUnusedObjectFilter& filter, VWindowHandle parent) {
    VUnusedObjectDlg dialog(VUnusedObjectDlgData(kinds, filter), static_cast<QWidget*>(parent));
    return dialog.DoModal();
  };
  hooks.duplicateUuids = [](VWindowHandle parent) {
    VDuplicateUUIDsDlg dialog(VDuplicateUUIDsDlgData(), static_cast<QWidget*>(parent));
    return dialog.DoModal();
  };
  hooks.checkMessageFilter = [](const std::function<void()>& refreshList, VWindowHandle parent) {
    VCheckInfoMessageFilterPropSheet sheet(refreshList, static_cast<QWidget*>(parent));
    return sheet.DoModal();
  };
  SetOtherDialogHooks(std::move(hooks));
}
