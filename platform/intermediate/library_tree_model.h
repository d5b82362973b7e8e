#pragma once
// The library tree's item model: one row per category node, the workspace's elements of the
// category below it. Elements are fetched when a category is first expanded and their texts
// and icons when a row is first shown, so a workspace of any size opens at once. The model
// follows the object server's events (created, deleted, renamed, changed) row by row and never
// rebuilds while a workspace stays open.
#include <QAbstractItemModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "platform/intermediate/layer_host.h"

class QMimeData;

namespace mr::intermediate {

struct LibraryCategory {
  int nodeValue = 0;  // the category's tree-node value
  QString caption;
  QIcon icon;
  bool holdsElements = true;  // false: a node of its own, never expandable
};

// What the program tells the tree about its elements: the category table, which category an
// element belongs to, and its text, icon and kind.
class ILibraryContent {
 public:
  virtual ~ILibraryContent() = default;
  virtual QList<LibraryCategory> Categories() const = 0;
  // The category node value of an element, or -1 when the library does not show it.
  virtual int CategoryOf(mr::objsrv::IElement* element) = 0;
  // The elements of a category, in the order they are shown.
  virtual ElementList ElementsOf(mr::objsrv::IModel* model, int nodeValue) = 0;
  // Where a new element goes among the shown ones: true when a sorts before b.
  virtual bool LessThan(mr::objsrv::IElement* a, mr::objsrv::IElement* b) = 0;
  virtual QString DisplayText(mr::objsrv::IElement* element) = 0;
  virtual QIcon Icon(mr::objsrv::IElement* element) = 0;
  // The element's tree-node kind (119 to 139, 300 to 307).
  virtual int ElementKind(mr::objsrv::IElement* element) = 0;
  // The drag data of elements (null: not draggable).
  virtual QMimeData* MimeData(const ElementList& elements) = 0;
};

class VLibraryTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  explicit VLibraryTreeModel(ILibraryContent* content, QObject* parent = nullptr);
  ~VLibraryTreeModel() override;

  // Shows the workspace of the model (null: no workspace, the categories stay, empty).
  void SetModel(mr::objsrv::IModel* model);
  mr::objsrv::IModel* Model() const { return model_.Get(); }

  // The element of an index (null for a category row).
  mr::com::ComPtr<mr::objsrv::IElement> ElementAt(const QModelIndex& index) const;
  // The category node value of a category row, or of an element row's category.
  int NodeValueAt(const QModelIndex& index) const;
  // The tree-node value the layer passes for an index: the category's value for a category
  // row, the element's kind for an element row, -1 for none.
  int TreeNodeValue(const QModelIndex& index) const;
  QModelIndex CategoryIndex(int nodeValue) const;
  // The row of an element by its identity key (invalid when not fetched or not shown).
  QModelIndex IndexOfKey(const QString& key) const;
  bool IsFetched(int nodeValue) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

 private:
  struct Row {
    mr::com::ComPtr<mr::objsrv::IElement> element;
    QString key;
    mutable QString text;
    mutable QIcon icon;
    mutable bool loaded = false;
  };
  struct Category {
    LibraryCategory info;
    bool fetched = false;
    std::vector<Row> rows;
  };
  class Sink;
  friend class Sink;

  void OnCreated(mr::objsrv::IElement* element);
  void OnDeleted(const QString& key);
  void OnChanged(mr::objsrv::IElement* element);
  int CategoryRow(int nodeValue) const;
  int RowOfKey(const Category& c, const QString& key) const;
  void Unadvise();
  const Row* RowAt(const QModelIndex& index) const;

  ILibraryContent* content_;
  std::vector<Category> categories_;
  mr::com::ComPtr<mr::objsrv::IModel> model_;
  mr::com::ComPtr<Sink> sink_;
  mr::com::Cookie cookie_ = 0;
  QHash<QString, int> categoryOfKey_;  // fetched rows only
};

}  // namespace mr::intermediate
