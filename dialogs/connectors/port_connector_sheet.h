#pragma once
// The sheet of a connector between two ports (assembly or delegation): its name, the port
// interface mapping it uses when the ports' interfaces differ, its variant conditions and its
// description. The mapping is chosen among those that map the two ports' interfaces onto each
// other (in either order), made new in the workspace's default mapping set, or opened in its
// set's sheet. The chosen mapping reaches the connector on OK.
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

namespace connector_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kMappingGroup = 7124;
inline constexpr int kMappingEdit = 7120;
inline constexpr int kMappingSelect = 7121;
inline constexpr int kMappingCreate = 7122;
inline constexpr int kMappingProperties = 7123;
}  // namespace connector_ctl

class VPortConnectorDlgData : public VDlgDataOf<VPortConnectorDlgData> {
 public:
  explicit VPortConnectorDlgData(const VSmartPtr<VDialogConfig>& config);
  VPortConnectorDlgData(const VPortConnectorDlgData& other);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&mapping}; }

  // The element as a connector (null when it is none).
  ElementPtr GetConnector() const;
  bool IsDelegation() const;
  // The port interfaces of the connector's first and second port (null where a port or its
  // interface is missing).
  std::pair<ElementPtr, ElementPtr> PortInterfaces() const;
  // Every port interface mapping of the workspace's mapping sets that maps the two ports'
  // interfaces onto each other, in either order.
  VDataItemDlgDataList CollectCandidateMappings() const;

  VRefField mapping{connector_ctl::kMappingEdit, mr::objsrv::Prop::InterfaceMapping,
                    mr::objsrv::kind::kPortInterfaceMapping};
};

// "Properties" (14466).
class VPortConnectorPropPage : public VTypedPage<VPortConnectorDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14466;
  explicit VPortConnectorPropPage(VSmartPtr<VDialogData> data);
  // A new mapping of the two ports' interfaces in the default mapping set, made in that set's
  // sheet.
  bool CreateReference(int editId) override;
  // The chosen mapping in its set's sheet.
  bool ShowReferenceProperties(int editId) override;
};

class VPortConnectorPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VPortConnectorPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // "<kind> [<first component>.<port> -> <second component>.<port>]".
  QString GetCaption() const override;
  // The sheet edits existing connectors only.
  bool PrepareAfterLoad() override { return GetDlgData()->HasElement(); }
};
