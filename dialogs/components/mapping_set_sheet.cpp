/*
 * Builds the pages that edit a data type mapping set and the modal dialog that edits a single map.
 * On each page a button or menu command gathers candidate elements, runs a selection dialog,
 * writes the choice into the set or its rows and then redraws the list. Enablement conditions are
 * lambdas that read the selection and lock state when they are evaluated. The map dialog writes
 * straight into its row while it is open, so dismissing it has to put the starting references
 * back.
 */
#include "dialogs/components/mapping_set_sheet.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "core/bo/compatibility.h"
#include "core/bo/data_type_categories.h"
#include "core/object/command_item.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/components/component_lists.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/list_button_row.h"
#include "dialogs/framework/list_columns.h"
#include "core/bo/element_icons.h"
#include "core/gui/bo/element_icon_list.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/gui/command_filter.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

using P = VDataTypeMappingSetPropPage;
// The numbers after a text are grid row, column and column span. The list starts at row 1 and
// spans 4 rows (1 to 4), while the buttons take rows 1 to 3 of column 3, which leaves row 4 to the
// list alone.
constexpr VControlSpec kSetControls[] = {
    {16228, VCtl::Label, "Name:", 0, 0},
    {P::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {7107, VCtl::Group, "Assigned Component Types", 1, 0, 4, kAnchorStretchX | kAnchorStretchY},
    // The list covers a row below the buttons, which takes the spare height.
    {P::kList, VCtl::ReportList, "", 1, 0, 3, kAnchorStretchX | kAnchorStretchY, {}, 0, 4},
    {P::kAssign, VCtl::Button, "...", 1, 3, 1, kAnchorMoveX},
    {P::kUnassign, VCtl::Button, "Remove", 2, 3, 1, kAnchorMoveX},
    {P::kProperties, VCtl::Button, "Properties", 3, 3, 1, kAnchorMoveX},
};

constexpr auto kModeMapControls =
    ListWithButtonRow(VModeRequestTypeMapPropPage::kList, {{VModeRequestTypeMapPropPage::kMap, "Map ..."},
                                                           {VModeRequestTypeMapPropPage::kUnmap, "Unmap"}});

constexpr auto kTypeMapControls =
    ListWithButtonRow(VDataTypeMapPropPage::kList, {{VDataTypeMapPropPage::kAdd, "Add"},
                                                    {VDataTypeMapPropPage::kRemove, "Remove"},
                                                    {VDataTypeMapPropPage::kEdit, "Edit"}});

using D = VDataTypeMapDlg;
// The name and package fields are read-only, so their texts change only when ShowTexts writes them
// after a choice. Only the two name rows have a "..." button, because the package follows from the
// chosen type.
constexpr VControlSpec kMapDialogControls[] = {
    {6001, VCtl::Label, "Application Data Type:", 0, 0},
    {D::kApplicationName, VCtl::ReadOnlyEdit, "", 0, 1, 1, kAnchorStretchX},
    {D::kChooseApplication, VCtl::Button, "...", 0, 2, 1, kAnchorMoveX},
    {6003, VCtl::Label, "Package:", 1, 0},
    {D::kApplicationPackage, VCtl::ReadOnlyEdit, "", 1, 1, 1, kAnchorStretchX},
    {6004, VCtl::Label, "Implementation Data Type:", 2, 0},
    {D::kImplementationName, VCtl::ReadOnlyEdit, "", 2, 1, 1, kAnchorStretchX},
    {D::kChooseImplementation, VCtl::Button, "...", 2, 2, 1, kAnchorMoveX},
    {6005, VCtl::Label, "Package:", 3, 0},
    {D::kImplementationPackage, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX},
    {D::kCompatibleOnly, VCtl::Check, "Only show compatible Implementation Data Types", 4, 0, 3},
};

// Falls back to "/" when the item is null, wraps no object, or has no readable or a blank path.
// Otherwise the result starts with a slash: "A/B" becomes "/A/B", while "/A/B" stays as it is.
QString MapItemPackagePath(VDataItem* item) {
  QString path;
  const ComPtr<IElement> e = item ? ComPtr<IElement>(item->GetObject()) : nullptr;
  if (!e || FAILED(GetElementPackagePath(e.Get(), &path)) || path.isEmpty()) return QStringLiteral("/");
  return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

// A null type and a failed property read both give -1, so callers can pass an element on without
// checking it first.
int MapTypeCategoryOf(IElement* type) {
  QVariant v;
  if (!type || FAILED(type->GetProperty(Prop::Category, &v))) return -1;
  return v.toInt();
}

// Every data type of the workspace the test keeps, as items.
VDataItemSet DataTypeCandidates(const std::function<bool(IElement*)>& keep) {
  VDataItemSet candidates;
  // Lives until the function returns, so it spans the enumeration, the calls of the test and the
  // wrapping of the kept types.
  VWspReadAccess access;
  for (const ComPtr<IElement>& type : WorkspaceElementsOfKind(kind::kDataType))
    if (keep(type.Get()))
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(type.Get())) candidates.insert(item);
  return candidates;
}

// A context menu entry, its text from the string table under its command id.
void AppendMappingSetMenuCommand(VMenu* menu, unsigned id, int text, bool enabled) {
  // The command id and the text id are separate parameters so that one command can appear under
  // different texts, as the mode map page does for its map command.
  VMenu::Entry entry(id, LoadResourceString(text));
  entry.enabled = enabled;
  menu->Append(std::move(entry));
}
// Shorthand for commands whose id is also the id of their text.
void AppendMappingSetMenuCommand(VMenu* menu, unsigned id, bool enabled) {
  AppendMappingSetMenuCommand(menu, id, int(id), enabled);
}

// The view code of the component type editor.
constexpr int kMappingSetTypeEditor = 8;

}  // namespace

bool IsImplementationDataType(IElement* dataType) {
  // ChooseType splits the workspace on this answer: true puts a type on the implementation side,
  // false on the application side. Adding or removing a category here therefore moves its types
  // from one side to the other.
  switch (MapTypeCategoryOf(dataType)) {
    case DataTypeCategory::kImplementationValue:
    case DataTypeCategory::kImplementationArray:
    case DataTypeCategory::kStructure:
    case DataTypeCategory::kTypeReference:
    case DataTypeCategory::kDataReference:
    case DataTypeCategory::kUnion:
      return true;
    default:
      return false;
  }
}

// ---- "Properties" ----------------------------------------------------------------------------

namespace {
// The columns of the assigned component types: the type's image, its name, the package image's
// column, the package's path.
constexpr int kAssignedTypeColumns = 42006;

void PrepareAssignedTypesList(VAdvancedListCtrl* list) {
  if (!list) return;
  SetSortedListColumnsFromResource(list, kAssignedTypeColumns);
  // The element images, indexed as the element's and the package kind's image index give them.
  const std::vector<QIcon>& icons = ElementIconList();
  list->SetImageList(QList<QIcon>(icons.begin(), icons.end()));
  // Several rows can be selected for Remove; Properties and Open ask for exactly one.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
}
}  // namespace

VDataTypeMappingSetPropPage::VDataTypeMappingSetPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kSetControls, kNameEdit) {
  PrepareAssignedTypesList(List());
  // The list is handed over as a function and looked up when it is needed, not captured as a
  // pointer.
  ConnectListButtons(this, [this] { return List(); }, {kAssign, kUnassign, kProperties}, [this] { OnAssign(); },
                     [this] { OnUnassign(); }, [this] { OnProperties(); });
  // Assign needs a set that may change, Unassign a selection too; Properties opens one type.
  const auto open = [this] { return Data() && !Data()->IsReadOnly(); };
  // A missing list counts as no selection, which keeps both Remove and Properties disabled.
  const auto selected = [this] { return List() ? static_cast<int>(List()->GetSelectedRows().size()) : 0; };
  Reactions().Enable(kAssign, open);
  Reactions().Enable(kUnassign, [open, selected] { return open() && selected() >= 1; });
  Reactions().Enable(kProperties, [selected] { return selected() == 1; });
}

// Null when the control does not exist or has another type, which is why the callers test the
// result.
VAdvancedListCtrl* VDataTypeMappingSetPropPage::List() const { return qobject_cast<VAdvancedListCtrl*>(Control(kList)); }

// Rebuilds the rows from the data. Each row remembers a position in the set's list of assigned
// types, so this has to run after every change to the assignments; otherwise the remembered
// positions would point at the wrong types.
void VDataTypeMappingSetPropPage::Refill() {
  VAdvancedListCtrl* list = List();
  VDataTypeMappingSetDlgData* d = Data();
  if (!list || !d) return;
  list->DeleteAllItems();
  const VDataItemList& types = d->GetAssignedComponentTypes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    ComPtr<IElement> type = types[i]->GetObject();
    // Inserting at the current item count appends, and the returned row number is what the
    // remaining columns are written to.
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString(), false, GetElementImageIndex(type.Get()));
    list->InsertOrSetItem(row, 1, types[i]->GetName(true));
    // The package column shows only an image, so its cell is created with an empty text before the
    // image is set.
    list->InsertOrSetItem(row, 2, QString());
    list->SetCellImage(row, 2, GetKindImageIndex(mr::objsrv::kind::kPackage));
    list->InsertOrSetItem(row, 3, MapItemPackagePath(types[i].Get()));
    // Stores the position in the set's list, not the row number, because sorting moves rows: the
    // type at position 2 may end up in row 0 and is still found through this value.
    list->SetItemData(row, static_cast<int>(i));
  }
  // Sorting comes last, since the row number used above has to stay the same until all columns of
  // that row are filled.
  list->Resort();
}

bool VDataTypeMappingSetPropPage::ToControls(VDataTypeMappingSetDlgData&, bool) {
  // Rebuilding the list drops its selection, so the button states are worked out again afterwards.
  Refill();
  UpdateControlStates();
  return true;
}

void VDataTypeMappingSetPropPage::OnAssign() {
  VDataTypeMappingSetDlgData* d = Data();
  if (!d) return;
  VDataItemSet candidates;
  for (const auto& t : VDataTypeMappingSetDlgData::CollectAssignableComponentTypes()) candidates.insert(t);
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(true);
  // Types already assigned start out selected in the dialog. The result is only ever added below:
  // leaving an assigned type out of it does not unassign it, which is the job of OnUnassign.
  for (const auto& t : d->GetAssignedComponentTypes()) config->Preselection().insert(t->GetKey());
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return;
  bool changed = false;
  for (const VSmartPtr<VDataItem>& type : dialog.GetResult()) {
    if (!type) continue;
    // A read-only type is reported and passed over, and the loop goes on with the other chosen
    // types.
    if (type->IsReadOnly()) {
      ShowInfoMessage(component_text::kReadOnlyTypeNotAdded, {type->GetName(true)});
      continue;
    }
    // The assignment is judged by the size of the list. Going from 3 to 4 counts as a change;
    // staying at 3 means the call added nothing, and such calls alone do not mark the page as
    // modified.
    const std::size_t before = d->GetAssignedComponentTypes().size();
    d->AssignComponentType(type);
    changed = changed || d->GetAssignedComponentTypes().size() != before;
  }
  Refill();
  if (changed) SetModified(true, true);
}

void VDataTypeMappingSetPropPage::OnUnassign() {
  VDataTypeMappingSetDlgData* d = Data();
  VAdvancedListCtrl* list = List();
  if (!d || !list) return;
  // Taken as a copy, because the loop changes the set while the rows still refer to the old
  // positions. With A and B both selected, removing A would shift B from 1 to 0 in the live list,
  // but position 1 of the copy is still B.
  const VDataItemList types = d->GetAssignedComponentTypes();
  const QList<int> rows = list->GetSelectedRows();
  if (rows.isEmpty()) return;
  for (int row : rows) {
    const int i = list->GetItemData(row).toInt();
    // Rows whose stored position lies outside the copied list are ignored.
    if (i < 0 || i >= static_cast<int>(types.size())) continue;
    if (types[i]->IsReadOnly()) {
      ShowInfoMessage(component_text::kReadOnlyTypeNotRemoved, {types[i]->GetName(true)});
      continue;
    }
    d->UnassignComponentType(types[i]);
  }
  Refill();
  SetModified(true, true);
}

VSmartPtr<VDataItem> VDataTypeMappingSetPropPage::SelectedComponentType() {
  VDataTypeMappingSetDlgData* d = Data();
  VAdvancedListCtrl* list = List();
  if (!d || !list || list->GetSelectedRows().size() != 1) return nullptr;
  // Goes from the row to the type through the stored position, since the sorted row number says
  // nothing about the place in the set's list.
  const int i = list->GetItemData(list->GetFirstSelectedRow()).toInt();
  const VDataItemList& types = d->GetAssignedComponentTypes();
  if (i < 0 || i >= static_cast<int>(types.size())) return nullptr;
  return types[i];
}

void VDataTypeMappingSetPropPage::OnProperties() {
  const VSmartPtr<VDataItem> type = SelectedComponentType();
  if (!type) return;
  RunPropertySheet(ComPtr<IElement>(type->GetObject()).Get(), kind::kComponentType, this);
  // The row texts are copies, so the list is rebuilt to show a name or package that was changed in
  // the sheet.
  Refill();
}

void VDataTypeMappingSetPropPage::OnOpen() {
  const VSmartPtr<VDataItem> type = SelectedComponentType();
  if (!type) return;
  const ComPtr<IElement> object(type->GetObject());
  if (!object) return;
  // A blocked open command suppresses only the editor call; the selection message below is
  // broadcast in either case.
  if (!GetCommandFilters().IsBlocked(int(cmd::kOpen))) OpenObjectInEditor(object.Get(), nullptr, kMappingSetTypeEditor);
  VWspReadAccess access;
  VTabInfo tab;
  tab.kind = 6;
  tab.item = type;
  tab.view = 4;
  tab.extra = 13;
  VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(tab));
  select->AddItem(type, true);
  GetNotifyManager()->Broadcast(nullptr, select);
}

void VDataTypeMappingSetPropPage::BuildPageMenu(const QPoint&, VMenu* menu) {
  const int selected = List() ? static_cast<int>(List()->GetSelectedRows().size()) : 0;
  // Without data the page counts as locked, which disables both Add and Remove.
  const bool locked = !Data() || Data()->IsReadOnly();
  AppendMappingSetMenuCommand(menu, kMenuAdd, !locked);
  AppendMappingSetMenuCommand(menu, kMenuRemove, selected >= 1 && !locked);
  menu->AppendSeparator();
  AppendMappingSetMenuCommand(menu, kMenuProperties, selected == 1);
  AppendMappingSetMenuCommand(menu, kMenuOpen, selected == 1);
}

void VDataTypeMappingSetPropPage::OnPageMenuCommand(unsigned id) {
  switch (id) {
    case kMenuAdd: OnAssign(); break;
    case kMenuRemove: OnUnassign(); break;
    case kMenuProperties: OnProperties(); break;
    case kMenuOpen: OnOpen(); break;
    default: break;
  }
}

// ---- "Mode Request Type Maps" -----------------------------------------------------------

namespace {

// A data type map's side reads "<NONE>" without a type.
QString MapSideText(const VBoundField& cell) {
  // The placeholder needs both an empty name and an unset reference, so a type that is set but has
  // an empty name shows as blank. The cast is unchecked: only columns over VRefField cells may use
  // this function.
  const QString name = cell_text::ShortName(cell);
  return name.isEmpty() && !static_cast<const VRefField&>(cell) ? QStringLiteral("<NONE>") : name;
}

// Two columns draw on each cell of a row, one for the name and one for the package: cell 0 is the
// mode declaration group, cell 1 the implementation data type.
constexpr VRowColumn kModeMapColumns[] = {
    {"Mode Declaration Group", 188, 0, &cell_text::ShortName},
    {"Package", 100, 0, &cell_text::PackagePath},
    {"Implementation Data Type", 180, 1, &cell_text::ShortName},
    {"Package", 100, 1, &cell_text::PackagePath},
};

// Names go through MapSideText here, so a side without a type is visible as a placeholder, whereas
// the mode map columns show the plain name.
constexpr VRowColumn kTypeMapColumns[] = {
    {"Application Data Type", 188, 0, &MapSideText},
    {"Package", 188, 0, &cell_text::PackagePath},
    {"Implementation Data Type", 180, 1, &MapSideText},
    {"Package", 188, 1, &cell_text::PackagePath},
};

// Data of any other class gives a null list instead of a bad cast.
VRowListAccess ModeMapsOf() {
  return [](VDialogData* data) -> VRowList* {
    auto* set = dynamic_cast<VDataTypeMappingSetDlgData*>(data);
    return set ? set->ModeRequestTypeMaps() : nullptr;
  };
}

}  // namespace

VModeRequestTypeMapPropPage::VModeRequestTypeMapPropPage(VSmartPtr<VDialogData> data)
    : VRowListPage(std::move(data), kTemplateId, tr("Mode Request Type Maps"), kModeMapControls, kList, kModeMapColumns,
                   ModeMapsOf()) {
  Reactions().OnClicked(kMap, [this] { MapSelected(); });
  Reactions().OnClicked(kUnmap, [this] { UnmapSelected(); });
  Reactions().Enable({kMap, kUnmap}, [this] { return !SelectedRows().empty() && !IsLocked(); });
}

void VModeRequestTypeMapPropPage::MapSelected() {
  // Activating a row also leads here and does not pass through the button's enablement, so the
  // lock is tested again.
  if (IsLocked()) return;
  const std::vector<VFieldRow*> rows = SelectedRows();
  if (rows.empty()) return;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(false);
  // A current type is preselected only for a single mapped row; several rows may be mapped to
  // different types, so none of them is put forward.
  auto* first = static_cast<VModeRequestTypeMapRow*>(rows.front());
  if (rows.size() == 1 && first->implementation)
    config->Preselection().insert(vmodel::Key(first->implementation.Element().Get()));
  // Values, arrays, structures and type references can carry a mode.
  const VDataItemSet candidates = DataTypeCandidates([](IElement* t) {
    const int c = MapTypeCategoryOf(t);
    return c == DataTypeCategory::kImplementationValue || c == DataTypeCategory::kImplementationArray ||
           c == DataTypeCategory::kStructure || c == DataTypeCategory::kTypeReference;
  });
  VDataItemSelectDlg dialog(this, &candidates, config);
  // Cancelling or getting more than one type changes nothing. An accepted but empty result goes on
  // with a null type, which is then passed to each selected row.
  if (dialog.DoModal() != kModalOk || dialog.GetResult().size() > 1) return;
  const ComPtr<IElement> chosen =
      dialog.GetResult().empty() ? nullptr : ComPtr<IElement>((*dialog.GetResult().begin())->GetObject());
  // One choice serves the whole selection: with three groups selected, all three are mapped to the
  // same type.
  for (VFieldRow* row : rows) static_cast<VModeRequestTypeMapRow*>(row)->Map(chosen.Get());
  ShowChangedRows(rows);
}

void VModeRequestTypeMapPropPage::UnmapSelected() {
  if (IsLocked()) return;
  const std::vector<VFieldRow*> rows = SelectedRows();
  for (VFieldRow* row : rows) static_cast<VModeRequestTypeMapRow*>(row)->Unmap();
  ShowChangedRows(rows);
}

void VModeRequestTypeMapPropPage::BuildPageMenu(const QPoint& at, VMenu* menu) {
  // Cleared before any early return, so a row from an earlier menu cannot be taken for the one
  // under the cursor now.
  menuRow_ = nullptr;
  VAdvancedListCtrl* list = List();
  if (!list) return;
  // The position arrives in page coordinates, while indexAt expects those of the viewport. The
  // test that follows turns away clicks on the header or the buttons.
  const QPoint inView = list->viewport()->mapFrom(this, at);
  if (!list->viewport()->rect().contains(inView)) return;
  const QModelIndex index = list->indexAt(inView);
  if (!index.isValid()) return;
  // The row object travels as a void pointer in the item data, so it is found correctly whatever
  // the sort order.
  menuRow_ = static_cast<VModeRequestTypeMapRow*>(list->GetItemData(index.row()).value<void*>());
  if (!menuRow_) return;
  const bool editable = !IsLocked();
  // Both branches use the same map command and differ in its text; Unmap is added only where there
  // is something to unmap.
  if (menuRow_->implementation) {
    AppendMappingSetMenuCommand(menu, kMenuMap, component_text::kEditModeMap, editable && !SelectedRows().empty());
    AppendMappingSetMenuCommand(menu, kMenuUnmap, int(kMenuUnmap), editable);
  } else {
    AppendMappingSetMenuCommand(menu, kMenuMap, int(kMenuMap), editable && !SelectedRows().empty());
  }
}

void VModeRequestTypeMapPropPage::OnPageMenuCommand(unsigned id) {
  // Taken and cleared in one step for every command, so the pointer does not outlive the menu it
  // was set for, even if the rows change later.
  VModeRequestTypeMapRow* row = std::exchange(menuRow_, nullptr);
  if (id == kMenuMap) {
    MapSelected();
  } else if (id == kMenuUnmap && row && !IsLocked()) {
    row->Unmap();
    ShowChangedRows({row});
  }
}

// ---- "Data Type Maps" --------------------------------------------------------------------

VDataTypeMapPropPage::VDataTypeMapPropPage(VSmartPtr<VDialogData> data)
    : VTypedDataPage(std::move(data), kTemplateId, tr("Data Type Maps"), kTypeMapControls, kList, kTypeMapColumns,
                   RowListOf(&VDataTypeMappingSetDlgData::dataTypeMaps)) {
  // Remove is wired through the base page, hence no click handler for it below; the menu entry
  // calls RemoveSelectedRows directly.
  SetRemoveButton(kRemove);
  Reactions().OnClicked(kAdd, [this] { OnAdd(); });
  Reactions().OnClicked(kEdit, [this] { OnEdit(); });
  Reactions().Enable(kAdd, [this] { return !IsLocked(); });
  Reactions().Enable(kEdit, [this] { return !SelectedRows().empty() && !IsLocked(); });
}

void VDataTypeMapPropPage::OnAdd() {
  VDataTypeMappingSetDlgData* set = Data();
  if (!set) return;
  // The new row belongs to this function until the dialog is accepted, and the dialog only borrows
  // it. Cancelling destroys the row without the set having seen it; accepting moves it into the
  // set.
  auto map = std::make_unique<VDataTypeMapRow>();
  VDataTypeMapDlg dialog(this, map.get(), set);
  if (dialog.DoModal() != kModalOk) return;
  ShowAddedRow(set->dataTypeMaps.Add(std::move(map)));
}

void VDataTypeMapPropPage::OnEdit() {
  VDataTypeMappingSetDlgData* set = Data();
  if (!set || IsLocked()) return;
  const std::vector<VFieldRow*> rows = SelectedRows();
  if (rows.empty()) return;
  // A single row is edited in place. After a cancel there is nothing to redraw, because the dialog
  // has already restored both references.
  if (rows.size() == 1) {
    VDataTypeMapDlg dialog(this, static_cast<VDataTypeMapRow*>(rows.front()), set);
    if (dialog.DoModal() != kModalOk) return;
    ShowChangedRows(rows);
    return;
  }
  // Several rows: one implementation data type for all of them.
  const VDataItemSet candidates = DataTypeCandidates([](IElement* t) { return IsImplementationDataType(t); });
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(true);
  VDataItemSelectDlg dialog(this, &candidates, config);
  // An empty or null result leaves the rows as they were, just like cancelling.
  if (dialog.DoModal() != kModalOk || dialog.GetResult().empty() || !*dialog.GetResult().begin()) return;
  const ComPtr<IElement> chosen((*dialog.GetResult().begin())->GetObject());
  for (VFieldRow* row : rows) static_cast<VDataTypeMapRow*>(row)->implementation.SetElement(chosen.Get());
  ShowChangedRows(rows);
}

void VDataTypeMapPropPage::BuildPageMenu(const QPoint&, VMenu* menu) {
  const bool selected = !SelectedRows().empty();
  AppendMappingSetMenuCommand(menu, kMenuAdd, !IsLocked());
  AppendMappingSetMenuCommand(menu, kMenuEdit, selected && !IsLocked());
  AppendMappingSetMenuCommand(menu, kMenuRemove, selected && !IsLocked());
}

void VDataTypeMapPropPage::OnPageMenuCommand(unsigned id) {
  switch (id) {
    case kMenuAdd: OnAdd(); break;
    case kMenuEdit: OnEdit(); break;
    case kMenuRemove: RemoveSelectedRows(); break;
    default: break;
  }
}

// ---- "Data Type Map" ---------------------------------------------------------------------

VDataTypeMapDlg::VDataTypeMapDlg(QWidget* parent, VDataTypeMapRow* map, VDataTypeMappingSetDlgData* set)
    : VTableDialog(kTemplateId, tr("Data Type Map"), kMapDialogControls, VDlgButtons::OkCancel, parent),
      map_(map),
      set_(set),
      startApplication_(map->application.Get()),
      startImplementation_(map->implementation.Get()) {
  // The choice goes straight into the row, and reject relies on the references saved in the
  // initializer list to undo it. The row must outlive the dialog, which keeps a plain pointer to
  // it. A cancelled selection writes the current type back, and a null result clears the side.
  OnClicked(kChooseApplication, [this] {
    map_->application.SetElement(ChooseType(true).Get());
    ShowTexts();
  });
  OnClicked(kChooseImplementation, [this] {
    map_->implementation.SetElement(ChooseType(false).Get());
    ShowTexts();
  });
}

void VDataTypeMapDlg::OnInitDialog() {
  // The compatibility filter is on each time the dialog opens.
  if (auto* c = ControlAs<QCheckBox>(kCompatibleOnly)) c->setChecked(true);
  ShowTexts();
}

// A side without a type shows the placeholder as its name and leaves the package empty.
void VDataTypeMapDlg::ShowTexts() {
  auto set = [this](int id, const QString& text) {
    if (auto* e = ControlAs<QLineEdit>(id)) e->setText(text);
  };
  set(kApplicationName, MapSideText(map_->application));
  set(kApplicationPackage, map_->application ? cell_text::PackagePath(map_->application) : QString());
  set(kImplementationName, MapSideText(map_->implementation));
  set(kImplementationPackage, map_->implementation ? cell_text::PackagePath(map_->implementation) : QString());
}

VDialogData::ElementPtr VDataTypeMapDlg::ChooseType(bool application) {
  // Read for both sides: it is the current type when choosing the application type, and the
  // reference for the compatibility test when choosing the implementation type.
  const VDialogData::ElementPtr a = map_->application.Element();
  const VDialogData::ElementPtr current = application ? a : map_->implementation.Element();
  // Collected once before the workspace is walked, so the test below does not gather the list
  // again for each type.
  const std::vector<VDialogData::ElementPtr> mapped = application ? set_->CollectMappedApplicationTypes()
                                                                  : std::vector<VDialogData::ElementPtr>();
  // Has an effect only on the implementation side. A missing check box counts as unchecked.
  const bool compatibleOnly = ControlAs<QCheckBox>(kCompatibleOnly) && ControlAs<QCheckBox>(kCompatibleOnly)->isChecked();
  const VDataItemSet candidates = DataTypeCandidates([&](IElement* t) {
    if (application) {
      if (IsImplementationDataType(t)) return false;
      // The application data types no other map of the set uses, and the current one.
      if (a && ModelObjectEqual(a.Get(), t)) return true;
      // Refuses types that are already mapped. If the set maps A and B and the map of A is being
      // edited, A passes the test above, B is refused here and an unmapped C is offered.
      return std::none_of(mapped.begin(), mapped.end(), [&](const VDialogData::ElementPtr& m) { return ModelObjectEqual(m.Get(), t); });
    }
    if (!IsImplementationDataType(t)) return false;
    // With the filter off, or no application type to compare with yet, every implementation data
    // type is offered.
    if (!compatibleOnly || !a) return true;
    // Filled anew for each candidate; only the yes or no of the check decides whether the type is
    // offered.
    DeviationSet deviations;
    return CheckDataTypeCompatibility(a.Get(), t, deviations, TypeToleranceTable());
  });
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetOffersNone(false);
  if (current) config->Preselection().insert(vmodel::Key(current.Get()));
  VDataItemSelectDlg dialog(this, &candidates, config);
  if (dialog.DoModal() != kModalOk) return current;
  // Accepting without a type returns null, unlike cancelling, which returns the current one; the
  // caller then clears that side.
  if (dialog.GetResult().empty() || !*dialog.GetResult().begin()) return nullptr;
  return VDialogData::ElementPtr((*dialog.GetResult().begin())->GetObject());
}

void VDataTypeMapDlg::OnOK() {
  // Returning without calling the base keeps the dialog open with the choices made so far. A map
  // with application type A and no implementation type gets the message and can be completed.
  if (!map_->application || !map_->implementation) {
    ShowErrorMessage(component_text::kMapTypeIsNone);
    return;
  }
  VTableDialog::OnOK();
}

void VDataTypeMapDlg::reject() {
  // Both references are restored before the dialog closes, so every dismissal that goes through
  // reject leaves the row as it was when the dialog was created.
  map_->application.Set(startApplication_);
  map_->implementation.Set(startImplementation_);
  VTableDialog::reject();
}

// ---- the sheet ---------------------------------------------------------------------------

VDataTypeMappingSetPropSheet::VDataTypeMappingSetPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VDataTypeMappingSetDlgData(config)), parent) {
  // The set's own pages are passed as factories, while Package and Description are requested
  // through the flag.
  AddSheetPages(
      *this,
      {&PageOf<VDataTypeMappingSetPropPage>, &PageOf<VModeRequestTypeMapPropPage>, &PageOf<VDataTypeMapPropPage>},
      sheet_pages::kPackageAndDescription, config);
}

