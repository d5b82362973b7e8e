#pragma once
// Writing the contract headers, the type headers and the implementation templates as texts.
#include <QByteArray>
#include <QList>
#include <QString>

#include "tools/PelorianSwcGen/system_info.h"

namespace rtegen {

struct GeneratedFile {
  enum Kind { ContractHeader, TypeHeader, ImplementationTemplate, PlatformHeader };
  Kind kind = ContractHeader;
  QString name;  // file name without folder
  QByteArray content;
};

// Every file the settings ask for, in a fixed order: Rte_Type.h, per component type its
// Rte_<C>_Type.h and Rte_<C>.h, then the templates, then the platform headers.
QList<GeneratedFile> GenerateFiles(const SystemInfo& info);

QByteArray ContractHeader(const SystemInfo& info, const ComponentType& c);
QByteArray ComponentTypeHeader(const SystemInfo& info, const ComponentType& c);
QByteArray TypeHeader(const SystemInfo& info);
QByteArray ImplementationTemplate(const SystemInfo& info, const ComponentType& c);
QList<GeneratedFile> PlatformHeaders();

}  // namespace rtegen
