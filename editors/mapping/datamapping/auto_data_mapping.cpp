#include "editors/mapping/datamapping/auto_data_mapping.h"

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cmath>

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
#include "platform/gui/report_list.h"
#include "platform/objsrv/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;

namespace {


constexpr int kAutoColumnsText = 3155;  // the dialog's columns

}  // namespace

VAutoDataMappingDlgData::VAutoDataMappingDlgData(ComPtr<IElement> project) : project_(std::move(project)) {}

void VAutoDataMappingDlgData::Insert(NameMap* map, const QString& name, const ComPtr<IElement>& signal) {
  auto at = std::lower_bound(map->begin(), map->end(), name,
                             [](const Named& n, const QString& key) { return n.name.toUtf8() < key.toUtf8(); });
  if (at != map->end() && at->name == name) return;  // the first one of a name stays
  map->insert(at, Named{name, signal});
}

const VAutoDataMappingDlgData::Named* VAutoDataMappingDlgData::Lookup(const NameMap& map, const QString& name) {
  for (const Named& n : map)
    if (n.name == name) return &n;
  return nullptr;
}

bool VAutoDataMappingDlgData::IsTaken(IElement* signal) const {
  const QString key = vmodel::Key(signal);
  for (const auto& [k, row] : taken_)
    if (k == key) return true;
  return false;
}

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
    if (!e || item.As<IOperationEntry>()) continue;
    // A mapping whose signal is gone still maps the element: it is no row.
    ComPtr<IElement> mapping;
    if (SUCCEEDED(e->GetMapping(&mapping)) && mapping) {
      ComPtr<ISignalEntry> mapped;
      e->GetMappedSignalEntry(&mapped);
      ComPtr<IElement> s;
      if (mapped) mapped->GetSignal(&s);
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
    row->isTx = direction != kEntryReceive;
    VARIANT_BOOL composite = VARIANT_FALSE;
    e->GetComposite(&composite);
    row->composite = composite == VARIANT_TRUE;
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
      int index = -1;
      if (ComPtr<IDataElementEntry> pd = p.As<IDataElementEntry>()) pd->GetArrayIndex(&index);
      child->componentText = top->componentText;
      child->portText = top->portText;
      child->elementText = index >= 0 ? QStringLiteral("%1[%2]").arg(top->elementText).arg(index) : dme::NameOrDash(pe.Get());
      child->isTx = top->isTx;
      child->parent = top;
      top->children.push_back(child.get());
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
    for (auto& r : rows_)
      if (!r->parent && r->composite == composites) FullMatch(r.get());
    for (auto& r : rows_)
      if (!r->parent && r->composite == composites && !r->signal) PartialMatch(r.get());
  }
  return true;
}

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
  row->autoMapped = true;
  for (VAutoMappingRow* c : row->children) c->autoMapped = true;
  return true;
}

bool VAutoDataMappingDlgData::PartialMatch(VAutoMappingRow* row) {
  const auto matches = [&](const QString& k) {
    return (row->elementText.size() > 1 && (row->elementText.contains(k) || k.contains(row->elementText))) ||
           (row->portText.size() > 1 && (row->portText.contains(k) || k.contains(row->portText)));
  };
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
    const auto score = [](double w, double x) { return w == x ? w * x : w * x / std::fabs(w - x); };
    for (const Named& n : map) {
      if (IsTaken(n.signal.Get()) || !matches(n.name)) continue;
      const double a = score(n.name.size(), row->elementText.size()), b = score(n.name.size(), row->portText.size());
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

bool VAutoDataMappingDlgData::AutomapRow(VAutoMappingRow* row) {
  if (!row) return false;
  return FullMatch(row) || PartialMatch(row);
}

void VAutoDataMappingDlgData::Rate(VAutoMappingRow* row) {
  row->verdict = kAutoMapNone;
  if (!row->entry || !row->signal) return;
  row->verdict = JudgeAutoMapNames(dme::NameOrDash(row->signal.Get()), row->elementText, row->portText,
                                   [&] { return EntryFitsSignal(row->entry.Get(), row->signal.Get()); });
}

void VAutoDataMappingDlgData::MapSignal(VAutoMappingRow* row, const ComPtr<IElement>& signal) {
  if (!row || !signal || IsTaken(signal.Get())) return;
  taken_.push_back({vmodel::Key(signal.Get()), row});
  if (row->signal) UnmapSignal(row->signal);
  row->signal = signal;
  row->signalText = dme::NameOrDash(signal.Get());
  row->autoMapped = false;
  Rate(row);
  // The parts of a record or array onto a group take the group's signals of their names, else
  // of the names closest to theirs.
  if (row->composite)
    for (VAutoMappingRow* c : row->children) {
      if (c->signal) UnmapSignal(c->signal);
      c->verdict = kAutoMapNone;
      c->autoMapped = false;
      c->signalText = QStringLiteral("-");
      const NameMap members = MemberMap(c);
      if (const Named* hit = Lookup(members, c->elementText)) MapSignal(c, hit->signal);
      else if (const Named* named = OnlyEndingWith(members, c->elementText)) MapSignal(c, named->signal);
      else PartialMatch(c);
    }
  RateWhole(row->parent ? row->parent : row);
}

const VAutoDataMappingDlgData::Named* VAutoDataMappingDlgData::OnlyEndingWith(const NameMap& map, const QString& name) {
  // A group's signals often carry the group's name before the part's: "PosX" for the part X.
  const Named* found = nullptr;
  for (const Named& n : map)
    if (n.name.size() > name.size() && n.name.endsWith(name)) {
      if (found) return nullptr;
      found = &n;
    }
  return found;
}

bool VAutoDataMappingDlgData::MissesPartSignals(const VAutoMappingRow* row) {
  if (!row || !row->composite || !row->signal || mr::design::KindOf(row->signal.Get()) != kind::kSignalGroup) return false;
  return std::any_of(row->children.begin(), row->children.end(), [](const VAutoMappingRow* c) { return !c->signal; });
}

void VAutoDataMappingDlgData::RateWhole(VAutoMappingRow* row) {
  if (!row || !row->signal) return;
  // A record or array onto a group needs a signal of the group for every part: without one the
  // group mapping would leave that part out of what travels.
  if (MissesPartSignals(row)) row->verdict = kAutoMapTypesIncompatible;
  else Rate(row);
}

void VAutoDataMappingDlgData::UnmapSignal(const ComPtr<IElement>& signal) {
  const QString key = vmodel::Key(signal.Get());
  for (auto it = taken_.begin(); it != taken_.end(); ++it) {
    if (it->first != key) continue;
    VAutoMappingRow* row = it->second;
    if (!row) return;  // mapped in the model
    taken_.erase(it);
    row->signal = nullptr;
    row->signalText = QStringLiteral("-");
    row->verdict = kAutoMapNone;
    for (VAutoMappingRow* c : row->children)
      if (c->signal) UnmapSignal(c->signal);
    RateWhole(row->parent);
    return;
  }
}

bool VAutoDataMappingDlgData::Store() {
  if (!project_) return false;
  const ComPtr<IDataMappingEdit> edit = dme::MappingEditOf(project_.Get());
  if (!edit) return false;
  bool written = false;
  try {
    VWspReadAccess read;
    written = RunInChangeSet([&] {
      bool any = false;
      // The wholes first: their parts are mapped below the group mapping they make.
      std::vector<std::pair<VAutoMappingRow*, ComPtr<IPortElementEntry>>> parts;
      for (const auto& r : rows_) {
        // A whole onto a group goes only with a signal of the group for each of its parts.
        if (!r->signal || !r->entry || r->parent || MissesPartSignals(r.get())) continue;
        mr::com::ThrowIfFailed(edit->MapEntry(r->entry.Get(), r->signal.Get()));
        any = true;
      }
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
  return written;
}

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
    {VAutoDataMappingDialog::kList, VCtl::ReportList, "", 0, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VAutoDataMappingDialog::kAutomapSignal, VCtl::Button, "Automap Signal", 1, 0, 1, kAnchorMoveY},
    {VAutoDataMappingDialog::kUnmap, VCtl::Button, "Unmap", 1, 1, 1, kAnchorMoveY},
};
}  // namespace

VAutoDataMappingDialog::VAutoDataMappingDialog(ComPtr<IElement> project, QWidget* parent)
    : VTableDialog(kTemplate, LoadResourceString(kTemplate), kAutoControls, VDlgButtons::OkCancel, parent, true),
      data_(std::move(project)) {
  list_ = ControlAs<VAdvancedListCtrl>(kList);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  OnClicked(kAutomapSignal, [this] {
    data_.AutomapRow(SelectedRow());
    Fill();
  });
  OnClicked(kUnmap, [this] {
    if (VAutoMappingRow* r = SelectedRow(); r && r->signal) data_.UnmapSignal(r->signal);
    Fill();
  });
}

void VAutoDataMappingDialog::OnInitDialog() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  data_.Load();
  QApplication::restoreOverrideCursor();
  SetListColumnsFromResource(list_, kAutoColumnsText);
  Fill();
}

VAutoMappingRow* VAutoDataMappingDialog::SelectedRow() const {
  const int row = list_->GetFirstSelectedRow();
  bool ok = false;
  const qulonglong i = row >= 0 ? list_->GetItemData(row).toULongLong(&ok) : 0;
  return ok && i < data_.Rows().size() ? data_.Rows()[i].get() : nullptr;
}

void VAutoDataMappingDialog::Fill() {
  const int selected = list_->GetFirstSelectedRow();
  list_->DeleteAllItems();
  for (std::size_t i = 0; i < data_.Rows().size(); ++i) {
    const VAutoMappingRow& r = *data_.Rows()[i];
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, r.componentText);
    list_->InsertOrSetItem(row, 1, r.portText);
    list_->InsertOrSetItem(row, 2, r.elementText);
    list_->InsertOrSetItem(row, 3, r.isTx ? kAutoMapTextTx : kAutoMapTextRx);
    list_->InsertOrSetItem(row, 4, r.signal ? AutoMapCompatibilityText(r.verdict) : kAutoMapTextNotSet);
    list_->InsertOrSetItem(row, 5, r.signalText);
    list_->SetItemData(row, QVariant::fromValue(qulonglong(i)));
  }
  if (selected >= 0 && selected < list_->GetItemCount())
    list_->selectionModel()->select(list_->model()->index(selected, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
