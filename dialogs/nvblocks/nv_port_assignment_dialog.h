#pragma once
// "Select Port Prototypes" for the NvM block need of NV block descriptors: the type's application
// ports of client/server interfaces (mode 0), or the workspace's client/server interfaces, of which
// each chosen one becomes a new port of the type (mode 1, "Select Port Interfaces"). "Show only
// unused" keeps the NvM interfaces the need still lacks. OK assigns the chosen ports to the
// descriptor; like the new ports, that reaches the model with the descriptor's store.
#include <vector>

#include "dialogs/ports/select_port_assignment_dialog.h"

class VNVBlockDescriptorDlgData;
class VPortPrototypeDlgData;

class VSelectPortAssignment_NvBlockSwDlg : public VPortAssignmentDlg {
  Q_OBJECT
 public:
  VSelectPortAssignment_NvBlockSwDlg(VNVBlockDescriptorDlgData* descriptor, int mode, QWidget* parent = nullptr);

 protected:
  VComponentTypeDlgData* Type() const override;
  // The need's edit stays empty.
  QString NeedText() const override { return {}; }
  int RelatedTextId() const override;
  bool RelatedAtFirst() const override;
  void PrepareRelated() override;
  bool Related(const Row& row) const override;
  bool IsAssigned(const VPortPrototypeDlgData* port) const override;
  QString NewPortBase(const Row& row) const override;
  int NewPortDirection(const Row& row) const override;
  int NewPortCategory() const override { return 0; }
  QString NewPortSuffix() const override;
  void Assign(VPortPrototypeDlgData* port) override;

 private:
  VNVBlockDescriptorDlgData* descriptor_;
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> missing_;
  bool toldMissing_ = false;
};
