#include "dialogs/serviceneeds/service_interface_templates.h"

#include <map>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "util/predefines.h"

using namespace model_names;

namespace {

constexpr int kCS = 2, kSR = 1, kMode = 4, kNv = 5;
constexpr int kR = 1, kP = 0;

struct Row {
  int needKind;
  const char* name;
  int interfaceKind;
  int direction;
};

// The standard service port interfaces of each need kind, by role name.
constexpr Row kRows[] = {
    {230, "NvDataPort", kNv, kR}, {230, "NvMAdmin", kCS, kR}, {230, "NvMMirror", kCS, kP},
    {230, "NvMNotifyInitBlock", kCS, kP}, {230, "NvMNotifyJobFinished", kCS, kP}, {230, "NvmService", kCS, kR},
    {231, "ComM_CurrentMode", kMode, kR}, {231, "ComM_ECUModeLimitation", kCS, kR}, {231, "ComM_UserRequest", kCS, kR},
    {232, "FunctionInhibition", kCS, kR},
    {233, "CallbackClearEventAllowed", kCS, kP}, {233, "CallbackEventStatusChange", kCS, kP},
    {233, "CallbackGetFaultDetectCounter", kCS, kP}, {233, "CallbackInitMonitorForEvent", kCS, kP},
    {233, "DiagnosticInfo", kCS, kR}, {233, "DiagnosticMonitor", kCS, kR},
    {234, "EcuM_AlarmClock", kCS, kR}, {234, "EcuM_BootTarget", kCS, kR}, {234, "EcuM_CurrentMode", kMode, kR},
    {234, "EcuM_ShutdownTarget", kCS, kR}, {234, "EcuM_StateRequest", kCS, kR},
    {235, "CallbackDCMRequestServices", kCS, kP}, {235, "DCMServices", kCS, kR},
    {235, "ServiceRequestNotification", kCS, kP},
    {236, "WdgM_AliveSupervision", kCS, kR}, {236, "WdgM_GlobalMode", kCS, kR}, {236, "WdgM_IndividualMode", kCS, kR},
    {288, "AppModeInterface", kMode, kR}, {288, "AppModeRequestInterface", kSR, kP}, {288, "control", kSR, kP},
    {288, "status", kMode, kR},
    {289, "CsmAsymDecrypt", kCS, kR}, {289, "CsmAsymEncrypt", kCS, kR}, {289, "CsmAsymPrivateKeyExtract", kCS, kR},
    {289, "CsmAsymPrivateKeyWrapAsym", kCS, kR}, {289, "CsmAsymPrivateKeyWrapSym", kCS, kR},
    {289, "CsmAsymPublicKeyExtract", kCS, kR}, {289, "CsmCallback", kCS, kP}, {289, "CsmChecksum", kCS, kR},
    {289, "CsmHash", kCS, kR}, {289, "CsmKeyDerive", kCS, kR}, {289, "CsmKeyDeriveSymKey", kCS, kR},
    {289, "CsmKeyExchangeCalcPubVal", kCS, kR}, {289, "CsmKeyExchangeCalcSecret", kCS, kR},
    {289, "CsmKeyExchangeCalcSymKey", kCS, kR}, {289, "CsmMacGenerate", kCS, kR}, {289, "CsmMacVerify", kCS, kR},
    {289, "CsmRandomGenerate", kCS, kR}, {289, "CsmRandomSeed", kCS, kR}, {289, "CsmSignatureGenerate", kCS, kR},
    {289, "CsmSignatureVerify", kCS, kR}, {289, "CsmSymBlockDecrypt", kCS, kR}, {289, "CsmSymBlockEncrypt", kCS, kR},
    {289, "CsmSymDecrypt", kCS, kR}, {289, "CsmSymEncrypt", kCS, kR}, {289, "CsmSymKeyExtract", kCS, kR},
    {289, "CsmSymKeyWrapAsym", kCS, kR}, {289, "CsmSymKeyWrapSym", kCS, kR},
    {290, "AgingCycle", kCS, kR}, {290, "DTCSuppression", kCS, kR}, {290, "GeneralCallbackEventDataChanged", kCS, kP},
    {290, "GeneralCallbackEventStatusChange", kCS, kP}, {290, "GeneralDiagnosticInfo", kCS, kR},
    {290, "PowerTakeOff", kCS, kR},
    {291, "InfotypeServices", kCS, kP},
    {292, "DataServices", kCS, kP},
    {293, "EnableCondition", kCS, kR},
    {294, "CallbackEventDataChanged", kCS, kP}, {294, "DiagnosticInfo", kCS, kR},
    {295, "OperationCycle", kCS, kR},
    {296, "StorageCondition", kCS, kR},
    {297, "CallbackDTCStatusChange", kCS, kP},
    {298, "IUMPRDenominator", kCS, kR}, {298, "IUMPRNumerator", kCS, kR},
    {299, "EventStatus", kCS, kR},
    {300, "DLTService", kCS, kR}, {300, "InjectionCallback", kCS, kP}, {300, "LogTraceSessionControl", kCS, kP},
    {300, "VerboseModeControl", kCS, kP},
    {301, "DoIPActivationLineStatus", kCS, kP},
    {302, "CallbackGetGID", kCS, kP},
    {303, "CallbackTriggerGIDSynchronization", kCS, kP},
    {304, "CallbackGetPowerMode", kCS, kP},
    {305, "RoutingActivation", kCS, kP},
    {306, "RoutingActivation", kCS, kP},
    {307, "GlobalTime_Master", kCS, kR}, {307, "GlobalTime_Slave", kCS, kR},
    {328, "DataServices", kCS, kP}, {328, "DataServices_DIDRange", kCS, kP},
    {330, "DataServices", kCS, kP}, {330, "IOControlRequest", kSR, kR}, {330, "IOControlResponse", kSR, kP},
    {331, "SecurityAccess", kCS, kP},
    {332, "RequestControlServices", kCS, kP},
    {333, "RoutineServices", kCS, kP},
    {334, "DTRCentralReport", kCS, kP},
};

const QString kSignalBasedDiagnostics = QStringLiteral("signalBasedDiagnostics");

const std::map<int, VServiceInterfaceTemplateSet>& TemplateLists() {
  static const std::map<int, VServiceInterfaceTemplateSet> lists = [] {
    std::map<int, VServiceInterfaceTemplateSet> out;
    for (const Row& r : kRows)
      out[r.needKind].insert({QString::fromLatin1(r.name), r.needKind, r.interfaceKind, r.direction});
    return out;
  }();
  return lists;
}

constexpr int kCloseWorkspaceMessage = 9;

// Tells the registry that the workspace closed.
class VTemplatesWorkspaceListener : public VIListenerImpl {
 public:
  explicit VTemplatesWorkspaceListener(VServiceInterfaceTemplates* registry) : registry_(registry) {}
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message && !IsMuted() && message->GetTypeId() == kCloseWorkspaceMessage) registry_->ForgetWorkspace();
  }

 private:
  VServiceInterfaceTemplates* registry_;
};

}  // namespace

bool operator<(const VServiceInterfaceTemplate& a, const VServiceInterfaceTemplate& b) {
  // Byte order of the names (upper case before "_" before lower case), then the numbers.
  if (const int c = QString::compare(a.name, b.name, Qt::CaseSensitive); c != 0) return c < 0;
  if (a.needKind != b.needKind) return a.needKind < b.needKind;
  if (a.interfaceKind != b.interfaceKind) return a.interfaceKind < b.interfaceKind;
  return a.direction < b.direction;
}

VServiceInterfaceTemplates::VServiceInterfaceTemplates() = default;

VServiceInterfaceTemplates& GetServiceInterfaceTemplates() {
  // Made once and kept to the end of the process; the listener lives as long.
  static VServiceInterfaceTemplates* registry = [] {
    auto* r = new VServiceInterfaceTemplates;
    auto* listener = new VTemplatesWorkspaceListener(r);
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(listener));
    return r;
  }();
  return *registry;
}

const std::vector<int>& VServiceInterfaceTemplates::NeedKinds() {
  static const std::vector<int> kinds = {230, 231, 232, 233, 234, 235, 236, 288, 289, 290, 291,
                                         292, 293, 294, 295, 296, 297, 298, 299, 300, 301, 302,
                                         303, 304, 305, 306, 307, 328, 330, 331, 332, 333, 334};
  return kinds;
}

bool VServiceInterfaceTemplates::IsNeedKind(int kind) {
  const auto& kinds = NeedKinds();
  return std::binary_search(kinds.begin(), kinds.end(), kind);
}

void VServiceInterfaceTemplates::GetTemplates(int needKind, VServiceInterfaceTemplateSet& out) const {
  const auto& lists = TemplateLists();
  if (auto it = lists.find(needKind); it != lists.end()) out = it->second;
}

QString VServiceInterfaceTemplates::SearchTextOf(const VServiceInterfaceTemplate& entry) {
  if (entry.needKind == 288 && entry.name == QLatin1String("control")) return QStringLiteral("RequestedMode");
  if (entry.needKind == 288 && entry.name == QLatin1String("status")) return QStringLiteral("CurrentMode");
  return entry.name;
}

int VServiceInterfaceTemplates::FindTemplateForName(int needKind, const QString& interfaceName,
                                                    VServiceInterfaceTemplate& out) const {
  VServiceInterfaceTemplateSet list;
  GetTemplates(needKind, list);
  const VServiceInterfaceTemplate* best = nullptr;
  qsizetype bestLength = -1;
  for (const VServiceInterfaceTemplate& t : list) {
    const QString text = SearchTextOf(t);
    if (text.isEmpty()) continue;
    const bool modeRole = text != t.name;
    const bool fits = modeRole ? interfaceName.contains(text, Qt::CaseInsensitive)
                               : interfaceName.startsWith(text, Qt::CaseInsensitive);
    if (fits && text.size() > bestLength) {
      best = &t;
      bestLength = text.size();
    }
  }
  if (!best) return -1;
  out = *best;
  return 0;
}

int VServiceInterfaceTemplates::FindTemplateForInterface(int needKind, IElement* portInterface,
                                                         VServiceInterfaceTemplate& out) const {
  if (!portInterface) mr::com::ThrowIfFailed(E_POINTER);
  QString name;
  mr::com::ThrowIfFailed(portInterface->GetShortName(&name));
  return FindTemplateForName(needKind, name, out);
}

std::set<int> VServiceInterfaceTemplates::GetNeedKindsOfInterface(const QString& interfaceName) const {
  std::set<int> kinds;
  VServiceInterfaceTemplate t;
  for (int kind : NeedKinds())
    if (FindTemplateForName(kind, interfaceName, t) == 0) kinds.insert(kind);
  return kinds;
}

void VServiceInterfaceTemplates::GetAssignableRoles(int needKind, std::set<QString>& out) const {
  if (needKind == 292 || needKind == 328) out = {kSignalBasedDiagnostics};
}

void VServiceInterfaceTemplates::FindPredefinedPortInterface(const QString& name, ComPtr<IElement>& out) const {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model || name.isEmpty()) return;
  VWspReadAccess read;
  ComPtr<IElement> found;
  const QString path = u'/' + QString::fromLatin1(predefines::kServiceInterfacePackage) + u'/' + name;
  if (model->FindByPath(path, &found) != S_OK || !found) {
    mr::com::ClearErrorInfo();
    return;
  }
  if (!bo::Answers<mr::objsrv::IPortInterface>(found.Get())) return;
  out = found;
}

void VServiceInterfaceTemplates::FollowWorkspace() const {
  const void* current = GetDataManager()->GetModel().Get();
  if (current == workspace_) return;
  workspace_ = current;
  nvmApiClass_ = 0;
}

int VServiceInterfaceTemplates::GetNvMApiClass() const {
  FollowWorkspace();
  return nvmApiClass_;
}

void VServiceInterfaceTemplates::SetNvMApiClassIfUnset(int apiClass) {
  FollowWorkspace();
  if (nvmApiClass_ == 0) nvmApiClass_ = apiClass;
}

namespace {

// The interface of the first port the holder's assignments name whose interface's short name
// holds the text (empty for none).
QString FirstAssignedInterfaceWith(IElement* holder, const QString& text) {
  for (const ComPtr<IElement>& a : vmodel::Children(holder, mr::objsrv::kind::kRoleBasedPortAssignment)) {
    ComPtr<IElement> port, iface;
    if (a->GetReference(mr::objsrv::Prop::AccessedPort, &port) != S_OK || !port ||
        port->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK || !iface) {
      mr::com::ClearErrorInfo();
      continue;
    }
    const QString name = vmodel::ShortName(iface.Get());
    if (name.contains(text)) return name;
  }
  return {};
}

}  // namespace

void VServiceInterfaceTemplates::DetermineNvMApiClass(mr::objsrv::IModel* model) {
  FollowWorkspace();
  nvmApiClass_ = 0;
  if (!model) return;
  VWspReadAccess read;
  ComPtr<mr::objsrv::ICollection> types;
  mr::com::ThrowIfFailed(model->GetElementsOfKind(kind::kComponentType, &types));
  if (!types) mr::com::ThrowIfFailed(E_POINTER);
  int found = 0;
  const auto take = [&](const QString& name) {
    const int c = name.isEmpty() ? 0 : GetNvMInterfaceApiClass(name);
    if (c != 0 && (found == 0 || c < found)) found = c;
  };
  for (const ComPtr<IElement>& type : vmodel::Items(types.Get())) {
    QVariant k;
    if (type->GetProperty(mr::objsrv::Prop::ComponentKind, &k) != S_OK) {
      mr::com::ClearErrorInfo();
      continue;
    }
    if (k.toInt() == kind::kNvBlockComponentKind) {
      for (const ComPtr<IElement>& d : vmodel::Children(type.Get(), kind::kNvBlockDescriptor))
        take(FirstAssignedInterfaceWith(d.Get(), QStringLiteral("NvSWC_NvMService")));
    } else {
      for (const ComPtr<IElement>& need : vmodel::Children(type.Get(), kind::kNvBlockNeed))
        if (vmodel::TypeId(need.Get()) == kind::kNvBlockNeed) take(FirstAssignedInterfaceWith(need.Get(), QStringLiteral("NvMService")));
    }
  }
  nvmApiClass_ = found;
}

void VServiceInterfaceTemplates::ForgetWorkspace() {
  workspace_ = nullptr;
  nvmApiClass_ = 0;
}

int GetNvMInterfaceApiClass(const QString& interfaceName) {
  QString name = interfaceName;
  if (name.startsWith(QLatin1String("NvSWC_"))) name = name.mid(6);
  if (!name.startsWith(QLatin1String("NvMService"))) return 0;
  if (name.startsWith(QLatin1String("NvMService_AC2"))) return 2;
  if (name.startsWith(QLatin1String("NvMService_AC3"))) return 3;
  if (name == QLatin1String("NvMService") || name.startsWith(QLatin1String("NvMService_SRBS")) ||
      name.startsWith(QLatin1String("NvMService_DS")) || name.startsWith(QLatin1String("NvMService_Defs")))
    return 1;
  return 0;
}
