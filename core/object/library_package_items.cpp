// The command items of the library's packages, mapping sets and elements, and the element sheets.
#include "core/object/library_items.h"

#include "core/object/library_items_shared.h"
#include "platform/imex/output_guard.h"
#include "platform/objsrv/model.h"

using namespace library_items_detail;

namespace {

// Popups of the package menu for the categories with several creation commands.
struct PackagePopup {
  int node;
  const char* text;
};
// A popup is used only when the node also has at least two creation commands. A node that is
// missing here puts its commands straight into the menu, however many there are.
constexpr PackagePopup kPackagePopups[] = {
    {kNodeComponentTypes, "New Component Type"}, {kNodeApplicationTypes, "Application Data Types"},
    {kNodeImplementationTypes, "Implementation Data Types"}, {kNodeConstants, "New Constant"},
    {kNodePortInterfaces, "New Application Port Interface"},
    {kNodeServicePortInterfaces, "New Service Port Interface"}, {kNodeMappingSets, "New Mapping Set"},
};
// The order here is the order of the entries in the menu, and a category that is not listed gets
// no entry. Compositions are left out without loss, since the component types' rows also offer
// command 16360.
constexpr int kPackageMenuNodes[] = {kNodeComponentTypes, kNodeApplicationTypes, kNodeImplementationTypes,
                                     kNodeBaseTypes,      kNodeUnits,            kNodeCompuMethods,
                                     kNodeDataConstraints, kNodeConstants,        kNodeModeGroups,
                                     kNodePortInterfaces, kNodeServicePortInterfaces, kNodeMappingSets,
                                     kNodeBlueprintMappingSets, kNodePortBlueprints, kNodeAddressingMethods};

// The package menu holds both port interface popups, so its service entries carry ids of their own;
// each stands for the service node's command of the same kind.
struct PackageServiceCommand {
  // The id that the package menu shows and Execute receives.
  unsigned package;
  // The id of the matching row under kNodeServicePortInterfaces.
  unsigned category;
};
// Each service row of kCreationCommands needs a pair here. Without one its menu entry would carry
// the id it shares with the application interface, and choosing it would create an interface
// without the service flag.
constexpr PackageServiceCommand kPackageServiceCommands[] = {
    {37925, 38786}, {37926, 38791}, {37927, 6217}, {36588, 36568}};

// Turns a creation row into its package menu id; PackageCreationCommand goes the other way, and
// the two must stay in step. The service row with 38786 gives 37925, while the application row
// with 38786 keeps 38786.
unsigned PackageCommandOf(const VLibraryCreationCommand& c) {
  if (c.node != kNodeServicePortInterfaces) return c.command;
  for (const PackageServiceCommand& p : kPackageServiceCommands)
    if (p.category == c.command) return p.package;
  return c.command;
}

// The creation command behind a package menu id: a service entry's, else the first of its id.
const VLibraryCreationCommand* PackageCreationCommand(unsigned id) {
  // The service pairs are searched first: 37927 leads to 6217 on the service node, whose row makes
  // a mode-switch interface with the service flag.
  for (const PackageServiceCommand& p : kPackageServiceCommands)
    if (p.package == id) return FindLibraryCreationCommand(p.category, kNodeServicePortInterfaces);
  // Looked up by id without a node, so 38786 gives the application interface here.
  return FindLibraryCreationCommand(id);
}

// Null and a failed query both count as not locked, so callers test the object for null themselves
// before they rely on the answer.
bool IsPackageLocked(VModelObject* o) {
  VARIANT_BOOL v = VARIANT_FALSE;
  return o && SUCCEEDED(IsLockedInPackageChain(o, &v)) && v != VARIANT_FALSE;
}

}  // namespace

// Gives the one selected package, or null when the selection is empty or larger, not editable, not
// a package, or locked in its package chain. Passing false for writable leaves out only the item's
// own read-only test; the other conditions still hold.
ComPtr<VModelObject> VCommandItemLibraryPackage::WritablePackage(bool writable) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || selection_.size() != 1 || !IsEditable() || (writable && first->IsReadOnly())) return nullptr;
  ComPtr<VModelObject> o = first->GetObject();
  if (!o || !o.As<mr::objsrv::IPackage>() || IsPackageLocked(o.Get())) return nullptr;
  return o;
}

bool VCommandItemLibraryPackage::BuildContextMenu(VMenu* menu) {
  // The standard entries go in first; everything below is inserted in front of them.
  if (!BuildStandardMenuWithLocking(this, menu)) return false;
  // New elements of each kind on top, those of a category with several kinds in a popup.
  int at = 0;
  // at is the next free position and grows by one for each popup or direct entry. Component,
  // application and implementation types take positions 0 to 2 as popups, so "New Base Type..."
  // lands at 3.
  for (int node : kPackageMenuNodes) {
    // Holds pointers into the static table, so nothing is copied and they stay valid.
    std::vector<const VLibraryCreationCommand*> commands;
    for (const VLibraryCreationCommand& c : kCreationCommands)
      if (c.node == node) commands.push_back(&c);
    if (commands.empty()) continue;
    const char* popupText = nullptr;
    // A single command is not worth a popup: mapping sets, with two rows, get one, while units,
    // with one row, become a direct entry.
    for (const PackagePopup& p : kPackagePopups)
      if (p.node == node && commands.size() > 1) popupText = p.text;
    if (!popupText) {
      for (const auto* c : commands) menu->InsertCommand(at++, PackageCommandOf(*c), QString::fromLatin1(c->text));
      continue;
    }
    auto popup = std::make_shared<VMenu>();
    for (const auto* c : commands) popup->AppendCommand(PackageCommandOf(*c), QString::fromLatin1(c->text));
    menu->InsertPopup(at++, QString::fromLatin1(popupText), std::move(popup));
  }
  // at now equals the number of creation entries, so the separator falls between them and the
  // standard menu.
  menu->InsertSeparator(at);
  // New packages above them.
  menu->InsertCommand(0, kNewRootPackage, QStringLiteral("New Root Package..."));
  // These fixed positions 0 to 2 push the creation entries down by three, which is why they come
  // after the loop: at counts from the top of the menu and would be off by three if they were
  // there already.
  menu->InsertCommand(1, kNewChildPackage, QStringLiteral("New Child Package..."));
  menu->InsertSeparator(2);
  return true;
}

// Fixed answers come first, then creation commands, then the two package commands; what is left
// goes to the base class.
bool VCommandItemLibraryPackage::IsEnabled(unsigned id) {
  switch (id) {
    // The export commands are off for a package, whatever is selected.
    case cmd::kExportXmlDebug:
    case cmd::kExportXml:
    case cmd::kExportMcf:
      return false;
    case cmd::kSelectAll:
      return true;
    case cmd::kProperties:
      return selection_.size() == 1;
    default:
      break;
  }
  // A non-null row settles the answer here: there must be a writable package, the command must be
  // allowed, and a sheet must exist for the kind and sub-kind.
  if (const VLibraryCreationCommand* c = PackageCreationCommand(id))
    return WritablePackage() && IsLibraryCreationAllowed(*c) && HasNewElementSheet(c->kind, c->category);
  // A root package can always be added; a child package needs a package that takes it.
  if (id == kNewRootPackage) return HasNewElementSheet(kind::kPackage, -1);
  if (id == kNewChildPackage) return WritablePackage() && HasNewElementSheet(kind::kPackage, -1);
  return VCommandItem::IsEnabled(id);
}

bool VCommandItemLibraryPackage::Execute(unsigned id, VWindowHandle parent) {
  if (const VLibraryCreationCommand* c = PackageCreationCommand(id)) {
    // The package is determined again at this point rather than taken over from IsEnabled. If it
    // is null no sheet opens, yet the command still counts as handled.
    ComPtr<VModelObject> package = WritablePackage();
    // Taken from the row and not from the id, so only commands that came through a service pair
    // set the flag. The lambda below copies the value, and its cast leaves configurations of other
    // kinds untouched.
    const bool service = c->node == kNodeServicePortInterfaces;
    if (package && HasNewElementSheet(c->kind, c->category))
      RunNewElementSheet(c->kind, c->category, package.Get(), parent, nullptr, [service](VDialogConfig* config) {
        if (auto* i = dynamic_cast<VPortInterfaceDlgConfig*>(config); i && service)
          i->SetFlag(VPortInterfaceDlgConfig::kServiceFlag, true);
      });
    return true;
  }
  if (id == kNewRootPackage || id == kNewChildPackage) {
    // A null package asks for a root package.
    ComPtr<VModelObject> package = id == kNewChildPackage ? WritablePackage() : nullptr;
    // The check matters for the child command: without a writable package it too would pass null,
    // and a root package would be created instead of nothing.
    if (IsEnabled(id)) RunNewElementSheet(kind::kPackage, -1, package.Get(), parent, nullptr);
    return true;
  }
  // A paste goes into the package, never beside it.
  if (id == cmd::kPaste) return CanPaste() ? PasteIntoTarget() : RefuseReadOnlyPaste();
  return VCommandItem::Execute(id, parent);
}

bool VCommandItemLibraryPackage::CanPaste() {
  // The package and the general paste conditions are tested before the clipboard is read.
  if (!WritablePackage() || !VCommandItem::CanPaste()) return false;
  // Only what the package takes: not the package itself, nor what lies inside the element pasted.
  int sourceFlag = 0;
  VSelection pasted;
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return false;
  // One acceptable entry is enough for a yes; an empty selection gives no.
  return std::any_of(pasted.begin(), pasted.end(), [this](const VSelectionEntry& e) { return AcceptsChild(e); });
}

bool VCommandItemLibraryPackage::CanCut() {
  // The answer is taken from the first selected object. It has to pass two gates, the list of type
  // ids and the IPackage interface, before its place in the tree is looked at.
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first) return false;
  switch (first->GetTypeId()) {
    case kind::kComponentType:
    case kind::kDataType:
    case kind::kConstant:
    case kind::kModeDeclarationGroup:
    case kind::kPackage:
    case kind::kPortInterface:
    case kind::kEvaluatedVariantSet:
    case kind::kPredefinedVariant:
    case kind::kPostBuildVariantCriterionValueSet:
    case kind::kPostBuildVariantCriterion:
      break;
    default:
      return false;
  }
  ComPtr<VModelObject> o = first->GetObject();
  if (!o || !o.As<mr::objsrv::IPackage>()) return false;
  // Root packages stay where they are; a locked package or one inside a locked one is not moved.
  ComPtr<VModelObject> parent;
  // A parent that cannot be read is treated like none, so in doubt the package stays where it is.
  if (FAILED(o->GetParent(&parent)) || !parent) return false;
  return !IsPackageLocked(o.Get());
}

bool VCommandItemLibraryPackage::AcceptsChild(const VSelectionEntry& entry) {
  // The temporary pointer lives until the end of the full expression, so the raw pointer is valid
  // throughout the call. A null package makes TakesInto answer false.
  return TakesInto(entry, WritablePackage().Get());
}

bool VCommandItemLibraryPackage::TakesWhenWritable(const VSelectionEntry& entry) {
  // Asks the same question while passing over the item's read-only state, which tells an entry
  // that does not fit from one held back by that state alone.
  return TakesInto(entry, WritablePackage(false).Get());
}

bool VCommandItemLibraryPackage::TakesInto(const VSelectionEntry& entry, VModelObject* target) {
  // Entries that come with a context are refused, as are those without an object.
  if (!entry.object || entry.context) return false;
  ComPtr<VModelObject> o = entry.object->GetObject();
  if (!target || !o || !o.As<mr::objsrv::IPackageableElement>()) return false;
  // Compared as model objects, since the same element may be reached through different pointers.
  if (ModelObjectEqual(o.Get(), target)) return false;
  // Only library elements and packages: what a package holds directly.
  VARIANT_BOOL top = VARIANT_FALSE;
  // A failed read counts as not top-level, so the entry is refused.
  if (FAILED(o->GetIsTopLevel(&top)) || top == VARIANT_FALSE) return false;
  if (o.As<mr::objsrv::IPackage>()) {
    // Not into itself or one of its own sub-packages.
    VARIANT_BOOL inside = VARIANT_FALSE;
    // Otherwise the package tree would close into a loop. If A holds B, pasting A into B is
    // refused here, while pasting B into A passes this test.
    if (SUCCEEDED(IsAncestorPackage(o.Get(), target, &inside)) && inside != VARIANT_FALSE) return false;
  }
  return true;
}

// Null means that the kind has no default set; callers use this as their test for it. The pointer
// leads to a shared option key and is not to be deleted.
const QString* VCommandItemLibraryMappingSet::DefaultOption(int kind) {
  if (kind == kind::kDataTypeMappingSet) return &kOptDefaultDataTypeMappingSet;
  if (kind == kind::kPortInterfaceMappingSet) return &kOptDefaultPortInterfaceMappingSet;
  if (kind == kind::kBlueprintMappingSet) return &kOptDefaultBlueprintMappingSet;
  return nullptr;
}

// Every kind but the blueprint mapping set gets the general section, even one without a default,
// so the answer means something only where DefaultOption is not null.
const QString& VCommandItemLibraryMappingSet::DefaultSection(int kind) {
  return kind == kind::kBlueprintMappingSet ? kSectionDefaultBlueprints : kSectionDefaultMappingSets;
}

QString VCommandItemLibraryMappingSet::DefaultSetPath(int kind) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  const QString* option = DefaultOption(kind);
  if (!model || !option) return {};
  // The set is named twice: under "DEFAULT_MAPPINGSETS" or "DEFAULT_BLUEPRINTS" (by path here and
  // for the generator; by short name in workspaces of other tools) and under "DEFAULT_ITEMS" by path.
  QString named, path;
  // A setting that cannot be read is treated as one that is empty.
  if (FAILED(model->ReadSetting(DefaultSection(kind), *option, &named))) named.clear();
  if (FAILED(model->ReadSetting(kSectionDefaultItems, *option, &path))) path.clear();
  // The first entry decides whether there is a default at all; a path under "DEFAULT_ITEMS" alone
  // does not count.
  if (named.isEmpty()) return {};
  // The path is used only if both entries agree. With the path "/Types/MapA", the names
  // "/Types/MapA" and "MapA" both match, the second through the part after the last slash. With
  // "MapB" the path is ignored and the name alone is followed.
  if (!path.isEmpty() && (path == named || path.section(QLatin1Char('/'), -1) == named)) return path;
  // A slash marks the entry as a path, which needs no search.
  if (named.contains(QLatin1Char('/'))) return named;
  // A short name alone: the set of the kind that bears it.
  ComPtr<VModelObject> found;
  if (FAILED(model->FindByTypeAndName(kind, named, &found)) || !found || FAILED(found->GetPath(&path))) return {};
  return path;
}

namespace {
// An empty result stands for a missing item, a missing object or a failed read. Code that compares
// it with a stored path has to rule out empty strings first, or two missing values would count as
// a match.
QString PathOfItem(const VSmartPtr<VDataItem>& item) {
  QString path;
  ComPtr<VModelObject> o = item ? item->GetObject() : nullptr;
  if (o && FAILED(o->GetPath(&path))) path.clear();
  return path;
}

}  // namespace

// Writes the same path to both entries that DefaultSetPath reads, so that they agree at its first
// comparison. The second is written only if the first succeeded. An empty path removes the
// default.
bool library_items_detail::WriteDefaultSet(int kind, const QString& path) {
  const QString* option = VCommandItemLibraryMappingSet::DefaultOption(kind);
  return option && WriteWorkspaceOption(VCommandItemLibraryMappingSet::DefaultSection(kind), *option, path) &&
         WriteWorkspaceOption(kSectionDefaultItems, *option, path);
}

bool VCommandItemLibraryMappingSet::BuildContextMenu(VMenu* menu) {
  if (!VLibraryElementCommandItem::BuildContextMenu(menu)) return false;
  // Below the "Object Locking" popup.
  const int usage = FindMenuCommand(menu, cmd::kObjectUsage);
  menu->InsertSeparator(usage + 1);
  menu->InsertCommand(usage + 2, kSetAsDefault, QStringLiteral("Set as default Mapping Set"));
  return true;
}

bool VCommandItemLibraryMappingSet::IsEnabled(unsigned id) {
  if (id != kSetAsDefault) return VLibraryElementCommandItem::IsEnabled(id);
  if (selection_.size() != 1 || !selection_.front().object) return false;
  // Without a model DefaultSetPath would return an empty string, which differs from any path the
  // item still gives, and the command would look available.
  if (!GetDataManager()->GetModel()) return false;
  const int kind = selection_.front().object->GetTypeId();
  // The command is off for the set that already is the default.
  return DefaultOption(kind) && DefaultSetPath(kind) != PathOfItem(selection_.front().object);
}

bool VCommandItemLibraryMappingSet::Execute(unsigned id, VWindowHandle parent) {
  if (id != kSetAsDefault) return VLibraryElementCommandItem::Execute(id, parent);
  // A command that is not available is still reported as handled, and nothing is written.
  if (!IsEnabled(id)) return true;
  const VSmartPtr<VDataItem>& set = selection_.front().object;
  // The message goes out only after both entries are written, so a listener that reads the default
  // in response finds the new one.
  if (!WriteDefaultSet(set->GetTypeId(), PathOfItem(set))) return true;
  VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
  changed->AddPropertyItem(set, true, false);
  GetNotifyManager()->Broadcast(nullptr, changed);
  return true;
}

// Returns true only if the option really changed: no model, an item without a path, a failed write
// and a type that already is the default all give false, and no message is sent.
bool SetDefaultComponentType(const VSmartPtr<VDataItem>& item) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  const QString path = PathOfItem(item);
  if (!model || path.isEmpty()) return false;
  QString current;
  if (FAILED(model->ReadSetting(kSectionDefaultItems, kOptComponentType, &current))) current.clear();
  if (current == path || !WriteWorkspaceOption(kSectionDefaultItems, kOptComponentType, path)) return false;
  VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
  changed->AddPropertyItem(item, true, false);
  GetNotifyManager()->Broadcast(nullptr, changed);
  return true;
}

namespace {
QString DefaultComponentTypePath() {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  QString current;
  if (!model || FAILED(model->ReadSetting(kSectionDefaultItems, kOptComponentType, &current))) current.clear();
  return current;
}
}  // namespace

bool AskDefaultComponentTypeDeletion(const VDataItemList& deletions) {
  const QString current = DefaultComponentTypePath();
  // This early return also keeps the loop correct: PathOfItem gives an empty string for an item it
  // cannot read, which would otherwise equal an empty default and raise the question.
  if (current.isEmpty()) return true;
  // The first match ends the loop, so the user is asked at most once. The result is false only if
  // the answer is not yes.
  for (const auto& item : deletions)
    if (item && PathOfItem(item) == current) return AskYesNo(42051, {current}) == IDYES;
  return true;
}

// Has to run after a deletion is carried out: while the element can still be found by its path,
// the option is kept.
void ForgetVanishedDefaultComponentType() {
  const QString current = DefaultComponentTypePath();
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (current.isEmpty() || !model) return;
  ComPtr<VModelObject> still;
  // An option that names an element no longer there would be taken for the default later.
  if (SUCCEEDED(model->FindByPath(current, &still)) && still) return;
  // A lookup that fails is an expected result here, so the error information it may have left is
  // dropped before it can be taken for that of a later error.
  mr::com::ClearErrorInfo();
  WriteWorkspaceOption(kSectionDefaultItems, kOptComponentType, QString());
}

bool VCommandItemLibraryMappingSet::CheckPendingChanges() {
  if (!VLibraryElementCommandItem::CheckPendingChanges()) return false;
  // Kinds are gathered first and their defaults cleared only once every question is answered with
  // yes. If the user agrees to the first set and declines the second, both defaults are still in
  // place.
  std::vector<int> cleared;
  for (const auto& item : pending_.deletions) {
    const int kind = item->GetTypeId();
    const QString path = PathOfItem(item);
    // Sets that are not the current default need no question. The empty path is ruled out because
    // it would equal the result for a kind without a default.
    if (!DefaultOption(kind) || path.isEmpty() || DefaultSetPath(kind) != path) continue;
    if (AskYesNo(8715, {path}) != IDYES) return false;
    cleared.push_back(kind);
  }
  for (int kind : cleared) WriteDefaultSet(kind, QString());
  return true;
}

// Copies the key and the text out of the message. A message without an element gives a finding
// with an empty key, which later keeps "Copy SUID" disabled. Failed reads throw instead of giving
// half a finding.
std::optional<VCheckFinding> CheckFindingOf(mr::objsrv::ICheckMessage* message) {
  if (!message) return std::nullopt;
  VCheckFinding finding;
  ComPtr<mr::objsrv::IElement> element;
  ThrowIfFailed(message->GetElement(&element));
  if (element) ThrowIfFailed(element->GetKey(&finding.elementKey));
  ThrowIfFailed(message->GetText(&finding.message));
  return finding;
}

// The message is read during construction and not kept, so a failed read makes the constructor
// throw.
VCommandItemCheckInfo::VCommandItemCheckInfo(std::function<void()> refreshList, VICheckResultsPane* pane,
                                             ComPtr<mr::objsrv::ICheckMessage> finding)
    : VCommandItemCheckInfo(std::move(refreshList), pane, CheckFindingOf(finding.Get())) {}

// The pane is held as a plain pointer and not owned; it has to outlive this item. Null means that
// the item is used outside a pane.
VCommandItemCheckInfo::VCommandItemCheckInfo(std::function<void()> refreshList, VICheckResultsPane* pane,
                                             std::optional<VCheckFinding> finding)
    : refreshList_(std::move(refreshList)), pane_(pane), finding_(std::move(finding)) {}

VCommandItemCheckInfo::~VCommandItemCheckInfo() = default;

bool VCommandItemCheckInfo::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // Positions are counted along because some entries are optional. With a pane the order is clear
  // 0, filter 1, save 2, separator 3, details 4 and copy 5; with neither pane nor finding it is
  // clear 0 and save 1.
  int at = 0;
  menu->InsertCommand(at++, kClearAll, QStringLiteral("&Clear all"));
  if (pane_) menu->InsertCommand(at++, kFilter, QStringLiteral("&Filter..."));
  menu->InsertCommand(at++, kSaveOutput, QStringLiteral("Save Output..."));
  if (pane_) {
    menu->InsertSeparator(at++);
    menu->InsertCommand(at++, kShowDetails, QStringLiteral("Show Details"));
  }
  // In a pane the entry is present even without a finding; IsEnabled then turns it off.
  if (pane_ || finding_) menu->InsertCommand(at++, kCopySuid, QStringLiteral("Copy SUID"));
  if (pane_) return true;  // the pane's menu is the findings' own, without the category entries
  return VLibraryCategoryCommandItem::BuildContextMenu(menu);
}

bool VCommandItemCheckInfo::IsEnabled(unsigned id) {
  // An empty workspace path is taken to mean that no workspace is open.
  const bool open = !GetWorkspaceFilePath().isEmpty();
  if (id == kClearAll || id == kSaveOutput) return open;
  // Without a pane the filter is available even when no workspace is open; with one it needs the
  // workspace.
  if (id == kFilter) return !pane_ || open;
  if (id == kShowDetails) return pane_ && open;
  if (id == kCopySuid) return finding_ && !finding_->elementKey.isEmpty();
  return VLibraryCategoryCommandItem::IsEnabled(id);
}

bool VCommandItemCheckInfo::Execute(unsigned id, VWindowHandle parent) {
  if (id == kClearAll) return ClearAll();
  if (id == kSaveOutput) return SaveOutput();
  if (id == kShowDetails) return ToggleDetails();
  if (id == kCopySuid) return CopySuid();
  // Whatever is neither handled above nor the filter belongs to the base class; the filter sheet
  // gets the callback given at construction.
  if (id != kFilter) return VLibraryCategoryCommandItem::Execute(id, parent);
  RunCheckMessageFilterSheet(refreshList_, parent);
  return true;
}

bool VCommandItemCheckInfo::ToggleDetails() {
  if (pane_) pane_->ToggleDetails();
  return true;
}

bool VCommandItemCheckInfo::CopySuid() {
  // Repeats the test of IsEnabled, since the finding is dereferenced below.
  if (!finding_ || finding_->elementKey.isEmpty()) return true;
  auto* data = new QMimeData;
  data->setText(finding_->elementKey);
  GetClipboard()->SetMimeData(data);
  return true;
}

bool VCommandItemCheckInfo::ClearAll() {
  ClearOutputView(kOutputViewConsistency);
  return true;
}

bool VCommandItemCheckInfo::SaveOutput() {
  // Without a message box runner no dialog is opened and nothing is saved.
  if (!GetMessageBoxRunner()) return true;
  VFileDialogRequest request;
  request.mode = VFileDialogRequest::Mode::Save;
  request.title = QStringLiteral("Save output to logfile.");
  request.filter = QStringLiteral("Log files (*.log)");
  request.defaultSuffix = QStringLiteral("log");
  request.overwritePrompt = true;
  const auto files = RunFileDialog(request);
  // Cancelling is not a failure, so the result is true; false is kept for a write that did not
  // succeed.
  if (!files || files->isEmpty()) return true;
  QString text = OutputViewText(kOutputViewConsistency);
  // A view that holds only blanks counts as empty. Its text is replaced by one line in fixed
  // columns of 8, 6, 25 and 100 characters, so the log states the result instead of being blank.
  if (text.trimmed().isEmpty())
    text = FormatText(QStringLiteral("%-8s %-6s %-25s %-100s\n"),
                      {QString(), QStringLiteral("10000"), QString(), QStringLiteral("No findings, check successful!")});
  // An output like any other: never a file of the open workspace or of another in reach, and
  // written through a link onto the file it leads to, not in the link's place.
  mr::imex::OutputGuard guard;
  // The model has to be made known to the guard before Write is called, as the guard judges the
  // target there.
  if (auto* model = dynamic_cast<mr::objsrv::Model*>(GetDataManager()->GetModel().Get())) guard.ProtectModel(*model);
  if (QString why; !guard.Write(files->front(), text.toUtf8(), &why)) {
    ShowErrorText(QStringLiteral("The log file %1 could not be written: %2").arg(files->front(), why));
    return false;
  }
  return true;
}

bool VLibraryCategoryCommandItem::SelectAll() {
  AppMessageBox(QStringLiteral("Select all items"), MB_OK);
  return true;
}

// Both checks need an object behind the item; other commands follow the general rules.
bool VCIWorkspace::IsEnabled(unsigned id) {
  if (id == cmd::kCheckWorkspace || id == cmd::kCheckWorkspace2) return HasObject();
  return VCommandItem::IsEnabled(id);
}

bool VCIWorkspace::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kCheckWorkspace) return CheckWorkspace();
  if (id == cmd::kCheckWorkspace2) return CheckWorkspace2();
  return VCommandItem::Execute(id, parent);
}

bool VCIWorkspace::CheckWorkspace() {
  VWaitCursor wait;
  // Held until the function returns, so the collecting and the check itself both run under the
  // same read access.
  VWspReadAccess read;
  ComPtr<VModel> root = GetWorkspaceModelRoot();
  if (!root) return true;
  ComPtr<VModelCollection> objects;
  ThrowIfFailed(root->CreateCollection(&objects));
  // In selection order, duplicates and all.
  for (const auto& e : selection_) {
    if (!e.object) continue;
    // Entries without a model object are skipped. A failed Add throws, and at this point the frame
    // has not been marked busy yet.
    if (ComPtr<VModelObject> o = e.object->GetObject()) ThrowIfFailed(objects->Add(o.Get()));
  }
  SetFrameBusy(true);
  // The destructor takes back the busy state on every way out, including an exception from the
  // check. Being declared last, it runs before the read access and the wait cursor are given up.
  struct Idle {
    ~Idle() { SetFrameBusy(false); }
  } idle;
  RunCheckCommand(objects.Get(), false);
  return true;
}

bool VCIWorkspace::CheckWorkspace2() {
  VWaitCursor wait;
  VWspReadAccess read;
  ComPtr<VModelCollection> objects;
  // Nothing collected means nothing to check, and the command still counts as handled.
  if (!CollectForModelServer(&objects)) return true;
  RunModelServiceCheck2(objects.Get(), false);
  return true;
}

VCommandItemCharacteristicTable::~VCommandItemCharacteristicTable() {
  // Releases the two references in a fixed order, before the members' own destructors run.
  first.Release();
  second.Release();
}

VSmartPtr<VCommandItem> NewDataType4XCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  VSmartPtr<VDataItem> taken = std::move(item);
  // The item was moved into a local variable, so its reference is dropped on the null return too.
  // Codes up to and including 10 are accepted; 11 gives null.
  if (!taken || code > 10) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemDataType4X(taken, flag));
}

VSmartPtr<VCommandItem> NewLibraryPortInterfaceCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  VSmartPtr<VDataItem> taken = std::move(item);
  // The limit is lower than for data types: 2 still gives an item, 3 gives null.
  if (!taken || code >= 3) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemLibraryPortInterface(taken, flag));
}

VSmartPtr<VCommandItem> NewPortInterfaceCategoryCommandItem(int code, VSmartPtr<VDataItem> item) {
  // A category item stands for no single element, so the reference passed in is let go at once.
  item.Release();
  if (code >= 3) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemPortInterfaceCat());
}

VSmartPtr<VCommandItem> CreateDataTypeCategoryCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  item.Release();
  // The flag matters for code 0 only, where it chooses between implementation and application
  // types. Codes 1 to 9 share the mixed category, 10 is the characteristic table, and negative
  // codes or those above 10 give null.
  if (code == 0) {
    if (flag) return VSmartPtr<VCommandItem>(new VCommandItemImplDataType4XCat());
    return VSmartPtr<VCommandItem>(new VCommandItemAppDataType4XCat());
  }
  if (code >= 1 && code <= 9) return VSmartPtr<VCommandItem>(new VCommandItemMixedDataType4XCat());
  if (code == 10) return VSmartPtr<VCommandItem>(new VCommandItemCharacteristicTable());
  return nullptr;
}

VSelection CollectWorkspaceCommandSelection(mr::objsrv::IModel* model) {
  VSelection selection;
  if (!model) return selection;
  // The selection is ordered by this list of types first and by each collection's own order
  // second. A type whose elements cannot be read is skipped and the rest are still collected.
  for (int type : kWorkspaceCommandTypes) {
    mr::com::ComPtr<mr::objsrv::ICollection> ofType;
    if (FAILED(model->GetElementsOfKind(type, &ofType)) || !ofType) continue;
    int count = 0;
    ofType->GetCount(&count);
    for (int i = 1; i <= count; ++i) {
      mr::com::ComPtr<mr::objsrv::IElement> element;
      if (FAILED(ofType->GetItem(i, &element)) || !element) continue;
      // Elements for which no data item can be made are left out, so the selection holds no empty
      // entries from here.
      if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get())) selection.emplace_back(item);
    }
  }
  return selection;
}

// ---- element sheets ----

ComPtr<VModelCollection> VCommandItemLibraryWnd::WorkspaceRootPackages() {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return {};
  ComPtr<VModelCollection> packages, roots;
  if (FAILED(model->GetElementsOfKind(kind::kPackage, &packages)) || !packages || FAILED(model->CreateCollection(&roots)) ||
      !roots)
    return {};
  int count = 0;
  packages->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<VModelObject> p, parent;
    if (FAILED(packages->GetItem(i, &p)) || !p) continue;
    // Stays 0 when there is no parent or its type cannot be read, and the package then counts as a
    // root. With "/A" and "/A/B" only A is added, because B's parent is itself a package.
    int parentKind = 0;
    if (SUCCEEDED(p->GetParent(&parent)) && parent) parent->GetModelTypeId(&parentKind);
    if (parentKind != kind::kPackage) roots->Add(p.Get());
  }
  // May be an empty collection, which is not null, so callers have to look at the count as well.
  return roots;
}

bool VCommandItemLibraryWnd::IsEnabled(unsigned id) {
  if (id == cmd::kExportXml) {
    ComPtr<VModelCollection> roots = WorkspaceRootPackages();
    int count = 0;
    // Export is offered only if there is at least one root package; Execute applies the same test
    // to a freshly read collection.
    return roots && SUCCEEDED(roots->GetCount(&count)) && count > 0;
  }
  return VElementCommandItem::IsEnabled(id);
}

bool VCommandItemLibraryWnd::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kExportXml) return VElementCommandItem::Execute(id, parent);
  VWaitCursor wait;
  int count = 0;
  if (ComPtr<VModelCollection> roots = WorkspaceRootPackages(); roots && SUCCEEDED(roots->GetCount(&count)) && count >= 1)
    RunXmlExportDialog(roots.Get(), true, nullptr);
  return true;
}

ComPtr<VModelObject> SingleSheetElement(const VCommandItem& item) {
  const VSelection& selection = item.GetSelection();
  // The size is tested before front() is called, which is not allowed on an empty selection.
  if (selection.size() != 1 || !selection.front().object) return {};
  ComPtr<VModelObject> element = selection.front().object->GetObject();
  // Gives the element only if it has a sheet to open, so a caller need only test for null.
  return HasElementSheet(element.Get()) ? element : nullptr;
}
