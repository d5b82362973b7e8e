/*
 * Builds the property sheet of a port in two forms, one of its own and one embedded beside a port
 * list, around a main page template shared by both. PortPagesOf decides from the port's interface,
 * category and owner which optional pages belong to it. The main page stores a change in the
 * port's dialog data first and then tells its sheet, because the other pages and the page choice
 * read that data. The port's own sheet builds its pages once after loading, while the embedded one
 * creates them all in its constructor and adds those the current port calls for.
 */
#include "dialogs/ports/port_sheet.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/framework/description_page.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/ports/api_options_page.h"
#include "dialogs/ports/port_strings.h"
#include "dialogs/framework/scroll_window.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace pc = port_ctl;

namespace {

// The basic-software module of a service need, by its kind.
QString ServiceNeedModuleText(int needKind) {
  // A kind not listed gives an empty text, so the need still gets its row in the list, with the
  // module column blank.
  switch (needKind) {
    case 230: return QStringLiteral("NvM");
    case 231: return QStringLiteral("ComM");
    case 232: return QStringLiteral("FIM");
    case 233: return QStringLiteral("DEM");
    case 234: return QStringLiteral("EcuM");
    case 235: return QStringLiteral("DCM");
    case 236: return QStringLiteral("WdgM");
    default: return {};
  }
}

// The creation commands of the interface's "Create New" menu, in its order.
constexpr unsigned kNewSrInterface = 38786, kNewCsInterface = 38791, kNewCalibrationInterface = 38792,
                   kNewModeInterface = 6217, kNewNvInterface = 38801, kNewTriggerInterface = 36568;
// Handed to the interface field in the control table below. ShowNewInterfaceMenu reads these
// numbers back from the menu's actions to decide which entries to show.
constexpr unsigned kPortNewInterfaceCommands[] = {kNewSrInterface,   kNewCsInterface, kNewCalibrationInterface,
                                                  kNewModeInterface, kNewNvInterface, kNewTriggerInterface};

// The kinds of new interface a port of the category is offered: a calibration port calibration
// and trigger interfaces, a service port no calibration or NV data interface, an application port
// no calibration interface.
bool OffersNewInterface(int category, unsigned command) {
  // Category 0 is an application port, 1 a service port and 2 a calibration port; any other value
  // is offered nothing. For example, 38801 (NV data) passes for category 0 and fails for 1 and 2.
  // The menu and CreateReferenceOf both ask here, so an entry that is hidden is also refused.
  switch (category) {
    case 0: return command != kNewCalibrationInterface;
    case 1: return command != kNewCalibrationInterface && command != kNewNvInterface;
    case 2: return command == kNewCalibrationInterface || command == kNewTriggerInterface;
    default: return false;
  }
}

// The control ids are the link to the rest of the page: the code below finds the radios, the
// "Create New" button and the service need list by them. Only the service need group and its list
// stretch in height.
constexpr VControlSpec kPortMainControls[] = {
    {16213, VCtl::Label, "Name:", 0, 0},
    {pc::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {pc::kInterfaceGroup, VCtl::Group, "Port Interface", 1, 0, 4, kAnchorStretchX},
    {pc::kInterfaceEdit, VCtl::Reference, "", 2, 0, 1, kAnchorStretchX,
     {pc::kSelectInterface, pc::kNewInterface, pc::kInterfaceProperties}, 0, 1, kPortNewInterfaceCommands},
    {pc::kBlueprintGroup, VCtl::Group, "Blueprint", 3, 0, 4, kAnchorStretchX},
    {pc::kBlueprintEdit, VCtl::Reference, "", 4, 0, 1, kAnchorStretchX,
     {pc::kSelectBlueprint, pc::kNewBlueprint, pc::kBlueprintProperties}},
    {pc::kDirectionGroup, VCtl::Group, "Direction", 5, 0, 4, kAnchorStretchX},
    {pc::kProvideRadio, VCtl::Radio, "&Provide-Port", 6, 0},
    {pc::kRequireRadio, VCtl::Radio, "&Require-Port", 6, 1},
    {pc::kProvideRequireRadio, VCtl::Radio, "Provide/Require-Port", 6, 2},
    {pc::kServiceNeedGroup, VCtl::Group, "Assigned Service Needs", 7, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {pc::kServiceNeedList, VCtl::ReportList, "", 8, 0, 4, kAnchorStretchX | kAnchorStretchY},
};

// The position in this array is the direction value stored in the port: 0 provide, 1 require, 2
// both. The texts in ShowDirection use the same order, so a change of order here would change what
// a click stores.
constexpr int kDirectionRadios[] = {pc::kProvideRadio, pc::kRequireRadio, pc::kProvideRequireRadio};

}  // namespace

// --- main page ---------------------------------------------------------------------------------

template <class Page>
VPortPrototypeMainPage<Page>::VPortPrototypeMainPage(VPageHost<Page> host)
    : VPortPage<VHostedPage<Page>>(std::move(host), kTemplateId, QObject::tr("Properties"), kPortMainControls, pc::kNameEdit) {
  // Beside a port list the page gets the height its host leaves: the page scrolls rather than
  // cut off its lower groups.
  this->ScrollBesideList();
  // The loop variable is captured by value, so each radio passes its own index as the direction.
  for (int d = 0; d < 3; ++d) this->Reactions().OnClicked(kDirectionRadios[d], [this, d] { OnDirectionClicked(d); });
}

// Picks the three captions in steps, where a later step replaces an earlier one, and then checks
// the radio of the stored direction. It runs on every fill and again after a change of direction,
// interface or blueprint, since the captions depend on the interface.
template <class Page>
void VPortPrototypeMainPage<Page>::ShowDirection() {
  VPortPrototypeDlgData* port = Port();
  if (!port) return;
  // The radio texts name the sides of the port's kind of interface.
  int texts[3] = {port_text::kServer, port_text::kClient, port_text::kClientServer};
  // The category is tested before the flags, so a calibration port reads provided/required even if
  // its data flag is set.
  if (port->GetCategory() == 2)
    texts[0] = port_text::kProvided, texts[1] = port_text::kRequired, texts[2] = port_text::kProvidedRequired;
  else if (port->GetDataFlag() || port->GetModeSwitchFlag() || port->GetTriggerFlag())
    texts[0] = port_text::kSender, texts[1] = port_text::kReceiver, texts[2] = port_text::kSenderReceiver;
  // Comes last because it overrides both choices above: without an interface there is no server or
  // sender side to name.
  if (!port->portInterface.Get())
    texts[0] = port_text::kProvided, texts[1] = port_text::kRequired, texts[2] = port_text::kProvidedRequired;
  for (int d = 0; d < 3; ++d) {
    this->Reactions().Show(kDirectionRadios[d], LoadResourceString(texts[d]));
    this->Reactions().Show(kDirectionRadios[d], port->GetDirection() == d);
  }
}

template <class Page>
bool VPortPrototypeMainPage<Page>::ToControls(VPortPrototypeDlgData&, bool) {
  this->FieldsToControls();
  ShowDirection();
  FillServiceNeedList();
  ShowNewInterfaceMenu();
  return true;
}

template <class Page>
void VPortPrototypeMainPage<Page>::ShowNewInterfaceMenu() {
  VPortPrototypeDlgData* port = Port();
  auto* button = qobject_cast<QPushButton*>(this->Control(pc::kNewInterface));
  QMenu* menu = button ? button->menu() : nullptr;
  if (!port || !menu) return;
  // Entries are hidden, not removed, so that the same menu can serve a port of another category
  // when the embedded sheet moves on to it.
  for (QAction* action : menu->actions()) action->setVisible(OffersNewInterface(port->GetCategory(), action->data().toUInt()));
}

template <class Page>
void VPortPrototypeMainPage<Page>::FillServiceNeedList() {
  VPortPrototypeDlgData* port = Port();
  auto* list = qobject_cast<VAdvancedListCtrl*>(this->Control(pc::kServiceNeedList));
  // Only a service port (category 1) whose component type dialog data is at hand has needs to
  // list; for others the columns are not even created.
  if (!port || !list || port->GetCategory() != 1 || !port->GetComponentTypeDlgData()) return;
  // The columns are set up on the first fill only; later fills replace just the rows.
  if (list->GetColumnCount() == 0) {
    // ",22,Service Need,150,BSWModule,150"
    list->InsertColumn(0, QString(), 22);
    list->InsertColumn(1, QObject::tr("Service Need"), 150);
    list->InsertColumn(2, QObject::tr("BSWModule"), 150);
    list->AttachSortHeader();
    list->sortingSwitch = 1;
    // The sort header takes the widths of the column text.
    for (const auto& [column, width] : {std::pair{0, 22}, std::pair{1, 150}, std::pair{2, 150}})
      list->header()->resizeSection(column, width);
  }
  // The sort order is read before the rows are deleted and applied again after the refill, so the
  // user's choice survives. A negative column means none was chosen, and the list is then sorted
  // by the service need name in column 1.
  const int column = list->GetSortColumn();
  const bool ascending = list->GetSortDirection() != 1;
  list->DeleteAllItems();
  for (const auto& need : port->GetNeedsToAssign()) {
    if (!need) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
    list->InsertOrSetItem(row, 1, need->GetName());
    list->InsertOrSetItem(row, 2, ServiceNeedModuleText(need->GetItemTypeId()));
  }
  list->SortByColumn(column >= 0 ? column : 1, ascending);
}

template <class Page>
bool VPortPrototypeMainPage<Page>::FromControls(VPortPrototypeDlgData& port, bool) {
  // If the fields are not accepted, the method ends before the direction is touched.
  if (!this->ControlsToFields()) return false;
  // If no radio is checked, the port keeps the direction it has.
  for (int d = 0; d < 3; ++d)
    if (this->Reactions().Checked(kDirectionRadios[d])) port.SetDirection(d);
  return true;
}

template <class Page>
void VPortPrototypeMainPage<Page>::OnDirectionClicked(int direction) {
  VPortPrototypeDlgData* port = Port();
  if (!port || port->IsReadOnly()) return;
  // The direction must be stored before the calls below, since ShowDirection and the sheets read
  // it from the dialog data and not from the radios.
  port->SetDirection(direction);
  ShowDirection();
  this->OnControlChanged();
  // The pages that follow the direction: the com spec pages of the new side, and the operations
  // of a server.
  if constexpr (std::is_base_of_v<VMerovanDataPropPage, Page>) {
    if (auto* sheet = dynamic_cast<VPortPrototypePropSheet*>(this->GetSheet())) sheet->DirectionChanged();
  } else if (auto* sheet = dynamic_cast<VPortPrototypeNestedPropSheet*>(this->GetNestedSheet())) {
    sheet->PortChanged();
  }
}

// Expects the new interface or blueprint to be in the dialog data already, so callers use the
// port's setter first. On the port's own sheet the set of pages stays as it is and only com spec
// lists already initialised are reloaded; the embedded sheet may exchange its pages.
template <class Page>
void VPortPrototypeMainPage<Page>::InterfaceChanged() {
  this->FieldsToControls();
  ShowDirection();
  this->UpdateControlStates();
  this->OnControlChanged();
  // The com spec pages list the elements of the new interface.
  if constexpr (std::is_base_of_v<VMerovanDataPropPage, Page>) {
    if (VMerovanDataPropSheet* sheet = this->GetSheet())
      for (int i = 0; i < sheet->GetPageCount(); ++i)
        if (auto* list = dynamic_cast<VPortComSpecListPropPage*>(sheet->DataPage(i)); list && list->IsInitialised())
          list->DataToControls(true);
  } else if (auto* sheet = dynamic_cast<VPortPrototypeNestedPropSheet*>(this->GetNestedSheet())) {
    sheet->PortChanged();
  }
}

template <class Page>
bool VPortPrototypeMainPage<Page>::SelectReference(int editId) {
  VPortPrototypeDlgData* port = Port();
  // The base method runs the selection and updates the field. If it returns false, the port's
  // setters are not called and nothing is redrawn.
  if (!port || !Page::SelectReference(editId)) return false;
  VWspReadAccess access;
  // The field already holds the choice; it is passed through the setter so that the port itself
  // takes it over, under the read access opened above.
  if (editId == pc::kInterfaceEdit) port->SetPortInterface(port->portInterface.Get());
  if (editId == pc::kBlueprintEdit) port->SetBlueprint(port->blueprint.Get());
  InterfaceChanged();
  return true;
}

template <class Page>
bool VPortPrototypeMainPage<Page>::CreateReference(int editId) {
  VPortPrototypeDlgData* port = Port();
  if (!port || port->IsReadOnly()) return false;
  // Any field other than the interface, here the blueprint, is created by the base page and then
  // handed to the port in the same way as a selected one.
  if (editId != pc::kInterfaceEdit) {
    if (!Page::CreateReference(editId)) return false;
    VWspReadAccess access;
    port->SetBlueprint(port->blueprint.Get());
    InterfaceChanged();
    return true;
  }
  // A new interface of the kind the port has (a calibration port's are calibration interfaces).
  int interfaceKind = port->GetInterfaceKind();
  // Kind 0 means the port has no interface kind to follow, so a calibration port gets kind 3 and
  // any other port kind 1.
  if (interfaceKind == 0) interfaceKind = port->GetCategory() == 2 ? 3 : 1;
  // The service flag is for service ports, but not with calibration (3) or trigger (6) interfaces.
  // A service port without an interface kind thus goes from 0 to 1 and asks for a service
  // interface.
  return CreateInterface(interfaceKind, port->GetCategory() == 1 && interfaceKind != 3 && interfaceKind != 6);
}

template <class Page>
bool VPortPrototypeMainPage<Page>::CreateReferenceOf(int editId, unsigned command) {
  if (editId != pc::kInterfaceEdit) return Page::CreateReferenceOf(editId, command);
  VPortPrototypeDlgData* port = Port();
  const VLibraryCreationCommand* entry = FindLibraryCreationCommand(command);
  // The category is tested here too, so the command is refused for a port that may not have such
  // an interface, however it arrives. A command without a library entry is refused as well.
  if (!port || port->IsReadOnly() || !entry || !OffersNewInterface(port->GetCategory(), command)) return false;
  // What a service port is given is a service interface; a trigger interface never is one.
  return CreateInterface(entry->category, port->GetCategory() == 1 && command != kNewTriggerInterface);
}

// Runs the sheet for a new interface in the workspace's default package for interfaces, or with a
// null package if none is set. The port is changed only after the sheet ended with OK, an element
// was created and its data could be loaded; on any other path it keeps its former interface.
template <class Page>
bool VPortPrototypeMainPage<Page>::CreateInterface(int interfaceKind, bool service) {
  VPortPrototypeDlgData* port = Port();
  if (!port) return false;
  ComPtr<IElement> package;
  if (const QString* option = DefaultPackageOptionOfKind(kind::kPortInterface))
    if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(*option)) package = item->GetObject();
  ComPtr<IElement> created;
  // Passed to the sheet so that the service flag can be set on its configuration. A configuration
  // of another type is left alone.
  const auto prepare = [service](VDialogConfig* config) {
    if (auto* c = dynamic_cast<VPortInterfaceDlgConfig*>(config); c && service)
      c->SetFlag(VPortInterfaceDlgConfig::kServiceFlag, true);
  };
  if (RunNewPropertySheet(kind::kPortInterface, DialogParent(), package.Get(), interfaceKind, &created, prepare) !=
          kModalOk ||
      !created)
    return false;
  // Taken only now, after the modal sheet has closed, for wrapping and loading the new element.
  VWspReadAccess access;
  VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(VDataManager::WrapObject(created.Get())));
  if (!ref->Load()) return false;
  port->SetPortInterface(ref);
  InterfaceChanged();
  return true;
}

template <class Page>
bool VPortPrototypeMainPage<Page>::ShowReferenceProperties(int editId) {
  VPortPrototypeDlgData* port = Port();
  if (!port || !Page::ShowReferenceProperties(editId)) return false;
  // The interface may have gained or lost elements.
  if (editId == pc::kInterfaceEdit && !port->IsReadOnly()) {
    VWspReadAccess access;
    port->SetPortInterface(port->portInterface.Get());
    InterfaceChanged();
  }
  return true;
}

// The member definitions are in this source file only and the header declares both instantiations
// extern, so without these two lines other users of the pages would not link.
template class VPortPrototypeMainPage<VTypedPage<VPortPrototypeDlgData>>;
template class VPortPrototypeMainPage<VTypedNestedPage<VPortPrototypeDlgData>>;

// --- the pages of a port ------------------------------------------------------------------------

VPortPageSet PortPagesOf(VPortPrototypeDlgData* port) {
  VPortPageSet pages;
  // Without data or an interface no optional page applies, and the sheet shows just the main page
  // and the description.
  if (!port || !port->portInterface.Get()) return pages;
  int ownerKind = -1;
  {
    VWspReadAccess access;
    // A port that has no model element yet has no parent in the model, so the owner comes from its
    // dialog data.
    ComPtr<IElement> owner = port->HasElement() ? vmodel::Parent(port->GetElement().Get()) : port->GetOwner();
    int k = -1;
    if (owner) owner->GetModelTypeId(&k);
    ownerKind = k;
    // For a component type the finer component kind replaces the model type id, unless the
    // property is null. The value compared below is therefore a model type id for an ECU
    // composition, but a component kind for a composition or an NV block component. Without an
    // owner it stays -1 and matches none of them.
    if (k == kind::kComponentType) {
      QVariant v;
      owner->GetProperty(mr::objsrv::Prop::ComponentKind, &v);
      ownerKind = v.isNull() ? k : v.toInt();
    }
  }
  const int interfaceKind = port->GetInterfaceKind();
  const bool ecu = ownerKind == kind::kEcuSwComposition;
  const bool composition = ownerKind == kind::kCompositionKind;
  pages.apiOptions = !ecu && !composition && ownerKind != kind::kNvBlockComponentKind;
  pages.dataElements = interfaceKind == 1 || interfaceKind == 5;
  pages.modeSwitch = interfaceKind == 4 && !ecu && !composition;
  // An application port with a client/server interface (kind 2) of three operations gets the API
  // options and operations pages in an atomic component, but neither of them in a composition. An
  // interface without operations gets no operations page.
  pages.operations = interfaceKind == 2 && !ecu && !composition && !port->Operations().empty();
  // Goes by the port's category and not by the kind of its interface, unlike the other element
  // pages.
  pages.calibration = port->GetCategory() == 2 && !ecu;
  pages.triggers = interfaceKind == 6;
  return pages;
}

// --- the sheet beside a port list --------------------------------------------------------------

VPortPrototypeNestedPropSheet::VPortPrototypeNestedPropSheet(VNotifyParent* owner)
    : VMerovanDataNestedPropSheet(owner),
      main_(new VPortPrototypeNestedPropPage(owner)),
      apiOptions_(new VPortAPIOptionsNestedPropPage(owner)),
      dataElements_(new VPortPrototypeDataElementPrototypesNestedPropPage(owner)),
      modeSwitch_(new VPortPrototypeModeSwitchComSpecNestedPropPage(owner)),
      operations_(new VPortPrototypeOperationPrototypesNestedPropPage(owner)),
      calibration_(new VPortPrototypeCalibrationPrototypesNestedPropPage(owner)),
      triggers_(new VPortPrototypeTriggerElementsNestedPropPage(owner)),
      description_(new VDescriptionPropPage<VMerovanDataNestedPropPage>(owner)) {
  // Every page is the sheet's from the start, also while the port shown does not call for it.
  for (VMerovanDataNestedPropPage* page : std::initializer_list<VMerovanDataNestedPropPage*>{
           apiOptions_, dataElements_, modeSwitch_, operations_, calibration_, triggers_})
    AddNestedPage(page);
  // The base version is named on purpose: the override of this class would add the port's pages at
  // once, ahead of the placeholder page.
  VMerovanDataNestedPropSheet::RemoveAllPages();
  AddNestedPage(PlaceholderPage());
  // No room is taken for the main page yet: before a port is shown it counts the controls of
  // every kind of port. The sheet takes what its pages ask for once it shows a port.
  AddPages();
}

void VPortPrototypeNestedPropSheet::AddPages() {
  // The set is remembered so that PortChanged can tell whether the pages have to be exchanged.
  // While there is no port it is empty, and only the main page and the description are added.
  shown_ = PortPagesOf(DataAs<VPortPrototypeDlgData>());
  AddNestedPage(main_);
  if (shown_.apiOptions) AddNestedPage(apiOptions_);
  if (shown_.dataElements) AddNestedPage(dataElements_);
  if (shown_.modeSwitch) AddNestedPage(modeSwitch_);
  if (shown_.operations) AddNestedPage(operations_);
  if (shown_.calibration) AddNestedPage(calibration_);
  if (shown_.triggers) AddNestedPage(triggers_);
  AddNestedPage(description_);
}

void VPortPrototypeNestedPropSheet::UpdatePages() {
  // The base goes first, so that the minimum height is taken from the pages as they are after the
  // update.
  VMerovanDataNestedPropSheet::UpdatePages();
  setMinimumHeight(minimumSizeHint().height());
  GrowFrameToSheet(this);
}

// Puts the pages for the current dialog data back right after the removal, so the sheet is not
// left without pages. Code in this class that wants the bare removal calls the base version.
bool VPortPrototypeNestedPropSheet::RemoveAllPages() {
  VMerovanDataNestedPropSheet::RemoveAllPages();
  AddPages();
  return true;
}

void VPortPrototypeNestedPropSheet::PortChanged() {
  auto* port = DataAs<VPortPrototypeDlgData>();
  if (!port) return;
  // If the set is the same, the pages stay in place and are only refilled below, which spares the
  // tabs a rebuild.
  if (PortPagesOf(port) != shown_) {
    // The main page stays in front: the user is working on it.
    VResizingPropertyPage* active = GetActivePage();
    // Calls the base version because the override adds the pages itself, and AddPages below would
    // then add them a second time.
    VMerovanDataNestedPropSheet::RemoveAllPages();
    AddPages();
    // A page that was not in the previous set may not have the current dialog data yet, so each
    // page gets it before it is filled.
    for (int i = 0; i < GetPageCount(); ++i)
      if (VMerovanDataNestedPropPage* p = NestedPage(i)) p->SetDlgData(GetDlgData());
    // The active page may have dropped out of the new set; its index is then negative and the
    // first page, the main page, is activated.
    const int index = GetPageIndex(active);
    SetActivePage(index >= 0 ? index : 0);
  }
  // The list pages show the elements of the new interface.
  for (int i = 0; i < GetPageCount(); ++i) {
    VMerovanDataNestedPropPage* p = NestedPage(i);
    // The main page is skipped because it triggered this call and has already updated its own
    // controls.
    if (!p || p == main_) continue;
    // A page that has never been initialised has to go through InitPage first; the others only
    // need their contents refreshed.
    if (p->IsInitialised())
      p->Refresh();
    else
      p->InitPage();
  }
}

// --- sheet -------------------------------------------------------------------------------------

VPortPrototypePropSheet::VPortPrototypePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VPortPrototypeDlgData(config)), parent) {
  // Only a port that exists in the model has an element to prepare; a new one skips this.
  if (GetDlgData()->HasElement() && config) PrepareProperty(config->GetObject());
  // The second item is read as the start element only from a port configuration. The cast also
  // covers a null configuration, which leaves the start element unset.
  if (dynamic_cast<VPortPrototypeDlgConfig*>(config.Get())) startElement_ = config->GetSecondItem();
}

VPortPrototypePropSheet::VPortPrototypePropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent)
    : VElementPropSheet(data, parent) {}

// Only the operations page needs this care, since DirectionChanged can leave it outside the sheet;
// the description page is taken out there too, but put back at once.
VPortPrototypePropSheet::~VPortPrototypePropSheet() {
  // A page taken out of the sheet is no child of it any more.
  if (operations_ && GetPageIndex(operations_) < 0) delete operations_;
}

VPortPrototypeDlgData* VPortPrototypePropSheet::GetPortDlgData() const {
  return DataAs<VPortPrototypeDlgData>();
}

// The pages can be chosen only now, because PortPagesOf needs the loaded interface and owner.
bool VPortPrototypePropSheet::PrepareAfterLoad() { return BuildPages(); }

bool VPortPrototypePropSheet::BuildPages() {
  // Keeps a repeated call from adding every page twice. The flag is set only once the port data is
  // there, so a call that failed for lack of it can be repeated.
  if (built_) return true;
  VPortPrototypeDlgData* port = GetPortDlgData();
  if (!port) return false;
  built_ = true;
  AddDataPage(new VPortPrototypePropPage(GetDlgData()));
  // The order of these calls is the order of the tabs, and kComSpecPage depends on it: main page
  // 0, API options 1, com spec list 2. A new page put before the list would shift that index.
  const VPortPageSet pages = PortPagesOf(port);
  if (pages.apiOptions) AddDataPage(new VPortAPIOptionsPropPage(GetDlgData()));
  if (pages.dataElements) AddDataPage(new VPortPrototypeDataElementPrototypesPropPage(GetDlgData()));
  if (pages.modeSwitch) AddDataPage(new VPortPrototypeModeSwitchComSpecPropPage(GetDlgData()));
  // The operations and description pages are kept in members because DirectionChanged takes them
  // out and adds them again.
  if (pages.operations) AddDataPage(operations_ = new VPortPrototypeOperationPrototypesPropPage(GetDlgData()));
  if (pages.calibration) AddDataPage(new VPortPrototypeCalibrationPrototypesPropPage(GetDlgData()));
  if (pages.triggers) AddDataPage(new VPortPrototypeTriggerElementsPropPage(GetDlgData()));
  AddDataPage(description_ = new VDescriptionPropPage(GetDlgData()));
  return true;
}

void VPortPrototypePropSheet::DirectionChanged() {
  VPortPrototypeDlgData* port = GetPortDlgData();
  // An embedded sheet has stored the direction already; it keeps its pages.
  if (!port || IsEmbedded() || !description_) return;
  // Goes on only for an application port whose interface has no data, mode switch or trigger flag,
  // which leaves the client/server case.
  if (port->GetCategory() != 0 || port->GetDataFlag() || port->GetModeSwitchFlag() || port->GetTriggerFlag()) return;
  const VPortPageSet pages = PortPagesOf(port);
  // Without API options the owner is a composition, an ECU composition or an NV block component,
  // where the operations page does not follow the direction.
  if (!pages.apiOptions || !pages.operations) return;
  const bool shown = operations_ && GetPageIndex(operations_) >= 0;
  // A switch to provide (0) brings the page back. Pages are added at the end, so the description
  // is removed first and added last: main, API options, description becomes main, API options,
  // operations, description.
  if (port->GetDirection() == 0 && !shown) {
    if (!operations_) operations_ = new VPortPrototypeOperationPrototypesPropPage(GetDlgData());
    RemovePage(description_);
    AddDataPage(operations_);
    AddDataPage(description_);
  } else if (port->GetDirection() != 0 && shown) {
    // The page is taken out but not deleted. The member still points to it, so a later switch back
    // to provide shows the same page again, and the destructor deletes it if it is still outside
    // the sheet.
    RemovePage(operations_);
  }
}

