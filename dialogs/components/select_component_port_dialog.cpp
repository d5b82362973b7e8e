/*
 * Offers the ports that can be joined to a fixed port, or in the connected form those already
 * joined to it, and returns the chosen ones. The public constructors all end in one private
 * constructor, and the connected ones then call MakeConnectedForm. DoModal collects the candidates
 * once under a read access; ApplyFilters then fills the list from them without reading the model
 * for new ones. Each row carries the index of its candidate, which OnOK uses to get from the
 * selected rows back to the ports. A port is identified together with its context, which is its
 * component prototype or, for an own port, the owner.
 */
#include "dialogs/components/select_component_port_dialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSet>

#include "core/bo/model_access.h"
#include "core/object/model_service_access.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "ui/grid_list_ctrl.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

using SelectPortDlg = VSelectComponentPortDlg;

constexpr VControlSpec kSelectPortControls[] = {
    {SelectPortDlg::kList, VCtl::GridList, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {SelectPortDlg::kCompatibleOnly, VCtl::Check, "Show compatible ports only", 1, 0, 2},
    {SelectPortDlg::kUnconnectedOnly, VCtl::Check, "Show unconnected ports only", 2, 0, 2},
};
// Captions and widths go by the same index. The constructor loops over four columns and
// ApplyFilters writes columns 0 to 3, so a new column has to be added in all of these places.
const char* const kSelectPortColumns[] = {"Port Prototype", "Component Prototype", "Port Interface", "Sheet"};
constexpr int kSelectPortColumnWidths[] = {150, 150, 150, 100};

// A null element gives an empty key, while a failed read throws and does not pass for an empty
// key.
QString SelectPortKeyOf(IElement* e) {
  QString k;
  if (e) mr::com::ThrowIfFailed(e->GetKey(&k));
  return k;
}

// Ports belong to the component type, so two prototypes of one type share the same port element
// and only the context tells them apart: port P in prototypes A and B gives "P|A" and "P|B". Keys
// can be compared only if both sides name the context of an own port in the same way, either as
// the owner or as null.
QString SelectPortInstanceKey(IElement* port, IElement* context) {
  return SelectPortKeyOf(port) + u'|' + SelectPortKeyOf(context);
}

// Whether a port of direction candidate (own port of the composition or not) can be joined to
// the fixed port: an assembly joins a provider to a requirer, a delegation an inner and an own
// port of the same direction; a provided-required port serves either way. Two own ports are not
// offered: the structure commands join a composition's ports only through its prototypes.
bool SelectPortDirectionsFit(int fixed, bool fixedOwn, int side, int candidate, bool candidateOwn) {
  if (fixedOwn && candidateOwn) return false;
  // Direction 0 provides, 1 requires and 2 does both. The side matters only for 2: with side 1 the
  // port counts as a requirer only, so in an assembly it fits a candidate of direction 0 or 2 but
  // not one of direction 1.
  const bool fixedProvides = fixed == 0 || (fixed == 2 && side != 1);
  const bool fixedRequires = fixed == 1 || (fixed == 2 && side != 0);
  // A direction that could not be read arrives as -1, which neither provides nor requires and so
  // fits nothing.
  const bool candidateProvides = candidate == 0 || candidate == 2;
  const bool candidateRequires = candidate == 1 || candidate == 2;
  // Exactly one own port means a delegation, where equal directions meet: an own port of direction
  // 0 fits an inner port of direction 0, not one of direction 1. Two inner ports fall through to
  // the assembly rule, where the directions must be opposite.
  if (fixedOwn != candidateOwn) return (fixedProvides && candidateProvides) || (fixedRequires && candidateRequires);
  return (fixedProvides && candidateRequires) || (fixedRequires && candidateProvides);
}

}  // namespace

VSelectComponentPortDlg::VSelectComponentPortDlg(IElement* owner, bool ecu, IElement* prototype, IElement* port,
                                                 int side, bool unusedFlag, VSheetNameTable sheets, bool single,
                                                 QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Select Port"), kSelectPortControls, VDlgButtons::OkCancel, parent),
      owner_(owner),
      prototype_(prototype),
      port_(port),
      ecu_(ecu),
      side_(side),
      unusedFlag_(unusedFlag),
      sheets_(std::move(sheets)),
      single_(single) {
  // The base constructor has built the controls from the table by now, so they can be fetched by
  // id.
  list_ = ControlAs<VGridListCtrl>(kList);
  compatibleOnly_ = ControlAs<QCheckBox>(kCompatibleOnly);
  unconnectedOnly_ = ControlAs<QCheckBox>(kUnconnectedOnly);
  for (int c = 0; c < 4; ++c) list_->InsertColumn(c, QString::fromLatin1(kSelectPortColumns[c]));
  list_->AttachSortHeader();
  for (int c = 0; c < 4; ++c) list_->setColumnWidth(c, kSelectPortColumnWidths[c]);
  list_->header()->setStretchLastSection(true);
  list_->setSelectionMode(single_ ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
  // Set before the signals are connected, so this first change does not run ApplyFilters.
  compatibleOnly_->setChecked(true);
  connect(compatibleOnly_, &QCheckBox::toggled, this, [this] { ApplyFilters(); });
  connect(unconnectedOnly_, &QCheckBox::toggled, this, [this] { ApplyFilters(); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  resize(620, 360);
}

// The two owner structs wrap the same pointer type. They exist so that the overload chosen by the
// caller settles the ecu flag, and the overloads without a prototype pass null, which marks the
// fixed port as an own port.
VSelectComponentPortDlg::VSelectComponentPortDlg(ComponentTypeOwner owner, IElement* prototype, IElement* port,
                                                 int side, bool unusedFlag, VSheetNameTable sheets, bool single,
                                                 QWidget* parent)
    : VSelectComponentPortDlg(owner.type, false, prototype, port, side, unusedFlag, std::move(sheets), single, parent) {}

VSelectComponentPortDlg::VSelectComponentPortDlg(ComponentTypeOwner owner, IElement* port, int side, bool unusedFlag,
                                                 VSheetNameTable sheets, bool single, QWidget* parent)
    : VSelectComponentPortDlg(owner.type, false, nullptr, port, side, unusedFlag, std::move(sheets), single, parent) {}

VSelectComponentPortDlg::VSelectComponentPortDlg(EcuCompositionOwner owner, IElement* prototype, IElement* port,
                                                 int side, bool unusedFlag, VSheetNameTable sheets, bool single,
                                                 QWidget* parent)
    : VSelectComponentPortDlg(owner.composition, true, prototype, port, side, unusedFlag, std::move(sheets), single,
                              parent) {}

VSelectComponentPortDlg::VSelectComponentPortDlg(EcuCompositionOwner owner, IElement* port, int side, bool unusedFlag,
                                                 VSheetNameTable sheets, bool single, QWidget* parent)
    : VSelectComponentPortDlg(owner.composition, true, nullptr, port, side, unusedFlag, std::move(sheets), single,
                              parent) {}

// The connected form takes no sheet table, so its sheet column stays empty. MakeConnectedForm can
// run only after the delegated constructor, because it uses the check boxes fetched there.
VSelectComponentPortDlg::VSelectComponentPortDlg(ComponentTypeOwner owner, IElement* port, const PortSelection& preset,
                                                 QWidget* parent)
    : VSelectComponentPortDlg(owner.type, false, nullptr, port, 2, false, {}, true, parent) {
  MakeConnectedForm(preset);
}

VSelectComponentPortDlg::VSelectComponentPortDlg(EcuCompositionOwner owner, IElement* port, const PortSelection& preset,
                                                 QWidget* parent)
    : VSelectComponentPortDlg(owner.composition, true, nullptr, port, 2, false, {}, true, parent) {
  MakeConnectedForm(preset);
}

VSelectComponentPortDlg::VSelectComponentPortDlg(ComponentTypeOwner owner, IElement* prototype, IElement* port,
                                                 const PortSelection& preset, QWidget* parent)
    : VSelectComponentPortDlg(owner.type, false, prototype, port, 2, false, {}, true, parent) {
  MakeConnectedForm(preset);
}

VSelectComponentPortDlg::VSelectComponentPortDlg(EcuCompositionOwner owner, IElement* prototype, IElement* port,
                                                 const PortSelection& preset, QWidget* parent)
    : VSelectComponentPortDlg(owner.composition, true, prototype, port, 2, false, {}, true, parent) {
  MakeConnectedForm(preset);
}

void VSelectComponentPortDlg::MakeConnectedForm(const PortSelection& preset) {
  // Clearing the check box below already triggers ApplyFilters through its signal. No candidates
  // have been collected at that point, so the call only empties the list.
  connectedForm_ = true;
  preset_ = preset;
  // Every row is connected and was allowed once: the filters have nothing to narrow.
  compatibleOnly_->setChecked(false);
  // Hiding a box does not switch its filter off, since ApplyFilters reads hidden boxes too. That
  // is why this one is cleared first.
  compatibleOnly_->hide();
  unconnectedOnly_->hide();
}

VSelectComponentPortDlg::~VSelectComponentPortDlg() {
  candidates_.clear();
  chosen_.clear();
}

// Works out the holder and the fixed port's context, then either hands over to CollectConnected or
// tests each port of the composition in turn. Each early return leaves the list empty, which
// DoModal answers with a message or, in the connected form, with an empty list.
void VSelectComponentPortDlg::CollectCandidates() {
  candidates_.clear();
  if (!owner_ || !port_) return;
  // The element that holds the prototypes and connectors: the ECU composition itself, the
  // composition kind of a component type.
  ComPtr<IElement> holder = owner_;
  if (!ecu_) {
    // The structure of a component type sits in its kind object. A type of another kind has no
    // prototypes or connectors to offer, and the error info of a failed read is dropped because
    // this is an expected outcome.
    if (FAILED(bo::GetComponentKindObject(owner_.Get(), &holder)) || !holder ||
        vmodel::TypeId(holder.Get()) != kind::kCompositionKind) {
      mr::com::ClearErrorInfo();
      return;
    }
  }
  // An own port gets the owner as its context, not null and not the holder. The keys built below
  // for connector ends and candidates follow the same rule and would not match otherwise.
  IElement* fixedContext = prototype_ ? prototype_.Get() : owner_.Get();
  // The branch comes before direction and interface are read, so the connected form does not
  // depend on either.
  if (connectedForm_) {
    CollectConnected(holder.Get(), fixedContext);
    return;
  }
  const bool fixedOwn = !prototype_;
  const int fixedDirection = port_model::IntOf(port_.Get(), Prop::Direction, -1);
  const ComPtr<IElement> fixedInterface = port_model::ReferenceOf(port_.Get(), Prop::PortInterface);
  const int fixedKind = port_model::IntOf(fixedInterface.Get(), Prop::InterfaceKind, -1);
  // Without a direction or an interface kind no candidate could be judged, so none are listed.
  if (fixedDirection < 0 || fixedKind < 0) return;

  // The port instances the holder's connectors reach; an end without prototype is an own port.
  QSet<QString> connected;
  // Each end is taken by itself: if one end of a connector cannot be read, the other still counts
  // as connected.
  for (const ComPtr<IElement>& c : vmodel::Children(holder.Get(), kind::kConnector)) {
    for (int end : {1, 2}) {
      ComPtr<IElement> p, context;
      if (FAILED(GetConnectorEnd(c.Get(), end, &p, &context))) {
        mr::com::ClearErrorInfo();
        continue;
      }
      if (p) connected.insert(SelectPortInstanceKey(p.Get(), context ? context.Get() : owner_.Get()));
    }
  }
  // The table is searched by short name, and a sheet named twice for the same object appears once:
  // entries S1, S2, S1 give "S1, S2".
  auto sheetsOf = [this](const QString& key) {
    QStringList names;
    for (const auto& [element, sheet] : sheets_)
      if (element == key && !names.contains(sheet)) names << sheet;
    return names.join(QStringLiteral(", "));
  };
  ComPtr<mr::objsrv::IElementAccess> access;
  GetElementAccessOfModel(port_.Get(), &access);
  const QString fixedKey = SelectPortInstanceKey(port_.Get(), fixedContext);
  // Tests one port in its context. The checks on interface, direction and identity come first, so
  // the model service is asked for a grade only for ports that pass them.
  auto consider = [&](IElement* port, IElement* prototype) {
    IElement* context = prototype ? prototype : owner_.Get();
    const bool own = !prototype;
    const ComPtr<IElement> interface = port_model::ReferenceOf(port, Prop::PortInterface);
    if (vmodel::TypeId(port) != kind::kPortPrototype || !interface) return;
    if (port_model::IntOf(interface.Get(), Prop::InterfaceKind, -1) != fixedKind) return;
    if (!SelectPortDirectionsFit(fixedDirection, fixedOwn, side_, port_model::IntOf(port, Prop::Direction, -1), own)) return;
    const QString key = SelectPortInstanceKey(port, context);
    // Only the fixed port in its own context is left out. Other ports of the same prototype stay,
    // and so does the same port in another prototype of that type.
    if (key == fixedKey) return;
    Candidate c;
    c.port = port;
    c.prototype = prototype;
    c.portName = ElementShortName(port);
    c.prototypeName = prototype ? ElementShortName(prototype) : QString();
    c.interfaceName = ElementShortName(interface.Get());
    // Inner ports are looked up by their prototype's name, since the sheets list prototypes and
    // own ports but not the ports of a prototype.
    c.sheets = sheetsOf(prototype ? c.prototypeName : c.portName);
    c.connected = connected.contains(key);
    // A port whose grade cannot be read is kept but counts as incompatible, so it shows up only
    // once the compatible filter is switched off. The same holds for every candidate if there is
    // no element access.
    int grade = mr::objsrv::kGradeIncompatible;
    if (access && FAILED(access->GetPortPairGrade(port_.Get(), fixedContext, port, context, nullptr, &grade))) {
      mr::com::ClearErrorInfo();
      grade = mr::objsrv::kGradeIncompatible;
    }
    c.compatible = access && mr::objsrv::GradeAllowsConnection(grade);
    candidates_.push_back(std::move(c));
  };
  // The composition's own ports first, then each prototype's ports, as the files hold them.
  if (!fixedOwn)
    for (const ComPtr<IElement>& p : vmodel::Children(owner_.Get(), kind::kPortPrototype)) consider(p.Get(), nullptr);
  // The ports come from the prototype's type, so a type used by two prototypes is walked twice and
  // gives separate rows for each. A prototype without a type has no ports to offer and is skipped.
  for (const ComPtr<IElement>& prototype : vmodel::Children(holder.Get(), kind::kComponentPrototype)) {
    const ComPtr<IElement> type = port_model::ReferenceOf(prototype.Get(), Prop::ComponentType);
    if (!type) continue;
    for (const ComPtr<IElement>& p : vmodel::Children(type.Get(), kind::kPortPrototype))
      consider(p.Get(), prototype.Get());
  }
}

// Goes through the connectors and lists the port opposite the fixed one. No direction, interface
// or grade is checked here, because the connector already exists.
void VSelectComponentPortDlg::CollectConnected(IElement* holder, IElement* fixedContext) {
  const QString fixedKey = SelectPortInstanceKey(port_.Get(), fixedContext);
  auto sheetsOf = [this](const QString& key) {
    QStringList names;
    for (const auto& [element, sheet] : sheets_)
      if (element == key && !names.contains(sheet)) names << sheet;
    return names.join(QStringLiteral(", "));
  };
  QSet<QString> listed;
  for (const ComPtr<IElement>& connector : vmodel::Children(holder, kind::kConnector)) {
    ComPtr<IElement> ends[2][2];  // {port, context} of end 1 and end 2
    // Both ends are needed, one to recognise the fixed port and the other to fill the row, so a
    // connector with one unreadable end is skipped altogether.
    bool read = true;
    for (int end : {1, 2})
      if (FAILED(GetConnectorEnd(connector.Get(), end, &ends[end - 1][0], &ends[end - 1][1]))) read = false;
    if (!read) {
      mr::com::ClearErrorInfo();
      continue;
    }
    // Either end may be the fixed port. If it is found at index 0, the row shows index 1, and the
    // other way round.
    for (int here : {0, 1}) {
      IElement* hereContext = ends[here][1] ? ends[here][1].Get() : owner_.Get();
      if (!ends[here][0] || SelectPortInstanceKey(ends[here][0].Get(), hereContext) != fixedKey) continue;
      const ComPtr<IElement>& port = ends[1 - here][0];
      ComPtr<IElement> prototype = ends[1 - here][1];
      if (!port || vmodel::TypeId(port.Get()) != kind::kPortPrototype) break;
      // A context that is not a component prototype is treated as none, so the port is listed as
      // an own port and its key uses the owner.
      if (prototype && vmodel::TypeId(prototype.Get()) != kind::kComponentPrototype) prototype = nullptr;
      // A port joined twice (an assembly and a delegation) is one row.
      const QString key = SelectPortInstanceKey(port.Get(), prototype ? prototype.Get() : owner_.Get());
      if (listed.contains(key)) break;
      listed.insert(key);
      Candidate c;
      c.port = port;
      c.prototype = prototype;
      c.portName = ElementShortName(port.Get());
      c.prototypeName = prototype ? ElementShortName(prototype.Get()) : QString();
      c.interfaceName = ElementShortName(port_model::ReferenceOf(port.Get(), Prop::PortInterface).Get());
      c.sheets = sheetsOf(prototype ? c.prototypeName : c.portName);
      // Both flags are set without asking the model service. They describe an existing connection,
      // and the compatible filter could not drop such a row.
      c.compatible = true;
      c.connected = true;
      candidates_.push_back(std::move(c));
      // One connector adds at most one row, so the search ends with the first end that matches.
      break;
    }
  }
}

int VSelectComponentPortDlg::DoModal() {
  {
    // The read access ends with this block, before the message or the dialog waits for the user,
    // so it is not held while the window is open.
    VWspReadAccess read;
    CollectCandidates();
  }
  if (candidates_.empty() && !connectedForm_) {
    ShowInfoMessage(kNoSuitablePorts);
    return IDCANCEL;
  }
  return VTableDialog::DoModal();
}

void VSelectComponentPortDlg::OnInitDialog() { ApplyFilters(); }

// Rebuilds the list from the candidates, so a change of filter also drops the user's selection and
// applies the starting selection again.
void VSelectComponentPortDlg::ApplyFilters() {
  list_->DeleteAllItems();
  shown_.clear();
  const bool compatibleOnly = compatibleOnly_->isChecked(), unconnectedOnly = unconnectedOnly_->isChecked();
  for (int i = 0; i < int(candidates_.size()); ++i) {
    const Candidate& c = candidates_[std::size_t(i)];
    if ((compatibleOnly && !c.compatible) || (unconnectedOnly && c.connected)) continue;
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, c.portName);
    list_->InsertOrSetItem(row, 1, c.prototypeName);
    list_->InsertOrSetItem(row, 2, c.interfaceName);
    list_->InsertOrSetItem(row, 3, c.sheets);
    // The row stores the candidate's index because row numbers and candidates drift apart: if
    // candidate 1 of 0, 1 and 2 is filtered out, rows 0 and 1 carry 0 and 2.
    list_->SetItemData(row, i);
    shown_.push_back(i);
  }
  // An empty preset falls through to the first row, as in the normal form. A preset that matches
  // no row leaves nothing selected.
  if (connectedForm_ && !preset_.empty()) {
    // The rows of the preset list, and only those.
    list_->selectionModel()->clearSelection();
    for (int row = 0; row < list_->GetItemCount(); ++row) {
      const Candidate& c = candidates_[std::size_t(shown_[std::size_t(row)])];
      // Here both sides pass the bare prototype, so an own port has an empty context part in both
      // keys and still matches. The preset pair holds the prototype first, while the key takes the
      // port first.
      const QString key = SelectPortInstanceKey(c.port.Get(), c.prototype.Get());
      for (const auto& [prototype, port] : preset_)
        if (SelectPortInstanceKey(port.Get(), prototype.Get()) == key) {
          const QModelIndex at = list_->Model()->index(row, 0);
          list_->selectionModel()->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
          list_->setCurrentIndex(at);
        }
    }
  } else if (list_->GetItemCount() > 0) {
    // The first row starts out selected, so OK has a result even if the user touches nothing.
    const QModelIndex first = list_->Model()->index(0, 0);
    list_->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->setCurrentIndex(first);
  }
}

// Turns the selected rows into pairs of prototype and port. The choice is cleared first so that
// nothing from an earlier OK remains.
void VSelectComponentPortDlg::OnOK() {
  chosen_.clear();
  VWspReadAccess read;
  for (int row : list_->GetSelectedRows()) {
    bool ok = false;
    // The candidate is found through the number stored in the row, not through the row's position,
    // so re-sorting the list cannot lead to a wrong port. A row without a valid index is skipped.
    const int i = list_->GetItemData(row).toInt(&ok);
    if (!ok || i < 0 || i >= int(candidates_.size())) continue;
    const Candidate& c = candidates_[std::size_t(i)];
    // Only port prototypes in a component prototype or of the composition itself.
    if (vmodel::TypeId(c.port.Get()) != kind::kPortPrototype) continue;
    if (c.prototype && vmodel::TypeId(c.prototype.Get()) != kind::kComponentPrototype) continue;
    chosen_.emplace_back(c.prototype, c.port);
  }
  // The dialog closes with IDOK even if no row was selected or all were skipped, so a caller must
  // be ready for an empty selection.
  done(IDOK);
}
