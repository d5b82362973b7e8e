#pragma once
// Property sheets of the port interfaces and interface mappings subsystem.
#include "core/object/neighbours/property_dialogs.h"
MR_PROP_SHEET(VPortInterfacePropSheet)
MR_PROP_SHEET(VCSPortInterfacePropSheet)
MR_PROP_SHEET(VCalibrationPortInterfacePropSheet)
MR_PROP_SHEET(VTriggerPortInterfacePropSheet)
MR_PROP_SHEET(VModeDeclarationGroupPropSheet)
