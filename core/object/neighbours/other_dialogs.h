#pragma once
// Dialogs of the packages, variants, settings and other dialogs subsystem opened by this layer.
#include <cstdint>
#include <vector>

#include "core/object/model_fwd.h"
#include "core/object/neighbours/window_foundation.h"

class VObjectUsageDialog {
 public:
  VObjectUsageDialog(VModelObject* element, VWindowHandle parent) : element_(element), parent_(parent) {}
  int DoModal();

 private:
  VModelObject* element_;
  VWindowHandle parent_;
};

struct VUnusedObjectSearchOptions {
  std::uint32_t filter = 255;
  bool service = false;
  bool implementation = false;
};

class VUnusedObjectDlgData {
 public:
  VUnusedObjectDlgData(int typeId, const VUnusedObjectSearchOptions& options)
      : options_(options), typeIds_{typeId} {}
  const VUnusedObjectSearchOptions& GetOptions() const { return options_; }
  const std::vector<int>& GetTypeIds() const { return typeIds_; }

 private:
  VUnusedObjectSearchOptions options_;
  std::vector<int> typeIds_;
};

class VUnusedObjectDlg {
 public:
  VUnusedObjectDlg(VUnusedObjectDlgData& data, VWindowHandle parent) : data_(data) {}
  int DoModal();

 private:
  VUnusedObjectDlgData& data_;
};
