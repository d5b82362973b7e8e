#pragma once
// The platform types (boolean, uint8 ... float64), their table, the candidates that a value
// range or a base type suggests, and the integer value range of a data type.
#include <cstdint>
#include <map>

#include <QString>

#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

// The largest finite float32 value: the range a float32 platform type can hold.
constexpr double kFloat32Max = 3.4028234663852886e38;

namespace mr::objsrv {
class IElement;
}

namespace PlatformType {
enum : int {
  kNone = 0,
  kBoolean = 1,
  kUint8 = 2,
  kUint16 = 3,
  kUint32 = 4,
  kSint8 = 5,
  kSint16 = 6,
  kSint32 = 7,
  kFloat32 = 8,
  kFloat64 = 9,
  kUint64 = 10,
  kSint64 = 11,
};
}

// Key 0 the chosen platform type, 1 boolean, 2 unsigned, 3 signed, 4 floating point.
using PlatformTypeCandidates = std::map<int, int>;

struct PlatformTypeEntry {
  int group;
  int id;
};
// Platform type name to (group, id); one lookup per name, case-sensitive.
const PlatformTypeEntry* FindPlatformTypeByName(const QString& name);

HRESULT GetPlatformTypeName(int id, QString* name);
int GetPlatformTypeGroup(int id);
HRESULT GetPlatformTypeEncoding(int id, int* encoding);
HRESULT GetPlatformTypeBitSize(int id, int* bits);
int GetPlatformTypeIdForEncoding(int encoding, int bitSize);
int GetBaseTypePlatformId(mr::objsrv::IElement* baseType);
HRESULT IsPlatformTypeByName(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsIntegerLikeType(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
// The base type the detail of an implementation value type refers to (null when it refers to
// none): S_OK once read, S_FALSE for a type without a detail, E_NOINTERFACE for a detail of
// another kind. The detail itself goes to *detail where one is asked for.
HRESULT GetImplementationValueBaseType(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* base,
                                       mr::com::ComPtr<mr::objsrv::IElement>* detail = nullptr);
HRESULT GetPlatformTypeInfo(mr::objsrv::IElement* dataType, VARIANT_BOOL* isPlatformType, int* group, int* id);
HRESULT GetPlatformTypeCandidates(mr::objsrv::IElement* dataType, PlatformTypeCandidates& candidates);
void AddRangeCandidates(double lower, bool lowerIncluded, double upper, bool upperIncluded,
                        PlatformTypeCandidates& candidates);
bool IsRangeEncoding(int encoding);
HRESULT GetIntegerValueRange(mr::objsrv::IElement* dataType, int* encoding, double* minimum, double* maximum);
