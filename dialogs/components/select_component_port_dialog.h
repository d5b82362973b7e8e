#pragma once
// "Select Port": the ports of a composition (a composition component type or an ECU composition)
// that may be joined to one fixed port, either a port of one of its component prototypes or one
// of the composition's own ports. A row shows the port, its component prototype (empty for an own
// port), its port interface and the sheets of the structure diagram it is drawn on. The list can
// be narrowed to the ports the model service judges connectable and to the ports no connector
// reaches yet. OK hands back the chosen rows in list order as (component prototype or none, port).
#include <QString>
#include <utility>
#include <vector>

#include "core/bo/port_queries.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"

class QCheckBox;
class VGridListCtrl;

// (element key, sheet name) of the objects the sheets of a structure diagram show: component
// prototypes and the composition's own ports, by short name. Empty outside a diagram.
using VSheetNameTable = std::vector<std::pair<QString, QString>>;

class VSelectComponentPortDlg : public VTableDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 10146;
  static constexpr int kList = 10654;
  static constexpr int kCompatibleOnly = 10653;
  static constexpr int kUnconnectedOnly = 10655;
  static constexpr int kNoSuitablePorts = 10147;  // "No suitable ports found!"

  // The composition whose structure holds the fixed port: a component type of the composition
  // kind, or an ECU composition.
  struct ComponentTypeOwner {
    mr::objsrv::IElement* type;
  };
  struct EcuCompositionOwner {
    mr::objsrv::IElement* composition;
  };

  // side: how a provided-required fixed port takes part (0 as the provider, 1 as the requirer,
  // 2 either); a fixed port of one direction decides by itself. unusedFlag is kept for callers
  // that pass one. single: one row at most may be chosen.
  // A port of a component prototype of the composition:
  VSelectComponentPortDlg(ComponentTypeOwner owner, mr::objsrv::IElement* prototype, mr::objsrv::IElement* port,
                          int side, bool unusedFlag, VSheetNameTable sheets, bool single, QWidget* parent = nullptr);
  // One of the composition's own ports:
  VSelectComponentPortDlg(ComponentTypeOwner owner, mr::objsrv::IElement* port, int side, bool unusedFlag,
                          VSheetNameTable sheets, bool single, QWidget* parent = nullptr);
  // The same in an ECU composition:
  VSelectComponentPortDlg(EcuCompositionOwner owner, mr::objsrv::IElement* prototype, mr::objsrv::IElement* port,
                          int side, bool unusedFlag, VSheetNameTable sheets, bool single, QWidget* parent = nullptr);
  VSelectComponentPortDlg(EcuCompositionOwner owner, mr::objsrv::IElement* port, int side, bool unusedFlag,
                          VSheetNameTable sheets, bool single, QWidget* parent = nullptr);
  // The connected-ports form: the ports that the connectors of the composition join to the fixed
  // port (in its component prototype, or an own port of the composition). It opens even when
  // there are none; the rows of the preset list come up selected; one row may be chosen.
  VSelectComponentPortDlg(ComponentTypeOwner owner, mr::objsrv::IElement* port, const PortSelection& preset,
                          QWidget* parent = nullptr);
  VSelectComponentPortDlg(EcuCompositionOwner owner, mr::objsrv::IElement* port, const PortSelection& preset,
                          QWidget* parent = nullptr);
  VSelectComponentPortDlg(ComponentTypeOwner owner, mr::objsrv::IElement* prototype, mr::objsrv::IElement* port,
                          const PortSelection& preset, QWidget* parent = nullptr);
  VSelectComponentPortDlg(EcuCompositionOwner owner, mr::objsrv::IElement* prototype, mr::objsrv::IElement* port,
                          const PortSelection& preset, QWidget* parent = nullptr);
  ~VSelectComponentPortDlg() override;
  bool IsConnectedForm() const { return connectedForm_; }

  // Collects the candidates under a read access of its own; without any it shows "No suitable
  // ports found!" and answers IDCANCEL without showing itself.
  int DoModal() override;

  // After OK: the chosen rows in list order, (component prototype or none, port).
  const PortSelection& GetSelectedPorts() const { return chosen_; }

  // One port the fixed port could be joined to, with what its row shows.
  struct Candidate {
    mr::com::ComPtr<mr::objsrv::IElement> port;
    mr::com::ComPtr<mr::objsrv::IElement> prototype;  // none for an own port of the composition
    QString portName, prototypeName, interfaceName, sheets;
    bool compatible = false;  // the model service allows the connection
    bool connected = false;   // a connector of the composition reaches the port in its context
  };
  const std::vector<Candidate>& Candidates() const { return candidates_; }
  // The candidates each row shows, in row order.
  const std::vector<int>& ShownCandidates() const { return shown_; }
  VGridListCtrl* List() const { return list_; }

  void OnInitDialog() override;
  void OnOK() override;
  // Fills the list again from the two check boxes.
  void ApplyFilters();

 private:
  VSelectComponentPortDlg(mr::objsrv::IElement* owner, bool ecu, mr::objsrv::IElement* prototype,
                          mr::objsrv::IElement* port, int side, bool unusedFlag, VSheetNameTable sheets, bool single,
                          QWidget* parent);
  void CollectCandidates();
  // The far ends of the holder's connectors at the fixed port in its context.
  void CollectConnected(mr::objsrv::IElement* holder, mr::objsrv::IElement* fixedContext);
  void MakeConnectedForm(const PortSelection& preset);

  mr::com::ComPtr<mr::objsrv::IElement> owner_, prototype_, port_;
  bool ecu_;
  int side_;
  bool unusedFlag_;
  VSheetNameTable sheets_;
  bool single_;
  std::vector<Candidate> candidates_;
  std::vector<int> shown_;
  PortSelection chosen_;
  bool connectedForm_ = false;
  PortSelection preset_;
  VGridListCtrl* list_ = nullptr;
  QCheckBox* compatibleOnly_ = nullptr;
  QCheckBox* unconnectedOnly_ = nullptr;
};
