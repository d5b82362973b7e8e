/*
 * Shows the ports of a component type, or of an ECU composition, in a list with the selected
 * port's own sheet nested beside it, and carries the dialog data that loads, checks and stores the
 * composition. For a component type each action reaches the model at once and the list is then
 * read again from the model. For a composition the listed data is what counts: new ports are
 * adopted into it and removed ones are deleted when the sheet stores. Whatever changes the
 * selection or reads the model first goes through CommitShownPort, so that typed input is written
 * or its refusal keeps the port shown. Deletion is the exception and drops that input.
 */
#include "dialogs/ports/port_list_pages.h"

#include <memory>

#include "platform/objsrv/model_names.h"
#include "dialogs/ports/service_interface_selection.h"
#include "util_model/workspace_file_source.h"
#include "dialogs/signals/signals_strings.h"
#include "dialogs/signals/ecu_composition_pages.h"
#include "dialogs/framework/description_page.h"
#include "app/project_assistant.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "core/object/neighbours/window_foundation.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "core/constants/workspace_option_keys.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/ports/port_strings.h"
#include "dialogs/framework/select_dialog.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace plc = port_list_ctl;

namespace {

// The list stands left of the buttons' row; the page lays both out itself.
constexpr VControlSpec kPortListPageControls[] = {
    {plc::kList, VCtl::NotifyList, "", 0, 0, 1, kAnchorStretchY},
    {nested_page::kSheetFrame, VCtl::Frame, "", 0, 1, 1, kAnchorStretchX | kAnchorStretchY, {}, 0, 2},
};

// The owner's field of the ports a page lists: an ECU composition's, or a component type's of
// the category.
VChildListAccess PortListOf(int category, bool ecu) {
  // Both values are captured by copy because the accessor runs after this function has returned.
  // It answers null for dialog data of another type, and the callers of Field() and PortField()
  // test for that.
  return [category, ecu](VDialogData* data) -> VChildList* {
    if (ecu) {
      auto* composition = dynamic_cast<VECUCompositionDlgData*>(data);
      return composition ? &composition->ports : nullptr;
    }
    auto* type = dynamic_cast<VComponentTypeDlgData*>(data);
    return type ? &type->PortList(category) : nullptr;
  };
}

}  // namespace

// An ECU composition has one undivided port field, so the category becomes 0 both for the field
// accessor and for category_. Methods that switch on category_ test ecu_ first where the
// composition needs its own rule.
VPortPrototypeListPropPage_AR4::VPortPrototypeListPropPage_AR4(VSmartPtr<VDialogData> owner, int category, bool ecu)
    : VPrototypeListPage(std::move(owner), plc::kTemplate,
                         LoadResourceString(category == 1   ? component_text::kServicePorts
                                            : category == 2 ? component_text::kCalibrationPorts
                                                            : component_text::kApplicationPorts),
                         PortListOf(ecu ? 0 : category, ecu), std::span<const VControlSpec>(kPortListPageControls)),
      category_(ecu ? 0 : category),
      ecu_(ecu) {
  // Several rows can be selected at once: delete, copy and the menu commands act on all of them,
  // while the nested sheet and the properties need exactly one.
  if (VSelectionNotifyListCtrl* list = List()) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setRootIsDecorated(false);
    list->InsertColumn(0, tr("Name"), 200);
    list->setMinimumWidth(200);
    // The sort header replaces the list's own: the name column fills the list after it.
    list->AttachSortHeader();
    list->header()->setStretchLastSection(true);
    connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnProperties(); });
  }
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  for (const auto& [id, text] :
       {std::pair{plc::kNew, "New"}, std::pair{plc::kDelete, "Delete"}, std::pair{plc::kCopy, "Copy"}})
    buttons->addWidget(MakeControlButton(this, id, QString::fromLatin1(text)));
  buttons->addStretch(1);
  // The button row goes under the first column. The stretch factors share the width 2 to 5: of
  // 1400 pixels the list gets about 400 and the port's sheet about 1000, as far as the minimum
  // widths allow.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    grid->addLayout(buttons, 1, 0);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 5);
  }
  // The number returned here is what ShowSelectedPort passes to SelectSheet to show a port; 0
  // stands for no sheet. The sheet has to be added before its minimum size can be read for the
  // frame.
  portSheet_ = AddSheet(new VPortPrototypeNestedPropSheet(this));
  // The sheets lie over the frame outside its layout: the frame keeps room for the port's.
  if (QWidget* frame = Control(nested_page::kSheetFrame))
    frame->setMinimumSize(Sheet(portSheet_)->minimumSize().expandedTo(QSize(380, 0)));
  // The menu is a child of the page and goes with it. It opens from the New button, whose click
  // has no handler of its own.
  newMenu_ = new QMenu(this);
  QAction* fromInterface = newMenu_->addAction(tr("From Port Interface..."));
  fromInterface->setData(plc::kNewFromInterface);
  fromInterface->setStatusTip(tr("Create new Port Prototype from Port Interface"));
  connect(fromInterface, &QAction::triggered, this, [this] { OnNewFromPortInterface(); });
  QAction* fromBlueprint = newMenu_->addAction(tr("From Blueprint..."));
  fromBlueprint->setData(plc::kNewFromBlueprint);
  fromBlueprint->setStatusTip(tr("Create new Port Prototype from Blueprint"));
  connect(fromBlueprint, &QAction::triggered, this, [this] { OnNewFromBlueprint(); });
  Reactions().OnClickedMenu(plc::kNew, newMenu_);
  Reactions().OnClicked(plc::kDelete, [this] { OnDelete(); });
  Reactions().OnClicked(plc::kCopy, [this] { OnCopy(); });
}

// Narrows the general child list to the port list, which can load and be read as ports. Null when
// the dialog data has no such field.
VPortList* VPortPrototypeListPropPage_AR4::PortField() const { return dynamic_cast<VPortList*>(Field()); }

// Hands out a reference, to a shared empty list if there is no field, so callers can loop without
// a test. The reference follows the live field: a load or a removal changes what it shows, so
// whatever must outlast one has to be copied first, as RunListCommand does with the names.
const VPortList::List& VPortPrototypeListPropPage_AR4::Ports() const {
  static const VPortList::List none;
  const VPortList* field = PortField();
  return field ? field->Get() : none;
}

// Rows whose port has no element yet are left out, as there is nothing in the model to act on. The
// owner goes along as each entry's context. Null when no row remains, which CreateListMenuItem
// takes as the sign to fall back to the owner.
VSmartPtr<VCommandItem> VPortPrototypeListPropPage_AR4::CreateCommandItem() const {
  if (!List()) return nullptr;
  VSelection rows;
  for (int r : List()->GetSelectedRows())
    if (VPortPrototypeDlgData* port = RowPort(r); port && port->HasElement())
      rows.emplace_back(GetDataManager()->CreateTypedDataItem(port->GetElement().Get()), nullptr, OwnerItem());
  if (rows.empty()) return nullptr;
  if (ecu_) return new VCommandItemPortPrototype_ECUStructureDesignListView(rows, true);
  return new VCommandItemPortPrototype_PortPrototypeList(rows, category_);
}

VSmartPtr<VCommandItem> VPortPrototypeListPropPage_AR4::CreateCommandItem(const VSelection&) {
  // The component types' pages act on their rows themselves.
  return ecu_ ? CreateCommandItem() : nullptr;
}

// Chooses what the list's menu acts on: the selected rows if there are some, otherwise the
// component type itself, so that a paste is possible in an empty list. An ECU composition gets
// null here because its menu comes from the base page.
VSmartPtr<VCommandItem> VPortPrototypeListPropPage_AR4::CreateListMenuItem() const {
  if (ecu_) return nullptr;
  if (VSmartPtr<VCommandItem> rows = CreateCommandItem()) return rows;
  const VSmartPtr<VDataItem> owner = OwnerItem();
  if (!owner) return nullptr;
  return new VCommandItemComponentType_PortPrototypeList(owner, category_);
}

// "Show In..." takes one element, so with several rows selected the first one counts; without a
// usable row it is the owner.
VSmartPtr<VDataItem> VPortPrototypeListPropPage_AR4::ListShowInItem() const {
  if (List())
    if (VPortPrototypeDlgData* port = RowPort(List()->GetFirstSelectedRow()); port && port->HasElement()) {
      VWspReadAccess access;
      return GetDataManager()->CreateTypedDataItem(port->GetElement().Get());
    }
  return OwnerItem();
}

// Answers for the menu and for RunListCommand alike. Show In, Delete and Paste are decided here
// because they don't depend on the row item; everything else is asked of the item for the current
// selection, and no item means disabled.
bool VPortPrototypeListPropPage_AR4::IsListCommandEnabled(int id) const {
  if (id >= nested_page::kShowInFirst && id <= nested_page::kShowInLast) return bool(ListShowInItem());
  // As the Delete button is for the rows selected now.
  if (id == int(cmd::kDelete)) {
    const QWidget* button = Control(plc::kDelete);
    return List() && !List()->GetSelectedRows().isEmpty() && button && button->isEnabled();
  }
  // A paste goes into the component type whether or not rows are selected, so a temporary item for
  // the owner is asked instead of the row item.
  if (id == int(cmd::kPaste)) {
    const VSmartPtr<VDataItem> owner = OwnerItem();
    return owner && !GetDlgData()->IsReadOnly() &&
           VCommandItemComponentType_PortPrototypeList(owner, category_).IsEnabled(cmd::kPaste);
  }
  VSmartPtr<VCommandItem> item = CreateListMenuItem();
  return item && item->IsEnabled(unsigned(id));
}

// Checks the command again itself, so a caller need not have asked before. Show In and Delete
// return before the commit below: the first changes nothing, and the second throws the shown
// port's input away.
void VPortPrototypeListPropPage_AR4::RunListCommand(int id) {
  if (!IsListCommandEnabled(id)) return;
  if (id >= nested_page::kShowInFirst && id <= nested_page::kShowInLast) {
    if (VSmartPtr<VCommandItem> item = CreateListMenuItem())
      item->ShowIn(int(item->GetShowInSource()), unsigned(id), ListShowInItem(), nullptr);
    return;
  }
  if (id == int(cmd::kDelete)) {
    OnDelete();
    return;
  }
  // What the user typed into the shown port goes with it first; input it refuses keeps it shown.
  if (!CommitShownPort()) return;
  // Only these two need the list to be read again afterwards. The paste also needs the owner's
  // item even while rows are selected, for the same reason as in IsListCommandEnabled.
  const bool changesPorts = id == int(cmd::kPaste) || id == int(port_cmd::kFlipDirection);
  VSmartPtr<VCommandItem> item = id == int(cmd::kPaste)
                                     ? VSmartPtr<VCommandItem>(new VCommandItemComponentType_PortPrototypeList(OwnerItem(), category_))
                                     : CreateListMenuItem();
  if (!item) return;
  // The names are copied now because the reload below replaces the ports. Comparing names
  // afterwards finds what was pasted: with A and B before and A, B, C, D after, the loop ends on D
  // and selects it. A flip adds no name, so the selection that DataToControls restores stays.
  const QStringList before = [this] {
    QStringList names;
    for (const VSmartPtr<VPortPrototypeDlgData>& port : Ports()) names << port->GetName();
    return names;
  }();
  try {
    // A model error is reported and does not end the method: the list is still read again below,
    // since part of the change may already have been made.
    item->Execute(unsigned(id), this);
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
  }
  if (!changesPorts) return;
  // The model changed under the page: the list reads it again, a pasted port selected.
  QString added;
  DataToControls(true);
  for (const VSmartPtr<VPortPrototypeDlgData>& port : Ports())
    if (!before.contains(port->GetName())) added = port->GetName();
  if (!added.isEmpty()) SelectPortByName(added);
  ShowSelectedPort();
  OnControlChanged();
}

// Accepting the event first keeps it from travelling on to the parent. A click beside the list, on
// the buttons or the nested sheet, then opens nothing from here.
void VPortPrototypeListPropPage_AR4::contextMenuEvent(QContextMenuEvent* event) {
  if (ecu_) {
    VPrototypeListPage::contextMenuEvent(event);
    return;
  }
  event->accept();
  QWidget* at = childAt(event->pos());
  if (!List() || !at || (at != List() && !List()->isAncestorOf(at))) return;
  VSmartPtr<VCommandItem> item = CreateListMenuItem();
  if (!item) return;
  // One callback serves two purposes: a code other than 0 asks whether the entry is enabled, and 0
  // runs it.
  RunCommandItemMenu(this, item.Get(), ListShowInItem(), event->globalPos(), [this](int id, int code) {
    if (code != 0) return IsListCommandEnabled(id);
    RunListCommand(id);
    return true;
  });
}

// Besides giving the typed data, this is the test for how changes are kept: null means the model
// is written at once, anything else means the sheet's store does it.
VECUCompositionDlgData* VPortPrototypeListPropPage_AR4::Composition() const {
  return ecu_ ? DataAs<VECUCompositionDlgData>() : nullptr;
}

VSmartPtr<VDataItem> VPortPrototypeListPropPage_AR4::OwnerItem() const {
  if (!GetDlgData() || !GetDlgData()->HasElement()) return nullptr;
  return GetDataManager()->CreateTypedDataItem(GetDlgData()->GetElement().Get());
}

// Replaces the port data objects of a component type, so pointers to them, including the one the
// nested sheet shows, must be dropped before the call. DataToControls takes the sheet off first
// for this reason.
void VPortPrototypeListPropPage_AR4::LoadPorts() {
  // An ECU composition's page shows its dialog data's ports: one deleted here stays out until
  // the sheet stores.
  VPortList* field = Composition() ? nullptr : PortField();
  if (!field) return;
  if (!GetDlgData()->HasElement()) {
    field->Clear();
    return;
  }
  // A component type's ports are written at once: the list is the model's.
  VWspReadAccess access;
  field->Load(GetDlgData().Get(), GetDlgData()->GetElement().Get(), !GetDlgData()->IsReadOnly());
}

// Needed because LoadPorts leaves a composition's list alone, so a port stored a moment ago would
// not appear in it. For a component type this does nothing; the next reload finds the port in the
// model.
void VPortPrototypeListPropPage_AR4::AdoptNewPort(VPortPrototypeDlgData* stored) {
  VECUCompositionDlgData* composition = Composition();
  if (!composition || !stored || !stored->HasElement()) return;
  // The composition keeps the port as the model now holds it.
  VWspReadAccess access;
  if (VSmartPtr<VPortPrototypeDlgData> data =
          composition->ports.ReadChild(composition, stored->GetElement().Get(), !GetDlgData()->IsReadOnly()))
    composition->ports.Add(VSmartPtr<VDialogData>(data.Get()));
}

// Each row is tied to its port's data and not to a position in Ports(). After the sort the two
// orders may differ, so a row number must go through RowPort and not be used as an index into
// Ports().
void VPortPrototypeListPropPage_AR4::FillList() {
  if (!List()) return;
  DeselectAllListItems(List());
  List()->DeleteAllItems();
  for (const VSmartPtr<VPortPrototypeDlgData>& port : Ports()) child_rows::Append(List(), port.Get(), port->GetName());
  List()->SortByColumn(0, true);
}

// Null without a list or when the row's data is no port; the callers test for it.
VPortPrototypeDlgData* VPortPrototypeListPropPage_AR4::RowPort(int row) const {
  return List() ? dynamic_cast<VPortPrototypeDlgData*>(ChildOfRow(row)) : nullptr;
}

// Rebuilds the whole page from the data, and only for a complete update. Input still in the nested
// sheet does not survive this, which is why the commands that reload after copying, pasting or
// editing commit the shown port beforehand.
bool VPortPrototypeListPropPage_AR4::DataToControls(bool complete) {
  if (!complete || !GetDlgData()) return true;
  const int keep = List() ? List()->GetFirstSelectedRow() : -1;
  // The shown port is read again with the others.
  SelectSheet(0, nullptr);
  LoadPorts();
  FillList();
  // Keeps the selection at the same position and moves it up if the list got shorter: position 4
  // with three rows left becomes 2. With nothing selected before, -1 becomes 0 and the first row
  // is selected.
  if (List() && List()->GetItemCount() > 0) SelectAndShowListItem(List(), std::clamp(keep, 0, List()->GetItemCount() - 1));
  UpdateButtons();
  ShowSelectedPort();
  return true;
}

// The ports are written when the user acts on them; what is left is the shown port's input.
bool VPortPrototypeListPropPage_AR4::ControlsToData(bool) { return CommitShownPort(); }

// False means that there is no list or that the shown port's input was refused; a name that is not
// found still gives true and leaves no row selected. The comparison respects case, so "Port" does
// not select "port".
bool VPortPrototypeListPropPage_AR4::SelectPortByName(const QString& name) {
  if (!List()) return false;
  // As when the user clicks another row: the port shown takes the input made on it first, and
  // input it refuses keeps it shown.
  if (!CommitShownPort()) return false;
  DeselectAllListItems(List());
  for (int r = 0; r < List()->GetItemCount(); ++r)
    if (QString::compare(List()->GetItemText(r, 0), name, Qt::CaseSensitive) == 0) {
      SelectAndShowListItem(List(), r);
      break;
    }
  UpdateButtons();
  return true;
}

// Brings the nested sheet's input into the port's data, checks it, and writes it to the model.
// True means that the caller may go on, also when no port is shown; false means that the port must
// stay shown, the user having been told or led to the control. Most actions on this page depend on
// that answer.
bool VPortPrototypeListPropPage_AR4::CommitShownPort() {
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  auto* port = shown ? shown->DataAs<VPortPrototypeDlgData>() : nullptr;
  // While a commit is running, a second request is answered with true at once; without this the
  // page change below could start the same commit again from inside itself.
  if (!port || committing_) return true;
  // Bringing this page to the front below asks the page in front to let go, which may ask here
  // again.
  const QScopedValueRollback<bool> guard(committing_, true);
  if (!shown->CommitAndValidate()) {
    // The nested sheet focused the control that refused; the user must see it.
    if (VMerovanDataPropSheet* sheet = GetSheet(); sheet && sheet->GetActiveIndex() != sheet->GetPageIndex(this)) {
      // The tab control's signals are held back while its index changes, so that the switch does
      // not start the usual page change. The sheet therefore has to be told of the new page
      // separately, and both calls use the same index.
      const QSignalBlocker block(sheet->TabControl());
      sheet->TabControl()->setCurrentIndex(sheet->GetPageIndex(this));
      sheet->SetActivePage(sheet->GetPageIndex(this));
    }
    return false;
  }
  // Such a port has passed its input checks, but there is nothing to write, so the selection may
  // move on.
  if (port->IsReadOnly() || !port->HasElement()) return true;
  // Beside a list in an editor the nested sheet leaves the port's checks to this store, which
  // runs as the user types: a name the port cannot take (one another port has) is told and kept,
  // and nothing of the input is written. The other checks wait for a sheet's OK, as a port
  // without an interface may be left for another row.
  if (shown->IsModelessContext()) {
    // ValidateName gives -1 for an acceptable name and otherwise the id of the control to return
    // to. The read access ends with the try block, before the control is activated.
    int invalid = -1;
    try {
      VWspReadAccess read;
      invalid = port->ValidateName();
    } catch (const mr::com::ComError& e) {
      ShowErrorMessage(dlg_text::kStoreFailed, {port->GetKindCaption(), e.ErrorMessage()});
      return false;
    }
    if (invalid != -1) {
      shown->ActivateControl(invalid);
      return false;
    }
  }
  // The old name has to be read from the model before the store, because the port's data already
  // holds the typed name and afterwards the model holds it too.
  const QString before = [&] {
    QString name;
    VWspReadAccess access;
    port->GetElement()->GetShortName(&name);
    return name;
  }();
  // Written at once, in a change set of its own inside the sheet's: a write the model refuses
  // takes back what the store wrote before it and is told.
  if (!StoreInChangeSet(port)) return false;
  // A rename changes just this row and sorts again instead of refilling the list, so the shown
  // sheet stays with its port. Renaming Alpha to Zeta, for example, may move the row from the top
  // to the bottom.
  if (before != port->GetName() && List()) {
    for (int r = 0; r < List()->GetItemCount(); ++r)
      if (RowPort(r) == port) {
        List()->SetItemTextAndImage(r, 0, port->GetName());
        break;
      }
    List()->ResortIfSortedBy(0);
  }
  return true;
}

// The list asks this before another row is selected; refused input answers false. The row
// arguments play no part, since it is the shown port that decides.
bool VPortPrototypeListPropPage_AR4::CanChangeSelection(int, int) { return CommitShownPort(); }

// Shows a sheet for exactly one selected row and none for zero or several. The comparison is by
// data object: the same object is left alone so that input in progress is not disturbed, while a
// reloaded port is a new object and is shown afresh.
void VPortPrototypeListPropPage_AR4::ShowSelectedPort() {
  const QList<int> rows = List() ? List()->GetSelectedRows() : QList<int>();
  VPortPrototypeDlgData* port = rows.size() == 1 ? RowPort(rows.front()) : nullptr;
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  if (port && shown && shown->GetDlgData().Get() == port) return;
  VWaitCursor wait;
  SelectSheet(port ? portSheet_ : 0, VSmartPtr<VDialogData>(port));
}

void VPortPrototypeListPropPage_AR4::SelectionChanged() {
  UpdateButtons();
  ShowSelectedPort();
}

// Must run whenever the selection or the owner's state changes, because IsListCommandEnabled reads
// the Delete button's state for the menu.
void VPortPrototypeListPropPage_AR4::UpdateButtons() {
  const bool ownerReadOnly = !GetDlgData() || GetDlgData()->IsReadOnly() ||
                             GetDlgData()->IsControlReadOnly(0, plc::kDelete);
  const QList<int> rows = List() ? List()->GetSelectedRows() : QList<int>();
  // One writable port among the selected rows is enough for Delete: with three rows of which two
  // are read-only the button is on, and OnDelete passes over those two. Copy does not look at
  // this, as copying leaves its source unchanged.
  bool anyWritable = false;
  for (int r : rows)
    if (VPortPrototypeDlgData* p = RowPort(r); p && !p->IsReadOnly()) anyWritable = true;
  if (QWidget* b = Control(plc::kDelete)) b->setEnabled(!ownerReadOnly && anyWritable);
  if (QWidget* b = Control(plc::kCopy)) b->setEnabled(!ownerReadOnly && !rows.isEmpty());
  // New needs an owner that is already in the model, because the new port is made from the owner's
  // item.
  if (QWidget* b = Control(plc::kNew)) b->setEnabled(GetDlgData() && !GetDlgData()->IsReadOnly() && GetDlgData()->HasElement());
}

// An interface counts as a mode switch interface when it contains at least one mode declaration
// group; its kind property is not consulted. Null, another element type or a failed read gives
// false.
bool IsModeSwitchInterface(IElement* portInterface) {
  if (!portInterface) return false;
  int type = -1;
  if (FAILED(portInterface->GetModelTypeId(&type)) || type != kind::kPortInterface) return false;
  return !vmodel::Children(portInterface, kind::kModeDeclarationGroupPrototype).empty();
}

// Dialog data that is not a component type's, such as an ECU composition's, is treated as an
// application component.
int VPortPrototypeListPropPage_AR4::OwnerKindCode() const {
  if (auto* type = DataAs<VComponentTypeDlgData>()) return type->kindCode;
  return component_kind::kApplication;
}

// Gives -1 when there is no element or the kind cannot be read. OnNewFromPortInterface refuses to
// create ports on a component type in that case.
int VPortPrototypeListPropPage_AR4::OwnerRealization() const {
  if (!GetDlgData() || !GetDlgData()->HasElement()) return -1;
  QVariant v;
  if (FAILED(GetDlgData()->GetElement()->GetProperty(Prop::ComponentKind, &v)) || v.isNull()) return -1;
  return v.toInt();
}

bool VPortPrototypeListPropPage_AR4::OwnerIsServiceProxy() const {
  if (!GetDlgData() || !GetDlgData()->HasElement()) return false;
  QVariant v;
  return SUCCEEDED(GetDlgData()->GetElement()->GetProperty(Prop::ComponentCategoryFlag3, &v)) && v.toBool();
}

// Works out the direction of a new port, 0 for provided and 1 for required, from the list's
// category, the owner's kind and the port's origin. The callers set the interface or the blueprint
// on the port first, since the service case asks the port itself.
int VPortPrototypeListPropPage_AR4::NewPortDirection(const VPortPrototypeDlgData& port, bool fromBlueprint,
                                                     bool modeSwitch) const {
  if (ecu_) return 0;
  const int code = OwnerKindCode();
  int direction = 0;
  switch (category_) {
    case 1:
      // A service provides its client/server services and requires what it reads.
      direction = port.GetKind1Or5Flag() ? 1 : (code == component_kind::kService ? 0 : 1);
      break;
    // A calibration component offers its parameters, so its port is provided; on the other owners
    // the same port is required.
    case 2: direction = code == component_kind::kCalibration ? 0 : 1; break;
    default: direction = fromBlueprint && code == component_kind::kServiceProxy ? 1 : 0; break;
  }
  // Overrides the result above for ports made from an interface only. A mode switch interface on
  // an NV block component comes out of the switch as 0 and becomes 1 here; made from a blueprint
  // it would stay 0.
  if (!fromBlueprint &&
      ((OwnerRealization() == kind::kNvBlockComponentKind && modeSwitch) || OwnerIsServiceProxy()))
    direction = 1;
  return direction;
}

// Creates one port, names it after the given base, lets the caller fill it and stores it. The
// setUp step comes before the store, so interface or blueprint and direction are written together
// with the port. An empty result means that no port was created, for want of a field or a name.
QString VPortPrototypeListPropPage_AR4::AddNewPort(const QString& base,
                                                   const std::function<void(VPortPrototypeDlgData*)>& setUp) {
  VChildList* field = Field();
  if (!field) return {};
  VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(OwnerItem(), category_);
  const QString name = field->NameNew(GetDlgData().Get(), port.Get(), base);
  if (name.isEmpty()) return {};
  port->SetComponentTypeDlgData(GetDlgData().Get());
  setUp(port.Get());
  // Stored at once; a port the model refuses is left out of the list.
  if (port->Store()) AdoptNewPort(port.Get());
  return name;
}

// The reload has to come first: the new ports have no rows until the list is filled again, so
// selecting by name would find nothing.
void VPortPrototypeListPropPage_AR4::ShowNewPorts(const QString& last) {
  DataToControls(true);
  if (!last.isEmpty()) SelectPortByName(last);
  ShowSelectedPort();
  OnControlChanged();
  if (List()) List()->setFocus();
}

// Lets the user choose one or more interfaces and makes a port of each. Input refused by the shown
// port stops it before the dialog opens, because the new ports will take over the selection.
void VPortPrototypeListPropPage_AR4::OnNewFromPortInterface() {
  if (!GetDlgData() || GetDlgData()->IsReadOnly()) return;
  if (List() && List()->GetFirstSelectedRow() >= 0 && !CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return;
  const VSmartPtr<VDataItem> owner = OwnerItem();
  if (!owner || (!ecu_ && OwnerRealization() < 0)) return;
  // This port is not stored; it exists only to work out which interfaces a port of this owner and
  // category may take.
  VSmartPtr<VPortPrototypeDlgData> scratch = VPortPrototypeDlgData::NewPortOf(owner, category_);
  const VDataItemDlgDataList& references = scratch->CollectSelectableInterfaces();
  if (references.empty()) {
    ShowErrorMessage(category_ == 1   ? port_text::kNoServiceInterfaces
                     : category_ == 2 ? port_text::kNoCalibrationInterfaces
                                      : port_text::kNoApplicationInterfaces);
    return;
  }
  VDataItemSet candidates;
  // The dialog returns plain data items, while a port needs the dialog data of its interface. The
  // map leads back from an item's key to that data.
  QHash<QString, VSmartPtr<VDataItemDlgData>> referenceOf;
  {
    VWspReadAccess access;
    // An ECU composition takes sender/receiver and trigger interfaces, client/server ones while
    // data transformation is on, and no service interface.
    bool transformation = false;
    if (ecu_)
      if (ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel()) {
        QString on;
        // An unreadable setting counts as off, and blanks around the value are ignored: " 1 "
        // admits a client/server interface (kind 2), while "0" leaves it out.
        transformation = SUCCEEDED(model->ReadSetting(kSectionMisc, kOptEnableDataTransformation, &on)) &&
                         on.trimmed() == QLatin1String("1");
      }
    for (const auto& reference : references) {
      const VSmartPtr<VDataItem>& item = reference->GetDataItem();
      if (!item || !reference->GetObject() || vmodel::TypeId(reference->GetObject().Get()) != kind::kPortInterface) continue;
      if (ecu_) {
        const int k = port_model::IntOf(reference->GetObject().Get(), Prop::InterfaceKind);
        if (port_model::BoolOf(reference->GetObject().Get(), Prop::IsService) ||
            !(k == 1 || k == 6 || (k == 2 && transformation)))
          continue;
      }
      candidates.insert(item);
      referenceOf.insert(item->GetKey(), reference);
    }
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetShowsPackageColumn(true);
  config->SetOffersNone(category_ != 1);
  // Service ports are offered their interfaces with the module each one serves.
  std::unique_ptr<VDataItemSelectDlg> dialog =
      category_ == 1 ? std::make_unique<VDataSelectServicePortInterfacesDlg>(this, &candidates, config)
                     : std::make_unique<VDataItemSelectDlg>(this, &candidates, config);
  dialog->SetTitle(ecu_ ? tr("Select S/R Port Interface") : tr("Select Port Interfaces"));
  if (dialog->DoModal() != IDOK || dialog->GetResult().empty()) return;
  QString last;
  {
    VWaitCursor wait;
    for (const VSmartPtr<VDataItem>& chosen : dialog->GetResult()) {
      if (!chosen) continue;
      const auto found = referenceOf.constFind(chosen->GetKey());
      if (found == referenceOf.constEnd()) continue;
      const VSmartPtr<VDataItemDlgData> reference = found.value();
      last = AddNewPort(reference->GetName(), [&](VPortPrototypeDlgData* port) {
        // The interface is set before the direction because NewPortDirection looks at the port,
        // which needs its interface by then.
        port->SetPortInterface(reference);
        port->SetDirection(NewPortDirection(*port, false, IsModeSwitchInterface(reference->GetObject().Get())));
      });
    }
  }
  ShowNewPorts(last);
}

// Offers the blueprints whose interface suits this list and makes a port of each one chosen. The
// conditions that need no choice are checked first, so the user does not pick blueprints in vain.
void VPortPrototypeListPropPage_AR4::OnNewFromBlueprint() {
  VWaitCursor wait;
  // An ECU composition makes its ports without blueprint map when there is no set to take one;
  // the other owners need the default set, writable.
  if (!ecu_ && !VBlueprintMappingController::Instance().HasWritableDefaultMappingSet()) {
    ShowErrorMessage(port_text::kNoDefaultBlueprintMappingSet);
    return;
  }
  if (!GetDlgData() || GetDlgData()->IsReadOnly()) return;
  if (List() && List()->GetFirstSelectedRow() >= 0 && !CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return;
  const VSmartPtr<VDataItem> owner = OwnerItem();
  if (!owner) return;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  if (!model) return;
  VDataItemSet candidates;
  bool anyBlueprint = false;
  {
    VWspReadAccess access;
    ComPtr<mr::objsrv::ICollection> all;
    if (FAILED(model->GetElementsOfKind(kind::kPortPrototypeBlueprint, &all)) || !all) return;
    const bool proxy = OwnerKindCode() == component_kind::kServiceProxy;
    for (const ComPtr<IElement>& blueprint : vmodel::Items(all.Get())) {
      // Noted before the filter, so the message below appears only if the model has no blueprint
      // at all. If there are some and none fits, the dialog opens with an empty choice.
      anyBlueprint = true;
      ComPtr<IElement> iface;
      if (FAILED(blueprint->GetReference(Prop::PortInterface, &iface)) || !iface) continue;
      QVariant k, service;
      iface->GetProperty(Prop::InterfaceKind, &k);
      iface->GetProperty(Prop::IsService, &service);
      bool admit = false;
      // The value -1 stands for an ECU composition, which takes only sender/receiver interfaces
      // (kind 1) that are no service. A client/server interface (kind 2) without the service flag
      // is therefore refused there, admitted to an application component's port list, and refused
      // again on a service proxy.
      switch (ecu_ ? -1 : category_) {
        case -1: admit = !service.toBool() && k.toInt() == 1; break;
        case 2: admit = k.toInt() == 3; break;
        case 1: admit = service.toBool(); break;
        default: admit = !service.toBool() && k.toInt() != 3 && (!proxy || k.toInt() == 1); break;
      }
      if (admit) candidates.insert(VDataManager::WrapObject(blueprint.Get()));
    }
  }
  if (!anyBlueprint) {
    ShowErrorMessage(port_text::kNoBlueprints);
    return;
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetShowsPackageColumn(true);
  VDataItemSelectDlg dialog(this, &candidates, config);
  dialog.SetTitle(tr("Select Blueprints"));
  if (dialog.DoModal() != IDOK) return;
  QString last;
  for (const VSmartPtr<VDataItem>& chosen : dialog.GetResult()) {
    if (!chosen) continue;
    VSmartPtr<VDataItemDlgData> reference(new VDataItemDlgData(chosen));
    if (!reference->Load() || !reference->GetObject() ||
        vmodel::TypeId(reference->GetObject().Get()) != kind::kPortPrototypeBlueprint)
      continue;
    last = AddNewPort(reference->GetName(), [&](VPortPrototypeDlgData* port) {
      port->SetBlueprint(reference);
      // Passing true for the blueprint leaves out the overrides for NV block components and
      // service proxies; a proxy's port becomes required through the category 0 case instead.
      port->SetDirection(NewPortDirection(*port, true, false));
    });
  }
  ShowNewPorts(last);
}

void VPortPrototypeListPropPage_AR4::OnDelete() {
  if (!List() || !GetDlgData() || GetDlgData()->IsReadOnly()) return;
  // A port that goes takes its unsaved input with it.
  SelectSheet(0, nullptr);
  bool deleted = false;
  {
    VWspReadAccess access;
    // The first callback decides whether a row may go and the second removes it. A port that is
    // read-only, or whose uses the user wants to keep, stays in the list while the other selected
    // rows are still handled.
    List()->DeleteSelectedItems(
        [this](int row) {
          VPortPrototypeDlgData* p = RowPort(row);
          // The port's uses (connectors, accesses) go with it when the user agrees.
          return p && !p->IsReadOnly() &&
                 (!p->HasElement() || VDialogData::ClearReferrersForDelete(p->GetElement().Get()));
        },
        [this, &deleted](int row) {
          VPortPrototypeDlgData* p = RowPort(row);
          if (!p) return;
          // A component type's port goes at once; an ECU composition's when the sheet stores.
          if (!Composition() && p->HasElement()) ThrowIfFailed(p->GetElement()->Delete());
          // This comes after the model's delete, so that a failure there throws and leaves the
          // port listed. The field holds the port's data, so p is not to be used after it. For a
          // composition the field remembers the removed port for the store.
          if (VPortList* field = PortField()) field->Remove(p);
          deleted = true;
        });
  }
  UpdateButtons();
  if (deleted) OnControlChanged();
  List()->setFocus();
}

// Clones the data of each selected port and stores the clone as a new port. The list is not
// refilled before the loop ends, so the selected row numbers stay valid throughout, even when a
// composition adopts the copies.
void VPortPrototypeListPropPage_AR4::OnCopy() {
  if (!List() || !GetDlgData() || GetDlgData()->IsReadOnly()) return;
  // A copy of the shown port copies what the user typed into it.
  if (!CommitShownPort()) return;
  QString last;
  // A copy derived from a blueprint is mapped to it in the default blueprint mapping set; without
  // a writable one such ports are not copied (said once), the others are.
  bool blueprintsRefused = false;
  for (int row : List()->GetSelectedRows()) {
    VPortPrototypeDlgData* source = RowPort(row);
    if (!source) continue;
    const VSmartPtr<VDataItemDlgData> blueprint = source->blueprint.Get();
    // With P1 and P3 derived from blueprints, P2 not, and no writable mapping set, the message
    // appears at P1, P2 is copied, and P3 is skipped without a second message.
    if (blueprint && !ecu_ && !blueprintsRefused &&
        !VBlueprintMappingController::Instance().HasWritableDefaultMappingSet()) {
      ShowErrorMessage(port_text::kNoDefaultBlueprintMappingSet);
      blueprintsRefused = true;
    }
    if (blueprint && blueprintsRefused) continue;
    VSmartPtr<VDialogData> copy = source->Clone();
    auto* port = dynamic_cast<VPortPrototypeDlgData*>(copy.Get());
    if (!port || !Field()) continue;
    // The clone still refers to the source's element; without this line the store would write to
    // the source port instead of creating a new one.
    port->SetElement(nullptr);
    const QString name = Field()->NameNew(GetDlgData().Get(), port, source->GetName());
    if (name.isEmpty()) continue;
    port->SetComponentTypeDlgData(GetDlgData().Get());
    if (blueprint) {
      VWspReadAccess access;
      port->SetBlueprint(blueprint);
    }
    if (!port->Store()) continue;
    AdoptNewPort(port);
    last = name;
  }
  // With nothing copied the page stays as it is, with its selection, and is not marked as changed.
  if (last.isEmpty()) return;
  ShowNewPorts(last);
}

void VPortPrototypeListPropPage_AR4::OnProperties() {
  if (!List() || List()->GetSelectedRows().size() != 1) return;
  VPortPrototypeDlgData* port = RowPort(List()->GetFirstSelectedRow());
  if (!port) return;
  if (!port->HasElement()) return;
  // The port's own sheet reads what the embedded one holds.
  if (!CommitShownPort()) return;
  // The port's own sheet over its element, as the library opens it: its OK writes the port
  // (inside the component type sheet's change set, so Cancel there still drops it).
  const mr::com::ComPtr<mr::objsrv::IElement> element = port->GetElement();
  if (RunPropertySheet(element.Get(), mr::objsrv::kind::kPortPrototype, this, nullptr, -1,
                       !GetDlgData()->IsReadOnly() && !port->IsReadOnly()) != kModalOk)
    return;
  // The name is read from the element again, since the sheet may have renamed the port and the row
  // is then looked up by the new name.
  QString name;
  {
    VWspReadAccess access;
    element->GetShortName(&name);
    // The composition's port data reads what the port's own sheet wrote.
    if (Composition()) port->Load(true);
  }
  DataToControls(true);
  SelectPortByName(name);
  ShowSelectedPort();
  OnControlChanged();
}

// Gives a component type the port lists its kind can have. An application or sensor-actuator
// component gets application, service and calibration ports, a composition lacks the service
// ports, a service component lacks the calibration ports, an NV block component has application
// ports only and a parameter component calibration ports only. A service proxy gets no calibration
// list. Each page is also recorded in owned for the caller.
void AddPortPrototypeListPages(VComponentTypePropSheet* sheet, int realization, bool serviceProxy,
                               std::vector<VMerovanDataPropPage*>* owned) {
  auto add = [&](int category) {
    auto* page = new VPortPrototypeListPropPage_AR4(sheet->GetDlgData(), category);
    owned->push_back(page);
    sheet->AddDataPage(page);
    return page;
  };
  const int r = realization;
  using namespace mr::objsrv::kind;
  if (r == kApplicationComponentKind || r == kSensorActuatorComponentKind || r == kCompositionKind ||
      r == kServiceComponentKind || r == kNvBlockComponentKind)
    add(0);
  VMerovanDataPropPage* service = nullptr;
  if (r == kApplicationComponentKind || r == kSensorActuatorComponentKind || r == kServiceComponentKind) service = add(1);
  if ((r == kApplicationComponentKind || r == kSensorActuatorComponentKind || r == kCompositionKind ||
       r == kParameterComponentKind) &&
      !serviceProxy)
    add(2);
  // A service component opens on its service ports, although the application list is added before
  // them.
  if (service && r == kServiceComponentKind) sheet->SetStartPage(sheet->GetPageIndex(service));
}

VECUPortPrototypeListPropPage_AR4::VECUPortPrototypeListPropPage_AR4(VSmartPtr<VDialogData> owner)
    : VPortPrototypeListPropPage_AR4(std::move(owner), 0, true) {}

// Ties the text fields to their controls and sets the rules of the port list. Store relies on the
// list remembering removed ports, and ListsPort decides which ports are read into it.
VECUCompositionDlgData::VECUCompositionDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  compositionHandling.ShowAsRadios(sub_element::kCompositionRadios);
  namespace cctl = ecu_composition_ctl;
  systemName.Bind(cctl::kSystemName);
  systemDescription.Bind(cctl::kSystemDescription);
  projectAssistantFile.Bind(cctl::kProjectFile).SetShowOnly();
  extractVersion.Bind(cctl::kExtractVersion);
  systemVersion.Bind(cctl::kSystemVersion);
  // From the last to the first; the sort keeps ports of the same name in that order.
  ports.ListReversed()
      .SortedBy([](const VPortPrototypeDlgData& a, const VPortPrototypeDlgData& b) {
        return QString::compare(a.GetName(), b.GetName(), Qt::CaseSensitive) < 0;
      })
      .RemembersRemoved()
      .SetTakenNames(&OwnerPortNames)
      .SetReader(PortListReader(0, &ListsPort));
}

// Finds the ECU project whose root is this composition. Other projects may refer to the
// composition in another role, so each referrer's root is compared. Null means that there is no
// such project, which is a normal state.
VDialogData::ElementPtr VECUCompositionDlgData::GetECUProject() const {
  if (!HasElement()) return nullptr;
  mr::com::ComPtr<mr::objsrv::ICollection> projects;
  ThrowIfFailed(GetElement()->GetReferrersOfKind(kind::kEcuProject, &projects));
  int n = 0;
  if (projects) ThrowIfFailed(projects->GetCount(&n));
  // The collection counts from 1, so the loop includes n.
  for (int i = 1; i <= n; ++i) {
    ElementPtr p;
    ThrowIfFailed(projects->GetItem(i, &p));
    ElementPtr root;
    if (p && SUCCEEDED(p->GetReference(mr::objsrv::Prop::RootComposition, &root)) && root &&
        ModelObjectEqual(root.Get(), GetElement().Get()))
      return p;
  }
  return nullptr;
}

VSmartPtr<VDataItem> VECUCompositionDlgData::GetSystemPackageItem() const {
  return systemPackage ? VDataManager::WrapObject(systemPackage.Get()) : nullptr;
}

// Only takes note of the package; the project is moved when the sheet stores. Null or an item that
// is no package leaves the earlier choice in place.
void VECUCompositionDlgData::SetSystemPackage(const VSmartPtr<VDataItem>& package) {
  if (!package) return;
  if (auto p = ElementPtr(package->GetObject()).As<mr::objsrv::IPackage>()) systemPackage = p;
}

namespace {
QString EcuCompositionTextOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v.toString();
}
// Writes only a real difference, so an unchanged field causes no change in the model. Empty text
// clears the property instead of storing an empty string: unset against "" writes nothing, while
// "abc" against "" writes a null value.
void WriteEcuCompositionText(mr::objsrv::IElement* e, mr::objsrv::Prop p, const QString& text) {
  if (QString::compare(EcuCompositionTextOf(e, p), text, Qt::CaseSensitive) == 0) return;
  ThrowIfFailed(e->SetProperty(p, text.isEmpty() ? QVariant() : QVariant(text)));
}
}  // namespace

// Reads the composition first and then the project that has it as root. No element or no project
// is a success with empty system fields; an element of another type is a failure.
bool VECUCompositionDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement()) return true;
  if (vmodel::TypeId(GetElement().Get()) != kind::kEcuSwComposition) return false;
  compositionHandling.LoadValue(0);
  compositionName.LoadValue(EcuCompositionTextOf(GetElement().Get(), mr::objsrv::Prop::SubElementCompositionName));
  // Emptied before the project is looked for, so a second load of a composition that has lost its
  // project does not show the old project's values.
  for (VTextField* text : {&systemName, &systemDescription, &projectAssistantFile, &extractVersion, &systemVersion})
    text->LoadValue(QString());
  systemPackage = nullptr;
  selectiveImport_.clear();
  ports.Load(this, GetElement().Get(), !config_ || config_->IsEditable());
  const ElementPtr project = GetECUProject();
  {
    // The groups see the PNC mappings of the composition's ECU project.
    VSmartPtr<VDialogConfig> context(new VECUCompositionDlgConfig);
    context->SetEditable(!config_ || config_->IsEditable());
    if (project) context->SetSecondItem(VDataManager::WrapObject(project.Get()));
    portGroups_.Load(this, context);
  }
  if (!project) return true;
  QString projectName;
  ThrowIfFailed(project->GetShortName(&projectName));
  systemName.LoadValue(projectName);
  systemDescription.LoadValue(EcuCompositionTextOf(project.Get(), mr::objsrv::Prop::Description));
  projectAssistantFile.LoadValue(EcuCompositionTextOf(project.Get(), mr::objsrv::Prop::ProjectAssistantFile));
  extractVersion.LoadValue(EcuCompositionTextOf(project.Get(), mr::objsrv::Prop::ExtractVersion));
  systemVersion.LoadValue(EcuCompositionTextOf(project.Get(), mr::objsrv::Prop::SystemVersion));
  auto packageable = project.As<mr::objsrv::IPackageableElement>();
  if (!packageable) return false;
  mr::com::ComPtr<mr::objsrv::IPackage> package;
  ThrowIfFailed(packageable->GetPackage(&package));
  systemPackage = package;
  // The assistant's file is read only if the project names one. If reading fails, the import mode
  // stays empty, and IsControlReadOnly then treats the system fields as owned by the file and
  // locks them.
  if (!projectAssistantFile.Get().isEmpty()) {
    try {
      VApplProjectAssistantFileReader reader;
      reader.Load(GetProjectFilePath(project.Get()));
      selectiveImport_ = reader.selectiveImport;
    } catch (const mr::com::ComError&) {
      selectiveImport_.clear();
    }
  }
  return true;
}

// Gives -1 when everything is in order and otherwise the id of the control to return to, after
// telling the user. The first failing check ends it.
int VECUCompositionDlgData::Validate() {
  if (const int r = CheckNameGiven(16214); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  // A manual naming the user emptied is incomplete.
  if (compositionHandling.Get() == 0 && compositionName.IsDirty() && compositionName.Get().isEmpty()) {
    ShowErrorMessage(signals_text::kManualSubElements, {GetKindCaption()});
    return VPackageAssignmentPropPage::kCompositionNameEdit;
  }
  // The system's name belongs to the ECU project, so it is demanded only where there is one;
  // otherwise its field is empty and that is accepted.
  if (GetECUProject()) {
    if (systemName.Get().isEmpty()) {
      ShowErrorMessage(dlg_text::kNameMissing, {LoadResourceString(signals_text::kEcuProjectCaption)});
      return 3621;
    }
    if (const int r = CheckShortName(systemName, 3621); r != -1) return r;
  }
  return -1;
}

// Writes the composition, its ports and groups, and then the project, if there is one. Read-only
// data counts as stored after the base's part. Failures come back either as false or as an
// exception, so a caller has to handle both.
bool VECUCompositionDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  if (compositionHandling.Get() == 0 && compositionName.IsDirty())
    WriteEcuCompositionText(GetElement().Get(), mr::objsrv::Prop::SubElementCompositionName, compositionName.Get());
  compositionName.LoadValue(compositionName.Get());
  // The ports the user removed go first, then every listed port stores itself.
  ports.DeleteRemembered();
  // The loop runs over a copy of the list, so a port's store that changes the list cannot upset
  // it. A port that fails to store is turned into an exception, which keeps the groups and the
  // project from being written after it.
  for (const auto& port : std::vector(ports.Get()))
    if (!port->Store(false)) ThrowIfFailed(E_FAIL);
  portGroups_.Store();
  const ElementPtr project = GetECUProject();
  if (!project) return true;
  QString current;
  ThrowIfFailed(project->GetShortName(&current));
  if (QString::compare(current, systemName.Get(), Qt::CaseSensitive) != 0) ThrowIfFailed(project->SetShortName(systemName));
  WriteEcuCompositionText(project.Get(), mr::objsrv::Prop::Description, systemDescription);
  auto packageable = project.As<mr::objsrv::IPackageableElement>();
  if (!packageable) return false;
  mr::com::ComPtr<mr::objsrv::IPackage> package;
  ThrowIfFailed(packageable->GetPackage(&package));
  // The project is moved only if a package is known and differs from the present one; otherwise it
  // stays where it is.
  if (systemPackage && !ModelObjectEqual(package.Get(), systemPackage.Get())) {
    mr::com::ComPtr<mr::objsrv::IModelService> service;
    ThrowIfFailed(project->GetOwnerModel(&service));
    if (!service) return false;
    ThrowIfFailed(service->MoveInto(project.Get(), systemPackage.Get()));
  }
  WriteEcuCompositionText(project.Get(), mr::objsrv::Prop::ProjectAssistantFile, projectAssistantFile);
  WriteEcuCompositionText(project.Get(), mr::objsrv::Prop::ExtractVersion, extractVersion);
  WriteEcuCompositionText(project.Get(), mr::objsrv::Prop::SystemVersion, systemVersion);
  return true;
}

// A port is listed if its interface is no service and its kind is 1, 2 or 6. Client/server ports
// (kind 2) are listed whatever the data transformation setting says; that setting only limits what
// can be newly created. A port without an interface is left out.
bool VECUCompositionDlgData::ListsPort(IElement* port) {
  if (!port || vmodel::TypeId(port) != kind::kPortPrototype) return false;
  ComPtr<IElement> pi;
  if (FAILED(port->GetReference(Prop::PortInterface, &pi)) || !pi) return false;
  if (port_model::BoolOf(pi.Get(), Prop::IsService)) return false;
  const int k = port_model::IntOf(pi.Get(), Prop::InterfaceKind);
  return k == 1 || k == 2 || k == 6;
}

bool VECUCompositionDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (pageIndex == kSystemPage) {
    if (controlId == 16589) return true;
    // The system fields are locked when the project names an assistant file, unless the file's
    // import mode is exactly "CommunicationOnly". With no file they remain editable, subject to
    // the base's own rules.
    const bool fromProject = !projectAssistantFile.Get().isEmpty() && selectiveImport_ != QLatin1String("CommunicationOnly");
    for (int id : {3621, 6705, 6706, 16215, 16594, 16595})
      if (id == controlId && fromProject) return true;
  }
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

bool VECUCompositionDlgData::IsControlVisible(int pageIndex, int controlId) const {
  if (pageIndex == kSystemPage && (controlId == 6746 || controlId == 6747 || controlId == 6748)) return false;
  return VDialogData::IsControlVisible(pageIndex, controlId);
}

// The configuration decides between two forms: the port list alone, or the full set of pages for
// the composition. The port page is kept in ports_ because the destructor needs it.
VECUCompositionPropSheet::VECUCompositionPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VECUCompositionDlgData(config)), parent) {
  auto* ecuConfig = dynamic_cast<VECUCompositionDlgConfig*>(config.Get());
  if (ecuConfig && ecuConfig->IsPortList()) {
    ports_ = new VECUPortPrototypeListPropPage_AR4(GetDlgData());
    AddDataPage(ports_);
    return;
  }
  AddDataPage(new VECUCompositionPropPage(GetDlgData()));
  AddDataPage(new VSystemPropPage(GetDlgData()));
  AddDataPage(new VPackageAssignmentPropPage(GetDlgData(), nullptr, kind::kEcuSwComposition));
  AddDataPage(new VDescriptionPropPage(GetDlgData()));
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
}

// Deletes the port page only if it is no longer among the sheet's pages. One that is still there
// is left to the sheet, as deleting it here as well would free it twice.
VECUCompositionPropSheet::~VECUCompositionPropSheet() {
  if (ports_ && GetPageIndex(ports_) < 0) delete ports_;
}
