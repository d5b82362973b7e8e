#include "editors/mapping/datamapping/ecu_mapping_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

#include "app/project_assistant.h"
#include "core/bo/model_access.h"
#include "core/object/model_service_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/list_columns.h"
#include "editors/mapping/datamapping/auto_data_mapping.h"
#include "editors/mapping/datamapping/data_mapping_entries.h"
#include "graphics/diagram/design_blocks.h"
#include "platform/gui/report_list.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/gui/shared_fonts_images.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::com::IUnknown;
using namespace mr::objsrv;
namespace dme = data_mapping_entry;

namespace {

constexpr int kEmdCaptionSelectSignal = 3116, kEmdCaptionSelectElement = 3125, kEmdCaptionSelectGroup = 3128;
constexpr int kEmdSignalColumns = 3121, kEmdGroupColumns = 3122, kEmdMemberColumns = 3117, kEmdElementColumns = 3124;
constexpr int kEmdImageSignal = 14, kEmdImageGroup = 15, kEmdImageElement = 35, kEmdImageComposite = 34;

constexpr VControlSpec kEmdSignalControls[] = {
    {-1, VCtl::Label, "Port:", 0, 0},
    {VSelectECUSignalDlg::kPort, VCtl::ReadOnlyEdit, "-", 0, 1, 2, kAnchorStretchX},
    {VSelectECUSignalDlg::kElementLabel, VCtl::Label, "Data Element:", 1, 0},
    {VSelectECUSignalDlg::kElement, VCtl::ReadOnlyEdit, "-", 1, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Name:", 2, 0},
    {VSelectECUSignalDlg::kName, VCtl::Edit, "", 2, 1, 1, kAnchorStretchX},
    {VSelectECUSignalDlg::kFilter, VCtl::Button, "Filter", 2, 2, 1, kAnchorMoveX},
    {VSelectECUSignalDlg::kList, VCtl::ReportList, "", 3, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VSelectECUSignalDlg::kCompatibleOnly, VCtl::Check, "Show compatible items only", 4, 0, 3, kAnchorMoveY},
    {VSelectECUSignalDlg::kNonMappedOnly, VCtl::Check, "Show non-mapped items only", 5, 0, 3, kAnchorMoveY},
    {VSelectECUSignalDlg::kShowTransformed, VCtl::Check, "Show transformed items", 6, 0, 3, kAnchorMoveY},
};

constexpr VControlSpec kEmdElementControls[] = {
    {-1, VCtl::Label, "Signal:", 0, 0},
    {VSelectECUDataElementDlg::kSignal, VCtl::ReadOnlyEdit, "-", 0, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Frame:", 1, 0},
    {VSelectECUDataElementDlg::kFrame, VCtl::ReadOnlyEdit, "-", 1, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Network:", 2, 0},
    {VSelectECUDataElementDlg::kNetwork, VCtl::ReadOnlyEdit, "-", 2, 1, 2, kAnchorStretchX},
    {-1, VCtl::Label, "Name:", 3, 0},
    {VSelectECUDataElementDlg::kName, VCtl::Edit, "", 3, 1, 1, kAnchorStretchX},
    {VSelectECUDataElementDlg::kFilter, VCtl::Button, "Filter", 3, 2, 1, kAnchorMoveX},
    {VSelectECUDataElementDlg::kList, VCtl::ReportList, "", 4, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VSelectECUDataElementDlg::kCompatibleOnly, VCtl::Check, "Show compatible items only", 5, 0, 3, kAnchorMoveY},
    {VSelectECUDataElementDlg::kNonMappedOnly, VCtl::Check, "Show non-mapped items only", 6, 0, 3, kAnchorMoveY},
};

// The predefined variants the project's evaluated variant set lists, in its order and joined by
// ","; "-" without such a set in the model. The model knows no signal that differs between
// variants, so every candidate holds for this whole set.
QString EmdEvaluatedVariantsText(IElement* anchor) {
  VWspReadAccess read;
  const ComPtr<IElement> set = ProjectEvaluatedVariantSet(anchor);
  bool refused = false;
  const QList<ReferenceEntry> refs =
      set ? RoleReferencesOf(set.Get(), QStringLiteral("EVALUATED-VARIANT-REFS/EVALUATED-VARIANT-REF"), &refused)
          : QList<ReferenceEntry>();
  if (!set || refused) return QStringLiteral("-");
  QStringList names;
  for (const ReferenceEntry& r : refs)
    if (mr::design::KindOf(r.target.Get()) == kind::kPredefinedVariant) names << dme::NameOrDash(r.target.Get());
  return names.join(u',');
}
std::vector<ComPtr<IElement>> EmdMembersOf(IElement* group) {
  ComPtr<ICollection> c;
  if (!group || FAILED(group->GetReferencedElements(kind::kSignal, &c))) return {};
  return vmodel::Items(c.Get());
}
bool EmdIsTransformed(IElement* signal) {
  ComPtr<ICollection> carriers;
  int n = 0;
  if (!signal || FAILED(signal->GetReferrersOfKind(kind::kMappedSignal, &carriers)) || !carriers) return false;
  carriers->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> c;
    QVariant on;
    if (SUCCEEDED(carriers->GetItem(i, &c)) && c && SUCCEEDED(c->GetProperty(Prop::Transformed, &on)) && on.toBool())
      return true;
  }
  return false;
}
// The names the signals show: a signal's short name, followed by its package's path where
// another of them has the same short name.
std::vector<QString> EmdDistinctNames(const std::vector<ComPtr<IElement>>& elements) {
  std::vector<QString> names = dme::ClashingPackages(elements);
  for (std::size_t i = 0; i < elements.size(); ++i) names[i] = dme::WithPackage(dme::NameOrDash(elements[i].Get()), names[i]);
  return names;
}
// The name filter: without a wildcard it matches anywhere in the name; letter case is ignored.
bool EmdNameMatches(const QString& filter, const QString& name) {
  if (filter.isEmpty()) return true;
  QString pattern = filter.toUpper();
  if (!pattern.contains(u'*') && !pattern.contains(u'?')) pattern = u'*' + pattern + u'*';
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
  return re.match(name.toUpper()).hasMatch();
}
void EmdSetUpChoiceList(VAdvancedListCtrl* list) {
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->AttachSortHeader();
  list->sortingSwitch = 1;
  list->SetImageList(GetSharedImageLists().main);
}
// The signal of a port element entry's mapping (null when unmapped).
ComPtr<IElement> EmdMappedSignalOf(IPortElementEntry* e) {
  ComPtr<ISignalEntry> s;
  ComPtr<IElement> signal;
  if (e && SUCCEEDED(e->GetMappedSignalEntry(&s)) && s) s->GetSignal(&signal);
  return signal;
}
// The entries of a list with their parts, depth first.
void EmdCollectEntries(IObjectList* list, std::vector<ComPtr<IPortElementEntry>>* out) {
  int n = 0;
  if (list) list->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IUnknown> item;
    list->GetItem(i, &item);
    ComPtr<IPortElementEntry> e = dme::As<IPortElementEntry>(item.Get());
    if (!e) continue;
    out->push_back(e);
    if (ComPtr<IDataElementEntry> d = e.As<IDataElementEntry>()) {
      ComPtr<IObjectList> parts;
      d->GetSubEntries(&parts);
      EmdCollectEntries(parts.Get(), out);
    }
  }
}

}  // namespace

ComPtr<IElement> ProjectEvaluatedVariantSet(IElement* anchor) {
  const VApplProjectAssistantFileReader& project = GetProjectAssistant().Project();
  ComPtr<IModelService> service;
  if (!anchor || project.variantSetName.isEmpty() || FAILED(anchor->GetOwnerModel(&service)) || !service) return {};
  ComPtr<IModel> model = service.As<IModel>();
  ComPtr<IElement> set;
  if (!model || FAILED(model->FindByPath(project.variantSetPackage + u'/' + project.variantSetName, &set)) ||
      mr::design::KindOf(set.Get()) != kind::kEvaluatedVariantSet)
    return {};
  return set;
}

VEcuMappingChoiceChecks& EcuMappingChoiceChecks() {
  static VEcuMappingChoiceChecks checks;
  return checks;
}

bool EntryFitsSignal(IPortElementEntry* entry, IElement* signal) {
  if (!entry || !signal) return false;
  ComPtr<IElement> element;
  entry->GetElement(&element);
  ComPtr<IElementAccess> access;
  GetElementAccessOfModel(signal, &access);
  ComPtr<ISignalFit> fit = access ? access.As<ISignalFit>() : ComPtr<ISignalFit>();
  if (!fit) return false;
  int code = -1;
  if (dme::As<IOperationEntry>(entry)) mr::com::ThrowIfFailed(fit->CheckOperation(element.Get(), signal, &code));
  else if (dme::As<ITriggerEntry>(entry)) mr::com::ThrowIfFailed(fit->CheckTrigger(element.Get(), signal, &code));
  else if (ComPtr<IDataElementEntry> d = dme::As<IDataElementEntry>(entry)) {
    // A part is judged as the record element or array position of its whole's data element.
    ComPtr<IPortElementEntry> whole(entry);
    ComPtr<IPortElementEntry> parent;
    d->GetParentEntry(&parent);
    int index = -1;
    d->GetArrayIndex(&index);
    while (parent) {
      whole = parent;
      parent = nullptr;
      if (ComPtr<IDataElementEntry> up = whole.As<IDataElementEntry>()) up->GetParentEntry(&parent);
    }
    ComPtr<IElement> dataElement;
    whole->GetElement(&dataElement);
    const bool isPart = whole.Get() != entry;
    mr::com::ThrowIfFailed(fit->CheckData(dataElement.Get(), isPart && index < 0 ? element.Get() : nullptr,
                                          isPart ? index : -1, signal, &code));
  }
  if (code != kFitOk) return false;
  // Nor does a received element fit a signal the ECU only sends (or a sent one a received signal).
  int direction = 0;
  entry->GetDirectionKind(&direction);
  ComPtr<mr::objsrv::IModelService> service;
  signal->GetOwnerModel(&service);
  ComPtr<IElement> project;
  if (ComPtr<IRowEntry> row = dme::As<IRowEntry>(entry)) row->GetProject(&project);
  return DirectionsMeet(direction, SignalDirectionsOf(service.Get(), signal, project.Get()));
}

bool IsSameChoice(IElement* a, IElement* b) { return dme::SameKey(a, b); }
bool IsSameChoice(IPortElementEntry* a, IPortElementEntry* b) { return a == b; }

bool IsSignalMappedInProject(IObjectList* ports, IElement* signal) {
  std::vector<ComPtr<IPortElementEntry>> all;
  EmdCollectEntries(ports, &all);
  for (const auto& e : all)
    if (dme::SameKey(EmdMappedSignalOf(e.Get()).Get(), signal)) return true;
  return false;
}

// ---- what both choices share

VEcuMappingChoiceDlg::VEcuMappingChoiceDlg(int templateId, const QString& title, std::span<const VControlSpec> controls,
                                           int listId, int nameId, int filterId, std::vector<Check> checks,
                                           QWidget* parent)
    : VTableDialog(templateId, title, controls, VDlgButtons::OkCancel, parent), checks_(std::move(checks)) {
  list_ = ControlAs<VAdvancedListCtrl>(listId);
  EmdSetUpChoiceList(list_);
  auto* name = ControlAs<QLineEdit>(nameId);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  connect(list_, &QAbstractItemView::clicked, this,
          [this, name](const QModelIndex& i) { name->setText(list_->GetItemText(i.row(), 0)); });
  OnClicked(filterId, [this, name] { ApplyFilter(name->text()); });
  connect(name, &QLineEdit::returnPressed, this, [this, name] { ApplyFilter(name->text()); });
  for (const Check& c : checks_)
    connect(ControlAs<QCheckBox>(c.id), &QCheckBox::toggled, this, [this] { Fill(); });
}

void VEcuMappingChoiceDlg::ApplyFilter(const QString& text) {
  filter_ = text;
  Fill();
}

bool VEcuMappingChoiceDlg::IsChecked(int id) const { return ControlAs<QCheckBox>(id)->isChecked(); }

void VEcuMappingChoiceDlg::RestoreChecks() {
  const VEcuMappingChoiceChecks& states = EcuMappingChoiceChecks();
  for (const Check& c : checks_) {
    const QSignalBlocker blocker(ControlAs<QCheckBox>(c.id));
    ControlAs<QCheckBox>(c.id)->setChecked(states.*c.state);
  }
}

VEcuMappingChoiceChecks VEcuMappingChoiceDlg::Checked() const {
  VEcuMappingChoiceChecks now = EcuMappingChoiceChecks();
  for (const Check& c : checks_) now.*c.state = IsChecked(c.id);
  return now;
}

void VEcuMappingChoiceDlg::SaveChecks() { EcuMappingChoiceChecks() = Checked(); }

long long VEcuMappingChoiceDlg::SelectedIndex() const {
  const int row = list_->GetFirstSelectedRow();
  bool ok = false;
  const qulonglong i = row >= 0 ? list_->GetItemData(row).toULongLong(&ok) : 0;
  return ok ? static_cast<long long>(i) : -1;
}

void VEcuMappingChoiceDlg::SortAndSelect(const std::function<bool(std::size_t shown)>& kept) {
  list_->SortByColumn(list_->GetSortColumn() < 0 ? 0 : list_->GetSortColumn(), true);
  int select = 0;
  for (int r = 0; kept && r < list_->GetItemCount(); ++r) {
    bool ok = false;
    const qulonglong i = list_->GetItemData(r).toULongLong(&ok);
    if (ok && kept(std::size_t(i))) {
      select = r;
      break;
    }
  }
  if (list_->GetItemCount() > 0)
    list_->selectionModel()->select(list_->model()->index(select, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void VEcuMappingChoiceDlg::OpenWideEnoughForColumns() { widenWhenShown_ = true; }

void VEcuMappingChoiceDlg::showEvent(QShowEvent* event) {
  VTableDialog::showEvent(event);
  if (!widenWhenShown_) return;
  widenWhenShown_ = false;
  WidenWindowToColumns(this, list_);
}

void VEcuMappingChoiceDlg::OnOK() {
  SaveChecks();
  Choose(SelectedIndex());
  done(IDOK);
}

void VEcuMappingChoiceDlg::reject() {
  SaveChecks();
  VTableDialog::reject();
}

// ---- "Select Signal of ECU"

VSelectECUSignalDlg::VSelectECUSignalDlg(ComPtr<IElement> project, ComPtr<IPortElementEntry> entry, QWidget* parent,
                                         bool complexMapping)
    : VEcuMappingChoiceOf(kTemplate, QStringLiteral("Select Signal of ECU"), kEmdSignalControls, kList, kName, kFilter,
                          {{kCompatibleOnly, &VEcuMappingChoiceChecks::compatibleOnly},
                           {kNonMappedOnly, &VEcuMappingChoiceChecks::nonMappedOnly},
                           {kShowTransformed, &VEcuMappingChoiceChecks::showTransformed}},
                          parent),
      project_(std::move(project)),
      entry_(std::move(entry)) {
  // The mode follows the entry: a part of a group-mapped whole takes a signal of that group, a
  // record or array a group, anything else a signal.
  if (ComPtr<IDataElementEntry> d = entry_ ? entry_.As<IDataElementEntry>() : ComPtr<IDataElementEntry>()) {
    ComPtr<IPortElementEntry> parent;
    d->GetParentEntry(&parent);
    if (parent) {
      mode_ = kGroupMembers;
      group_ = EmdMappedSignalOf(parent.Get());
    }
  }
  VARIANT_BOOL composite = VARIANT_FALSE;
  if (mode_ == kSignals && !complexMapping && entry_ && SUCCEEDED(entry_->GetComposite(&composite)) &&
      composite == VARIANT_TRUE)
    mode_ = kGroups;
  ComPtr<IObjectList> signalEntries;
  if (project_) {
    ComPtr<IModelServiceAPI> service;
    GetModelServiceOf(project_.Get(), &service);
    ComPtr<IServiceModelAccess> access;
    ComPtr<IQueryAccess> query;
    if (service && SUCCEEDED(service->GetModelAccess(&access)) && access && SUCCEEDED(access->GetQueryAccess(&query)) && query)
      query->GetDataMapping(project_.Get(), &ports_, &signalEntries);
  }
}

VSelectECUSignalDlg::VSelectECUSignalDlg(VAutoDataMappingDlgData* automap, VAutoMappingRow* row, bool groups,
                                         QWidget* parent)
    : VSelectECUSignalDlg(nullptr, row ? row->entry : nullptr, parent, !groups) {
  automap_ = automap;
  automapRow_ = row;
  // A part of a group-mapped whole takes a signal of that group, a record or array asked for a
  // group a group, anything else a signal.
  mode_ = row && row->parent ? kGroupMembers : groups && row && row->composite ? kGroups : kSignals;
  if (mode_ == kGroupMembers) group_ = row->parent->signal;
}

void VSelectECUSignalDlg::OnInitDialog() {
  setWindowTitle(LoadResourceString(automapRow_ && automapRow_->composite && mode_ == kGroups ? kEmdCaptionSelectGroup
                                                                                            : kEmdCaptionSelectSignal));
  ComPtr<IElement> port, element;
  if (entry_) {
    entry_->GetPort(&port);
    entry_->GetElement(&element);
  }
  ControlAs<QLineEdit>(kPort)->setText(dme::NameOrDash(port.Get()));
  ControlAs<QLineEdit>(kElement)->setText(dme::NameOrDash(element.Get()));
  const char* label = dme::As<IOperationEntry>(entry_.Get()) ? "Operation:" : dme::As<ITriggerEntry>(entry_.Get()) ? "Trigger:" : "Data Element:";
  if (auto* l = qobject_cast<QLabel*>(FindControl(this, kElementLabel))) l->setText(QString::fromLatin1(label));
  // The automatic mapping shows every choice with the signals' columns.
  const bool signalColumns = automap_ || mode_ == kSignals;
  SetListColumnsFromResource(List(), signalColumns ? kEmdSignalColumns : mode_ == kGroups ? kEmdGroupColumns : kEmdMemberColumns);
  OpenWideEnoughForColumns();
  RestoreChecks();
  ControlAs<QCheckBox>(kShowTransformed)->setVisible(signalColumns);
  Fill();
}

std::vector<VSelectECUSignalDlg::Candidate> VSelectECUSignalDlg::Candidates() const {
  std::vector<Candidate> out;
  VWspReadAccess read;
  const VEcuMappingChoiceChecks checks = Checked();
  const bool transformed = (!automap_ && mode_ != kSignals) || checks.showTransformed;
  std::vector<ComPtr<IElement>> all =
      automap_ ? automap_->Offered(automapRow_, mode_ == kGroups)
      : mode_ == kGroupMembers ? EmdMembersOf(group_.Get())
                               : dme::ElementsOf(project_.Get(), mode_ == kGroups ? kind::kSignalGroup : kind::kSignal);
  const std::vector<QString> names = EmdDistinctNames(all);
  for (std::size_t i = 0; i < all.size(); ++i) {
    IElement* s = all[i].Get();
    if ((automap_ || mode_ != kGroupMembers) && !EmdNameMatches(Filter(), names[i])) continue;
    if (!transformed && EmdIsTransformed(s)) continue;
    if (checks.nonMappedOnly && (automap_ ? automap_->IsTaken(s) : IsSignalMappedInProject(ports_.Get(), s)))
      continue;
    if (checks.compatibleOnly && !EntryFitsSignal(entry_.Get(), s)) continue;
    out.push_back({all[i], names[i]});
  }
  return out;
}

QStringList VSelectECUSignalDlg::CandidateNames() const {
  QStringList names;
  for (const Candidate& c : Candidates()) names << c.name;
  return names;
}

void VSelectECUSignalDlg::Fill() {
  VAdvancedListCtrl* list = List();
  const ComPtr<IElement> selected = SelectedCandidate();
  list->DeleteAllItems();
  const std::vector<Candidate> candidates = Candidates();
  shown_.clear();
  for (const Candidate& c : candidates) shown_.push_back(c.signal);
  const QString variants = automap_ ? QStringLiteral("-") : mode_ == kGroupMembers ? QString() : EmdEvaluatedVariantsText(project_.Get());
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    IElement* s = shown_[i].Get();
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, candidates[i].name, false,
                                           mode_ == kGroups && !automap_ ? kEmdImageGroup : kEmdImageSignal);
    if (automap_ || mode_ == kSignals) {
      list->InsertOrSetItem(row, 1, EmdIsTransformed(s) ? QStringLiteral("yes") : QStringLiteral("no"));
      // A system signal's DYNAMIC-LENGTH.
      QVariant dynamic;
      const bool isDynamic = SUCCEEDED(s->GetProperty(Prop::EcuSignalFlag, &dynamic)) && dynamic.toBool();
      list->InsertOrSetItem(row, 2, isDynamic ? QStringLiteral("yes") : QStringLiteral("no"));
      list->InsertOrSetItem(row, 3, variants);
    } else if (mode_ == kGroups) {
      list->InsertOrSetItem(row, 1, variants);
    } else {
      list->InsertOrSetItem(row, 1, dme::NameOrDash(group_.Get()));
    }
    list->SetItemData(row, QVariant::fromValue(qulonglong(i)));
  }
  SortAndSelectAgain(selected);
}

// ---- "Select Data Element of ECU"

VSelectECUDataElementDlg::VSelectECUDataElementDlg(ComPtr<IElement> project, ComPtr<IObjectList> ports,
                                                   ComPtr<IElement> signal, QWidget* parent)
    : VEcuMappingChoiceOf(kTemplate, QStringLiteral("Select Data Element of ECU"), kEmdElementControls, kList, kName,
                          kFilter,
                          {{kCompatibleOnly, &VEcuMappingChoiceChecks::compatibleOnly},
                           {kNonMappedOnly, &VEcuMappingChoiceChecks::nonMappedOnly}},
                          parent),
      project_(std::move(project)),
      ports_(std::move(ports)),
      signal_(std::move(signal)) {}

void VSelectECUDataElementDlg::OnInitDialog() {
  setWindowTitle(LoadResourceString(kEmdCaptionSelectElement));
  ControlAs<QLineEdit>(kSignal)->setText(dme::NameOrDash(signal_.Get()));
  SetListColumnsFromResource(List(), kEmdElementColumns);
  OpenWideEnoughForColumns();
  RestoreChecks();
  Fill();
}

std::vector<ComPtr<IPortElementEntry>> VSelectECUDataElementDlg::Candidates() const {
  std::vector<ComPtr<IPortElementEntry>> out;
  VWspReadAccess read;
  const VEcuMappingChoiceChecks checks = Checked();
  // A member of a group takes the parts of the element mapped onto its group; a group a record
  // or array; a signal a single value, an operation or a trigger.
  ComPtr<IElement> group;
  for (const auto& g : dme::ElementsOf(signal_.Get(), kind::kSignalGroup))
    for (const auto& m : EmdMembersOf(g.Get()))
      if (dme::SameKey(m.Get(), signal_.Get()) && IsSignalMappedInProject(ports_.Get(), g.Get())) group = g;
  std::vector<ComPtr<IPortElementEntry>> all;
  EmdCollectEntries(ports_.Get(), &all);
  const bool isGroup = mr::design::KindOf(signal_.Get()) == kind::kSignalGroup;
  for (const auto& e : all) {
    ComPtr<IPortElementEntry> parent;
    if (ComPtr<IDataElementEntry> d = e.As<IDataElementEntry>()) d->GetParentEntry(&parent);
    VARIANT_BOOL composite = VARIANT_FALSE;
    e->GetComposite(&composite);
    if (group) {
      if (!parent || !dme::SameKey(EmdMappedSignalOf(parent.Get()).Get(), group.Get())) continue;
    } else if (parent || (isGroup != (composite == VARIANT_TRUE))) {
      continue;
    }
    ComPtr<IElement> element, port;
    e->GetElement(&element);
    e->GetPort(&port);
    if (!group && !EmdNameMatches(Filter(), dme::NameOrDash(element.Get()))) continue;
    if (checks.nonMappedOnly && EmdMappedSignalOf(e.Get())) continue;
    if (checks.compatibleOnly && !EntryFitsSignal(e.Get(), signal_.Get())) continue;
    out.push_back(e);
  }
  return out;
}

QStringList VSelectECUDataElementDlg::CandidateTexts() const {
  QStringList out;
  for (const auto& e : Candidates()) {
    ComPtr<IElement> element, port, proto;
    e->GetElement(&element);
    e->GetPort(&port);
    e->GetComponentPrototype(&proto);
    out << dme::NameOrDash(element.Get()) + u' ' + dme::NameOrDash(proto.Get()) + u'.' + dme::NameOrDash(port.Get());
  }
  return out;
}

void VSelectECUDataElementDlg::Fill() {
  VAdvancedListCtrl* list = List();
  const ComPtr<IPortElementEntry> selected = SelectedCandidate();
  list->DeleteAllItems();
  shown_ = Candidates();
  for (std::size_t i = 0; i < shown_.size(); ++i) {
    ComPtr<IElement> element, port, proto;
    shown_[i]->GetElement(&element);
    shown_[i]->GetPort(&port);
    shown_[i]->GetComponentPrototype(&proto);
    VARIANT_BOOL composite = VARIANT_FALSE;
    shown_[i]->GetComposite(&composite);
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, dme::NameOrDash(element.Get()), false,
                                           composite == VARIANT_TRUE ? kEmdImageComposite : kEmdImageElement);
    list->InsertOrSetItem(row, 1, dme::NameOrDash(proto.Get()) + u'.' + dme::NameOrDash(port.Get()));
    list->SetItemData(row, QVariant::fromValue(qulonglong(i)));
  }
  SortAndSelectAgain(selected);
}
