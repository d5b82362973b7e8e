/*
 * Builds the property sheet through which a user edits a port group: a page with the name and
 * member tree, a page of check boxes for the PNC mappings, and the dialog that picks further
 * members. The pages change the group's dialog data and call OnControlChanged; the group's own
 * Store writes the members and mapping references later. New ports are the exception, as OnNewPort
 * creates them in the model at once in a change set of its own. Tree entries and list rows hold
 * keys or indexes, which are turned back into members when an action needs them. Notifications
 * about ports and groups make the visible member page rebuild its tree or read the group again.
 */
#include "dialogs/portgroups/port_group_sheet.h"

#include <QCheckBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>

#include "core/bo/element_icons.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/description_page.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"
#include "util/gui/shared_fonts_images.h"
#include "platform/gui/wildcard_filter.h"
#include "platform/objsrv/change_set_scope.h"
#include "core/object/neighbours/window_foundation.h"
#include "util/output_messages.h"

using namespace model_names;
namespace pctl = port_group_ctl;
namespace ptext = port_group_text;
namespace pcmd = port_group_cmd;

namespace {

constexpr int PgskNameLength = 128;

constexpr VControlSpec PgskPortGroupControls[] = {
    {0, VCtl::Label, "&Name:", 0, 0},
    {pctl::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX, {}, PgskNameLength},
    {0, VCtl::Label, "Port Prototypes:", 1, 0, 2},
    {pctl::kMemberTree, VCtl::Tree, "", 2, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 5},
    {pctl::kSelectExisting, VCtl::Button, "...", 2, 2, 1, kAnchorMoveX},
    {pctl::kCreateNew, VCtl::Button, "New", 3, 2, 1, kAnchorMoveX},
    {pctl::kRemove, VCtl::Button, "Remove", 4, 2, 1, kAnchorMoveX},
    {pctl::kProperties, VCtl::Button, "Properties", 5, 2, 1, kAnchorMoveX},
};

constexpr VControlSpec PgskPncMappingControls[] = {
    {pctl::kPncList, VCtl::Table, "|Pnc ID|PDU Groups", 0, 0, 1, kAnchorStretchX | kAnchorStretchY},
};

// The roles of a tree entry: its element and context keys (the page finds the objects again
// through the data manager) and whether it is a direct member.
constexpr int PgskElementRole = Qt::UserRole + 1, PgskContextRole = Qt::UserRole + 2, PgskRemovableRole = Qt::UserRole + 3;

// Anything but S_OK gives null, so callers treat a missing element, a reference that is not set
// and one that leads nowhere alike.
ComPtr<IElement> PgsRefOf(IElement* e, Prop p) {
  ComPtr<IElement> target;
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

// Null when there is no model, when the key is empty or when no object has the key any more. A
// tree entry can outlive its object, so callers must expect an empty result.
ComPtr<IElement> PgsByKey(const QString& key) {
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  ComPtr<IElement> e;
  if (!model || key.isEmpty() || model->FindByKey(-1, key, &e) != S_OK) return nullptr;
  return e;
}

// A null element gets index -1, and an index outside the shared image list gives an empty icon, so
// the list is never read out of range.
QIcon PgsIconOf(IElement* e) {
  const int image = e ? GetElementImageIndex(e) : -1;
  const QList<QIcon>& images = GetSharedImageLists().main;
  return image >= 0 && image < images.size() ? images[image] : QIcon();
}

// "-" for an owner; the prototype's name, "::" and its type's name for a prototype.
QString PgsContextText(IElement* context) {
  // The result also serves as a validity test: FillList leaves out a group whose context text is
  // empty, which happens when the context is no prototype or its type cannot be resolved. A
  // prototype "left" of type "Door" gives "left::Door".
  const int k = vmodel::TypeId(context);
  if (k == kind::kComponentType || k == kind::kEcuSwComposition) return QStringLiteral("-");
  if (k != kind::kComponentPrototype) return {};
  const ComPtr<IElement> type = PgsRefOf(context, Prop::ComponentType);
  if (!type) return {};
  return vmodel::ShortName(context) + QStringLiteral("::") + vmodel::ShortName(type.Get());
}

// The members of a group as the model holds them: its outer ports with their owner, its inner
// groups with their prototype.
VPortGroupMembers PgsStoredMembers(IElement* group) {
  // Reads the entries straight from the model, not from dialog data, so changes not stored yet do
  // not appear here. Entries whose references do not resolve to a valid member are passed over.
  VPortGroupMembers out;
  for (const ComPtr<IElement>& entry : vmodel::Children(group, kind::kPortGroupOuterPort)) {
    const ComPtr<IElement> port = PgsRefOf(entry.Get(), Prop::MemberPort);
    if (vmodel::TypeId(port.Get()) == kind::kPortPrototype)
      if (ComPtr<IElement> owner = vmodel::Owner(port.Get())) out.push_back({port, owner});
  }
  for (const ComPtr<IElement>& entry : vmodel::Children(group, kind::kPortGroupInnerGroup)) {
    // The pair is built before it is checked: IsInnerGroup rejects it when either reference is
    // null or of the wrong kind.
    VPortGroupMember m{PgsRefOf(entry.Get(), Prop::TargetPortGroup), PgsRefOf(entry.Get(), Prop::ContextComponent)};
    if (m.IsInnerGroup()) out.push_back(m);
  }
  return out;
}

QStringList PgsColumnTitles(int stringId) {
  // "Title, width, Title, width": the titles.
  const QStringList parts = LoadResourceString(stringId).split(u',');
  // Takes every second part, starting with the first. "Port Prototype, 400, Component Prototype,
  // 300" splits into four parts and gives the titles at 0 and 2; the widths are dropped, and so is
  // a title with no width after it.
  QStringList titles;
  for (int i = 0; i + 1 < parts.size(); i += 2) titles << parts[i].trimmed();
  return titles;
}

}  // namespace

// Finds a free name without regard to case, while the result keeps the case of the base. With
// "SPEED" and "Speed_1" taken, the base "Speed" gives "Speed_2".
QString MakeUniquePortName(const QStringList& taken, const QString& base) {
  QSet<QString> upper;
  for (const QString& t : taken) upper.insert(t.toUpper());
  // Tries the base itself and then the suffixes _1 to _999. When all of them are taken the result
  // is empty, which OnNewPort takes as a reason to skip that port.
  for (int i = 0; i < 1000; ++i) {
    const QString name = i == 0 ? base : QStringLiteral("%1_%2").arg(base).arg(i);
    if (!upper.contains(name.toUpper())) return name;
  }
  return {};
}

// ---- the rows' command item ----------------------------------------------------------------------

bool VCommandItemPortGroup_PortGroupList::IsPortGroupEntry(const VSelectionEntry& entry) {
  const ComPtr<IElement> object = entry.object ? ComPtr<IElement>(entry.object->GetObject()) : nullptr;
  return object && vmodel::TypeId(object.Get()) == kind::kPortGroup;
}

// The open command is shown as disabled for these rows, and Execute reports it as handled without
// doing anything, so it never reaches the base class. Other commands keep the base behaviour. The
// two methods must agree on the commands they single out.
bool VPortGroupTableItem::IsEnabled(unsigned id) { return id == cmd::kOpen ? false : VCommandItem::IsEnabled(id); }

bool VPortGroupTableItem::Execute(unsigned id, VWindowHandle parent) {
  return id == cmd::kOpen ? true : VCommandItem::Execute(id, parent);
}

bool VCommandItemPortGroup_PortGroupList::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildElementListMenu(menu, false);
  return true;
}

bool VCommandItemComponentType_PortGroupList::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildElementListMenu(menu, true);
  return true;
}

// ---- the port group page ------------------------------------------------------------------------

VPortGroupPropPage::VPortGroupPropPage(VNotifyParent* owner, int editorKind)
    : VTypedNestedPage(kTemplateId, QStringLiteral("Properties"), PgskPortGroupControls, owner, pctl::kNameEdit),
      editorKind_(editorKind) {
  // Only the end of editing is of interest here: OnNameKillFocus then decides whether a stored new
  // name has to be announced to others.
  if (auto* name = qobject_cast<QLineEdit*>(Control(pctl::kNameEdit)))
    connect(name, &QLineEdit::editingFinished, this, [this] { OnNameKillFocus(); });
  QTreeWidget* tree = Tree();
  tree->setHeaderHidden(false);
  tree->setHeaderLabels(PgsColumnTitles(ptext::kTreeColumns));
  tree->header()->resizeSection(0, 200);
  tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControlStates(); });
  // Nested members are read when an entry is first opened, so a deep hierarchy costs nothing until
  // the user looks into it.
  connect(tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { FillChildren(item); });
  newMenu_ = new QMenu(this);
  // The ECU editor makes sender and receiver ports only.
  std::vector<std::pair<int, int>> items = {{pcmd::kNewSender, 16345}, {pcmd::kNewReceiver, 16346}};
  if (editorKind_ == 0) {
    items.push_back({pcmd::kNewServer, 16725});
    items.push_back({pcmd::kNewClient, 16724});
  }
  for (const auto& [command, text] : items) {
    QAction* a = newMenu_->addAction(LoadResourceString(text));
    a->setData(command);
    // The init capture makes a copy of the structured binding, which cannot be captured by its
    // plain name before C++20. The copy also lets the action work after the loop's list is gone.
    connect(a, &QAction::triggered, this, [this, command = command] { OnNewPort(command); });
  }
  Reactions().OnClickedMenu(pctl::kCreateNew, newMenu_);
  SetReferenceButtonPictures(this, pctl::kCreateNew, pctl::kProperties);
  for (const auto& [id, handler] : {std::pair{pctl::kSelectExisting, &VPortGroupPropPage::OnSelectExisting},
                                    std::pair{pctl::kRemove, &VPortGroupPropPage::OnRemove},
                                    std::pair{pctl::kProperties, &VPortGroupPropPage::OnProperties}})
    Reactions().OnClicked(id, [this, handler = handler] { (this->*handler)(); });
  // What is registered is a member of this page, so it must be taken off again before the page
  // goes; the destructor does that.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(&listener_));
}

VPortGroupPropPage::~VPortGroupPropPage() { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(&listener_)); }

QTreeWidget* VPortGroupPropPage::Tree() const { return qobject_cast<QTreeWidget*>(Control(pctl::kMemberTree)); }

void VPortGroupPropPage::OnInitPage() {
  if (VPortGroupDlgData* d = Data())
    for (int id : {pctl::kSelectExisting, pctl::kRemove, pctl::kProperties, pctl::kCreateNew})
      if (QWidget* c = Control(id)) c->setToolTip(d->GetToolTipText(PageIndex(), id));
}

// The name kept here is the one others are taken to know already; OnNameKillFocus announces a
// stored name only when it differs. The full rebuild of the tree closes entries that were open.
bool VPortGroupPropPage::ToControls(VPortGroupDlgData& group, bool complete) {
  if (!complete) return true;
  announcedName_ = group.GetName();
  BuildTree(true);
  UpdateControlStates();
  return true;
}

// Makes an entry for a top-level member (removable) or for a member of a nested group (not
// removable). The caller hands the entry to the tree, which then owns it.
QTreeWidgetItem* VPortGroupPropPage::MakeEntry(const VPortGroupMember& m, bool removable) const {
  auto* item = new QTreeWidgetItem;
  item->setText(0, vmodel::ShortName(m.element.Get()));
  item->setIcon(0, PgsIconOf(m.element.Get()));
  item->setText(1, PgsContextText(m.context.Get()));
  if (vmodel::TypeId(m.context.Get()) == kind::kComponentPrototype) item->setIcon(1, PgsIconOf(m.context.Get()));
  // Keys are kept instead of object pointers, so an entry holds no model object alive. MemberOf
  // looks both objects up anew each time.
  item->setData(0, PgskElementRole, vmodel::Key(m.element.Get()));
  item->setData(0, PgskContextRole, vmodel::Key(m.context.Get()));
  item->setData(0, PgskRemovableRole, removable);
  // A group's own members come when it is opened.
  if (m.IsInnerGroup()) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  return item;
}

// Either part of the result may be null when its object has gone from the model since the entry
// was made. Callers test the kind or compare the member before they use it.
VPortGroupMember VPortGroupPropPage::MemberOf(QTreeWidgetItem* item) const {
  if (!item) return {};
  return {PgsByKey(item->data(0, PgskElementRole).toString()), PgsByKey(item->data(0, PgskContextRole).toString())};
}

bool VPortGroupPropPage::IsRemovable(QTreeWidgetItem* item) { return item && item->data(0, PgskRemovableRole).toBool(); }

// Brings the top level in line with the dialog data. A full build starts from an empty tree and so
// also renews texts and icons; a partial one keeps entries that are still members, with their old
// texts. Entries are taken out from the last to the first, so a removal does not shift the indexes
// still to be visited: with three entries the loop visits 2, 1, 0.
void VPortGroupPropPage::BuildTree(bool full) {
  VPortGroupDlgData* d = Data();
  QTreeWidget* tree = Tree();
  if (!tree) return;
  VWspReadAccess read;
  if (full || !d) tree->clear();
  if (!d) return;
  // Entries whose member went go; new members are added; the others stay with their expansion.
  for (int i = tree->topLevelItemCount(); i-- > 0;)
    if (!d->HasMember(MemberOf(tree->topLevelItem(i)))) delete tree->takeTopLevelItem(i);
  // Each member is compared with the entries by its model objects, element and context both. The
  // same inner group reached through two prototypes therefore gets two entries.
  for (const VPortGroupMember& m : d->GetMembers()) {
    bool shown = false;
    for (int i = 0; i < tree->topLevelItemCount() && !shown; ++i) shown = MemberOf(tree->topLevelItem(i)) == m;
    if (!shown) tree->addTopLevelItem(MakeEntry(m, true));
  }
}

// An entry that has children is not filled again, so opening it a second time adds no duplicates.
// Only one level is read per call; a nested group gets its own indicator from MakeEntry and is
// filled when it is opened in turn. Groups that refer to each other thus cannot cause endless
// reading.
void VPortGroupPropPage::FillChildren(QTreeWidgetItem* item) {
  if (!item || item->childCount() > 0) return;
  const VPortGroupMember m = MemberOf(item);
  VWspReadAccess read;
  // Only a group of a component type has members to show below it.
  if (vmodel::TypeId(m.element.Get()) != kind::kPortGroup || vmodel::TypeId(vmodel::Owner(m.element.Get()).Get()) != kind::kComponentType) {
    // Takes the expand mark away, since MakeEntry gave it to the inner group before it was known
    // whether there is anything to show.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
    return;
  }
  // The nested group belongs to another component type and has no dialog data here, so its members
  // come from the model. A port without an interface is left out.
  for (const VPortGroupMember& child : PgsStoredMembers(m.element.Get())) {
    if (child.IsOuterPort() && !PgsRefOf(child.element.Get(), Prop::PortInterface)) continue;
    // Not removable: the member belongs to the nested group, and the Remove button may only touch
    // the members of the group being edited.
    item->addChild(MakeEntry(child, false));
  }
  if (item->childCount() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void VPortGroupPropPage::UpdateControlStates() {
  VTypedNestedPage::UpdateControlStates();
  VPortGroupDlgData* d = Data();
  const bool editable = d && !d->IsReadOnly();
  const QList<QTreeWidgetItem*> selected = Tree() ? Tree()->selectedItems() : QList<QTreeWidgetItem*>();
  bool onePort = false;
  // Properties needs exactly one selected port; with two ports selected the button stays disabled.
  if (selected.size() == 1) {
    VWspReadAccess read;
    onePort = vmodel::TypeId(MemberOf(selected.front()).element.Get()) == kind::kPortPrototype;
  }
  // One removable entry in the selection is enough, because OnRemove passes over the others.
  const bool anyRemovable = std::any_of(selected.begin(), selected.end(), [](QTreeWidgetItem* i) { return IsRemovable(i); });
  const auto enable = [this](int id, bool on) {
    if (QWidget* c = Control(id)) c->setEnabled(on);
  };
  enable(pctl::kSelectExisting, editable);
  enable(pctl::kCreateNew, editable);
  enable(pctl::kRemove, editable && anyRemovable);
  // A port's properties open also in a read-only group.
  enable(pctl::kProperties, onePort);
  // Read-only instead of disabled, so the name can still be selected and copied.
  if (QLineEdit* name = Edit(pctl::kNameEdit)) name->setReadOnly(!editable);
}

// Common end of each action that changes the members. The partial rebuild keeps open entries open,
// and the buttons come last because the rebuild may have deleted selected entries.
void VPortGroupPropPage::MembersChanged() {
  OnControlChanged();
  BuildTree(false);
  UpdateControlStates();
}

void VPortGroupPropPage::OnSelectExisting() {
  VPortGroupDlgData* d = Data();
  // The group must exist in the model, because the selection dialog finds the owner and the
  // candidates through the stored element and would otherwise have nothing to list.
  if (!d || d->IsReadOnly() || !d->HasElement()) return;
  std::vector<ComPtr<IElement>> preselected;
  for (const VPortGroupMember& m : d->GetMembers()) preselected.push_back(m.element);
  VSelectPortGroupRefDlg select(d, preselected, this);
  if (select.DoModal() != IDOK || select.GetResult().empty()) return;
  // The dialog only adds: deselecting a current member there does not remove it. Members already
  // held may be among the results, and AddMember ignores them.
  for (const VPortGroupMember& m : select.GetResult())
    if (m.element && m.context) d->AddMember(m);
  MembersChanged();
}

void VPortGroupPropPage::OnRemove() {
  VPortGroupDlgData* d = Data();
  if (!d || d->IsReadOnly() || !Tree()) return;
  bool any = false;
  {
    VWspReadAccess read;
    // RemoveMember stands on the left of the "or", so it runs for every removable entry. With the
    // operands swapped, the first success would keep the remaining entries from being removed.
    for (QTreeWidgetItem* item : Tree()->selectedItems())
      if (IsRemovable(item)) any = d->RemoveMember(MemberOf(item)) || any;
  }
  if (any) MembersChanged();
}

void VPortGroupPropPage::OnProperties() {
  const QList<QTreeWidgetItem*> selected = Tree() ? Tree()->selectedItems() : QList<QTreeWidgetItem*>();
  if (selected.size() != 1) return;
  const ComPtr<IElement> port = MemberOf(selected.front()).element;
  if (vmodel::TypeId(port.Get()) != kind::kPortPrototype) return;
  // The last argument lets the port be edited only when the group itself is editable.
  RunPropertySheet(port.Get(), kind::kPortPrototype, this, nullptr, -1, Data() && !Data()->IsReadOnly());
  // A full build is needed because the sheet may have renamed the port; a partial one would keep
  // the entry with its old text.
  BuildTree(true);
  UpdateControlStates();
}

// Creates one port on the group's owner for each interface the user picks and makes each a member.
// The interfaces are collected first, so that the user gets a message instead of an empty choice
// when there is none.
void VPortGroupPropPage::OnNewPort(int command) {
  VPortGroupDlgData* d = Data();
  if (!d || d->IsReadOnly()) return;
  const ComPtr<IElement> owner = d->GetGroupOwner();
  const int ownerKind = vmodel::TypeId(owner.Get());
  if (ownerKind != kind::kComponentType && ownerKind != kind::kEcuSwComposition) return;
  const bool dataPort = command == pcmd::kNewSender || command == pcmd::kNewReceiver;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return;
  VDataItemSet candidates;
  {
    VWspReadAccess read;
    ComPtr<mr::objsrv::ICollection> all;
    if (FAILED(model->GetElementsOfKind(kind::kPortInterface, &all)) || !all) return;
    for (const ComPtr<IElement>& i : vmodel::Items(all.Get())) {
      QVariant k, service;
      i->GetProperty(Prop::InterfaceKind, &k);
      i->GetProperty(Prop::IsService, &service);
      // Service interfaces are never offered. Sender and receiver ports take interfaces of kind 1,
      // server and client ports those of kind 2.
      if (service.toBool() || k.toInt() != (dataPort ? 1 : 2)) continue;
      candidates.insert(VDataManager::WrapObject(i.Get()));
    }
  }
  if (candidates.empty()) {
    ShowInfoMessage(ptext::kNoInterfaces);
    return;
  }
  const VDataItemSet interfaces = ChooseDataItems(
      this, candidates, dataPort ? QStringLiteral("Select S/R Port Interface") : QStringLiteral("Select C/S Port Interface"), true);
  if (interfaces.empty()) return;
  // The new ports are made at once (the table's views show them), as members of the group.
  const bool provided = command == pcmd::kNewSender || command == pcmd::kNewServer;
  // Filled while the ports are made but broadcast only after the commit, so listeners are told of
  // no port that was reverted.
  VSmartPtr<VCreatePortPrototypeNotifyMessage> created(new VCreatePortPrototypeNotifyMessage);
  bool any = false;
  {
    VWspReadAccess read;
    QStringList taken;
    // The names already used by the owner's ports. Each new name is added below, so two chosen
    // interfaces that are both called "Speed" give the ports "Speed" and "Speed_1".
    for (const ComPtr<IElement>& p : vmodel::Children(owner.Get(), kind::kPortPrototype)) taken << vmodel::ShortName(p.Get());
    mr::objsrv::ChangeSetScope set(model.Get());
    try {
      for (const VSmartPtr<VDataItem>& chosen : interfaces) {
        const ComPtr<IElement> iface = chosen ? chosen->GetObject() : nullptr;
        const QString name = iface ? MakeUniquePortName(taken, vmodel::ShortName(iface.Get())) : QString();
        // An interface that cannot be resolved or finds no free name is skipped, and so is a port
        // that cannot be created; the others are still made.
        if (name.isEmpty()) continue;
        ComPtr<IElement> port;
        if (FAILED(owner->CreateChild(kind::kPortPrototype, name, provided ? 0 : 1, &port)) || !port) continue;
        // A port without its interface must not remain, so a failure here throws, and the handler
        // below reverts the whole change set, including the ports made before it.
        ThrowIfFailed(port->SetReference(Prop::PortInterface, iface.Get()));
        taken << name;
        d->AddMember({port, owner});
        created->AddItem(VDataManager::WrapObject(port.Get()), true);
        any = true;
      }
      // With no port made there is nothing to commit. A failed commit is treated the same way: the
      // set is reverted and nothing is broadcast.
      if (!any || FAILED(set.Commit())) {
        set.Revert();
        any = false;
      }
    } catch (const mr::com::ComError& e) {
      set.Revert();
      ReportComError(e);
      return;
    }
  }
  if (!any) return;
  // Comes before the broadcast, so the page has reported its change by the time OnNotify handles
  // the message. A page whose owner counts as unmodified would read the group again, and the
  // stored group does not have the new members yet.
  MembersChanged();
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(), VSmartPtr<VIMessage>(created.Get()));
}

void VPortGroupPropPage::OnNotify(const VSmartPtr<VIMessage>& message) {
  VPortGroupDlgData* d = Data();
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  // A hidden page ignores messages altogether, so it does not reload in the background.
  if (!d || !m || !isVisible()) return;
  const int type = message->GetTypeId();
  bool reload = false;
  VWspReadAccess read;
  // For these message types, ends included, one port or port group among the items is enough,
  // whoever owns it, since the tree also shows members of nested groups.
  if (type >= 101 && type <= 149) {
    for (const auto& [key, info] : m->GetItems()) {
      const int k = info && info->item ? info->item->GetTypeId() : -1;
      if (k == kind::kPortPrototype || k == kind::kPortGroup) reload = true;
    }
  } else if (type == VCreatePortPrototypeNotifyMessage().GetTypeId()) {
    // A new port matters only when it belongs to this group's owner; ports created on other owners
    // cause no reload.
    const ComPtr<IElement> owner = d->GetGroupOwner();
    for (const auto& [key, info] : m->GetItems()) {
      const ComPtr<IElement> port = info && info->item ? info->item->GetObject() : nullptr;
      if (port && owner && ModelObjectEqual(vmodel::Owner(port.Get()).Get(), owner.Get())) reload = true;
    }
  }
  if (!reload) return;
  // What the user changed and the view did not store yet stays: only a group without changes is
  // read again.
  if (IsOwnerModified()) {
    // The full build renews names and icons from the model while the pending members in the dialog
    // data stay.
    BuildTree(true);
    return;
  }
  // The false flag does not shorten the reading of members and PNC mappings; both are read anew.
  // If the load fails, the controls are not refreshed.
  if (d->Load(false)) Refresh();
}

// Tells other views of a renamed group once the new name is in the model. The name announced is
// the stored one, not the text in the edit field.
void VPortGroupPropPage::OnNameKillFocus() {
  VMerovanDataNestedPropSheet* sheet = GetNestedSheet();
  VPortGroupDlgData* d = Data();
  if (!sheet || sheet->IsRebuilding() || sheet->IsValidating() || !d || !d->HasElement()) return;
  // A modal sheet tells with its OK; input the view has not taken over yet is not announced.
  if (!sheet->IsModelessContext() || IsOwnerModified()) return;
  VWspReadAccess read;
  const QString stored = vmodel::ShortName(d->GetElement().Get());
  if (stored == announcedName_) return;
  // Remembered before the broadcast, so leaving the field again with the same name sends no second
  // message.
  announcedName_ = stored;
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(d->GetElement().Get());
  if (!item) return;
  VSmartPtr<VPropertyNotifyMessage> message(new VPropertyNotifyMessage(true));
  message->AddPropertyItem(item, true, true);
  GetNotifyManager()->Broadcast(VSmartPtr<VIListener>(&listener_), VSmartPtr<VIMessage>(message.Get()));
}

// ---- the PNC mapping page -----------------------------------------------------------------------

VPncMappingPropPage::VPncMappingPropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, QStringLiteral("Pnc Mapping"), PgskPncMappingControls, owner) {
  QTableWidget* list = List();
  // Stops the cells' text from being edited; the check boxes can still be toggled, as they depend
  // on the item flags.
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->horizontalHeader()->setStretchLastSection(true);
  // The signal also comes for changes made by the program, which is why filling_ guards each place
  // that writes cells.
  connect(list, &QTableWidget::cellChanged, this, [this](int row, int column) { OnItemChanged(row, column); });
}

QTableWidget* VPncMappingPropPage::List() const { return qobject_cast<QTableWidget*>(Control(pctl::kPncList)); }

bool VPncMappingPropPage::ToControls(VPortGroupDlgData& group, bool complete) {
  if (!complete) return true;
  VPortGroupDlgData* d = &group;
  QTableWidget* list = List();
  // While set, OnItemChanged ignores the cell changes made by filling the table. Without it, each
  // row would be handled as if the user had clicked it.
  filling_ = true;
  list->clearContents();
  // Three columns, or four with the predefined variants in between. The headings here and the
  // cells below must follow the same condition, or the PDU groups land under the wrong heading.
  QStringList columns{QString(), QStringLiteral("Pnc ID")};
  if (d->hasPredefinedVariants) columns << QStringLiteral("Predefined Variants");
  columns << QStringLiteral("PDU Groups");
  list->setColumnCount(int(columns.size()));
  list->setHorizontalHeaderLabels(columns);
  list->horizontalHeader()->resizeSection(0, 22);
  list->horizontalHeader()->resizeSection(1, 50);
  if (d->hasPredefinedVariants) list->horizontalHeader()->resizeSection(2, 100);
  list->setRowCount(0);
  VWspReadAccess read;
  // Row n of the table stands for entry n of GetPncMappings, and OnItemChanged relies on that to
  // find the mapping. Sorting the table or skipping a row here would make a click change another
  // mapping.
  for (const auto& m : d->GetPncMappings()) {
    const int row = list->rowCount();
    list->insertRow(row);
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    check->setCheckState(m.mapped ? Qt::Checked : Qt::Unchecked);
    list->setItem(row, 0, check);
    QVariant id;
    m.mapping->GetProperty(Prop::PncIdentifier, &id);
    // Counts on through the optional column: the PDU groups land in column 3 with predefined
    // variants and in column 2 without.
    int column = 1;
    list->setItem(row, column++, new QTableWidgetItem(QString::number(id.toLongLong())));
    if (d->hasPredefinedVariants)
      list->setItem(row, column++, new QTableWidgetItem(VPortGroupDlgData::GetPredefinedVariantsText(m.mapping.Get())));
    list->setItem(row, column, new QTableWidgetItem(VPortGroupDlgData::GetPduGroupsText(m.mapping.Get())));
  }
  filling_ = false;
  return true;
}

// Passes a toggled check box on to the dialog data; the reference itself is made or deleted when
// the group is stored.
void VPncMappingPropPage::OnItemChanged(int row, int column) {
  VPortGroupDlgData* d = Data();
  if (filling_ || column != 0 || !d) return;
  QTableWidgetItem* check = List()->item(row, 0);
  const std::vector<VPortGroupDlgData::PncMapping> mappings = d->GetPncMappings();
  if (!check || row < 0 || row >= int(mappings.size())) return;
  const auto& mapping = mappings[size_t(row)];
  const bool on = check->checkState() == Qt::Checked;
  // A read-only group keeps its mappings as they are.
  if (d->IsReadOnly()) {
    // Setting the box back would raise the signal again, so the guard is set around it. The former
    // value is restored instead of plain false, so an outer guard would stay in force.
    const bool saved = std::exchange(filling_, true);
    check->setCheckState(mapping.mapped ? Qt::Checked : Qt::Unchecked);
    filling_ = saved;
    return;
  }
  // The signal does not tell what changed in the cell. Without this test, a change other than the
  // check state would also report the group as modified.
  if (on == mapping.mapped) return;
  d->SetPncMappingChecked(mapping.item.Get(), on);
  OnControlChanged();
}

// ---- the sheet ----------------------------------------------------------------------------------

VPortGroupNestedPropSheet::VPortGroupNestedPropSheet(VNotifyParent* owner, int editorKind)
    : VMerovanDataNestedPropSheet(owner),
      groupPage_(new VPortGroupPropPage(owner, editorKind)),
      pncPage_(new VPncMappingPropPage(owner)),
      description_(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)) {
  SetNotifyProperties(true);
}

// Besides removing the pages, this adds the ones that fit the current data. The PNC page appears
// only when the configuration names an ECU project, so the pages must be set up anew when the data
// changes. Without port group data the sheet stays empty and the result is false.
bool VPortGroupNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  auto* group = DataAs<VPortGroupDlgData>();
  if (!group) return false;
  AddNestedPage(groupPage_);
  if (group->HasEcuProject()) AddNestedPage(pncPage_);
  AddNestedPage(description_);
  return true;
}

// ---- the selection of new members ---------------------------------------------------------------

namespace {

// The check boxes' states for the whole run of the program.
struct PgsSelectStates {
  bool onlyPorts = false, wholeHierarchy = false, unusedOnly = true;
};
// One object shared by all selection dialogs: read when a dialog opens, written when it ends with
// OK, and put back to the defaults by ResetStates.
PgsSelectStates& PgsStates() {
  static PgsSelectStates states;
  return states;
}

constexpr VControlSpec PgskSelectControls[] = {
    {0, VCtl::Label, "Port Group:", 0, 0},
    {VSelectPortGroupRefDlg::kGroupName, VCtl::ReadOnlyEdit, "", 0, 1, 2, kAnchorStretchX},
    {0, VCtl::Label, "Text:", 1, 0},
    {VSelectPortGroupRefDlg::kFilterText, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
    {VSelectPortGroupRefDlg::kFilter, VCtl::Button, "Filter", 1, 2, 1, kAnchorMoveX},
    {VSelectPortGroupRefDlg::kList, VCtl::ReportList, "", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {VSelectPortGroupRefDlg::kOnlyPorts, VCtl::Check, "Show only ports of the component", 3, 0, 3, kAnchorMoveY},
    {VSelectPortGroupRefDlg::kWholeHierarchy, VCtl::Check, "Show port groups of whole hierarchy", 4, 0, 3, kAnchorMoveY},
    {VSelectPortGroupRefDlg::kUnusedOnly, VCtl::Check, "Show unused only", 5, 0, 3, kAnchorMoveY},
};

// A port may join a group when its interface is an application interface of data or operations.
bool PgsIsCandidatePort(IElement* port) {
  // A port without an interface is no candidate. Interface kinds 3, 4 and 5 and service interfaces
  // are refused; kinds 1 and 2, which OnNewPort offers, pass.
  const ComPtr<IElement> iface = PgsRefOf(port, Prop::PortInterface);
  if (!iface) return false;
  QVariant k, service;
  iface->GetProperty(Prop::InterfaceKind, &k);
  iface->GetProperty(Prop::IsService, &service);
  return !service.toBool() && k.toInt() != 3 && k.toInt() != 4 && k.toInt() != 5;
}

// An ECU composition always counts. A component type counts only when its component kind can be
// read and is that of a composition. The kind test comes first, so the property is read only on a
// component type.
bool PgsIsComposition(IElement* owner) {
  const int k = vmodel::TypeId(owner);
  if (k == kind::kEcuSwComposition) return true;
  QVariant v;
  return k == kind::kComponentType && SUCCEEDED(owner->GetProperty(Prop::ComponentKind, &v)) &&
         v.toInt() == kind::kCompositionKind;
}

// The groups of the types of the prototypes inside the composition, and (deep) those further down.
void PgsCollectGroups(IElement* composition, VPortGroupMembers* out, bool deep, int depth = 0) {
  // Bounds the recursion, which would not end if a composition contained itself through its
  // prototypes. Depths 0 to 32 are read.
  if (depth > 32) return;
  for (const ComPtr<IElement>& prototype : vmodel::Children(composition, kind::kComponentPrototype)) {
    const ComPtr<IElement> type = PgsRefOf(prototype.Get(), Prop::ComponentType);
    if (!type) continue;
    // The shallow run takes the groups of depth 0 and goes no further; the deep run leaves out
    // depth 0 and takes what lies below, so the two lists can be shown together. If the owner
    // holds prototype a, whose type holds prototype b, the shallow run gives the groups reached
    // through a and the deep run those reached through b.
    if (!deep || depth > 0)
      for (const ComPtr<IElement>& g : vmodel::Children(type.Get(), kind::kPortGroup)) out->push_back({g, prototype});
    if (deep && PgsIsComposition(type.Get())) PgsCollectGroups(type.Get(), out, deep, depth + 1);
  }
}

}  // namespace

VSelectPortGroupRefDlg::VSelectPortGroupRefDlg(VPortGroupDlgData* group, const std::vector<ComPtr<IElement>>& preselected,
                                               QWidget* parent)
    : VTableDialog(10150, QStringLiteral("Select Port Prototypes"), PgskSelectControls, VDlgButtons::OkCancel, parent),
      group_(group),
      preselected_(preselected) {
  VAdvancedListCtrl* list = List();
  const QStringList titles = PgsColumnTitles(ptext::kSelectColumns);
  for (int i = 0; i < titles.size(); ++i) list->InsertColumn(i, titles[i], 200);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->SetImageList(GetSharedImageLists().main);
  // Each option and the Filter button fill the list anew from the current state of the controls;
  // the candidates themselves are not read again.
  for (int id : {kOnlyPorts, kWholeHierarchy, kUnusedOnly, kFilter}) OnClicked(id, [this] { FillList(true); });
  if (auto* filter = ControlAs<QLineEdit>(kFilterText)) filter->installEventFilter(this);
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

VAdvancedListCtrl* VSelectPortGroupRefDlg::List() const { return ControlAs<VAdvancedListCtrl>(kList); }

void VSelectPortGroupRefDlg::ResetStates() { PgsStates() = PgsSelectStates(); }

// Reads the candidates once, when the dialog opens, into three lists that Filter combines. They
// stay empty when the group is not in the model yet or its owner is of another kind.
void VSelectPortGroupRefDlg::LoadCandidates() {
  current_.clear();
  ports_.clear();
  directGroups_.clear();
  deeperGroups_.clear();
  if (!group_ || !group_->HasElement()) return;
  VWspReadAccess read;
  const ComPtr<IElement> owner = vmodel::Owner(group_->GetElement().Get());
  const int ownerKind = vmodel::TypeId(owner.Get());
  if (ownerKind != kind::kComponentType && ownerKind != kind::kEcuSwComposition) return;
  // The members as stored. One that was put in but is not stored yet still counts as unused here;
  // picking it again does no harm, as AddMember keeps each member once.
  current_ = PgsStoredMembers(group_->GetElement().Get());
  for (const ComPtr<IElement>& port : vmodel::Children(owner.Get(), kind::kPortPrototype))
    if (PgsIsCandidatePort(port.Get())) ports_.push_back({port, owner});
  // Any other component type has no inner prototypes to search, so its own ports are the only
  // candidates.
  if (!PgsIsComposition(owner.Get())) return;
  PgsCollectGroups(owner.Get(), &directGroups_, false);
  PgsCollectGroups(owner.Get(), &deeperGroups_, true);
}

// Compares without regard to case by turning both pattern and name to upper case. Text without a
// wildcard is searched for anywhere in the name: "speed" becomes "*SPEED*", while "sp*" becomes
// "SP*" and matches only at the start. Empty text lets every name through.
VPortGroupMembers VSelectPortGroupRefDlg::Filter(bool onlyPorts, bool wholeHierarchy, bool unusedOnly,
                                                 const QString& text) const {
  QString pattern = text.toUpper();
  if (!pattern.isEmpty() && !HasUnescapedWildcard(pattern)) pattern = QStringLiteral("*") + pattern + QStringLiteral("*");
  const VWildcardPatternList patterns(pattern, QString());
  VPortGroupMembers out;
  const auto take = [&](const VPortGroupMembers& from) {
    for (const VPortGroupMember& m : from) {
      // Used means the same element and the same context: a group that is a member through one
      // prototype is still offered through another.
      if (unusedOnly && std::find(current_.begin(), current_.end(), m) != current_.end()) continue;
      if (!pattern.isEmpty() && !patterns.Matches(vmodel::ShortName(m.element.Get()).toUpper())) continue;
      out.push_back(m);
    }
  };
  take(ports_);
  // The option for ports only wins over the one for the whole hierarchy, which has no effect while
  // the former is set.
  if (!onlyPorts) {
    take(directGroups_);
    if (wholeHierarchy) take(deeperGroups_);
  }
  return out;
}

void VSelectPortGroupRefDlg::OnInitDialog() {
  if (auto* b = ControlAs<QCheckBox>(kOnlyPorts)) b->setChecked(PgsStates().onlyPorts);
  if (auto* b = ControlAs<QCheckBox>(kWholeHierarchy)) b->setChecked(PgsStates().wholeHierarchy);
  if (auto* b = ControlAs<QCheckBox>(kUnusedOnly)) b->setChecked(PgsStates().unusedOnly);
  if (auto* e = ControlAs<QLineEdit>(kGroupName)) e->setText(group_ ? group_->GetName() : QString());
  LoadCandidates();
  FillList(false);
}

// On opening, the options come from the remembered states; after that they come from the controls,
// which may differ from those states until OK.
void VSelectPortGroupRefDlg::FillList(bool fromControls) {
  VWaitCursor wait;
  const auto checked = [this](int id, bool stored) {
    auto* b = ControlAs<QCheckBox>(id);
    return b ? b->isChecked() : stored;
  };
  const bool onlyPorts = fromControls ? checked(kOnlyPorts, false) : PgsStates().onlyPorts;
  const bool whole = fromControls ? checked(kWholeHierarchy, false) : PgsStates().wholeHierarchy;
  const bool unused = fromControls ? checked(kUnusedOnly, true) : PgsStates().unusedOnly;
  const QString text = ControlAs<QLineEdit>(kFilterText) ? ControlAs<QLineEdit>(kFilterText)->text() : QString();
  VAdvancedListCtrl* list = List();
  list->DeleteAllItems();
  rows_.clear();
  VWspReadAccess read;
  for (const VPortGroupMember& m : Filter(onlyPorts, whole, unused, text)) {
    const bool port = vmodel::TypeId(m.element.Get()) == kind::kPortPrototype;
    const QString context = port ? QStringLiteral("-") : PgsContextText(m.context.Get());
    // An inner group whose prototype has no resolvable type gives an empty text and is left out of
    // the list and of rows_.
    if (context.isEmpty()) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, vmodel::ShortName(m.element.Get()), false,
                                          GetElementImageIndex(m.element.Get()));
    list->InsertOrSetItem(row, 1, context);
    // The index into rows_ goes with the list row, because the sorting below moves rows while
    // rows_ keeps its order. It must be taken before the member is appended: the first row gets 0.
    list->SetItemData(row, int(rows_.size()));
    rows_.push_back(m);
  }
  list->SortByColumn(0, true);
  // Marks the group's present members after sorting, when the row numbers are final. Only the
  // element is compared, so a group reached through several prototypes is marked in each of its
  // rows.
  for (int r = 0; r < list->GetItemCount(); ++r) {
    const int index = list->GetItemData(r).toInt();
    if (index < 0 || index >= int(rows_.size())) continue;
    for (const ComPtr<IElement>& e : preselected_)
      if (e && ModelObjectEqual(e.Get(), rows_[size_t(index)].element.Get())) SelectAndShowListItem(list, r);
  }
}

bool VSelectPortGroupRefDlg::eventFilter(QObject* watched, QEvent* event) {
  // Enter in the filter text filters; the dialog stays open.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      FillList(true);
      // Reports the key as handled, so it goes no further and cannot set off the dialog's default
      // button.
      return true;
    }
  }
  return VTableDialog::eventFilter(watched, event);
}

void VSelectPortGroupRefDlg::OnOK() {
  result_.clear();
  // Goes from the selected row through its item data to rows_, as the row number alone says
  // nothing after sorting.
  for (int r : List()->GetSelectedRows()) {
    const int index = List()->GetItemData(r).toInt();
    if (index >= 0 && index < int(rows_.size())) result_.push_back(rows_[size_t(index)]);
  }
  // The options are remembered only here, so leaving the dialog with Cancel keeps the earlier
  // ones.
  PgsStates().onlyPorts = ControlAs<QCheckBox>(kOnlyPorts)->isChecked();
  PgsStates().wholeHierarchy = ControlAs<QCheckBox>(kWholeHierarchy)->isChecked();
  PgsStates().unusedOnly = ControlAs<QCheckBox>(kUnusedOnly)->isChecked();
  VTableDialog::OnOK();
}
