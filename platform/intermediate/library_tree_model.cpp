#include "platform/intermediate/library_tree_model.h"

#include <QMimeData>

#include <algorithm>

#include "platform/com/sinks.h"
#include "platform/objsrv/events.h"

namespace mr::intermediate {

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {
// Internal ids: a category row has id 0; an element row carries its category row + 1.
constexpr quintptr kCategoryId = 0;

QString KeyOf(IElement* e) {
  QString key;
  if (e && FAILED(e->GetKey(&key))) key.clear();
  return key;
}
}  // namespace

// Forwards the object server's events to the model (the model is a QObject, not counted).
class VLibraryTreeModel::Sink : public mr::com::ComObject<mr::objsrv::IModelEvents> {
 public:
  explicit Sink(VLibraryTreeModel* owner) : owner_(owner) {}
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
  for (const LibraryCategory& c : content_->Categories()) categories_.push_back({c, false, {}});
}

VLibraryTreeModel::~VLibraryTreeModel() { Unadvise(); }

void VLibraryTreeModel::Unadvise() {
  if (model_ && cookie_) (void)model_->Unadvise(cookie_);
  if (sink_) sink_->Detach();
  sink_.Reset();
  cookie_ = 0;
}

void VLibraryTreeModel::SetModel(mr::objsrv::IModel* model) {
  beginResetModel();
  Unadvise();
  model_ = ComPtr<mr::objsrv::IModel>(model);
  for (Category& c : categories_) {
    c.fetched = false;
    c.rows.clear();
  }
  categoryOfKey_.clear();
  if (model_) {
    sink_ = mr::com::MakeComObject<Sink>(this);
    if (FAILED(model_->AdviseModelEvents(sink_.Get(), &cookie_))) cookie_ = 0;
  }
  endResetModel();
}

int VLibraryTreeModel::CategoryRow(int nodeValue) const {
  for (std::size_t i = 0; i < categories_.size(); ++i)
    if (categories_[i].info.nodeValue == nodeValue) return int(i);
  return -1;
}

int VLibraryTreeModel::RowOfKey(const Category& c, const QString& key) const {
  for (std::size_t i = 0; i < c.rows.size(); ++i)
    if (c.rows[i].key == key) return int(i);
  return -1;
}

const VLibraryTreeModel::Row* VLibraryTreeModel::RowAt(const QModelIndex& index) const {
  if (!index.isValid() || index.internalId() == kCategoryId) return nullptr;
  const Category& c = categories_[index.internalId() - 1];
  return index.row() < int(c.rows.size()) ? &c.rows[index.row()] : nullptr;
}

ComPtr<IElement> VLibraryTreeModel::ElementAt(const QModelIndex& index) const {
  const Row* r = RowAt(index);
  return r ? r->element : ComPtr<IElement>();
}

int VLibraryTreeModel::NodeValueAt(const QModelIndex& index) const {
  if (!index.isValid()) return kNodeNone;
  const int row = index.internalId() == kCategoryId ? index.row() : int(index.internalId() - 1);
  return categories_[row].info.nodeValue;
}

int VLibraryTreeModel::TreeNodeValue(const QModelIndex& index) const {
  if (!index.isValid()) return kNodeNone;
  if (index.internalId() == kCategoryId) return categories_[index.row()].info.nodeValue;
  const Row* r = RowAt(index);
  return r ? content_->ElementKind(r->element.Get()) : kNodeNone;
}

QModelIndex VLibraryTreeModel::CategoryIndex(int nodeValue) const {
  const int row = CategoryRow(nodeValue);
  return row < 0 ? QModelIndex() : createIndex(row, 0, kCategoryId);
}

QModelIndex VLibraryTreeModel::IndexOfKey(const QString& key) const {
  const auto it = categoryOfKey_.constFind(key);
  if (it == categoryOfKey_.constEnd()) return {};
  const int row = RowOfKey(categories_[*it], key);
  return row < 0 ? QModelIndex() : createIndex(row, 0, quintptr(*it + 1));
}

bool VLibraryTreeModel::IsFetched(int nodeValue) const {
  const int row = CategoryRow(nodeValue);
  return row >= 0 && categories_[row].fetched;
}

QModelIndex VLibraryTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (!parent.isValid()) return row < int(categories_.size()) ? createIndex(row, 0, kCategoryId) : QModelIndex();
  if (parent.internalId() != kCategoryId) return {};
  const Category& c = categories_[parent.row()];
  return row < int(c.rows.size()) ? createIndex(row, 0, quintptr(parent.row() + 1)) : QModelIndex();
}

QModelIndex VLibraryTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == kCategoryId) return {};
  return createIndex(int(child.internalId() - 1), 0, kCategoryId);
}

int VLibraryTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return int(categories_.size());
  if (parent.internalId() != kCategoryId) return 0;
  return int(categories_[parent.row()].rows.size());
}

int VLibraryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant VLibraryTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (index.internalId() == kCategoryId) {
    const LibraryCategory& c = categories_[index.row()].info;
    if (role == Qt::DisplayRole) return c.caption;
    if (role == Qt::DecorationRole) return c.icon;
    return {};
  }
  const Row* r = RowAt(index);
  if (!r) return {};
  if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::ToolTipRole) return {};
  if (!r->loaded) {
    r->text = content_->DisplayText(r->element.Get());
    r->icon = content_->Icon(r->element.Get());
    r->loaded = true;
  }
  if (role == Qt::DecorationRole) return r->icon;
  return r->text;
}

bool VLibraryTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return !categories_.empty();
  if (parent.internalId() != kCategoryId) return false;
  const Category& c = categories_[parent.row()];
  // An unfetched category of an open workspace may have elements: the view shows it
  // expandable and fetches on expansion.
  if (!c.info.holdsElements) return false;
  return c.fetched ? !c.rows.empty() : static_cast<bool>(model_);
}

bool VLibraryTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && parent.internalId() == kCategoryId && model_ && !categories_[parent.row()].fetched &&
         categories_[parent.row()].info.holdsElements;
}

void VLibraryTreeModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  Category& c = categories_[parent.row()];
  c.fetched = true;
  ElementList elements = content_->ElementsOf(model_.Get(), c.info.nodeValue);
  if (elements.isEmpty()) {
    // The expansion arrow goes away.
    emit dataChanged(parent, parent);
    return;
  }
  beginInsertRows(parent, 0, int(elements.size()) - 1);
  c.rows.reserve(elements.size());
  for (auto& e : elements) {
    Row r;
    r.key = KeyOf(e.Get());
    r.element = std::move(e);
    categoryOfKey_.insert(r.key, parent.row());
    c.rows.push_back(std::move(r));
  }
  endInsertRows();
}

Qt::ItemFlags VLibraryTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.internalId() != kCategoryId) f |= Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
  return f;
}

QStringList VLibraryTreeModel::mimeTypes() const { return {QStringLiteral("application/x-merovan-pentaro-dnd")}; }

QMimeData* VLibraryTreeModel::mimeData(const QModelIndexList& indexes) const {
  ElementList elements;
  for (const QModelIndex& i : indexes)
    if (auto e = ElementAt(i)) elements.append(e);
  return elements.isEmpty() ? nullptr : content_->MimeData(elements);
}

void VLibraryTreeModel::OnCreated(IElement* element) {
  const int node = content_->CategoryOf(element);
  const int row = CategoryRow(node);
  if (row < 0) return;
  Category& c = categories_[row];
  const QModelIndex parent = createIndex(row, 0, kCategoryId);
  if (!c.fetched) {
    // Fetched with everything else on expansion; an empty category becomes expandable.
    emit dataChanged(parent, parent);
    return;
  }
  const QString key = KeyOf(element);
  if (RowOfKey(c, key) >= 0) return;
  const auto at = std::find_if(c.rows.begin(), c.rows.end(),
                               [&](const Row& r) { return content_->LessThan(element, r.element.Get()); });
  const int pos = int(at - c.rows.begin());
  beginInsertRows(parent, pos, pos);
  Row r;
  r.key = key;
  r.element = ComPtr<IElement>(element);
  c.rows.insert(c.rows.begin() + pos, std::move(r));
  categoryOfKey_.insert(key, row);
  endInsertRows();
}

void VLibraryTreeModel::OnDeleted(const QString& key) {
  const auto it = categoryOfKey_.constFind(key);
  if (it == categoryOfKey_.constEnd()) return;
  const int row = *it;
  Category& c = categories_[row];
  const int pos = RowOfKey(c, key);
  categoryOfKey_.remove(key);
  if (pos < 0) return;
  beginRemoveRows(createIndex(row, 0, kCategoryId), pos, pos);
  c.rows.erase(c.rows.begin() + pos);
  endRemoveRows();
}

void VLibraryTreeModel::OnChanged(IElement* element) {
  const QString key = KeyOf(element);
  const QModelIndex idx = IndexOfKey(key);
  if (!idx.isValid()) {
    // A change can make an element shown (for example a new short name on a created one).
    OnCreated(element);
    return;
  }
  const Row* r = RowAt(idx);
  if (content_->CategoryOf(element) != categories_[idx.internalId() - 1].info.nodeValue) {
    // Its kind of category changed (an application type made an implementation type).
    OnDeleted(key);
    OnCreated(element);
    return;
  }
  r->loaded = false;
  emit dataChanged(idx, idx);
}

}  // namespace mr::intermediate
