#pragma once
// The property sheet of the component types and prototypes subsystem.
#include "core/object/neighbours/property_dialogs.h"
MR_PROP_SHEET(VComponentTypePropSheet)
