#pragma once
// Value texts converted through compu methods: scale identifiers of texttables, the range test
// of one compu scale, and boolean value texts.
#include <cstdint>

#include <QString>

#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

// Directions of a scale's formula: forward v * factor + offset, backward the inverse.
enum class ScaleDirection { Backward, Forward };

HRESULT GetCompuScaleIdentifier(mr::objsrv::IElement* scale, QString* identifier);
HRESULT IsValueInCompuScale(double value, mr::objsrv::IElement* scale, VARIANT_BOOL* answer);
HRESULT ConvertValueByCompuScales(int category, ScaleDirection direction, const QString* text,
                                  mr::objsrv::IElement* compuContent, double* result);
HRESULT ConvertValueTextToInternal(const QString& text, mr::objsrv::IElement* compuMethod, int index, QString* out);
HRESULT ConvertValueTextToPhysical(const QString& text, mr::objsrv::IElement* compuMethod, int index, QString* out);
HRESULT HasPhysToInternalScales(mr::objsrv::IElement* compuMethod, VARIANT_BOOL* answer);
HRESULT FindValueByScaleIdentifier(const QString& text, mr::objsrv::IElement* compuMethod, int index,
                                   VARIANT_BOOL* found, double* value);
HRESULT FindScaleIdentifierByValue(mr::objsrv::IElement* compuContent, std::int64_t value, QString* identifier);
HRESULT IsCompuMethodAllowedForDataType(mr::objsrv::IElement* compuMethod, mr::objsrv::IElement* dataType,
                                        VARIANT_BOOL* answer);
// Upper-cases the text in place (callers pass copies they may lose) and tests it.
HRESULT IsBooleanValueText(QString& text, VARIANT_BOOL* answer);
