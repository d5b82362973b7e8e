#pragma once
// "Select Port Interfaces" for new service ports: the selection dialog over port interfaces with
// a "Service" column beside the name and the package, naming the basic-software module each
// interface serves.
#include <set>
#include <vector>

#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/interfaces.h"

class VDataSelectServicePortInterfacesDlg : public VDataItemSelectDlg {
 public:
  VDataSelectServicePortInterfacesDlg(QWidget* parent, const VDataItemSet* interfaces,
                                      VSmartPtr<VDataSelectDlgConfig> config);

  // What the "Service" column shows for a port interface: its own service kind as the file
  // names it, else the modules of the service needs whose templates fit its name.
  static QString ServiceText(mr::objsrv::IElement* portInterface);
  // The modules of the need kinds, each once, in the kinds' order, joined by ", "; "< none >"
  // when no kind names a module.
  static QString ModulesText(const std::set<int>& needKinds);

 protected:
  QString ColumnSpecification() const override;
  std::optional<VSelectRow> CandidateRow(int i, bool firstFilling) override;

 private:
  std::vector<VSmartPtr<VDataItem>> interfaces_;  // in the set's order, as the base numbers them
};
