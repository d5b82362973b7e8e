#pragma once
// "Select Port Prototypes": the ports a component type's service needs are given. Mode 0 offers
// the type's ports of service, client/server and NV interfaces; mode 1 the service interfaces of
// the workspace, of which each chosen one becomes a new port of the type, named after its role
// and the need and facing the way its role says. OK assigns every chosen port to every need in
// its role; nothing reaches the model before the needs' owner stores them.
#include <vector>

#include "dialogs/table_dialog.h"

class VServiceNeedsDlgData;
class VPortPrototypeDlgData;

namespace port_assign {
inline constexpr int kTemplate = 8824;
inline constexpr int kNeedEdit = 3622;
inline constexpr int kFilterEdit = 3621;
inline constexpr int kFilter = 3620;
inline constexpr int kList = 8500;
inline constexpr int kRelatedOnly = 8577;
inline constexpr int kShowProvide = 36381;
inline constexpr int kShowRequire = 36382;
enum Mode { kExistingPorts = 0, kNewPorts = 1 };
// The dialog's controls (the NV block descriptors' port assignment has the same).
std::span<const VControlSpec> Controls();
}  // namespace port_assign

class VSelectPortAssignmentDlg : public VTableDialog {
  Q_OBJECT
 public:
  VSelectPortAssignmentDlg(std::vector<VServiceNeedsDlgData*> needs, int mode, QWidget* parent = nullptr);

  struct Row {
    VPortPrototypeDlgData* port = nullptr;  // mode 0
    mr::com::ComPtr<mr::objsrv::IElement> portInterface;
    QString name, interfaceName, modules, description;
    int direction = -1;  // 0 provide, 1 require, 2 both (mode 0)
  };
  const std::vector<Row>& Rows() const { return rows_; }
  // The rows the list shows, top to bottom (the indexes into Rows()).
  std::vector<int> ShownRows() const;
  // The ports OK assigned (made, for mode 1).
  const std::vector<VPortPrototypeDlgData*>& Chosen() const { return chosen_; }
  void FillList();

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  void CollectPortRows();
  void CollectInterfaceRows();
  bool Related(const Row& row) const;

  std::vector<VServiceNeedsDlgData*> needs_;
  int mode_;
  std::vector<Row> rows_;
  std::vector<VPortPrototypeDlgData*> chosen_;
};
