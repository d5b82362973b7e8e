// Delete, drop and paste: record the changes, check, apply, check again, then notify in a fixed
// order.
#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/notify_manager.h"

#include <QSet>

#include "core/bo/element_display_names.h"
#include "core/bo/element_paths.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "core/object/delete_checks.h"
#include "util/message_box_runner.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "util/output_window.h"

using namespace model_names;

namespace {

// The refusals of this system's own (string ids).
constexpr int kIdsDeleteReadOnly = 61430;        // "The item %s cannot be deleted because its file %s is read-only."
constexpr int kIdsDeleteLocked = 61431;          // "... cannot be deleted because it or its package is locked ..."
constexpr int kIdsMoveLocked = 61432;            // "... cannot be moved because it or its package is locked ..."
// A package that holds content: the refusal names the kind of the content that blocks it.
constexpr int kIdsPackageHoldsComponentTypes = 61437;  // "... one or more component types."
constexpr int kIdsPackageHoldsConstants = 61438;       // "... one or more constants."
constexpr int kIdsPackageHoldsKind = 37987;            // "... one or more %ss." with the kind's model name
constexpr int kIdsMoveLockedContent = 61434;     // "The item %s cannot be moved because %s inside it is locked ..."
constexpr int kIdsInReadOnlyFile = 61435;        // "%s is in the read-only file %s."
constexpr int kIdsPasteReadOnly = 61436;         // "Nothing can be pasted into %s because its file %s is read-only."
// At most this many names are listed in a refusal.
constexpr int kRefusalNameLimit = 10;

QString ChangeText(int stringId, std::initializer_list<FormatArg> args) {
  return FormatText(LoadResourceString(stringId), args);
}

// The element's display name; with the path flag, with its package path.
QString ChangeDisplayNameOf(mr::objsrv::IElement* e, std::uint8_t flags = 0) {
  QString text;
  if (e && (FAILED(GetElementDisplayName(e, flags, &text)) || text.isEmpty())) e->GetShortName(&text);
  return text;
}

// The names in the program's list convention: "<a>,\n<b>" after an empty line, ",\n ...." when
// more were found than are shown.
QString RefusalNameList(const QStringList& names, bool more) {
  if (names.isEmpty()) return {};
  QString list = QStringLiteral("\n\n<") + names.join(QStringLiteral(">,\n<")) + QLatin1Char('>');
  if (more) list += QStringLiteral(",\n ....");
  return list;
}

void ShowRefusal(const QString& text) { AppMessageBox(text, MB_OK | MB_ICONEXCLAMATION); }

// The string id of the refusal of a package whose content of blockingKind keeps it.
int PackageContentRefusal(int blockingKind) {
  namespace k = mr::objsrv::kind;
  switch (blockingKind) {
    case k::kSignal: return 6726;
    case k::kSignalGroup: return 6727;
    case k::kDataType:
    case k::kDataTypeDetail64:
    case k::kDataTypeDetail65:
    case k::kDataTypeDetail187: return 6722;
    case k::kConstant: return kIdsPackageHoldsConstants;
    case k::kPortInterface: return 6725;
    case k::kComponentType:
    case k::kApplicationComponentKind:
    case k::kSensorActuatorComponentKind:
    case k::kServiceComponentKind:
    case k::kNvBlockComponentKind: return kIdsPackageHoldsComponentTypes;
    case k::kEcuProject: return 6732;
    case k::kEcuSwComposition: return 6862;
    case k::kModeDeclarationGroup: return 6724;
    case k::kEndToEndProtectionSet: return 6728;
    case k::kPackage: return 8830;
    case k::kEvaluatedVariantSet: return 37988;
    case k::kPredefinedVariant: return 37989;
    case k::kPostBuildVariantCriterionValueSet: return 37990;
    case k::kPostBuildVariantCriterion: return 37991;
    default: return kIdsPackageHoldsKind;
  }
}

// "Cannot delete package <name>. The package includes one or more ..." for the blocking kind.
QString PackageContentRefusalText(mr::objsrv::IElement* package, const QString& name, int blockingKind) {
  const int id = PackageContentRefusal(blockingKind);
  if (id != kIdsPackageHoldsKind) return ChangeText(id, {name});
  QString kindName;
  ComPtr<mr::objsrv::IModelService> service;
  if (package && SUCCEEDED(package->GetOwnerModel(&service)) && service) (void)service->GetKindName(blockingKind, &kindName);
  return ChangeText(id, {name, kindName});
}

// The file that holds the element (a refusal for a read-only element names it).
QString FileOfElement(mr::objsrv::IElement* e) {
  QString file;
  if (e) (void)e->GetFileName(&file);
  return file;
}

bool IsLockedOrInLocked(mr::objsrv::IElement* e) {
  VARIANT_BOOL v = VARIANT_FALSE;
  return e && SUCCEEDED(IsLockedInPackageChain(e, &v)) && v != VARIANT_FALSE;
}

bool IsPackageElement(mr::objsrv::IElement* e) {
  int type = -1;
  return e && SUCCEEDED(e->GetModelTypeId(&type)) && type == mr::objsrv::kind::kPackage;
}

// The first locked element down the package's tree (its sub-packages and what they hold), or null:
// a move of the package would move it too.
ComPtr<mr::objsrv::IElement> LockedInside(mr::objsrv::IElement* package) {
  ComPtr<mr::objsrv::ICollection> children;
  if (!package || FAILED(package->GetChildrenOfKind(-1, &children)) || !children) return {};
  int n = 0;
  children->GetCount(&n);
  for (int c = 1; c <= n; ++c) {
    ComPtr<mr::objsrv::IElement> child;
    if (FAILED(children->GetItem(c, &child)) || !child) continue;
    if (auto pe = child.As<mr::objsrv::IPackageableElement>()) {
      VARIANT_BOOL locked = VARIANT_FALSE;
      if (SUCCEEDED(pe->GetLocked(&locked)) && locked != VARIANT_FALSE) return child;
    }
    if (IsPackageElement(child.Get()))
      if (ComPtr<mr::objsrv::IElement> deeper = LockedInside(child.Get())) return deeper;
  }
  return {};
}

// Whether the package or one of its sub-packages is a default package of new elements.
bool HoldsDefaultPackage(mr::objsrv::IElement* package) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  QString path;
  if (!model || FAILED(package->GetPath(&path)) || path.isEmpty()) return false;
  const QString* const options[] = {
      &kOptDefaultPackageComponentTypes,     &kOptDefaultPackageDataTypes,
      &kOptDefaultPackageConstants,          &kOptDefaultPackageModeDeclarationGroups,
      &kOptDefaultPackagePortInterfaces,     &kOptDefaultPackageBlueprints,
      &kOptDefaultPackageBlueprintMappingSets, &kOptDefaultPackageSwAddrMethods,
      &kOptDefaultPackageDataTypeMappingSets, &kOptDefaultPackageCompuMethods,
      &kOptDefaultPackageDataConstrs,        &kOptDefaultPackageUnits,
      &kOptDefaultPackageBaseTypes,          &kOptDefaultPackageEndToEndProtections};
  for (const QString* option : options) {
    QString value;
    if (FAILED(model->ReadSetting(kSectionDefaultPackages, *option, &value)) || value.isEmpty()) continue;
    if (value == path || value.startsWith(path + QLatin1Char('/'))) return true;
  }
  return false;
}

// The element that a referrer belongs to in the library: its top-level owner (itself when it has
// none).
ComPtr<mr::objsrv::IElement> ReferrerOwnerOf(mr::objsrv::IElement* referrer) {
  ComPtr<mr::objsrv::IElement> owner;
  if (referrer && (FAILED(referrer->GetTopLevelOwner(&owner)) || !owner)) owner = referrer;
  return owner;
}

// The elements a delete removes: by key, with the packages among them (whose content goes too).
struct DeletedSet {
  QSet<QString> keys;
  std::vector<ComPtr<mr::objsrv::IElement>> packages;
  bool Contains(mr::objsrv::IElement* e) const {
    if (!e) return false;
    if (keys.contains(bo::KeyOrThrow(e))) return true;
    for (const auto& p : packages) {
      VARIANT_BOOL inside = VARIANT_FALSE;
      if (SUCCEEDED(IsAncestorPackage(p.Get(), e, &inside)) && inside != VARIANT_FALSE) return true;
    }
    return false;
  }
};

// The paths of the packages among the elements a delete removes.
QStringList DeletedPackagePaths(const VSelection& selection) {
  QStringList paths;
  for (const auto& e : selection) {
    ComPtr<mr::objsrv::IElement> o = e.object ? e.object->GetObject() : nullptr;
    QString path;
    if (IsPackageElement(o.Get()) && SUCCEEDED(o->GetPath(&path)) && !path.isEmpty()) paths << path;
  }
  return paths;
}

// The ECU defaults name packages that may go: a deleted package that is one of them, or holds
// one, leaves that default empty (the other kinds' defaults refuse the delete beforehand).
void ClearEcuDefaultsUnder(const QStringList& deletedPackages) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model || deletedPackages.isEmpty()) return;
  for (const QString* option : {&kOptDefaultPackageECUProjects, &kOptDefaultPackageECUCompositions,
                                &kOptDefaultPackageECUCompositionTypes}) {
    QString value;
    if (FAILED(model->ReadSetting(kSectionDefaultPackages, *option, &value)) || value.isEmpty()) continue;
    for (const QString& path : deletedPackages) {
      if (value != path && !value.startsWith(path + QLatin1Char('/'))) continue;
      WriteWorkspaceOption(kSectionDefaultPackages, *option, QString());
      break;
    }
  }
}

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

bool VCommandItem::CheckPendingChanges() { return ApproveDeletions() && ApproveMoves(); }

bool VCommandItem::ApproveReadOnlyEntries() {
  for (const auto& e : selection_) {
    if (!e.object || e.context || !e.object->IsReadOnly()) continue;
    ShowRefusal(ChangeText(kIdsDeleteReadOnly, {e.object->GetDisplayName(), FileOfElement(e.object->GetObject().Get())}));
    return false;
  }
  return true;
}

bool VCommandItem::ApproveDeletions() {
  if (pending_.deletions.empty()) return true;
  DeletedSet deleted;
  std::vector<ComPtr<mr::objsrv::IElement>> objects;
  for (const auto& item : pending_.deletions) {
    ComPtr<mr::objsrv::IElement> o = item->GetObject();
    if (!o) continue;
    deleted.keys.insert(bo::KeyOrThrow(o.Get()));
    if (IsPackageElement(o.Get())) deleted.packages.push_back(o);
    objects.push_back(o);
  }
  for (std::size_t i = 0; i < objects.size(); ++i) {
    mr::objsrv::IElement* o = objects[i].Get();
    const QString name = ChangeDisplayNameOf(o);
    if (IsLockedOrInLocked(o)) {
      ShowRefusal(ChangeText(kIdsDeleteLocked, {name}));
      return false;
    }
    if (IsPackageElement(o) && HoldsDefaultPackage(o)) {
      ShowMessage(6731, MB_OK | MB_ICONEXCLAMATION, {name});
      return false;
    }
    int blocking = -1;
    const bool passes = CheckElementDeletable(o, blocking);
    if (!passes && IsPackageElement(o)) {
      // A package goes only empty: what it holds would go with it unasked.
      QStringList names;
      bool more = false;
      ComPtr<mr::objsrv::ICollection> children;
      ThrowIfFailed(o->GetChildrenOfKind(-1, &children));
      const int n = bo::CountOrThrow(children.Get());
      for (int c = 1; c <= n; ++c) {
        ComPtr<mr::objsrv::IElement> child = bo::ItemOrThrow(children.Get(), c);
        if (!child) continue;
        if (names.size() == kRefusalNameLimit) {
          more = true;
          break;
        }
        names.append(ChangeDisplayNameOf(child.Get()));
      }
      ShowRefusal(PackageContentRefusalText(o, name, blocking) + RefusalNameList(names, more));
      return false;
    }
    // The referrers by the library element they belong to; those deleted in the same change go.
    QStringList names;
    QSet<QString> seen;
    bool more = false;
    int found = 0;
    // The kinds' table, and what the server reports as referring to the element itself (a data
    // type holding the reference of its details, for one).
    ComPtr<mr::objsrv::ICollection> direct;
    ThrowIfFailed(o->GetAllReferrers(&direct));
    for (const auto& referrers : {CollectReferrers(o), direct}) {
      if (!referrers) continue;
      int n = 0;
      ThrowIfFailed(referrers->GetCount(&n));
      found += n;
      for (int r = 1; r <= n && !more; ++r) {
        ComPtr<mr::objsrv::IElement> referrer = bo::ItemOrThrow(referrers.Get(), r);
        ComPtr<mr::objsrv::IElement> owner = ReferrerOwnerOf(referrer.Get());
        if (!owner || deleted.Contains(owner.Get()) || deleted.Contains(referrer.Get())) continue;
        const QString key = bo::KeyOrThrow(owner.Get());
        if (seen.contains(key)) continue;
        seen.insert(key);
        if (names.size() == kRefusalNameLimit) {
          more = true;
          break;
        }
        names.append(ChangeDisplayNameOf(owner.Get()));
      }
    }
    if (names.isEmpty() && (passes || found > 0)) continue;  // unused, or every referrer goes with it
    ShowRefusal(ChangeText(16754, {name}) + RefusalNameList(names, more));
    return false;
  }
  return true;
}

bool VCommandItem::ApproveMoves() {
  if (pending_.moves.empty()) return true;
  // Read-only or locked content of the moved hierarchies.
  for (const auto& target : pending_.moves) {
    for (const auto& group : target.members) {
      for (const auto& item : group.members) {
        ComPtr<mr::objsrv::IElement> o = item->GetObject();
        if (!o) continue;
        bool readOnly = false;
        if (IsPackageElement(o.Get())) {
          VARIANT_BOOL v = VARIANT_FALSE;
          ThrowIfFailed(IsPackageContentReadOnly(o.Get(), &v));
          readOnly = v != VARIANT_FALSE;
        } else {
          readOnly = item->IsReadOnly();
        }
        if (readOnly) {
          ShowRefusal(LoadResourceString(6789) + QStringLiteral("\n\n") +
                      ChangeText(kIdsInReadOnlyFile, {item->GetDisplayName(), FileOfElement(o.Get())}));
          return false;
        }
        if (IsLockedOrInLocked(o.Get())) {
          ShowRefusal(ChangeText(kIdsMoveLocked, {item->GetDisplayName()}));
          return false;
        }
        if (IsPackageElement(o.Get()))
          if (const ComPtr<mr::objsrv::IElement> locked = LockedInside(o.Get())) {
            ShowRefusal(ChangeText(kIdsMoveLockedContent, {item->GetDisplayName(), ChangeDisplayNameOf(locked.Get())}));
            return false;
          }
      }
    }
  }
  // Referrers that cannot follow the move, and names the target package holds already.
  bool blocked = false;
  QStringList clashes;
  for (const auto& target : pending_.moves) {
    QSet<QString> held;
    if (target.key) {
      if (ComPtr<mr::objsrv::IElement> package = target.key->GetObject()) {
        ComPtr<mr::objsrv::ICollection> children;
        ThrowIfFailed(package->GetChildrenOfKind(-1, &children));
        const int n = bo::CountOrThrow(children.Get());
        for (int c = 1; c <= n; ++c) {
          ComPtr<mr::objsrv::IElement> child = bo::ItemOrThrow(children.Get(), c);
          QString shortName;
          if (child && SUCCEEDED(child->GetShortName(&shortName))) held.insert(shortName);
        }
      }
    }
    for (const auto& group : target.members) {
      for (const auto& item : group.members) {
        ComPtr<mr::objsrv::IElement> o = item->GetObject();
        if (!o) continue;
        QString shortName;
        ThrowIfFailed(o->GetShortName(&shortName));
        if (held.contains(shortName)) clashes.append(shortName);
        ComPtr<mr::objsrv::ICollection> referrers;
        ThrowIfFailed(o->GetAllReferrers(&referrers));
        const int n = bo::CountOrThrow(referrers.Get());
        QString lines;
        for (int r = 1; r <= n; ++r) {
          ComPtr<mr::objsrv::IElement> referrer = bo::ItemOrThrow(referrers.Get(), r);
          ComPtr<mr::objsrv::IElement> owner = ReferrerOwnerOf(referrer.Get());
          if (!owner || !owner.As<mr::objsrv::IPackageableElement>()) continue;
          VARIANT_BOOL readOnly = VARIANT_FALSE;
          ThrowIfFailed(owner->GetReadOnly(&readOnly));
          // A referrer that is read-only because it is locked follows the move all the same.
          if (readOnly == VARIANT_FALSE || IsLockedOrInLocked(owner.Get())) continue;
          lines += ChangeText(178, {ChangeDisplayNameOf(owner.Get(), 1)});
        }
        if (!lines.isEmpty()) {
          WriteOutputWindowLine(1, ChangeText(6868, {item->GetDisplayName()}) + lines);
          blocked = true;
        }
      }
    }
  }
  if (blocked) {
    ShowMessage(6863, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (!clashes.isEmpty()) {
    QString list;
    for (int i = 0; i < clashes.size(); ++i) list += FormatText(QStringLiteral("%d, <%s>\n"), {i + 1, clashes[i]});
    ShowErrorText(ChangeText(6871, {list}));
    return false;
  }
  return true;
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

bool VCommandItem::PendingChangesAccepted() {
  if (CheckPendingChanges() && ConfirmPendingChanges()) return true;
  ResetPendingChanges();
  return false;
}

bool VCommandItem::AppliedChangesAccepted() {
  const bool accepted = CheckAppliedChanges() && ConfirmAppliedChanges();
  ResetPendingChanges();
  return accepted;
}

void VCommandItem::NoteNewCopy(const VSmartPtr<VDataItem>& copy, const VSmartPtr<VDataItem>& source) {
  pending_.newCopies.push_back(copy);
  pending_.newCopySources.push_back(source);
}

void VCommandItem::NoteNewDropResult(const VSmartPtr<VDataItem>& created, const VSmartPtr<VDataItem>& source) {
  pending_.newDropResults.push_back(created);
  pending_.newDropSources.push_back(source);
}

bool VCommandItem::DeleteSelection() {
  VWaitCursor wait;
  if (!CanDelete()) {
    // A delete of an element of a read-only file that reaches here says why it does nothing.
    (void)ApproveReadOnlyEntries();
    return true;
  }
  // What refuses the delete says so before the user is asked to confirm it.
  if (!ApproveReadOnlyEntries()) return true;
  ResetPendingChanges();
  for (const auto& e : selection_) {
    if (!e.object) continue;
    if (IsPlainEntryDeletable(e)) RecordObjectDeletion(e.object);
    if (IsOwnerEntryDeletable(e)) RecordLinkDeletion(e.object, e.context);
  }
  if (!CheckPendingChanges() || !ConfirmDelete() || !ConfirmPendingChanges()) {
    ResetPendingChanges();
    return true;
  }
  VSmartPtr<VPreDeleteNotifyMessage> preDelete(new VPreDeleteNotifyMessage);
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  VSmartPtr<VDeleteLinkNotifyMessage> deletedLinks(new VDeleteLinkNotifyMessage);
  for (const auto& e : selection_)
    if (IsPlainEntryDeletable(e) || IsRootEntryDeletable(e)) preDelete->AddItem(e.object, true);
  BroadcastChange(preDelete);
  const QStringList deletedPackages = DeletedPackagePaths(selection_);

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
  if (!AppliedChangesAccepted()) return true;
  ClearEcuDefaultsUnder(deletedPackages);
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
  if (!PendingChangesAccepted()) return false;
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
            NoteNewDropResult(created, e.object);
            createMessage_->AddItem(created, true);
          }
          deleteLinkMessage_->AddItemPair(e.object, e.context, true);
          createLinkMessage_->AddItemPair(e.object, target, true);
        } else if (e.object->DropOn(target, created) && created) {
          NoteNewDropResult(created, e.object);
          createMessage_->AddItem(created, true);
        }
      }
    }
  });
  if (!AppliedChangesAccepted()) return false;
  BroadcastChange(deleteLinkMessage_);
  BroadcastChange(deleteMessage_);
  BroadcastChange(createMessage_);
  BroadcastChange(createLinkMessage_);
  return true;
}

bool VCommandItem::CanPaste() {
  return editable_ && !IsTargetReadOnly() && !GetDataManager()->IsClipboardForeign();
}

QString VCommandItem::ReadOnlyPasteRefusal() {
  if (!editable_ || GetDataManager()->IsClipboardForeign()) return {};
  VSmartPtr<VDataItem> target = GetTarget();
  if (!target || !target->IsReadOnly()) return {};
  int sourceFlag = 0;
  VSelection pasted;
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return {};
  if (std::none_of(pasted.begin(), pasted.end(), [this](const VSelectionEntry& e) { return TakesWhenWritable(e); }))
    return {};
  return ChangeText(kIdsPasteReadOnly, {target->GetDisplayName(), FileOfElement(target->GetObject().Get())});
}

bool VCommandItem::RefuseReadOnlyPaste() {
  if (const QString refusal = ReadOnlyPasteRefusal(); !refusal.isEmpty()) ShowRefusal(refusal);
  return true;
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
  if (!PendingChangesAccepted()) return true;
  createMessage_ = new VCreateNotifyMessage;
  RunInChangeSet([&] {
    for (const auto& e : pasted) {
      if (!AcceptsDuplicate(e)) continue;
      if (VSmartPtr<VDataItem> copy = e.object->Duplicate()) {
        NoteNewCopy(copy, e.object);
        createMessage_->AddItem(copy, true);
      }
    }
  });
  if (!AppliedChangesAccepted()) return true;
  BroadcastChange(createMessage_);
  return true;
}

bool VCommandItem::PasteIntoTarget() {
  VWaitCursor wait;
  if (!CanPaste()) return true;
  int sourceFlag = 0;
  VSelection pasted;
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return true;
  PasteEntries(pasted, sourceFlag == kDndCut);
  return true;
}

bool VCommandItem::PasteEntries(const VSelection& pasted, bool cut) {
  VSmartPtr<VDataItem> target = GetTarget();
  if (!target) return false;
  // Cut elements move into the target, keeping their identity and so every reference to them;
  // what the target does not take stays where it is.
  ResetPendingChanges();
  for (const auto& e : pasted) {
    if (cut) {
      if (AcceptsChild(e)) RecordMove(e.object, target);
    } else if (AcceptsChild(e))
      RecordCopy(e.object, target);
    else if (AcceptsLink(e))
      RecordPasteDrop(e.object, target);
    else if (AcceptsDuplicate(e))
      RecordDuplicate(e.object);
  }
  if (!PendingChangesAccepted()) return false;
  createMessage_ = new VCreateNotifyMessage;
  createLinkMessage_ = new VCreateLinkNotifyMessage;
  deleteMessage_ = new VDeleteNotifyMessage;
  selectItemMessage_ = new VSelectItemNotifyMessage;
  auto announce = [&](const VSmartPtr<VDataItem>& item) {
    createMessage_->AddItem(item, true);
    selectItemMessage_->AddItem(item, true);
  };
  bool moved = false;
  RunInChangeSet([&] {
    for (const auto& e : pasted) {
      if (cut) {
        if (!AcceptsChild(e)) continue;
        // A move that fails throws, and the change set takes back the moves before it.
        deleteMessage_->AddDeletedItem(e.object, e.object->GetParentItem());
        if (VSmartPtr<VDataItem> item = e.object->MoveTo(target)) announce(item);
        moved = true;
      } else if (AcceptsChild(e)) {
        if (VSmartPtr<VDataItem> copy = e.object->CopyTo(target)) {
          NoteNewCopy(copy, e.object);
          announce(copy);
        }
      } else if (AcceptsLink(e)) {
        VSmartPtr<VDataItem> created;
        if (!e.object->DropOn(target, created)) continue;
        if (created) {
          NoteNewDropResult(created, e.object);
          announce(created);
        } else {
          createLinkMessage_->AddItemPair(e.object, target, true);
        }
      } else if (AcceptsDuplicate(e)) {
        if (VSmartPtr<VDataItem> copy = e.object->Duplicate()) {
          NoteNewCopy(copy, e.object);
          announce(copy);
        }
      }
    }
  });
  if (!AppliedChangesAccepted()) return false;
  if (moved) GetDataManager()->ForgetCutSelection();
  BroadcastChange(deleteMessage_);
  BroadcastChange(createMessage_);
  BroadcastChange(selectItemMessage_);
  BroadcastChange(createLinkMessage_);
  return !createMessage_->GetItems().empty() || !createLinkMessage_->GetItems().empty();
}
