// The tree list controls: the base view over the tree list model and the extended control with its
// columns, drag and drop and in-place edits.
#include "ui/tree_list_ctrl.h"

#include "ui/tree_list_shared.h"

using namespace tree_list_detail;

// ---- tree list base ----

namespace {
int CompareTextsAscending(const VTreeEntry& a, const VTreeEntry& b) { return CompareNatural(a.text, b.text); }
// Descending order swaps the arguments instead of negating the result, so equal texts still
// compare as 0.
int CompareTextsDescending(const VTreeEntry& a, const VTreeEntry& b) { return CompareNatural(b.text, a.text); }
}  // namespace

// Null comparison functions fall back to natural order of the entry texts, so ascending_ and
// descending_ can be called without a check. The model is created with this view as its Qt parent,
// which therefore owns and destroys it.
VTreeListCtrl::VTreeListCtrl(VTreeCompareFn ascending, VTreeCompareFn descending, QWidget* parent)
    : QTreeView(parent),
      model_(new VTreeListModel(this)),
      ascending_(ascending ? ascending : CompareTextsAscending),
      descending_(descending ? descending : CompareTextsDescending) {
  setModel(model_);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformRowHeights(true);
  setHeaderHidden(true);
}

VTreeListCtrl::~VTreeListCtrl() = default;

void VTreeListCtrl::SetColumns(const QStringList& headers) {
  model_->SetHeaders(headers);
  // With one caption or none the control looks like a plain tree, so the header shows only from
  // two columns on. AddColumn differs: it shows the header even for a single column.
  setHeaderHidden(headers.size() <= 1);
}

// A width of -1 fits the caption; other widths are unscaled units that are multiplied by the
// display scale. At a scale of 1.5, a width of 80 gives 120 pixels, and a caption 40 pixels wide
// gives 40 + 22 = 62, since 15 * 1.5 is cut to 22. The measured text is not scaled again. A
// negative column is refused, and one past the end is appended.
bool VTreeListCtrl::AddColumn(const QString& caption, int column, int width) {
  if (column < 0) return false;
  const double ex = GetDisplayScale().x;
  const int pixels =
      width == -1 ? fontMetrics().horizontalAdvance(caption) + static_cast<int>(15 * ex) : static_cast<int>(width * ex);
  column = std::min(column, model_->columnCount());
  model_->InsertColumnHeader(column, caption);
  // The width asked for holds, down to 0; the caption list's last column is not stretched.
  header()->setMinimumSectionSize(0);
  header()->setStretchLastSection(false);
  // Negative widths other than -1 end up here as 0, because a section cannot have a negative size.
  header()->resizeSection(column, std::max(pixels, 0));
  setHeaderHidden(false);
  return true;
}

// Reads captions and widths in turn and returns the number of columns made; all items and old
// columns go first. "Name,120,Size,80" takes "Name" and "120", keeps "Size,80", then takes "Size"
// and "80", which gives 2. "Name,120,Size" leaves "Size" for the step after the loop, where it
// gets width 0. A text without a comma is one caption with a fitted width.
int VTreeListCtrl::AddColumns(const QString& captions) {
  DeleteAllItems();
  model_->ClearColumns();
  if (!captions.contains(QLatin1Char(','))) return AddColumn(captions, 0, -1) ? 1 : 0;
  int added = 0;
  QString rest = captions;
  while (rest.contains(QLatin1Char(','))) {
    const qsizetype comma = rest.indexOf(QLatin1Char(','));
    const QString caption = rest.left(comma);
    rest = rest.mid(comma + 1);
    const qsizetype next = rest.indexOf(QLatin1Char(','));
    const QString width = next < 0 ? rest : rest.left(next);
    rest = next < 0 ? QString() : rest.mid(next + 1);
    // An empty or unreadable width reads as 0.
    if (AddColumn(caption, added, width.trimmed().toInt())) ++added;
  }
  // A last caption without width still gets its column.
  if (!rest.isEmpty() && AddColumn(rest, added, 0)) ++added;
  return added;
}

// Multiplies the present widths, so the effect adds up: at a scale of 1.5 a section of 100 becomes
// 150, and a second call makes it 225. Columns made by AddColumn have been scaled once already.
void VTreeListCtrl::ScaleColumnWidths() {
  const double ex = GetDisplayScale().x;
  for (int c = 0; c < model_->columnCount(); ++c)
    header()->resizeSection(c, static_cast<int>(header()->sectionSize(c) * ex));
}

// Images are kept by entry pointer and sub-item, and only while subItemImages is on. An image for
// a column that does not exist yet is stored all the same; only the repaint is left out, since
// there is no cell to name.
bool VTreeListCtrl::SetSubItemImage(const VTreeEntry* entry, int subItem, int image) {
  if (!subItemImages || !entry) return false;
  subItemImageMap_[{entry, subItem}] = image;
  if (subItem >= 0 && subItem < model_->columnCount()) {
    const QModelIndex i = model_->IndexOf(entry, subItem);
    emit model_->dataChanged(i, i, {Qt::DecorationRole});
  }
  return true;
}

// The result -1 stands both for an entry without a stored image and for sub-item images being
// switched off.
int VTreeListCtrl::GetSubItemImage(const VTreeEntry* entry, int subItem) const {
  if (!subItemImages) return -1;
  const auto it = subItemImageMap_.find({entry, subItem});
  return it == subItemImageMap_.end() ? -1 : it->second;
}

// Drops the images of one entry. This has to happen before the entry is freed, as the map holds
// its bare address and a later entry at the same address would inherit them.
void VTreeListCtrl::ForgetEntry(const VTreeEntry* entry) {
  if (subItemImageMap_.empty()) return;
  // The map is ordered by entry and then by sub-item, so the smallest int leads to the first
  // record of this entry and the others follow it directly.
  auto it = subItemImageMap_.lower_bound({entry, std::numeric_limits<int>::min()});
  while (it != subItemImageMap_.end() && it->first.first == entry) it = subItemImageMap_.erase(it);
}

// The pointers to entries are dropped before the entries go, and quiet_ is raised during the
// removal so that the selection lost with the rows is not reported as the user's doing.
void VTreeListCtrl::DeleteAllItems() {
  shownSelection_.clear();
  dropTarget_ = nullptr;
  // quiet_ is a counter and not a flag, so quiet stretches may nest; each raise needs its matching
  // decrease.
  ++quiet_;
  model_->RemoveChildren(model_->Root());
  --quiet_;
  subItemImageMap_.clear();
}

// Sorting by path gives the list an order that does not depend on the order of the clicks. The
// comparisons of selections elsewhere rely on that: the same set of rows read twice gives equal
// lists.
VTreeEntryList VTreeListCtrl::SelectedEntries() const {
  VTreeEntryList out;
  for (const QModelIndex& i : selectionModel()->selectedRows(0)) out.push_back(model_->EntryOf(i));
  std::sort(out.begin(), out.end(), [](const VTreeEntry* a, const VTreeEntry* b) { return PathOf(a) < PathOf(b); });
  return out;
}

// Null and the root count as expanded. Code that asks before filling a parent can thus treat the
// top level like an open entry.
bool VTreeListCtrl::IsEntryExpanded(const VTreeEntry* entry) const {
  if (!entry || entry == model_->Root()) return true;
  return isExpanded(model_->IndexOf(entry));
}

// Replaces the selection without asking or telling the owner, since quiet_ mutes the
// selectionChanged handler. The last entry of the list becomes the current one. shownSelection_ is
// left alone, so a caller that wants the new state remembered must set it, as ApplySelection does.
void VTreeListCtrl::SetSelectedEntries(const VTreeEntryList& entries) {
  ++quiet_;
  selectionModel()->clearSelection();
  for (VTreeEntry* e : entries)
    selectionModel()->setCurrentIndex(model_->IndexOf(e), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  --quiet_;
  viewport()->update();
}

// Takes entries away but never adds one: if the given entry was not selected, nothing stays
// selected. The loop runs over a copy of the selection, so deselecting on the way does not disturb
// it. The owner is not told, and shownSelection_ is set here to match.
void VTreeListCtrl::DeselectAllBut(const VTreeEntry* entry) {
  VTreeEntryList keep;
  ++quiet_;
  for (VTreeEntry* e : SelectedEntries()) {
    if (e == entry)
      keep.push_back(e);
    else
      selectionModel()->select(model_->IndexOf(e), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  }
  --quiet_;
  shownSelection_ = keep;
}

void VTreeListCtrl::ExpandBelow(VTreeEntry* entry) {
  // The children are looked at after the expansion: lazy ones are there only then.
  for (size_t i = 0; i < entry->children.size(); ++i) {
    VTreeEntry* c = entry->children[i].get();
    if (c->children.empty()) continue;
    expand(model_->IndexOf(c));
    // Expanding runs the handlers connected to the view, which may change this child list. The
    // entry is compared by address at its index before going deeper, so a freed child is not
    // followed.
    if (i < entry->children.size() && entry->children[i].get() == c) ExpandBelow(c);
  }
}

// With redraw set, painting is held back until all is open and the view then returns to the first
// entry. Without it, the caller looks after both painting and scrolling.
void VTreeListCtrl::ExpandAllItems(bool redraw) {
  if (redraw) setUpdatesEnabled(false);
  ExpandBelow(model_->Root());
  if (redraw) {
    setUpdatesEnabled(true);
    if (!model_->Root()->children.empty()) scrollTo(model_->IndexOf(model_->Root()->children.front().get()));
    viewport()->update();
  }
}

// A null entry or the root means the whole tree. Unlike that case, a single subtree leaves the
// scroll position as it is.
void VTreeListCtrl::ExpandSubtree(VTreeEntry* entry, bool redraw) {
  if (!entry || entry == model_->Root()) return ExpandAllItems(redraw);
  if (redraw) setUpdatesEnabled(false);
  if (!entry->children.empty()) {
    expand(model_->IndexOf(entry));
    ExpandBelow(entry);
  }
  if (redraw) setUpdatesEnabled(true);
}

VTreeEntry* VTreeListCtrl::GetFirstSelectedItem() const {
  const VTreeEntryList sel = SelectedEntries();
  return sel.empty() ? nullptr : sel.front();
}

int VTreeListCtrl::GetSelectedItemCount() const { return static_cast<int>(selectionModel()->selectedRows(0).size()); }

// A null parent sorts from the root. Descending order has a comparison function of its own, so a
// caller's pair need not mirror each other. The functions return a signed number, of which the
// model needs only whether it is below 0.
bool VTreeListCtrl::SortChildren(VTreeEntry* parent, bool recursive, bool ascending) {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const VTreeCompareFn compare = ascending ? ascending_ : descending_;
  // Persistent indexes carry the selection and the focus through the new order.
  model_->SortBelow(parent ? parent : model_->Root(), recursive,
                    [compare](const VTreeEntry& a, const VTreeEntry& b) { return compare(a, b) < 0; });
  QGuiApplication::restoreOverrideCursor();
  return true;
}

// Paints the visible ones of the items into one picture and returns a null picture if none is
// visible; topLeft is then left unset. With rows at (20,0) sized 100x20 and (20,40) sized 80x20,
// the joint rectangle is 100x60 at (20,0), and the second row is painted at (0,40) inside it.
QPixmap VTreeListCtrl::CreateItemsDragImage(const VTreeEntryList& items, QPoint* topLeft) {
  std::vector<std::pair<QModelIndex, QRect>> shown;
  QRect bounds;
  for (const VTreeEntry* e : items) {
    const QModelIndex index = model_->IndexOf(e);
    const QRect rect = index.isValid() ? visualRect(index) : QRect();
    if (rect.isEmpty()) continue;  // below a collapsed entry
    shown.emplace_back(index, rect);
    bounds |= rect;
  }
  if (bounds.isEmpty()) return {};
  const QColor background = palette().color(QPalette::Base);
  QPixmap picture(bounds.size());
  picture.fill(background);
  {
    // The painter lives in its own block because it must be finished with the pixmap before the
    // mask is set below.
    QPainter painter(&picture);
    for (const auto& [index, rect] : shown) {
      // Each item as it looks unselected, at its place in the joint rectangle.
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = rect.translated(-bounds.topLeft());
      option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
      itemDelegateForIndex(index)->paint(&painter, option, index);
    }
  }
  // Pixels in the background colour become transparent, which leaves the gaps between items that
  // are not adjacent see-through.
  picture.setMask(picture.createMaskFromColor(background, Qt::MaskInColor));
  if (topLeft) *topLeft = bounds.topLeft();
  return picture;
}

VTreeEntry* VTreeListCtrl::EntryAt(const QPoint& p) const {
  const QModelIndex i = indexAt(p);
  return i.isValid() ? model_->EntryOf(i) : nullptr;
}

// ---- selection asked of the owner ----

VTreeListEx::VTreeListEx(VITreeNotifyTarget* owner, QWidget* parent)
    : VTreeListCtrl(nullptr, nullptr, parent), owner_(owner) {
  // The base constructor has already set the model, so the selection model connected to here
  // exists. Changes made while quiet_ is raised are the program's own, and those made while asked_
  // is set are reported by AskAround; reacting to either here would report them wrongly or twice.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (quiet_ > 0 || asked_) return;
    OnUserSelectionChanged();
    if (owner_) owner_->OnTreeNotify(kTreeNotifySelChanged, model_->EntryOf(currentIndex()));
  });
}

VTreeListEx::~VTreeListEx() = default;

// Handles a selection that has already changed in the view. shownSelection_ holds the last state
// the owner agreed to, so it serves as the state before, and a refusal is carried out by putting
// it back. SetSelectedEntries is quiet, so this does not start the handler again.
void VTreeListEx::OnUserSelectionChanged() {
  const VTreeEntryList after = SelectedEntries();
  const VTreeEntryList before = shownSelection_;
  if (after == before) return;
  if (owner_ && !owner_->OnSelChanging(before, after, false)) {
    SetSelectedEntries(before);
    return;
  }
  shownSelection_ = after;
  if (owner_) owner_->OnSelChanged(before, after, false);
}

// Asks the owner first and runs the step only if it agrees; false means that nothing was done. The
// owner must not be null, which the callers check. The list in after is only what is known
// beforehand, while the closing OnSelChanged gets the selection really found after the step.
bool VTreeListEx::AskAround(const VTreeEntryList& after, const std::function<void()>& step) {
  const VTreeEntryList before = SelectedEntries();
  if (!owner_->OnSelChanging(before, after, false)) return false;
  const VTreeEntry* current = model_->EntryOf(currentIndex());
  // While this is set the selectionChanged handler keeps still, so one click or key that causes
  // several selection signals leads to a single report below.
  asked_ = true;
  step();
  asked_ = false;
  const VTreeEntryList now = SelectedEntries();
  shownSelection_ = now;
  if (now != before || model_->EntryOf(currentIndex()) != current)
    owner_->OnTreeNotify(kTreeNotifySelChanged, model_->EntryOf(currentIndex()));
  owner_->OnSelChanged(before, now, false);
  return true;
}

// Only left and right clicks are put to the owner. The clicked entry is given as the coming
// selection, and the default handling of the view runs as the step once the owner agrees.
void VTreeListEx::mousePressEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  if (!owner_ || (!left && event->button() != Qt::RightButton)) return VTreeListCtrl::mousePressEvent(event);
  VTreeEntry* hit = EntryAt(event->position().toPoint());
  const bool ran = AskAround({hit}, [&] {
    // A click on a selected entry that has not the focus moves the focus there first.
    if (left && hit) {
      const QModelIndex i = model_->IndexOf(hit);
      if (selectionModel()->isRowSelected(i.row(), i.parent()) && model_->EntryOf(currentIndex()) != hit)
        selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    }
    VTreeListCtrl::mousePressEvent(event);
  });
  if (!ran) event->accept();  // refused: the click is swallowed
}

void VTreeListEx::keyPressEvent(QKeyEvent* event) {
  if (!owner_) return VTreeListCtrl::keyPressEvent(event);
  switch (event->key()) {
    case Qt::Key_Escape:
      // Escape is accepted without being passed on, so neither the base view nor a parent widget
      // acts on it.
      event->accept();
      return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
      // The entry a navigation key will reach is not known before the view has handled it, so the
      // owner is asked with an empty list.
      if (!AskAround({}, [&] { VTreeListCtrl::keyPressEvent(event); })) event->accept();
      return;
    default:
      VTreeListCtrl::keyPressEvent(event);
  }
}

// ---- tree list ----

VTreeListCtrlEx::VTreeListCtrlEx(VITreeNotifyTarget* owner, QWidget* parent) : VTreeListEx(owner, parent) {
  // Opening an entry, by the user or through expand(), is what loads lazy children. Entries
  // without a node have nothing to load from.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
    VTreeEntry* e = model_->EntryOf(i);
    if (e->node) ExpandLazyEntry(e);
  });
  connect(this, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) {
    if (owner_) owner_->OnTreeNotify(kTreeNotifyDoubleClick, model_->EntryOf(i));
  });
}

VTreeListCtrlEx::~VTreeListCtrlEx() {
  dragged_.clear();
  keyIndex_.clear();
  kindIndex_.clear();
}

// Until a format is registered dragFormat_ is empty, and the drag and drop methods below refuse to
// act. Qt's own drop indicator is off because the target is tracked in dropTarget_ and repainted
// through the model.
void VTreeListCtrlEx::RegisterDragFormat(const QString& mimeType) {
  dragFormat_ = mimeType;
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DragDrop);
}

namespace {
template <class Index, class Key>
void AddToIndex(Index& index, const Key& key, VTreeEntry* e) {
  // Several entries may share a key or kind, so each maps to a set that is kept in order of
  // registration. Registering an entry twice has no further effect.
  VTreeEntrySet& set = index[key];
  if (std::find(set.cbegin(), set.cend(), e) == set.cend()) set.append(e);
}

template <class Index, class Key>
void RemoveFromIndex(Index& index, const Key& key, VTreeEntry* e) {
  auto it = index.find(key);
  if (it == index.end()) return;
  auto at = std::find(it->begin(), it->end(), e);
  if (at == it->end()) return;
  it->erase(at);
  // Empty sets are removed, so a lookup that finds a set can count on at least one entry in it.
  if (it->isEmpty()) index.erase(it);
}

// Applies the change to the index that finds the entry: by its key when its node stands for a
// data item, else by its node's kind; an entry without node is in neither.
template <class KeyIndex, class KindIndex, class Change>
void ChangeIndexOf(VTreeEntry* e, KeyIndex& keys, KindIndex& kinds, Change change) {
  if (!e->node) return;
  if (e->node->GetDataItem())
    change(keys, e->node->GetKey(), e);
  else
    change(kinds, e->node->GetKind(), e);
}
}  // namespace

void VTreeListCtrlEx::Register(VTreeEntry* e) {
  ChangeIndexOf(e, keyIndex_, kindIndex_, [](auto& index, const auto& key, VTreeEntry* x) { AddToIndex(index, key, x); });
}

void VTreeListCtrlEx::Unregister(VTreeEntry* e) {
  ChangeIndexOf(e, keyIndex_, kindIndex_,
                [](auto& index, const auto& key, VTreeEntry* x) { RemoveFromIndex(index, key, x); });
}

// Cuts all ties to an entry and its subtree, children first, but leaves the rows in the model for
// the caller to remove. Unregister asks the node for its key or kind, so the node may be released
// only at the end.
void VTreeListCtrlEx::OnEntryDeleted(VTreeEntry* entry) {
  for (auto& c : entry->children) OnEntryDeleted(c.get());
  Unregister(entry);
  ForgetEntry(entry);
  if (dropTarget_ == entry) dropTarget_ = nullptr;
  if (!shownSelection_.empty())
    shownSelection_.erase(std::remove(shownSelection_.begin(), shownSelection_.end(), entry), shownSelection_.end());
  entry->node = nullptr;
}

void VTreeListCtrlEx::DeleteEntry(VTreeEntry* entry) {
  OnEntryDeleted(entry);
  // Rows that go take their selection with them; that is no selection the user made.
  ++quiet_;
  model_->Remove(entry);
  --quiet_;
}

// The entries are let go while they still exist, and only then does the base class remove the
// rows.
void VTreeListCtrlEx::DeleteAllItems() {
  for (auto& c : model_->Root()->children) OnEntryDeleted(c.get());
  VTreeListEx::DeleteAllItems();
  keyIndex_.clear();
  kindIndex_.clear();
}

void VTreeListCtrlEx::SortSubtree(VTreeEntry* entry, bool ascending) {
  model_->SortBelow(entry ? entry : model_->Root(), true,
                    VTreeListModel::NodeOrder(ascending ? Qt::AscendingOrder : Qt::DescendingOrder));
}

void VTreeListCtrlEx::ApplyHidden(VTreeEntry* e) {
  // The view is asked to hide or show only where something differs, as nearly all rows are visible
  // ones that need no call. The entry must already be in the model, since its row and its parent's
  // index are used.
  if (e->hidden || isRowHidden(e->row, model_->IndexOf(e->parent)))
    setRowHidden(e->row, model_->IndexOf(e->parent), e->hidden);
}

VTreeEntry* VTreeListCtrlEx::InsertOne(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node) {
  VTreeEntry* e = model_->Append(parent, node->GetCaption());
  e->image = node->GetImage();
  e->node = node;
  Register(e);
  if (node->HasLazyChildren()) model_->Append(e, kPlaceholderText);
  e->hidden = node->IsHidden();
  ApplyHidden(e);
  if (e->image != kNoImage) e->stateBits = StateBitsOf(*node);
  return e;
}

VTreeEntry* VTreeListCtrlEx::InsertNodeEntry(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node) {
  return InsertOne(parent, node);
}

// Without force, nothing is inserted below a collapsed parent.
void VTreeListCtrlEx::InsertNodes(VTreeEntry* parent, const VTreeNodeList& nodes, bool force) {
  InsertNodesImpl(nullptr, nullptr, parent, nodes, force, QString());
}

void VTreeListCtrlEx::InsertNodesFindKey(VTreeEntry*& found, int& width, VTreeEntry* parent, const VTreeNodeList& nodes,
                                         bool force, const QString& key) {
  InsertNodesImpl(&found, &width, parent, nodes, force, key);
}

void VTreeListCtrlEx::InsertNodesImpl(VTreeEntry** found, int* width, VTreeEntry* parent, const VTreeNodeList& nodes,
                                      bool force, const QString& key) {
  if (!parent) parent = model_->Root();
  if (!force && !IsEntryExpanded(parent)) return;
  const QFontMetrics fm = fontMetrics();
  // A large list grows the index once rather than step by step.
  if (const qsizetype needed = keyIndex_.size() + static_cast<qsizetype>(nodes.size());
      nodes.size() > 256 && keyIndex_.capacity() < needed)
    keyIndex_.reserve(needed);
  // Direct entries are built first and inserted as one block; others go through the hook in order.
  std::vector<std::unique_ptr<VTreeEntry>> block;
  // Hands the collected entries to the model in one go. Their addresses are noted first because
  // the block is moved away, and the hidden state is applied afterwards because it needs the rows
  // to exist.
  auto flush = [&] {
    std::vector<VTreeEntry*> built;
    for (auto& e : block) built.push_back(e.get());
    model_->AppendMany(parent, std::move(block));
    block.clear();
    for (VTreeEntry* e : built) ApplyHidden(e);
  };
  for (const VSmartPtr<VTreeNode>& node : nodes) {
    if (!node) continue;
    const QString caption = node->GetCaption();
    VTreeEntry* e = nullptr;
    if (node->IsDirectEntry()) {
      auto entry = MakeEntry(node, caption);
      e = entry.get();
      block.push_back(std::move(entry));
    } else {
      // Entries collected so far must go in before this one, which is appended on its own;
      // otherwise the order of the nodes would be lost.
      flush();
      e = InsertNodeEntry(parent, node);
    }
    // If several nodes carry the key, the last one wins.
    if (found && !key.isEmpty() && e && node->GetKey() == key) *found = e;
    if (width) *width = std::max(*width, fm.horizontalAdvance(caption));
  }
  flush();
}

// Builds an entry outside the model, so the placeholder's parent is linked by hand. It is
// registered already and must therefore reach the model, and its hidden flag still has to be
// applied by the caller once it has a row.
std::unique_ptr<VTreeEntry> VTreeListCtrlEx::MakeEntry(const VSmartPtr<VTreeNode>& node, const QString& caption) {
  auto e = std::make_unique<VTreeEntry>();
  e->text = caption;
  e->image = node->GetImage();
  e->node = node;
  Register(e.get());
  if (node->HasLazyChildren()) {
    auto placeholder = std::make_unique<VTreeEntry>();
    placeholder->parent = e.get();
    placeholder->text = kPlaceholderText;
    e->children.push_back(std::move(placeholder));
  }
  e->hidden = node->IsHidden();
  if (e->image != kNoImage) e->stateBits = StateBitsOf(*node);
  return e;
}

VTreeEntry* VTreeListCtrlEx::AddNodeEntry(VTreeEntry* parent, const VSmartPtr<VTreeNode>& node, bool asRoot,
                                          bool ensureVisible) {
  VTreeEntry* e = InsertOne(asRoot || !parent ? model_->Root() : parent, node);
  if (ensureVisible) MakeVisible(e);
  return e;
}

// Brings text, image, state bits and hidden flag in line with the node and repaints only on a
// difference. An entry without an image keeps its old state bits. The key index is not touched, so
// the node must still have the key it was registered under.
void VTreeListCtrlEx::WriteFromNode(VTreeEntry* e) {
  if (!e->node) return;
  bool changed = false;
  const QString caption = e->node->GetCaption();
  if (caption != e->text) e->text = caption, changed = true;
  const int image = e->node->GetImage();
  if (image != e->image) e->image = image, changed = true;
  const int bits = image != kNoImage ? StateBitsOf(*e->node) : e->stateBits;
  if (bits != e->stateBits) e->stateBits = bits, changed = true;
  const bool hidden = e->node->IsHidden();
  if (hidden != e->hidden) {
    e->hidden = hidden;
    ApplyHidden(e);
  }
  // Sub-item texts are asked of the node when shown; a changed row repaints them.
  if (changed || model_->columnCount() > 1) model_->Changed(e);
}

// Opens the ancestors from the parent upwards but not the entry itself. Opening them may load lazy
// children through the expanded signal.
void VTreeListCtrlEx::MakeVisible(VTreeEntry* entry) {
  for (VTreeEntry* p = entry->parent; p && p != model_->Root(); p = p->parent) expand(model_->IndexOf(p));
  scrollTo(model_->IndexOf(entry));
}

bool VTreeListCtrlEx::ReadChildNodes(VTreeNode* node, VTreeNodeList& children) {
  return node && node->GetChildren(children);
}

// Swaps the placeholder for the real children. An entry without a placeholder is left as it is, so
// repeated calls do not load again.
void VTreeListCtrlEx::ExpandLazyEntry(VTreeEntry* entry) {
  setUpdatesEnabled(false);
  for (auto& c : entry->children) {
    if (!c->IsPlaceholder()) continue;
    DeleteEntry(c.get());
    VTreeNodeList children;
    if (ReadChildNodes(entry->node.Get(), children)) MergeChildNodes(entry, children);
    // Deleting the placeholder and merging both change the list this loop runs over, so the loop
    // must end here.
    break;
  }
  setUpdatesEnabled(true);
}

// Matches the present children with the new nodes: matches keep their entry, and with it selection
// and expansion, entries without a match are removed, and nodes left over are added at the end.
// With children A, B and nodes B, C, the entry A goes, B stays and C is appended. Null nodes are
// skipped.
void VTreeListCtrlEx::MergeChildNodes(VTreeEntry* parent, const VTreeNodeList& nodes) {
  if (!parent) parent = model_->Root();
  VTreeNodeList rest;
  for (const auto& n : nodes)
    if (n) rest.push_back(n);
  VTreeEntryList removal;
  VTreeEntryList existing;
  for (auto& c : parent->children) existing.push_back(c.get());
  for (VTreeEntry* child : existing) {
    if (!child->node) continue;
    auto match = std::find_if(rest.begin(), rest.end(),
                              [&](const VSmartPtr<VTreeNode>& f) { return f->IsSameAs(*child->node); });
    if (match == rest.end()) {
      removal.push_back(child);
      continue;
    }
    const VSmartPtr<VTreeNode> f = *match;
    // A matched node is used up, so two entries cannot take the same one.
    rest.erase(match);
    // The entry keeps its place (and its registration: the key and kind are the same).
    child->node = f;
    WriteFromNode(child);
    VTreeNodeList kids;
    if (IsEntryExpanded(child)) {
      if (ReadChildNodes(f.Get(), kids))
        MergeChildNodes(child, kids);
      else
        for (auto& k : child->children) removal.push_back(k.get());
    } else if (f->HasLazyChildren()) {
      // A collapsed child that now has lazy children but shows none gets a placeholder, which
      // gives the view something to expand.
      if (child->children.empty())
        model_->Append(child, kPlaceholderText);
      else if (ReadChildNodes(f.Get(), kids))
        MergeChildNodes(child, kids);
      else if (!child->children.front()->IsPlaceholder())
        for (auto& k : child->children) removal.push_back(k.get());
    }
  }
  // Removal waits until here because the loop above walks pointers to these very entries.
  for (VTreeEntry* r : removal) DeleteEntry(r);
  // A collapsed parent that still has its placeholder gets no new entries now; they are read when
  // it is opened. Adding them here would mix loaded children with the placeholder.
  if (!parent->children.empty() && !IsEntryExpanded(parent) && parent->children.front()->IsPlaceholder()) return;
  for (const auto& n : rest) AddNodeEntry(parent, n, false, false);
  // New entries are shown: their parent opens.
  if (!rest.empty() && parent != model_->Root() && !parent->children.empty() &&
      !parent->children.front()->IsPlaceholder())
    MakeVisible(parent->children.front().get());
}

// ---- following the model ----

bool VTreeListCtrlEx::HasLoadedChildren(const VTreeEntry* entry) {
  return !entry->children.empty() && !entry->children.front()->IsPlaceholder();
}

void VTreeListCtrlEx::AddLazyPlaceholder(VTreeEntry* entry) {
  if (entry && entry != model_->Root() && entry->children.empty()) model_->Append(entry, kPlaceholderText);
}

void VTreeListCtrlEx::AddChildNodes(VTreeEntry* parent, const VTreeNodeList& nodes, bool sorted) {
  if (!parent) parent = model_->Root();
  // Children that have not been loaded yet come with the others on expansion.
  if (!parent->children.empty() && parent->children.front()->IsPlaceholder()) return;
  const VTreeEntryLess less = VTreeListModel::NodeOrder(Qt::AscendingOrder);
  std::vector<std::unique_ptr<VTreeEntry>> block;
  for (const VSmartPtr<VTreeNode>& node : nodes)
    if (node) block.push_back(MakeEntry(node, node->GetCaption()));
  if (block.empty()) return;
  // A few entries go straight to their places; many are appended and put in order at once.
  constexpr size_t kPlaceOneByOne = 8;
  // Placing entries one by one relies on the siblings being in ascending node order already.
  // upper_bound puts a new entry after the siblings equal to it.
  if (sorted && block.size() <= kPlaceOneByOne) {
    for (auto& entry : block) {
      const auto& c = parent->children;
      const auto at = std::upper_bound(c.begin(), c.end(), entry,
                                       [&less](const std::unique_ptr<VTreeEntry>& a,
                                               const std::unique_ptr<VTreeEntry>& b) { return less(*a, *b); });
      VTreeEntry* e = model_->InsertAt(parent, static_cast<int>(at - c.begin()), std::move(entry));
      ApplyHidden(e);
    }
    return;
  }
  std::vector<VTreeEntry*> built;
  built.reserve(block.size());
  for (auto& e : block) built.push_back(e.get());
  model_->AppendMany(parent, std::move(block));
  for (VTreeEntry* e : built) ApplyHidden(e);
  if (sorted) model_->SortBelow(parent, false, less);
}

// Gives an entry a new node for the same item and, if asked, moves it to its sorted place. The
// siblings must be in ascending order apart from this entry.
void VTreeListCtrlEx::ReplaceEntryNode(VTreeEntry* entry, const VSmartPtr<VTreeNode>& node, bool sorted) {
  if (!entry || !node || !entry->node) return;
  // The key and kind stay, and with them the entry's registration.
  entry->node = node;
  WriteFromNode(entry);
  if (entry->children.empty() && node->HasLazyChildren()) AddLazyPlaceholder(entry);
  if (!sorted) return;
  const VTreeEntryLess less = VTreeListModel::NodeOrder(Qt::AscendingOrder);
  const auto& c = entry->parent->children;
  const int from = entry->row;
  // The entry's place among its siblings without it: the first sibling that goes after it.
  int lo = 0, hi = static_cast<int>(c.size()) - 1;
  // Searches the siblings as if the entry were not there: positions from its own row on are
  // shifted by one. Take A, C, X, D, F, where X at row 2 now sorts as B. lo is 0 and hi is 4; mid
  // 2 looks at D and sets hi to 2, mid 1 looks at C and sets hi to 1, mid 0 looks at A and sets lo
  // to 1. X moves to place 1, between A and C.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const VTreeEntry& sibling = *c[mid < from ? mid : mid + 1];
    if (less(*entry, sibling))
      hi = mid;
    else
      lo = mid + 1;
  }
  model_->MoveTo(entry, lo);
}

namespace {
void CollectSubtree(VTreeEntry* e, std::unordered_set<const VTreeEntry*>& out, VTreeEntryList& list) {
  out.insert(e);
  list.push_back(e);
  for (auto& c : e->children) CollectSubtree(c.get(), out, list);
}
}  // namespace

// Removes many entries with few model changes. Null, the root and duplicates are ignored, and
// entries below another listed one are left to it, so no row is removed twice.
void VTreeListCtrlEx::RemoveEntries(const VTreeEntryList& entries) {
  VTreeEntry* root = model_->Root();
  std::unordered_set<const VTreeEntry*> marked;
  for (VTreeEntry* e : entries)
    if (e && e != root) marked.insert(e);
  // An entry below another that goes goes with it.
  VTreeEntryList top;
  std::unordered_set<const VTreeEntry*> seen;
  for (VTreeEntry* e : entries) {
    if (!e || e == root || !seen.insert(e).second) continue;
    bool below = false;
    for (const VTreeEntry* p = e->parent; p && !below; p = p->parent) below = marked.count(p) > 0;
    if (!below) top.push_back(e);
  }
  if (top.empty()) return;
  std::unordered_set<const VTreeEntry*> removed;
  VTreeEntryList all;
  for (VTreeEntry* e : top) CollectSubtree(e, removed, all);
  // The owner hears of the removal while the entries and their nodes are still intact.
  if (owner_) owner_->OnEntriesRemoved(all);
  // A copy is needed because OnEntryDeleted below strikes the removed entries from
  // shownSelection_. The list kept is what the owner receives, so it never gets a pointer to a
  // freed entry.
  const VTreeEntryList before = shownSelection_;
  VTreeEntryList kept;
  for (VTreeEntry* e : before)
    if (!removed.count(e)) kept.push_back(e);
  std::map<VTreeEntry*, std::vector<int>> rowsOfParent;
  for (VTreeEntry* e : top) {
    OnEntryDeleted(e);
    rowsOfParent[e->parent].push_back(e->row);
  }
  // Rows that go take their selection with them; that is no selection the user made.
  ++quiet_;
  for (auto& [parent, rows] : rowsOfParent) {
    // Going from the highest row down keeps the lower row numbers valid while rows disappear. Rows
    // 2, 3, 4 and 7 become 7, 4, 3, 2 and are removed as two runs, 7 to 7 and then 2 to 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (size_t i = 0; i < rows.size();) {
      const int last = rows[i];
      int first = last;
      size_t j = i + 1;
      while (j < rows.size() && rows[j] == first - 1) first = rows[j++];
      model_->RemoveRun(parent, first, last);
      i = j;
    }
  }
  --quiet_;
  shownSelection_ = SelectedEntries();
  if (owner_ && shownSelection_ != before && owner_->OnSelChanging(kept, shownSelection_, true))
    owner_->OnSelChanged(kept, shownSelection_, true);
}

// Looks only at the first selected entry in tree order; if it has no selectable node the result is
// null, even if a later one has.
VSmartPtr<VTreeNode> VTreeListCtrlEx::GetFirstSelectedNode() const {
  const VTreeEntryList sel = SelectedEntries();
  if (sel.empty() || !sel.front()->node || !sel.front()->node->IsSelectable()) return nullptr;
  return sel.front()->node;
}

void VTreeListCtrlEx::GetSelectedNodes(VTreeNodeList& nodes) const {
  nodes.clear();
  for (VTreeEntry* e : SelectedEntries())
    if (e->node && e->node->IsSelectable()) nodes.push_back(e->node);
}

bool VTreeListCtrlEx::IsNodeKeySelected(const QString& key) const {
  VTreeNodeList nodes;
  GetSelectedNodes(nodes);
  return std::any_of(nodes.begin(), nodes.end(), [&](const VSmartPtr<VTreeNode>& n) { return n->GetKey() == key; });
}

// Asks the owner before anything is touched, then opens the way to each entry before selecting it.
// False means that the owner refused and the selection stayed as it was.
bool VTreeListCtrlEx::ApplySelection(const VTreeEntryList& entries, bool programmatic) {
  const VTreeEntryList before = SelectedEntries();
  if (owner_ && !owner_->OnSelChanging(before, entries, programmatic)) return false;
  for (VTreeEntry* e : entries) MakeVisible(e);
  SetSelectedEntries(entries);
  shownSelection_ = entries;
  if (owner_) owner_->OnSelChanged(before, entries, programmatic);
  return true;
}

bool VTreeListCtrlEx::SelectNodesByKeys(const QStringList& keys) {
  VTreeEntryList collected;
  for (const QString& k : keys)
    if (const auto* set = FindEntriesByKey(k))
      for (VTreeEntry* e : *set)
        if (e->node) collected.push_back(e);
  ApplySelection(collected, true);
  return collected.size() == static_cast<size_t>(keys.size());
}

bool VTreeListCtrlEx::SelectNodeByKey(const QString& key) { return SelectNodesByKeys({key}); }

// Takes at most one entry for each pair, the first with a matching kind, where -1 accepts every
// kind. The result is true if each pair found its entry; it does not tell whether the owner agreed
// to the selection.
bool VTreeListCtrlEx::SelectNodesByKeysAndKinds(const QList<std::pair<QString, int>>& pairs) {
  VTreeEntryList collected;
  for (const auto& [key, kind] : pairs) {
    const auto* set = FindEntriesByKey(key);
    if (!set) continue;
    for (VTreeEntry* e : *set)
      if (e->node && (kind == -1 || e->node->GetKind() == kind)) {
        collected.push_back(e);
        break;
      }
  }
  ApplySelection(collected, true);
  return collected.size() == static_cast<size_t>(pairs.size());
}

bool VTreeListCtrlEx::SelectNodeByKeyAndKind(const QString& key, int kind) {
  return SelectNodesByKeysAndKinds({{key, kind}});
}

// Lists the keys of expanded entries level by level, each followed by a comma. Parents come before
// their children, so ApplyNodeKeysText opens a parent, and loads what is below it, before it looks
// for the children.
QString VTreeListCtrlEx::GetNodeKeysText() const {
  QString text;
  std::deque<const VTreeEntry*> queue;
  for (const auto& c : model_->Root()->children) queue.push_back(c.get());
  while (!queue.empty()) {
    const VTreeEntry* e = queue.front();
    queue.pop_front();
    if (e->node && IsEntryExpanded(e)) text += e->node->GetKey() + QLatin1Char(',');
    for (const auto& c : e->children) queue.push_back(c.get());
  }
  return text;
}

void VTreeListCtrlEx::ApplyNodeKeysText(const QString& text) {
  QStringList pieces = text.split(QLatin1Char(','));
  pieces.removeLast();  // the piece after the last comma has none of its own
  for (const QString& key : pieces) ExpandEntryByKey(key, false);
}

// If the key is not found, the tree is rebuilt once and the search repeated; retried ends the
// recursion after that. The set is not used again after ExpandLazyEntry, which may change the
// index it belongs to.
bool VTreeListCtrlEx::ExpandEntryByKey(const QString& key, bool retried) {
  if (const auto* set = FindEntriesByKey(key))
    for (VTreeEntry* e : *set)
      if (e->node) {
        ExpandLazyEntry(e);
        expand(model_->IndexOf(e));
        return true;
      }
  if (retried) return false;
  Rebuild(nullptr);
  return ExpandEntryByKey(key, true);
}

// Throws away the entries below this one and reads them anew at every level, without placeholders.
// The entry itself stays, but pointers to its descendants become invalid. An entry whose child
// nodes cannot be read ends up without children.
void VTreeListCtrlEx::RebuildEntry(VTreeEntry* entry) {
  for (auto& c : entry->children) OnEntryDeleted(c.get());
  ++quiet_;
  model_->RemoveChildren(entry);
  --quiet_;
  WriteFromNode(entry);
  VTreeNodeList kids;
  if (!ReadChildNodes(entry->node.Get(), kids)) return;
  for (const auto& n : kids) {
    if (!n) continue;
    VTreeEntry* e = model_->Append(entry, n->GetCaption());
    e->image = n->GetImage();
    e->node = n;
    Register(e);
    e->hidden = n->IsHidden();
    ApplyHidden(e);
    if (e->image != kNoImage) e->stateBits = StateBitsOf(*n);
    RebuildEntry(e);
  }
}

void VTreeListCtrlEx::Rebuild(VTreeEntry* entry) {
  VTreeNodeList saved;
  GetSelectedNodes(saved);
  if (entry) {
    RebuildEntry(entry);
  } else {
    for (auto& c : model_->Root()->children) RebuildEntry(c.get());
  }
  for (const auto& n : saved) {
    const QString key = n->GetKey();
    if (key.isEmpty()) continue;
    if (IsNodeKeySelected(key)) break;
    if (const auto* set = FindEntriesByKey(key))
      for (VTreeEntry* e : *set) {
        MakeVisible(e);
        ++quiet_;
        selectionModel()->setCurrentIndex(model_->IndexOf(e), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        --quiet_;
      }
  }
  shownSelection_ = SelectedEntries();
}

void VTreeListCtrlEx::SetRootNodes(const VTreeNodeList& nodes, bool notify) {
  VTreeEntry* root = model_->Root();
  // Marks the nodes already taken, so that of two equal entries only one can claim a node. What is
  // left unmarked gets a new entry after the old ones are removed.
  std::vector<bool> matched(nodes.size(), false);
  VTreeEntryList removal;
  for (auto& c : root->children) {
    if (!c->node) continue;
    bool found = false;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i] && !matched[i] && nodes[i]->IsSameAs(*c->node)) {
        c->node = nodes[i];
        matched[i] = found = true;
        break;
      }
    if (!found) removal.push_back(c.get());
  }
  for (VTreeEntry* r : removal) DeleteEntry(r);
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] && !matched[i]) AddNodeEntry(root, nodes[i], true, i == 0);
  // The entries that were kept have only had their node exchanged so far; this writes the new
  // captions and images and merges their children.
  RefreshTree(notify);
}

void VTreeListCtrlEx::RefreshTree(bool notify) {
  setUpdatesEnabled(false);
  const VTreeEntryList before = owner_ ? SelectedEntries() : VTreeEntryList{};
  VTreeEntryList roots;
  for (auto& c : model_->Root()->children) roots.push_back(c.get());
  for (VTreeEntry* e : roots) {
    if (!e->node) continue;
    WriteFromNode(e);
    VTreeNodeList kids;
    if (ReadChildNodes(e->node.Get(), kids)) MergeChildNodes(e, kids);
  }
  if (owner_ && notify) {
    const VTreeEntryList after = SelectedEntries();
    if (owner_->OnSelChanging(before, after, false)) owner_->OnSelChanged(before, after, false);
  }
  setUpdatesEnabled(true);
}

const VTreeEntrySet* VTreeListCtrlEx::FindEntriesByKey(const QString& key) const {
  const auto it = keyIndex_.constFind(key);
  return it == keyIndex_.cend() ? nullptr : &*it;
}

const VTreeEntrySet* VTreeListCtrlEx::FindEntriesByKind(int kind) const {
  const auto it = kindIndex_.constFind(kind);
  return it == kindIndex_.cend() ? nullptr : &*it;
}

// ---- drag and drop ----

void VTreeListCtrlEx::BeginDragSelection() {
  if (dragFormat_.isEmpty() || !owner_) return;
  dragged_.clear();
  for (VTreeEntry* e : SelectedEntries())
    if (owner_->CanDrag(e)) dragged_.push_back(e);
  if (!dragged_.empty()) owner_->BeginDrag(dragged_);
  dropTarget_ = nullptr;
  dragged_.clear();
}

void VTreeListCtrlEx::startDrag(Qt::DropActions) { BeginDragSelection(); }

// Besides answering, this moves the drop mark: the old and the new target are both repainted when
// the entry under the pointer changes. The mark follows the pointer even where the owner refuses
// the drop. Over empty space the target is null, and the owner decides about that too.
bool VTreeListCtrlEx::DropAllowed(const QMimeData* data, const QPoint& point) {
  if (!data || dragFormat_.isEmpty() || !owner_) return false;
  VTreeEntry* target = EntryAt(point);
  if (target != dropTarget_) {
    VTreeEntry* old = std::exchange(dropTarget_, target);
    if (old) model_->Changed(old);
    if (target) model_->Changed(target);
  }
  return owner_->CanDrop(target, data);
}

void VTreeListCtrlEx::AnswerDrag(QDragMoveEvent* event) {
  if (DropAllowed(event->mimeData(), event->position().toPoint())) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void VTreeListCtrlEx::dragEnterEvent(QDragEnterEvent* event) { AnswerDrag(event); }

void VTreeListCtrlEx::dragMoveEvent(QDragMoveEvent* event) { AnswerDrag(event); }

void VTreeListCtrlEx::dragLeaveEvent(QDragLeaveEvent* event) {
  if (VTreeEntry* old = std::exchange(dropTarget_, nullptr)) model_->Changed(old);
  event->accept();
}

void VTreeListCtrlEx::dropEvent(QDropEvent* event) {
  // The mark is taken off before the owner handles the drop, so the repaint still refers to an
  // entry that is in the tree.
  if (VTreeEntry* old = std::exchange(dropTarget_, nullptr)) model_->Changed(old);
  if (!event->mimeData() || dragFormat_.isEmpty() || !owner_) {
    event->ignore();
    return;
  }
  const bool ok = owner_->Drop(EntryAt(event->position().toPoint()), event->mimeData());
  if (ok) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}
