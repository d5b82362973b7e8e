#pragma once
// The data exchange analysis of an ECU project: how the component prototypes of its ECU
// composition exchange data, on four levels (components, runnables, ports, exchanged elements),
// with the end-to-end protected connections marked and the connections that leave the ECU
// attached to the element outside it that the data mapping leads to (the boundary element: the
// ECU instance that receives or sends the mapped signal, else the signal). A collection builds a
// new analysis and the document takes it whole only when it succeeded; the model is never
// changed.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <QString>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

// Direction codes: 0 the A end provides, 1 it requires, 2 both or mixed, 3 not decided.
inline constexpr int kExchangeProvides = 0, kExchangeRequires = 1, kExchangeBoth = 2, kExchangeUndecided = 3;

// One communication relation: the A and B ends on the four levels (element, port, runnable, data).
struct VAFDEConnection {
  enum Level { kElement, kPort, kRunnable, kData };
  mr::com::ComPtr<mr::objsrv::IElement> a[4];
  mr::com::ComPtr<mr::objsrv::IElement> b[4];
  int direction = kExchangeUndecided;
  int e2eProtected = 0;
  // The identity of the eight elements (direction and flag take no part).
  QString Identity() const;
};

// One row of an area: the element, its partner, the owner of the partner side (areas 2 to 4) and
// the child rows, unique by element and partner.
struct VAFDEModelRow {
  mr::com::ComPtr<mr::objsrv::IElement> element;
  mr::com::ComPtr<mr::objsrv::IElement> partner;
  mr::com::ComPtr<mr::objsrv::IElement> owner;
  int direction = kExchangeUndecided;
  int e2eProtected = 0;
  std::vector<VAFDEModelRow> children;
  // " (SWC: owner)" for a row with owner.
  QString SuffixText() const;
  void AddChild(const VAFDEModelRow& row);
  // The children's common direction (2 when they differ), protected when any child is.
  void CombineChildren();
};

// How one runnable of a component prototype uses one element of a port: its access points and
// the events that start it for the element, each kind in its own list (duplicates kept). The
// direction of an exchange is read from them.
struct VAFDERunnableUses {
  enum List { kAccessPoints, kOperationInvokedEvents, kDataReceivedEvents, kModeSwitchEvents, kExternalTriggerEvents, kLists };
  std::vector<mr::com::ComPtr<mr::objsrv::IElement>> lists[kLists];
  bool Has(List list) const { return !lists[list].empty(); }
  // Data received, mode switch or external trigger occurred events.
  bool HasReceivingEvents() const {
    return Has(kDataReceivedEvents) || Has(kModeSwitchEvents) || Has(kExternalTriggerEvents);
  }
};

class VAFDataExchangeAnalysisDoc {
 public:
  // The connections of one level under the key of their four (component level: two) elements.
  struct Entry {
    std::vector<mr::com::ComPtr<mr::objsrv::IElement>> key;
    std::map<QString, VAFDEConnection> connections;  // by identity
  };
  using Index = std::map<QString, Entry>;
  // What one collection finds.
  struct Analysis {
    Index components, runnables, ports, data;
    // By element pair (A element, B element): the keys of the finer levels.
    std::map<QString, std::set<QString>> runnableKeys, portKeys, dataKeys;
    std::set<QString> identityTexts;
    std::set<QString> boundaryElements;
    // By element key: the component prototypes (or boundary elements) a port or runnable was met
    // in, in the order met; the port a mode group was exchanged through (the first met).
    std::map<QString, std::vector<mr::com::ComPtr<mr::objsrv::IElement>>> componentsOfPort, componentsOfRunnable;
    std::map<QString, mr::com::ComPtr<mr::objsrv::IElement>> portOfData;
    // By (sending data element, receiving data element): the connections that exchange them.
    std::map<QString, std::vector<VAFDEConnection>> directedDataConnections;
    // The area models: area 1 by element, areas 2 to 4 by their level's key.
    std::map<QString, VAFDEModelRow> area[4];
    // By (component prototype, port, runnable, accessed element): how the runnable uses it.
    std::map<QString, VAFDERunnableUses> runnableUses;
    // The uses of one end of a connection (element, port, runnable, data); empty without any.
    const VAFDERunnableUses& UsesOf(const mr::com::ComPtr<mr::objsrv::IElement> (&end)[4]) const;
  };

  // The direction of a connection from the access points and events of its two ends: an end
  // that serves the operation or writes provides, one that reads requires, the same answer at
  // both ends is 2, and the code stays as it is (3 for a new connection) where they say nothing.
  // Nothing changes unless both ends have element, port and data.
  static void DetermineConnectionDirection(const Analysis& an, VAFDEConnection& c);

  // The ECU project the analysis is of (its editor's element).
  void SetProject(const mr::com::ComPtr<mr::objsrv::IElement>& project) { project_ = project; }
  const mr::com::ComPtr<mr::objsrv::IElement>& GetECUProject() const { return project_; }

  // Collects anew: true when the new analysis replaced the one before; false without ECU
  // project, composition or model service (the one before stays). A model error is thrown and
  // leaves the analysis before as it was.
  bool CollectData();
  bool HasAnalysis() const { return bool(current_); }
  const Analysis* Current() const { return current_.get(); }

  // Whether the element takes part (a changed element of the analysis makes it outdated).
  bool IsAnalysedObject(mr::objsrv::IElement* element) const;
  bool HasIdentityText(const QString& text) const;
  // Whether the element stands for what lies beyond the ECU boundary.
  bool IsBoundaryElement(mr::objsrv::IElement* element) const;
  // The component prototype a port or runnable of the analysis belongs to (the first met); false
  // only without the element, out unchanged when the analysis has none.
  bool GetComponentOfPort(mr::objsrv::IElement* port, mr::com::ComPtr<mr::objsrv::IElement>* out) const;
  bool GetComponentOfRunnable(mr::objsrv::IElement* runnable, mr::com::ComPtr<mr::objsrv::IElement>* out) const;
  // The port a mode declaration group was exchanged through; out unchanged without one.
  void GetPortOfData(mr::objsrv::IElement* group, mr::com::ComPtr<mr::objsrv::IElement>* port) const;
  // The sender/receiver communication specification behind exchanged data (first: the providing
  // side's data element): the receiving port's specification when all of them that carry an init
  // value agree on its text, else the sending port's on the same terms when the receiving ports
  // have none with an init value; null when the texts differ or none has one.
  mr::com::ComPtr<mr::objsrv::IElement> FindComSpecOfExchangedData(mr::objsrv::IElement* first, mr::objsrv::IElement* second,
                                                                 int direction) const;
  // The rows of areas 2 to 4 (area 1..3) for the pairs of element and partners, parents only.
  std::vector<const VAFDEModelRow*> RowsOfPairs(int area, mr::objsrv::IElement* element,
                                                const std::vector<mr::com::ComPtr<mr::objsrv::IElement>>& partners) const;

 private:
  mr::com::ComPtr<mr::objsrv::IElement> project_;
  std::unique_ptr<Analysis> current_;
};

// The element beyond the ECU boundary for a signal the ECU sends (sends true) or receives: the
// first ECU instance that receives (sends) it on the system's communication, else the signal.
mr::com::ComPtr<mr::objsrv::IElement> BoundaryElementOfSignal(mr::objsrv::IElement* signal, bool sends);
// An access point of a runnable or an event that starts one: what the directions are read from.
bool IsRunnableUseKind(int typeId);
// A provided port typed by a client/server interface.
bool IsServerPort(mr::objsrv::IElement* port);
