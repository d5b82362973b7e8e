#pragma once
// Default names of the data type mapping dialog, file names of the report runner and its design,
// HTML fragments of the report writer and the configurator program below an installation folder.
#include <QString>

#include "core/constants/text_constants.h"

inline const QString kDefaultDataTypeMappingSetName = QStringLiteral("DataTypeMappings_PNT");
inline const QString kDefaultImplementationTypePackage = QStringLiteral("ImplementationDataTypes_PNT");
// The package the data type mapping dialog offers as the platform types' when it exists.
inline const QString& kPlatformImplementationTypesPackage = kAutosarPlatformTypesPath;

// Appended to the runner's and the design's folder. Program names carry no ".exe" here, and the
// design is the runner's XSL transformation.
inline const QString kReportRunnerFile = QStringLiteral("/rg");
inline const QString kReportDesignFile = QStringLiteral("/01_MerovanPNT_Report_AR4.xsl");

inline const QString kReportLineBreak = QStringLiteral("<BR/>");
inline const QString kReportUnderlineStart = QStringLiteral("<U>");
inline const QString kReportUnderlineEnd = QStringLiteral("</U>");
// printf-style: target, then text.
inline const QString kReportHyperlinkFormat = QStringLiteral("<A href=\"%s\">%s</A>");

// Below the SIP folder of a project-assistant file (the folder ends with a separator).
inline const QString kConfiguratorBelowInstallation = QStringLiteral("MerovanConfigurator/Core/MerovanCFG");
