/*
 * Sorts NvM service ports into classes by case-sensitive tests on the short name; a null element
 * or an unreadable name gives class 0, as an unknown name does.
 */
#include "core/bo/nvm_port_names.h"

#include "platform/objsrv/interfaces.h"

int ClassifyNvMServicePortShortName(const QString& name) {
  if (name.isEmpty() || !name.contains(QLatin1String("NvMService"), Qt::CaseSensitive)) return 0;
  auto starts = [&](const char* prefix) { return name.startsWith(QLatin1String(prefix), Qt::CaseSensitive); };
  auto is = [&](const char* text) { return name.compare(QLatin1String(text), Qt::CaseSensitive) == 0; };
  if (starts("NvMService_AC2") || starts("NvSWC_NvMService_AC2")) return 2;
  if (starts("NvMService_AC3") || starts("NvSWC_NvMService_AC3")) return 3;
  // The bare names must match in full while the others are prefixes: "NvMService_DS_A" gives 1,
  // "NvMServiceA" gives 0.
  if (starts("NvMService_Defs") || starts("NvMService_SRBS") || starts("NvMService_DS") || is("NvMService") ||
      starts("NvSWC_NvMService_Defs") || starts("NvSWC_NvMService_SRBS") || starts("NvSWC_NvMService_DS") ||
      is("NvSWC_NvMService"))
    return 1;
  return 0;
}

int ClassifyNvMServicePortName(mr::com::ComPtr<mr::objsrv::IElement> element) {
  if (!element) return 0;
  QString name;
  const HRESULT hr = element->GetShortName(&name);
  element.Reset();
  if (FAILED(hr)) return 0;
  return ClassifyNvMServicePortShortName(name);
}
