#pragma once
// "Create NV Block Descriptor from Port": proposes an NV block descriptor for each NV data port
// of an NV block component that no descriptor maps yet, a reading and a writing port of one
// data ("DataServices_READ_x", "DataServices_WRITE_x" of one interface) sharing one proposal,
// and on OK makes the chosen ones: a descriptor named after the port, its RAM block of the port's
// data type mapped onto the port's data, its NvM block need, in one change set.
#include <vector>

#include "dialogs/framework/table_dialog.h"
#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

class VComponentTypeDlgData;
class VNVBlockDescriptorDlgData;

struct NvPortProposal {
  QString descriptorName;
  mr::com::ComPtr<mr::objsrv::IElement> port;
  mr::com::ComPtr<mr::objsrv::IElement> partnerPort;
};

// "DataServices_READ_Speed" and "DataServices_WRITE_Speed" give "Speed"; a name without
// "DataServices_" stays as it is.
QString StripServicePrefix(const QString& name);
// The ports of the type a descriptor may be made for: those of NV data interfaces none of whose
// data a descriptor of the type maps yet, in the type's order.
std::vector<mr::com::ComPtr<mr::objsrv::IElement>> CollectNvBlockPortCandidates(mr::objsrv::IElement* componentType);
// The proposals for the candidates: ports of one interface form a group, in which a
// "DataServices_" port joins the first proposal of the other direction of its data.
std::vector<NvPortProposal> BuildNvPortProposals(mr::objsrv::IElement* componentType);
// The ports' names of a proposal ("port" or "port, partner").
QString GetPortsText(const NvPortProposal& proposal);
// Makes the proposal's descriptor with the type's dialog data (inside the caller's change set);
// null when it cannot be made.
VSmartPtr<VNVBlockDescriptorDlgData> CreateNvBlockDescriptor(VComponentTypeDlgData* type, const NvPortProposal& proposal);

namespace nv_assistant {
inline constexpr int kCommand = 36604;
}

class VDataSelectNvPortsForBlockAssistentDlg : public VTableDialog {
  Q_OBJECT
 public:
  VDataSelectNvPortsForBlockAssistentDlg(VComponentTypeDlgData* type, QWidget* parent = nullptr);
  const std::vector<NvPortProposal>& Proposals() const { return proposals_; }
  // The descriptors OK made (empty after Cancel).
  const std::vector<VSmartPtr<VNVBlockDescriptorDlgData>>& Created() const { return created_; }
  void ApplyFilter(const QString& filter);

 protected:
  void OnInitDialog() override;
  void OnOK() override;

 private:
  VComponentTypeDlgData* type_;
  std::vector<NvPortProposal> proposals_;
  std::vector<VSmartPtr<VNVBlockDescriptorDlgData>> created_;
};
