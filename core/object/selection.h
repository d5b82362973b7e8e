#pragma once
// One selected node of a view: the element, the element that holds it by reference (context)
// and the element under which the view shows it (parent). Any of them may be null.
#include <vector>

#include "core/object/data_item.h"

struct VSelectionEntry {
  VSelectionEntry() = default;
  VSelectionEntry(VSmartPtr<VDataItem> object, VSmartPtr<VDataItem> context = nullptr,
                  VSmartPtr<VDataItem> parent = nullptr)
      : object(std::move(object)), context(std::move(context)), parent(std::move(parent)) {}
  VSelectionEntry(const VSelectionEntry&) = default;
  VSelectionEntry& operator=(const VSelectionEntry&) = default;
  ~VSelectionEntry() {
    parent.Release();
    context.Release();
    object.Release();
  }

  VSmartPtr<VDataItem> object;
  VSmartPtr<VDataItem> context;
  VSmartPtr<VDataItem> parent;
};

using VSelection = std::vector<VSelectionEntry>;
