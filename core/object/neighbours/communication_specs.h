#pragma once
// The blueprint port sheet of the communication specifications, port groups and blueprints subsystem.
#include "core/object/neighbours/property_dialogs.h"

class VBlueprintPortPrototypePropSheet : public VPropSheetRequest {
 public:
  explicit VBlueprintPortPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, VWindowHandle parent = nullptr)
      : VPropSheetRequest(QStringLiteral("VBlueprintPortPrototypePropSheet"), config, parent) {}
  // The entry to select on the communication-specification page.
  void SelectComSpecEntry(const QString& shortName) { details_ << QStringLiteral("select=") + shortName; }
};
