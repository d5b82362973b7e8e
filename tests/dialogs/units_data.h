#pragma once
// A package's dialog data with one dialog data per unit (its sub-elements), for the tests of sheets
// and views that hold sub-element sheets.
#include <vector>

#include "dialogs/framework/dialog_data.h"

class UnitsData : public VDialogData {
 public:
  UnitsData(const VSmartPtr<VDataItem>& package, std::vector<VSmartPtr<VDataItem>> unitItems)
      : VDialogData(package, VSmartPtr<VDataItem>(), true), items_(std::move(unitItems)) {}
  bool Load(bool complete) override {
    if (!VDialogData::Load(complete)) return false;
    if (units.empty())
      for (const auto& item : items_) {
        VSmartPtr<VDialogData> unit(new VDialogData(item, this, true));
        if (!unit->Load(true)) return false;
        units.push_back(unit);
      }
    return true;
  }
  bool Store(bool complete) override {
    if (!VDialogData::Store(complete)) return false;
    for (const auto& unit : units)
      if (!unit->Store(complete)) return false;
    return true;
  }
  std::vector<VSmartPtr<VDialogData>> units;

 private:
  std::vector<VSmartPtr<VDataItem>> items_;
};
