#pragma once
// The creation arguments of the connector property dialog: a dialog configuration whose
// element type is that of a connector.
#include "core/object/dialog_config.h"

class VPortConnectorDlgConfig : public VDialogConfig {
 public:
  VPortConnectorDlgConfig() { SetElementType(mr::objsrv::kind::kConnector); }
  VPortConnectorDlgConfig(const VPortConnectorDlgConfig&) = default;
  ~VPortConnectorDlgConfig() override = default;
  VSmartPtr<VDialogConfig> Clone() const override { return new VPortConnectorDlgConfig(*this); }
  QString ClassName() const override { return QStringLiteral("VPortConnectorDlgConfig"); }
};
