#pragma once
// A value held by another element (an invalid value, an element of an array or record constant)
// as constant dialog data of one of six kinds of dialogs/constants: textual (0), numeric (1),
// array (2), record (3), reference (4) and application value (5).
#include <QString>

#include "core/bo/data_type_categories.h"
#include "dialogs/constants/constant_dlg_data.h"

// The value kind of constant dialog data by its class (-1 for none or another class).
int ConstantKindOfClass(const VDialogData* constant);
// New constant dialog data of the kind's class on the configuration (null outside 0 to 5).
VSmartPtr<VDialogData> MakeConstantDlgData(int constantKind, const VSmartPtr<VDialogConfig>& config);
// Constant dialog data on the configuration bound to the model's value and loaded from it (null
// for none or a kind outside 0 to 5).
VSmartPtr<VDialogData> LoadConstantValue(mr::objsrv::IElement* value, const VSmartPtr<VConstantDlgConfig>& config);
// Writes the constant into the model's value, which is of the constant's kind.
void StoreConstantValue(mr::objsrv::IElement* value, VDialogData* constant);
// Writes the constant as the init value of its holder (a typed element or a com spec): into the
// holder's value when it has one (given its kind first), else into a new one of the object
// server's kind valueKind (-1: the init value). Returns the value.
mr::com::ComPtr<mr::objsrv::IElement> StoreInitValue(mr::objsrv::IElement* holder,
                                                     mr::com::ComPtr<mr::objsrv::IElement> value, int constantKind,
                                                     VDialogData* constant, int valueKind = -1);
// What the row shows of a constant: the value text of the text kinds, the referenced constant's
// name, or the kind's name for array and record values.
QString ConstantDisplayText(const VDialogData* constant);
