#pragma once
// The ECU project sheet of the signals, connectors and ECU dialogs subsystem.
#include "core/object/neighbours/property_dialogs.h"
MR_PROP_SHEET(VECUProjectPropSheet)
