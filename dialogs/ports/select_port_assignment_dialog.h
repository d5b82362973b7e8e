#pragma once
// "Select Port Prototypes": the ports a component type's needs are given. For service needs mode
// 0 offers the type's service ports; mode 1 the service, client/server and NV data interfaces of
// the workspace, of which each chosen one becomes a new port of the type, named after its role
// and the need and facing the way its role says. OK assigns every chosen port to every need in
// its role; nothing reaches the model before the needs' owner stores them. The NV block
// descriptors' need has its own kind of the dialog (nv_port_assignment_dialog.h).
#include <functional>
#include <vector>

#include "dialogs/framework/table_dialog.h"

class VComponentTypeDlgData;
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

// The dialog over a kind of need: the rows it lists (collected by the kind's constructor), the
// filters, the new ports OK makes and the assignment of the chosen ones. The kind says which rows
// are related to its need, what a new port is called and which way it faces, and how a port is
// assigned.
class VPortAssignmentDlg : public VTableDialog {
  Q_OBJECT
 public:
  struct Row {
    VPortPrototypeDlgData* port = nullptr;  // mode 0, and mode 1 once OK made it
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
  VPortAssignmentDlg(int mode, QWidget* parent);
  void OnInitDialog() override;
  void OnOK() override;

  // Collects the rows, once, from the kind's constructor: mode 1 the workspace's port interfaces
  // that newPortFits takes, mode 0 the type's ports of the category (GetPortPrototypes) whose
  // interface portFits takes.
  using InterfaceTest = std::function<bool(mr::objsrv::IElement*)>;
  void CollectRows(int portCategory, const InterfaceTest& newPortFits, const InterfaceTest& portFits);

  virtual VComponentTypeDlgData* Type() const = 0;
  virtual QString NeedText() const = 0;
  // The text of the "related only" box, and whether it starts checked.
  virtual int RelatedTextId() const = 0;
  virtual bool RelatedAtFirst() const = 0;
  // Called before each filling of the list, then Related for each row the box lets through.
  virtual void PrepareRelated() {}
  virtual bool Related(const Row& row) const = 0;
  virtual bool IsAssigned(const VPortPrototypeDlgData* port) const = 0;
  // A new port of the row's interface: the name it is made from (the need's name is added), its
  // direction and the category of the type's ports it joins.
  virtual QString NewPortBase(const Row& row) const = 0;
  virtual int NewPortDirection(const Row& row) const = 0;
  virtual int NewPortCategory() const = 0;
  virtual QString NewPortSuffix() const = 0;
  virtual void Assign(VPortPrototypeDlgData* port) = 0;

  int mode_;

 private:
  void AddPortRow(VPortPrototypeDlgData* port, mr::objsrv::IElement* portInterface);
  void AddInterfaceRow(mr::objsrv::IElement* portInterface);
  std::vector<Row> rows_;
  std::vector<VPortPrototypeDlgData*> chosen_;
};

class VSelectPortAssignmentDlg : public VPortAssignmentDlg {
  Q_OBJECT
 public:
  VSelectPortAssignmentDlg(std::vector<VServiceNeedsDlgData*> needs, int mode, QWidget* parent = nullptr);

 protected:
  VComponentTypeDlgData* Type() const override;
  QString NeedText() const override;
  int RelatedTextId() const override;
  bool RelatedAtFirst() const override { return true; }
  bool Related(const Row& row) const override;
  bool IsAssigned(const VPortPrototypeDlgData* port) const override;
  QString NewPortBase(const Row& row) const override;
  int NewPortDirection(const Row& row) const override;
  int NewPortCategory() const override { return 1; }
  QString NewPortSuffix() const override;
  void Assign(VPortPrototypeDlgData* port) override;

 private:
  std::vector<VServiceNeedsDlgData*> needs_;
};
