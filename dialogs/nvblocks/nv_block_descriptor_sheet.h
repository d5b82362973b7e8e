#pragma once
// The pages and sheets of one NV block descriptor that its component type's dialog data holds:
// "Properties" (the name, the RAM and ROM blocks, the dirty flag, the periodic trigger and the
// data reception triggers), "NV Block Need" (the need's name and attributes), "NV Block Data
// Mapping" (nv_data_mapping_page.h), "Mapping Sets" and "Description". Each page is one class over the two page bases: nested beside the type's list
// of descriptors, or in its own modal sheet. What they change reaches the model with the
// descriptor's store.
#include "dialogs/framework/description_page.h"
#include "dialogs/framework/nested_sheet.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "dialogs/framework/typed_page.h"

struct VNvInitValueRow;

// "Properties" (8749).
template <class Page>
class VNVBlockDescriptorPropPageOf : public VHostedPage<VTypedPageOver<Page, VNVBlockDescriptorDlgData>> {
  using Base = VHostedPage<VTypedPageOver<Page, VNVBlockDescriptorDlgData>>;

 public:
  static constexpr int kTemplateId = 8749;
  explicit VNVBlockDescriptorPropPageOf(VPageHost<Page> host);

  void UpdateControlStates() override;
  // The periodic trigger's "...": "Select Periodic Trigger" among the type's timing events.
  // Another ROM data type leaves the ROM block without its init value.
  bool SelectReference(int editId) override;
  // A new RAM or ROM data type, and another ROM data type chosen, leave that block without its
  // init value.
  bool CreateReferenceOf(int editId, unsigned command) override;

 private:
  using Base::Data;
  bool ToControls(VNVBlockDescriptorDlgData& data, bool complete) override;
  void FillReceptionTriggers();
  // The trigger's edit: period, runnable and event ("<None>" without one).
  void ShowTriggerText();
  // The init values' texts and kinds; another kind; the value's own sheet.
  void ShowInitValues();
  void DropInitValueOf(int dataTypeEdit);
  void OnInitValueKind(const VNvInitValueRow& row, int index);
  void OnInitValueProperties(const VNvInitValueRow& row);
  // The ROM block's box: its controls follow it at once.
  void OnRomBlock();
};

using VNVBlockDescriptorPropPage = VNVBlockDescriptorPropPageOf<VMerovanDataPropPage>;
using VNVBlockDescriptorNestedPropPage = VNVBlockDescriptorPropPageOf<VMerovanDataNestedPropPage>;

// "NV Block Need" (14462): the need's name and its attributes, each set or left out, and the ports
// of the type assigned to it in their roles.
template <class Page>
class VNVBlockDescriptorNeedPropPageOf : public VHostedPage<VTypedPageOver<Page, VNVBlockDescriptorDlgData>> {
  using Base = VHostedPage<VTypedPageOver<Page, VNVBlockDescriptorDlgData>>;

 public:
  static constexpr int kTemplateId = 14462;
  explicit VNVBlockDescriptorNeedPropPageOf(VPageHost<Page> host);

  void UpdateControlStates() override;

  // The port assignments' rows: "port|interface|role".
  QStringList PortRows() const { return ports_.Rows(); }
  void OnAssignExistingPorts();
  void OnAssignNewPorts();
  void OnPortProperties();
  void OnRemovePorts();
  void OnAssignRole();

 private:
  void InitPortList();
  void RefillPortAssignments();
  void RunPortAssignment(int mode);
  std::vector<VPortPrototypeDlgData*> SelectedPorts() const { return ports_.Selected(); }
  using Base::Data;
  bool ToControls(VNVBlockDescriptorDlgData& data, bool complete) override;
  bool FromControls(VNVBlockDescriptorDlgData& data, bool complete) override;
  VPortAssignmentList ports_;
};

using VNVBlockDescriptorNeedPropPage = VNVBlockDescriptorNeedPropPageOf<VMerovanDataPropPage>;
using VNVBlockDescriptorNeedNestedPropPage = VNVBlockDescriptorNeedPropPageOf<VMerovanDataNestedPropPage>;

// The sheet beside the type's list of descriptors: it shows the descriptor selected there and
// reports its changes to the view that hosts it.
class VNVBlockDescriptorNestedPropSheet : public VFixedPagesNestedSheet {
 public:
  explicit VNVBlockDescriptorNestedPropSheet(VNotifyParent* owner = nullptr);
  VNVBlockDescriptorNestedPropPage* DescriptorPage() const { return properties_; }

 private:
  VNVBlockDescriptorNestedPropPage* properties_;
};

// The modal sheet of one descriptor.
class VNVBlockDescriptorPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VNVBlockDescriptorPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};

// The modal sheet of a stored descriptor (the library's "Properties"): the descriptor as its
// component type's dialog data loads it; OK writes it. -1 when it is not found.
int RunNvBlockDescriptorSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
