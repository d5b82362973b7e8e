/*
 * Answers a view's questions about its selection and runs the generic commands on it. A command id
 * comes in twice: IsEnabled decides whether it is offered, and Execute hands it to the method that
 * does the work. Checks and exports take a model collection that CollectForModelServer or the
 * export itself fills from the selection, while views and editors are reached by messages
 * broadcast through the notify manager. Many of the questions look at the first entry only, so a
 * mixed selection is judged by its head. Menus are largely built back to front, by inserting at
 * position 0.
 */
#include "core/object/command_item.h"

#include "core/object/command_messages.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/menu.h"
#include "core/bo/model_access.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "util/output_window.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/notify_manager.h"
#include "core/object/property_messages.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interfaces.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// The null first argument means that no sender is named with the message.
void BroadcastFromItem(const VSmartPtr<VIMessage>& message) { GetNotifyManager()->Broadcast(nullptr, message); }

// Asks for the editor of that kind (14 admin data, 15 function assignment, 16 the element's own)
// on the selected items that have one.
void BroadcastOpenInEditor(int editorKind, const VSelection& items) {
  // Entries without an object are left out one by one, so a mixed selection still opens its stored
  // elements. The message goes out even when nothing was added.
  VSmartPtr<VOpenInEditorNotifyMessage> message(new VOpenInEditorNotifyMessage(editorKind, 0));
  for (const auto& e : items)
    if (e.object) message->AddCommandItem(e.object, true);
  BroadcastFromItem(message);
}

// The base's own find-unused commands: every scope but "All...", which only the application runs.
const VUnusedObjectsScope* FindUnused(unsigned id) {
  // With null here, IsEnabled falls through to its switch and answers false for "All...", and
  // Execute does nothing for it.
  if (id == kFindAllUnusedObjects) return nullptr;
  return FindUnusedObjectsScope(id);
}

// Marks the application busy for its scope, also when the guarded operation throws.
class BusyGuard {
 public:
  BusyGuard() { SetFrameBusy(true); }
  ~BusyGuard() { SetFrameBusy(false); }
};

}  // namespace

// The table is static, so the pointer handed out stays valid for the rest of the program. Several
// commands may share a kind and differ in the filter alone: 33830 and 33831 both search component
// types, and only the second filter value tells them apart.
const VUnusedObjectsScope* FindUnusedObjectsScope(unsigned command) {
  static const std::vector<VUnusedObjectsScope> table = {
      {33830, {os::kind::kComponentType}, {255, false, false}},
      {33831, {os::kind::kComponentType}, {255, true, false}},
      {33832, {os::kind::kConstant}, {255, false, false}},
      {33833, {os::kind::kDataType}, {255, false, true}},
      {33834, {os::kind::kEcuProject}, {255, false, false}},
      {33835, {os::kind::kModeDeclarationGroup}, {255, false, false}},
      {33836, {os::kind::kPortInterface}, {255, false, false}},
      {33837, {os::kind::kPortInterface}, {255, true, false}},
      {33840, {os::kind::kDataType}, {255, false, false}},
      {33841, {os::kind::kDataType}, {255, false, true}},
      {33957, {os::kind::kPortPrototypeBlueprint}, {255, true, false}},
      {33056, {os::kind::kBlueprintMappingSet}, {255, false, false}},
      {36553, {os::kind::kAddressingMethod}, {255, false, false}},
      {38818, {os::kind::kBaseType}, {255, false, false}},
      {38819, {os::kind::kCompuMethod}, {255, false, false}},
      {38820, {os::kind::kDataConstraint}, {255, false, false}},
      {38821, {os::kind::kUnit}, {255, false, false}},
      {38822, {os::kind::kDataTypeMappingSet, os::kind::kPortInterfaceMappingSet}, {255, false, false}},
      {kFindAllUnusedObjects,
       {os::kind::kComponentType, os::kind::kDataType, os::kind::kConstant, os::kind::kModeDeclarationGroup,
        os::kind::kPortInterface, os::kind::kPortPrototypeBlueprint, os::kind::kBaseType, os::kind::kCompuMethod,
        os::kind::kDataConstraint, os::kind::kDataTypeMappingSet, os::kind::kPortInterfaceMappingSet,
        os::kind::kBlueprintMappingSet, os::kind::kUnit, os::kind::kAddressingMethod},
       {0, false, false}},
  };
  // A linear search that takes the first match, so a command id must stand in the table once; a
  // second row with the same id would not be reached.
  for (const auto& e : table)
    if (e.command == command) return &e;
  return nullptr;
}

// Built once, on the first call, and shared from then on. Callers get it const and copy entries
// out of it; AppendStandardMenu relies on the order and the separators given here.
const VMenu& StandardContextMenu() {
  static const VMenu menu = [] {
    VMenu m;
    m.AppendCommand(cmd::kCheckSelectionF11, QStringLiteral("Check Selection\tF11"));
    m.AppendCommand(cmd::kExportXml, QStringLiteral("XML Export..."));
    m.AppendCommand(cmd::kObjectUsage, QStringLiteral("Object Usage..."));
    m.AppendCommand(cmd::kConnectorTracing, QStringLiteral("Connector Tracing..."));
    m.AppendSeparator();
    m.AppendCommand(cmd::kShowInPlaceholder, QStringLiteral("Show In..."));
    m.AppendSeparator();
    m.AppendCommand(cmd::kCopy, QStringLiteral("&Copy\tCtrl+C"));
    m.AppendCommand(cmd::kPaste, QStringLiteral("Paste\tCtrl+V"));
    m.AppendCommand(cmd::kDelete, QStringLiteral("&Delete\tDel"));
    m.AppendSeparator();
    m.AppendCommand(cmd::kAdminData, QStringLiteral("Admin Data..."));
    m.AppendCommand(cmd::kProperties, QStringLiteral("Properties...\tAlt+Enter"));
    return m;
  }();
  return menu;
}

// Properties is appended at the end, while the other entries go in at position 0 from the bottom
// up, so the call made last ends up on top. A menu holding X becomes Copy, Paste, Delete,
// separator, Admin Data, X, Properties. Swapping two of the insert calls swaps the entries on
// screen.
void BuildElementListMenu(VMenu* menu, bool showIn) {
  if (!menu) return;
  menu->AppendCommand(cmd::kSelectionProperties, LoadResourceString(6008));
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(42015));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(6007));
  menu->InsertCommand(0, cmd::kPaste, LoadResourceString(8361));
  menu->InsertCommand(0, cmd::kCopy, LoadResourceString(8362));
  if (!showIn) return;
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kShowInPlaceholder, LoadResourceString(57499));
}

VCommandItem::VCommandItem(const VSelection& selection) : selection_(selection) {}

VCommandItem::VCommandItem(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& context,
                           const VSmartPtr<VDataItem>& parent) {
  selection_.emplace_back(object, context, parent);
}

// Lets go of the members from the last declared to the first, which is also the order in which the
// language would destroy them. A new member that depends on another has to keep its place in both
// lists.
VCommandItem::~VCommandItem() {
  parentItem_.Release();
  selectItemMessage_.Release();
  deleteLinkMessage_.Release();
  deleteMessage_.Release();
  createLinkMessage_.Release();
  createMessage_.Release();
  ResetPendingChanges();
  selection_.clear();
}

// The two source lists are not asked: they run parallel to newCopies and newDropResults and so
// hold nothing of their own. A new kind of pending work has to be added here, or a set holding
// only that kind would count as empty.
bool VCommandItem::PendingChanges::Empty() const {
  return duplicates.empty() && copies.empty() && moves.empty() && deletions.empty() && deletionParents.empty() &&
         pasteDrops.empty() && dropLinks.empty() && linkDeletions.empty() && newCopies.empty() &&
         newDropResults.empty();
}

void VCommandItem::ResetPendingChanges() { pending_ = PendingChanges(); }

VSmartPtr<VDataItem> VCommandItem::GetFirstObject() const {
  return selection_.empty() ? nullptr : selection_.front().object;
}

VSmartPtr<VDataItem> VCommandItem::GetFirstContext() const {
  return selection_.empty() ? nullptr : selection_.front().context;
}

// Whatever the set held before is dropped. Entries without an object add nothing, so the result
// can be empty although the selection is not.
void VCommandItem::CollectSelectedObjects(VDataItemSet& set) const {
  set.clear();
  for (const auto& e : selection_)
    if (e.object) set.insert(e.object);
}

// HasObject is virtual, so a derived kind that overrides it also changes which element a paste or
// drop goes to.
VSmartPtr<VDataItem> VCommandItem::GetTarget() { return HasObject() ? GetFirstObject() : GetFirstContext(); }

// Without a target the answer is false, so false does not prove that there is something to write
// to.
bool VCommandItem::IsTargetReadOnly() {
  VSmartPtr<VDataItem> target = GetTarget();
  return target && target->IsReadOnly();
}

// These four look at the first entry alone. An empty selection counts as having no object, and the
// other three answer false for it.
bool VCommandItem::HasNoObject() { return selection_.empty() || !selection_.front().object; }
bool VCommandItem::HasObject() { return !selection_.empty() && selection_.front().object; }
bool VCommandItem::IsPlainObject() { return HasObject() && !selection_.front().context; }
bool VCommandItem::IsObjectInContext() { return HasObject() && selection_.front().context; }

// The three deletion tests differ in whose read-only state counts. An entry without a context is
// judged by the object itself, an entry within a context by that context, since what is changed
// there is the owner. The root test further demands that there is no parent.
bool VCommandItem::IsPlainEntryDeletable(const VSelectionEntry& e) {
  return e.object && !e.context && !e.object->IsReadOnly();
}

bool VCommandItem::IsOwnerEntryDeletable(const VSelectionEntry& e) {
  return e.object && e.context && !e.context->IsReadOnly();
}

bool VCommandItem::IsRootEntryDeletable(const VSelectionEntry& e) {
  return e.object && !e.context && !e.parent && !e.object->IsReadOnly();
}

// Replaces the "Show In..." placeholder by a popup at the same position and lets the receivers of
// a broadcast fill it. Answers false when the menu has no placeholder, which also makes a second
// call on the same menu harmless.
bool VCommandItem::ExpandShowInMenu(VMenu* menu, const VSmartPtr<VDataItem>& item, unsigned showInId,
                                    const VSmartPtr<VDataItem>& context) {
  if (!menu) return false;
  const int position = menu->PositionOf(cmd::kShowInPlaceholder);
  if (position < 0) return false;
  menu->RemoveAt(position);
  auto popup = std::make_shared<VMenu>();
  menu->InsertPopup(position, LoadResourceString(57499), popup);
  if (item) {
    // The message carries a plain pointer to the popup, which the local shared pointer and the
    // menu keep alive. The entries must be in place when the broadcast returns, because the count
    // is read right after it.
    VSmartPtr<VExtendMenuNotifyMessage> message(new VExtendMenuNotifyMessage(popup.get(), static_cast<int>(showInId)));
    message->AddItemWithContext(item, context, true);
    BroadcastFromItem(message);
  }
  // Nobody offered a view, or there was no item to ask about: one disabled entry keeps the popup
  // from opening empty.
  if (popup->Count() == 0) {
    VMenu::Entry none{cmd::kShowInNone, LoadResourceString(57501)};
    none.enabled = false;
    popup->Insert(0, none);
  }
  return true;
}

// The answer is returned even when the request is not for a menu entry or control; in that case
// its enabled field is left as it was.
bool VCommandItem::UpdateCommandUI(VCommandUI* ui) {
  if (!ui) return false;
  const bool enabled = IsEnabled(ui->id);
  if (ui->isMenuOrControl) ui->enabled = enabled;
  return enabled;
}

bool VCommandItem::ShowIn(int targetView, unsigned id, const VSmartPtr<VDataItem>& item,
                          const VSmartPtr<VDataItem>& context) {
  VSmartPtr<VShowInNotifyMessage> message(new VShowInNotifyMessage(static_cast<int>(id)));
  message->AddItemWithContext(item, context, true);
  message->SetTargetView(targetView);
  BroadcastFromItem(message);
  return true;
}

// Inserts at the top in reverse, so the result reads: new command, separator, Paste, separator,
// what was there. A newId of 0 leaves out the new command and its separator, and an empty menu
// gets no separator below Paste.
bool VCommandItem::InsertPasteEntries(VMenu* menu, unsigned newId, int newTextId) {
  if (!menu) return false;
  if (menu->Count() > 0) menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kPaste, LoadResourceString(3601));
  if (newId != 0) {
    menu->InsertSeparator(0);
    menu->InsertCommand(0, newId, LoadResourceString(newTextId));
  }
  return true;
}

// Merges the standard menu around the entries already present: Properties goes below them, the
// rest above. Flag 0x20 keeps Check Selection, 0x10 keeps Connector Tracing and 0x1 puts Open on
// top. With flags 0 and a menu holding X the result is XML Export, Object Usage, separator, Show
// In, separator, Copy, Paste, Delete, separator, Admin Data, X, separator, Properties.
bool VCommandItem::AppendStandardMenu(VMenu* menu, unsigned flags) {
  if (!menu) return false;
  const VMenu& standard = StandardContextMenu();
  bool separatorPending = false;
  // Walking backwards while inserting at position 0 keeps the standard order.
  for (int i = standard.Count() - 1; i >= 0; --i) {
    const VMenu::Entry& e = standard.At(i);
    if (e.separator) {
      // A separator is only remembered here and is written once an entry above it is really
      // inserted. So when a flag filters out Connector Tracing, the separator below it waits for
      // Object Usage, and a group filtered out entirely would leave no doubled line.
      separatorPending = true;
      continue;
    }
    if (e.id == cmd::kCheckSelectionF11 && !(flags & 0x20)) continue;
    if (e.id == cmd::kConnectorTracing && !(flags & 0x10)) continue;
    if (e.id == cmd::kProperties) {
      if (menu->Count() > 0) menu->AppendSeparator();
      menu->Append(e);
      continue;
    }
    if (separatorPending) {
      menu->InsertSeparator(0);
      separatorPending = false;
    }
    menu->Insert(0, e);
  }
  if (flags & 0x1) {
    menu->InsertSeparator(0);
    menu->InsertCommand(0, cmd::kOpen, LoadResourceString(3085));
  }
  return true;
}

// Gives the position just after the entry, ready to insert behind it: a command at index 3 yields
// 4. Callers must not use it as the index of the entry itself. The search runs from the end, so
// the last of several equal ids counts; separators and popups are passed over.
int VCommandItem::FindMenuCommand(const VMenu* menu, unsigned id) {
  if (!menu) return -1;
  for (int i = menu->Count() - 1; i >= 0; --i) {
    const VMenu::Entry& e = menu->At(i);
    if (!e.separator && !e.popup && e.id == id) return i + 1;
  }
  return -1;
}

// The base's answer for ids that a derived kind passes on. Ids without a case come out disabled,
// among them the export commands, so a kind that offers those has to answer for them itself.
bool VCommandItem::IsEnabled(unsigned id) {
  if (FindUnused(id)) return true;
  switch (id) {
    case cmd::kObjectUsage: return selection_.size() == 1 && HasObject();
    case cmd::kCheckSelectionF11:
    case cmd::kCheckSelection:
    case cmd::kCheckSelection2: return HasObject();
    case cmd::kReplaceLegacyDataTypes:
    case cmd::kFindDuplicateUuids:
    case cmd::kParentProperties:
    case cmd::kSelectAll:
    case cmd::kProperties: return true;
    case cmd::kLock: return CanLockOrUnlock(true);
    case cmd::kUnlock: return CanLockOrUnlock(false);
    case cmd::kDelete: return CanDelete();
    // Asks for one entry but not for an object, so that EditAdminData can be reached and explain
    // why an element not yet stored cannot be edited.
    case cmd::kAdminData: return selection_.size() == 1;
    case cmd::kAssignToFunction: return CanAssignToFunction();
    case cmd::kSelectionProperties: return !selection_.empty();
    case cmd::kCopy: return CanCopy();
    case cmd::kCut: return CanCut();
    // Also offered when the paste would only be refused, because Execute then shows the reason.
    case cmd::kPaste: return CanPaste() || CanPasteDuplicate() || !ReadOnlyPasteRefusal().isEmpty();
    default: return false;
  }
}

// Does not ask IsEnabled first; the handlers shown below test what they need and mostly return
// true when there is nothing to do. An id without a case also answers true, so the result does not
// tell whether something was done.
bool VCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (FindUnused(id)) return FindUnusedObjects(id, parent);
  switch (id) {
    case cmd::kFindDuplicateUuids: return FindDuplicateUuids(parent);
    case cmd::kExportXmlDebug: return ExportSelection(false);
    case cmd::kExportXml: return ExportSelection(true);
    case cmd::kExportEcuCompositionParents: return ExportParentsOfEcuCompositions();
    case cmd::kExportMcf: return ExportSelectionToMcf();
    case cmd::kObjectUsage: return ShowObjectUsage(parent);
    case cmd::kCheckSelectionF11:
    case cmd::kCheckSelection: return CheckSelection();
    case cmd::kCheckSelection2: return CheckSelection2();
    case cmd::kParentProperties: return EditParentProperties(parent);
    case cmd::kLock: return LockSelection();
    case cmd::kUnlock: return UnlockSelection();
    case cmd::kDelete: return DeleteSelection();
    case cmd::kAdminData: return EditAdminData();
    case cmd::kAssignToFunction: return AssignToFunction();
    case cmd::kSelectionProperties: return OpenSelectionInEditor();
    case cmd::kCopy: return CopySelection();
    case cmd::kCut: return CutSelection();
    case cmd::kPaste:
      // Duplicating is asked before pasting into the target, so it wins when both are possible.
      // The refusal comes last, when neither is.
      if (CanPasteDuplicate()) return PasteDuplicates();
      return CanPaste() ? PasteIntoTarget() : RefuseReadOnlyPaste();
    default: return true;
  }
}

bool VCommandItem::CopySelection() {
  VWaitCursor wait;
  if (!CanCopy()) return true;
  // The save request for the copied objects goes out before the text is written, so what receivers
  // do in response comes first.
  VSmartPtr<VSaveNotifyMessage> save(new VSaveNotifyMessage(false));
  for (const auto& e : selection_)
    if (e.object) save->AddSaveItem(e.object, true);
  BroadcastFromItem(save);
  // Without a workspace file nothing is written, and the clipboard keeps what it had; the command
  // still answers true.
  if (!GetWorkspaceFilePath().isEmpty()) GetDataManager()->WriteDragDropText(kDndCopy, selection_);
  return true;
}

bool VCommandItem::CutSelection() {
  VWaitCursor wait;
  // CanCut is false in the base, so cutting does something only for kinds that override it.
  if (!CanCut()) return true;
  // Pasted, the cut elements move; they stay where they are until then.
  if (!GetWorkspaceFilePath().isEmpty()) GetDataManager()->WriteDragDropText(kDndCut, selection_);
  return true;
}

// Answers false only when no workspace model is open. True can come with an empty collection,
// since items without a model object are skipped, so the exports count before they open a dialog.
// With parentsOfEcuCompositions set, ECU compositions are replaced by their parents and other
// kinds are dropped.
bool VCommandItem::CollectForModelServer(ComPtr<VModelCollection>* collection, bool parentsOfEcuCompositions) {
  ComPtr<VModel> root = GetWorkspaceModelRoot();
  if (!root) return false;
  ThrowIfFailed(root->CreateCollection(collection));
  VDataItemSet objects;
  CollectSelectedObjects(objects);
  for (const auto& item : objects) {
    ComPtr<VModelObject> o = item->GetObject();
    if (!o) continue;
    if (parentsOfEcuCompositions) {
      if (item->GetTypeId() != os::kind::kEcuSwComposition) continue;
      if (ComPtr<VModelObject> parent = vmodel::Parent(o.Get())) {
        ThrowIfFailed((*collection)->Add(parent.Get()));
        continue;
      }
      // A composition of its own in a package: the ECU projects built on it stand as its parent.
      ComPtr<VModelCollection> projects;
      int count = 0;
      // A query that fails skips this composition only, whereas a failing Add throws and ends the
      // whole collection.
      if (FAILED(o->GetReferrersOfKind(os::kind::kEcuProject, &projects)) || !projects ||
          FAILED(projects->GetCount(&count)))
        continue;
      // The model's collections count from 1, so the last valid index is count itself.
      for (int i = 1; i <= count; ++i) {
        ComPtr<VModelObject> project;
        if (SUCCEEDED(projects->GetItem(i, &project)) && project) ThrowIfFailed((*collection)->Add(project.Get()));
      }
      continue;
    }
    ThrowIfFailed((*collection)->Add(o.Get()));
  }
  return true;
}

bool VCommandItem::CheckSelection() {
  VWaitCursor wait;
  ComPtr<VModelCollection> objects;
  if (!CollectForModelServer(&objects)) return true;
  // Taken after the objects are collected, so a return for lack of a model leaves the busy state
  // untouched.
  BusyGuard busy;
  RunCheckCommand(objects.Get(), false);
  return true;
}

bool VCommandItem::CheckSelection2() {
  VWaitCursor wait;
  ComPtr<VModelCollection> objects;
  if (!CollectForModelServer(&objects)) return true;
  RunModelServiceCheck2(objects.Get(), false);
  return true;
}

bool VCommandItem::FindUnusedObjects(unsigned id, VWindowHandle parent) {
  // Goes through FindUnused again, so "All..." ends here without a dialog even if a caller passes
  // it directly.
  const VUnusedObjectsScope* e = FindUnused(id);
  if (!e) return true;
  RunUnusedObjectsDialog(e->kinds, e->filter, parent);
  return true;
}

bool VCommandItem::FindDuplicateUuids(VWindowHandle parent) {
  if (!GetWorkspaceModelRoot()) return true;
  VWaitCursor wait;
  RunDuplicateUuidsDialog(parent);
  return true;
}

// Execute passes check as true for the normal export and false for kExportXmlDebug. An empty
// collection opens no dialog.
bool VCommandItem::ExportSelection(bool check) {
  VWaitCursor wait;
  ComPtr<VModelCollection> objects;
  if (!CollectForModelServer(&objects)) return true;
  if (bo::CountOrThrow(objects.Get()) >= 1) {
    RunXmlExportDialog(objects.Get(), check, nullptr);
  }
  return true;
}

bool VCommandItem::ExportParentsOfEcuCompositions() {
  VWaitCursor wait;
  ComPtr<VModelCollection> objects;
  if (!CollectForModelServer(&objects, true)) return true;
  if (bo::CountOrThrow(objects.Get()) >= 1) {
    RunXmlExportDialog(objects.Get(), true, nullptr);
  }
  return true;
}

void ReportInconsistency(const VSmartPtr<VDataItem>& item, os::ICheckMessage* message) {
  if (!item || !message) return;
  // A severity of -1 matches none of the known levels, so a message that leaves it unset is shown
  // without a word for it.
  int severity = -1, number = 0;
  QString text;
  ThrowIfFailed(message->GetSeverity(&severity));
  ThrowIfFailed(message->GetNumber(&number));
  ThrowIfFailed(message->GetText(&text));
  QString word;  // not rated: no word
  if (severity == os::kSeverityError)
    word = QStringLiteral("Error");
  else if (severity == os::kSeverityWarning)
    word = QStringLiteral("Warning");
  else if (severity == os::kSeverityInfo)
    word = QStringLiteral("Info");
  ShowErrorMessage(6142, {item->GetTypeName(), item->GetDisplayName(), word, number, text});
}

// Checks the selected elements one at a time and exports those that pass or that the user lets
// through. Of three elements, where one passes, one fails with message 40065 and one fails
// otherwise and is answered Yes, two are exported.
bool VCommandItem::ExportSelectionToMcf() {
  VWaitCursor wait;
  ComPtr<VModel> root = GetWorkspaceModelRoot();
  VDataItemSet items;
  CollectSelectedObjects(items);
  ComPtr<VModelCollection> objects;
  // Without a model the collection stays null, the loop skips every item, and the method ends in
  // error 8273.
  if (root) ThrowIfFailed(root->CreateCollection(&objects));
  for (const auto& item : items) {
    ComPtr<VModelObject> o = item->GetObject();
    if (!o || !objects) continue;
    const bool passed = CheckModelObject(o.Get(), false);
    {
      // The check result goes out even while notifications are held back.
      VNotifySuspendGuard resume(false);
      // The guard lives for this one broadcast; the pane switch and the questions below run after
      // it is gone.
      VSmartPtr<VCheckStructuralConstraintsNotifyMessage> checked(new VCheckStructuralConstraintsNotifyMessage(0));
      checked->AddItem(item, true);
      BroadcastFromItem(checked);
    }
    if (passed) {
      ThrowIfFailed(objects->Add(o.Get()));
      continue;
    }
    ActivateFramePane(2);
    std::vector<ComPtr<os::ICheckMessage>> messages;
    // An element that failed but has no messages to show is left out without a question.
    if (!GetCheckMessages(o.Get(), -1, messages) || messages.empty()) continue;
    bool refused = false;
    for (const auto& m : messages) {
      int number = 0;
      ThrowIfFailed(m->GetNumber(&number));
      // This number rules the element out: it is reported and the user is not asked. The whole
      // list is searched before the question, so its place among the messages does not matter.
      if (number == 40065) {
        ReportInconsistency(item, m.Get());
        refused = true;
        break;
      }
    }
    if (refused) continue;
    if (ShowMessage(6151, MB_YESNO | MB_ICONEXCLAMATION, {item->GetTypeName(), item->GetDisplayName()}) == IDYES)
      ThrowIfFailed(objects->Add(o.Get()));
  }
  // The answer is the export's: a cancelled or failed export is no success.
  if (objects && bo::CountOrThrow(objects.Get()) >= 1) return ExportToMcf(objects.Get());
  ShowErrorMessage(8273);
  return false;
}

bool VCommandItem::CanLockOrUnlock(bool lock) {
  // Enabled while some selected element is in the other state; elements whose lock is
  // protected keep it.
  for (const auto& e : selection_) {
    if (!e.object || e.object->IsLockReadOnly()) continue;
    auto packageable = e.object->GetObject().As<os::IPackageableElement>();
    if (!packageable) continue;
    VARIANT_BOOL locked = VARIANT_FALSE;
    // An element whose state cannot be read is passed over here, as this only decides whether the
    // command is offered; LockOrUnlock throws in the same case.
    if (FAILED(packageable->GetLocked(&locked))) continue;
    if (IsVariantTrue(locked) != lock) return true;
  }
  return false;
}

bool VCommandItem::LockSelection() { return LockOrUnlock(true); }
bool VCommandItem::UnlockSelection() { return LockOrUnlock(false); }

// Works in three steps: read the states, write the changes, then announce them. Since the reading
// is finished before the first write, a state that cannot be read throws while the locks are still
// as they were.
bool VCommandItem::LockOrUnlock(bool lock) {
  VWaitCursor wait;
  // Only locking asks for a save first, before the elements' states are read.
  if (lock) BroadcastFromItem(VSmartPtr<VIMessage>(new VSaveNotifyMessage(true)));
  VSmartPtr<VPropertyNotifyMessage> property(new VPropertyNotifyMessage(true));
  VDataItemList handled;
  std::vector<ComPtr<os::IPackageableElement>> toChange;
  std::size_t counted = 0;
  for (const auto& e : selection_) {
    if (!e.object) continue;
    if (e.object->IsLockReadOnly()) {
      WriteOutputWindowLine(1, FormatText(LoadResourceString(lock ? 6699 : 6700), {e.object->GetDisplayName()}));
      continue;
    }
    auto packageable = e.object->GetObject().As<os::IPackageableElement>();
    if (!packageable) continue;
    // Elements already in the wanted state are announced and counted too, but not written. Locking
    // one locked, one unlocked and one protected element gives two handled, one to change and a
    // count of two; two is less than three, so the message about skipped elements appears.
    handled.push_back(e.object);
    VARIANT_BOOL locked = VARIANT_FALSE;
    ThrowIfFailed(packageable->GetLocked(&locked));
    if (IsVariantTrue(locked) != lock) toChange.push_back(packageable);
    ++counted;
  }
  property->AddItems(handled, true, false);
  for (const auto& p : toChange) ThrowIfFailed(p->SetLocked(ToVariantBool(lock)));
  // Entries without an object and objects that are not packageable are also missing from the
  // count, so they bring up the message as well.
  if (counted < selection_.size()) ShowInfoMessage(lock ? 6701 : 6702);
  BroadcastFromItem(property);
  return true;
}

bool VCommandItem::ShowObjectUsage(VWindowHandle parent) {
  if (selection_.size() != 1 || !selection_.front().object) return true;
  ComPtr<VModelObject> o = selection_.front().object->GetObject();
  if (!o) return true;
  RunObjectUsageDialog(o.Get(), parent);
  return true;
}

bool VCommandItem::EditAdminData() {
  if (selection_.size() != 1) return true;
  // The entry stands for something without a stored object, so there is no element to open an
  // editor on.
  if (!selection_.front().object) {
    ShowInfoMessage(cmd_text::kApplyBeforeAdminData);
    return true;
  }
  BroadcastOpenInEditor(14, selection_);
  return true;
}

bool VCommandItem::AssignToFunction() {
  if (selection_.empty()) return true;
  BroadcastOpenInEditor(15, selection_);
  return true;
}

bool VCommandItem::OpenSelectionInEditor() {
  // Only the first entry must have an object; later ones without one are dropped when the message
  // is built.
  if (selection_.empty() || !selection_.front().object) return true;
  BroadcastOpenInEditor(16, selection_);
  return true;
}

// Judged by the first entry alone: its object must be writable, and its model must hold at least
// one element of kind kKind349. A step that cannot be completed on the way there answers false,
// but a failing count throws. AssignToFunction does not repeat these tests.
bool VCommandItem::CanAssignToFunction() {
  if (selection_.empty() || !selection_.front().object) return false;
  ComPtr<VModelObject> o = selection_.front().object->GetObject();
  if (!o) return false;
  if (vmodel::IsReadOnly(o.Get())) return false;
  auto service = vmodel::ServiceOf(o.Get());
  if (!service) return false;
  ComPtr<os::IModel> model;
  if (FAILED(service->GetModel(&model)) || !model) return false;
  ComPtr<os::ICollection> functions;
  if (FAILED(model->GetElementsOfKind(os::kind::kKind349, &functions)) || !functions) return false;
  return bo::CountOrThrow(functions.Get()) > 0;
}
