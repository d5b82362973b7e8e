#include "core/object/neighbours/application_shell.h"
#include "platform/intermediate/intermediate.h"

mr::intermediate::IIntermediateMain* GetIntermediateMainInterface() { return mr::intermediate::GetIntermediateMain(); }
