#include "core/bo/model_service_rules.h"

#include "core/bo/compatibility.h"
#include "core/bo/data_type_mapping.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"

namespace {

// A failing model read inside the check counts as not compatible.
bool DataTypesCompatibleForService(IElement* provided, IElement* required) {
  try {
    DeviationSet set;
    return CheckDataTypeCompatibility(provided, required, set, TypeToleranceTable());
  } catch (const mr::com::ComError&) {
    return false;
  }
}

}  // namespace

void InitModelServiceRules() {
  mr::objsrv::SetDataTypeJudge(&DataTypesCompatibleForService);
  InitDataTypeMapping();
}
