// "Propagate AliveTimeout from Signal to DataElement": the smallest Rx timeout of the I-signal
// ports that carry a row's signal (or the signals of its group) becomes, in seconds, the alive
// timeout of the receiver com spec of the row's data element at its port; from there down the
// delegation connectors of the component's composition type to the ports inside it (one step, or
// the whole hierarchy). Every port is visited once.
#include <set>

#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/workspace_access.h"
#include "editors/mapping/datamapping/data_mapping_entries.h"
#include "editors/mapping/datamapping/data_mapping_strings.h"
#include "editors/mapping/datamapping/data_mapping_view.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/com/comerror.h"
#include "platform/gui/report_list.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/app_message_box.h"
#include "util/format.h"
#include "util/message_box_codes.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;
namespace dm = data_mapping_text;

namespace {

ComPtr<IElement> DmtRef(IElement* e, Prop p) {
  ComPtr<IElement> t;
  if (e && e->GetReference(p, &t) != S_OK) t = nullptr;
  return t;
}

// The smallest positive Rx timeout (ms) of the ECU's I-signal ports that transport the signal
// (ecu null: of every ECU's); 0 none. Another ECU's deadline says nothing of this one's receiver.
void DmtLowerTimeout(IElement* signal, IElement* ecu, int* timeout) {
  const ComPtr<IModelService> service = vmodel::ServiceOf(signal);
  if (!service) return;
  QList<SignalTransmission> transmissions;
  mr::com::ThrowIfFailed(service->GetSignalTransmissions(signal, ecu, &transmissions));
  for (const SignalTransmission& t : transmissions)
    for (const ComPtr<IElement>& port : t.ports) {
      QVariant seconds;
      if (port->GetProperty(Prop::SignalPortTimeout, &seconds) != S_OK) continue;
      bool ok = false;
      const double value = seconds.toString().trimmed().toDouble(&ok);
      const int ms = ok ? int(value * 1000.0 + 0.5) : 0;
      if (ms > 0 && (*timeout == 0 || ms < *timeout)) *timeout = ms;
    }
}

// The receiver com spec of the data element at the port, made when the port has none; null when
// the one it has is queued (a queued receiver has no alive timeout).
ComPtr<IElement> DmtReceiverComSpec(IElement* port, IElement* dataElement) {
  const QString key = vmodel::Key(dataElement);
  for (const ComPtr<IElement>& spec : vmodel::Children(port, kind::kSenderReceiverComSpec))
    if (vmodel::Key(DmtRef(spec.Get(), Prop::AccessedElement).Get()) == key) {
      QVariant queued;
      spec->GetProperty(Prop::Queued, &queued);
      return queued.toBool() ? ComPtr<IElement>() : spec;
    }
  ComPtr<IElement> spec;
  mr::com::ThrowIfFailed(port->CreateChild(kind::kSenderReceiverComSpec, QString(), -1, &spec));
  if (!spec) mr::com::ThrowIfFailed(E_FAIL);
  mr::com::ThrowIfFailed(spec->SetReference(Prop::AccessedElement, dataElement));
  return spec;
}

// The data element of the port's interface with the name (the element across a connector).
ComPtr<IElement> DmtDataElementNamed(IElement* port, const QString& name) {
  for (const ComPtr<IElement>& e : vmodel::Children(DmtRef(port, Prop::PortInterface).Get(), kind::kDataElement))
    if (vmodel::ShortName(e.Get()) == name) return e;
  return {};
}

struct DmtWalk {
  QString text;
  bool hierarchy = false;
  std::set<QString> visited;  // component prototype key + port key
  int written = 0;

  void Set(IElement* component, IElement* port, IElement* dataElement, int depth) {
    if (!port || !dataElement) return;
    if (!visited.insert(vmodel::Key(component) + u'|' + vmodel::Key(port)).second) return;
    if (const ComPtr<IElement> spec = DmtReceiverComSpec(port, dataElement)) {
      mr::com::ThrowIfFailed(spec->SetProperty(Prop::AliveTimeout, text));
      ++written;
    }
    if (depth > 0 && !hierarchy) return;
    // The delegation connectors of the component's composition type that join the port inside.
    const ComPtr<IElement> type = DmtRef(component, Prop::ComponentType);
    for (const ComPtr<IElement>& c : vmodel::Children(type.Get(), kind::kConnector)) {
      if (DmtRef(c.Get(), Prop::SecondComponent) || vmodel::Key(DmtRef(c.Get(), Prop::SecondPort).Get()) != vmodel::Key(port))
        continue;
      const ComPtr<IElement> inner = DmtRef(c.Get(), Prop::FirstComponent), innerPort = DmtRef(c.Get(), Prop::FirstPort);
      if (!inner || !innerPort) continue;
      Set(inner.Get(), innerPort.Get(), DmtDataElementNamed(innerPort.Get(), vmodel::ShortName(dataElement)).Get(), depth + 1);
    }
  }
};

bool DmtIsPart(IPortElementEntry* p) {
  ComPtr<IPortElementEntry> parent;
  ComPtr<IDataElementEntry> d = ComPtr<IUnknown>(p).As<IDataElementEntry>();
  return d && SUCCEEDED(d->GetParentEntry(&parent)) && parent;
}

}  // namespace

bool VECUDataMappingView::CanPropagateAliveTimeout() const {
  const std::vector<VECUDataMappingRowRecord> rows = SelectedRecords();
  if (rows.empty()) return false;
  for (const VECUDataMappingRowRecord& r : rows) {
    ComPtr<IPortElementEntry> p = r.portElementEntry;
    if (!p && r.signalEntry) {
      ComPtr<IObjectList> mapped;
      int n = 0;
      ComPtr<IUnknown> first;
      if (SUCCEEDED(r.signalEntry->GetMappedPortEntries(&mapped)) && mapped && SUCCEEDED(mapped->GetCount(&n)) && n > 0)
        mapped->GetItem(1, &first);
      p = ComPtr<IUnknown>(first).As<IPortElementEntry>();
    }
    if (!p) return false;
    if (DmtIsPart(p.Get())) continue;
    ComPtr<IElement> element, port, signal;
    ComPtr<ISignalEntry> s;
    int direction = 0;
    p->GetElement(&element);
    p->GetPort(&port);
    p->GetMappedSignalEntry(&s);
    if (s) s->GetSignal(&signal);
    p->GetDirectionKind(&direction);
    const int k = mr::design::KindOf(signal.Get());
    if (mr::design::KindOf(element.Get()) != kind::kDataElement || !port || (k != kind::kSignal && k != kind::kSignalGroup) ||
        (direction != kEntryReceive && direction != kEntryBoth))
      return false;
  }
  return true;
}

bool VECUDataMappingView::PropagateAliveTimeout() {
  struct Row {
    ComPtr<IPortElementEntry> entry;
    ComPtr<ISignalEntry> signalEntry;
    ComPtr<IElement> signal, element, port, component;
  };
  std::vector<Row> rows;
  QString names;
  int examined = 0;
  const std::vector<VECUDataMappingRowRecord> records = SelectedRecords();
  {
    VWspReadAccess read;
    for (const VECUDataMappingRowRecord& r : records) {
      ComPtr<IPortElementEntry> p = r.portElementEntry;
      if (!p && r.signalEntry) {
        ComPtr<IObjectList> mapped;
        ComPtr<IUnknown> first;
        int n = 0;
        if (SUCCEEDED(r.signalEntry->GetMappedPortEntries(&mapped)) && mapped && SUCCEEDED(mapped->GetCount(&n)) && n > 0)
          mapped->GetItem(1, &first);
        p = ComPtr<IUnknown>(first).As<IPortElementEntry>();
      }
      if (!p) continue;
      Row row{p, {}, {}, {}, {}, {}};
      p->GetMappedSignalEntry(&row.signalEntry);
      if (row.signalEntry) row.signalEntry->GetSignal(&row.signal);
      p->GetElement(&row.element);
      p->GetPort(&row.port);
      p->GetComponentPrototype(&row.component);
      const bool part = DmtIsPart(p.Get());
      // At most ten rows are named; parts count but are not named.
      if (examined < 10 && !part) {
        names += names.isEmpty() ? QStringLiteral("\n\n<") : QStringLiteral(">,\n<");
        names += vmodel::ShortName(row.port.Get()) + u'.' + vmodel::ShortName(row.element.Get());
      }
      ++examined;
      const int k = mr::design::KindOf(row.signal.Get());
      if (!part && (k == kind::kSignal || k == kind::kSignalGroup) && mr::design::KindOf(row.element.Get()) == kind::kDataElement &&
          row.port)
        rows.push_back(row);
    }
  }
  if (!names.isEmpty()) names += examined <= 10 ? QStringLiteral(">") : QStringLiteral(">,\n ....");
  const int answer = AppMessageBox(FormatText(LoadResourceString(dm::kPropagateAliveTimeoutQuestion), {names}),
                                   MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer != IDYES && answer != IDNO) return true;
  QStringList lines;
  const ComPtr<IElement> ecu = EcuInstanceOfProject(GetProject().Get());
  RunInChangeSet([&] {
    for (const Row& row : rows) {
      int timeout = 0;
      DmtLowerTimeout(row.signal.Get(), ecu.Get(), &timeout);
      // A group: the signals of its members too.
      ComPtr<IObjectList> members;
      int n = 0;
      if (row.signalEntry && SUCCEEDED(row.signalEntry->GetSubEntries(&members)) && members) members->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IElement> signal;
        members->GetItem(i, &item);
        if (ComPtr<ISignalEntry> m = ComPtr<IUnknown>(item).As<ISignalEntry>(); m && SUCCEEDED(m->GetSignal(&signal)))
          DmtLowerTimeout(signal.Get(), ecu.Get(), &timeout);
      }
      DmtWalk walk;
      walk.text = QString::asprintf("%g", timeout / 1000.0);
      walk.hierarchy = answer == IDYES;
      walk.Set(row.component.Get(), row.port.Get(), row.element.Get(), 0);
      if (!walk.written) continue;
      lines << FormatText(LoadResourceString(mr::design::KindOf(row.signal.Get()) == kind::kSignal ? dm::kAliveTimeoutSignalLine
                                                                                          : dm::kAliveTimeoutGroupLine),
                          {walk.text, vmodel::ShortName(row.signal.Get()), vmodel::ShortName(row.port.Get()), vmodel::ShortName(row.element.Get())});
    }
  });
  for (const QString& line : lines) WriteOutputMessage(1, line);
  return true;
}
