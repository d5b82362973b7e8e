#pragma once
// The command item: a counted object over a view's current selection that answers every
// question the view asks about it (context menu, enable states, commands, drag, drop, paste,
// delete). Element kinds derive from it and pass the ids they do not handle to the base.
#include <QString>
#include <optional>
#include <vector>

#include "core/object/data_item.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_message.h"
#include "core/object/ref_count.h"
#include "core/object/selection.h"
#include "platform/gui/edit_commands.h"

class VMenu;
namespace mr::objsrv {
class ICheckMessage;
}

// A "Find Unused Objects" menu command: the kinds it searches, in search order, and its filter.
struct VUnusedObjectsScope {
  unsigned command;
  std::vector<int> kinds;
  VUnusedObjectFilter filter;
};
inline constexpr unsigned kFindAllUnusedObjects = 33057;  // "All..."
// The scope of a command, null for another command.
const VUnusedObjectsScope* FindUnusedObjectsScope(unsigned command);

// The command-update request of a menu entry or control.
struct VCommandUI {
  unsigned id = 0;
  bool enabled = false;
  bool isMenuOrControl = true;  // the entry is enabled or disabled with the answer
};

// The texts of the generic commands by string id.
namespace cmd_text {
// Admin data is edited on an element the model has (a child not stored yet has none).
inline constexpr int kApplyBeforeAdminData = 40216;  // "Please apply the changes before editing the Admin Data."
}  // namespace cmd_text

// Command ids of the generic commands.
namespace cmd {
inline constexpr unsigned kExportXmlDebug = 3127;
inline constexpr unsigned kExportXml = 32812;
inline constexpr unsigned kExportEcuCompositionParents = 32813;
inline constexpr unsigned kExportMcf = 32819;
inline constexpr unsigned kOpen = 32826;
inline constexpr unsigned kObjectUsage = 32920;
inline constexpr unsigned kConnectorTracing = 32988;
inline constexpr unsigned kCheckSelectionF11 = 33028;
inline constexpr unsigned kReplaceLegacyDataTypes = 33053;
inline constexpr unsigned kFindDuplicateUuids = 33054;
inline constexpr unsigned kCheckSelection = 33058;
inline constexpr unsigned kCheckSelection2 = 33059;
inline constexpr unsigned kCheckWorkspace = 33060;
inline constexpr unsigned kCheckWorkspace2 = 33061;
inline constexpr unsigned kParentProperties = 36388;
inline constexpr unsigned kLock = 37919;
inline constexpr unsigned kUnlock = 37920;
inline constexpr unsigned kSelectAll = 38828;
inline constexpr unsigned kProperties = 42002;
inline constexpr unsigned kDelete = kCmdEditDelete;
inline constexpr unsigned kAdminData = 42014;
inline constexpr unsigned kAssignToFunction = 42059;
inline constexpr unsigned kSelectionProperties = 42061;
inline constexpr unsigned kShowInPlaceholder = 57500;
inline constexpr unsigned kShowInNone = 57501;
inline constexpr unsigned kCopy = kCmdEditCopy;
inline constexpr unsigned kCut = kCmdEditCut;
inline constexpr unsigned kPaste = kCmdEditPaste;
}  // namespace cmd

class VCommandItem : public VIRefCount {
 public:
  explicit VCommandItem(const VSelection& selection);
  VCommandItem(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& context,
               const VSmartPtr<VDataItem>& parent);
  ~VCommandItem() override;

  virtual bool BuildContextMenu(VMenu* menu) = 0;
  virtual bool ExpandShowInMenu(VMenu* menu, const VSmartPtr<VDataItem>& item, unsigned showInId,
                                const VSmartPtr<VDataItem>& context);
  virtual bool UpdateCommandUI(VCommandUI* ui);
  virtual bool IsEnabled(unsigned id);
  virtual bool Execute(unsigned id, VWindowHandle parent);
  virtual bool ShowIn(int targetView, unsigned id, const VSmartPtr<VDataItem>& item,
                      const VSmartPtr<VDataItem>& context);
  virtual unsigned GetShowInSource() { return 0; }
  virtual bool CanDrag() { return HasObject(); }
  virtual bool CanLink(const VSelection& dropped);
  virtual bool DropOrLink(const VSelection& dropped);
  virtual bool HasNoObject();
  virtual bool HasObject();
  virtual bool IsPlainObject();
  virtual bool IsObjectInContext();
  virtual bool CanCut() { return false; }
  virtual bool CanCopy() { return HasObject(); }
  virtual bool CanPaste();
  virtual bool CanPasteDuplicate();
  virtual bool CanDelete();
  virtual bool AcceptsChild(const VSelectionEntry& entry) { return false; }
  virtual bool AcceptsLink(const VSelectionEntry& entry) { return false; }
  // Whether the target would take the entry (as a child or a link) if it could be written.
  virtual bool TakesWhenWritable(const VSelectionEntry& entry) { return AcceptsChild(entry) || AcceptsLink(entry); }
  // A paste onto a read-only target that would take something on the clipboard: why it does
  // nothing, naming the target's file; empty otherwise. Paste stays offered then and says this.
  virtual QString ReadOnlyPasteRefusal();
  virtual bool AcceptsDuplicate(const VSelectionEntry& entry) { return true; }
  virtual bool IsPlainEntryDeletable(const VSelectionEntry& entry);
  virtual bool IsOwnerEntryDeletable(const VSelectionEntry& entry);
  virtual bool IsRootEntryDeletable(const VSelectionEntry& entry);
  // The approval of the collected work before the model changes; the base runs the checks that
  // keep the workspace whole (ApproveDeletions, ApproveMoves).
  virtual bool CheckPendingChanges();
  virtual bool ConfirmPendingChanges() { return true; }
  virtual bool CheckAppliedChanges() { return true; }
  virtual bool ConfirmAppliedChanges() { return true; }
  virtual bool ConfirmDelete();
  virtual bool EditParentProperties(VWindowHandle parent);

  VSmartPtr<VDataItem> GetFirstObject() const;
  VSmartPtr<VDataItem> GetFirstContext() const;
  // The parent of the first entry: in the editors the element whose structure is shown.
  VSmartPtr<VDataItem> GetFirstParent() const { return selection_.empty() ? nullptr : selection_.front().parent; }
  bool IsFirstParentWritable() const {
    VSmartPtr<VDataItem> parent = GetFirstParent();
    return parent && !parent->IsReadOnly();
  }
  void CollectSelectedObjects(VDataItemSet& set) const;
  // The element a drop or paste goes to: the first object, else the first context.
  VSmartPtr<VDataItem> GetTarget();
  bool IsTargetReadOnly();
  bool InsertPasteEntries(VMenu* menu, unsigned newId, int newTextId);
  bool AppendStandardMenu(VMenu* menu, unsigned flags);
  static int FindMenuCommand(const VMenu* menu, unsigned id);
  void ResetPendingChanges();
  // Whether the collected work passed its check and confirmation; a refusal forgets it.
  bool PendingChangesAccepted();
  // Whether the applied changes passed their check and confirmation; the pending work is
  // forgotten either way.
  bool AppliedChangesAccepted();
  // A copy (or a drop's result) made from `source`, for the follow-ups of a paste or drop.
  void NoteNewCopy(const VSmartPtr<VDataItem>& copy, const VSmartPtr<VDataItem>& source);
  void NoteNewDropResult(const VSmartPtr<VDataItem>& created, const VSmartPtr<VDataItem>& source);

  const VSelection& GetSelection() const { return selection_; }
  bool IsEditable() const { return editable_; }
  void SetEditable(bool editable) { editable_ = editable; }
  // The keys held with the input that runs a paste or drop, given by its caller (the event of a
  // drop or a key, a script): what follows a paste and depends on them (Ctrl: new ports are
  // provided) takes these, not the keyboard as it is when the follow-up runs.
  void SetInputKeys(Qt::KeyboardModifiers keys) { inputKeys_ = keys; }
  const std::optional<Qt::KeyboardModifiers>& InputKeys() const { return inputKeys_; }

  // Generic commands.
  bool CopySelection();
  bool CutSelection();
  bool CheckSelection();
  bool CheckSelection2();
  bool FindUnusedObjects(unsigned id, VWindowHandle parent);
  bool FindDuplicateUuids(VWindowHandle parent);
  bool ExportSelection(bool check);
  bool ExportParentsOfEcuCompositions();
  bool ExportSelectionToMcf();
  // Whether Lock (true) or Unlock (false) would change some selected element.
  bool CanLockOrUnlock(bool lock);
  bool LockSelection();
  bool UnlockSelection();
  bool ShowObjectUsage(VWindowHandle parent);
  bool EditAdminData();
  bool AssignToFunction();
  bool OpenSelectionInEditor();
  bool CanAssignToFunction();

  // Delete, drop and paste.
  bool DeleteSelection();
  bool PasteDuplicates();
  bool PasteIntoTarget();
  // The paste of the entries into the target, as a paste from the clipboard makes it (a cut
  // moves them); true when something was made or moved.
  bool PasteEntries(const VSelection& pasted, bool cut);
  // Shows ReadOnlyPasteRefusal when there is one; changes nothing.
  bool RefuseReadOnlyPaste();
  void RecordDuplicate(const VSmartPtr<VDataItem>& object);
  void RecordCopy(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target);
  void RecordMove(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target);
  void RecordObjectDeletion(const VSmartPtr<VDataItem>& object);
  void RecordPasteDrop(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target);
  void RecordDropLink(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target,
                      const VSmartPtr<VDataItem>& context);
  void RecordLinkDeletion(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& context);

  // Refuses, with one message in words, deleting an element that is read-only, locked or still
  // referred to by an element that is not deleted with it (message 16754 names at most ten
  // referrers). Also refuses a package that holds content.
  bool ApproveDeletions();
  // Refuses moving read-only or locked elements, elements that read-only elements refer to,
  // and elements whose names the target package already holds.
  bool ApproveMoves();
  // The entries a delete would skip because they are read-only: refused in words before any
  // question is asked. True when none is.
  bool ApproveReadOnlyEntries();

  // Pending changes, as a model-changing operation records them.
  template <class T>
  struct Group {
    VSmartPtr<VDataItem> key;
    T members;
  };
  using ItemGroups = std::vector<Group<VDataItemList>>;
  using NestedGroups = std::vector<Group<ItemGroups>>;
  struct PendingChanges {
    VDataItemList duplicates;
    ItemGroups copies;
    NestedGroups moves;
    VDataItemList deletions;
    VDataItemList deletionParents;
    ItemGroups pasteDrops;
    NestedGroups dropLinks;
    ItemGroups linkDeletions;
    VDataItemList newCopies;
    VDataItemList newDropResults;
    // What each new copy and each new drop result was made from, position by position.
    VDataItemList newCopySources;
    VDataItemList newDropSources;
    bool Empty() const;
  };
  const PendingChanges& GetPendingChanges() const { return pending_; }

  // The messages the last drop or paste built.
  VSmartPtr<VCreateNotifyMessage> GetCreateMessage() const { return createMessage_; }
  VSmartPtr<VCreateLinkNotifyMessage> GetCreateLinkMessage() const { return createLinkMessage_; }
  VSmartPtr<VDeleteNotifyMessage> GetDeleteMessage() const { return deleteMessage_; }
  VSmartPtr<VDeleteLinkNotifyMessage> GetDeleteLinkMessage() const { return deleteLinkMessage_; }
  VSmartPtr<VSelectItemNotifyMessage> GetSelectItemMessage() const { return selectItemMessage_; }
  VSmartPtr<VDataItem> GetCachedParentItem() const { return parentItem_; }

 protected:
  bool CollectForModelServer(mr::com::ComPtr<VModelCollection>* collection, bool parentsOfEcuCompositions = false);
  bool LockOrUnlock(bool lock);

  VSelection selection_;
  bool editable_ = true;
  std::optional<Qt::KeyboardModifiers> inputKeys_;
  PendingChanges pending_;
  VSmartPtr<VCreateNotifyMessage> createMessage_;
  VSmartPtr<VCreateLinkNotifyMessage> createLinkMessage_;
  VSmartPtr<VDeleteNotifyMessage> deleteMessage_;
  VSmartPtr<VDeleteLinkNotifyMessage> deleteLinkMessage_;
  VSmartPtr<VSelectItemNotifyMessage> selectItemMessage_;
  VSmartPtr<VDataItem> parentItem_;
};

// The standard context menu ("ConfigPopup") merged by AppendStandardMenu.
const VMenu& StandardContextMenu();
// The menu of a list of elements, of its rows and of the list: "&Copy\tCtrl+C", "Paste\tCtrl+V",
// "Delete\tDel", a separator and "Admin Data..." above what the menu holds, and
// "Properties...\tAlt+Enter" (42061) after it; with showIn, "Show In..." and a separator on top.
void BuildElementListMenu(VMenu* menu, bool showIn);
// Shows a check message of an element that cannot be exported.
void ReportInconsistency(const VSmartPtr<VDataItem>& item, mr::objsrv::ICheckMessage* message);
