#pragma once
// Trigger interfaces, ports, delegation connectors and trigger-to-signal mappings made from
// ECU signalList.
#include <QString>

#include "platform/com/comptr.h"
#include "platform/com/hresult.h"
#include "core/object/model_fwd.h"

using mr::objsrv::ICollection;
using mr::objsrv::IElement;

// The interface kind of a trigger interface as the model service creates and reports it (3 is a
// calibration interface there).
constexpr int kTriggerInterfaceKind = 6;

struct TriggerPortSettings {
  int interfaceKind = kTriggerInterfaceKind;
  mr::com::ComPtr<IElement> connectorComposition;
  int mode = 1;  // 1: one interface and port per signal; 2: one for all signalList
  bool innerPort = false;
  mr::com::ComPtr<IElement> innerPrototype;
  QString interfacePrefix, interfaceSuffix;
  mr::com::ComPtr<IElement> interfacePackage;
  QString triggerPrefix, triggerSuffix;
  QString portPrefix, portSuffix;
};

bool CreateTriggerPortsFromSignals(const TriggerPortSettings& s, ICollection* signalList, int signalDirection,
                                   IElement* ecuComposition, mr::com::ComPtr<IElement>* lastPort);
bool CreateTriggerInterfaceForSignal(const TriggerPortSettings& s, IElement* signal, mr::com::ComPtr<IElement>* iface);
bool AddTriggerForSignal(const TriggerPortSettings& s, IElement* signal, IElement* iface);
bool CreateEcuPortForSignal(const TriggerPortSettings& s, IElement* ecuComposition, IElement* signal, IElement* iface,
                            int signalDirection, mr::com::ComPtr<IElement>* port);
bool CreateInnerPortAndConnector(const TriggerPortSettings& s, IElement* port);
bool MakeCreatedElementName(int kind, IElement* source, IElement* container, const QString& prefix,
                            const QString& suffix, QString* name);
bool GetVariantNameSuffix(IElement* element, QString* suffix);
bool MakeUniqueChildName(const QString& base, int kind, IElement* container, QString* name);
bool MapTriggersToSignals(IElement* port, ICollection* signalList, IElement* mappingOwner);
bool CreateTriggerToSignalMapping(IElement* port, IElement* trigger, IElement* signal, IElement* mappingOwner);
