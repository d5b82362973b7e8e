#pragma once
// Property sheets of the application data types subsystem.
#include "core/object/neighbours/property_dialogs.h"
MR_PROP_SHEET(VBooleanAppPropSheet)
MR_PROP_SHEET(VStringAppPropSheet)
MR_PROP_SHEET(VNumericAppPropSheet)
MR_PROP_SHEET(VArrayAppPropSheet)
MR_PROP_SHEET(VRecordAppPropSheet)
