#pragma once
// The invalid value of the data type pages as constant dialog data of one of six kinds: the
// single-value kinds textual (0), numeric (1) and application value (5) of
// dialogs/constants/constant_dlg_data.h, and the least forms of the array (2), record (3) and
// reference (4) values of dialogs/element_dialog_data.h.
#include <QString>

#include "core/bo/data_type_categories.h"
#include "dialogs/constants/constant_dlg_data.h"

// The value kind of constant dialog data by its class (-1 for none or another class).
int ConstantKindOfClass(const VDialogData* constant);
// New constant dialog data of the kind's class on the configuration (null outside 0 to 5).
VSmartPtr<VDialogData> MakeConstantDlgData(int constantKind, const VSmartPtr<VDialogConfig>& config);
// What the row shows of a constant: the value text of the text kinds, the referenced constant's
// name, or the kind's name for array and record values.
QString ConstantDisplayText(const VDialogData* constant);
