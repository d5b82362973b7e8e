#pragma once
// The XML export dialog of the reporting and XML exchange subsystem.
#include "core/object/model_fwd.h"
#include "core/object/neighbours/window_foundation.h"

class VXMLExport {
 public:
  VXMLExport(VModelCollection* objects, bool check, VWindowHandle parent) : objects_(objects), check_(check) {}
  int DoModal();

 private:
  VModelCollection* objects_;
  bool check_;
};
