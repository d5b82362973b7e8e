#pragma once
// Property sheets of the implementation data types and type mappings subsystem.
#include "core/object/neighbours/property_dialogs.h"
MR_PROP_SHEET(VNumericImplPropSheet)
MR_PROP_SHEET(VArrayImplPropSheet)
MR_PROP_SHEET(VRecordImplPropSheet)
MR_PROP_SHEET(VTypeReferencePropSheet)
MR_PROP_SHEET(VDataReferencePropSheet)
