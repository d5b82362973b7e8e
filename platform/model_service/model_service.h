#pragma once
// The model service's computations over the model: compatibility grades of ports and connectors,
// connection candidates, pair tests, the data mapping and end-to-end protection entries of an ECU
// project, the connection paths of an ECU composition and the message store of the checks.
// The model answers IModelServiceAPI (QueryInterface on IModel or IModelService); its sub-objects
// are made anew on every request and hold the model. The rules and their grades are written down
// in docs/model-service-rules.md. What the answers are derived from is kept per content stamp of
// the model, so a diagram that asks for thousands of pairs pays for each interface pair once.
#include <functional>
#include <vector>

#include <QString>

#include "platform/model_service/check_switch.h"
#include "platform/objsrv/interfaces.h"

namespace mr::objsrv {

class Model;

// Compatibility grades (QueryPortCompatibility and the pair tests).
constexpr int kGradeCompatible = -1;   // works as it stands
constexpr int kGradeIncompatible = 0;  // cannot work: no counterpart, wrong direction, other kind
constexpr int kGradeDeviating = 1;     // counterparts found, but their content differs
constexpr int kGradeNote = 2;          // works; the two differ in what the requirer does not use
// The worse of two grades (0 worst, then 1, 2, -1).
int WorseGrade(int a, int b);
// Whether ports of the grade may be connected (-1 and 2).
inline bool GradeAllowsConnection(int grade) { return grade == kGradeCompatible || grade == kGradeNote; }

// The data-type compatibility the rules use for data elements, arguments and parameters: true
// when a value of type `provided` can be received as `required`. The program registers its own
// check at start-up; without one two types are compatible only when they are the same element.
using DataTypeJudge = bool (*)(IElement* provided, IElement* required);
void SetDataTypeJudge(DataTypeJudge judge);
DataTypeJudge GetDataTypeJudge();

// A list of model-service objects (entries, port instances, paths); positions start at 1.
class IObjectList : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{7C3E5A10-92B4-4F6D-8E21-5B0A9C4D7E36}");
  virtual HRESULT GetCount(int* out) = 0;
  // DISP_E_BADINDEX outside 1..count.
  virtual HRESULT GetItem(int position, ComPtr<com::IUnknown>* out) = 0;
};

// A port seen in a context: a component prototype, or the composition (component type or ECU
// composition) whose own port it is. Also answers IPortInstance (prototype null for an own port).
class IPortInContext : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{2F8B6D41-7A3C-4E59-B1D0-6C4E8A2F9B17}");
  virtual HRESULT GetPort(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetContext(ComPtr<IElement>* out) = 0;
};

// Common interface of the data mapping and protection entries.
class IRowEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{60321CC0-6A52-41B9-8607-893D547BFE3F}");
  // 1 port element entry, 2 signal entry, 3 protection entry.
  virtual HRESULT GetEntryKind(int* out) = 0;
  // The ECU project the entry was computed for.
  virtual HRESULT GetProject(ComPtr<IElement>* out) = 0;
};

class ISignalEntry;

// Directions of entries: 1 transmit, 2 receive, 3 both (as bits for a connection).
constexpr int kEntryTransmit = 1;
constexpr int kEntryReceive = 2;
constexpr int kEntryBoth = 3;

// One data element, operation or trigger of one port of one component prototype of an ECU
// project (or a part of a composite data element).
class IPortElementEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{FFE42035-BAF3-49C4-8A8E-25CDD040D2B6}");
  // The data element (71), record element (149, 256) of a part, operation (161) or trigger (345).
  virtual HRESULT GetElement(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetPort(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetComponentPrototype(ComPtr<IElement>* out) = 0;
  // Null (S_FALSE) when unmapped.
  virtual HRESULT GetMappedSignalEntry(ComPtr<ISignalEntry>* out) = 0;
  virtual HRESULT GetDirectionKind(int* out) = 0;
  // The element is mapped as a whole (onto one signal or one group).
  virtual HRESULT GetMappedAsWhole(VARIANT_BOOL* out) = 0;
  // The element's type is a record or an array.
  virtual HRESULT GetComposite(VARIANT_BOOL* out) = 0;
  // The data mapping element (118, 339, 348) that maps it; null when unmapped.
  virtual HRESULT GetMapping(ComPtr<IElement>* out) = 0;
};

class IDataElementEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{1BF372E5-1262-4A28-BC68-D49CC7683C92}");
  // The entries of the parts (record elements) of a composite element.
  virtual HRESULT GetSubEntries(ComPtr<IObjectList>* out) = 0;
  // The entry of the composite element a part belongs to (null for a whole element).
  virtual HRESULT GetParentEntry(ComPtr<IPortElementEntry>* out) = 0;
  // The element whose variation point decides whether the entry exists (the mapping, else the port).
  virtual HRESULT GetVariantHolder(ComPtr<IElement>* out) = 0;
  // -1 when the entry is not an array element.
  virtual HRESULT GetArrayIndex(int* out) = 0;
  // The entry of the whole element (itself for a whole element).
  virtual HRESULT GetOwningEntry(ComPtr<IRowEntry>* out) = 0;
  // The element mapping (435, 436) that maps a part onto a signal of its group; null otherwise.
  virtual HRESULT GetElementMapping(ComPtr<IElement>* out) = 0;
};

class IOperationEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{3C024E7B-91BC-4F6A-ADFE-64D43275DA01}");
  virtual HRESULT GetOperation(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetVariantHolder(ComPtr<IElement>* out) = 0;
  // Non-zero for the call, zero for the return.
  virtual HRESULT GetSide(int* out) = 0;
};

class ITriggerEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{E61D1E8E-F1C8-4836-A923-97619397528E}");
  virtual HRESULT GetTrigger(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetVariantHolder(ComPtr<IElement>* out) = 0;
};

// One signal (9) or signal group (55) that the ECU project maps.
class ISignalEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{8D7E7B30-950D-45FF-8023-120DF325CAA3}");
  // The entries of a group's signals.
  virtual HRESULT GetSubEntries(ComPtr<IObjectList>* out) = 0;
  // The group's entry of a group member (null otherwise).
  virtual HRESULT GetParentEntry(ComPtr<ISignalEntry>* out) = 0;
  virtual HRESULT GetSignal(ComPtr<IElement>* out) = 0;
  // The port element entries mapped onto it (IPortElementEntry items).
  virtual HRESULT GetMappedPortEntries(ComPtr<IObjectList>* out) = 0;
  // How the ECU's I-signal ports carry it (kEntryTransmit, kEntryReceive, kEntryBoth): a group
  // member without ports of its own as its group; a signal no port names as the port element
  // entries mapped onto it (0 when none).
  virtual HRESULT GetDirectionKind(int* out) = 0;
  // How the signal travels on the network (IModelService::GetSignalTransmissions).
  virtual HRESULT GetConnectionCount(int* out) = 0;
  // Connection position (from 1): the I-signal, the PDUs that carry it, the channel (or cluster)
  // and the direction bits.
  virtual HRESULT GetConnection(int position, ComPtr<IElement>* networkSignal, ComPtr<ICollection>* messages,
                                ComPtr<IElement>* network, int* directions) = 0;
  virtual HRESULT GetIsGroup(VARIANT_BOOL* out) = 0;
  // Non-zero when more than one port element transmits onto the signal.
  virtual HRESULT GetMarker(int* out) = 0;
};

// One data element of one port of one component prototype that an end-to-end protection protects.
class IProtectionEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{D144BCE1-CF36-4BB3-94F7-E45750006189}");
  virtual HRESULT GetDataElement(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetPort(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetComponentPrototype(ComPtr<IElement>* out) = 0;
  // The composition the component prototype lies in.
  virtual HRESULT GetContextElement(ComPtr<IElement>* out) = 0;
  // The end-to-end protection (239).
  virtual HRESULT GetConnection(ComPtr<IElement>* out) = 0;
  // VARIANT_TRUE when the entry is the sender side of the protection.
  virtual HRESULT GetIsSender(VARIANT_BOOL* out) = 0;
};

// Filter of the message lists (each flag on at start).
class IMessageFilterSettings : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{23A100FD-14CD-4FF5-9CC1-8E8E730BF98C}");
  virtual HRESULT GetCompactValidityInfo(VARIANT_BOOL* out) = 0;
  virtual HRESULT SetCompactValidityInfo(VARIANT_BOOL on) = 0;
  virtual HRESULT GetCompactStructuralInfo(VARIANT_BOOL* out) = 0;
  virtual HRESULT SetCompactStructuralInfo(VARIANT_BOOL on) = 0;
  virtual HRESULT GetShowLastUsageInfo(VARIANT_BOOL* out) = 0;
  virtual HRESULT SetShowLastUsageInfo(VARIANT_BOOL on) = 0;
};

// The messages of the checks run since the store was last cleared.
class IMessageStore : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{16EAF457-6B7B-4EF6-A44C-1B040EA28F3B}");
  virtual HRESULT Clear() = 0;
  // Filtered by the filter settings.
  virtual HRESULT GetAllMessages(ComPtr<ICheckMessageList>* out) = 0;
  virtual HRESULT GetMessagesByNumber(int number, ComPtr<ICheckMessageList>* out) = 0;
  // The messages about the element; withChildren: also about the elements below it. Unfiltered.
  virtual HRESULT GetMessagesOfElement(IElement* element, VARIANT_BOOL withChildren, ComPtr<ICheckMessageList>* out) = 0;
  // The compatibility grade of first (a port, connector, entry or E2E protection) in the context
  // of second (the port's context; null when none), kGradeCompatible when nothing applies.
  virtual HRESULT GetCompatibility(com::IUnknown* first, com::IUnknown* second, int* grade) = 0;
  virtual HRESULT GetFilterSettings(ComPtr<IMessageFilterSettings>* out) = 0;
  // Every message of the last check run, in the order the check found them, unfiltered.
  virtual HRESULT GetLastRunMessages(ComPtr<ICheckMessageList>* out) = 0;
};

// Element-level questions of the diagrams, the connector dialogs and the data exchange analysis.
class IElementAccess : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{5E384AC6-AD84-49B1-B738-64D271A7BC35}");
  // The ports (IPortInContext items) that the port in its context may be connected to inside the
  // composition of the context: connector null for a new connector, else the connector being
  // moved (its own ends do not count as taken, its interface mapping is used).
  virtual HRESULT GetConnectionCandidates(IElement* port, IElement* context, IElement* connector,
                                          ComPtr<IObjectList>* out) = 0;
  virtual HRESULT CanConnect(IElement* portA, IElement* contextA, IElement* portB, IElement* contextB,
                             IElement* connector, VARIANT_BOOL* out) = 0;
  // The grade of a connection between the two ports in their contexts (assembly between two
  // prototypes, delegation between a prototype's port and its composition's own port).
  virtual HRESULT GetPortPairGrade(IElement* portA, IElement* contextA, IElement* portB, IElement* contextB,
                                   IElement* connector, int* grade) = 0;
  // Whether the interfaces of the two ports fit (whatever their directions).
  virtual HRESULT ArePortsCompatible(IElement* portA, IElement* portB, VARIANT_BOOL* out) = 0;
  // Whether the two data elements carry compatible data (flag -1 from every caller).
  virtual HRESULT AreDataElementsCompatible(IElement* a, IElement* b, int flag, VARIANT_BOOL* out) = 0;
  // Whether the two operations have the same arguments (flags -1 and 0 from every caller).
  virtual HRESULT AreOperationsCompatible(IElement* a, IElement* b, int flag1, int flag2, VARIANT_BOOL* out) = 0;
  // Whether a port of interface a can be connected to a port of interface b.
  virtual HRESULT AreInterfacesCompatible(IElement* a, IElement* b, VARIANT_BOOL* out) = 0;
};

// Project-level answers of the mapping editors and the data exchange analysis.
class IQueryAccess : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{E8A8ED90-E8EA-49A8-BC0E-6AECD267025E}");
  // The port element entries and the signal entries of an ECU project (106).
  virtual HRESULT GetDataMapping(IElement* project, ComPtr<IObjectList>* portElementEntries,
                                 ComPtr<IObjectList>* signalEntries) = 0;
  virtual HRESULT GetProtectionEntries(IElement* project, ComPtr<IObjectList>* out) = 0;
  // The connection paths of an ECU composition (167) or of an ECU project's root composition:
  // items are IObjectList of IPortInContext, from the start port to the end port.
  virtual HRESULT GetConnectionPaths(IElement* composition, ComPtr<IObjectList>* out) = 0;
};

class IServiceModelAccess : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{285C3A44-8293-42B3-8C23-846BF69DB50C}");
  virtual HRESULT GetElementAccess(ComPtr<IElementAccess>* out) = 0;
  virtual HRESULT GetQueryAccess(ComPtr<IQueryAccess>* out) = 0;
  // Whether a change of item can change what the ECU project's data mapping shows.
  virtual HRESULT IsRelated(IElement* item, IElement* project, VARIANT_BOOL* out) = 0;
  // VARIANT_TRUE when the two port interfaces differ (a port's interface was exchanged for one
  // that is not the same element).
  virtual HRESULT CompareInterfaces(IElement* current, IElement* recorded, VARIANT_BOOL* out) = 0;
  // The text a network object (channel, cluster) or any element is shown with.
  virtual HRESULT GetDisplayText(IElement* element, QString* out) = 0;
};

// The settings of the next checks of the service (kept with the model's service until it is
// shut down). At start: short names up to 128 characters, the consistency mode off, the mode
// pair (2, 0) and every switch off.
class ICheckOptions : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{A7E1E132-C019-4340-82D1-D9E3D0D8C0C7}");
  // Longer short names are reported (40003); 1 to 128.
  virtual HRESULT GetMaxShortNameLength(int* out) = 0;
  virtual HRESULT SetMaxShortNameLength(int length) = 0;
  // On: an element check also checks what a component type or an ECU project uses.
  virtual HRESULT GetConsistencyMode(VARIANT_BOOL* out) = 0;
  virtual HRESULT SetConsistencyMode(VARIANT_BOOL on) = 0;
  // first: the highest severity recorded (0 errors only, 1 also warnings, 2 everything); second:
  // the most messages one check records (0 no limit). Messages without a severity are recorded.
  virtual HRESULT GetModePair(int* first, int* second) = 0;
  virtual HRESULT SetModePair(int first, int second) = 0;
  // E_INVALIDARG for a switch outside the enumeration.
  virtual HRESULT GetSwitch(CheckSwitch rule, VARIANT_BOOL* out) = 0;
  virtual HRESULT SetSwitch(CheckSwitch rule, VARIANT_BOOL on) = 0;
};

// The checks. Each check is one run of the message store: its messages replace what the store
// shows as the last run. passed is VARIANT_TRUE when the run found no error.
class IChecker : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{BDEB36B9-51F9-491F-9FE7-C4045C6D8B03}");
  // The element and everything below it (in consistency mode also what it uses).
  virtual HRESULT CheckElement(IElement* element, VARIANT_BOOL* passed) = 0;
  // The element, or each element of a collection (ICollection), as CheckElement does it.
  virtual HRESULT CheckConsistency(com::IUnknown* target, VARIANT_BOOL* passed) = 0;
  // The selected elements and what lies below them, never what they use.
  virtual HRESULT CheckSelection(com::IUnknown* target, VARIANT_BOOL* passed) = 0;
  // Each element of the collection judged as CheckConsistency of that element alone judges it,
  // all in one request: passed gets one verdict per item, in the collection's order (an item of
  // no element of this model passes, as a check of nothing does). The messages of all of them
  // are recorded as one run.
  virtual HRESULT CheckEachConsistency(ICollection* items, std::vector<VARIANT_BOOL>* passed) = 0;
  virtual HRESULT GetCheckOptions(ComPtr<ICheckOptions>* out) = 0;
};

// Answer of a rule check: code 0 when the change is allowed, else the number of the refusal with
// a text to show.
class IRuleCheckResult : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{ECA34C51-8574-45BC-B645-B4DD7BACD532}");
  virtual HRESULT GetCode(int* out) = 0;
  virtual HRESULT GetText(QString* out) = 0;
};

constexpr int kRuleAllowed = 0;
constexpr int kRuleRefusesPrototype = 1107;    // the prototype would make a composition contain itself
constexpr int kRuleRefusesRealization = 1108;  // the component type cannot become a composition

// Questions a dialog asks before it changes the model.
class IRuleCheck : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{378DFEC9-6317-4D9E-839D-8680E370A548}");
  // May a prototype of the component type be made in the composition (a composition component
  // type or an ECU composition)?
  virtual HRESULT CanInstantiate(IElement* componentType, IElement* composition, ComPtr<IRuleCheckResult>* out) = 0;
  // May the component prototype change to the component type?
  virtual HRESULT CanChangePrototypeType(IElement* prototype, IElement* componentType, ComPtr<IRuleCheckResult>* out) = 0;
  // May the component type change its realization to the kind (77: composition)?
  virtual HRESULT CanChangeRealization(IElement* componentType, int kind, ComPtr<IRuleCheckResult>* out) = 0;
};

// The model service's main interface.
class IModelServiceAPI : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{8373AF8B-1DEE-4295-91E4-7712B884D3E6}");
  // Brackets of evaluations (the mapping queries), checks and message reads. They nest; they
  // change no answer.
  virtual HRESULT BeginEvaluation(int mode) = 0;
  virtual HRESULT EndEvaluation() = 0;
  virtual HRESULT GetModelAccess(ComPtr<IServiceModelAccess>* out) = 0;
  // Ends the service's use of the model: the store and the caches are emptied.
  virtual HRESULT ShutDown() = 0;
  virtual HRESULT BeginCheck(IElement* element, VARIANT_BOOL flag) = 0;
  virtual HRESULT EndCheck() = 0;
  virtual HRESULT BeginMessageAccess() = 0;
  virtual HRESULT EndMessageAccess() = 0;
  virtual HRESULT GetMessageStore(ComPtr<IMessageStore>* out) = 0;
  virtual HRESULT GetRuleCheck(ComPtr<IRuleCheck>* out) = 0;
  virtual HRESULT GetChecker(ComPtr<IChecker>* out) = 0;
};

// Notification of the connector checker: a connector that cannot stand as it is (an end gone,
// or ends that cannot meet). Category 2, text3 the connector's key, text4 its path, text1 its
// short name.
constexpr int kNotifyInconsistentConnector = 2001;

// The connector checker (the main interface answers it). One run first withdraws the findings
// of the run before (a reset of 2001), then notifies each inconsistent connector of the
// composition: a composition component type, its composition or an ECU composition. flags 0
// and mode -1 from every caller; E_INVALIDARG for another element.
class IConnectorChecker : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{4B7D2E90-6C13-4A8F-9D52-1E3F7A6B8C04}");
  virtual HRESULT CheckConnectors(IElement* composition, int flags, int mode) = 0;
};

// The creation of server runnables (the element access answers it): for each operation of each
// provided (or provided-required) client/server port of the list whose component type is in the
// behaviour list and that no operation invocation event of that type triggers yet, a runnable
// "<prefix><port>_<operation><postfix>" (made unique among the type's runnables) and the event
// that starts it on the operation's invocation. created receives each runnable, then its event.
class IServerRunnableFactory : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{9E2A6C71-3D48-4B05-A1F7-5C8D0B2E6F93}");
  virtual HRESULT CreateServerRunnables(ICollection* ports, ICollection* behaviours, const QString& prefix,
                                        const QString& postfix, ICollection* created) = 0;
};

// What a component type's internal behaviour names of a (port, element) pair: its access points
// of a model type id that name the port and the target (a data element, an operation, a mode
// group), and its events that name them. Both answer a new collection, empty when none does.
class IAccessPointLookup : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{3C5E8A21-7B4D-4F90-A6E2-9D1B0C4F7A38}");
  virtual HRESULT FindAccessPoints(IElement* port, IElement* target, int modelTypeId, ComPtr<ICollection>* out) = 0;
};
class IEventLookup : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{A41F6D93-2E85-4C17-B3A0-5F8E7D2C1B64}");
  virtual HRESULT FindEvents(IElement* port, IElement* target, ComPtr<ICollection>* out) = 0;
};
// The element access answers it: the two lookups of a component type's behaviour (E_INVALIDARG
// for an element that is no component type).
class IBehaviourLookups : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{6B2D9F40-8A13-4E7C-9C55-0E4A3B7D1F26}");
  virtual HRESULT GetBehaviourLookups(IElement* componentType, ComPtr<IAccessPointLookup>* accessPoints,
                                      ComPtr<IEventLookup>* events) = 0;
};

// ---- signal fit and mapping edits (docs/model-service-rules.md, "Signal fit")

// Fit codes of a port element against a signal or signal group: 0 fits, else why it does not.
constexpr int kFitOk = 0;
constexpr int kFitMissing = 1;         // no element or no signal, or of a kind that cannot be mapped
constexpr int kFitKind = 2;            // a single value onto a group or an array signal, a record or array onto a plain signal
constexpr int kFitLength = 3;          // the value's base type needs more bits than an I-signal of the signal carries
constexpr int kFitMembers = 4;         // the group has fewer signals than the record has elements or the array has positions
constexpr int kFitTrigger = 5;         // a trigger onto a signal that carries a value (an I-signal longer than 0)
constexpr int kFitNotTransformed = 6;  // an operation onto a signal that no I-signal transforms
constexpr int kFitDirection = 7;       // a received element onto a signal the ECU only sends, or the other way round

// Whether a port element of the direction (kEntryTransmit, kEntryReceive, kEntryBoth) may be
// mapped onto a signal that the ECU's ports send and receive as the bits say (kTransmitted,
// kReceived of its transmissions; 0: no port of the ECU names it, so nothing is known).
constexpr bool DirectionsMeet(int entryDirection, int signalDirections) {
  if (signalDirections == 0 || entryDirection == 0 || entryDirection == kEntryBoth) return true;
  return (entryDirection & signalDirections) != 0;
}
// The directions (kTransmitted, kReceived) in which the ports of the project's ECU instance carry
// a signal or signal group, over all its transmissions; 0 when none names a port. A project that
// names no ECU instance, or several, reads the ports of every ECU.
int SignalDirectionsOf(IModelService* model, IElement* signal, IElement* project);
// The one ECU instance an ECU project names among its elements (null: none, or several).
ComPtr<IElement> EcuInstanceOfProject(IElement* project);

// The element access answers it.
class ISignalFit : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{5A0C7E31-6B94-4D28-9F1E-3C8B2D7A4E65}");
  // A data element (71) or, with part, one of its record elements (149, 256) or, with index >= 0,
  // its array element at that position, onto a system signal (9) or signal group (55).
  virtual HRESULT CheckData(IElement* dataElement, IElement* part, int index, IElement* signal, int* code) = 0;
  virtual HRESULT CheckOperation(IElement* operation, IElement* signal, int* code) = 0;
  virtual HRESULT CheckTrigger(IElement* trigger, IElement* signal, int* code) = 0;
};

// Writes and removes the data mappings of an ECU project (the element access answers it). The
// caller brackets each call in a change set.
class IDataMappingEdit : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{C81F4A26-0D57-4B3E-A6F9-72E5B18D3C40}");
  // Maps the entry's element onto the signal (9) or signal group (55): a whole data element with
  // a SENDER-RECEIVER-TO-SIGNAL-MAPPING or -GROUP-MAPPING, a record element or array element of a
  // data element mapped onto a group with its element mapping onto a signal of that group, an
  // operation's call or return with the CLIENT-SERVER-TO-SIGNAL-MAPPING, a trigger with a
  // TRIGGER-TO-SIGNAL-MAPPING. A mapped entry is mapped anew. E_INVALIDARG when the entry
  // cannot take the signal (a part whose whole is not mapped onto a group holding it).
  virtual HRESULT MapEntry(IPortElementEntry* entry, IElement* signal) = 0;
  // Removes what maps the entry: its mapping (an operation's side; the mapping goes with its
  // last side), or a part's element mapping. S_FALSE when nothing maps it.
  virtual HRESULT UnmapEntry(IPortElementEntry* entry) = 0;
};

// ---- data type mapping (docs/model-service-rules.md, "Data type mapping")

// One entry of an ECU project's data type usage: a component type, an application data type
// that its ports or its behaviour use, and the data type map of the component type's mapping
// sets that maps that type now (null when none does).
class IDataTypeUsageEntry : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{C3A9E5D2-41B7-4F08-9D6A-2E5B8C7F1A49}");
  virtual HRESULT GetComponentType(ComPtr<IElement>* out) = 0;
  virtual HRESULT GetApplicationType(ComPtr<IElement>* out) = 0;
  // S_FALSE and null when no map of the component type's mapping sets maps the type.
  virtual HRESULT GetDataTypeMap(ComPtr<IElement>* out) = 0;
};

// The settings the mapping service proposes and creates types with (kept with the service).
class IDataTypeMappingOptions : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{5D17B3C8-9E24-4A6F-B0D1-7C3E8F2A6B95}");
  virtual HRESULT SetCreatePrimitiveTypes(VARIANT_BOOL on) = 0;
  virtual HRESULT SetUseCustomTypes(VARIANT_BOOL on) = 0;
  virtual HRESULT SetPreferInteger(VARIANT_BOOL on) = 0;
  virtual HRESULT SetPrefix(const QString& text) = 0;
  virtual HRESULT SetPostfix(const QString& text) = 0;
  // The data type mapping sets whose maps are reused, in the order they are looked at (null:
  // none).
  virtual HRESULT SetMappingSets(ICollection* sets) = 0;
};

// Proposes and creates implementation data types for application data types.
class IDataTypeMappingService : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{8B4E2F71-C6D3-4E95-A207-3F9D1B5C8E64}");
  // The package of the platform types (null: "/AUTOSAR_Platform/ImplementationDataTypes").
  virtual HRESULT SetPlatformTypePackage(IElement* package) = 0;
  // The package new implementation data types go to (null: the application type's package).
  virtual HRESULT SetImplementationTypePackage(IElement* package) = 0;
  virtual HRESULT GetOptions(ComPtr<IDataTypeMappingOptions>* out) = 0;
  // The platform type that holds a primitive application type's values (S_FALSE, null: none).
  virtual HRESULT ProposePlatformType(IElement* applicationType, ComPtr<IElement>* out) = 0;
  // An implementation type of the model that maps the application type already, or is named
  // as a new one would be and fits it (S_FALSE, null: none).
  virtual HRESULT ProposeExistingType(IElement* applicationType, ComPtr<IElement>* out) = 0;
  // A new implementation type for the application type in the package (null: the service's
  // package), a type reference to base when one is given. The types it makes for the elements
  // of a composite type are added to alsoCreated (may be null).
  virtual HRESULT CreateImplementationType(IElement* applicationType, IElement* package, IElement* base,
                                           ComPtr<IElement>* out, ICollection* alsoCreated) = 0;
};

// The element access answers it.
class IDataTypeAccess : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{E27C9A46-5B81-4D3F-8E6C-1A4D7B9F2C50}");
  // IDataTypeUsageEntry items of the ECU project (106).
  virtual HRESULT GetDataTypeUsage(IElement* project, ComPtr<IObjectList>* out) = 0;
  // A new mapping service (S_FALSE and null when the program registered none).
  virtual HRESULT GetDataTypeMappingService(ComPtr<IDataTypeMappingService>* out) = 0;
};

// The update of the element access (the element access answers it): the data type mapping of
// an ECU project made complete, as the mapping dialog's Find Mapping and OK would make it.
// project: its path or short name (empty: the model's one ECU project); settings: "Key=Value"
// lines; replaceIncompatible: maps of grade 0 or 1 are mapped anew too; mappingSet: the path of
// the set new maps go to (empty: the workspace's default); report: a file the rows are listed in
// (empty: none). One change set: a failure changes nothing. The update writes no file: a report
// that names something other than an earlier list is refused before anything changes, and the
// list's bytes go to `reportText`, which the caller writes once it has saved what the update
// changed, so that the list never names a change its workspace does not hold.
class IElementAccessUpdate : public com::IUnknown {
 public:
  static constexpr Iid kIid = MakeIid("{4F8D1C63-A7E2-4B59-9C30-6E1B5D8A2F77}");
  virtual HRESULT RunUpdate(IModel* root, const QString& project, const QString& settings,
                            VARIANT_BOOL replaceIncompatible, const QString& mappingSet, const QString& report,
                            QByteArray* reportText) = 0;
};

// What the program registers at start-up for the data type mapping (the choice of types needs
// the business-object layer's knowledge of ranges and platform types). Without it the service
// answers S_FALSE and the update E_NOTIMPL.
struct DataTypeMappingHooks {
  HRESULT (*makeService)(IModel* model, ComPtr<IDataTypeMappingService>* out) = nullptr;
  HRESULT (*runUpdate)(IModel* model, const QString& project, const QString& settings, bool replaceIncompatible,
                       const QString& mappingSet, const QString& report, QByteArray* reportText) = nullptr;
};
void SetDataTypeMappingHooks(const DataTypeMappingHooks& hooks);
const DataTypeMappingHooks& GetDataTypeMappingHooks();
// The data type usage of an ECU project (IDataTypeAccess::GetDataTypeUsage).
HRESULT ComputeDataTypeUsage(IModel* model, IElement* project, ComPtr<IObjectList>* out);
// The grade of a data type map (the message store's compatibility of kind 269), and of an
// application type against an implementation type as a map of the two would have it.
int DataTypeMapGrade(IElement* map);
int DataTypePairGrade(IElement* applicationType, IElement* implementationType);

// Works out ahead, on several threads, what the model service's checker will find when it then
// checks each of the elements in turn (IChecker::CheckElement) with the check options as they
// are set now: component types and ECU projects in consistency mode; other elements are
// checked as always. Each such check then takes what was worked out for its element, once, and
// lists and records the same messages as without; a change of the model or of the options
// drops what is left.
void PlanElementChecks(Model& model, const std::vector<IElement*>& elements);

// The checker's check of the element (IChecker::CheckElement) with each message that the run
// would list handed to take as it is found, in the same order, instead of being kept: a run of
// hundreds of thousands of messages is never held. The run is counted in the message store but
// leaves no messages there. passed: false when any error was found.
HRESULT CheckElementInto(Model& model, IElement* element, const std::function<void(ICheckMessage*)>& take, VARIANT_BOOL* passed);
// One message of a planned check as CheckElementInto would hand it on, with what the message's
// element tells of itself: its key and kind (empty and -1 without an element) and the file of
// the element that the key finds (FindByKey of the kind and key, then its file name).
struct PlannedCheckMessage {
  int number = 0;
  int severity = 0;
  QString text;
  QString elementKey;
  int elementKind = -1;
  QString elementFile;
};
// For elements that PlanElementChecks planned, with the check options as they are set now: what
// CheckElementInto of each, one after the other, would hand on, made on several threads that
// read the model only. visit(i, message) gets element i's messages in their order, all on one
// thread; threads visit different elements at once. taken[i] tells whether element i's plan was
// taken: its run is then counted in the message store, in the elements' order, as its own check
// counts it; an element left (not planned, or the plan no longer holds) is for CheckElementInto.
void TakePlannedChecks(Model& model, const std::vector<IElement*>& elements,
                       const std::function<void(std::size_t, const PlannedCheckMessage&)>& visit,
                       std::vector<bool>* taken);
// Forgets what the checks worked out and keep for later checks of the unchanged model (the
// check options and the message store stay): for a program that checks once and then needs
// the memory. A later check works it out again and finds the same.
void DropCheckCaches(Model& model);

// Makes every model answer the service's interfaces and keep its check runs (ModelExtension),
// from the start of every program that uses the service.
bool InstallModelService();
inline const bool kModelServiceInstalled = InstallModelService();

}  // namespace mr::objsrv
