/*
 * Gives the general port assignment dialog its answers for NvM needs: which interfaces are listed,
 * which rows are related, and how a new port is named and directed. The answers come from the NV
 * block descriptor, which also receives the chosen ports through Assign. PrepareRelated has to run
 * before Related, since it fills the missing_ list that Related searches.
 */
#include "dialogs/nvblocks/nv_port_assignment_dialog.h"

#include <algorithm>
#include <utility>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "util/message_box_runner.h"

using namespace model_names;
namespace pa = port_assign;

namespace {

// "Could not find service port interfaces for this type of service need.\n%s\nYou might want
// to import the appropriate service port interfaces."
constexpr int kNvInterfacesMissing = 63961;

// A client/server interface that is no service interface.
bool NvApplicationClientServer(IElement* iface) {
  // A property that is not set reads as false or 0 from its QVariant: an interface without the
  // service flag can still pass, one without a kind cannot.
  QVariant service, interfaceKind;
  ThrowIfFailed(iface->GetProperty(Prop::IsService, &service));
  ThrowIfFailed(iface->GetProperty(Prop::InterfaceKind, &interfaceKind));
  return !service.toBool() && interfaceKind.toInt() == 2;
}

}  // namespace

VSelectPortAssignment_NvBlockSwDlg::VSelectPortAssignment_NvBlockSwDlg(VNVBlockDescriptorDlgData* descriptor, int mode,
                                                                       QWidget* parent)
    : VPortAssignmentDlg(mode, parent), descriptor_(descriptor) {
  // Collecting waits for this constructor's body: while the base constructor runs, virtual calls
  // do not reach this class's overrides and descriptor_ is not set yet.
  CollectRows(0, NvApplicationClientServer, NvApplicationClientServer);
}

VComponentTypeDlgData* VSelectPortAssignment_NvBlockSwDlg::Type() const {
  return descriptor_ ? descriptor_->GetParentComponentTypeDlgData() : nullptr;
}

int VSelectPortAssignment_NvBlockSwDlg::RelatedTextId() const { return mode_ == pa::kNewPorts ? 16780 : 36389; }

bool VSelectPortAssignment_NvBlockSwDlg::RelatedAtFirst() const { return mode_ != pa::kNewPorts; }

void VSelectPortAssignment_NvBlockSwDlg::PrepareRelated() {
  QStringList notFound;
  missing_ = descriptor_->GetMissingServiceInterfaces(&notFound);
  // Said once: the list refills at every click.
  if (!notFound.isEmpty() && !std::exchange(toldMissing_, true)) ShowInfoMessage(kNvInterfacesMissing, {notFound.join(u'\n') + u'\n'});
}

bool VSelectPortAssignment_NvBlockSwDlg::Related(const Row& row) const {
  // Interfaces are compared as model objects, not by name. With missing_ empty no row is related.
  return std::any_of(missing_.begin(), missing_.end(),
                     [&](const ComPtr<IElement>& m) { return AreSameModelObjects(m.Get(), row.portInterface.Get()); });
}

bool VSelectPortAssignment_NvBlockSwDlg::IsAssigned(const VPortPrototypeDlgData* port) const {
  return descriptor_->IsPortAssigned(port);
}

QString VSelectPortAssignment_NvBlockSwDlg::NewPortBase(const Row& row) const {
  // The text may stand anywhere in the name: "NvMService_AC3" gives "NvMService", while
  // "NvMAdministration" is kept whole.
  return row.name.contains(QStringLiteral("NvMService")) ? QStringLiteral("NvMService") : row.name;
}

// The two notifications of the NvM are provided, everything else is required.
int VSelectPortAssignment_NvBlockSwDlg::NewPortDirection(const Row& row) const {
  // 0 is provided and 1 is required. The whole name must be equal, so "NvMNotifyInitBlock_1" would
  // become a required port.
  return row.name == QLatin1String("NvMNotifyInitBlock") || row.name == QLatin1String("NvMNotifyJobFinished") ? 0 : 1;
}

// For a descriptor named "Block1" the suffix is "_Block1".
QString VSelectPortAssignment_NvBlockSwDlg::NewPortSuffix() const { return u'_' + descriptor_->GetName(); }

void VSelectPortAssignment_NvBlockSwDlg::Assign(VPortPrototypeDlgData* port) { descriptor_->AssignPort(port); }
