#pragma once
// Services of the design model binding and graphic editor views used by this layer.
#include "core/object/ref_count.h"

// Settings of the graphic editors, read from the family's common section "Settings".
class VConfigurator : public VIRefCount {
 public:
  void Load();
  bool GetHighlightInconsistentConnectors() const { return connectors_; }
  bool GetHighlightInconsistentPorts() const { return ports_; }
  bool GetPortConnectivityStatus() const { return connectivity_; }

 private:
  bool connectors_ = true;
  bool ports_ = true;
  bool connectivity_ = true;
};
