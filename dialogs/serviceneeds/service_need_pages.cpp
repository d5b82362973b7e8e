/*
 * Shows and edits one service need, either on a page nested beside a list of needs or in a modal
 * sheet; both are instances of one page template. The constructor wires the controls to handlers,
 * ToControls fills them from the need's dialog data and FromControls takes the values back.
 * Assignments, FID roles and references are changed in the dialog data at once by their handlers,
 * which then refresh the affected list or text and call Changed. List rows carry indices into the
 * data they were filled from, so a list must be refilled after that data changes.
 */
#include "dialogs/serviceneeds/service_need_pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <map>
#include <set>

#include "core/constants/component_internals_texts.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/element_data.h"
#include "core/object/property_messages.h"
#include "platform/objsrv/model_names.h"
#include "util/unique_names.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/nvblocks/nv_object_selection.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/ports/select_port_assignment_dialog.h"
#include "dialogs/framework/scroll_window.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "dialogs/serviceneeds/need_attribute_boxes.h"
#include "ui/message_boxes.h"
#include "dialogs/serviceneeds/role_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/schema.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/menu.h"
#include "dialogs/serviceneeds/service_need_items.h"
#include "platform/gui/popup_menu.h"

using namespace model_names;
namespace np = need_page;

// ---- the tables ----------------------------------------------------------------------------

namespace {

// These are the positions of the two entries in the naming mode combo and must match the order in
// which the page's constructor adds them.
constexpr int kAutomatic = 0, kManual = 1;
constexpr int kFidAlreadyInhibiting = 36525, kFidAlreadyUsed = 36544, kConfirmDeletion = 16384;
constexpr int kSwitchInhibiting = 36538, kSwitchUsed = 36539;
constexpr int kTwoDataElementsAtMost = 36505;
QString NeedTitle(int kind) { return QStringLiteral("Service Need"); }

// The columns of a string such as ",22,Port Prototype,150,...": header and width pairs.

// Chooses among the type's needs of a kind ("Select ..."): the chosen needs in list order, or
// nothing when the user cancels (*ok false).
std::vector<VServiceNeedsDlgData*> SelectNeeds(QWidget* parent, VComponentTypeDlgData* type, int kind, bool single,
                                               const QString& title, const std::vector<VServiceNeedsDlgData*>& current,
                                               bool* ok) {
  *ok = false;
  std::vector<VServiceNeedsDlgData*> out;
  VDataItemDlgDataList candidates;
  std::vector<VServiceNeedsDlgData*> needs;
  // Only needs with an element are offered, since the dialog lists model objects and its result is
  // matched back by element. A sibling that was created but not stored yet cannot be chosen.
  for (const auto& n : type->GetServiceNeeds())
    if (n->GetNeedKind() == kind && n->HasElement()) {
      VSmartPtr<VDataItemDlgData> c(new VDataItemDlgData(VDataManager::WrapObject(n->GetElement().Get())));
      c->Load();
      candidates.push_back(c);
      needs.push_back(n.Get());
    }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(single);
  config->SetOffersNone(true);
  config->SetShowsPackageColumn(false);
  // The current needs are preselected by the key of their model element; one without an element
  // cannot be marked.
  for (VServiceNeedsDlgData* c : current)
    if (c && c->HasElement()) config->Preselection().insert(vmodel::Key(c->GetElement().Get()));
  VDataSelectDlg<VSmartPtr<VDataItemDlgData>, VDataItemDlgDataList> dialog(parent, &candidates, config);
  dialog.SetTitle(title);
  // *ok is still false here, which lets the caller tell Cancel from an OK that chose nothing. Both
  // return an empty list.
  if (dialog.DoModal() != IDOK) return out;
  *ok = true;
  // The dialog returns wrappers of its own, so each is traced back to the need the component type
  // holds. Callers get pointers to those needs and do not own them.
  for (const auto& chosen : dialog.GetResult()) {
    if (!chosen || !chosen->GetObject()) continue;
    for (VServiceNeedsDlgData* n : needs)
      if (ModelObjectEqual(n->GetElement().Get(), chosen->GetObject().Get())) out.push_back(n);
  }
  return out;
}

// Chooses one of the type's elements of a list (its per-instance memories, its calibration
// parameters) as an NvM block need's RAM block or default value: the chosen one, none for
// "<None>" (*ok false when the user cancels).
template <class Data>
Data* SelectNeedBlock(QWidget* parent, const std::vector<VSmartPtr<Data>>& list, const Data* current,
                      const QString& title, bool* ok) {
  *ok = false;
  VDataItemDlgDataList candidates;
  // Elements that are not in the model yet are left out, for the choice is identified by its model
  // object.
  for (const auto& e : list)
    if (e->HasElement()) {
      VSmartPtr<VDataItemDlgData> c(new VDataItemDlgData(VDataManager::WrapObject(e->GetElement().Get())));
      c->Load();
      candidates.push_back(c);
    }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(true);
  config->SetShowsPackageColumn(false);
  if (current && current->HasElement()) config->Preselection().insert(vmodel::Key(current->GetElement().Get()));
  VDataSelectDlg<VSmartPtr<VDataItemDlgData>, VDataItemDlgDataList> dialog(parent, &candidates, config);
  dialog.SetTitle(title);
  // Null with *ok false means cancelled. Null with *ok true, further down, means that no element
  // was chosen, and the caller then clears its reference.
  if (dialog.DoModal() != IDOK) return nullptr;
  *ok = true;
  // The answer is the dialog data the type already holds for the chosen element, not a new one, so
  // that edits to it stay in one place.
  for (const auto& chosen : dialog.GetResult())
    if (chosen && chosen->GetObject())
      if (const VSmartPtr<Data> e = LoadedElementOf(list, chosen->GetObject().Get())) return e.Get();
  return nullptr;
}

}  // namespace

// ---- the page ------------------------------------------------------------------------------

namespace {
// The kind of the need a modal sheet shows: its page's table follows it.
int KindOfShownNeed(const VSmartPtr<VDialogData>& data) {
  // Gives -1 for data that is no service need; the sheet's constructor passes the kind on to its
  // page.
  const VServiceNeedsDlgData* need = VTypedPage<VServiceNeedsDlgData>::DataOf(data);
  return need ? need->GetNeedKind() : -1;
}
}  // namespace

// The kind fixes the page's template, controls and attribute rows for its lifetime, while the need
// shown may change. For that reason the handlers fetch Need() when they run instead of keeping a
// pointer. Controls that a kind's template lacks are skipped by null tests.
template <class Page>
VServiceNeedPropPage<Page>::VServiceNeedPropPage(VPageHost<Page> host, int needKind)
    : Base(std::move(host), np::TemplateOf(needKind), QStringLiteral("Service Need"), np::ControlsOf(needKind),
           need_ctl::kNameEdit),
      kind_(needKind) {
  (void)&NeedTitle;
  // The destructor takes the listener off again; the two calls must stay paired, since the
  // listener is a member of the page.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&listener_));
  // Beside the list of needs the page gets the height the view leaves: it scrolls rather than
  // cut off its port assignments.
  if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Page>) MovePageIntoScrollArea(this);
  VReactionRows& rows = this->Reactions();
  rows.Items(need_ctl::kNamingMode, {kNeedNameAutomatic, kNeedNameManual});
  rows.OnActivated(need_ctl::kNamingMode, [this](int) { OnNamingMode(); });
  // textEdited comes only from the user's typing, not from setText, so filling the page does not
  // run this. With automatic naming, typing "Foo" as the name shows "Foo" as the need name right
  // away.
  if (auto* name = this->Edit(need_ctl::kNameEdit))
    QObject::connect(name, &QLineEdit::textEdited, this, [this](const QString& text) {
      if (IsAutomaticNaming()) this->Edit(need_ctl::kNeedNameEdit)->setText(text);
    });
  // The values move on the first display and on OK or Apply; the need name is no field (its
  // naming mode says whether it is the name).
  this->ExchangeOnlyWhenComplete();
  this->WatchesAlso({need_ctl::kNeedNameEdit});
  DeclareReactions();
  for (const VNeedAttributeSpec& a : NeedAttributesOf(kind_)) {
    // Attributes that depend on another one's value have no controls here; the debounce details
    // dialog edits them.
    if (a.onlyWith != Prop::Count_) continue;
    // With a separate value control the box means "set" and goes straight into the field. A
    // boolean's box is its own value and is taken with the others in FromControls.
    rows.OnClicked(a.checkId, [this, prop = a.prop, box = a.checkId, separate = a.valueId != 0] {
      if (VNeedAttributeField* f = Need() ? Need()->Attribute(prop) : nullptr; f && separate)
        f->SetSet(this->Reactions().Checked(box));
      UpdateControlStates();
      Changed();
    });
    // The new choice is moved into the field before the states are updated, because some rules
    // read the field. The debounce details button, for example, depends on the algorithm's value
    // in the need.
    rows.OnActivated(a.valueId, [this, id = a.valueId](int) {
      this->ControlToField(id);
      UpdateControlStates();
    });
  }
  const auto button = [&rows](int id, std::function<void()> handler) { rows.OnClicked(id, std::move(handler)); };
  // The RAM block among the type's per-instance memories, the default value among its
  // calibration parameters; both are written with the need.
  button(np::kSelectRamBlock, [this] {
    VServiceNeedsDlgData* d = Need();
    VComponentTypeDlgData* type = d ? d->GetComponentTypeDlgData() : nullptr;
    if (!type) return;
    // Unused: the RAM block of no NvM block need of the type.
    std::vector<std::pair<VDialogData*, bool>> entries;
    // The flag of an entry is true when no NvM block need of the type has the memory as its RAM
    // block; the dialog's filter works on it.
    for (const auto& m : type->GetPerInstanceMemories()) entries.push_back({m.Get(), !NvMBlockNeedOf(*type, m.Get())});
    VSelectObjectWithFilterOptionDlg dialog(object_select_ctl::kMemoryTitle, object_select_ctl::kMemoryUnused, entries,
                                            d->ramBlock.Get(), this);
    if (dialog.DoModal() != IDOK) return;
    d->SetRamBlock(dynamic_cast<VPerInstanceMemoryDlgData*>(dialog.Chosen()));
    ShowNamedTexts();
    Changed();
  });
  button(np::kSelectDefaultValue, [this] {
    VServiceNeedsDlgData* d = Need();
    VComponentTypeDlgData* type = d ? d->GetComponentTypeDlgData() : nullptr;
    if (!type) return;
    bool ok = false;
    VCalibrationParameterDlgData* parameter = SelectNeedBlock(this, type->GetCalibrationParameters(),
                                                              d->defaultValue.Get(),
                                                              QStringLiteral("Select Calibration Parameter"), &ok);
    if (!ok) return;
    // An OK without a parameter arrives here as null and clears the default value; Cancel has
    // already returned above.
    d->defaultValue = VSmartPtr<VCalibrationParameterDlgData>(parameter);
    ShowNamedTexts();
    Changed();
  });
  button(np::kNewRamBlock, [this] { OnNewRamBlock(); });
  button(np::kRamBlockProperties, [this] { OnRamBlockProperties(); });
  button(np::kNewDefaultValue, [this] { OnNewDefaultValue(); });
  button(np::kDefaultValueProperties, [this] { OnDefaultValueProperties(); });
  for (const auto& [create, properties] : {std::pair{np::kNewRamBlock, np::kRamBlockProperties},
                                           std::pair{np::kNewDefaultValue, np::kDefaultValueProperties}}) {
    SetReferenceButtonPictures(this, create, properties);
    if (QWidget* c = this->Control(create)) c->setToolTip(QStringLiteral("Create New"));
    if (QWidget* p = this->Control(properties)) p->setToolTip(QStringLiteral("Properties"));
  }
  // Both buttons share one handler and differ only in the mode, existing or new ports, that the
  // dialog opens with.
  button(need_ports_ctl::kSelect, [this] { OnSelectPorts(port_assign::kExistingPorts); });
  button(need_ports_ctl::kNew, [this] { OnSelectPorts(port_assign::kNewPorts); });
  button(need_ports_ctl::kRemove, [this] { OnRemovePorts(); });
  button(need_ports_ctl::kRole, [this] { OnAssignRole(); });
  button(need_ports_ctl::kProperties, [this] { OnPortProperties(); });
  button(np::kRemoveFids, [this] { OnRemoveFids(); });
  button(np::kAddData, [this] { OnAddData(); });
  button(np::kRemoveData, [this] { OnRemoveData(); });
  button(np::kDataProperties, [this] { OnDataProperties(); });
  button(np::kAssignDataRole, [this] { OnAssignDataRole(); });
  if (const np::SiblingRow* sibling = np::SiblingRowOf(kind_)) button(sibling->selectId, [this] { OnSelectSibling(); });
  button(need_ctl::kRepresentedGroupSelect, [this] { OnSelectRepresentedGroup(); });
  if (kind_ == 233) button(np::kDebounceDetails, [this] { OnDebounceDetails(); });
  if (auto* add = qobject_cast<QPushButton*>(this->Control(np::kAddFids))) {
    fidMenu_ = new QMenu(add);
    // Made for the need shown when the menu opens (a nested page shows one need after another).
    QObject::connect(fidMenu_, &QMenu::aboutToShow, this, [this] { AddFidMenu(); });
    SetButtonMenu(add, fidMenu_);
  }
  if (auto* fids = qobject_cast<VAdvancedListCtrl*>(this->Control(need_ctl::kFidList))) {
    // The custom policy makes Qt send the signal below instead of a default menu. The role menu is
    // built for each request, so it reflects the selection at that moment.
    fids->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(fids, &QWidget::customContextMenuRequested, this, [this, fids](const QPoint& at) {
      if (QMenu* menu = FidRoleMenu()) {
        menu->exec(fids->viewport()->mapToGlobal(at));
        // exec blocks until the menu closes, so it can go now. Deferred deletion leaves the menu
        // alive until control is back in the event loop.
        menu->deleteLater();
      }
    });
  }
  // The cast gives null on a page without a port list, which is why the list is tested before it
  // is connected.
  ports_.Attach(qobject_cast<VAdvancedListCtrl*>(this->Control(need_ports_ctl::kList)));
  if (VAdvancedListCtrl* list = ports_.List())
    QObject::connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnPortProperties(); });
  for (int id : {need_ports_ctl::kList, need_ctl::kFidList, np::kDataList})
    if (auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(id))) {
      if (id != need_ports_ctl::kList) {
        SetReportColumns(list, id == np::kDataList ? 36503 : 36308);
        list->AttachSortHeader();
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
      }
      // Buttons such as Remove or Role depend on the number of selected rows, so their states are
      // worked out again with every selection change.
      QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                       [this] { UpdateControlStates(); });
    }
}

template <class Page>
VServiceNeedPropPage<Page>::~VServiceNeedPropPage() {
  // Without this the notify manager would go on calling a listener that is destroyed with the
  // page.
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&listener_));
}

// Takes up ports that were created in the model while the page is visible. Those of this need's
// component type that its dialog data does not hold yet are added there, so that the need can show
// and assign them. Afterwards the need is read again if nothing is pending; otherwise only the
// port list is refreshed.
template <class Page>
void VServiceNeedPropPage<Page>::OnPortCreated(const VSmartPtr<VIMessage>& message) {
  auto* created = dynamic_cast<VCreatePortPrototypeNotifyMessage*>(message.Get());
  VServiceNeedsDlgData* d = Need();
  if (!created || !d || !d->HasElement() || !this->isVisible()) return;
  VComponentTypeDlgData* type = d->GetComponentTypeDlgData();
  if (!type || !type->HasElement()) return;
  VWspReadAccess read;
  bool added = false;
  for (const auto& [key, info] : created->GetItems()) {
    const ComPtr<mr::objsrv::IElement> port = info && info->item ? info->item->GetObject() : nullptr;
    if (!port || vmodel::TypeId(port.Get()) != mr::objsrv::kind::kPortPrototype) continue;
    // The message may carry ports of other component types; only children of this type's element
    // count.
    if (!ModelObjectEqual(vmodel::Owner(port.Get()).Get(), type->GetElement().Get())) continue;
    const auto known = type->GetPortPrototypes(-1);
    // The type may hold the port already, for instance when its own sheet made it. Adding it again
    // would give one port two sets of dialog data.
    if (std::any_of(known.begin(), known.end(), [&](const VSmartPtr<VPortPrototypeDlgData>& p) {
          return p->HasElement() && ModelObjectEqual(p->GetElement().Get(), port.Get());
        }))
      continue;
    VSmartPtr<VPortPrototypeDlgData> data(
        new VPortPrototypeDlgData(VDataManager::WrapObject(port.Get()), -1, -1, nullptr, !type->IsReadOnly()));
    data->SetComponentTypeDlgData(type);
    // A port that cannot be loaded is left out, and the rest of the message is still handled.
    if (!data->Load(false)) continue;
    type->AddPortPrototype(1, data.Get());
    added = true;
  }
  if (!added) return;
  // Reading the need again replaces what it holds and would lose edits that wait for OK or Apply.
  // A nested page can ask its owner whether there are any; a modal sheet is taken to have some.
  bool pending = false;
  if constexpr (std::is_base_of_v<VMerovanDataNestedPropPage, Page>) pending = this->IsOwnerModified();
  else pending = true;  // a modal sheet's changes wait for its OK
  if (!pending && d->Load(false)) {
    this->DataToControls(true);
    return;
  }
  FillPortList();
}

template <class Page>
void VServiceNeedPropPage<Page>::Changed() {
  this->OnControlChanged();
}

// Fills the page from the need. The control states come last because they depend on what was
// filled before: the naming mode, the attribute boxes and the lists' selections.
template <class Page>
bool VServiceNeedPropPage<Page>::ToControls(VServiceNeedsDlgData& need, bool) {
  VServiceNeedsDlgData* d = &need;
  this->Edit(need_ctl::kNeedNameEdit)->setText(d->autoNeedName ? d->GetName() : d->needName.Get());
  if (QWidget* mode = this->Control(need_ctl::kNamingMode)) {
    // Showing the mode must not look like a choice by the user, so the combo's signals are held
    // back.
    const QSignalBlocker block(mode);
    // Automatic is shown only if the flag is set and the need name really equals the name. A need
    // called "A" with the need name "B" therefore shows as manual, and its mode is not misread on
    // the way back.
    this->Reactions().Show(need_ctl::kNamingMode, d->autoNeedName && d->needName.Get() == d->GetName() ? kAutomatic : kManual);
  }
  this->FieldsToControls();
  need_boxes::Show(this, d->Attributes());
  ShowNamedTexts();
  FillPortList();
  FillFidList();
  FillDataList();
  UpdateControlStates();
  return true;
}

template <class Page>
bool VServiceNeedPropPage<Page>::FromControls(VServiceNeedsDlgData& need, bool) {
  VServiceNeedsDlgData* d = &need;
  // A page without a naming mode control counts as automatic.
  d->autoNeedName = !this->Control(need_ctl::kNamingMode) || IsAutomaticNaming();
  d->needName.Set(d->autoNeedName ? d->GetName() : this->Edit(need_ctl::kNeedNameEdit)->text());
  // The boxes say which values are written; the values come from their controls.
  need_boxes::Take(this, d->Attributes());
  return this->ControlsToFields();
}

template <class Page>
void VServiceNeedPropPage<Page>::ShowNamedTexts() {
  // Shows the names of what the need refers to. These edits are not exchanged as fields, so a
  // handler that changes one of the references has to call this itself. A kind without a given
  // edit skips it.
  VServiceNeedsDlgData* d = Need();
  if (!d) return;
  const QString none = QStringLiteral("<None>");
  if (auto* group = this->Edit(need_ctl::kRepresentedGroupEdit)) {
    QString name = none;
    if (d->representedPortGroup) d->representedPortGroup->GetShortName(&name);
    group->setText(name);
  }
  if (auto* edit = this->Edit(np::kRamBlockEdit)) edit->setText(d->ramBlock ? d->ramBlock->GetName() : none);
  if (auto* edit = this->Edit(np::kDefaultValueEdit))
    edit->setText(d->defaultValue ? d->defaultValue->GetName() : none);
  if (const np::SiblingRow* sibling = np::SiblingRowOf(kind_))
    if (auto* edit = this->Edit(sibling->editId)) {
      // A sibling reference is a single one, so its first entry is the whole of it.
      auto* ref = d->NeedRefOf(sibling->prop);
      edit->setText(ref && !ref->current.empty() ? ref->current.front()->GetName() : none);
    }
}

template <class Page>
void VServiceNeedPropPage<Page>::UpdateControlStates() {
  // The base class applies the declared rules first; the optional attributes, which depend on
  // their own boxes, are done after it.
  Base::UpdateControlStates();
  ApplyOptionalState();
}

template <class Page>
bool VServiceNeedPropPage<Page>::IsAutomaticNaming() const {
  // Read from the combo and not from the need, because the need's flag is only updated when the
  // page's values are taken over.
  return this->Reactions().Index(need_ctl::kNamingMode) == kAutomatic;
}

template <class Page>
int VServiceNeedPropPage<Page>::SelectedCount(int listId) const {
  // A page without the list reports 0, which keeps the rules that ask for a selection false.
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(listId));
  return list ? int(list->GetSelectedRows().size()) : 0;
}

// Rows that change something are locked with a read-only need; the properties buttons open the
// held element's sheet, read-only for a read-only need.
template <class Page>
void VServiceNeedPropPage<Page>::DeclareReactions() {
  // The rules are closures that run again on each update, so they must look at the current need
  // and lists. They are declared once, from the constructor.
  VReactionRows& rows = this->Reactions();
  const auto always = [] { return true; };
  rows.Editable(need_ctl::kNeedNameEdit, [this] { return this->Reactions().Index(need_ctl::kNamingMode) == kManual; });
  rows.Editable({need_ports_ctl::kSelect, need_ports_ctl::kNew, np::kAddFids, need_ctl::kRepresentedGroupSelect, np::kAddData}, always);
  if (const np::SiblingRow* sibling = np::SiblingRowOf(kind_)) rows.Editable(sibling->selectId, always);
  // A need of an NV block component takes neither; a RAM block the memory gave stays.
  const auto blocks = [this] { return Need() && Need()->TakesRamBlockAndDefaultValue(); };
  // blocks() comes first because it also proves that there is a need; the tests behind it use
  // Need() without checking.
  rows.Editable({np::kSelectRamBlock, np::kNewRamBlock}, [this, blocks] { return blocks() && !Need()->ramBlockFixed; });
  rows.Editable({np::kSelectDefaultValue, np::kNewDefaultValue}, blocks);
  rows.Enable(np::kRamBlockProperties,
              [this, blocks] { return blocks() && Need()->ramBlock && !Need()->ramBlockFixed; });
  rows.Enable(np::kDefaultValueProperties, [this, blocks] { return blocks() && bool(Need()->defaultValue); });
  const auto selection = [this](int list) { return [this, list] { return SelectedCount(list) > 0; }; };
  rows.Editable({need_ports_ctl::kRemove, need_ports_ctl::kRole}, selection(need_ports_ctl::kList));
  // A port opens its own sheet, also one the need has not stored yet.
  rows.Enable(need_ports_ctl::kProperties, [this] { return SelectedPorts().size() == 1; });
  rows.Editable(np::kRemoveFids, selection(need_ctl::kFidList));
  rows.Editable({np::kRemoveData, np::kAssignDataRole}, selection(np::kDataList));
  // Properties opens one port's sheet and so wants exactly one row, while Remove and Role accept
  // several.
  rows.Enable(np::kDataProperties, [this] { return SelectedCount(np::kDataList) == 1; });
  rows.Enable(np::kFidProperties, selection(need_ctl::kFidList));
  // The button needs an algorithm that is set and has a value other than 0. Both are read from the
  // need, which the box and combo handlers keep up to date.
  rows.Editable(np::kDebounceDetails, [this] {
    VNeedAttributeField* algorithm = Need() ? Need()->Attribute(Prop::DebounceAlgorithm) : nullptr;
    return algorithm && algorithm->IsSet() && algorithm->IntValue() != 0;
  });
}

// The label and value of an optional attribute follow its box.
template <class Page>
void VServiceNeedPropPage<Page>::ApplyOptionalState() {
  VServiceNeedsDlgData* d = Need();
  if (!d) return;
  // A read-only need locks both the box and its value. With an editable need the box stays usable,
  // and label and value open up only while it is on.
  const bool locked = d->IsReadOnly();
  for (const auto& a : d->Attributes()) {
    const VNeedAttributeSpec& s = a->Spec();
    // Dependent attributes are not on this page, so there is nothing to enable for them.
    if (s.onlyWith != Prop::Count_) continue;
    const bool on = need_boxes::BoxOn(this, s);
    if (this->Control(s.checkId)) this->SetControlEditable(s.checkId, !locked);
    for (int id : {s.labelId, s.valueId})
      if (id) this->SetControlEditable(id, !locked && on);
  }
}

template <class Page>
void VServiceNeedPropPage<Page>::OnNamingMode() {
  // Changing to automatic replaces a typed need name at once: with the name "A" and the need name
  // "B" the edit then reads "A". Changing to manual leaves the text as the starting point.
  if (IsAutomaticNaming()) this->Edit(need_ctl::kNeedNameEdit)->setText(this->Edit(need_ctl::kNameEdit)->text());
  UpdateControlStates();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::FillPortList() {
  if (VServiceNeedsDlgData* d = Need()) ports_.Fill(d->GetAssignedPorts());
}

template <class Page>
void VServiceNeedPropPage<Page>::FillDataList() {
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(np::kDataList));
  VServiceNeedsDlgData* d = Need();
  if (!list || !d) return;
  list->DeleteAllItems();
  VWspReadAccess read;
  // GetAssignedData returns a new list by value. The reference keeps that one list alive for the
  // loop, so rows and indices come from the same state.
  const auto& data = d->GetAssignedData();
  for (int i = 0; i < int(data.size()); ++i) {
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
    ComPtr<mr::objsrv::IElement> iface;
    if (data[i].port) data[i].port->GetReference(Prop::PortInterface, &iface);
    list->InsertOrSetItem(row, 1, vmodel::ShortName(data[i].port.Get()));
    list->InsertOrSetItem(row, 2, vmodel::ShortName(iface.Get()));
    list->InsertOrSetItem(row, 3, vmodel::ShortName(data[i].element.Get()));
    list->InsertOrSetItem(row, 4, data[i].role);
    // The index refers to the order of GetAssignedData, so the list has to be filled again after
    // an assignment is added or removed.
    list->SetItemData(row, i);
  }
}

template <class Page>
std::vector<VServiceNeedsDlgData::DataAssignment> VServiceNeedPropPage<Page>::SelectedData() const {
  std::vector<VServiceNeedsDlgData::DataAssignment> out;
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(np::kDataList));
  VServiceNeedsDlgData* d = Need();
  if (!list || !d) return out;
  // The index is checked against the present assignments, so a row that no longer has one is
  // dropped. The result holds copies, which stay usable while assignments are removed.
  for (int r : list->GetSelectedRows())
    if (const int i = list->GetItemData(r).toInt(); i >= 0 && i < int(d->GetAssignedData().size()))
      out.push_back(d->GetAssignedData()[size_t(i)]);
  return out;
}

template <class Page>
QStringList VServiceNeedPropPage<Page>::DataRows() const {
  QStringList rows;
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(np::kDataList));
  if (!list) return rows;
  // A row becomes its port, interface, data element and role joined by bars, such as
  // "Port|Interface|Element|Role". The empty first column is left out.
  for (int r = 0; r < list->GetItemCount(); ++r)
    rows << QStringList{list->GetItemText(r, 1), list->GetItemText(r, 2), list->GetItemText(r, 3), list->GetItemText(r, 4)}
                .join(u'|');
  return rows;
}

template <class Page>
void VServiceNeedPropPage<Page>::OnAddData() {
  VServiceNeedsDlgData* d = Need();
  if (!d || d->IsReadOnly()) return;
  // A need takes two data elements: with two listed, one must be chosen to make room.
  if (d->GetAssignedData().size() >= 2 && SelectedData().empty()) {
    ShowWarningMessage(kTwoDataElementsAtMost);
    return;
  }
  // Kept in a local because the dialog gets a copy and answers with an index, which is looked up
  // in this vector.
  const auto candidates = d->CollectCandidateData();
  VSelectDataAssignmentDlg select(candidates, this);
  // OK can close the dialog without a selected row, and then the index is -1.
  if (select.DoModal() != IDOK || select.Chosen() < 0) return;
  const auto& chosen = candidates[size_t(select.Chosen())];
  // Written with the need, in the sheet's change set.
  if (!d->AddDataAssignment(chosen.first.Get(), chosen.second.Get())) return;
  FillDataList();
  UpdateControlStates();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnRemoveData() {
  VServiceNeedsDlgData* d = Need();
  // The selection is collected before the first removal, because removing shifts the indices the
  // rows carry. With rows 0 and 1 selected out of two, index 1 would be out of range once 0 is
  // gone.
  const std::vector<VServiceNeedsDlgData::DataAssignment> doomed = SelectedData();
  if (!d || d->IsReadOnly() || doomed.empty()) return;
  for (const auto& a : doomed) d->RemoveDataAssignment(a.port.Get(), a.element.Get());
  FillDataList();
  UpdateControlStates();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnDataProperties() {
  VServiceNeedsDlgData* d = Need();
  const std::vector<VServiceNeedsDlgData::DataAssignment> selected = SelectedData();
  if (!d || selected.size() != 1) return;
  const VServiceNeedsDlgData::DataAssignment& assigned = selected.front();
  const ComPtr<mr::objsrv::IElement> port = assigned.port;
  // The port's own sheet, over the port the component type's data holds, on the assigned data
  // element's com spec.
  VComponentTypeDlgData* type = d->GetComponentTypeDlgData();
  if (!type || !port || !assigned.element) return;
  const VSmartPtr<VDataItem> element = VDataManager::WrapObject(assigned.element.Get());
  // The sheet must work on the port data the component type holds, so the port is looked up there
  // by its element. If the type does not hold it, no sheet opens.
  for (const auto& p : type->GetPortPrototypes(-1))
    if (p->HasElement() && ModelObjectEqual(p->GetElement().Get(), port.Get())) {
      VPortPrototypePropSheet sheet(VSmartPtr<VDialogData>(p.Get()), this);
      sheet.SetStartElement(element);
      sheet.SetStartPage(VPortPrototypePropSheet::kComSpecPage);
      sheet.DoModal();
      // The sheet edits the port the component type holds: whatever closed it, the need's
      // sheet has something to apply.
      if (!d->IsReadOnly()) Changed();
      break;
    }
  // Names of the port, its interface or the element may have changed in the sheet, so the rows are
  // read again.
  FillDataList();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnAssignDataRole() {
  VServiceNeedsDlgData* d = Need();
  const std::vector<VServiceNeedsDlgData::DataAssignment> chosen = SelectedData();
  if (!d || d->IsReadOnly() || chosen.empty()) return;
  std::set<QString> roles;
  GetServiceInterfaceTemplates().GetAssignableRoles(kind_, roles);
  // Several rows may have different roles, so a current role is offered only when a single one is
  // selected. The chosen role then goes to all of them.
  const QString current = chosen.size() == 1 ? chosen.front().role : QString();
  VRBPAAssignRoleDialog dialog(roles, current, 1, this);
  if (dialog.DoModal() != IDOK) return;
  for (const auto& a : chosen) d->SetDataRole(a.port.Get(), a.element.Get(), dialog.Role());
  FillDataList();
  Changed();
}

// Lists the referenced needs role by role, in the order of the kind's roles, and records for each
// row its role and need in fidRows_. A need that stands in two roles gets two rows.
template <class Page>
void VServiceNeedPropPage<Page>::FillFidList() {
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(need_ctl::kFidList));
  VServiceNeedsDlgData* d = Need();
  if (!list || !d) return;
  list->DeleteAllItems();
  // The entries point to needs without owning them; they must be renewed with the list whenever
  // the references change.
  fidRows_.clear();
  const auto roles = np::FidRolesOf(kind_);
  for (int r = 0; r < int(roles.size()); ++r)
    if (auto* ref = d->NeedRefOf(roles[r].prop, roles[r].listRole))
      for (const auto& n : ref->current) {
        const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
        list->InsertOrSetItem(row, 1, n->GetName());
        list->InsertOrSetItem(row, 2, LoadResourceString(roles[r].textId));
        // Set before the entry is appended, so the present size is the index the entry will get: 0
        // for the first row, 1 for the second. The list can be sorted, so a row's position could
        // not stand in for it.
        list->SetItemData(row, int(fidRows_.size()));
        fidRows_.push_back({r, n.Get()});
      }
}

template <class Page>
QStringList VServiceNeedPropPage<Page>::FidRows() const {
  QStringList rows;
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(need_ctl::kFidList));
  // The list test is part of the loop condition, so a page without a FID list gives no rows. A row
  // reads as name and role joined by a bar.
  for (int r = 0; list && r < list->GetItemCount(); ++r) rows << list->GetItemText(r, 1) + u'|' + list->GetItemText(r, 2);
  return rows;
}

template <class Page>
void VServiceNeedPropPage<Page>::OnSelectPorts(int mode) {
  VServiceNeedsDlgData* d = Need();
  if (!d || d->IsReadOnly() || !d->GetComponentTypeDlgData()) return;
  // The dialog gets the need itself and nothing is assigned here. After an OK with chosen ports
  // this method only refreshes the list and reports the change.
  VSelectPortAssignmentDlg dialog({d}, mode, this);
  if (dialog.DoModal() != IDOK || dialog.Chosen().empty()) return;
  FillPortList();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnRemovePorts() {
  // The list helper calls the given member function for the selected ports. When it reports that
  // nothing was removed, the page is not marked as changed.
  if (!ports_.RemoveSelected(Need(), &VServiceNeedsDlgData::RemovePortAssignment)) return;
  FillPortList();
  UpdateControlStates();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnPortProperties() {
  const std::vector<VPortPrototypeDlgData*> ports = SelectedPorts();
  // A double click in the list comes here too, so the test for exactly one port is needed even
  // though the button has the same rule.
  if (ports.size() != 1 || !OpenAssignedPortSheet(ports.front(), this)) return;
  FillPortList();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnAssignRole() {
  VServiceNeedsDlgData* d = Need();
  if (!d || d->IsReadOnly() || SelectedPorts().empty()) return;
  VServiceInterfaceTemplateSet templates;
  GetServiceInterfaceTemplates().GetTemplates(kind_, templates);
  // The set keeps a role once when several templates share its name. Templates without a name
  // offer no role.
  std::set<QString> roles;
  for (const auto& t : templates)
    if (!t.name.isEmpty()) roles.insert(t.name);
  if (!ports_.AssignRoleToSelected(d, roles, this)) return;
  FillPortList();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnAddFids(int roleIndex) {
  VServiceNeedsDlgData* d = Need();
  const auto roles = np::FidRolesOf(kind_);
  // The index comes from a menu entry and is checked against the roles of the page's kind before
  // it is used.
  if (!d || d->IsReadOnly() || roleIndex < 0 || roleIndex >= int(roles.size())) return;
  VComponentTypeDlgData* type = d->GetComponentTypeDlgData();
  auto* ref = d->NeedRefOf(roles[roleIndex].prop, roles[roleIndex].listRole);
  if (!type || !ref) return;
  // A role with a property of its own is a single reference; Count_ marks a role that is a list.
  const bool single = roles[roleIndex].prop != Prop::Count_;
  // A single role that is taken is refused before the selection dialog opens. To replace its need,
  // the user removes it first or changes roles.
  if (single && !ref->current.empty()) {
    ShowErrorMessage(kind_ == 233 ? kFidAlreadyInhibiting : kFidAlreadyUsed);
    return;
  }
  bool ok = false;
  // The candidates are the type's needs of kind 232. Nothing is preselected, because the result is
  // added to the role and does not replace its content.
  const std::vector<VServiceNeedsDlgData*> chosen =
      SelectNeeds(this, type, 232, single, QStringLiteral("Select ") + LoadResourceString(roles[roleIndex].textId), {}, &ok);
  if (!ok) return;
  for (VServiceNeedsDlgData* n : chosen) {
    d->AddNeedRef(*ref, VSmartPtr<VServiceNeedsDlgData>(n));
    if (single) break;
  }
  FillFidList();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnRemoveFids() {
  VServiceNeedsDlgData* d = Need();
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(need_ctl::kFidList));
  if (!d || !list || d->IsReadOnly()) return;
  // Copied out of fidRows_ first, since refilling the list at the end clears that vector.
  std::vector<FidRow> rows;
  for (int row : list->GetSelectedRows()) {
    const int index = list->GetItemData(row).toInt();
    if (index >= 0 && index < int(fidRows_.size())) rows.push_back(fidRows_[index]);
  }
  if (rows.empty() || AskYesNo(kConfirmDeletion) != IDYES) return;
  const auto roles = np::FidRolesOf(kind_);
  // The need is taken out of the row's role only, so one that also stands in another role keeps
  // that reference.
  for (const FidRow& r : rows)
    if (auto* ref = d->NeedRefOf(roles[r.role].prop, roles[r.role].listRole)) d->RemoveNeedRef(*ref, r.need);
  FillFidList();
  UpdateControlStates();
  Changed();
}

namespace {

// The sheets of a need's RAM block and default value open over the outermost sheet.
template <class Page>
QWidget* NeedBlockSheetParent(Page* page) {
  // The two page types reach their sheet in different ways, so the branch is chosen at compile
  // time. If there is no sheet, the page itself becomes the parent.
  if constexpr (std::derived_from<Page, VMerovanDataNestedPropPage>) {
    if (VMerovanDataPropSheet* outer = page->GetOuterSheet()) return outer;
  } else {
    if (page->GetSheet()) return page->GetSheet();
  }
  return page;
}

// The name a new block of the need starts from: the need's name and the suffix, or the kind's
// base when the need has none yet.
QString NeedBlockName(VServiceNeedsDlgData* need, const QString& suffix, const QString& fallback) {
  // A need named "Foo" gives "Foo_MirrorBlock" with the RAM block's suffix; a need without a name
  // gives just the fallback, "PerInstanceMemory".
  const QString base = need->GetName();
  return base.isEmpty() ? fallback : base + suffix;
}

// A name of the base that no element of the list has (in any case).
template <class T>
QString FreeBlockName(const std::vector<VSmartPtr<T>>& list, const QString& base) {
  // The names come from the type's dialog data, so blocks that are held there but not stored yet
  // count as taken as well.
  QStringList taken;
  for (const auto& e : list) taken << e->GetName();
  return MakeUniqueName(taken, base);
}

// Tells the listeners of the notify manager about a block that was created or changed. A block
// without an element is not announced, because the message carries a model object.
void AnnounceNeedBlock(VDialogData* block, bool created) {
  if (!block || !block->HasElement()) return;
  VWspReadAccess read;
  // Both branches are cast to the common base, as the conditional operator needs one type for the
  // two message classes.
  VSmartPtr<VNotifyMessage> m(created ? static_cast<VNotifyMessage*>(new VCreateNotifyMessage)
                                      : static_cast<VNotifyMessage*>(new VPropertyNotifyMessage(1)));
  m->AddItem(VDataManager::WrapObject(block->GetElement().Get()), true);
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(), VSmartPtr<VIMessage>(m.Get()));
}

}  // namespace

template <class Page>
void VServiceNeedPropPage<Page>::OnNewRamBlock() {
  VServiceNeedsDlgData* d = Need();
  VComponentTypeDlgData* type = d ? d->GetComponentTypeDlgData() : nullptr;
  // The same conditions that enable the button are tested again, so the handler holds good for
  // itself whatever state the button is in.
  if (!type || d->IsReadOnly() || d->ramBlockFixed || !d->TakesRamBlockAndDefaultValue()) return;
  VSmartPtr<VPerInstanceMemoryDlgData> memory(new VPerInstanceMemoryDlgData(type, nullptr));
  memory->Load(false);
  // The name is given after Load, so that the proposed name is the one the sheet opens with.
  memory->SetName(FreeBlockName(type->GetPerInstanceMemories(), NeedBlockName(d, QStringLiteral("_MirrorBlock"),
                                                                                    QStringLiteral("PerInstanceMemory"))));
  // Its sheet's OK writes it (into the type's list too); Cancel leaves nothing of it.
  VPerInstanceMemoryPropSheet sheet(VSmartPtr<VDialogData>(memory.Get()), NeedBlockSheetParent(this));
  // OK alone is not enough: the need can only refer to a memory that was really written and has an
  // element.
  if (sheet.DoModal() != kModalOk || !memory->HasElement()) {
    // Takes the abandoned memory out of the type's data in case it was entered there.
    type->RemovePerInstanceMemory(memory.Get());
    return;
  }
  d->SetRamBlock(memory.Get());
  ShowNamedTexts();
  UpdateControlStates();
  Changed();
  // Sent last, when the need already has its RAM block and the page shows it.
  AnnounceNeedBlock(memory.Get(), true);
}

template <class Page>
void VServiceNeedPropPage<Page>::OnRamBlockProperties() {
  VServiceNeedsDlgData* d = Need();
  if (!d || !d->ramBlock || d->ramBlockFixed) return;
  VPerInstanceMemoryPropSheet sheet(VSmartPtr<VDialogData>(d->ramBlock.Get()), NeedBlockSheetParent(this));
  // A read-only need still lets the user look at the memory, but with its sheet locked.
  if (d->IsReadOnly()) sheet.GetDlgData()->SetEditable(false);
  // After an OK only the shown name and the other views are refreshed. The need refers to the same
  // memory as before, so it is not reported as changed.
  if (sheet.DoModal() != kModalOk || d->IsReadOnly()) return;
  ShowNamedTexts();
  AnnounceNeedBlock(d->ramBlock.Get(), false);
}

template <class Page>
void VServiceNeedPropPage<Page>::OnNewDefaultValue() {
  VServiceNeedsDlgData* d = Need();
  VComponentTypeDlgData* type = d ? d->GetComponentTypeDlgData() : nullptr;
  // Unlike the RAM block, the default value is not barred by ramBlockFixed.
  if (!type || d->IsReadOnly() || !d->TakesRamBlockAndDefaultValue()) return;
  VSmartPtr<VCalibrationParameterDlgData> parameter(new VCalibrationParameterDlgData(type, nullptr));
  parameter->Load(false);
  parameter->SetName(FreeBlockName(type->GetCalibrationParameters(),
                                         NeedBlockName(d, QStringLiteral("_DefaultValue"), QStringLiteral("CalPrm"))));
  VCalibrationParameterPropSheet sheet(VSmartPtr<VDialogData>(parameter.Get()), NeedBlockSheetParent(this));
  // As with a new memory, a parameter that was cancelled or got no element is taken out of the
  // type's data, and the need keeps its former default value.
  if (sheet.DoModal() != kModalOk || !parameter->HasElement()) {
    type->RemoveCalibrationParameter(parameter.Get());
    return;
  }
  // Assigned directly, whereas a RAM block goes through SetRamBlock, which takes the memory from
  // the need that had it. No other need is touched here.
  d->defaultValue = parameter;
  ShowNamedTexts();
  UpdateControlStates();
  Changed();
  AnnounceNeedBlock(parameter.Get(), true);
}

template <class Page>
void VServiceNeedPropPage<Page>::OnDefaultValueProperties() {
  VServiceNeedsDlgData* d = Need();
  if (!d || !d->defaultValue) return;
  VCalibrationParameterPropSheet sheet(VSmartPtr<VDialogData>(d->defaultValue.Get()), NeedBlockSheetParent(this));
  // For a read-only need the sheet only displays the parameter, and the return below then skips
  // the announcement.
  if (d->IsReadOnly()) sheet.GetDlgData()->SetEditable(false);
  if (sheet.DoModal() != kModalOk || d->IsReadOnly()) return;
  ShowNamedTexts();
  AnnounceNeedBlock(d->defaultValue.Get(), false);
}

template <class Page>
QMenu* VServiceNeedPropPage<Page>::AddFidMenu() {
  if (!fidMenu_) return nullptr;
  // The menu is filled anew each time it opens and would otherwise collect a second set of
  // entries.
  fidMenu_->clear();
  // The need's command item offers the roles; the page adds the FIDs.
  fidItem_ = MakeFidNeedItem(VSmartPtr<VServiceNeedsDlgData>(Need()));
  VMenu entries;
  if (fidItem_) fidItem_->BuildContextMenu(&entries);
  FillQtMenu(entries, fidMenu_);
  const auto roles = np::FidRolesOf(kind_);
  // Entries and roles are matched by the role's add command, so the handler gets the role's index
  // whatever the order of the entries. An entry that matches no role stays without a handler.
  for (QAction* a : fidMenu_->actions())
    for (int i = 0; i < int(roles.size()); ++i)
      if (a->data().toInt() == roles[i].addCommand)
        QObject::connect(a, &QAction::triggered, this, [this, i] { OnAddFids(i); });
  return fidMenu_;
}

// Builds the list's context menu and hands it to the caller, who shows and deletes it. Null means
// that no menu is to open: no need, no list, or a kind without FID roles.
template <class Page>
QMenu* VServiceNeedPropPage<Page>::FidRoleMenu() {
  VServiceNeedsDlgData* d = Need();
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(need_ctl::kFidList));
  const auto roles = np::FidRolesOf(kind_);
  if (!d || !list || roles.empty()) return nullptr;
  auto* menu = new QMenu(this);
  QMenu* change = menu->addMenu(QStringLiteral("Change FID Role"));
  // Without a selection, or with a read-only need, the roles are still shown but greyed out.
  const bool enabled = !d->IsReadOnly() && !list->GetSelectedRows().isEmpty();
  for (int r = 0; r < int(roles.size()); ++r) {
    QAction* a = change->addAction(LoadResourceString(roles[r].textId), this, [this, r] { ChangeFidRole(r); });
    a->setData(roles[r].changeCommand);
    a->setEnabled(enabled);
  }
  return menu;
}

template <class Page>
void VServiceNeedPropPage<Page>::ChangeFidRole(int target) {
  VServiceNeedsDlgData* d = Need();
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(need_ctl::kFidList));
  const auto roles = np::FidRolesOf(kind_);
  if (!d || !list || d->IsReadOnly() || target < 0 || target >= int(roles.size())) return;
  // The rows are copied, as the changes below make fidRows_ out of date until FillFidList renews
  // it.
  std::vector<FidRow> rows;
  for (int row : list->GetSelectedRows()) {
    const int index = list->GetItemData(row).toInt();
    if (index >= 0 && index < int(fidRows_.size())) rows.push_back(fidRows_[index]);
  }
  if (rows.empty()) return;
  // The result is used without a test, which relies on the need having a reference entry for each
  // FID role of its kind.
  auto refOf = [&](int r) { return d->NeedRefOf(roles[r].prop, roles[r].listRole); };
  bool changed = false;
  // A single role can take one need only, so of several selected rows just the first is moved. A
  // list role takes them all.
  if (roles[target].prop != Prop::Count_) {
    // The single role goes to the first selected row; the need that held it takes that row's
    // role when the user agrees to switch.
    const FidRow row = rows.front();
    if (row.role == target) return;
    auto* held = refOf(target);
    VServiceNeedsDlgData* holder = held->current.empty() ? nullptr : held->current.front().Get();
    // The question is asked only when another need would be displaced. If the selected need holds
    // the single role already, through a second row, there is nobody to switch with.
    if (holder && holder != row.need) {
      if (AskYesNo(kind_ == 233 ? kSwitchInhibiting : kSwitchUsed, {holder->GetName()}) != IDYES) return;
      // Say A holds the single role and B, in a list role, is selected. On Yes, A joins the list,
      // B leaves it, and B is put into the single role, where AddNeedRef keeps at most one need.
      // On No nothing has been changed yet.
      d->AddNeedRef(*refOf(row.role), VSmartPtr<VServiceNeedsDlgData>(holder));
    }
    d->RemoveNeedRef(*refOf(row.role), row.need);
    d->AddNeedRef(*held, VSmartPtr<VServiceNeedsDlgData>(row.need));
    changed = true;
  } else {
    for (const FidRow& row : rows) {
      // Rows that are in the target role already are passed over. If that applies to all of them,
      // the page is not marked as changed.
      if (row.role == target) continue;
      d->RemoveNeedRef(*refOf(row.role), row.need);
      d->AddNeedRef(*refOf(target), VSmartPtr<VServiceNeedsDlgData>(row.need));
      changed = true;
    }
  }
  if (!changed) return;
  FillFidList();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnSelectSibling() {
  VServiceNeedsDlgData* d = Need();
  const np::SiblingRow* sibling = np::SiblingRowOf(kind_);
  VComponentTypeDlgData* type = d ? d->GetComponentTypeDlgData() : nullptr;
  auto* ref = d && sibling ? d->NeedRefOf(sibling->prop) : nullptr;
  if (!type || !ref || d->IsReadOnly()) return;
  // The present sibling is preselected in the dialog.
  std::vector<VServiceNeedsDlgData*> current;
  for (const auto& n : ref->current) current.push_back(n.Get());
  bool ok = false;
  const std::vector<VServiceNeedsDlgData*> chosen =
      SelectNeeds(this, type, sibling->siblingKind, true, QLatin1String(sibling->title), current, &ok);
  if (!ok) return;
  // Cleared only after an OK, so Cancel keeps the reference. An OK without a chosen need leaves it
  // empty, which shows as "<None>".
  ref->current.clear();
  if (!chosen.empty()) d->AddNeedRef(*ref, VSmartPtr<VServiceNeedsDlgData>(chosen.front()));
  ShowNamedTexts();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnSelectRepresentedGroup() {
  VServiceNeedsDlgData* d = Need();
  VComponentTypeDlgData* type = d ? d->GetComponentTypeDlgData() : nullptr;
  // The groups offered are children of the type's model element, so a type that has not been
  // stored yet has none to offer.
  if (!type || !type->HasElement() || d->IsReadOnly()) return;
  VDataItemDlgDataList candidates;
  for (const auto& g : vmodel::Children(type->GetElement().Get(), mr::objsrv::kind::kPortGroup)) {
    VSmartPtr<VDataItemDlgData> c(new VDataItemDlgData(VDataManager::WrapObject(g.Get())));
    c->Load();
    candidates.push_back(c);
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetShowsPackageColumn(false);
  if (d->representedPortGroup) config->Preselection().insert(vmodel::Key(d->representedPortGroup.Get()));
  VDataSelectDlg<VSmartPtr<VDataItemDlgData>, VDataItemDlgDataList> dialog(this, &candidates, config);
  dialog.SetTitle(QStringLiteral("Select Represented Port Group"));
  if (dialog.DoModal() != IDOK) return;
  // Reset first, so that an OK without a chosen group leaves the need with none. Of the result the
  // first usable object is taken.
  d->representedPortGroup = nullptr;
  for (const auto& chosen : dialog.GetResult())
    if (chosen && chosen->GetObject()) {
      d->representedPortGroup = chosen->GetObject();
      break;
    }
  ShowNamedTexts();
  Changed();
}

template <class Page>
void VServiceNeedPropPage<Page>::OnDebounceDetails() {
  VServiceNeedsDlgData* d = Need();
  if (!d || d->IsReadOnly()) return;
  // The algorithm as the page shows it is the one whose parameters are edited.
  this->ControlToField(36334);
  // The algorithm's set state is brought over from its box too, so that the need agrees with the
  // page before the dialog reads it.
  if (auto* box = qobject_cast<QCheckBox*>(this->Control(8735)))
    if (VNeedAttributeField* a = d->Attribute(Prop::DebounceAlgorithm)) a->SetSet(box->isChecked());
  VDebounceAlgorithmDetailsDlg dialog(d, this);
  // The dialog writes to the need only on its OK, so Cancel gives nothing to report. The algorithm
  // taken from the page above stays in the need either way.
  if (dialog.DoModal() == IDOK) Changed();
}

template <class Page>
QSize VServiceNeedPropPage<Page>::sizeHint() const {
  // The constructor may have moved the page into a scroll area, so its size hints go through the
  // helpers for scrolled pages.
  return ScrolledPageSizeHint(this, Base::sizeHint());
}

template <class Page>
QSize VServiceNeedPropPage<Page>::minimumSizeHint() const {
  return ScrolledPageMinimumSizeHint(this, Base::minimumSizeHint());
}

// The template's members are defined in this source file, so the two page types used elsewhere are
// instantiated here. A further base class needs its own line, or its users fail to link.
template class VServiceNeedPropPage<VMerovanDataPropPage>;
template class VServiceNeedPropPage<VMerovanDataNestedPropPage>;

// ---- the sheets ----------------------------------------------------------------------------

VServiceNeedsNestedPropSheet::VServiceNeedsNestedPropSheet(VNotifyParent* owner)
    : VMerovanDataNestedPropSheet(owner), owner_(owner), description_(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)) {
  SetNotifyProperties(true);
}

// Besides removing the pages it puts in those of the need now shown, so the sheet follows the
// selected need. Without a need it stays empty; a kind without a page template gets the
// description page only.
bool VServiceNeedsNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  auto* need = DataAs<VServiceNeedsDlgData>();
  // Reset so that it does not go on pointing to the page of the need shown before.
  kindPage_ = nullptr;
  if (need && need_page::TemplateOf(need->GetNeedKind())) {
    // One page per kind, made when a need of the kind is first shown.
    VServiceNeedNestedPropPage*& page = pages_[need->GetNeedKind()];
    // The page is kept in the map under its kind, and later needs of that kind reuse it with its
    // controls and connections.
    if (!page) page = new VServiceNeedNestedPropPage(owner_, need->GetNeedKind());
    kindPage_ = page;
    AddNestedPage(page);
  }
  if (need) AddNestedPage(description_);
  return true;
}

void VServiceNeedsNestedPropSheet::UpdatePages() {
  // A view places the sheet; a new kind's page does not make it grow past that place.
  const QRect placed = geometry();
  VMerovanDataNestedPropSheet::UpdatePages();
  // The minimum height is taken from the new pages, which may differ from those of the kind shown
  // before.
  setMinimumHeight(minimumSizeHint().height());
  // Only a sheet embedded in a view that has already been given a height is put back; a window of
  // its own, or a sheet not laid out yet, keeps the size it just got.
  if (!isWindow() && placed.height() > 0) setGeometry(placed);
}

// The page's kind is read from the need once, here, since a modal sheet shows the same need until
// it closes.
VServiceNeedsPropSheet::VServiceNeedsPropSheet(const VSmartPtr<VDialogData>& need, QWidget* parent)
    : VMerovanDataPropSheet(need, parent), page_(new VServiceNeedStandalonePropPage(need, KindOfShownNeed(need))) {
  AddDataPage(page_);
  AddDataPage(new VDescriptionPropPage<VMerovanDataPropPage>(GetDlgData()));
  // A new need has no model object yet, so there is nothing to prepare for it.
  if (GetDlgData()->HasElement()) PrepareProperty(VDataManager::WrapObject(GetDlgData()->GetElement().Get()));
}

