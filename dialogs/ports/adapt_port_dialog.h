#pragma once
// "Port Prototype Adaptation": what the adaptation of connected ports takes over and how far it
// reaches. The choices of the last OK hold for the rest of the program's run.
#include <vector>

#include "dialogs/ports/adapt_port_dlg_data.h"
#include "dialogs/framework/data_dialog_of.h"
#include "dialogs/framework/property_sheet.h"

class VAdaptPortPrototypeDlg : public VDataDlgOf<VAdaptPortPrototypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6287;
  static constexpr int kNameCheck = 7070;
  static constexpr int kPortInterfaceCheck = 6585;
  static constexpr int kInitValueCheck = 7076;
  static constexpr int kAttributesCheck = 6586;
  static constexpr int kTransformationCheck = 7044;
  static constexpr int kLocalRadio = 6671;
  static constexpr int kHierarchyRadio = 6672;

  // The remembered choices: name, port interface, init value, attributes, transformation.
  struct Choices {
    bool name = false, portInterface = false, initValue = true, attributes = true, transformation = true;
  };
  static Choices& Remembered();

  VAdaptPortPrototypeDlg(std::vector<mr::com::ComPtr<mr::objsrv::IElement>> connectors, bool direction,
                         QWidget* parent = nullptr);
  // Run with the remembered choices, locally, without showing the dialog (then Cancel is answered).
  bool runSilently = false;
  int DoModal() override;

 protected:
  void DataToControls() override;
  int ControlsToData() override;

 private:
  void OnPortInterfaceClicked();
};
