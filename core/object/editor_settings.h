#pragma once
// The display flags of one graphic editor, which every design object of its diagram reads, and
// the three of them that the program's settings keep.
#include <QString>

#include "core/object/model_fwd.h"
#include "core/object/ref_count.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// The stored flags live in the family's common section "Settings" (machine value, overridden by
// the user's) and are saved for the user. A configurator that was never loaded has them off and
// is editable.
class VConfigurator : public VIRefCount {
 public:
  // Reads the three stored flags (each 1 when nothing is stored); answers the show-connectivity flag.
  bool Load();
  // Writes the three stored flags as 0 or 1; answers whether the last write succeeded.
  bool Save() const;
  // Writes only the stored flags that differ from `before` (what was read), so that a flag the user
  // left as it was keeps following the machine's value; false where one could not be written.
  bool SaveChangedFrom(const VConfigurator& before, QString* error = nullptr) const;
  // Copies the flags and the business object of another configurator (none: nothing changes).
  VSmartPtr<VConfigurator> Assign(const VConfigurator* other);

  bool GetHighlightConnectors() const { return connectors_; }
  void SetHighlightConnectors(bool on) { connectors_ = on; }
  bool GetHighlightPorts() const { return ports_; }
  void SetHighlightPorts(bool on) { ports_ = on; }
  bool GetShowConnectivity() const { return connectivity_; }
  void SetShowConnectivity(bool on) { connectivity_ = on; }
  // Set while a connector is being drawn.
  bool GetConnectivityDisplayActive() const { return connectivityActive_; }
  void SetConnectivityDisplayActive(bool on) { connectivityActive_ = on; }
  // The open workspace's element filter: whether calibration ports are shown.
  bool GetElementFilter() const { return elementFilter_; }
  void SetElementFilter(bool on) { elementFilter_ = on; }
  void SetEditable(bool on) { editable_ = on; }
  bool IsEditable() const { return editable_; }
  // The model object the editor edits.
  mr::com::ComPtr<VModelObject> GetBusinessObject() const { return object_; }
  void SetBusinessObject(mr::com::ComPtr<VModelObject> object);

 private:
  bool connectors_ = false;
  bool ports_ = false;
  bool connectivity_ = false;
  bool connectivityActive_ = false;
  bool elementFilter_ = false;
  bool editable_ = true;
  mr::com::ComPtr<VModelObject> object_;
};
