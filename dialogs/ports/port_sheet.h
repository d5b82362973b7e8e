#pragma once
// The port prototype sheet: the "Properties" page (name, interface, blueprint, direction), the
// page of the com specs of the interface's elements, and the description.
#include "dialogs/ports/api_options_page.h"
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include <concepts>

// "Properties" (16764): the port's name, interface, blueprint and direction. One template serves
// the port's own sheet and the sheet embedded beside a port list (over the typed page of either,
// which gives the port's data, its name and the interface and blueprint fields).
template <class Page>
class VPortPrototypeMainPage : public VPortPage<VHostedPage<Page>> {
 public:
  static constexpr int kTemplateId = 16764;
  // On the port's own sheet: its dialog data; in a nested sheet, which supplies the dialog data:
  // the owner.
  explicit VPortPrototypeMainPage(VPageHost<Page> host);
  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;
  // An entry of the "Create New" menu of the interface: a new interface of that kind.
  bool CreateReferenceOf(int editId, unsigned command) override;
  bool ShowReferenceProperties(int editId) override;

 protected:
  // The direction, the service needs and the interface menu beside the fields.
  bool ToControls(VPortPrototypeDlgData& port, bool complete) override;
  // The fields and the direction.
  bool FromControls(VPortPrototypeDlgData& port, bool complete) override;

 private:
  using VPortPage<VHostedPage<Page>>::Port;
  void OnDirectionClicked(int direction);
  void ShowDirection();
  // The service needs a service port of a component type is assigned to.
  void FillServiceNeedList();
  // The "Create New" menu of the interface offers the kinds the port's category takes.
  void ShowNewInterfaceMenu();
  // Runs the sheet of a new interface of the kind (a service interface when asked) and gives it
  // to the port.
  bool CreateInterface(int interfaceKind, bool service);
  // After the interface or blueprint changed: the texts, states and the com spec pages.
  void InterfaceChanged();
  using VPortPage<VHostedPage<Page>>::DialogParent;
};
using VPortPrototypePropPage = VPortPrototypeMainPage<VTypedPage<VPortPrototypeDlgData>>;
using VPortPrototypeNestedPropPage = VPortPrototypeMainPage<VTypedNestedPage<VPortPrototypeDlgData>>;
extern template class VPortPrototypeMainPage<VTypedPage<VPortPrototypeDlgData>>;
extern template class VPortPrototypeMainPage<VTypedNestedPage<VPortPrototypeDlgData>>;

// The pages a port shows besides its main page and its description, by the kind of its interface
// and of the component that owns it.
struct VPortPageSet {
  bool apiOptions = false;
  bool dataElements = false;
  bool modeSwitch = false;
  bool operations = false;
  bool calibration = false;
  bool triggers = false;
  bool operator==(const VPortPageSet&) const = default;
};
VPortPageSet PortPagesOf(VPortPrototypeDlgData* port);

// The port sheet embedded beside a port list: the pages of the selected port, as its own sheet
// shows them (main page, API options, the list pages of its elements, description).
class VPortPrototypeNestedPropSheet : public VMerovanDataNestedPropSheet {
  Q_OBJECT
 public:
  explicit VPortPrototypeNestedPropSheet(VNotifyParent* owner);
  bool RemoveAllPages() override;
  // Keeps the width its pages ask for; in height the pages scroll, so that a host lower than the
  // page still shows the sheet whole.
  void UpdatePages() override;
  // After the main page changed the port's interface or blueprint: the pages of the port as it
  // is now, filled from its dialog data as it stands (nothing is read again).
  void PortChanged();

 private:
  void AddPages();
  VPortPrototypeNestedPropPage* main_;
  VPortAPIOptionsNestedPropPage* apiOptions_;
  VPortPrototypeDataElementPrototypesNestedPropPage* dataElements_;
  VPortPrototypeModeSwitchComSpecNestedPropPage* modeSwitch_;
  VPortPrototypeOperationPrototypesNestedPropPage* operations_;
  VPortPrototypeCalibrationPrototypesNestedPropPage* calibration_;
  VPortPrototypeTriggerElementsNestedPropPage* triggers_;
  VMerovanDataNestedPropPage* description_;
  VPortPageSet shown_;
};

class VPortPrototypePropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  // The index of the com spec list on the sheet of a port of an atomic component (after the
  // main page and the API options).
  static constexpr int kComSpecPage = 2;
  explicit VPortPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // A port whose dialog data its owner holds (a port of a component type's list).
  explicit VPortPrototypePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
  ~VPortPrototypePropSheet() override;
  VPortPrototypeDlgData* GetPortDlgData() const;
  bool PrepareAfterLoad() override;
  // After the user chose another direction on the main page of the modal sheet: the operations
  // page of an application client/server port of an atomic component shows on the server side
  // only (a client sets no values of its own there); it comes back before the description.
  void DirectionChanged();
  // The interface element whose com spec the sheet opens on (the data element or trigger row
  // its list selects; none: the first row). A configuration's second item sets it.
  void SetStartElement(const VSmartPtr<VDataItem>& element) { startElement_ = element; }
  const VSmartPtr<VDataItem>& GetStartElement() const { return startElement_; }

 private:
  // The pages of the port's interface and owner.
  bool BuildPages();
  bool built_ = false;
  VSmartPtr<VDataItem> startElement_;
  VMerovanDataPropPage* operations_ = nullptr;
  VMerovanDataPropPage* description_ = nullptr;
};
