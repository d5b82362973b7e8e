#pragma once
// Completing the ports selected in a composition: each selected port gets its missing
// counterpart, a copy connected to it, either on the composition itself (a delegation port for a
// port of an inner component prototype) or on a chosen component prototype of the composition.
// The owner is the composition component type or the ECU composition the ports were selected in.
#include <QHash>
#include <QSet>
#include <utility>
#include <vector>

#include "core/object/dialog_config.h"
#include "dialogs/framework/dialog_data.h"

namespace complete_ports_ctl {
inline constexpr int kTemplate = 6311;
inline constexpr int kOptionsGroup = 7190;
inline constexpr int kAllowSplitAndMerge = 7044;
inline constexpr int kTypeGroup = 6768;
inline constexpr int kDelegationRadio = 6769;
inline constexpr int kComponentPortsRadio = 6770;
inline constexpr int kPrototypeLabel = 16216;
inline constexpr int kPrototypeEdit = 6771;
inline constexpr int kSelectPrototype = 6772;
}  // namespace complete_ports_ctl

// Texts by string id.
namespace complete_ports_text {
// "Cannot complete port prototypes.\n\nThe component prototype reference is missing. ..."
inline constexpr int kNoTarget = 10560;
// "Complete Ports : %d Port prototype(s) successfully created and connected.\n"
inline constexpr int kCreated = 6865;
// "Complete Ports : No port prototype was created! The component prototype references a
// read-only component type.\n"
inline constexpr int kReadOnlyTarget = 6866;
// "Complete Ports : No port prototype was created! The port prototypes are already completed or
// the creation is not permitted.\n"
inline constexpr int kNoneCreated = 6867;
}  // namespace complete_ports_text

class VCompletePortPrototypeDlgData : public VDlgDataOf<VCompletePortPrototypeDlgData> {
 public:
  using ElementPtr = mr::com::ComPtr<mr::objsrv::IElement>;
  // (new port, the element that carries it: the owner or a component prototype)
  using CreatedPort = std::pair<ElementPtr, ElementPtr>;

  explicit VCompletePortPrototypeDlgData(const VSmartPtr<VDialogConfig>& config);
  // The options are copied; target, created ports and connection index start empty.
  VCompletePortPrototypeDlgData(const VCompletePortPrototypeDlgData& other);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsReadOnly() const override { return false; }

  // 0 delegation ports only, 1 software component ports; other values are ignored.
  void SetCompletionType(int type);
  int GetCompletionType() const { return completionType_; }
  // An empty item or a component prototype (103); others are ignored.
  void SetTargetPrototype(const VSmartPtr<VDataItem>& item);
  const VSmartPtr<VDataItem>& GetTargetPrototype() const { return target_; }
  void SetAllowSplitAndMerge(bool on) { allowSplitAndMerge_ = on; }
  bool GetAllowSplitAndMerge() const { return allowSplitAndMerge_; }
  // Every selected port belongs to the owner itself (set by Load).
  bool IsOnlyOwnerPorts() const { return onlyOwnerPorts_; }
  // The component prototypes of the owner's composition that have a component type.
  void CollectCandidatePrototypes(VDataItemSet* out) const;
  const std::vector<CreatedPort>& GetCreatedPorts() const { return created_; }

 private:
  // The owner's object and the composition the ports are completed in (false: none).
  bool ResolveOwner(ElementPtr* owner, ElementPtr* composition) const;
  const VCompletePortPrototypeDlgConfig* Config() const;
  void BuildConnectionIndex(mr::objsrv::IElement* composition, mr::objsrv::IElement* owner);
  bool IsConnected(mr::objsrv::IElement* context, mr::objsrv::IElement* port) const;
  bool CompletePorts(mr::objsrv::IElement* composition, mr::objsrv::IElement* owner);
  // Connects (p1 in o1) providing with (p2 in o2) requiring and records the new port.
  void Connect(mr::objsrv::IElement* composition, mr::objsrv::IElement* owner, mr::objsrv::IElement* p1,
               mr::objsrv::IElement* o1, mr::objsrv::IElement* p2, mr::objsrv::IElement* o2,
               const CreatedPort& created);

  bool allowSplitAndMerge_ = false;
  bool onlyOwnerPorts_ = true;
  int completionType_ = 0;
  VSmartPtr<VDataItem> target_;
  std::vector<CreatedPort> created_;
  // Identity keys "context\nport" of the ends that have a connector.
  QSet<QString> connected_;
};
