#pragma once
// The workspace dialogs this layer opens: object usage, unused objects, duplicate UUIDs, the
// check message filter and the XML export. They
// live above this layer: the dialogs layer registers the hooks that build and run them. Without
// a hook a request runs through the modal runner with what it was opened for.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/object/data_item.h"
#include "core/object/dialog_config.h"
#include "core/object/model_fwd.h"
#include "core/object/neighbours/window_foundation.h"

// How the unused-objects search narrows its kinds. bits 1: component types and port interfaces
// by their service property; bits 2: data types by application or implementation.
struct VUnusedObjectFilter {
  std::uint32_t bits = 255;
  bool service = false;         // service component types or service port interfaces
  bool implementation = false;  // implementation data types
};
inline constexpr std::uint32_t kUnusedFilterService = 1;
inline constexpr std::uint32_t kUnusedFilterImplementation = 2;

struct VOtherDialogHooks {
  std::function<int(VModelObject* element, VWindowHandle parent)> objectUsage;
  std::function<int(const std::vector<int>& kinds, const VUnusedObjectFilter& filter, VWindowHandle parent)>
      unusedObjects;
  std::function<int(VWindowHandle parent)> duplicateUuids;
  std::function<int(const std::function<void()>& refreshList, VWindowHandle parent)> checkMessageFilter;
  std::function<int(VModelCollection* objects, bool check, VWindowHandle parent)> xmlExport;
  std::function<int(const VSmartPtr<VDataItem>& ecuProject, VWindowHandle parent)> dataTypeMapping;
};
// Installs the hooks and answers the previous ones.
VOtherDialogHooks SetOtherDialogHooks(VOtherDialogHooks hooks);

// Each answers the dialog's modal result.
int RunObjectUsageDialog(VModelObject* element, VWindowHandle parent);
int RunUnusedObjectsDialog(const std::vector<int>& kinds, const VUnusedObjectFilter& filter, VWindowHandle parent);
int RunDuplicateUuidsDialog(VWindowHandle parent);
// The check message filter sheet; after a store it calls refreshList (the check-results list it
// was opened for), when given.
int RunCheckMessageFilterSheet(const std::function<void()>& refreshList, VWindowHandle parent);
// The XML export dialog over the objects; check: whether it checks them before the export.
int RunXmlExportDialog(VModelCollection* objects, bool check, VWindowHandle parent);
// The data type mapping dialog of an ECU project.
int RunEcuDataTypeMappingDialog(const VSmartPtr<VDataItem>& ecuProject, VWindowHandle parent);

// The selection dialog over data items ("Select Objects") with its candidates, how it selects
// and its caption (empty: the dialog's own).
struct VDataSelectRequest {
  const VDataItemSet* candidates = nullptr;
  VSmartPtr<VDataSelectDlgConfig> config;
  QString caption;
  VWindowHandle parent = nullptr;
};
// Runs the dialog: its modal result, and after OK the chosen candidates in *chosen.
using VDataSelectHook = std::function<int(const VDataSelectRequest& request, VDataItemSet* chosen)>;
// Installs the hook and answers the previous one.
VDataSelectHook SetDataSelectHook(VDataSelectHook hook);
// Without a hook the request goes to the modal runner and nothing is chosen.
int RunDataSelectDialog(const VDataSelectRequest& request, VDataItemSet* chosen);
