#pragma once
// The port prototype sheet: the "Properties" page (name, interface, blueprint, direction), the
// page of the com specs of the interface's elements, and the description.
#include "dialogs/ports/com_spec_pages.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/property_sheet.h"

// "Properties" (16764).
class VPortPrototypePropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16764;
  explicit VPortPrototypePropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;
  bool ShowReferenceProperties(int editId) override;

 private:
  VPortPrototypeDlgData* Port() const;
  void OnDirectionClicked(int direction);
  void ShowDirection();
  // After the interface or blueprint changed: the texts, states and the com spec pages.
  void InterfaceChanged();
};

class VPortPrototypePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VPortPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  // A port whose dialog data its owner holds (a port of a component type's list).
  explicit VPortPrototypePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
  VPortPrototypeDlgData* GetPortDlgData() const;
  bool PrepareAfterLoad() override;
  void NotifyStored() override;

 private:
  // The pages of the port's interface and owner.
  bool BuildPages();
  bool built_ = false;
};
