#pragma once
// The switches of the graphic editors that the program's settings keep.
#include "core/object/ref_count.h"

// Settings of the graphic editors, read from the family's common section "Settings" (machine
// value, overridden by the user's) and saved for the user.
class VConfigurator : public VIRefCount {
 public:
  void Load();
  void Save() const;
  bool GetHighlightInconsistentConnectors() const { return connectors_; }
  bool GetHighlightInconsistentPorts() const { return ports_; }
  bool GetPortConnectivityStatus() const { return connectivity_; }
  void SetHighlightInconsistentConnectors(bool on) { connectors_ = on; }
  void SetHighlightInconsistentPorts(bool on) { ports_ = on; }
  void SetPortConnectivityStatus(bool on) { connectivity_ = on; }

 private:
  bool connectors_ = true;
  bool ports_ = true;
  bool connectivity_ = true;
};
