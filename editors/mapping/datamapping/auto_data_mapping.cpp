/*
 * Proposes signals and signal groups for the port elements of a project that have no mapping yet,
 * lets the user change the proposals in a list and writes the result to the model. Loading builds
 * the rows and the name maps and then matches by name, exact names before partial ones. MapSignal
 * and UnmapSignal keep a row's signal in step with the shared list of taken signals, which holds
 * those of the rows and those already mapped in the model. Storing maps the wholes first and then
 * their parts, on entries queried again. The dialog works on the same rows through an index kept
 * in each list item and redraws after a change.
 */
#include "editors/mapping/datamapping/auto_data_mapping.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/bo/model_access.h"
#include "core/constants/auto_mapping_texts.h"
#include "core/object/change_set.h"
#include "core/object/model_service_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/list_columns.h"
#include "editors/mapping/datamapping/data_mapping_entries.h"
#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"
#include "editors/mapping/datamapping/data_mapping_controller.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/com/comerror.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;

namespace {


constexpr int kAutoColumnsText = 3155;  // the dialog's columns

// The first end-to-end protection of a signal group (null for a signal, or a group without one).
ComPtr<IElement> FirstProtectionOf(IElement* signal) {
  if (!signal || mr::design::KindOf(signal) != kind::kSignalGroup) return nullptr;
  // The protection refers to the group and not the other way round, so it is looked for among the
  // group's referrers. A failed query, a null collection and an empty one all count as no
  // protection.
  ComPtr<ICollection> protections;
  int n = 0;
  if (FAILED(signal->GetReferrersOfKind(kind::kEndToEndConnection, &protections)) || !protections ||
      FAILED(protections->GetCount(&n)) || n < 1)
    return nullptr;
  ComPtr<IElement> first;
  protections->GetItem(1, &first);
  return first;
}

// Whether a name of the maps is part of one of the row's names or holds it (names of one
// character take no part).
bool PartlyNamed(const VAutoMappingRow* row, const QString& k) {
  // The test is case-sensitive and works in both directions: for the element "Speed" both
  // "VehicleSpeed" and "Spee" match, "speed" does not. The port's name is a second chance when the
  // element's name does not match.
  return (row->elementText.size() > 1 && (row->elementText.contains(k) || k.contains(row->elementText))) ||
         (row->portText.size() > 1 && (row->portText.contains(k) || k.contains(row->portText)));
}

}  // namespace

VAutoDataMappingDlgData::VAutoDataMappingDlgData(ComPtr<IElement> project) : project_(std::move(project)) {}

// Keeps the map sorted by the UTF-8 bytes of the names, so "Z" comes before "a". Partial matching
// relies on this order for its first hit and its ties. A second element of the same name is
// dropped, so it is neither found nor offered.
void VAutoDataMappingDlgData::Insert(NameMap* map, const QString& name, const ComPtr<IElement>& signal) {
  auto at = std::lower_bound(map->begin(), map->end(), name,
                             [](const Named& n, const QString& key) { return n.name.toUtf8() < key.toUtf8(); });
  if (at != map->end() && at->name == name) return;  // the first one of a name stays
  map->insert(at, Named{name, signal});
}

// The result points into the map: it is valid only as long as the map lives and nothing is
// inserted into it.
const VAutoDataMappingDlgData::Named* VAutoDataMappingDlgData::Lookup(const NameMap& map, const QString& name) {
  for (const Named& n : map)
    if (n.name == name) return &n;
  return nullptr;
}

// Compares model keys and not pointers, so the same signal reached through another query still
// counts as taken.
bool VAutoDataMappingDlgData::IsTaken(IElement* signal) const {
  const QString key = vmodel::Key(signal);
  for (const auto& [k, row] : taken_)
    if (k == key) return true;
  return false;
}

// Starts from empty lists, so it can be called again; row pointers from an earlier call are then
// dead. The taken signals and both name maps must be complete before the proposals at the end,
// which read them. Returns false without a project or when its mappings can't be read, and true
// even if no row is left to map.
bool VAutoDataMappingDlgData::Load() {
  rows_.clear();
  signals_.clear();
  groups_.clear();
  taken_.clear();
  if (!project_) return false;
  VWspReadAccess read;
  ComPtr<IObjectList> ports, signalEntries;
  // The entries as the editor shows them (a project no view shows is asked directly).
  if (!VECUDataMappingEditorController::Instance().GetMappedElements(project_.Get(), &ports, &signalEntries))
    return false;
  if (!ports) {
    ComPtr<IModelServiceAPI> service;
    GetModelServiceOf(project_.Get(), &service);
    ComPtr<IServiceModelAccess> access;
    ComPtr<IQueryAccess> query;
    if (!service || FAILED(service->GetModelAccess(&access)) || !access || FAILED(access->GetQueryAccess(&query)) || !query ||
        FAILED(query->GetDataMapping(project_.Get(), &ports, &signalEntries)) || !ports)
      return false;
  }
  int n = 0;
  ports->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IUnknown> item;
    ports->GetItem(i, &item);
    ComPtr<IPortElementEntry> e = item.As<IPortElementEntry>();
    // Only data elements become rows: entries of operations are passed over, as are items that are
    // no port element entry.
    if (!e || item.As<IOperationEntry>()) continue;
    // A mapping whose signal is gone still maps the element: it is no row.
    ComPtr<IElement> mapping;
    if (SUCCEEDED(e->GetMapping(&mapping)) && mapping) {
      ComPtr<ISignalEntry> mapped;
      e->GetMappedSignalEntry(&mapped);
      ComPtr<IElement> s;
      if (mapped) mapped->GetSignal(&s);
      // The null row marks a signal that the model itself maps. IsTaken reports it like any other,
      // but UnmapSignal will not free it.
      if (s) taken_.push_back({vmodel::Key(s.Get()), nullptr});
      continue;
    }
    auto row = std::make_unique<VAutoMappingRow>();
    ComPtr<IElement> port, element;
    e->GetPort(&port);
    e->GetElement(&element);
    row->entry = e;
    row->componentText = QStringLiteral("ECU_Composition");
    row->portText = dme::NameOrDash(port.Get());
    row->elementText = dme::NameOrDash(element.Get());
    int direction = 0;
    e->GetDirectionKind(&direction);
    // Whatever is not receive counts as transmit, so a row has no third state.
    row->isTx = direction != kEntryReceive;
    VARIANT_BOOL composite = VARIANT_FALSE;
    e->GetComposite(&composite);
    row->composite = composite == VARIANT_TRUE;
    // The row lives on the heap behind a unique_ptr, so this raw pointer stays good after the move
    // and when rows_ grows. The parent and child links below depend on that.
    VAutoMappingRow* top = row.get();
    rows_.push_back(std::move(row));
    if (!top->composite) continue;
    ComPtr<IObjectList> parts;
    if (ComPtr<IDataElementEntry> d = e.As<IDataElementEntry>()) d->GetSubEntries(&parts);
    int m = 0;
    if (parts) parts->GetCount(&m);
    for (int j = 1; j <= m; ++j) {
      ComPtr<IUnknown> p;
      parts->GetItem(j, &p);
      auto child = std::make_unique<VAutoMappingRow>();
      child->entry = p.As<IPortElementEntry>();
      ComPtr<IElement> pe;
      if (child->entry) child->entry->GetElement(&pe);
      // Minus one stands for a part that is no array position. Position 2 of "Wheel" gets the text
      // "Wheel[2]", while a record's part shows its own element name.
      int index = -1;
      if (ComPtr<IDataElementEntry> pd = p.As<IDataElementEntry>()) pd->GetArrayIndex(&index);
      child->componentText = top->componentText;
      child->portText = top->portText;
      child->elementText = index >= 0 ? QStringLiteral("%1[%2]").arg(top->elementText).arg(index) : dme::NameOrDash(pe.Get());
      child->isTx = top->isTx;
      // Parent and children are plain pointers without ownership; rows_ owns wholes and parts
      // alike. Only one level is built, so a part has no children of its own.
      child->parent = top;
      top->children.push_back(child.get());
      // The parts follow their whole directly in rows_, which is the order the list shows.
      rows_.push_back(std::move(child));
    }
  }
  // The signals and groups of the workspace by name (a signal's direction on the ECU decides
  // nothing here: it is offered to both directions).
  for (const auto& s : dme::ElementsOf(project_.Get(), kind::kSignal)) Insert(&signals_, dme::NameOrDash(s.Get()), s);
  for (const auto& g : dme::ElementsOf(project_.Get(), kind::kSignalGroup)) Insert(&groups_, dme::NameOrDash(g.Get()), g);
  // Proposals: group-capable rows (records and arrays) first, then the others, each in the order
  // of the editor's list: the exact name, then for the rows left the best partial one.
  for (bool composites : {true, false}) {
    // Parts are left out here because MapSignal fills them along with their whole. With the
    // composites first, the parts get the signals of their group before a plain row of the same
    // name can claim them.
    for (auto& r : rows_)
      if (!r->parent && r->composite == composites) FullMatch(r.get());
    for (auto& r : rows_)
      if (!r->parent && r->composite == composites && !r->signal) PartialMatch(r.get());
  }
  return true;
}

// Gives the signals that a part may still take: the members of its whole's group that no row and
// no model mapping holds. The map is empty for a row without a parent and while the whole is
// unmapped. It is built anew on each call, so a result must not outlive a change to the taken
// signals.
VAutoDataMappingDlgData::NameMap VAutoDataMappingDlgData::MemberMap(VAutoMappingRow* row) const {
  NameMap map;
  if (!row->parent || !row->parent->signal) return map;
  ComPtr<ICollection> members;
  if (FAILED(row->parent->signal->GetReferencedElements(kind::kSignal, &members)) || !members) return map;
  int n = 0;
  members->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> m;
    if (SUCCEEDED(members->GetItem(i, &m)) && m && !IsTaken(m.Get())) Insert(&map, dme::NameOrDash(m.Get()), m);
  }
  return map;
}

// The row decides which names are searched: a part sees the free members of its group, a composite
// row the groups and a plain row the signals. The element's name goes before the port's: with
// element "Speed" on port "EngineData", a signal "Speed" wins over one called "EngineData".
bool VAutoDataMappingDlgData::FullMatch(VAutoMappingRow* row) {
  const NameMap members = MemberMap(row);
  const NameMap& map = row->parent ? members : row->composite ? groups_ : signals_;
  const Named* hit = Lookup(map, row->elementText);
  if (!hit) hit = Lookup(map, row->portText);
  if (!hit) return false;
  return MapProposed(row, hit->signal);
}

bool VAutoDataMappingDlgData::MapProposed(VAutoMappingRow* row, const ComPtr<IElement>& signal) {
  MapSignal(row, signal);
  // MapSignal clears this flag on the row and its parts, so it has to be set after the call.
  row->autoMapped = true;
  for (VAutoMappingRow* c : row->children) c->autoMapped = true;
  return true;
}

// Looks among the free names for one that PartlyNamed accepts. A composite row takes the first
// such group, while other rows score all candidates by length.
bool VAutoDataMappingDlgData::PartialMatch(VAutoMappingRow* row) {
  const auto matches = [&](const QString& k) { return PartlyNamed(row, k); };
  const Named* chosen = nullptr;
  if (row->composite) {
    // A group: the first of its name order.
    for (const Named& n : groups_)
      if (!IsTaken(n.signal.Get()) && matches(n.name)) {
        chosen = &n;
        break;
      }
  } else {
    const NameMap members = MemberMap(row);
    const NameMap& map = row->parent ? members : signals_;
    // The name closest in length wins; a tie keeps the earlier one.
    double best = 0;
    // The product of the lengths divided by their difference. For a row text of 10 characters a
    // name of 8 scores 80 / 2 = 40, one of 12 scores 120 / 2 = 60 and one of 11 scores 110. Equal
    // lengths give the plain product, which avoids a division by zero.
    const auto score = [](double w, double x) { return w == x ? w * x : w * x / std::fabs(w - x); };
    for (const Named& n : map) {
      if (IsTaken(n.signal.Get()) || !matches(n.name)) continue;
      const double a = score(n.name.size(), row->elementText.size()), b = score(n.name.size(), row->portText.size());
      // Strictly greater, so the earlier name in the map's order survives a tie. Either of the
      // row's two texts can carry a name to the top.
      if (a > best || b > best) {
        best = std::max(a, b);
        chosen = &n;
      }
    }
    if (chosen && row->parent) {
      // The member map is a copy: map the signal itself.
      const ComPtr<IElement> s = chosen->signal;
      MapSignal(row, s);
      row->autoMapped = true;
      return true;
    }
  }
  if (!chosen) return false;
  return MapProposed(row, chosen->signal);
}

// Both searches choose their map by the kind of row, so a composite row is matched against groups
// here too.
bool VAutoDataMappingDlgData::AutomapRow(VAutoMappingRow* row) {
  if (!row) return false;
  return FullMatch(row) || PartialMatch(row);
}

// Works only on an unmapped whole. A group of the exact name that is already taken is passed over,
// and the search goes on with the port's name and then with partial names.
bool VAutoDataMappingDlgData::AutomapGroup(VAutoMappingRow* row) {
  if (!row || !row->composite || row->parent || row->signal) return false;
  for (const QString& name : {row->elementText, row->portText})
    if (const Named* hit = Lookup(groups_, name); hit && !IsTaken(hit->signal.Get())) return MapProposed(row, hit->signal);
  for (const Named& n : groups_)
    if (!IsTaken(n.signal.Get()) && PartlyNamed(row, n.name)) return MapProposed(row, n.signal);
  return false;
}

// Lists what the user may choose from, sorted by name and each name once. For a part the list is
// empty unless its whole is mapped onto a signal group.
std::vector<ComPtr<IElement>> VAutoDataMappingDlgData::Offered(const VAutoMappingRow* row, bool groups) const {
  std::vector<ComPtr<IElement>> out;
  if (!row) return out;
  if (row->parent) {
    // The signals of the whole's group, the taken ones too (a choice moves a signal).
    const ComPtr<IElement> group = row->parent->signal;
    ComPtr<ICollection> members;
    if (!group || mr::design::KindOf(group.Get()) != kind::kSignalGroup ||
        FAILED(group->GetReferencedElements(kind::kSignal, &members)) || !members)
      return out;
    NameMap map;
    int n = 0;
    members->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> m;
      if (SUCCEEDED(members->GetItem(i, &m)) && m) Insert(&map, dme::NameOrDash(m.Get()), m);
    }
    for (const Named& m : map) out.push_back(m.signal);
    return out;
  }
  // The condition reads as (groups && composite): groups are listed only if asked for and the row
  // can carry one, otherwise the signals. Taken ones are included here as well.
  for (const Named& n : groups && row->composite ? groups_ : signals_) out.push_back(n.signal);
  return out;
}

// The type check is handed over as a function, so it runs only if the judgement of the names calls
// for it. Without an entry or a signal the verdict is none.
void VAutoDataMappingDlgData::Rate(VAutoMappingRow* row) {
  row->verdict = kAutoMapNone;
  if (!row->entry || !row->signal) return;
  row->verdict = JudgeAutoMapNames(dme::NameOrDash(row->signal.Get()), row->elementText, row->portText,
                                   [&] { return EntryFitsSignal(row->entry.Get(), row->signal.Get()); });
}

// Every mapping of a row, proposed or chosen, goes through here. A taken signal is ignored without
// a message, so a caller who wants to move one must call UnmapSignal first.
void VAutoDataMappingDlgData::MapSignal(VAutoMappingRow* row, const ComPtr<IElement>& signal) {
  if (!row || !signal || IsTaken(signal.Get())) return;
  taken_.push_back({vmodel::Key(signal.Get()), row});
  // Has to come before the row's new values are set, because UnmapSignal clears the signal, the
  // texts and the verdict and also releases the parts. It finds its entry by the old signal's key,
  // so the entry just added for the new one stays.
  if (row->signal) UnmapSignal(row->signal);
  row->signal = signal;
  row->signalText = dme::NameOrDash(signal.Get());
  row->autoMapped = false;
  // A group's protection is offered for take-over, ticked, as soon as the row maps onto it.
  const ComPtr<IElement> protection = FirstProtectionOf(signal.Get());
  const QString e2e = protection ? dme::NameOrDash(protection.Get()) : QString();
  // The tick is set only when the protection's name changes, for example from empty to a first
  // name. A signal without a protection leaves the name empty and the box unticked.
  if (e2e != row->e2eText) {
    row->e2eText = e2e;
    row->takeOverE2E = !e2e.isEmpty();
  }
  Rate(row);
  // The parts of a record or array onto a group take the group's signals of their names, else
  // of the names closest to theirs.
  if (row->composite)
    for (VAutoMappingRow* c : row->children) {
      // MemberMap leaves out taken signals, so the part's own signal must be free before the map
      // is built.
      if (c->signal) UnmapSignal(c->signal);
      c->verdict = kAutoMapNone;
      c->autoMapped = false;
      c->signalText = QStringLiteral("-");
      // Built again for each part, since the part before it may just have taken one of the
      // members.
      const NameMap members = MemberMap(c);
      // The nested call ends after one level, as parts have no children. It also rates the whole
      // each time, so the whole can show as incompatible until its last part has a signal.
      if (const Named* hit = Lookup(members, c->elementText)) MapSignal(c, hit->signal);
      else if (const Named* named = OnlyEndingWith(members, c->elementText)) MapSignal(c, named->signal);
      else PartialMatch(c);
    }
  // Comes last because the verdict of a whole depends on its parts. For a part it is the whole
  // that is rated again: the last missing signal can lift its verdict.
  RateWhole(row->parent ? row->parent : row);
}

const VAutoDataMappingDlgData::Named* VAutoDataMappingDlgData::OnlyEndingWith(const NameMap& map, const QString& name) {
  // A group's signals often carry the group's name before the part's: "PosX" for the part X.
  const Named* found = nullptr;
  for (const Named& n : map)
    if (n.name.size() > name.size() && n.name.endsWith(name)) {
      // Two candidates decide nothing: with "PosX" and "VelX" in the group the part "X" gets null
      // here, and the caller goes on to PartialMatch.
      if (found) return nullptr;
      found = &n;
    }
  return found;
}

// False for a composite row mapped onto a single signal, and for one without parts, since there is
// nothing to miss.
bool VAutoDataMappingDlgData::MissesPartSignals(const VAutoMappingRow* row) {
  if (!row || !row->composite || !row->signal || mr::design::KindOf(row->signal.Get()) != kind::kSignalGroup) return false;
  return std::any_of(row->children.begin(), row->children.end(), [](const VAutoMappingRow* c) { return !c->signal; });
}

void VAutoDataMappingDlgData::RateWhole(VAutoMappingRow* row) {
  // Null is a normal argument: UnmapSignal passes the parent of any row, and a whole has none.
  if (!row || !row->signal) return;
  // A record or array onto a group needs a signal of the group for every part: without one the
  // group mapping would leave that part out of what travels.
  if (MissesPartSignals(row)) row->verdict = kAutoMapTypesIncompatible;
  else Rate(row);
}

// Frees a signal and empties the row that holds it, including the parts of a whole. A signal that
// no one holds, or that is mapped in the model, is left as it is.
void VAutoDataMappingDlgData::UnmapSignal(const ComPtr<IElement>& signal) {
  // The key is read first because the argument may be a reference to the row's own signal, which
  // is set to null below.
  const QString key = vmodel::Key(signal.Get());
  for (auto it = taken_.begin(); it != taken_.end(); ++it) {
    if (it->first != key) continue;
    VAutoMappingRow* row = it->second;
    if (!row) return;  // mapped in the model
    taken_.erase(it);
    // Cleared before the parts are released, so that their nested calls find an unmapped whole and
    // don't rate it.
    row->signal = nullptr;
    row->signalText = QStringLiteral("-");
    row->verdict = kAutoMapNone;
    row->e2eText.clear();
    row->takeOverE2E = false;
    for (VAutoMappingRow* c : row->children)
      if (c->signal) UnmapSignal(c->signal);
    RateWhole(row->parent);
    // The erase and the nested calls have invalidated the iterator, so the search must end here.
    return;
  }
}

// Writes all rows in one change set, in two passes: the wholes and plain rows, then the parts.
// Returns true only if something was written. A COM error ends the passes, is reported and gives
// false.
bool VAutoDataMappingDlgData::Store() {
  if (!project_) return false;
  const ComPtr<IDataMappingEdit> edit = dme::MappingEditOf(project_.Get());
  if (!edit) return false;
  bool written = false;
  std::vector<ComPtr<IElement>> handedOver;
  try {
    VWspReadAccess read;
    written = RunInChangeSet([&] {
      // Emptied at the start of the body, so the list holds only the protections of this run.
      handedOver.clear();
      bool any = false;
      // The wholes first: their parts are mapped below the group mapping they make.
      std::vector<std::pair<VAutoMappingRow*, ComPtr<IPortElementEntry>>> parts;
      for (const auto& r : rows_) {
        // A whole onto a group goes only with a signal of the group for each of its parts.
        if (!r->signal || !r->entry || r->parent || MissesPartSignals(r.get())) continue;
        mr::com::ThrowIfFailed(edit->MapEntry(r->entry.Get(), r->signal.Get()));
        any = true;
        // The group's protection goes over to the data element the group now carries.
        if (r->takeOverE2E && r->composite)
          if (const ComPtr<IElement> protection = FirstProtectionOf(r->signal.Get())) {
            dme::HandProtectionTo(protection.Get(), r->entry.Get(), true);
            handedOver.push_back(protection);
          }
      }
      // A part is written only below a mapped whole, so without a row from the first pass there is
      // nothing left to do.
      if (!any) return false;
      // The parts' entries name their wholes as they were: ask the entries again.
      ComPtr<IObjectList> ports, signalEntries;
      ComPtr<IModelServiceAPI> service;
      GetModelServiceOf(project_.Get(), &service);
      ComPtr<IServiceModelAccess> access;
      ComPtr<IQueryAccess> query;
      if (service && SUCCEEDED(service->GetModelAccess(&access)) && access && SUCCEEDED(access->GetQueryAccess(&query)) &&
          query)
        mr::com::ThrowIfFailed(query->GetDataMapping(project_.Get(), &ports, &signalEntries));
      // The new query returns other entry objects, so an entry is recognised by its element, port,
      // component prototype and array index. The index is needed because positions 0 and 1 of an
      // array may share all the rest; both indexes stay at -1 when there is no position.
      const auto sameEntry = [](IPortElementEntry* a, IPortElementEntry* b) {
        ComPtr<IElement> ea, eb, pa, pb, ca, cb;
        a->GetElement(&ea);
        b->GetElement(&eb);
        a->GetPort(&pa);
        b->GetPort(&pb);
        a->GetComponentPrototype(&ca);
        b->GetComponentPrototype(&cb);
        int ia = -1, ib = -1;
        if (auto d = ComPtr<IPortElementEntry>(a).As<IDataElementEntry>()) d->GetArrayIndex(&ia);
        if (auto d = ComPtr<IPortElementEntry>(b).As<IDataElementEntry>()) d->GetArrayIndex(&ib);
        return vmodel::Key(ea.Get()) == vmodel::Key(eb.Get()) && vmodel::Key(pa.Get()) == vmodel::Key(pb.Get()) &&
               vmodel::Key(ca.Get()) == vmodel::Key(cb.Get()) && ia == ib;
      };
      int n = 0;
      if (ports) ports->GetCount(&n);
      for (const auto& r : rows_) {
        // Repeats the test of the first pass on the whole, so the parts of a whole that was
        // skipped there are skipped too.
        if (!r->signal || !r->parent || !r->parent->signal || !r->entry || MissesPartSignals(r->parent)) continue;
        for (int i = 1; i <= n; ++i) {
          ComPtr<IUnknown> item;
          ports->GetItem(i, &item);
          ComPtr<IObjectList> sub;
          if (auto d = item.As<IDataElementEntry>()) d->GetSubEntries(&sub);
          int m = 0;
          if (sub) sub->GetCount(&m);
          for (int j = 1; j <= m; ++j) {
            ComPtr<IUnknown> p;
            sub->GetItem(j, &p);
            ComPtr<IPortElementEntry> pe = p.As<IPortElementEntry>();
            if (pe && sameEntry(pe.Get(), r->entry.Get()))
              mr::com::ThrowIfFailed(edit->MapEntry(pe.Get(), r->signal.Get()));
          }
        }
      }
      return true;
    });
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return false;
  }
  // Sent after the change set has ended and only if it wrote something, so listeners read the
  // stored state of the protections.
  if (written && !handedOver.empty()) {
    VSmartPtr<VPropertyNotifyMessage> message(new VPropertyNotifyMessage(true));
    for (const auto& p : handedOver) message->AddItem(GetDataManager()->CreateTypedDataItem(p.Get()), true);
    // The read access taken above ended with the try block, so the broadcast needs its own.
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(), VSmartPtr<VIMessage>(message.Get()));
  }
  return written;
}

// One line per row in the order of rows_. The call of arg with several values fills all places in
// one pass, so a name that itself holds "%2" is not replaced.
QStringList VAutoDataMappingDlgData::Lines() const {
  QStringList out;
  for (const auto& r : rows_)
    out << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(r->elementText, r->portText, r->isTx ? kAutoMapTextTx : kAutoMapTextRx, r->signalText,
                    r->signal ? AutoMapCompatibilityText(r->verdict) : kAutoMapTextNotSet);
  return out;
}

// ---- the dialog

namespace {
constexpr VControlSpec kAutoControls[] = {
    {VAutoDataMappingDialog::kList, VCtl::ReportList, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};
// The row menu from top to bottom with its texts (0: a separator).
constexpr struct {
  int id, text;
} kRowMenu[] = {
    {VAutoDataMappingDialog::kSelectSignal, 33014}, {VAutoDataMappingDialog::kSelectSignalGroup, 33015}, {0, 0},
    {VAutoDataMappingDialog::kAutomapSignal, 33013}, {VAutoDataMappingDialog::kAutomapSignalGroup, 3069}, {0, 0},
    {VAutoDataMappingDialog::kUnmap, 33016}, {0, 0},
    {VAutoDataMappingDialog::kElementProperties, 33012},
};
}  // namespace

VAutoDataMappingDialog::VAutoDataMappingDialog(ComPtr<IElement> project, QWidget* parent)
    : VTableDialog(kTemplate, LoadResourceString(kTemplate), kAutoControls, VDlgButtons::OkCancel, parent, true),
      data_(std::move(project)) {
  // The size of the dialog's template (811 x 349 units of its font): every column shows.
  resize(1217, 567);
  list_ = ControlAs<VAdvancedListCtrl>(kList);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid()) return;
    // The commands of the menu act on the selected row, so the row under the pointer is selected
    // before the menu opens.
    list_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The position is relative to the viewport and not to the list with its header, so the
    // viewport must convert it.
    OpenRowMenu(list_->viewport()->mapToGlobal(at));
  });
  connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == kTakeOverColumn) ToggleTakeOver(index.row());
  });
}

// The order matters: Fill shows the loaded rows in the columns set up here, and ShowRow looks up
// clashing names in clashes_.
void VAutoDataMappingDialog::OnInitDialog() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  data_.Load();
  {
    VWspReadAccess read;
    clashes_ = dme::ClashingPackagesByKey(data_.Project().Get());
  }
  QApplication::restoreOverrideCursor();
  SetListColumnsFromResource(list_, kAutoColumnsText);
  list_->SetTickColumn(kTakeOverColumn);
  Fill();
}

void VAutoDataMappingDialog::showEvent(QShowEvent* event) {
  VTableDialog::showEvent(event);
  // Widens the window on the first show only, so a later show keeps the width the user has set.
  if (std::exchange(shown_, true)) return;
  WidenWindowToColumns(this, list_);
}

// The item data is an index into the data's rows, checked against their number. Null without a
// selection or with data that is no number, so callers must test the result.
VAutoMappingRow* VAutoDataMappingDialog::SelectedRow() const {
  const int row = list_->GetFirstSelectedRow();
  bool ok = false;
  const qulonglong i = row >= 0 ? list_->GetItemData(row).toULongLong(&ok) : 0;
  return ok && i < data_.Rows().size() ? data_.Rows()[i].get() : nullptr;
}

// Sets only the cells that a mapping can change; Fill writes the first four columns once. A signal
// whose name clashes with one of another package gets a tip that names the package.
void VAutoDataMappingDialog::ShowRow(int listRow, const VAutoMappingRow& r) {
  list_->InsertOrSetItem(listRow, 4, r.signal ? AutoMapCompatibilityText(r.verdict) : kAutoMapTextNotSet);
  list_->InsertOrSetItem(listRow, 5, r.signalText);
  const QString package = r.signal ? clashes_.value(vmodel::Key(r.signal.Get())) : QString();
  list_->SetCellTip(listRow, 5, package.isEmpty() ? QString() : dme::WithPackage(r.signalText, package));
  list_->InsertOrSetItem(listRow, kProtectionColumn, r.e2eText);
  list_->InsertOrSetItem(listRow, kTakeOverColumn, QString());
  // Without a protection there is nothing to take over: the box shows greyed and empty.
  list_->SetTickEnabled(listRow, !r.e2eText.isEmpty());
  list_->SetCheck(listRow, !r.e2eText.isEmpty() && r.takeOverE2E);
}

void VAutoDataMappingDialog::Fill() {
  // The selection is kept by position and set again after the list is rebuilt, if that position
  // still exists.
  const int selected = list_->GetFirstSelectedRow();
  list_->DeleteAllItems();
  for (std::size_t i = 0; i < data_.Rows().size(); ++i) {
    const VAutoMappingRow& r = *data_.Rows()[i];
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, r.componentText);
    list_->InsertOrSetItem(row, 1, r.portText);
    list_->InsertOrSetItem(row, 2, r.elementText);
    list_->InsertOrSetItem(row, 3, r.isTx ? kAutoMapTextTx : kAutoMapTextRx);
    ShowRow(row, r);
    list_->SetItemData(row, QVariant::fromValue(qulonglong(i)));
  }
  if (selected >= 0 && selected < list_->GetItemCount())
    list_->selectionModel()->select(list_->model()->index(selected, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VAutoDataMappingDialog::Refresh() {
  // Every row: a record or array changes with its parts, and a choice moves a signal from the row
  // that held it.
  for (int row = 0; row < list_->GetItemCount(); ++row) {
    const qulonglong i = list_->GetItemData(row).toULongLong();
    if (i < data_.Rows().size()) ShowRow(row, *data_.Rows()[i]);
  }
  list_->viewport()->update();
}

void VAutoDataMappingDialog::ToggleTakeOver(int listRow) {
  bool ok = false;
  const qulonglong i = listRow >= 0 ? list_->GetItemData(listRow).toULongLong(&ok) : 0;
  if (!ok || i >= data_.Rows().size()) return;
  VAutoMappingRow& r = *data_.Rows()[i];
  // A click in a greyed box does nothing, because there is no protection to take over.
  if (r.e2eText.isEmpty()) return;
  r.takeOverE2E = !r.takeOverE2E;
  list_->SetCheck(listRow, r.takeOverE2E);
}

// The one place for the rules of the commands: the menu greys its entries by it, and RunCommand
// asks it again before it acts.
bool VAutoDataMappingDialog::IsCommandEnabled(int id) const {
  const VAutoMappingRow* r = SelectedRow();
  if (!r) return false;
  const bool unmapped = !r->signal;
  switch (id) {
    case kSelectSignal:
    case kAutomapSignal:
      // A part takes a signal only of the group its whole is mapped onto.
      return unmapped && (!r->parent || (r->parent->signal && mr::design::KindOf(r->parent->signal.Get()) == kind::kSignalGroup));
    case kSelectSignalGroup:
    case kAutomapSignalGroup:
      // A part can't take a group of its own, as its signals come from the group of its whole.
      return unmapped && r->composite && !r->parent;
    case kUnmap:
      return !unmapped;
    case kElementProperties: {
      // Not for a position of an array: the sheet has no row for it.
      int index = -1;
      if (ComPtr<IDataElementEntry> d = r->entry ? r->entry.As<IDataElementEntry>() : nullptr) d->GetArrayIndex(&index);
      return r->entry && index < 0;
    }
    default:
      return false;
  }
}

// Returns true after a cancelled choice as well: the command was handled, only nothing changed.
bool VAutoDataMappingDialog::SelectAndMap(VAutoMappingRow* row, bool groups) {
  VSelectECUSignalDlg choice(&data_, row, groups, this);
  if (choice.DoModal() != IDOK || !choice.GetChosenSignal()) return true;
  const ComPtr<IElement> chosen = choice.GetChosenSignal();
  // Chosen by hand, a signal another row holds moves to this one.
  if (data_.IsTaken(chosen.Get())) data_.UnmapSignal(chosen);
  data_.MapSignal(row, chosen);
  Refresh();
  return true;
}

bool VAutoDataMappingDialog::RunCommand(int id) {
  VAutoMappingRow* r = SelectedRow();
  if (!r || !IsCommandEnabled(id)) return false;
  try {
    switch (id) {
      case kSelectSignal: return SelectAndMap(r, false);
      case kSelectSignalGroup: return SelectAndMap(r, true);
      // The commands that break out share the redraw below. SelectAndMap redraws by itself, and
      // the properties leave the mapping alone.
      case kAutomapSignal: data_.AutomapRow(r); break;
      case kAutomapSignalGroup: data_.AutomapGroup(r); break;
      case kUnmap: data_.UnmapSignal(r->signal); break;
      case kElementProperties: return OpenPortElementProperties(r->entry, this);
      default: return false;
    }
  } catch (const mr::com::ComError& error) {
    ReportComError(error);
    return false;
  }
  Refresh();
  return true;
}

void VAutoDataMappingDialog::OpenRowMenu(const QPoint& globalPosition) {
  if (!SelectedRow()) return;
  QMenu menu(this);
  for (const auto& entry : kRowMenu) {
    if (!entry.id) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(LoadResourceString(entry.text));
    action->setData(entry.id);
    // Decided once while the menu is built, for the row selected at that moment.
    action->setEnabled(IsCommandEnabled(entry.id));
    const int id = entry.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  RunPopupMenu(&menu, globalPosition);
}
