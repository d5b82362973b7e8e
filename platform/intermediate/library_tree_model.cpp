/*
 * Shows the elements of an object model as a tree of categories, package rows, elements and their
 * entries. Rows are fetched on expansion from the content object, which decides what is listed,
 * its order and its texts. Afterwards the model's events, forwarded by a sink, insert, remove or
 * refresh single rows. Model indexes carry raw node pointers, so nodeOfKey_ and packageRows_ must
 * be updated whenever a node is made or destroyed, and each node's row number must match its place
 * in the parent's children.
 */
#include "platform/intermediate/library_tree_model.h"

#include <QMimeData>

#include <algorithm>
#include <functional>

#include "platform/com/sinks.h"
#include "platform/objsrv/events.h"

namespace mr::intermediate {

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {
// How far up from a created element its listing row is looked for (entry, behaviour, element).
constexpr int kEntryParentDepth = 4;

// Gives an empty key for a null element or a failing call, so callers can compare keys without
// checking first.
QString KeyOf(IElement* e) {
  QString key;
  if (e && FAILED(e->GetKey(&key))) key.clear();
  return key;
}

// The package a package lies in (null for a root package).
ComPtr<IElement> LibraryParentPackage(IElement* package) {
  // A parent that is not a package also counts as none, which makes the package a root row of its
  // category.
  ComPtr<IElement> up;
  if (!package || FAILED(package->GetParent(&up)) || !up || !up.As<mr::objsrv::IPackage>()) return {};
  return up;
}

bool LibraryRowTextBefore(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }
}  // namespace

// Forwards the object server's events to the model (the model is a QObject, not counted).
class VLibraryTreeModel::Sink : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  explicit Sink(VLibraryTreeModel* owner) : owner_(owner) {}
  // The sink is reference counted and may outlive the tree model if the server still holds it;
  // without an owner, later events do nothing.
  void Detach() { owner_ = nullptr; }
  void OnItemCreated(IElement* element) override {
    if (owner_) owner_->OnCreated(element);
  }
  void OnItemPreDelete(IElement*) override {}
  void OnItemDeleted(const QString& key, int, const QString&) override {
    if (owner_) owner_->OnDeleted(key);
  }
  void OnItemChanged(IElement* element, mr::objsrv::Prop) override {
    if (owner_) owner_->OnChanged(element);
  }
  void OnItemRenamed(IElement* element, const QString&) override {
    if (owner_) owner_->OnChanged(element);
  }
  void OnSaved(const QString&) override {}
  void OnAccessStateChanged(int, int) override {}

 private:
  VLibraryTreeModel* owner_;
};

VLibraryTreeModel::VLibraryTreeModel(ILibraryContent* content, QObject* parent)
    : QAbstractItemModel(parent), content_(content) {
  // A category is known by its position in infos_, which is the same in categoryNodes_;
  // Node::category holds that position, not the node value.
  for (const LibraryCategory& c : content_->Categories()) infos_.push_back(c);
  std::vector<std::unique_ptr<Node>> made;
  for (std::size_t i = 0; i < infos_.size(); ++i) {
    made.push_back(std::make_unique<Node>());
    made.back()->category = int(i);
    // These raw pointers stay valid when the owning pointers move below, because the nodes
    // themselves do not move.
    categoryNodes_.push_back(made.back().get());
  }
  // A category with a parent category is a row below the parent's row, in the table's order; the
  // parent's rows are fixed, so it counts as fetched.
  for (std::size_t i = 0; i < infos_.size(); ++i) {
    const int up = CategoryRow(infos_[i].parentNodeValue);
    // A parent value of 0, an unknown parent or a category naming itself leaves the row at the top
    // level.
    if (infos_[i].parentNodeValue == 0 || up < 0 || std::size_t(up) == i) continue;
    Node* parentRow = categoryNodes_[std::size_t(up)];
    parentRow->grouping = true;
    parentRow->fetched = true;
    made[i]->parent = parentRow;
    made[i]->row = int(parentRow->children.size());
    parentRow->children.push_back(std::move(made[i]));
  }
  for (auto& node : made) {
    // Nodes moved below a parent left a null pointer behind; the rest become the root rows.
    if (!node) continue;
    node->row = int(roots_.size());
    roots_.push_back(std::move(node));
  }
}

VLibraryTreeModel::~VLibraryTreeModel() { Unadvise(); }

void VLibraryTreeModel::Unadvise() {
  // A cookie of 0 means no subscription, so the server is not called; the sink is detached in
  // either case.
  if (model_ && cookie_) (void)model_->Unadvise(cookie_);
  if (sink_) sink_->Detach();
  sink_.Reset();
  cookie_ = 0;
}

void VLibraryTreeModel::SetModel(mr::objsrv::IModel* model) {
  beginResetModel();
  // Must run while model_ still holds the old model, as the cookie belongs to that one.
  Unadvise();
  model_ = ComPtr<mr::objsrv::IModel>(model);
  for (Node* c : categoryNodes_) {
    // Grouping rows keep their children, which are the fixed category rows; the other categories
    // drop theirs and fetch again from the new model.
    if (c->grouping) continue;
    c->fetched = false;
    c->children.clear();
  }
  // The entries point to the nodes just destroyed, so both tables are emptied before the reset
  // ends and views ask again.
  nodeOfKey_.clear();
  packageRows_.clear();
  if (model_) {
    sink_ = mr::com::MakeComObject<Sink>(this);
    // If the subscription fails, the tree still lists the model but gets no events from it.
    if (FAILED(model_->AdviseModelEvents(sink_.Get(), &cookie_))) cookie_ = 0;
  }
  endResetModel();
}

int VLibraryTreeModel::CategoryRow(int nodeValue) const {
  for (std::size_t i = 0; i < infos_.size(); ++i)
    if (infos_[i].nodeValue == nodeValue) return int(i);
  return -1;
}

VLibraryTreeModel::Node* VLibraryTreeModel::NodeAt(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex VLibraryTreeModel::IndexOf(const Node* node) const {
  // The index is built from the stored row number, so a stale number would give views a wrong
  // position.
  return node ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
}

ComPtr<IElement> VLibraryTreeModel::ElementAt(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  return n ? n->element : ComPtr<IElement>();
}

ElementList VLibraryTreeModel::PathAt(const QModelIndex& index) const {
  ElementList path;
  const Node* n = NodeAt(index);
  if (n && n->package) return {n->element};
  // Goes from the row upwards and stops at the package or category row: an entry E below element X
  // gives E, X. A package row gives itself alone.
  for (; n && n->element && !n->package; n = n->parent) path.append(n->element);
  return path;
}

bool VLibraryTreeModel::IsEntry(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  // A row directly below a category or a package row is a library element; one below another
  // element is an entry.
  return n && n->parent && n->parent->element && !n->parent->package;
}

bool VLibraryTreeModel::IsPackageRow(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  return n && n->package;
}

QString VLibraryTreeModel::PackageRowKey(const Node* category, const QString& packageKey) const {
  // The same package can have a row in several categories, so the category's position is part of
  // the key: package K in category 3 is "3|K".
  return QString::number(category->category) + QLatin1Char('|') + packageKey;
}

QModelIndex VLibraryTreeModel::PackageIndex(int nodeValue, const QString& packageKey) const {
  const int row = CategoryRow(nodeValue);
  if (row < 0) return {};
  return IndexOf(packageRows_.value(PackageRowKey(categoryNodes_[std::size_t(row)], packageKey)));
}

int VLibraryTreeModel::NodeValueAt(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  // The node value of the category the row belongs to, even for packages and entries;
  // TreeNodeValue tells the kind of the row itself.
  return n ? infos_[std::size_t(n->category)].nodeValue : kNodeNone;
}

int VLibraryTreeModel::TreeNodeValue(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  if (!n) return kNodeNone;
  if (!n->element) return infos_[std::size_t(n->category)].nodeValue;
  if (n->package) return kNodePackage;
  return content_->ElementKind(n->element.Get());
}

QModelIndex VLibraryTreeModel::CategoryIndex(int nodeValue) const {
  const int row = CategoryRow(nodeValue);
  return row < 0 ? QModelIndex() : IndexOf(categoryNodes_[std::size_t(row)]);
}

QList<int> VLibraryTreeModel::CategoryCommands(int nodeValue) const {
  const int row = CategoryRow(nodeValue);
  return row < 0 ? QList<int>() : infos_[std::size_t(row)].commands;
}

QModelIndex VLibraryTreeModel::IndexOfKey(const QString& key) const { return IndexOf(nodeOfKey_.value(key)); }

bool VLibraryTreeModel::IsFetched(int nodeValue) const {
  const int row = CategoryRow(nodeValue);
  return row >= 0 && categoryNodes_[std::size_t(row)]->fetched;
}

bool VLibraryTreeModel::IsFetched(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  return n && n->fetched;
}

QModelIndex VLibraryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  const Node* p = NodeAt(parent);
  const auto& rows = p ? p->children : roots_;
  return row < int(rows.size()) ? IndexOf(rows[std::size_t(row)].get()) : QModelIndex();
}

QModelIndex VLibraryTreeModel::parent(const QModelIndex& child) const {
  const Node* n = NodeAt(child);
  return n ? IndexOf(n->parent) : QModelIndex();
}

int VLibraryTreeModel::rowCount(const QModelIndex& parent) const {
  const Node* p = NodeAt(parent);
  return int(p ? p->children.size() : roots_.size());
}

int VLibraryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant VLibraryTreeModel::data(const QModelIndex& index, int role) const {
  const Node* n = NodeAt(index);
  if (!n) return {};
  if (!n->element) {
    const LibraryCategory& c = infos_[std::size_t(n->category)];
    if (role == Qt::DisplayRole) return c.caption;
    if (role == Qt::DecorationRole) return c.icon;
    return {};
  }
  if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole) return {};
  // Texts and icons are read when first asked for and kept in the node; OnChanged clears loaded to
  // have an element's read again.
  if (!n->loaded && n->package) {
    n->text = PackageRowText(n->element.Get());
    n->icon = content_->Icon(n->element.Get());
    n->loaded = true;
  }
  if (!n->loaded) {
    n->text = content_->DisplayText(n->element.Get());
    n->icon = content_->Icon(n->element.Get());
    n->loaded = true;
  }
  if (role == Qt::DecorationRole) return n->icon;
  return n->text;
}

bool VLibraryTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node* n = NodeAt(parent);
  if (!n) return !roots_.empty();
  if (n->fetched) return !n->children.empty();
  // An unfetched row of an open workspace may have rows below it: the view shows it expandable
  // and fetches on expansion.
  if (!model_) return false;
  if (!n->element) return infos_[std::size_t(n->category)].holdsElements;
  if (n->package) return !n->children.empty();
  // The answer is kept: -1 not asked yet, 0 no, 1 yes. OnCreated sets it back to -1 when a new
  // element may change it.
  if (n->mayHaveChildren < 0) n->mayHaveChildren = content_->MayHaveEntries(n->element.Get()) ? 1 : 0;
  return n->mayHaveChildren > 0;
}

bool VLibraryTreeModel::canFetchMore(const QModelIndex& parent) const {
  const Node* n = NodeAt(parent);
  return n && model_ && !n->fetched && hasChildren(parent);
}

void VLibraryTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  Node* n = NodeAt(parent);
  // Set before the rows are inserted, so that a view asking again meanwhile does not fetch twice,
  // and an empty result is remembered as childless.
  n->fetched = true;
  if (n->element)
    Fill(n, content_->EntriesOf(n->element.Get()));
  else
    FillCategory(n, content_->ElementsOf(model_.Get(), infos_[std::size_t(n->category)].nodeValue));
}

QString VLibraryTreeModel::PackageRowText(IElement* package) const {
  // Takes the last part that is not empty: "/A/B" gives "B".
  return content_->PackageText(package).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

void VLibraryTreeModel::FillCategory(Node* category, const ElementList& elements) {
  // Elements without package stay below the category; the others go below their package's row,
  // the package rows nested as the packages are, first in each row in the order of their texts,
  // the elements after them in the content's order. The rows are made before any is shown.
  std::vector<std::unique_ptr<Node>> top;
  // The rows made so far by package key, so that elements and subpackages of one package share a
  // row.
  QHash<QString, Node*> made;
  QHash<Node*, ElementList> listed;
  std::vector<Node*> order;
  ElementList loose;
  // Finds or makes a package's row together with the rows of the packages around it. It is a
  // std::function because it calls itself for the parent package; the recursion ends at a root
  // package, whose row goes to top.
  std::function<Node*(const ComPtr<IElement>&)> rowOf = [&](const ComPtr<IElement>& package) -> Node* {
    const QString key = KeyOf(package.Get());
    if (Node* r = made.value(key)) return r;
    auto row = std::make_unique<Node>();
    row->category = category->category;
    row->element = package;
    row->key = key;
    row->package = true;
    row->fetched = true;
    row->text = PackageRowText(package.Get());
    row->icon = content_->Icon(package.Get());
    row->loaded = true;
    Node* raw = row.get();
    // Recorded in made before the pointer is moved into its owner; the node's address stays the
    // same, so raw remains usable.
    made.insert(key, raw);
    order.push_back(raw);
    if (ComPtr<IElement> up = LibraryParentPackage(package.Get())) {
      Node* parent = rowOf(up);
      row->parent = parent;
      parent->children.push_back(std::move(row));
    } else {
      row->parent = category;
      top.push_back(std::move(row));
    }
    return raw;
  };
  for (const auto& e : elements) {
    ComPtr<IElement> package = content_->PackageOf(e.Get());
    if (!package) {
      loose.append(e);
      continue;
    }
    listed[rowOf(package)].append(e);
  }
  // With no packages at all, the content's order is taken over as it is and the rows are inserted
  // in one step.
  if (top.empty()) {
    Fill(category, loose);
    return;
  }
  auto byText = [](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
    return LibraryRowTextBefore(a->text, b->text);
  };
  for (Node* row : order) {
    // Only package rows are among the children at this point; the elements are appended after the
    // sort and so stay behind them.
    std::stable_sort(row->children.begin(), row->children.end(), byText);
    for (auto& e : listed[row]) {
      auto child = std::make_unique<Node>();
      child->parent = row;
      child->category = category->category;
      child->key = KeyOf(e.Get());
      child->element = e;
      nodeOfKey_.insert(child->key, child.get());
      row->children.push_back(std::move(child));
    }
    // Numbered only now, when the sorted package rows and the elements are all in place.
    for (std::size_t i = 0; i < row->children.size(); ++i) row->children[i]->row = int(i);
    packageRows_.insert(PackageRowKey(category, row->key), row);
  }
  std::stable_sort(top.begin(), top.end(), byText);
  const QModelIndex parent = IndexOf(category);
  // Announces only the outermost rows; the rows below them are already attached, and views reach
  // them through rowCount. The range starts at 0, so the category must have no children when this
  // runs.
  beginInsertRows(parent, 0, int(top.size()) - 1);
  for (auto& row : top) {
    row->row = int(category->children.size());
    category->children.push_back(std::move(row));
  }
  endInsertRows();
  // Each loose element is placed by the content's LessThan, behind the package rows.
  for (const auto& e : loose) InsertSorted(category, e, KeyOf(e.Get()));
}

VLibraryTreeModel::Node* VLibraryTreeModel::ListingRowOf(Node* category, IElement* element) {
  // The row a new element belongs below: the category itself without a package, else the package's
  // row, which is made if it is missing.
  ComPtr<IElement> package = content_->PackageOf(element);
  if (!package) return category;
  return PackageRowOf(category, package);
}

VLibraryTreeModel::Node* VLibraryTreeModel::PackageRowOf(Node* category, const ComPtr<IElement>& package) {
  const QString key = KeyOf(package.Get());
  if (Node* row = packageRows_.value(PackageRowKey(category, key))) return row;
  ComPtr<IElement> up = LibraryParentPackage(package.Get());
  // The outer rows are made first, each with its own insertion signal; the position below is then
  // worked out in a parent that is already shown.
  Node* parent = up ? PackageRowOf(category, up) : category;
  const QString text = PackageRowText(package.Get());
  // Package rows come first, in the order of their texts; texts of rows not shown yet are read
  // here so that the order holds.
  for (auto& c : parent->children)
    if (c->package && !c->loaded) data(IndexOf(c.get()), Qt::DisplayRole);
  // Among "Alpha" and "Gamma" a new "beta" gets position 1, as case is ignored. The search ends at
  // the first row that is not a package, so a new row never lands among the elements.
  int pos = 0;
  while (pos < int(parent->children.size()) && parent->children[std::size_t(pos)]->package &&
         LibraryRowTextBefore(parent->children[std::size_t(pos)]->text, text))
    ++pos;
  beginInsertRows(IndexOf(parent), pos, pos);
  auto row = std::make_unique<Node>();
  row->parent = parent;
  row->category = category->category;
  row->element = package;
  row->key = key;
  row->package = true;
  row->fetched = true;
  Node* made = row.get();
  packageRows_.insert(PackageRowKey(category, key), made);
  parent->children.insert(parent->children.begin() + pos, std::move(row));
  // The rows from the insertion point on have moved by one.
  for (std::size_t i = std::size_t(pos); i < parent->children.size(); ++i) parent->children[i]->row = int(i);
  endInsertRows();
  return made;
}

void VLibraryTreeModel::RefetchCategory(Node* category) {
  // An unfetched category has nothing outdated to show and reads the current state on expansion.
  if (!category->fetched) return;
  if (!category->children.empty()) {
    beginRemoveRows(IndexOf(category), 0, int(category->children.size()) - 1);
    // Takes the keys out of both tables while the nodes still exist; clear() then destroys them.
    for (auto& c : category->children) Forget(c.get());
    category->children.clear();
    endRemoveRows();
  }
  FillCategory(category, content_->ElementsOf(model_.Get(), infos_[std::size_t(category->category)].nodeValue));
}

void VLibraryTreeModel::InsertSorted(Node* parent, ComPtr<IElement> element, const QString& key) {
  auto begin = parent->children.begin();
  // Below a category, loose elements follow the package rows.
  while (begin != parent->children.end() && (*begin)->package) ++begin;
  // Looks for the first element that the new one precedes, so an element of equal rank goes after
  // those already there.
  const auto at = std::find_if(begin, parent->children.end(), [&](const std::unique_ptr<Node>& n) {
    return content_->LessThan(element.Get(), n->element.Get());
  });
  InsertChild(parent, int(at - parent->children.begin()), std::move(element), key);
}

void VLibraryTreeModel::Fill(Node* node, ElementList elements) {
  const QModelIndex parent = IndexOf(node);
  if (elements.isEmpty()) {
    // The expansion arrow goes away.
    emit dataChanged(parent, parent);
    return;
  }
  beginInsertRows(parent, 0, int(elements.size()) - 1);
  node->children.reserve(std::size_t(elements.size()));
  nodeOfKey_.reserve(nodeOfKey_.size() + elements.size());
  for (auto& e : elements) {
    auto child = std::make_unique<Node>();
    child->parent = node;
    child->row = int(node->children.size());
    child->category = node->category;
    child->key = KeyOf(e.Get());
    child->element = std::move(e);
    nodeOfKey_.insert(child->key, child.get());
    node->children.push_back(std::move(child));
  }
  endInsertRows();
}

// Inserts one element row at pos, which must lie between 0 and the number of children; the caller
// makes sure the key is not listed yet.
void VLibraryTreeModel::InsertChild(Node* parent, int pos, ComPtr<IElement> element, const QString& key) {
  beginInsertRows(IndexOf(parent), pos, pos);
  auto child = std::make_unique<Node>();
  child->parent = parent;
  child->category = parent->category;
  child->key = key;
  child->element = std::move(element);
  nodeOfKey_.insert(key, child.get());
  parent->children.insert(parent->children.begin() + pos, std::move(child));
  for (std::size_t i = std::size_t(pos); i < parent->children.size(); ++i) parent->children[i]->row = int(i);
  endInsertRows();
}

void VLibraryTreeModel::Forget(Node* node) {
  // The children go first, so that no table entry is left for a row that is destroyed along with
  // this one.
  for (auto& c : node->children) Forget(c.get());
  if (node->package) {
    // The parent serves only to give the category's position, which is the same for all rows below
    // one category.
    packageRows_.remove(PackageRowKey(node->parent, node->key));
    return;
  }
  const auto it = nodeOfKey_.find(node->key);
  // Erases the entry only if it still points to this node; another row may have been entered under
  // the same key.
  if (it != nodeOfKey_.end() && *it == node) nodeOfKey_.erase(it);
}

void VLibraryTreeModel::RemoveNode(Node* node) {
  Node* parent = node->parent;
  const int pos = node->row;
  beginRemoveRows(IndexOf(parent), pos, pos);
  // Must come before the erase, which destroys the node and everything below it.
  Forget(node);
  parent->children.erase(parent->children.begin() + pos);
  for (std::size_t i = std::size_t(pos); i < parent->children.size(); ++i) parent->children[i]->row = int(i);
  endRemoveRows();
}

Qt::ItemFlags VLibraryTreeModel::flags(const QModelIndex& index) const {
  const Node* n = NodeAt(index);
  if (!n) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Library elements and packages are dragged (to be linked, moved or pasted); the entries below
  // elements are not.
  if (n->element && (!n->parent->element || n->parent->package)) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList VLibraryTreeModel::mimeTypes() const { return {QStringLiteral("application/x-merovan-pentaro-dnd")}; }

QMimeData* VLibraryTreeModel::mimeData(const QModelIndexList& indexes) const {
  ElementList elements;
  for (const QModelIndex& i : indexes)
    if (flags(i) & Qt::ItemIsDragEnabled) elements.append(ElementAt(i));
  return elements.isEmpty() ? nullptr : content_->MimeData(elements);
}

VLibraryTreeModel::Node* VLibraryTreeModel::EntryParentOf(IElement* element) const {
  ComPtr<IElement> up;
  if (!element || FAILED(element->GetParent(&up))) return nullptr;
  for (int depth = 0; up && depth < kEntryParentDepth; ++depth) {
    // The nearest shown ancestor wins. It is looked up before the top-level test, so a packageable
    // element that is shown can itself be the parent.
    if (Node* n = nodeOfKey_.value(KeyOf(up.Get()))) return n;
    VARIANT_BOOL top = VARIANT_FALSE;
    // Packages and packageable elements end the walk: what lies above them lists nothing.
    if (SUCCEEDED(up->GetIsTopLevel(&top)) && top != VARIANT_FALSE) return nullptr;
    ComPtr<IElement> next;
    if (FAILED(up->GetParent(&next))) return nullptr;
    up = std::move(next);
  }
  return nullptr;
}

void VLibraryTreeModel::OnCreated(IElement* element) {
  const int row = CategoryRow(content_->CategoryOf(element));
  if (row < 0) {
    // An entry below a shown element: inserted where the element's entries list it.
    Node* parent = EntryParentOf(element);
    if (!parent) return;
    if (!parent->fetched) {
      // Forgets the earlier answer, so that a row without an expansion arrow can get one; the
      // entry itself is read on expansion.
      parent->mayHaveChildren = -1;
      const QModelIndex at = IndexOf(parent);
      emit dataChanged(at, at);
      return;
    }
    const QString key = KeyOf(element);
    if (nodeOfKey_.contains(key)) return;
    // The content decides whether the new element is an entry at all and where; if it does not
    // list it, nothing is inserted.
    const ElementList entries = content_->EntriesOf(parent->element.Get());
    int pos = 0;
    bool listed = false;
    for (const auto& e : entries) {
      const QString k = KeyOf(e.Get());
      if (k == key) {
        listed = true;
        break;
      }
      // Places the entry after the last listed one before it that has a row here. With entries A,
      // B, new, C and A, B in rows 0 and 1, pos becomes 2; entries without a row are passed over.
      if (Node* before = nodeOfKey_.value(k); before && before->parent == parent) pos = before->row + 1;
    }
    if (listed) InsertChild(parent, pos, ComPtr<IElement>(element), key);
    return;
  }
  Node* c = categoryNodes_[std::size_t(row)];
  // Sent before the row is inserted and also for an unfetched category, so a directly connected
  // receiver cannot count on finding the new row. OnChanged comes through here as well when it
  // lists an element anew.
  emit ElementCreated(KeyOf(element), c->element ? -1 : infos_[std::size_t(c->category)].nodeValue);
  if (!c->fetched) {
    // Fetched with everything else on expansion; an empty category becomes expandable.
    const QModelIndex at = IndexOf(c);
    emit dataChanged(at, at);
    return;
  }
  const QString key = KeyOf(element);
  // The element may already have been listed by a fetch that ran before its event arrived.
  if (nodeOfKey_.contains(key)) return;
  InsertSorted(ListingRowOf(c, element), ComPtr<IElement>(element), key);
}

void VLibraryTreeModel::OnDeleted(const QString& key) {
  Node* n = nodeOfKey_.value(key);
  // An element in a part that was never fetched has no row, so nothing needs removing.
  if (!n) return;
  Node* parent = n->parent;
  RemoveNode(n);
  // A package row goes with its last element, and so do the rows around it that it leaves empty.
  while (parent->package && parent->children.empty()) {
    // Read before RemoveNode destroys the row. If the element was alone in package B and B alone
    // in A, both rows go, and the loop ends at the category, which is not a package row.
    Node* up = parent->parent;
    RemoveNode(parent);
    parent = up;
  }
}

void VLibraryTreeModel::OnChanged(IElement* element) {
  const QString key = KeyOf(element);
  // A renamed or moved package: the categories that show it are listed anew.
  std::vector<Node*> relisted;
  for (Node* row : std::as_const(packageRows_)) {
    Node* category = categoryNodes_[std::size_t(row->category)];
    // The categories are collected first, because RefetchCategory changes packageRows_, which this
    // loop runs over. Several rows may carry the package's key, one per category.
    if (row->key == key && std::find(relisted.begin(), relisted.end(), category) == relisted.end())
      relisted.push_back(category);
  }
  if (!relisted.empty()) {
    // The relisting destroys and rebuilds the rows, so the two signals enclose it for receivers
    // that keep something about them, such as a selection.
    emit CategoriesRelisting();
    for (Node* category : relisted) RefetchCategory(category);
    emit CategoriesRelisted();
    return;
  }
  Node* n = nodeOfKey_.value(key);
  if (!n) {
    // A change can make an element shown (for example a new short name on a created one).
    OnCreated(element);
    return;
  }
  const bool listed = !n->parent->element || n->parent->package;  // a library element, not an entry
  if (listed && content_->CategoryOf(element) != infos_[std::size_t(n->category)].nodeValue) {
    // Its kind of category changed (an application type made an implementation type).
    RemoveNode(n);
    OnCreated(element);
    return;
  }
  // An element that now has no package gives an empty key here, which differs from the row's key,
  // so it is moved as well.
  if (n->parent->package && KeyOf(content_->PackageOf(element).Get()) != n->parent->key) {
    // Moved to another package: listed below that package's row.
    OnDeleted(key);
    OnCreated(element);
    return;
  }
  // The text and icon are read again when the view next asks for them; the row keeps its place.
  n->loaded = false;
  const QModelIndex at = IndexOf(n);
  emit dataChanged(at, at);
}

}  // namespace mr::intermediate
