#pragma once
// The creation arguments of the connector property dialog: a dialog configuration whose
// element-type code is that of a connector (104).
#include "core/object/dialog_config.h"

class VPortConnectorDlgConfig : public VDialogConfig {
 public:
  VPortConnectorDlgConfig() { SetElementType(104); }
  VPortConnectorDlgConfig(const VPortConnectorDlgConfig&) = default;
  ~VPortConnectorDlgConfig() override = default;
  VSmartPtr<VDialogConfig> Clone() const override { return new VPortConnectorDlgConfig(*this); }
  QString ClassName() const override { return QStringLiteral("VPortConnectorDlgConfig"); }
};
