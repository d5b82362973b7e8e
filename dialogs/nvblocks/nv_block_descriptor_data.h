#pragma once
// The dialog data of one NV block descriptor of an NV block component type: its RAM block (name,
// data type, addressing method) and optional ROM block (name, data type, addressing method,
// calibration access), its dirty flag and periodic trigger (a timing event of the component's
// runnables), the NvM block need it holds itself (name and attributes, as a service
// dependency's NvM block need has them), the data type mapping sets it refers to, and the
// mappings of the ports' NV data onto the elements of its RAM block.
//
// A descriptor is a child of its component type's dialog data: the pages change the data, the
// type's Store (or the table view's store of the one descriptor) writes it, in one change set.
#include <memory>
#include <vector>

#include "dialogs/components/component_strings.h"
#include "dialogs/components/element_data.h"
#include "dialogs/components/mapping_set_data.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/nvblocks/nv_data_mapping.h"
#include "dialogs/nvblocks/nv_strings.h"
#include "dialogs/ports/com_spec_dlg_data.h"
#include "dialogs/serviceneeds/port_assignments.h"
#include "platform/objsrv/schema.h"

class VComponentTypeDlgData;
class VNeedAttributeField;
class VPortPrototypeDlgData;

// The controls of the descriptor's pages that its fields are bound to.
namespace nv_descriptor_ctl {
// "Properties"
inline constexpr int kNameEdit = 8668;
inline constexpr int kRamNameEdit = 8667;
inline constexpr int kRamDataTypeEdit = 8669;
inline constexpr int kRamDataTypeButtons[] = {8670, 8671, 8672};
// The init values: their text, the kind they are of and their own sheet.
inline constexpr int kRamInitValueEdit = 8673, kRamInitValueKind = 8693, kRamInitValueProperties = 8676;
inline constexpr int kRomInitValueEdit = 8678, kRomInitValueKind = 16693, kRomInitValueProperties = 8681;
inline constexpr int kRamAddressingEdit = 8799;
inline constexpr int kRamAddressingButtons[] = {8800, 8801, 8802};
inline constexpr int kRomCheck = 8683;
inline constexpr int kRomNameEdit = 8691;
inline constexpr int kRomDataTypeEdit = 8685;
inline constexpr int kRomDataTypeButtons[] = {8686, 8687, 8688};
inline constexpr int kRomAccessCombo = 8692;
inline constexpr int kRomAddressingEdit = 36563;
inline constexpr int kRomAddressingButtons[] = {36564, 36565, 36566};
inline constexpr int kDirtyFlag = 8747;
inline constexpr int kTriggerEdit = 8744;
// The periodic trigger is chosen ("..."), never made or opened here.
inline constexpr int kTriggerButtons[] = {8745, 8754, 8755};
inline constexpr int kReceptionTriggers = 8750;
// The reception triggers' columns: the event's image, "Trigger" and "Runnable".
inline constexpr int kReceptionTriggerColumns = 36378;
// The line beside "Writing Runnables", over the periodic trigger.
inline constexpr int kWritingRunnablesLine = 8694;
// The labels and controls of the ROM block, locked while the descriptor has none.
inline constexpr int kRomControls[] = {8689, 8690, 8661, 36562, kRomNameEdit, kRomDataTypeEdit, 8686, 8687,
                                       8688, kRomAccessCombo, kRomAddressingEdit, 36564, 36565, 36566, 8682,
                                       kRomInitValueEdit, kRomInitValueKind, kRomInitValueProperties};
// "NV Block Need" (its port assignments: need_ports_ctl)
inline constexpr int kNeedNameEdit = 16214;
}  // namespace nv_descriptor_ctl

class VNVBlockDescriptorDlgData
    : public VDlgDataOf<VNVBlockDescriptorDlgData, VComponentChildDlgData, nv_text::kDescriptorCaption>,
      public VMappingSetOwner {
 public:
  // A descriptor of the model (item) or a new one (no item), a child of its type's dialog data.
  VNVBlockDescriptorDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  VNVBlockDescriptorDlgData(const VNVBlockDescriptorDlgData& other);
  ~VNVBlockDescriptorDlgData() override;
  // A descriptor its type's data loaded is not read again by a sheet opened on it.
  bool Load(bool complete = true) override;
  // Creates the descriptor (with its RAM block) when it is new, then writes what changed.
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override;

  // A new descriptor's RAM block, ROM block (should one be switched on) and need are named after
  // it: "RAM_", "ROM_" and "NVNeed_" with its name.
  void NameNewBlocks();

  // The RAM block.
  VShortNameField ramBlockName{nv_descriptor_ctl::kRamNameEdit, QString()};
  VRefField ramDataType;
  VRefField ramAddressingMethod;
  // The block's init value, of one of the constant kinds or none; written when the user changed it.
  VInitValueField ramInitValue{nv_descriptor_ctl::kRamInitValueEdit};
  // The ROM block: whether there is one, and what it has.
  VBoolField hasRomBlock{nv_descriptor_ctl::kRomCheck, kSettingField, false};
  VShortNameField romBlockName{nv_descriptor_ctl::kRomNameEdit, QString()};
  VRefField romDataType;
  VRefField romAddressingMethod;
  VInitValueField romInitValue{nv_descriptor_ctl::kRomInitValueEdit};
  VEnumField romCalibrationAccess;
  // "Support Dirty Flag": set, cleared or left out.
  VOptionalBoolField supportDirtyFlag{nv_descriptor_ctl::kDirtyFlag, mr::objsrv::Prop::SupportDirtyFlag};
  // The timing event that writes the block cyclically (one of the type's timing events).
  VRefField periodicTrigger;
  // The NvM block need: its name and attributes.
  VTextField needName{nv_descriptor_ctl::kNeedNameEdit, mr::objsrv::Prop::NeedName};
  VNeedAttributeField* Attribute(mr::objsrv::Prop prop) const;
  const std::vector<std::unique_ptr<VNeedAttributeField>>& Attributes() const { return attributes_; }
  // The need is a data-set block (NeedIsDataSetBlock).
  bool IsDataSetBlock() const;

  // The data reception triggers: the type's data received events whose port and data element
  // a mapping of the descriptor reads (as the model holds the mappings).
  std::vector<ElementPtr> DataReceptionTriggers() const;

  // The mapping sets the descriptor refers to (each once).
  VMappingSetRefsField& MappingSets() override { return mappingSets_; }

  // The RAM block of the model (null before the first store of a new descriptor).
  ElementPtr RamBlock() const;

  // The ports of the type that serve the need, each in a role; written by the store (a new port
  // the assignment dialog made is stored first).
  using PortAssignment = VRoleBasedPortAssignments::Entry;
  std::vector<PortAssignment> GetPortAssignments() const;
  // In the role of its interface's short name; a port assigned already keeps its role. False for
  // a port without interface.
  bool AssignPort(VPortPrototypeDlgData* port);
  void UnassignPort(const VPortPrototypeDlgData* port);
  void SetPortRole(const VPortPrototypeDlgData* port, const QString& role);
  QString RoleOf(const VPortPrototypeDlgData* port) const;
  bool IsPortAssigned(const VPortPrototypeDlgData* port) const;

  // The NvM service interfaces of an NV block component ("NvSWC_...", in the predefined package)
  // the need still lacks, by its attributes and the ports assigned already; the names looked
  // for that the workspace does not have go to notFound.
  std::vector<ElementPtr> GetMissingServiceInterfaces(QStringList* notFound) const;
  bool UsesRamBlockStatusApi() const;
  // An assigned port's interface name holds the text.
  bool HasAssignedPortInterface(const QString& text) const;
  // A data-set block takes a client/server interface only with "SetDataIndex", a block whose RAM
  // block status goes through the API one with "SetRamBlockStatus".
  bool SupportsDataSets(mr::objsrv::IElement* portInterface) const;
  bool SupportsRamBlockStatus(mr::objsrv::IElement* portInterface) const;

  // The element tree of the RAM block with its mappings (null while there is no RAM block). It
  // follows the RAM data type: a type other than the one it was built for builds it again, and
  // what was not stored of it is gone.
  VNVDescriptorMappingDlgData* MappingRoot();

 private:
  ElementPtr Block(int subKind) const;
  std::vector<VBoundField*> RamFields() { return {&ramDataType, &ramAddressingMethod, &ramInitValue}; }
  std::vector<VBoundField*> RomFields() {
    return {&romDataType, &romAddressingMethod, &romCalibrationAccess, &romInitValue};
  }
  std::vector<VBoundField*> NeedFields();
  void InitFields();
  bool CreateInModel();

  std::vector<std::unique_ptr<VNeedAttributeField>> attributes_;
  VMappingSetRefsField mappingSets_{mr::objsrv::kNvBlockMappingSetsRole};
  bool loaded_ = false;
  VSmartPtr<VNVDescriptorMappingDlgData> mappingRoot_;
  // A copy starts without assignments.
  VRoleBasedPortAssignments assigned_;
  ElementPtr mappingType_;
};
