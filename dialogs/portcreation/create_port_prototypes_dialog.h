#pragma once
// "Create Port Prototypes" (template 12011): the names (prefix and postfix of port prototypes,
// port interfaces, data elements, data types, constants and data constraints), the packages, the
// granularity (one port per signal or one for all), the kind of ports (delegation ports only, or
// also ports of a chosen component prototype) and the switches of the port creation from the
// signals selected in the data mapping editor. OK collects the signals (asking before a partly
// selected group is widened), checks packages and target, runs the creation in one change set
// and says what it made; texts and switches are remembered on OK and on Cancel.
#include <vector>

#include "dialogs/portcreation/port_creation.h"
#include "dialogs/framework/table_dialog.h"

class VCreatePortPrototypesDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 12011;
  // The prefix and postfix edits, in the order of the options.
  static constexpr int kPortPrototypePrefix = 10528, kPortPrototypePostfix = 10529;
  static constexpr int kPortInterfacePrefix = 10530, kPortInterfacePostfix = 10531;
  static constexpr int kDataElementPrefix = 10537, kDataElementPostfix = 10538;
  static constexpr int kDataTypePrefix = 10541, kDataTypePostfix = 10542;
  static constexpr int kConstantPrefix = 10543, kConstantPostfix = 10544;
  static constexpr int kDataConstraintPrefix = 10587, kDataConstraintPostfix = 10588;
  // The package edits, each with its "..." at the next id.
  static constexpr int kPortInterfacePackage = 10576, kDataTypePackage = 10578, kConstantPackage = 10580,
                       kDataConstraintPackage = 10585;
  static constexpr int kPortInterfaceBrowse = 10577, kDataTypeBrowse = 10579, kConstantBrowse = 10581,
                       kDataConstraintBrowse = 10586;
  static constexpr int kDataTypeGroup = 10574;
  static constexpr int kAdaptAndReuse = 10570;
  static constexpr int kAutoDataMapping = 10582;
  static constexpr int kTakeOverE2E = 10595;
  static constexpr int kOnePerSignal = 10539, kOneForAll = 10540;
  static constexpr int kDelegationOnly = 10556, kDelegationAndComponent = 10557;
  static constexpr int kTargetLabel = 10558, kTarget = 3615, kTargetBrowse = 16087;

  // The signal entries of the selected rows (in selection order) and the ECU software
  // composition of the edited ECU project.
  VCreatePortPrototypesDlg(std::vector<mr::com::ComPtr<mr::objsrv::ISignalEntry>> rows,
                           mr::objsrv::IElement* ecuComposition, QWidget* parent = nullptr);

  bool ZeroLengthSelection() const { return zeroLength_; }
  // What the run said (empty before OK).
  const QStringList& Report() const { return report_; }
  void OnSelectComponentPrototype();
  void BrowsePackage(int edit);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 public slots:
  void reject() override;

 private:
  void StoreControls();
  void UpdateOptionControls();

  std::vector<mr::com::ComPtr<mr::objsrv::ISignalEntry>> rows_;
  mr::com::ComPtr<mr::objsrv::IElement> composition_;
  VPortCreationRun run_;
  mr::com::ComPtr<mr::objsrv::IElement> packages_[4];  // port interfaces, data types, constants, constraints
  mr::com::ComPtr<mr::objsrv::IElement> target_;
  bool zeroLength_ = false;
  QStringList report_;
};

// "Create Port Prototypes ..." (command 10016) of the data mapping editor's signal view on the
// signal entries of its selected rows: nothing opens for a read-only project, a project without
// ECU software composition or a row without signal (false). After OK the views of the
// composition are told to refresh. True when the dialog ran.
bool RunCreatePortPrototypesCommand(mr::objsrv::IElement* project,
                                    const std::vector<mr::com::ComPtr<mr::objsrv::ISignalEntry>>& rows,
                                    QWidget* parent);
