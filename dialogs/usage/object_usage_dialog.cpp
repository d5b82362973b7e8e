/*
 * Shows in two trees what uses an element and what it uses, reduced to end points, with the inner
 * elements between them left out. Both pages share one tree implementation; a page supplies the
 * direct neighbours (GetRelatedObjects) and the containment test (IsContainedRelation). The trees
 * fill lazily: the first expansion of an entry makes ExpandItem run CollectUsage and replace a
 * placeholder child. objects_ and filled_ are keyed by the tree items and must change together
 * with them. Commands and the button shared by the pages act on the tree's current entry.
 */
#include "dialogs/usage/object_usage_dialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QSet>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/bo/element_icons.h"
#include "core/bo/model_access.h"
#include "core/bo/model_kinds.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/result_list.h"
#include "dialogs/usage/object_usage_items.h"
#include "platform/gui/popup_menu.h"
#include "dialogs/usage/usage_strings.h"
#include "platform/objsrv/roles.h"
#include "util/gui/shared_fonts_images.h"
#include "dialogs/framework/model_failure.h"

using namespace model_names;
using PageObjectUsageDialog = VObjectUsagePropSheet::VObjectUsagePropPage;

namespace {

// Holds whether the entry is contained in its parent's object, not the object itself; ObjectOf
// finds that through objects_.
constexpr int kObjectRole = Qt::UserRole + 1;

// Inner kinds whose relation to a found kind is not shown: a communication specification names
// its port's data element or operation, an instance reference names what its context holds.
constexpr std::pair<int, int> kHiddenRelations[] = {
    {kind::kSenderReceiverComSpec, kind::kDataElement}, {kind::kClientServerComSpec, kind::kOperation},
    {kind::kDataElementInstance, kind::kApplicationRecordElement}, {kind::kDataElementInstance, kind::kSignalGroup},
    {kind::kDataElementInstance, kind::kDataElement}, {kind::kDataElementInstance, kind::kPortPrototype},
};

int UsageKindOf(IElement* e) {
  int k = -1;
  if (e) ThrowIfFailed(e->GetModelTypeId(&k));
  return k;
}

QString UsageKeyOf(IElement* e) { return vmodel::Key(e); }
QString UsageNameOf(IElement* e) { return vmodel::ShortName(e); }

// The element's label: its own label text where the kind has one, else its short name.
QString LabelOf(IElement* e) {
  if (!e) return {};
  if (auto label = ComPtr<IElement>(e).As<mr::objsrv::ILabel>()) {
    QString text;
    if (SUCCEEDED(label->GetLabel(&text)) && !text.isEmpty()) return text;
  }
  return UsageNameOf(e);
}

ComPtr<IElement> UsageParentOf(IElement* e) {
  ComPtr<IElement> parent;
  if (e) ThrowIfFailed(e->GetParent(&parent));
  return parent;
}

bool IsSelfContained(IElement* e) {
  VARIANT_BOOL top = VARIANT_FALSE;
  return e && SUCCEEDED(e->GetIsTopLevel(&top)) && top != VARIANT_FALSE;
}

// The nearest end point above the element (walking its parents), or null.
ComPtr<IElement> EndPointAncestor(IElement* e) {
  // The search begins at the parent, so an element that is an end point itself is not its own
  // ancestor. It ends at the first element without a parent.
  for (ComPtr<IElement> p = UsageParentOf(e); p; p = UsageParentOf(p.Get()))
    if (IsUsageEndPointKind(UsageKindOf(p.Get()))) return p;
  return {};
}

// Two pointers can stand for one element, so differing pointers are compared by key. Null equals
// nothing, not even null.
bool SameElement(IElement* a, IElement* b) {
  if (!a || !b) return false;
  return a == b || QString::compare(UsageKeyOf(a), UsageKeyOf(b), Qt::CaseSensitive) == 0;
}

void AppendAll(ICollection* c, PageObjectUsageDialog::ElementList& out) {
  int n = 0;
  if (!c) return;
  ThrowIfFailed(c->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(c->GetItem(i, &e)) && e) out << e;
  }
}

// Pads to three digits so that text order equals number order: 7 gives 007 and sorts before 012,
// where a plain 7 would come after 12. This holds up to 999.
QString Number3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

}  // namespace

// End points are where the usage walk stops and what the trees show below the root; other kinds
// are passed through. The same test picks the ancestor used for labels and for containment, so a
// kind added here changes all three.
bool IsUsageEndPointKind(int k) {
  static const std::set<int> more = {kind::kTimingEvent,          kind::kDataReceivedEvent,
                                     kind::kDataSendCompletedEvent, kind::kOperationInvokedEvent,
                                     kind::kAsyncServerCallReturnsEvent, kind::kModeSwitchEvent,
                                     kind::kModeSwitchAckEvent,     kind::kDataReceiveErrorEvent,
                                     kind::kDataWriteCompletedEvent};
  return more.count(k) != 0 || IsObjectUsageEndKind(k);
}

// ---- dialog data

VObjectUsageDlgData::VObjectUsageDlgData(const ElementPtr& element) : VDlgDataOf() {
  SetElement(element);
}

bool VObjectUsageDlgData::Load(bool complete) {
  VWspReadAccess access;
  return VDialogData::Load(complete);
}

// ---- pages

PageObjectUsageDialog::VObjectUsagePropPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, int treeId,
                           QPushButton* showReference)
    : VMerovanDataPropPage(std::move(data), templateId, caption, {}), showReference_(showReference) {
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QString::number(treeId));
  tree_->setHeaderHidden(true);
  tree_->setUniformRowHeights(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    // Over the free row and column the table leaves, so that the tree takes the page.
    grid->addWidget(tree_, 0, 0, grid->rowCount(), 2);
  }
  SetControlAnchor(treeId, kAnchorStretchX | kAnchorStretchY);
  connect(tree_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    RunShowingModelFailure([&] {
      VWspReadAccess access;
      ExpandItem(item);
    });
  });
  // "*" expands everything below the current item, bounded and cancellable.
  tree_->installEventFilter(this);
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateShowReferenceButton(); });
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    if (QTreeWidgetItem* item = tree_->itemAt(pos)) ShowContextMenu(item, tree_->viewport()->mapToGlobal(pos));
  });
}

bool PageObjectUsageDialog::DataToControls(bool complete) {
  // Builds the root once: a later call keeps the tree with what the user expanded.
  if (!complete || tree_->topLevelItemCount() > 0) return true;
  const ElementPtr& element = GetDlgData()->GetElement();
  if (!element) return true;
  QTreeWidgetItem* root = InsertObjectItem(element.Get(), nullptr);
  // The placeholder gives the root its expander; ExpandItem replaces it at the first opening. It
  // is not in objects_, so ObjectOf returns null for it and the commands and the expand-all walk
  // skip it.
  new QTreeWidgetItem(root, {QString::fromLatin1(usage_text::kDummy)});
  tree_->setCurrentItem(root);
  UpdateShowReferenceButton();
  return true;
}

bool PageObjectUsageDialog::OnSetActive() {
  const bool r = VMerovanDataPropPage::OnSetActive();
  UpdateShowReferenceButton();
  return r;
}

PageObjectUsageDialog::ElementPtr PageObjectUsageDialog::ObjectOf(QTreeWidgetItem* item) const {
  const auto it = objects_.find(item);
  return it == objects_.end() ? ElementPtr() : it->second;
}

// Contained and top-level elements show their plain label; others get their end point ancestor in
// front. Port P in the top-level component C reads C::P. When the ancestor is not top level
// itself, the label of its first referenced element follows, as in C::P  (T).
QString PageObjectUsageDialog::GetItemLabel(IElement* element, bool contained) {
  if (contained || IsSelfContained(element)) return LabelOf(element);
  ComPtr<IElement> ancestor = EndPointAncestor(element);
  if (!ancestor) return LabelOf(element);
  if (IsSelfContained(ancestor.Get())) return UsageNameOf(ancestor.Get()) + QStringLiteral("::") + LabelOf(element);
  // An inner end point (a port of a component prototype's type ...): the ancestor's related
  // element says which one.
  ComPtr<ICollection> related;
  ThrowIfFailed(ancestor->GetReferencedElements(-1, &related));
  ElementList targets;
  AppendAll(related.Get(), targets);
  if (!targets.isEmpty())
    return UsageNameOf(ancestor.Get()) + QStringLiteral("::") + UsageNameOf(element) + QStringLiteral("  (") +
           LabelOf(targets.front().Get()) + u')';
  return LabelOf(element);
}

QTreeWidgetItem* PageObjectUsageDialog::InsertObjectItem(IElement* element, QTreeWidgetItem* parent) {
  const bool root = parent == nullptr;
  // The root counts as contained and so gets a plain label and no tooltip. For other items the
  // parent must already be in objects_.
  const bool contained = root || IsContainedRelation(ObjectOf(parent).Get(), element);
  const int image = GetElementImageIndex(element);
  // The state list's read-only mark; the overlay marks an object reached from outside.
  const int state = (!contained || root) && vmodel::IsReadOnly(element) ? 1 : 0;
  QTreeWidgetItem* item = root ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(parent);
  item->setText(0, GetItemLabel(element, contained));
  item->setIcon(0, ElementRowIcon(image, state));
  item->setData(0, kObjectRole, contained);
  if (!contained) item->setToolTip(0, item->text(0));
  // Both maps use the item's address as key, so their entries must go before the item is deleted,
  // as ExpandItem does.
  objects_[item] = ElementPtr(element);
  filled_[item] = false;
  return item;
}

// Walks depth first from the element over the page's neighbours. A neighbour of an end point kind
// is taken and not walked further; another kind is walked through and its findings are joined to
// the list. With S referenced by an inner element R, and R inside the end point C, the referencing
// page goes from S to R to C and gives C.
PageObjectUsageDialog::ElementList PageObjectUsageDialog::CollectUsage(IElement* element, QHash<QString, bool>& done, QHash<QString, bool>& visiting) {
  const QString key = UsageKeyOf(element);
  if (done.contains(key)) return {};
  if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
  ElementList list;
  for (const ElementPtr& related : GetRelatedObjects(element)) {
    const QString relatedKey = UsageKeyOf(related.Get());
    // visiting holds the inner elements on the current recursion path; without it a reference
    // cycle would recurse without end.
    if (visiting.contains(relatedKey)) continue;
    if (IsUsageEndPointKind(UsageKindOf(related.Get()))) {
      list << related;
      continue;
    }
    visiting.insert(relatedKey, true);
    const int innerKind = UsageKindOf(related.Get());
    const ElementList sub = CollectUsage(related.Get(), done, visiting);
    visiting.remove(relatedKey);
    for (const ElementPtr& found : sub) {
      const int foundKind = UsageKindOf(found.Get());
      bool hidden = false;
      // The filter pairs the kind of the inner element just walked through with the kind found
      // behind it. A data element reached through a sender-receiver communication specification is
      // dropped, while one that is a direct neighbour was already taken above, unfiltered.
      for (const auto& [inner, outer] : kHiddenRelations) hidden = hidden || (inner == innerKind && outer == foundKind);
      if (!hidden) list << found;
    }
  }
  cache_.insert(key, list);
  done.insert(key, true);
  return list;
}

void PageObjectUsageDialog::ExpandItem(QTreeWidgetItem* item) {
  auto filled = filled_.find(item);
  // Items missing from the map are placeholders; filled ones keep their children, so closing and
  // reopening does not search again.
  if (filled == filled_.end() || filled->second) return;
  const ElementPtr object = ObjectOf(item);
  if (!object) return;
  QHash<QString, bool> done, visiting;
  // Collected before the old children go: when the model fails here, the placeholder stays and a
  // later expansion tries again.
  const ElementList collected = CollectUsage(object.Get(), done, visiting);
  for (QTreeWidgetItem* child : item->takeChildren()) {
    objects_.erase(child);
    filled_.erase(child);
    delete child;
  }
  // Ordered by kind, icon, contained first, owner and name; one item per object.
  std::map<QString, ElementPtr> sorted;
  const QString ownKey = UsageKeyOf(object.Get());
  for (const ElementPtr& e : collected) {
    const QString key = UsageKeyOf(e.Get());
    // The walk can come back to the object itself, for example through an inner element that
    // refers to it.
    if (key == ownKey) continue;
    const QChar relation = IsContainedRelation(object.Get(), e.Get()) ? u'a' : u'b';
    ComPtr<IElement> owner;
    ThrowIfFailed(e->GetOwner(&owner));
    // For kind 12, icon 5, contained, owner Pkg and name Sig the text reads 012 005 a Pkg Sig,
    // then the element key and 001. The element key keeps equal-named elements apart, while an
    // object found twice gives the same text and emplace ignores the second.
    QString sortKey = Number3(UsageKindOf(e.Get())) + u' ' + Number3(GetElementImageIndex(e.Get())) + u' ' + relation;
    if (owner)
      sortKey += u' ' + UsageNameOf(owner.Get()) + u' ' + UsageNameOf(e.Get()) + u' ' + key + QStringLiteral(" 001");
    else
      sortKey += QStringLiteral("    ") + UsageNameOf(e.Get()) + u' ' + key + QStringLiteral(" 001");
    sorted.emplace(sortKey, e);
  }
  // An element already on the path from the root is shown but not expanded again: the walk of
  // a cycle ends there.
  QSet<QString> onPath;
  for (QTreeWidgetItem* up = item; up; up = up->parent())
    if (const ElementPtr o = ObjectOf(up)) onPath.insert(UsageKeyOf(o.Get()));
  for (const auto& [sortKey, e] : sorted) {
    QTreeWidgetItem* child = InsertObjectItem(e.Get(), item);
    if (onPath.contains(UsageKeyOf(e.Get()))) {
      // With A over B, an A found again under B is marked filled and gets no placeholder, so it
      // has no expander.
      filled_[child] = true;
      continue;
    }
    new QTreeWidgetItem(child, {QString::fromLatin1(usage_text::kDummy)});
  }
  filled_[item] = true;
}

int PageObjectUsageDialog::ExpandAllBelow(QTreeWidgetItem* start) {
  if (!start) return 0;
  constexpr int kProgressAfterMs = 1000;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QProgressDialog> progress;
  QSet<QString> expanded;
  std::vector<QTreeWidgetItem*> todo{start};
  int count = 0;
  while (!todo.empty()) {
    QTreeWidgetItem* item = todo.back();
    todo.pop_back();
    const ElementPtr object = ObjectOf(item);
    if (!object) continue;
    // Each element's usage is expanded once in a walk: where it shows again it stays collapsed
    // (the user may still open it), so the walk ends after every element was met once.
    const QString key = UsageKeyOf(object.Get());
    if (expanded.contains(key)) continue;
    expanded.insert(key);
    // On an item not yet open this emits itemExpanded, whose handler runs ExpandItem before the
    // call returns; the loop below relies on that to see the real children.
    item->setExpanded(true);
    ++count;
    // Pushed from last to first, so the stack gives them back from top to bottom.
    for (int i = item->childCount() - 1; i >= 0; --i) todo.push_back(item->child(i));
    if (!progress && clock.elapsed() >= kProgressAfterMs) {
      // The range 0 to 0 shows a busy bar, as the number of entries is unknown until the walk
      // ends. The dialog comes up after one second at the earliest, so short walks run without it.
      progress = std::make_unique<QProgressDialog>(LoadResourceString(usage_text::kObjectUsageCaption),
                                                   QStringLiteral("Cancel"), 0, 0, this);
      progress->setWindowModality(Qt::WindowModal);
      progress->setMinimumDuration(0);
      progress->show();
    }
    if (progress) {
      progress->setLabelText(QStringLiteral("%1 objects expanded").arg(count));
      // Lets a click on Cancel arrive and the label repaint, as the walk itself keeps the event
      // loop from running.
      QCoreApplication::processEvents();
      if (progress->wasCanceled()) break;
    }
  }
  return count;
}

bool PageObjectUsageDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Asterisk) {
    RunShowingModelFailure([&] {
      VWspReadAccess access;
      ExpandAllBelow(tree_->currentItem());
    });
    // Keeps the key from the tree view, which would otherwise react to the asterisk with its own
    // expansion.
    return true;
  }
  return VMerovanDataPropPage::eventFilter(watched, event);
}

// Made anew from the current entry at each call, with the root's element as the object whose usage
// is looked at. A model error gives null like a missing entry, so a selection change then disables
// the button without a message.
std::unique_ptr<VCommandItemObjectUsage> PageObjectUsageDialog::CurrentUsageItem() const {
  QTreeWidgetItem* item = tree_->currentItem();
  const ElementPtr object = item ? ObjectOf(item) : ElementPtr();
  if (!object) return nullptr;
  try {
    VWspReadAccess access;
    std::unique_ptr<VCommandItemObjectUsage> usage = VCommandItemObjectUsage::Create(object.Get());
    if (usage && tree_->topLevelItemCount() > 0) usage->SetUsedObject(ObjectOf(tree_->topLevelItem(0)).Get());
    return usage;
  } catch (const mr::com::ComError&) {
    return nullptr;
  }
}

// Both pages hold the same button, so a hidden page must not overwrite the state set by the
// visible one.
void PageObjectUsageDialog::UpdateShowReferenceButton() {
  // The button serves the page in front, for its current entry.
  if (!showReference_ || !isVisible()) return;
  const std::unique_ptr<VCommandItemObjectUsage> usage = CurrentUsageItem();
  showReference_->setEnabled(usage && usage->CanShowUsage());
}

bool PageObjectUsageDialog::ShowReference() {
  const std::unique_ptr<VCommandItemObjectUsage> usage = CurrentUsageItem();
  if (!usage || !usage->CanShowUsage()) return false;
  return RunShowingModelFailure([&] { usage->ShowUsage(); });
}

// False means no menu was shown and the caller builds its own; true means one was shown, even when
// the user closed it without a choice.
bool PageObjectUsageDialog::ShowEntryItemMenu(const QPoint& global) {
  const std::unique_ptr<VCommandItemObjectUsage> usage = CurrentUsageItem();
  VSmartPtr<VCommandItem> entryItem;
  VMenu entries;
  try {
    // Ends with the try block, so the popup and the chosen command run without this read access.
    VWspReadAccess access;
    entryItem = usage ? usage->ElementItem() : nullptr;
    if (!entryItem) return false;
    entryItem->BuildContextMenu(&entries);
  } catch (const mr::com::ComError&) {
    return false;
  }
  VCommandItemObjectUsage::KeepUsageCommands(&entries);
  if (entries.Count() == 0) return false;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("UsageMenu"));
  FillQtMenu(entries, &menu);
  for (QAction* a : menu.actions())
    if (a->data().isValid()) a->setEnabled(a->isEnabled() && entryItem->IsEnabled(unsigned(a->data().toInt())));
  QAction* chosen = RunPopupMenu(&menu, global);
  if (!chosen || !chosen->data().isValid()) return true;
  RunShowingModelFailure([&] {
    entryItem->Execute(unsigned(chosen->data().toInt()), this);
  });
  return true;
}

void PageObjectUsageDialog::ShowContextMenu(QTreeWidgetItem* item, const QPoint& global) {
  // Made current first, as both menus and RunCommand work on the tree's current item and not on
  // this parameter.
  tree_->setCurrentItem(item);
  const ElementPtr object = ObjectOf(item);
  if (!object) return;
  // The entry's element's own commands where its kind has an item; else the dialog's.
  if (ShowEntryItemMenu(global)) return;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("UsageMenu"));
  const int k = UsageKindOf(object.Get());
  auto add = [&](int command, int text) {
    QAction* a = menu.addAction(LoadResourceString(text).remove(u'&'));
    a->setObjectName(QString::number(command));
    connect(a, &QAction::triggered, this, [this, command] { RunCommand(command); });
  };
  if (k == kind::kEcuProject || k == kind::kComponentType) {
    add(usage_ctl::kOpenCommand, usage_text::kOpen);
    menu.addSeparator();
  }
  add(usage_ctl::kUsageCommand, usage_text::kObjectUsageCaption);
  menu.addSeparator();
  add(usage_ctl::kPropertiesCommand, usage_text::kProperties);
  menu.actions().last()->setEnabled(HasPropertySheet(k));
  menu.exec(global);
}

bool PageObjectUsageDialog::RunCommand(int command) {
  QTreeWidgetItem* item = tree_->currentItem();
  const ElementPtr object = item ? ObjectOf(item) : ElementPtr();
  if (!object) return false;
  try {
    switch (command) {
      case usage_ctl::kOpenCommand:
        return OpenObjectInEditor(object.Get(), nullptr, UsageKindOf(object.Get()) == kind::kComponentType ? 8 : 1);
      case usage_ctl::kUsageCommand:
        RunObjectUsageDialog(object.Get(), this);
        return true;
      case usage_ctl::kPropertiesCommand:
        // The entry's element's own item where its kind has one (a data element's or an
        // operation's is its interface's): the sheet it opens is that of the element the entry
        // stands for. Entries of other kinds open the sheet of their own kind.
        if (const std::unique_ptr<VCommandItemObjectUsage> usage = CurrentUsageItem()) {
          VSmartPtr<VCommandItem> entryItem;
          {
            // The inner block ends this read access before Execute opens the sheet, so the sheet
            // does not run under it.
            VWspReadAccess access;
            entryItem = usage->ElementItem();
          }
          if (entryItem) return entryItem->Execute(cmd::kProperties, this);
        }
        return RunPropertySheet(object.Get(), UsageKindOf(object.Get()), this) >= 0;
      default:
        return false;
    }
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONERROR);
  }
  return false;
}

VObjectUsagePropSheet::VReferencingObjectsPropPage::VReferencingObjectsPropPage(VSmartPtr<VDialogData> data,
                                                                                QPushButton* showReference)
    : VObjectUsagePropPage(std::move(data), usage_ctl::kReferencingTemplate,
                           QString::fromLatin1(usage_text::kReferencingPage), usage_ctl::kReferencingTree,
                           showReference) {}

// Gives the direct referrers plus the parent. The parent leads from an inner referrer up to the
// end point that encloses it; without it the walk could stop at elements the tree does not list.
PageObjectUsageDialog::ElementList VObjectUsagePropSheet::VReferencingObjectsPropPage::GetRelatedObjects(IElement* element) {
  ElementList out;
  ComPtr<ICollection> referrers;
  if (UsageKindOf(element) == kind::kPortInterfaceMappingSet) {
    // A mapping set is used through its mappings.
    ComPtr<ICollection> mappings;
    ThrowIfFailed(element->GetChildrenOfKind(kind::kPortInterfaceMapping, &mappings));
    ElementList list;
    AppendAll(mappings.Get(), list);
    // The set's own referrers are left out. A referrer of two mappings comes twice here;
    // ExpandItem's sorted map later reduces it to one entry.
    for (const ElementPtr& m : list) {
      ComPtr<ICollection> r;
      ThrowIfFailed(m->GetAllReferrers(&r));
      AppendAll(r.Get(), out);
    }
  } else {
    ThrowIfFailed(element->GetAllReferrers(&referrers));
    AppendAll(referrers.Get(), out);
  }
  if (ComPtr<IElement> parent = UsageParentOf(element)) out << parent;
  return out;
}

// True when the parent entry's object lies inside the found one; on the other page the test is
// mirrored and the found one must lie inside the parent entry's object.
bool VObjectUsagePropSheet::VReferencingObjectsPropPage::IsContainedRelation(IElement* first, IElement* second) {
  ComPtr<IElement> ancestor = EndPointAncestor(first);
  return ancestor && SameElement(ancestor.Get(), second);
}

VObjectUsagePropSheet::VReferencedObjectsPropPage::VReferencedObjectsPropPage(VSmartPtr<VDialogData> data,
                                                                              QPushButton* showReference)
    : VObjectUsagePropPage(std::move(data), usage_ctl::kReferencedTemplate,
                           QString::fromLatin1(usage_text::kReferencedPage), usage_ctl::kReferencedTree, showReference) {}

// Goes downwards through referenced elements and children, so what an inner part refers to counts
// for the whole.
PageObjectUsageDialog::ElementList VObjectUsagePropSheet::VReferencedObjectsPropPage::GetRelatedObjects(IElement* element) {
  ElementList out;
  ComPtr<ICollection> targets, children;
  ThrowIfFailed(element->GetReferencedElements(-1, &targets));
  AppendAll(targets.Get(), out);
  ThrowIfFailed(element->GetChildrenOfKind(-1, &children));
  AppendAll(children.Get(), out);
  return out;
}

bool VObjectUsagePropSheet::VReferencedObjectsPropPage::IsContainedRelation(IElement* first, IElement* second) {
  ComPtr<IElement> ancestor = EndPointAncestor(second);
  return ancestor && SameElement(ancestor.Get(), first);
}

// ---- sheet

VObjectUsagePropSheet::VObjectUsagePropSheet(VSmartPtr<VObjectUsageDlgData> data, QPushButton* showReference,
                                             QWidget* parent)
    : VMerovanDataPropSheet(data, parent) {
  SetAdjustButtons(false);
  AddDataPage(new VReferencingObjectsPropPage(data, showReference));
  AddDataPage(new VReferencedObjectsPropPage(data, showReference));
}

// Prepares the sheet as a child widget, without a modal run of its own. The data is loaded first
// because the pages take their element from it; when that fails, the pages stay uninitialised and
// the result is false.
bool VObjectUsagePropSheet::Embed() {
  if (!GetDlgData() || !GetDlgData()->Load(true)) return false;
  for (int i = 0; i < GetPageCount(); ++i)
    if (VMerovanDataPropPage* p = DataPage(i)) p->InitPage();
  VResizePropSheet::OnInitDialog();
  return true;
}

VObjectUsagePropSheet::VObjectUsagePropPage* VObjectUsagePropSheet::UsagePage(int index) const {
  return dynamic_cast<VObjectUsagePropPage*>(GetPage(index));
}

// ---- dialog

namespace {

// The place of the two usage pages and the button that follows a reference; the dialog only
// reads, so its one standard button is "Close".
constexpr VControlSpec kObjectUsageControls[] = {
    {usage_ctl::kSheetPlace, VCtl::Frame, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
    {usage_ctl::kShowReference, VCtl::Button, usage_text::kShowReference, 1, 0, 1, kAnchorMoveY},
};

}  // namespace

VObjectUsageDialog::VObjectUsageDialog(IElement* element, QWidget* parent)
    : VTableDialog(usage_ctl::kUsageTemplate, QString::fromLatin1(usage_text::kObjectUsageTitle),
                   kObjectUsageControls, VDlgButtons::CloseCancel, parent, true),
      data_(new VObjectUsageDlgData(VDialogData::ElementPtr(element))) {
  QWidget* place = ControlAs<QWidget>(usage_ctl::kSheetPlace);
  auto* placeLayout = new QVBoxLayout(place);
  placeLayout->setContentsMargins(0, 0, 0, 0);
  // The button must be fetched before the sheet is made, as both pages keep the pointer. It stays
  // disabled until a page finds an entry whose usage can be shown.
  showReference_ = Button(usage_ctl::kShowReference);
  showReference_->setEnabled(false);
  sheet_ = new VObjectUsagePropSheet(data_, showReference_, place);
  // The active page is looked up at the click, so the button follows a change of page.
  connect(showReference_, &QPushButton::clicked, this, [this] {
    if (auto* page = dynamic_cast<VObjectUsagePropSheet::VObjectUsagePropPage*>(sheet_->GetActivePage())) page->ShowReference();
  });
  // Turns the sheet, which as a dialog would be a window of its own, into a plain child that the
  // frame's layout can hold.
  sheet_->setWindowFlags(Qt::Widget);
  // The dialog around it has the size grip.
  sheet_->setSizeGripEnabled(false);
  placeLayout->addWidget(sheet_);
  resize(520, 560);
}

VObjectUsageDialog::~VObjectUsageDialog() = default;

int VObjectUsageDialog::DoModal() {
  try {
    // Embedded before the dialog shows, so a failure returns -1 and nothing opens.
    if (!sheet_->Embed()) return -1;
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONERROR);
    return -1;
  }
  return VTableDialog::DoModal();
}
