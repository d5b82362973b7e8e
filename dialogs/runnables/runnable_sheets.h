#pragma once
// The sheets of a runnable (its triggers, its access points, its properties and description),
// of an exclusive area and of an inter-runnable variable (their properties with the runnables'
// uses of them, and the description), each over the element's dialog data as its component
// type's dialog data loads it. OK writes the element. The pages are one class over the two page
// bases: in their own modal sheet, or nested beside a list of the type's elements (the nested
// sheets report their changes to the view that hosts them).
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/framework/typed_page.h"

// Runnables, areas and variables as the pages' controls name them.
namespace runnable_page {
inline constexpr int kTriggersTemplate = 14425, kAccessPointsTemplate = 14433, kWaitPointsTemplate = 14434,
                     kActivationReasonsTemplate = 14435;
inline constexpr int kList = 14426;
inline constexpr int kKindCombo = 14427, kAdd = 14428, kEdit = 14429, kRemove = 14430, kDisabledModes = 14431;
inline constexpr int kAreaTemplate = 8276, kVariableTemplate = 8746;
inline constexpr int kUsesList = 8277;
inline constexpr int kDataTypeEdit = runnable_ctl::kDataTypeEdit;
// The buttons of the variable's data type: "...", create and properties.
inline constexpr int kSelectDataType = 8753, kCreateDataType = 8754, kDataTypeProperties = 8755;
inline constexpr int kChangeMode = 8279;
}  // namespace runnable_page

// "Triggers" (14425), "Access Points" (14433), "Wait Points" (14434) and "Activation Reasons"
// (14435): the runnable's events or points of the page, a row each with the kind, the name and
// what it names.
template <class Page>
class VRunnablePointsPropPageOf : public VHostedPage<Page> {
 public:
  static constexpr int kTriggersTemplate = runnable_page::kTriggersTemplate;
  static constexpr int kAccessPointsTemplate = runnable_page::kAccessPointsTemplate;
  static constexpr int kList = runnable_page::kList;
  static constexpr int kKindCombo = runnable_page::kKindCombo, kAdd = runnable_page::kAdd,
                       kEdit = runnable_page::kEdit, kRemove = runnable_page::kRemove,
                       kDisabledModes = runnable_page::kDisabledModes;
  VRunnablePointsPropPageOf(VPageHost<Page> host, behaviour::List list);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  // "Add...": the kind chosen in the combo, made as the user chooses (candidates, period).
  void OnAdd();
  // "Edit...": a timing event's period, a server call's or wait point's timeout, an activation
  // reason's symbol and bit.
  void OnEdit();
  void OnRemove();
  // "Disabled Modes...": the modes in which the selected trigger starts nothing.
  void OnDisabledModes();

 private:
  VRunnableDlgData* Runnable() const { return this->Data(); }
  VBehaviourPointDlgData* SelectedPoint() const;
  // A timing event, server call point, wait point or activation reason: "Edit..." changes it.
  bool SelectedPointIsTimed() const;
  // The buttons' rows applied again (the selection changed).
  void UpdateButtons();
  behaviour::List list_;
};
using VRunnablePointsPropPage = VRunnablePointsPropPageOf<VTypedPage<VRunnableDlgData>>;
using VRunnablePointsNestedPropPage = VRunnablePointsPropPageOf<VTypedNestedPage<VRunnableDlgData>>;

// "Properties" (10070): name, symbol, concurrency, least start interval.
template <class Page>
class VRunnablePropPageOf : public VHostedPage<Page> {
 public:
  static constexpr int kTemplateId = 10070;
  explicit VRunnablePropPageOf(VPageHost<Page> host);
};
using VRunnablePropPage = VRunnablePropPageOf<VTypedPage<VDialogData>>;
using VRunnableNestedPropPage = VRunnablePropPageOf<VTypedNestedPage<VDialogData>>;

class VRunnablePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VRunnablePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

// The exclusive area's page (8276) and the inter-runnable variable's (8746): the name, for a
// variable its data type and communication, and the runnables' uses ("Can Enter", "Runs In";
// "Read", "Write", "Read / Write").
template <class Page>
class VRunnableUsesPropPageOf : public VHostedPage<Page> {
 public:
  static constexpr int kAreaTemplate = runnable_page::kAreaTemplate, kVariableTemplate = runnable_page::kVariableTemplate;
  static constexpr int kUsesList = runnable_page::kUsesList;
  static constexpr int kDataTypeEdit = runnable_page::kDataTypeEdit;
  static constexpr int kChangeMode = runnable_page::kChangeMode;
  VRunnableUsesPropPageOf(VPageHost<Page> host, bool variable);
  // "Access Mode...": the selected runnable's use, chosen in "Select Access Mode".
  void OnChangeMode();
  // The variable's data type: chosen among the workspace's types, made new of a kind of the
  // create menu, or its own sheet.
  bool SelectReference(int editId) override;
  bool CreateReferenceOf(int editId, unsigned command) override;
  bool ShowReferenceProperties(int editId) override;

 protected:
  // The variable's data type and the runnables' uses, after the name and the fields.
  bool ToControls(VDialogData& d, bool complete) override;
  // The fields, then the data type the user typed by its name or path into "Data Type": a name
  // that stands for no type, or for several, keeps the user on the page with a message.
  bool FromControls(VDialogData& d, bool complete) override;

 private:
  VInterRunnableVarDlgData* Variable() const;
  void TakeDataType(const VDialogData::ElementPtr& type);
  // What "Data Type" shows for the variable's type ("<None>" without one).
  QString DataTypeText() const;
  bool variable_;
};
using VRunnableUsesPropPage = VRunnableUsesPropPageOf<VTypedPage<VDialogData>>;
using VRunnableUsesNestedPropPage = VRunnableUsesPropPageOf<VTypedNestedPage<VDialogData>>;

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

// The sheets beside a list of the type's runnables, areas or variables: the selected element's
// pages as in the modal sheet; changes go to the view that hosts the sheet.
class VRunnableNestedPropSheet : public VFixedPagesNestedSheet {
 public:
  // The "Access Points" page shows for runnables of every kind but an NV block component.
  explicit VRunnableNestedPropSheet(VNotifyParent* owner);

 protected:
  bool Shows(const VMerovanDataNestedPropPage* page) const override;

 private:
  VMerovanDataNestedPropPage* accessPoints_ = nullptr;
};

class VRunnableUsesNestedPropSheet : public VFixedPagesNestedSheet {
 public:
  VRunnableUsesNestedPropSheet(VNotifyParent* owner, bool variable);
};

// A new internal triggering point of a runnable: its name and its implementation policy. OK
// makes the point in the runnable.
class VInternalTriggeringPointPropPage : public VTypedPage<VDialogData> {
 public:
  static constexpr int kTemplateId = 10084;
  explicit VInternalTriggeringPointPropPage(VSmartPtr<VDialogData> data);
};

class VInternalTriggeringPointPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VInternalTriggeringPointPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

// Runs the sheet of a new point of the stored runnable, named name; IDOK when the point was made
// (Cancel leaves the runnable as it was).
int RunInternalTriggeringPointSheet(VRunnableDlgData* runnable, const QString& name, QWidget* parent);

// The modal sheets of stored elements (the library's "Properties"); -1 when the element is not
// found in its component type.
int RunRunnableSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
int RunExclusiveAreaSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
int RunInterRunnableVarSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
