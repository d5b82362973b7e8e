#pragma once
// What each kind of basic-software service need expects of the component's ports: the standard
// service port interfaces by their role name, each with its interface kind and the direction of
// the component's port, the names that lead back to the need kinds, the roles that data
// assignments take, and the lookup of the interfaces this program ships in the package
// "Predefined_PNT/PortInterfaces" (resources/predefines, util/predefines.h).
//
// The tables are fixed; what the registry learns from a workspace (the NvM API class of the
// NvM interfaces its needs use) belongs to that workspace and is forgotten when it closes.
#include <QString>
#include <set>
#include <vector>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

struct VServiceInterfaceTemplate {
  QString name;           // the role name, which the standard interface's short name begins with
  int needKind = -1;      // the need kind's model type id
  int interfaceKind = 0;  // 1 sender/receiver, 2 client/server, 4 mode switch, 5 NV data
  int direction = 1;      // 1: the component's port requires the interface, 0: it provides it
  friend bool operator<(const VServiceInterfaceTemplate& a, const VServiceInterfaceTemplate& b);
  friend bool operator==(const VServiceInterfaceTemplate& a, const VServiceInterfaceTemplate& b) = default;
};
using VServiceInterfaceTemplateSet = std::set<VServiceInterfaceTemplate>;

class VServiceInterfaceTemplates {
 public:
  // The need kinds the registry knows, in model type id order.
  static const std::vector<int>& NeedKinds();
  static bool IsNeedKind(int kind);

  // The roles of a need kind (left unchanged for a kind without roles).
  void GetTemplates(int needKind, VServiceInterfaceTemplateSet& out) const;
  // The role of a port interface for a need kind: 0 with the entry, -1 when none fits. A role
  // fits an interface whose short name is the role's name or begins with it, in any letter
  // case (the standard interfaces carry a suffix of their own, "DataServices_Speed"); of
  // several that fit, the longest name wins, so that "DataServices_DIDRange" is its own role
  // and not "DataServices". The BswM roles "control" and "status" fit an interface whose name
  // holds "RequestedMode" or "CurrentMode". A null interface raises E_POINTER.
  int FindTemplateForInterface(int needKind, mr::objsrv::IElement* portInterface, VServiceInterfaceTemplate& out) const;
  // The same by the interface's short name.
  int FindTemplateForName(int needKind, const QString& interfaceName, VServiceInterfaceTemplate& out) const;
  // The need kinds whose roles fit an interface of the name (empty for none).
  std::set<int> GetNeedKindsOfInterface(const QString& interfaceName) const;
  // The roles data assignments of a need kind take (292 and 328: "signalBasedDiagnostics").
  void GetAssignableRoles(int needKind, std::set<QString>& out) const;
  // The text the roles of a kind are looked for in an interface name ("control" of the BswM
  // need: "RequestedMode").
  static QString SearchTextOf(const VServiceInterfaceTemplate& entry);

  // The interface of the short name in "Predefined_PNT/PortInterfaces" of the open workspace
  // (null when it has none); the reference is left as it was then.
  void FindPredefinedPortInterface(const QString& name, mr::com::ComPtr<mr::objsrv::IElement>& out) const;

  // The NvM API class of the NvM service interfaces the open workspace's needs use: 0 none
  // known, else 1, 2 or 3.
  int GetNvMApiClass() const;
  // Reads the class again from the model's component types: the smallest class of the NvM
  // service interfaces their NvM block needs are served by (of each need the first assigned
  // port whose interface is an NvM service interface: "NvSWC_NvMService..." on an NV block
  // component's descriptors, "NvMService..." elsewhere); 0 for none or no model.
  void DetermineNvMApiClass(mr::objsrv::IModel* model);
  void SetNvMApiClassIfUnset(int apiClass);
  // Forgets what was learnt of the open workspace (its close).
  void ForgetWorkspace();

 private:
  friend VServiceInterfaceTemplates& GetServiceInterfaceTemplates();
  VServiceInterfaceTemplates();
  // The workspace the learnt values belong to: a new one starts from nothing.
  void FollowWorkspace() const;

  mutable const void* workspace_ = nullptr;
  mutable int nvmApiClass_ = 0;
};

// The one registry of the process, made on first use (and then told of workspace closes).
VServiceInterfaceTemplates& GetServiceInterfaceTemplates();

// The NvM API class of an NvM service interface by its short name: 2 for "NvMService_AC2...",
// 3 for "NvMService_AC3...", 1 for the plain forms, 0 for other names (with or without the
// "NvSWC_" prefix of NV block components).
int GetNvMInterfaceApiClass(const QString& interfaceName);
