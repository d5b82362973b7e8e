#pragma once
// The library tree's item model: one row per category node (a category may stand below another
// category, which then holds no elements of its own), below it the packages that hold
// elements of the category nested as in the workspace (each row named by the package's short
// name), the elements below their package, and below an
// element the entries it holds (ports, runnables, data elements, ...). Rows are fetched when their parent is first expanded and their texts and icons
// when a row is first shown, so a workspace of any size opens at once. The model follows the
// object server's events (created, deleted, renamed, changed) row by row and never rebuilds
// while a workspace stays open.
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
  QList<int> commands;        // the layer commands its context menu offers first (creation commands)
  int parentNodeValue = 0;    // the category whose row it is shown below (0: a top-level row)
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
  // Whether an entry may show entries below it (asked before they are fetched; cheap).
  virtual bool MayHaveEntries(mr::objsrv::IElement* element) = 0;
  // The entries shown below an element or entry, in the order they are shown.
  virtual ElementList EntriesOf(mr::objsrv::IElement* element) = 0;
  // The navigation into an editor that an entry below an element starts (a layer command of
  // 3099 to 3113; 0: none) and its menu text.
  virtual int NavigationCommand(mr::objsrv::IElement* entry) = 0;
  virtual QString NavigationText(int layerCommand) = 0;
  // The navigations an element's own row offers on top of its menu (the element is the path).
  virtual QList<int> ElementNavigationCommands(mr::objsrv::IElement* element) { return {}; }
  // The drag data of elements (null: not draggable).
  virtual QMimeData* MimeData(const ElementList& elements) = 0;
  // The package whose row lists a library element in its category (null: the element stands
  // directly below the category), and the text of a package row.
  virtual mr::com::ComPtr<mr::objsrv::IElement> PackageOf(mr::objsrv::IElement* element) { return {}; }
  virtual QString PackageText(mr::objsrv::IElement* package) { return {}; }
};

// The tree-node value of a package row.
constexpr int kNodePackage = 139;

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
  // The elements along the tree path of a row, from the row's own up to the library element
  // (empty for a category row).
  ElementList PathAt(const QModelIndex& index) const;
  // Whether a row is an entry below a library element.
  bool IsEntry(const QModelIndex& index) const;
  // Whether a row is a package row of a category.
  bool IsPackageRow(const QModelIndex& index) const;
  // The package row of a category by the package's identity key (invalid when not shown).
  QModelIndex PackageIndex(int nodeValue, const QString& packageKey) const;
  // The category node value of a category row, or of an element row's category.
  int NodeValueAt(const QModelIndex& index) const;
  // The tree-node value the layer passes for an index: the category's value for a category
  // row, the element's kind for an element row, -1 for none.
  int TreeNodeValue(const QModelIndex& index) const;
  QModelIndex CategoryIndex(int nodeValue) const;
  // The layer commands a category's context menu offers first.
  QList<int> CategoryCommands(int nodeValue) const;
  // The row of an element or entry by its identity key (invalid when not fetched or not shown).
  QModelIndex IndexOfKey(const QString& key) const;
  bool IsFetched(int nodeValue) const;
  // Whether the entries below a row have been fetched.
  bool IsFetched(const QModelIndex& index) const;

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

 signals:
  // A library element was created in the workspace (shown in the category of the node value,
  // fetched or not).
  void ElementCreated(const QString& key, int nodeValue);
  // Categories are about to be listed anew (a package they show was renamed or moved), and
  // have been: a view keeps its open and selected rows across the two.
  void CategoriesRelisting();
  void CategoriesRelisted();

 private:
  // A category row (no element) or an element or entry row. Children are fetched once.
  struct Node {
    Node* parent = nullptr;
    int row = 0;
    int category = -1;  // index of the category a row belongs to
    mr::com::ComPtr<mr::objsrv::IElement> element;
    QString key;
    mutable QString text;
    mutable QIcon icon;
    mutable bool loaded = false;
    mutable signed char mayHaveChildren = -1;  // -1: not asked yet
    bool fetched = false;
    bool package = false;  // a package row: element is the package, key its own key
    bool grouping = false;  // a category row whose rows are other categories (fixed, never fetched)
    std::vector<std::unique_ptr<Node>> children;
  };
  class Sink;
  friend class Sink;

  void OnCreated(mr::objsrv::IElement* element);
  void OnDeleted(const QString& key);
  void OnChanged(mr::objsrv::IElement* element);
  int CategoryRow(int nodeValue) const;
  void Unadvise();
  Node* NodeAt(const QModelIndex& index) const;
  QModelIndex IndexOf(const Node* node) const;
  // Appends fetched rows below a node.
  void Fill(Node* node, ElementList elements);
  // Fills a category: its package rows, each with its elements.
  void FillCategory(Node* category, const ElementList& elements);
  // The row that lists a library element in a fetched category: its package row (made when
  // missing), or the category itself for an element without package.
  Node* ListingRowOf(Node* category, mr::objsrv::IElement* element);
  // The row of a package in a fetched category, made (with the rows of the packages around it)
  // when missing.
  Node* PackageRowOf(Node* category, const mr::com::ComPtr<mr::objsrv::IElement>& package);
  // The text of a package row: the package's own name.
  QString PackageRowText(mr::objsrv::IElement* package) const;
  // Lists a fetched category anew (after a package was renamed or moved).
  void RefetchCategory(Node* category);
  // Inserts an element among the rows of a listing row, in the content's order.
  void InsertSorted(Node* parent, mr::com::ComPtr<mr::objsrv::IElement> element, const QString& key);
  QString PackageRowKey(const Node* category, const QString& packageKey) const;
  void InsertChild(Node* parent, int pos, mr::com::ComPtr<mr::objsrv::IElement> element, const QString& key);
  void RemoveNode(Node* node);
  void Forget(Node* node);
  // The fetched row whose entries list an element created below it (null when none).
  Node* EntryParentOf(mr::objsrv::IElement* element) const;

  ILibraryContent* content_;
  std::vector<LibraryCategory> infos_;
  std::vector<std::unique_ptr<Node>> roots_;  // the top-level rows
  std::vector<Node*> categoryNodes_;         // the row of each category, by its index in infos_
  mr::com::ComPtr<mr::objsrv::IModel> model_;
  mr::com::ComPtr<Sink> sink_;
  mr::com::Cookie cookie_ = 0;
  QHash<QString, Node*> nodeOfKey_;  // fetched rows only
  QHash<QString, Node*> packageRows_;  // by PackageRowKey
};

}  // namespace mr::intermediate
