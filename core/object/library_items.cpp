#include "core/object/library_items.h"

#include "core/object/library_items_shared.h"

using namespace library_items_detail;

std::span<const VLibraryCreationCommand> LibraryCreationCommands() { return kCreationCommands; }

const VLibraryCreationCommand* FindLibraryCreationCommand(unsigned command, int node) {
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.command == command && (node < 0 || c.node == node)) return &c;
  return nullptr;
}

const QString* DefaultPackageOptionOfKind(int kind) {
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.kind == kind && c.defaultPackage) return c.defaultPackage;
  return nullptr;
}

QString ProposeNewElementName(int kind, int category, mr::objsrv::IElement* package) {
  const VLibraryCreationCommand* command = nullptr;
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.kind == kind && (category < 0 || c.category < 0 || c.category == category)) {
      command = &c;
      break;
    }
  if (!command || !command->baseName) return {};
  QStringList taken;
  if (ComPtr<mr::objsrv::IPackage> holder = ComPtr<mr::objsrv::IElement>(package).As<mr::objsrv::IPackage>()) {
    ComPtr<mr::objsrv::ICollection> elements, packages;
    if (SUCCEEDED(holder->GetElementsOfKind(-1, &elements))) AppendShortNames(elements.Get(), &taken);
    if (SUCCEEDED(holder->GetSubPackages(&packages))) AppendShortNames(packages.Get(), &taken);
  }
  return MakeUniqueName(taken, QString::fromLatin1(command->baseName));
}

VSmartPtr<VDataItem> WorkspaceDefaultPackageItem(const QString& option) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return nullptr;
  VWspReadAccess access;
  QString path;
  if (FAILED(model->ReadSetting(kSectionDefaultPackages, option, &path)) || path.isEmpty()) return nullptr;
  ComPtr<VModelObject> package;
  if (FAILED(model->FindByPath(path, &package)) || !package || !package.As<mr::objsrv::IPackage>()) return nullptr;
  return VDataManager::WrapObject(package.Get());
}

const VLibraryCategorySearch* FindLibraryCategorySearch(int node) {
  for (const VLibraryCategorySearch& c : kCategorySearches)
    if (c.node == node) return &c;
  return nullptr;
}

std::vector<int> LibraryCategoryKinds(int node) {
  std::vector<int> kinds;
  if (node == kNodeCompositions) node = kNodeComponentTypes;  // compositions are component types too
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.node == node && std::find(kinds.begin(), kinds.end(), c.kind) == kinds.end()) kinds.push_back(c.kind);
  return kinds;
}

bool BuildStandardMenuWithLocking(VCommandItem* item, VMenu* menu, unsigned flags) {
  if (!item || !item->AppendStandardMenu(menu, flags)) return false;
  const int below = VCommandItem::FindMenuCommand(menu, cmd::kObjectUsage);
  if (below < 0) return false;
  auto locking = std::make_shared<VMenu>();
  locking->AppendCommand(cmd::kLock, QStringLiteral("Lock Object"));
  locking->AppendCommand(cmd::kUnlock, QStringLiteral("Unlock Object"));
  menu->InsertPopup(below, QStringLiteral("Object Locking"), std::move(locking));
  return true;
}

bool VLibraryCategoryCommandItem::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  if (node_ >= 0) {
    // Top to bottom: the creation entries, the find-unused entry, Paste, then what the menu held.
    InsertPasteEntries(menu, 0, 0);
    int at = 0;
    for (const VLibraryCreationCommand& c : kCreationCommands)
      if (c.node == node_) menu->InsertCommand(at++, c.command, QString::fromLatin1(c.text));
    if (at > 0) menu->InsertSeparator(at++);
    if (const VLibraryCategorySearch* search = FindLibraryCategorySearch(node_)) {
      menu->InsertCommand(at++, search->command, QString::fromLatin1(search->text));
      menu->InsertSeparator(at++);
    }
  }
  return InsertSelectAllEntries(menu);
}

bool VLibraryCategoryCommandItem::InsertSelectAllEntries(VMenu* menu) {
  if (!menu) return false;
  if (menu->InsertBeforeCommand(32771, {cmd::kSelectAll, LoadResourceString(16160)})) {
    menu->InsertBeforeCommand(32771, VMenu::Entry::Separator());
  } else {
    menu->AppendCommand(cmd::kSelectAll, LoadResourceString(16160));
    menu->AppendSeparator();
  }
  return true;
}

bool VCommandItemTimerDefinition::Execute(unsigned id, VWindowHandle parent) {
  return id == cmd::kProperties ? EditProperties(parent) : VCommandItem::Execute(id, parent);
}

bool VCommandItemTimerDefinition::EditProperties(VWindowHandle) { return true; }

bool VCommandItemSheetElement::IsEnabled(unsigned id) {
  return id == cmd::kProperties ? bool(SingleSheetElement(*this)) : VCommandItem::IsEnabled(id);
}

bool VCommandItemSheetElement::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VCommandItem::Execute(id, parent);
  if (ComPtr<VModelObject> element = SingleSheetElement(*this)) RunElementSheet(element.Get(), parent, IsEditable());
  return true;
}

bool VCommandItemMappingSetCat::BuildContextMenu(VMenu* menu) {
  if (!VLibraryCategoryCommandItem::BuildContextMenu(menu)) return false;
  // Below the two creation entries, above the search.
  menu->InsertCommand(2, kDataTypeMapping, LoadResourceString(16065));
  return true;
}

bool VCommandItemMappingSetCat::IsEnabled(unsigned id) {
  if (id != kDataTypeMapping) return VLibraryCategoryCommandItem::IsEnabled(id);
  VDataManager* dm = GetDataManager();
  if (!dm || !dm->GetModel()) return true;
  return bool(FirstEcuProject());
}

bool VCommandItemMappingSetCat::Execute(unsigned id, VWindowHandle parent) {
  if (id != kDataTypeMapping) return VLibraryCategoryCommandItem::Execute(id, parent);
  ComPtr<VModelObject> project = FirstEcuProject();
  if (!project) return GetDataManager() && GetDataManager()->GetModel() ? false : true;
  RunEcuDataTypeMappingDialog(GetDataManager()->CreateTypedDataItem(project.Get()), parent);
  return true;
}

bool VBlueprintCategoryCommandItem::BuildContextMenu(VMenu* menu) {
  if (!VLibraryCategoryCommandItem::BuildContextMenu(menu)) return false;
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kOpen, LoadResourceString(3085));
  return true;
}

bool VBlueprintCategoryCommandItem::IsEnabled(unsigned id) {
  return id == cmd::kOpen || VLibraryCategoryCommandItem::IsEnabled(id);
}

bool VBlueprintCategoryCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kOpen) return OpenObjectInEditor(nullptr, nullptr, kBlueprintMappingEditorKind), true;
  return VLibraryCategoryCommandItem::Execute(id, parent);
}

bool IsLibraryCreationAllowed(const VLibraryCreationCommand& command) {
  if (command.kind != kind::kEcuProject) return true;
  // A workspace holds one ECU project.
  VDataManager* dm = GetDataManager();
  ComPtr<mr::objsrv::IModel> model = dm ? dm->GetModel() : nullptr;
  if (!model) return true;
  VWspReadAccess access;
  ComPtr<mr::objsrv::ICollection> projects;
  int count = 0;
  if (SUCCEEDED(model->GetElementsOfKind(kind::kEcuProject, &projects)) && projects) projects->GetCount(&count);
  return count == 0;
}

bool VLibraryCategoryCommandItem::IsEnabled(unsigned id) {
  if (const VLibraryCreationCommand* c = CategoryCreationCommand(id, node_))
    return IsLibraryCreationAllowed(*c) && HasNewElementSheet(c->kind, c->category);
  if (const VLibraryCategorySearch* search = FindLibraryCategorySearch(node_); search && search->command == id)
    return VCommandItem::IsEnabled(id);
  if (id == cmd::kPaste) return node_ >= 0 && CanPaste();
  return id == cmd::kSelectAll;
}

bool VLibraryCategoryCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kSelectAll) return SelectAll();
  if (const VLibraryCreationCommand* c = CategoryCreationCommand(id, node_)) return CreateElement(*c, parent);
  if (const VLibraryCategorySearch* search = FindLibraryCategorySearch(node_); search && search->command == id)
    return VCommandItem::Execute(id, parent);
  if (id == cmd::kPaste && node_ >= 0) return PasteIntoCategory();
  return true;
}

VSelection VLibraryCategoryCommandItem::PastedEntries() {
  VSelection taken;
  if (!IsEditable() || GetDataManager()->IsClipboardForeign()) return taken;
  int sourceFlag = 0;
  VSelection pasted;
  // A category copies; cut elements move only onto a package.
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted) || sourceFlag == kDndCut) return taken;
  const std::vector<int> kinds = LibraryCategoryKinds(node_);
  const bool interfaces = node_ == kNodePortInterfaces || node_ == kNodeServicePortInterfaces;
  for (const auto& e : pasted) {
    if (!e.object || e.context || std::find(kinds.begin(), kinds.end(), e.object->GetTypeId()) == kinds.end())
      continue;
    // Each port interface node takes only interfaces of its own side of the service flag.
    if (interfaces && IsServiceInterface(e.object->GetObject().Get()) != (node_ == kNodeServicePortInterfaces))
      continue;
    taken.push_back(e);
  }
  return taken;
}

bool VLibraryCategoryCommandItem::CanPaste() { return !PastedEntries().empty(); }

bool VLibraryCategoryCommandItem::PasteIntoCategory() {
  VWaitCursor wait;
  const VSelection pasted = PastedEntries();
  if (pasted.empty()) return true;
  ResetPendingChanges();
  createMessage_ = new VCreateNotifyMessage;
  selectItemMessage_ = new VSelectItemNotifyMessage;
  RunInChangeSet([&] {
    for (const auto& e : pasted) {
      const QString* option = DefaultPackageOptionOfKind(e.object->GetTypeId());
      VSmartPtr<VDataItem> package = option ? WorkspaceDefaultPackageItem(*option) : nullptr;
      VSmartPtr<VDataItem> copy = package ? e.object->CopyTo(package) : e.object->Duplicate();
      if (!copy) continue;
      createMessage_->AddItem(copy, true);
      selectItemMessage_->AddItem(copy, true);
    }
  });
  GetNotifyManager()->Broadcast(nullptr, createMessage_);
  GetNotifyManager()->Broadcast(nullptr, selectItemMessage_);
  return true;
}

bool VLibraryCategoryCommandItem::CreateElement(const VLibraryCreationCommand& command, VWindowHandle parent) {
  if (!HasNewElementSheet(command.kind, command.category)) return false;
  // An option that names no package of the workspace leaves the choice to the sheet, which asks
  // for one: the user is never left without an answer.
  VSmartPtr<VDataItem> package =
      command.defaultPackage ? WorkspaceDefaultPackageItem(*command.defaultPackage) : nullptr;
  ComPtr<VModelObject> packageObject = package ? package->GetObject() : nullptr;
  ComPtr<VModelObject> created;
  // The service node's interfaces start as service interfaces.
  const bool service = command.node == kNodeServicePortInterfaces;
  RunNewElementSheet(command.kind, command.category, packageObject.Get(), parent, &created,
                     [service](VDialogConfig* config) {
                       if (auto* c = dynamic_cast<VPortInterfaceDlgConfig*>(config); c && service)
                         c->SetFlag(VPortInterfaceDlgConfig::kServiceFlag, true);
                     });
  // The first mapping set of its kind becomes the workspace's default set; a new blueprint mapping
  // set always does, as the destination of the blueprint maps made from then on.
  QString path;
  if (created && VCommandItemLibraryMappingSet::DefaultOption(command.kind) && SUCCEEDED(created->GetPath(&path))) {
    const QString current = VCommandItemLibraryMappingSet::DefaultSetPath(command.kind);
    if (current != path && (current.isEmpty() || command.kind == kind::kBlueprintMappingSet))
      WriteDefaultSet(command.kind, path);
  }
  return true;
}
