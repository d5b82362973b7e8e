#pragma once
// "Select Port Prototypes" for the NvM block need of NV block descriptors: the type's application
// ports of client/server interfaces (mode 0), or the workspace's client/server interfaces, of which
// each chosen one becomes a new port of the type (mode 1, "Select Port Interfaces"). "Show only
// unused" keeps the NvM interfaces the need still lacks. OK assigns the chosen ports to every
// descriptor; like the new ports, that reaches the model with the descriptor's store.
#include <vector>

#include "dialogs/ports/select_port_assignment_dialog.h"

class VNVBlockDescriptorDlgData;
class VPortPrototypeDlgData;

class VSelectPortAssignment_NvBlockSwDlg : public VTableDialog {
  Q_OBJECT
 public:
  VSelectPortAssignment_NvBlockSwDlg(VNVBlockDescriptorDlgData* descriptor, int mode, QWidget* parent = nullptr);

  struct Row {
    VPortPrototypeDlgData* port = nullptr;  // mode 0, and mode 1 once OK made it
    mr::com::ComPtr<mr::objsrv::IElement> portInterface;
    QString name, interfaceName, description;
    int direction = -1;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  // The rows the list shows, top to bottom (indexes into Rows()).
  std::vector<int> ShownRows() const;
  const std::vector<VPortPrototypeDlgData*>& Chosen() const { return chosen_; }
  void FillList();

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<VNVBlockDescriptorDlgData*> descriptors_;
  int mode_;
  std::vector<Row> rows_;
  std::vector<VPortPrototypeDlgData*> chosen_;
  bool toldMissing_ = false;
};
