/*
 * Translates a numeric document type into its fixed name through a plain switch, keeping no state.
 */
#include "graphics/diagram/app_data.h"

QString GetGraphicDocTypeName(int docType) {
  switch (docType) {
    case 1: return QStringLiteral("docType_CTEInterfaceGraphicDoc");
    case 2: return QStringLiteral("docType_CTEStructureGraphicDoc");
    case 3: return QStringLiteral("docType_ECUStructureGraphicDoc");
    default: return {};
  }
}
