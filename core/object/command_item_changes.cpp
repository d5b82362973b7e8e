// Delete, drop and paste: record the changes, check, apply, check again, then notify in a fixed
// order.
#include "core/object/change_set.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/notify_manager.h"

namespace {

void BroadcastChange(const VSmartPtr<VIMessage>& message) { GetNotifyManager()->Broadcast(nullptr, message); }

void AddUnique(VDataItemList& list, const VSmartPtr<VDataItem>& item) {
  if (!DataItemListContains(list, item)) list.push_back(item);
}

// Groups are found by the identity of their key item, not by equality.
template <class T>
T& GroupOf(std::vector<VCommandItem::Group<T>>& groups, const VSmartPtr<VDataItem>& key) {
  for (auto& g : groups)
    if (g.key.Get() == key.Get()) return g.members;
  groups.push_back({key, T{}});
  return groups.back().members;
}

}  // namespace

void VCommandItem::RecordDuplicate(const VSmartPtr<VDataItem>& object) {
  if (object) AddUnique(pending_.duplicates, object);
}

void VCommandItem::RecordCopy(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target) {
  if (object) AddUnique(GroupOf(pending_.copies, target), object);
}

void VCommandItem::RecordMove(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target) {
  if (!object) return;
  ItemGroups& byParent = GroupOf(pending_.moves, target);
  AddUnique(GroupOf(byParent, object->GetParentItem()), object);
}

void VCommandItem::RecordObjectDeletion(const VSmartPtr<VDataItem>& object) {
  if (!object) return;
  AddUnique(pending_.deletions, object);
  if (VSmartPtr<VDataItem> parent = object->GetParentItem()) AddUnique(pending_.deletionParents, parent);
}

void VCommandItem::RecordPasteDrop(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target) {
  if (object && target) AddUnique(GroupOf(pending_.pasteDrops, target), object);
}

void VCommandItem::RecordDropLink(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& target,
                                  const VSmartPtr<VDataItem>& context) {
  if (!object || !target) return;
  AddUnique(GroupOf(GroupOf(pending_.dropLinks, target), context), object);
}

void VCommandItem::RecordLinkDeletion(const VSmartPtr<VDataItem>& object, const VSmartPtr<VDataItem>& context) {
  if (object && context) AddUnique(GroupOf(pending_.linkDeletions, context), object);
}

bool VCommandItem::CanDelete() {
  if (selection_.empty()) return false;
  const VSelectionEntry& first = selection_.front();
  return IsPlainEntryDeletable(first) || IsOwnerEntryDeletable(first) || IsRootEntryDeletable(first);
}

bool VCommandItem::ConfirmDelete() {
  if (selection_.empty()) return false;
  if (selection_.size() == 1) {
    const VSmartPtr<VDataItem>& object = selection_.front().object;
    if (!object) return false;
    const QString name = object->GetName(true);
    return (name.isEmpty() ? AskYesNo(16384) : AskYesNo(3065, {name})) == IDYES;
  }
  QString list;
  std::size_t visited = 0;
  for (; visited < selection_.size() && visited < 10; ++visited) {
    const VSmartPtr<VDataItem>& object = selection_[visited].object;
    if (!object) continue;
    list += list.isEmpty() ? QStringLiteral("\n\n<") : QStringLiteral(">,\n<");
    list += object->GetName(true);
  }
  list += visited == selection_.size() ? QStringLiteral(">") : QStringLiteral(">,\n ....");
  return AskYesNo(6094, {list}) == IDYES;
}

bool VCommandItem::DeleteSelection() {
  VWaitCursor wait;
  if (!CanDelete() || !ConfirmDelete()) return true;
  ResetPendingChanges();
  for (const auto& e : selection_) {
    if (!e.object) continue;
    if (IsPlainEntryDeletable(e)) RecordObjectDeletion(e.object);
    if (IsOwnerEntryDeletable(e)) RecordLinkDeletion(e.object, e.context);
  }
  if (!CheckPendingChanges() || !ConfirmPendingChanges()) {
    ResetPendingChanges();
    return true;
  }
  VSmartPtr<VPreDeleteNotifyMessage> preDelete(new VPreDeleteNotifyMessage);
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  VSmartPtr<VDeleteLinkNotifyMessage> deletedLinks(new VDeleteLinkNotifyMessage);
  for (const auto& e : selection_)
    if (IsPlainEntryDeletable(e) || IsRootEntryDeletable(e)) preDelete->AddItem(e.object, true);
  BroadcastChange(preDelete);

  // The deletions are one change set: a failing entry restores the elements deleted before it,
  // so the failure goes on to the caller with nothing to announce.
  RunInChangeSet([&] {
    for (const auto& e : selection_) {
      if (!e.object) continue;
      if (IsPlainEntryDeletable(e) || IsRootEntryDeletable(e)) {
        deleted->AddDeletedItem(e.object, e.object->GetParentItem());
        if (!e.object->Delete()) continue;
      }
      if (IsOwnerEntryDeletable(e)) {
        VSmartPtr<VDataItem> holder = e.context ? e.context : e.parent;
        if (e.object->CheckPackageDrop(holder)) deletedLinks->AddItemPair(e.object, holder, true);
      }
    }
  });
  if (!CheckAppliedChanges() || !ConfirmAppliedChanges()) {
    ResetPendingChanges();
    return true;
  }
  ResetPendingChanges();
  BroadcastChange(deletedLinks);
  BroadcastChange(deleted);
  return true;
}

bool VCommandItem::CanLink(const VSelection& dropped) {
  VSmartPtr<VDataItem> target = GetTarget();
  if (target && target->IsReadOnly()) return false;
  for (const auto& e : dropped)
    if (AcceptsChild(e) || AcceptsLink(e)) return true;
  return false;
}

bool VCommandItem::DropOrLink(const VSelection& dropped) {
  VWaitCursor wait;
  if (!CanLink(dropped)) return false;
  VSmartPtr<VDataItem> target = GetTarget();
  if (!target) return false;
  ResetPendingChanges();
  for (const auto& e : dropped) {
    if (AcceptsChild(e)) RecordMove(e.object, target);
    if (AcceptsLink(e)) RecordDropLink(e.object, target, e.context);
  }
  if (!CheckPendingChanges() || !ConfirmPendingChanges()) {
    ResetPendingChanges();
    return false;
  }
  createMessage_ = new VCreateNotifyMessage;
  createLinkMessage_ = new VCreateLinkNotifyMessage;
  deleteMessage_ = new VDeleteNotifyMessage;
  deleteLinkMessage_ = new VDeleteLinkNotifyMessage;
  RunInChangeSet([&] {
    for (const auto& e : dropped) {
      if (AcceptsChild(e)) {
        deleteMessage_->AddDeletedItem(e.object, e.object->GetParentItem());
        VSmartPtr<VDataItem> moved = e.object->MoveTo(target);
        if (!moved) continue;
        createMessage_->AddItem(moved, true);
      }
      if (AcceptsLink(e)) {
        VSmartPtr<VDataItem> created;
        if (e.context) {
          if (!e.object->DropOnInContext(target, e.context, created)) continue;
          if (created) {
            pending_.newDropResults.push_back(created);
            createMessage_->AddItem(created, true);
          }
          deleteLinkMessage_->AddItemPair(e.object, e.context, true);
          createLinkMessage_->AddItemPair(e.object, target, true);
        } else if (e.object->DropOn(target, created) && created) {
          pending_.newDropResults.push_back(created);
          createMessage_->AddItem(created, true);
        }
      }
    }
  });
  if (!CheckAppliedChanges() || !ConfirmAppliedChanges()) {
    ResetPendingChanges();
    return false;
  }
  ResetPendingChanges();
  BroadcastChange(deleteLinkMessage_);
  BroadcastChange(deleteMessage_);
  BroadcastChange(createMessage_);
  BroadcastChange(createLinkMessage_);
  return true;
}

bool VCommandItem::CanPaste() {
  return editable_ && !IsTargetReadOnly() && !GetDataManager()->IsClipboardForeign();
}

bool VCommandItem::CanPasteDuplicate() {
  if (!editable_ || !IsPlainObject()) return false;
  VSmartPtr<VDataItem> parent = GetFirstObject()->GetParentItem();
  if (parent && parent->IsReadOnly()) return false;
  return GetDataManager()->IsSameSelection(QString(), 1, selection_);
}

bool VCommandItem::PasteDuplicates() {
  VWaitCursor wait;
  if (!CanPasteDuplicate()) return true;
  int sourceFlag = 0;
  VSelection pasted;
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return true;
  ResetPendingChanges();
  for (const auto& e : pasted)
    if (AcceptsDuplicate(e)) RecordDuplicate(e.object);
  if (!CheckPendingChanges() || !ConfirmPendingChanges()) {
    ResetPendingChanges();
    return true;
  }
  createMessage_ = new VCreateNotifyMessage;
  RunInChangeSet([&] {
    for (const auto& e : pasted) {
      if (!AcceptsDuplicate(e)) continue;
      if (VSmartPtr<VDataItem> copy = e.object->Duplicate()) {
        pending_.newCopies.push_back(copy);
        createMessage_->AddItem(copy, true);
      }
    }
  });
  if (!CheckAppliedChanges() || !ConfirmAppliedChanges()) {
    ResetPendingChanges();
    return true;
  }
  ResetPendingChanges();
  BroadcastChange(createMessage_);
  return true;
}

bool VCommandItem::PasteIntoTarget() {
  VWaitCursor wait;
  if (!CanPaste()) return true;
  int sourceFlag = 0;
  VSelection pasted;
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return true;
  VSmartPtr<VDataItem> target = GetTarget();
  if (!target) return true;
  ResetPendingChanges();
  for (const auto& e : pasted) {
    if (AcceptsChild(e))
      RecordCopy(e.object, target);
    else if (AcceptsLink(e))
      RecordPasteDrop(e.object, target);
    else if (AcceptsDuplicate(e))
      RecordDuplicate(e.object);
  }
  if (!CheckPendingChanges() || !ConfirmPendingChanges()) {
    ResetPendingChanges();
    return true;
  }
  createMessage_ = new VCreateNotifyMessage;
  createLinkMessage_ = new VCreateLinkNotifyMessage;
  deleteMessage_ = new VDeleteNotifyMessage;
  selectItemMessage_ = new VSelectItemNotifyMessage;
  auto announce = [&](const VSmartPtr<VDataItem>& item) {
    createMessage_->AddItem(item, true);
    selectItemMessage_->AddItem(item, true);
  };
  RunInChangeSet([&] {
    for (const auto& e : pasted) {
      if (AcceptsChild(e)) {
        if (VSmartPtr<VDataItem> copy = e.object->CopyTo(target)) {
          pending_.newCopies.push_back(copy);
          announce(copy);
        }
      } else if (AcceptsLink(e)) {
        VSmartPtr<VDataItem> created;
        if (!e.object->DropOn(target, created)) continue;
        if (created) {
          pending_.newDropResults.push_back(created);
          announce(created);
        } else {
          createLinkMessage_->AddItemPair(e.object, target, true);
        }
      } else if (AcceptsDuplicate(e)) {
        if (VSmartPtr<VDataItem> copy = e.object->Duplicate()) {
          pending_.newCopies.push_back(copy);
          announce(copy);
        }
      }
    }
  });
  if (!CheckAppliedChanges() || !ConfirmAppliedChanges()) {
    ResetPendingChanges();
    return true;
  }
  ResetPendingChanges();
  BroadcastChange(deleteMessage_);
  BroadcastChange(createMessage_);
  BroadcastChange(selectItemMessage_);
  BroadcastChange(createLinkMessage_);
  return true;
}
