/*
 * Sets up the invalid value page for the primitive kinds: the display format edit gets its mask
 * once, at construction, and the page base learns from the dialog data what the invalid value is
 * based on.
 */
#include "dialogs/datatypes/primitive_app_page.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/library_items.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"


VPrimitiveAppPropPage::VPrimitiveAppPropPage(VSmartPtr<VDialogData> data, int templateId,
                                             std::span<const VControlSpec> controls, int nameEdit)
    : VInvalidValuePageOf(std::move(data), templateId, tr("Properties"), controls, nameEdit) {
  // A control list without this masked edit is accepted; the mask is then skipped.
  if (VMaskedControlImpl* format = MaskedEdit(kDisplayFormatEdit)) SetDisplayFormatMask(*format);
}

// Reads the data at each call, so a compu method chosen meanwhile counts. It may be null.
bool VPrimitiveAppPropPage::InvalidValueBasis(VPrimitiveAppDlgData& data, int* category,
                                              VSmartPtr<VDataItemDlgData>* compuMethod) {
  *category = data.Category();
  *compuMethod = data.GetCompuMethod();
  return true;
}
