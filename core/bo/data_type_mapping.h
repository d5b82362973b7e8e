#pragma once
// The model service's data type mapping: which implementation data type an application data
// type is mapped to, how a new one is made, and the update that completes the mapping of an ECU
// project in one run. The rules are in docs/model-service-rules.md, "Data type mapping".
#include <QString>

#include "core/constants/report_constants.h"
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
class IModel;
class IDataTypeMappingService;
}  // namespace mr::objsrv

// The platform types' package (kPlatformImplementationTypesPackage) and the names of the package
// and the mapping set that new types and maps go to when the workspace names none
// (kDefaultImplementationTypePackage, kDefaultDataTypeMappingSetName) are those of
// core/constants/report_constants.h.
// The package of that set when the workspace names no package for mapping sets.
inline constexpr char kNewDataTypeMappingSetPackage[] = "DataTypeMappingSets";
// The first line of the update's report file; an existing file is replaced only when it is one.
inline constexpr char kDataTypeMappingReportHeader[] = "# Data type mapping";

HRESULT MakeDataTypeMappingService(mr::objsrv::IModel* model, mr::com::ComPtr<mr::objsrv::IDataTypeMappingService>* out);

// Primitive: not a string and not of the array, record or union group (the mapping dialog's
// sense: such a type is mapped onto a platform type or a type reference to one).
bool IsPrimitiveApplicationType(mr::objsrv::IElement* applicationType);

// The update: see IElementAccessUpdate. Settings keys (case-sensitive, "Key=Value" lines, "#"
// starts a comment): TypeChoice (PlatformTypes or CustomTypes), CreatePrimitiveTypes,
// CreateComplexTypes, PreferInteger (1/0, true/false), Prefix, Postfix, ImplementationPackage
// and PlatformPackage (package paths).
HRESULT RunDataTypeMappingUpdate(mr::objsrv::IModel* model, const QString& project, const QString& settings,
                                 bool replaceIncompatible, const QString& mappingSet, const QString& report,
                                 QByteArray* reportText);

// Registers the service and the update with the model service (InitModelServiceRules does it).
void InitDataTypeMapping();
