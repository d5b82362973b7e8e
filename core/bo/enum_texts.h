#pragma once
// Fixed words of integer properties (time unit, access kind, interface kind, ...) and the value
// text of a constant.
#include <cstdint>

#include <QString>

#include "platform/com/hresult.h"

namespace mr::objsrv {
class IConstant;
}

const QString& GetYesNoText(const VARIANT_BOOL* value);
const QString& GetTimeUnitText(const std::int32_t* value);
const QString& GetAccessKindText(const std::int32_t* value);
const QString& GetPortInterfaceKindText(const std::int32_t* value);
const QString& GetTypeUsageText(const std::int32_t* value);
const QString& GetE2EProfileText(const std::int32_t* value);
const QString& GetConstantKindText(const std::int32_t* value);
const QString& GetValueKindText(const std::int32_t* value);
const QString& GetSwImplPolicyText(const std::int32_t* value);
const QString& GetMappingDirectionText(const std::int32_t* value);
const QString& GetTransformerKindText(const std::int32_t* value);
