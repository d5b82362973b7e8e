#pragma once
// The property sheet of the port prototypes subsystem.
#include "core/object/neighbours/property_dialogs.h"
MR_PROP_SHEET(VPortPrototypePropSheet)
