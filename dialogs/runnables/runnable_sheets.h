#pragma once
// The sheets of a runnable (its triggers, its access points, its properties and description),
// of an exclusive area and of an inter-runnable variable (their properties with the runnables'
// uses of them, and the description), each over the element's dialog data as its component
// type's dialog data loads it. OK writes the element.
#include "dialogs/property_sheet.h"
#include "dialogs/runnables/runnable_data.h"

// "Triggers" (14425) and "Access Points" (14433): the runnable's events or points, a row each
// with the kind, the name and what it names.
class VRunnablePointsPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTriggersTemplate = 14425, kAccessPointsTemplate = 14433;
  static constexpr int kList = 14426;
  static constexpr int kKindCombo = 14427, kAdd = 14428, kEdit = 14429, kRemove = 14430, kDisabledModes = 14431;
  VRunnablePointsPropPage(VSmartPtr<VDialogData> data, bool triggers);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  // "Add...": the kind chosen in the combo, made as the user chooses (candidates, period).
  void OnAdd();
  // "Edit...": a timing event's period or a server call's timeout.
  void OnEdit();
  void OnRemove();
  // "Disabled Modes...": the modes in which the selected trigger starts nothing.
  void OnDisabledModes();

 private:
  VRunnableDlgData* Runnable() const;
  VBehaviourPointDlgData* SelectedPoint() const;
  void UpdateButtons();
  bool triggers_;
};

// "Properties" (10070): name, symbol, concurrency, least start interval.
class VRunnablePropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10070;
  explicit VRunnablePropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
};

class VRunnablePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VRunnablePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

// The exclusive area's page (8276) and the inter-runnable variable's (8746): the name, for a
// variable its data type and communication, and the runnables' uses ("Can Enter", "Runs In";
// "Read", "Write", "Read / Write").
class VRunnableUsesPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kAreaTemplate = 8276, kVariableTemplate = 8746;
  static constexpr int kUsesList = 8277;
  static constexpr int kDataTypeEdit = 8749;
  static constexpr int kChangeMode = 8279;
  VRunnableUsesPropPage(VSmartPtr<VDialogData> data, bool variable);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  // "Access Mode...": the selected runnable's use, chosen in "Select Access Mode".
  void OnChangeMode();

 private:
  bool variable_;
};

class VExclusiveAreaPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VExclusiveAreaPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

class VInterRunnableVarPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VInterRunnableVarPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

// The modal sheets of stored elements (the library's "Properties"); -1 when the element is not
// found in its component type.
int RunRunnableSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
int RunExclusiveAreaSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
int RunInterRunnableVarSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
