#include "editors/component_tables/cte_table_views.h"

#include <QKeyEvent>

#include "editors/component_tables/cte_table_shared.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/object/menu.h"
#include "dialogs/framework/name_page.h"
#include "dialogs/framework/property_sheet.h"

using namespace cte_table_detail;

// ---- the family ----

QWidget* LayOutTableView(VMerovanDataNestedPropSheetView* view, VAdvancedListCtrl* list, const QString& heading,
                          bool sortable, int spacing, const std::function<void()>& onNew,
                          const std::function<void()>& onDelete, const std::function<void()>& onCopy) {
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setRootIsDecorated(false);
  list->InsertColumn(0, heading, 200);
  list->AttachSortHeader();
  list->header()->setStretchLastSection(true);
  if (sortable) list->sortingSwitch = 1;
  list->SortByColumn(0, true);
  return LayOutTablePane(view, list, spacing, onNew, onDelete, onCopy);
}

QMenu* MakeNewDropDown(QWidget* owner, std::initializer_list<std::pair<int, int>> entries,
                       std::function<void(int)> run) {
  auto* menu = new QMenu(owner);
  for (const auto& [id, text] : entries) {
    QAction* a = menu->addAction(LoadResourceString(text));
    a->setData(id);
    // The status-bar prompt is the command's own string.
    a->setStatusTip(LoadResourceString(id));
    QObject::connect(a, &QAction::triggered, owner, [run, id = id] {
      try {
        run(id);
      } catch (const mr::com::ComError& e) {
        ReportComError(e);
      }
    });
  }
  return menu;
}

bool SelectOnlyRowNamed(VAdvancedListCtrl* list, const QString& name) {
  const int row = FindListItemByText(list, name);
  if (row < 0) return false;
  DeselectAllListItems(list);
  SelectAndShowListItem(list, row);
  return true;
}

QWidget* LayOutTablePane(VMerovanDataNestedPropSheetView* view, QWidget* pane, int spacing,
                         const std::function<void()>& onNew, const std::function<void()>& onDelete,
                         const std::function<void()>& onCopy) {
  auto* buttons = new QWidget(view);
  auto* row = new QHBoxLayout(buttons);
  row->setContentsMargins(0, 0, 0, 0);
  if (spacing >= 0) row->setSpacing(spacing);
  for (const auto& [id, text, run] : {std::tuple{cte_table::kNew, "New", &onNew},
                                      std::tuple{cte_table::kDelete, "Delete", &onDelete},
                                      std::tuple{cte_table::kCopy, "Copy", &onCopy}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), buttons);
    b->setObjectName(QString::number(id));
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, view, *run);
  }
  row->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(pane, 1);
  left->addWidget(buttons);
  auto* layout = new QHBoxLayout(view);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(left, 0);
  layout->addWidget(view->SheetPlaceholder(), 1);
  pane->setMinimumWidth(buttons->sizeHint().width());
  return buttons;
}

// ---- the tree form's nodes ----

// An element of the tree form: captioned by its name, found again by its identity key.
class VTNTableElement : public VTreeNode {
 public:
  VTNTableElement(const VSmartPtr<VDataItem>& item, const QString& name, const VDialogData* data) : data_(data) {
    if (item) SetDataItem(item);
    caption_ = name;
  }
  QString GetCaption() override { return caption_; }
  int GetImage() override { return kImageFilled; }
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override { return 0; }
  VSmartPtr<VTreeNode> Clone() override { return new VTNTableElement(GetDataItem(), caption_, data_); }
  int GetKind() override { return kElementNode; }
  // An element not in the model yet has no identity: its name stands for it.
  QString GetKey() override { return GetDataItem() ? VTreeNode::GetKey() : caption_; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override { return false; }
  // The element's dialog data when the node was made (only compared, never followed).
  const VDialogData* Data() const { return data_; }

 private:
  const VDialogData* data_;
};

// A category of the tree form: the elements of its kind, found again by the type's name and the
// caption.
class VTNTableCategory : public VTreeNode {
 public:
  VTNTableCategory(int kind, const QString& caption, const QString& key, VTreeNodeList children)
      : kind_(kind), key_(key), children_(std::move(children)) {
    caption_ = caption;
  }
  QString GetCaption() override { return caption_; }
  int GetImage() override { return children_.empty() ? kImageEmpty : kImageFilled; }
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override { return 0; }
  VSmartPtr<VTreeNode> Clone() override { return new VTNTableCategory(kind_, caption_, key_, children_); }
  int GetKind() override { return kCategoryNode; }
  QString GetKey() override { return key_; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override { return !children_.empty(); }
  bool GetChildren(VTreeNodeList& children) override {
    children = children_;
    return !children.empty();
  }
  int ElementKind() const { return kind_; }
  const VTreeNodeList& Children() const { return children_; }

 private:
  int kind_;
  QString key_;
  VTreeNodeList children_;
};

VCTETableView::VCTETableView(int kind, const QString& title, const QString& base, int selectView, QWidget* parent)
    : VMerovanDataNestedPropSheetView(parent), kind_(kind), title_(title), base_(base), selectView_(selectView) {
  list_ = new VSelectionNotifyListCtrl(this, this);
  list_->setObjectName(QStringLiteral("8535"));
  list_->installEventFilter(this);
  buttons_ = LayOutTableView(this, list_, title_, true, 12, [this] { OnNew(); }, [this] { OnDelete(); }, [this] { OnCopy(); });
  // From construction to destruction, so that a hidden table learns that it is out of date.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VCTETableView::VCTETableView(int kind, const QString& title, const QString& base, int selectView,
                             std::vector<VCTETableCategory> categories, const TreeMaker& makeTree, QWidget* parent)
    : VMerovanDataNestedPropSheetView(parent),
      kind_(kind),
      title_(title),
      base_(base),
      selectView_(selectView),
      categories_(std::move(categories)) {
  tree_ = makeTree(this, this);
  tree_->setObjectName(QStringLiteral("100"));
  tree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setHeaderHidden(false);
  tree_->SetColumns({title_});
  // One column, under its heading all the same.
  tree_->setHeaderHidden(false);
  tree_->header()->setStretchLastSection(true);
  tree_->installEventFilter(this);
  buttons_ = LayOutTablePane(this, tree_, 12, [this] { OnNew(); }, [this] { OnDelete(); }, [this] { OnCopy(); });
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VCTETableView::~VCTETableView() { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this)); }

// Only the row under the list: a page of the sheet beside it may name a button of its own alike.
QPushButton* VCTETableView::Button(int id) const {
  return buttons_ ? buttons_->findChild<QPushButton*>(QString::number(id)) : nullptr;
}

VComponentTypeDlgData* VCTETableView::TypeData() const { return dynamic_cast<VComponentTypeDlgData*>(type_.Get()); }

ComPtr<IElement> VCTETableView::ShownType() {
  if (VCTEPageStrip* strip = TableStripOf(this)) return strip->GetComponentType();
  VEditorDoc* doc = GetDocument();
  ComPtr<IElement> object = doc ? doc->GetBusinessObject() : nullptr;
  return bo::Answers<os::IComponentType>(object.Get()) ? object : nullptr;
}

ComPtr<IElement> VCTETableView::DefaultDataType() {
  if (defaultLooked_) return defaultDataType_;
  defaultLooked_ = true;
  ComPtr<os::IModel> model = GetDataManager()->GetModel();
  ComPtr<os::ICollection> all;
  if (!model || FAILED(model->GetElementsOfKind(os::kind::kDataType, &all)) || !all) return nullptr;
  VWspReadAccess read;
  // The last match counts, as the library lists them.
  for (const ComPtr<IElement>& type : vmodel::Items(all.Get())) {
    int category = -1;
    QString name;
    if (SUCCEEDED(bo::GetCategory(type.Get(), &category)) && category == 12 && SUCCEEDED(type->GetShortName(&name)) &&
        name == QLatin1String("uint16"))
      defaultDataType_ = type;
  }
  return defaultDataType_;
}

VSmartPtr<VDialogConfig> VCTETableView::MakeTypeConfig() {
  ComPtr<IElement> type = ShownType();
  if (!type) return nullptr;
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetObject(VSmartPtr<VDataItem>(new VComponentTypeDataItem(type.Get())));
  VEditorDoc* doc = GetDocument();
  VARIANT_BOOL ro = VARIANT_FALSE;
  type->GetReadOnly(&ro);
  config->SetEditable(ro == VARIANT_FALSE && !(doc && doc->IsObjectReadOnly()));
  PrepareTypeConfig(config.Get());
  return VSmartPtr<VDialogConfig>(config.Get());
}

void VCTETableView::BindType(const VSmartPtr<VDialogConfig>& config) {
  if (!config) return;
  VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
  data->editScope = TypeScope();
  VWspReadAccess read;
  if (data->Load()) {
    type_ = VSmartPtr<VDialogData>(data.Get());
    SetElementData(type_);
  }
}

void VCTETableView::DoInitialUpdate() {
  BindType(MakeTypeConfig());
  const QScopedValueRollback<bool> initial(busy_, true);
  VMerovanDataNestedPropSheetView::DoInitialUpdate();
  if (list_ && list_->GetItemCount() > 0 && list_->GetSelectedRows().isEmpty()) SelectAndShowListItem(list_, 0);
  ShowSelected();
  UpdateButtons();
}

int VCTETableView::TypeScope() const { return VComponentTypeDlgData::kScopeElements; }

void VCTETableView::SetModified(bool modified, bool store) {
  // The property messages of this store come back while it runs: they rename rows only.
  {
    const QScopedValueRollback<bool> storing(storing_, true);
    VMerovanDataNestedPropSheetView::SetModified(modified, store);
  }
  // A rename made in the sheet beside the list shows in its row (or tree entry) at once.
  if (store) RenameRows();
}

bool VCTETableView::OnEditAccess() {
  VComponentTypeDlgData* type = TypeData();
  const int command = AccessCommand();
  if (!type || type->IsReadOnly() || !command) return false;
  std::vector<VDialogData*> targets;
  for (VDialogData* d : SelectedData())
    if (d->HasElement()) targets.push_back(d);
  if (targets.empty() || !CanChangeSelection(0, 0)) return false;
  VDataItemSet candidates;
  QHash<QString, VRunnableDlgData*> runnableOf;
  {
    VWspReadAccess read;
    for (const auto& r : type->GetRunnables())
      if (VSmartPtr<VDataItem> item = ItemOf(r.Get())) {
        candidates.insert(item);
        runnableOf.insert(item->GetKey(), r.Get());
      }
  }
  VDataItemSet chosen;
  int use = 0;
  if (!ChooseAccessedObjects(this, candidates, command != ct::kExclusiveAreaAccess, &chosen, &use)) return false;
  // Every chosen runnable with every selected element, written with the type in one change set.
  for (const VSmartPtr<VDataItem>& item : chosen)
    if (VRunnableDlgData* r = item ? runnableOf.value(item->GetKey()) : nullptr)
      for (VDialogData* target : targets) r->SetUsage(target, use);
  if (!InOneChangeSet([&] { return type->Store(true); })) return false;
  // The sheet beside the list shows the uses anew.
  ShowSelectedAnew();
  return true;
}

void VCTETableView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  QMenu menu(this);
  FillContextMenu(&menu);
  // Every entry's state as the table sees it now, submenus too.
  std::function<void(QMenu*)> update = [&](QMenu* m) {
    for (QAction* a : m->actions()) {
      if (a->menu()) update(a->menu());
      else if (!a->isSeparator()) a->setEnabled(IsCommandEnabled(a->data().toInt()));
    }
  };
  update(&menu);
  QAction* chosen = RunPopupMenu(&menu, event->globalPos());
  if (!chosen || !chosen->isEnabled() || chosen->menu()) return;
  try {
    RunCommand(chosen->data().toInt());
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
  }
}

namespace {
// The source under which each table offers its selected element to the other views ("Show In...").
unsigned ShowInSourceOf(int kind) {
  switch (kind) {
    case os::kind::kRunnable: return 4;
    case os::kind::kExclusiveArea: return 5;
    case os::kind::kInterRunnableVariable: return 6;
    case os::kind::kCalibrationParameter: return 7;
    case os::kind::kPerInstanceMemory: return 9;
    case os::kind::kNvBlockDescriptor: return 10;
    default: return 0;
  }
}
}  // namespace

void VCTETableView::FillContextMenu(QMenu* menu) {
  if (const int command = AccessCommand())
    AddCommand(menu, command, LoadResourceString(command == ct::kExclusiveAreaAccess ? cte_text::kAreaAccess
                                                                                     : cte_text::kVariableAccess));
  if (!menu->isEmpty()) menu->addSeparator();
  // "Show In..." of the selected element: the other views that show it (none selected: nothing
  // to show).
  VMenu showIn;
  showIn.AppendCommand(cmd::kShowInPlaceholder, LoadResourceString(cte_text::kShowIn));
  if (VSmartPtr<VCommandItem> item = SelectedRowsItem())
    item->ExpandShowInMenu(&showIn, item->GetFirstObject(), ShowInSourceOf(kind_), nullptr);
  FillQtMenu(showIn, menu);
  menu->addSeparator();
  AddCommand(menu, int(cmd::kCopy), LoadResourceString(cte_text::kCopy));
  AddCommand(menu, int(cmd::kPaste), LoadResourceString(cte_text::kPaste));
  AddCommand(menu, int(cmd::kDelete), LoadResourceString(cte_text::kDelete));
  menu->addSeparator();
  // Runnables are assigned to functions in a program of the tool family, not in this one.
  if (kind_ == os::kind::kRunnable)
    AddCommand(menu, int(cmd::kAssignToFunction), LoadResourceString(cte_text::kAssignToFunction));
  AddCommand(menu, ct::kAdminData, LoadResourceString(cte_text::kAdminData));
  AddCommand(menu, ct::kProperties, LoadResourceString(cte_text::kProperties));
}

VSmartPtr<VCommandItem> VCTETableView::SelectedRowsItem() const {
  VComponentTypeDlgData* type = TypeData();
  const VSmartPtr<VDataItem> owner =
      type && type->HasElement() ? GetDataManager()->CreateTypedDataItem(type->GetElement().Get()) : nullptr;
  VSelection rows;
  for (VDialogData* d : SelectedData())
    if (d && d->HasElement())
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(d->GetElement().Get())) rows.emplace_back(item, nullptr, owner);
  return rows.empty() ? nullptr : VSmartPtr<VCommandItem>(new VTableRowsCommandItem(rows));
}

bool VCTETableView::IsCommandEnabled(int id) const {
  const int selected = SelectedEntryCount();
  if (id >= kShowInFirst && id <= kShowInLast) return selected >= 1;
  const bool editable = TypeData() && !TypeData()->IsReadOnly();
  if (id == ct::kAdminData) return selected == 1;
  if (id == ct::kProperties) return selected >= 1;
  if (id && id == AccessCommand()) return editable && selected >= 1;
  // As the selection is when the menu opens (the button follows it a moment later).
  if (id == int(cmd::kDelete)) return selected >= 1 && Button(ct::kDelete)->isEnabled();
  if (id == int(cmd::kCopy)) {
    VSmartPtr<VCommandItem> item = SelectedRowsItem();
    return item && item->IsEnabled(unsigned(id));
  }
  // Paste of exactly the copied rows duplicates them beside themselves; other copied elements of
  // the table's kind are copied into the type.
  if (id == int(cmd::kPaste)) {
    VSmartPtr<VCommandItem> item = SelectedRowsItem();
    return editable && ((item && item->CanPasteDuplicate()) || CanPasteAdopted());
  }
  return false;
}

namespace {
VSmartPtr<cte_table_detail::VTableAdoptCommandItem> AdoptItemOf(VComponentTypeDlgData* type, int kind) {
  if (!type || !type->HasElement()) return nullptr;
  VSmartPtr<VDataItem> owner = GetDataManager()->CreateTypedDataItem(type->GetElement().Get());
  return owner ? VSmartPtr<cte_table_detail::VTableAdoptCommandItem>(new cte_table_detail::VTableAdoptCommandItem(owner, kind))
               : nullptr;
}
}  // namespace

bool VCTETableView::CanPasteAdopted() const {
  // Only elements that refer to nothing of their own type are copied into another: an NV block
  // descriptor's blocks, a runnable's events and accesses, a port group's ports would still
  // name the type they were copied from.
  if (kind_ != os::kind::kExclusiveArea && kind_ != os::kind::kInterRunnableVariable &&
      kind_ != os::kind::kCalibrationParameter && kind_ != os::kind::kPerInstanceMemory)
    return false;
  VComponentTypeDlgData* type = TypeData();
  if (!type || type->IsReadOnly()) return false;
  VSmartPtr<cte_table_detail::VTableAdoptCommandItem> item = AdoptItemOf(type, kind_);
  return item && item->CanPaste() && item->HasAdoptable();
}

bool VCTETableView::PasteAdopted() {
  // What the user typed into the shown element goes first.
  if (!CanPasteAdopted() || !CanChangeSelection(0, 0)) return false;
  VSmartPtr<cte_table_detail::VTableAdoptCommandItem> item = AdoptItemOf(TypeData(), kind_);
  if (!item || !item->Execute(unsigned(cmd::kPaste), this)) return false;
  // The type's data, and so the table, take the copies from the model.
  Reload();
  return true;
}

bool VCTETableView::RunCommand(int id) {
  if (id >= kShowInFirst && id <= kShowInLast) {
    VSmartPtr<VCommandItem> item = SelectedRowsItem();
    return item && item->ShowIn(int(ShowInSourceOf(kind_)), unsigned(id), item->GetFirstObject(), nullptr);
  }
  if (id == ct::kAdminData) OnAdminData();
  else if (id == ct::kProperties) OnProperties();
  else if (id && id == AccessCommand()) OnEditAccess();
  else if (id == int(cmd::kDelete)) OnDelete();
  else if (id == int(cmd::kCopy)) {
    // What the user typed into the shown element goes first.
    if (!CanChangeSelection(0, 0)) return true;
    VSmartPtr<VCommandItem> item = SelectedRowsItem();
    if (item && item->IsEnabled(unsigned(id))) item->Execute(unsigned(id), this);
  } else if (id == int(cmd::kPaste)) {
    // A copy of exactly the selected rows is made as the table's Copy makes it, from what the
    // rows hold now; other copied elements of the kind go into the type as the model copies them.
    VSmartPtr<VCommandItem> rows = SelectedRowsItem();
    if (TypeData() && !TypeData()->IsReadOnly() && rows && rows->CanPasteDuplicate())
      OnCopy();
    else
      PasteAdopted();
  } else {
    return false;
  }
  return true;
}

bool VCTETableView::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+C and Ctrl+V in the list are the row menu's Copy and Paste.
  if (event->type() == QEvent::KeyPress && (watched == list_ || watched == tree_)) {
    auto* key = static_cast<QKeyEvent*>(event);
    const int id = key->matches(QKeySequence::Copy) ? int(cmd::kCopy) : key->matches(QKeySequence::Paste) ? int(cmd::kPaste) : 0;
    if (id != 0) {
      if (IsCommandEnabled(id)) RunCommand(id);
      return true;
    }
  }
  return VMerovanDataNestedPropSheetView::eventFilter(watched, event);
}

int VCTETableView::HandleShortcut(int key) {
  if (key != 0) return 0;
  OnNew();
  return 1;
}

void VCTETableView::OnAdminData() {
  const std::vector<VDialogData*> rows = SelectedData();
  VSmartPtr<VDataItem> item = rows.empty() ? nullptr : ItemOf(rows.front());
  if (!item) return;
  VSmartPtr<VOpenInEditorNotifyMessage> m(new VOpenInEditorNotifyMessage(14, 0));
  m->AddCommandItem(item, true);
  Broadcast(m.Get(), false);
}

void VCTETableView::OnProperties() {
  const std::vector<VDialogData*> rows = SelectedData();
  if (rows.empty()) return;
  VSmartPtr<VOpenInEditorNotifyMessage> m(new VOpenInEditorNotifyMessage(16, 0));
  // Every selected row or nothing.
  for (VDialogData* d : rows) {
    VSmartPtr<VDataItem> item = ItemOf(d);
    if (!item) return;
    m->AddCommandItem(item, true);
  }
  Broadcast(m.Get(), false);
}

std::vector<VDialogData*> VCTETableView::SelectedData() const {
  std::vector<VDialogData*> out;
  if (list_) {
    for (int r : list_->GetSelectedRows())
      if (VDialogData* d = RowData(r)) out.push_back(d);
    return out;
  }
  std::set<VDialogData*> chosen;
  for (VTreeEntry* e : tree_->SelectedEntries())
    if (VDialogData* d = EntryData(e)) chosen.insert(d);
  for (VDialogData* d : Elements())
    if (chosen.count(d)) out.push_back(d);
  return out;
}

int VCTETableView::SelectedEntryCount() const {
  return list_ ? int(list_->GetSelectedRows().size()) : int(tree_->SelectedEntries().size());
}

std::vector<int> VCTETableView::SelectedCategoryKinds() const {
  std::vector<int> kinds;
  if (tree_)
    for (VTreeEntry* e : tree_->SelectedEntries())
      if (auto* c = e && e->node ? dynamic_cast<VTNTableCategory*>(e->node.Get()) : nullptr) kinds.push_back(c->ElementKind());
  return kinds;
}

QStringList VCTETableView::CategoryCaptions() const {
  QStringList captions;
  for (const auto& c : categoryNodes_) captions << c->GetCaption();
  return captions;
}

QStringList VCTETableView::CategoryChildNames(int kind) const {
  QStringList names;
  if (VTNTableCategory* c = CategoryOf(kind))
    for (const auto& n : c->Children()) names << n->GetCaption();
  return names;
}

VTNTableCategory* VCTETableView::CategoryOf(int kind) const {
  for (const auto& c : categoryNodes_)
    if (c->ElementKind() == kind) return c.Get();
  return nullptr;
}

VDialogData* VCTETableView::ElementNamed(const QString& name) const {
  for (VDialogData* d : Elements())
    if (d->GetName() == name) return d;
  return nullptr;
}

VDialogData* VCTETableView::EntryData(const VTreeEntry* entry) const {
  auto* node = entry && entry->node ? dynamic_cast<VTNTableElement*>(entry->node.Get()) : nullptr;
  if (!node) return nullptr;
  // The element the node was made for while the type's data still holds it, else the one of its
  // name (the type's data was read again since).
  for (VDialogData* d : Elements())
    if (d == node->Data()) return d;
  return ElementNamed(node->GetCaption());
}

QWidget* VCTETableView::Pane() const { return list_ ? static_cast<QWidget*>(list_) : tree_; }

void VCTETableView::FillTree() {
  // What is open and what is selected stays so where its entries stay.
  const QString expanded = tree_->GetNodeKeysText();
  QStringList selected;
  for (VTreeEntry* e : tree_->SelectedEntries())
    if (e->node) selected << e->node->GetKey();
  categoryNodes_.clear();
  VTreeNodeList roots;
  VComponentTypeDlgData* type = TypeData();
  if (type) {
    const QString typeName = type->GetName();
    VWspReadAccess read;
    for (const VCTETableCategory& c : categories_) {
      VTreeNodeList children;
      for (VDialogData* d : Elements())
        if (ElementKindOf(d) == c.kind) children.push_back(new VTNTableElement(ItemOf(d), d->GetName(), d));
      VSmartPtr<VTNTableCategory> node(new VTNTableCategory(c.kind, c.caption, typeName + c.caption, std::move(children)));
      node->SetDataItem(TypeItem());
      categoryNodes_.push_back(node);
      roots.push_back(VSmartPtr<VTreeNode>(node.Get()));
    }
  }
  const QScopedValueRollback<bool> quiet(busy_, true);
  tree_->SetRootNodes(roots, false);
  // A category that lost its last element loses its entries (the tree merges only children
  // there are).
  VTreeEntryList stale;
  for (const auto& c : tree_->Model()->Root()->children)
    if (auto* node = c->node ? dynamic_cast<VTNTableCategory*>(c->node.Get()) : nullptr; node && node->Children().empty())
      for (const auto& child : c->children) stale.push_back(child.get());
  tree_->RemoveEntries(stale);
  tree_->ApplyNodeKeysText(expanded);
  QStringList kept;
  for (const QString& k : selected)
    if (tree_->FindEntriesByKey(k)) kept << k;
  if (kept.size() != selected.size() || !kept.isEmpty()) tree_->SelectNodesByKeys(kept);
}

void VCTETableView::ShowSelectedAnew() {
  const QScopedValueRollback<bool> quiet(busy_, true);
  ShowNestedSheet(0, nullptr);
  ShowSelected();
}

void VCTETableView::LoadContents(int) {
  FillList();
  UpdateButtons();
}

void VCTETableView::FillList() {
  if (tree_) {
    FillTree();
    return;
  }
  DeselectAllListItems(list_);
  list_->DeleteAllItems();
  if (!TypeData()) return;
  for (VDialogData* d : Elements()) {
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, d->GetName());
    if (list_->GetColumnCount() > 1) list_->InsertOrSetItem(row, 1, RowDetail(d));
    list_->SetItemData(row, QVariant::fromValue(reinterpret_cast<quintptr>(d)));
  }
  list_->ResortIfSortedBy(0);
}

void VCTETableView::AddDetailColumn(const QString& title) {
  list_->InsertColumn(1, title, 160);
  list_->header()->resizeSection(0, 160);
}

VDialogData* VCTETableView::RowData(int row) const {
  if (!list_ || row < 0 || row >= list_->GetItemCount()) return nullptr;
  auto* wanted = reinterpret_cast<VDialogData*>(list_->GetItemData(row).value<quintptr>());
  for (VDialogData* d : Elements())
    if (d == wanted) return d;
  return nullptr;
}

QStringList VCTETableView::RowNames() const {
  QStringList names;
  if (tree_) {
    for (const auto& c : categoryNodes_)
      for (const auto& n : c->Children()) names << n->GetCaption();
    return names;
  }
  for (int r = 0; r < list_->GetItemCount(); ++r) names << list_->GetItemText(r, 0);
  return names;
}

QStringList VCTETableView::TakenNames() const {
  QStringList names;
  if (TypeData())
    for (VDialogData* d : Elements()) names << d->GetName();
  return names;
}

void VCTETableView::UpdateButtons() {
  VComponentTypeDlgData* type = TypeData();
  const bool editable = type && !type->IsReadOnly();
  const std::vector<VDialogData*> rows = SelectedData();
  const bool anyWritable = std::any_of(rows.begin(), rows.end(), [](VDialogData* d) { return !d->IsReadOnly(); });
  Button(ct::kNew)->setEnabled(editable);
  Button(ct::kDelete)->setEnabled(editable && anyWritable);
  Button(ct::kCopy)->setEnabled(editable && !rows.empty());
}

void VCTETableView::ShowSelected() {
  // One element alone: its sheet; several entries, a category or nothing: the empty one.
  const std::vector<VDialogData*> rows = SelectedData();
  VDialogData* d = rows.size() == 1 && SelectedEntryCount() == 1 ? rows.front() : nullptr;
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  if (d && shown && shown->GetDlgData().Get() == d) return;
  VWaitCursor wait;
  ShowNestedSheet(d ? 1 : 0, VSmartPtr<VDialogData>(d));
}

bool VCTETableView::CanChangeSelection(int, int) {
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  if (!sheet || !sheet->GetDlgData()) return true;
  // The shown element keeps the user while its input is refused; what it takes is stored with
  // the sheet's next change report.
  return StoreWaitingInput() && sheet->CommitAndValidate() && PassesLeavingCheck();
}

bool VCTETableView::PassesLeavingCheck() {
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  VDialogData* d = sheet ? sheet->GetDlgData().Get() : nullptr;
  if (!d || d->IsReadOnly()) return true;
  int refused = -1;
  {
    VWspReadAccess read;
    refused = d->RefusalOnLeaving();
  }
  if (refused == -1) return true;
  sheet->ActivateControl(refused);
  return false;
}

void VCTETableView::SelectionChanged() {
  saidAtSave_ = nullptr;
  UpdateButtons();
  ShowSelected();
  // The tree form tells nobody of its selection.
  if (busy_ || tree_) return;
  const QList<int> rows = list_->GetSelectedRows();
  if (rows.size() != 1) return;
  if (VSmartPtr<VDataItem> item = ItemOf(RowData(rows.front()))) {
    VSmartPtr<VChangeSelectionNotifyMessage> m(new VChangeSelectionNotifyMessage);
    m->AddItem(item, true);
    Broadcast(m.Get(), false);
  }
}

void VCTETableView::SelectedItemClicked() {}

bool VCTETableView::SelectRow(const QString& name) {
  if (!CanChangeSelection(0, 0)) return false;
  if (tree_) return SelectEntries({}, {name});
  if (!SelectOnlyRowNamed(list_, name)) return false;
  SelectionChanged();
  return true;
}

VSmartPtr<VDataItem> VCTETableView::ItemOf(VDialogData* data) const {
  if (!data || !data->HasElement()) return nullptr;
  VWspReadAccess read;
  return GetDataManager()->CreateTypedDataItem(data->GetElement().Get());
}

VSmartPtr<VDataItem> VCTETableView::TypeItem() const { return ItemOf(type_.Get()); }

VSmartPtr<VDataItem> VCTETableView::GetSelectedItem() {
  if (tree_) {
    const std::vector<VDialogData*> rows = SelectedData();
    return rows.empty() ? nullptr : ItemOf(rows.front());
  }
  return ItemOf(RowData(list_->GetFirstSelectedRow()));
}

bool VCTETableView::SelectEntries(const std::vector<int>& categoryKinds, const QStringList& names) {
  if (!tree_) return false;
  QStringList keys;
  for (int kind : categoryKinds)
    if (VTNTableCategory* c = CategoryOf(kind)) keys << c->GetKey();
  for (const QString& name : names) {
    VDialogData* d = ElementNamed(name);
    VTNTableCategory* c = d ? CategoryOf(ElementKindOf(d)) : nullptr;
    if (!c) return false;
    // Its category opens, so that its entry is there to select.
    tree_->ExpandEntryByKey(c->GetKey(), false);
    for (const auto& n : c->Children())
      if (n->GetCaption() == name) keys << n->GetKey();
  }
  const bool all = tree_->SelectNodesByKeys(keys);
  if (!keys.isEmpty())
    if (const auto* set = tree_->FindEntriesByKey(keys.back()); set && !set->isEmpty())
      tree_->scrollTo(tree_->Model()->IndexOf(set->front()));
  return all && keys.size() == int(categoryKinds.size() + names.size());
}

bool VCTETableView::OnSelChanging(const VTreeEntryList&, const VTreeEntryList&, bool programmatic) {
  // A change the view makes itself has asked already.
  return (programmatic && busy_) || CanChangeSelection(0, 0);
}

void VCTETableView::OnSelChanged(const VTreeEntryList& before, const VTreeEntryList& after, bool) {
  if (before.size() == 1 && before == after) return;
  SelectionChanged();
}

void VCTETableView::Broadcast(VNotifyMessage* message, bool asSender) {
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(asSender ? VSmartPtr<VIListener>(this) : VSmartPtr<VIListener>(),
                                VSmartPtr<VIMessage>(message));
}

bool VCTETableView::InOneChangeSet(const std::function<bool()>& writes, const bool* cancelled) {
  const QScopedValueRollback<bool> storing(storing_, true);
  QString why;
  const bool done = WriteInOneChangeSet(writes, &why);
  if (done) return true;
  // A command the user called off is no failure to report.
  if (type_ && !(cancelled && *cancelled && why.isEmpty()))
    ShowErrorMessage(dlg_text::kStoreFailed,
                     {type_->GetKindCaption(), why.isEmpty() ? LoadResourceString(dlg_text::kStoreRefused) : why});
  // What the dialog data took in is no longer what the model holds.
  Reload();
  return false;
}

QString VCTETableView::CreateElement(const QString& base) {
  VComponentTypeDlgData* type = TypeData();
  if (!type || type->IsReadOnly()) return {};
  if (!CanChangeSelection(0, 0)) return {};
  const QString name = MakeUniqueName(TakenNames(), base);
  if (name.isEmpty()) return {};
  VSmartPtr<VDialogData> element = MakeElement(type);
  if (!element) return {};
  element->SetName(name);
  Enter(type, element.Get());
  PrepareNew(element.Get());
  if (!InOneChangeSet([&] { return element->Store(true) && CompleteNew(element.Get()); })) return {};
  VSmartPtr<VDataItem> item = ItemOf(element.Get());
  FillList();
  SelectRow(name);
  // The sheet beside the list takes the new element as a change of its own: what its checks
  // refuse is said now, with the focus on the control; the element stays made. What waits until
  // the user leaves the element (an untyped variable's or parameter's data type) is said then.
  VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
  if (sheet && sheet->GetPageCount() > 0) sheet->SetActivePage(0);
  SetModified(true, true);
  const bool refused = IsModified();
  // Announced once the change set is in the model.
  if (item) {
    VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
    m->AddItem(item, true);
    Broadcast(m.Get(), true);
  }
  // The user names the new element first: its Name field has the keys, the name selected.
  if (!refused && !(sheet && sheet == GetCurrentNestedSheet() && sheet->ActivateControl(name_page_ctl::kNameEdit))) Pane()->setFocus();
  return name;
}

void VCTETableView::OnNew() { CreateElement(base_); }

void VCTETableView::OnDelete() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || type->IsReadOnly() || SelectedData().empty()) return;
  const VSmartPtr<VDataItem> typeItem = TypeItem();
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  VSmartPtr<VPreDeleteNotifyMessage> preDelete(new VPreDeleteNotifyMessage);
  // The element shown goes with its input.
  ShowNestedSheet(0, nullptr);
  bool any = false;
  bool refused = false;
  const auto mayDelete = [&](VDialogData* d) {
    if (!d || d->IsReadOnly() || refused) return false;
    // Its uses elsewhere (the events that start a runnable, the accesses of an area) go with it
    // when the user agrees; otherwise nothing of the command is written.
    if (d->HasElement() && !VDialogData::ClearReferrersForDelete(d->GetElement().Get())) {
      refused = true;
      return false;
    }
    return true;
  };
  const auto onDelete = [&](VDialogData* d) {
    if (!d) return;
    if (VSmartPtr<VDataItem> item = ItemOf(d)) {
      deleted->AddDeletedItem(item, typeItem);
      preDelete->AddChildItem(item, typeItem);
    }
    Remove(type, d);
    any = true;
  };
  const bool done = InOneChangeSet([&] {
    if (list_) {
      list_->DeleteSelectedItems([&](int row) { return mayDelete(RowData(row)); },
                                 [&](int row) { onDelete(RowData(row)); });
    } else {
      for (VDialogData* d : SelectedData())
        if (mayDelete(d)) onDelete(d);
    }
    return !refused && any && type->Store(true);
  }, &refused);
  if (!done) return;
  if (tree_) FillTree();
  Broadcast(preDelete.Get(), false);
  Broadcast(deleted.Get(), true);
  UpdateButtons();
  Pane()->setFocus();
}

void VCTETableView::OnCopy() {
  VComponentTypeDlgData* type = TypeData();
  const std::vector<VDialogData*> rows = SelectedData();
  if (!type || type->IsReadOnly() || rows.empty()) return;
  // A copy of the shown element copies what the user typed into it.
  if (!CanChangeSelection(0, 0)) return;
  std::vector<VSmartPtr<VDialogData>> copies;
  QString first;
  const bool done = InOneChangeSet([&] {
    for (VDialogData* source : rows) {
      const QString name = MakeUniqueName(TakenNames(), source->GetName());
      if (name.isEmpty()) continue;
      VSmartPtr<VDialogData> copy = CopyOf(type, source);
      if (!copy) continue;
      copy->SetName(name);
      Enter(type, copy.Get());
      if (!copy->Store(true)) return false;
      copies.push_back(copy);
      if (first.isEmpty()) first = name;
    }
    return !copies.empty();
  });
  if (!done) return;
  VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
  for (const auto& c : copies)
    if (VSmartPtr<VDataItem> item = ItemOf(c.Get())) m->AddItem(item, true);
  FillList();
  SelectRow(first);
  Broadcast(m.Get(), true);
  Pane()->setFocus();
}

VSmartPtr<VDialogData> VCTETableView::CopyOf(VComponentTypeDlgData*, VDialogData* source) {
  VSmartPtr<VDialogData> copy = source->Clone();
  if (copy) copy->SetElement(nullptr);
  return copy;
}

void VCTETableView::Reload() {
  SetUpToDate(true);
  if (!type_) return;
  const int keep = list_ ? list_->GetFirstSelectedRow() : 0;
  const QScopedValueRollback<bool> quiet(busy_, true);
  ShowNestedSheet(0, nullptr);
  {
    VWaitCursor wait;
    VWspReadAccess read;
    if (!type_->Load()) return;
  }
  FillList();
  if (list_ && list_->GetItemCount() > 0) SelectAndShowListItem(list_, std::clamp(keep, 0, list_->GetItemCount() - 1));
  ShowSelected();
  UpdateButtons();
}

void VCTETableView::Refresh(QWidget*, int, QObject*) {
  if (!IsInitialised()) return;
  // A view the strip keeps for another type, or for the same type seen through another
  // prototype, takes that type's data.
  const VSmartPtr<VDialogConfig> fresh = MakeTypeConfig();
  const auto objectOf = [](const VSmartPtr<VDataItem>& item) {
    return item ? vmodel::Key(ComPtr<IElement>(item->GetObject()).Get()) : QString();
  };
  const VSmartPtr<VDialogConfig> bound = type_ ? type_->GetConfig() : nullptr;
  if (fresh && (!bound || objectOf(bound->GetObject()) != objectOf(fresh->GetObject()) ||
                objectOf(bound->GetOwner()) != objectOf(fresh->GetOwner()))) {
    const QScopedValueRollback<bool> quiet(busy_, true);
    ShowNestedSheet(0, nullptr);
    BindType(fresh);
  }
  Reload();
}

void VCTETableView::RenameRows() {
  if (tree_) {
    FillTree();
    return;
  }
  for (int r = 0; r < list_->GetItemCount(); ++r)
    if (VDialogData* d = RowData(r); d && list_->GetItemText(r, 0) != d->GetName()) list_->SetItemTextAndImage(r, 0, d->GetName());
  list_->ResortIfSortedBy(0);
}

void VCTETableView::OnNotify(const VSmartPtr<VIListener>& sender, const VSmartPtr<VIMessage>& message) {
  if (!message || IsMuted() || !type_ || !type_->HasElement()) return;
  if (sender.Get() == static_cast<VIListener*>(this)) return;
  auto* m = dynamic_cast<VNotifyMessage*>(message.Get());
  const int typeId = message->GetTypeId();
  IElement* shown = type_->GetElement().Get();
  bool refresh = false;
  bool renamed = false;
  if (auto* save = dynamic_cast<VSaveNotifyMessage*>(message.Get())) {
    // A save of the workspace is a leave of the shown element: what it still lacks is said, once
    // for the element (a save tells its editors more than once).
    VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet();
    VSmartPtr<VDialogData> shown = sheet ? sheet->GetDlgData() : nullptr;
    if (save->GetValue() && isVisible() && shown && shown != saidAtSave_ && !PassesLeavingCheck()) saidAtSave_ = shown;
    return;
  }
  if (typeId == VRefreshNotifyMessage().GetTypeId()) {
    refresh = true;
  } else if (m && (typeId == VCreateNotifyMessage().GetTypeId() || typeId == VDeleteNotifyMessage().GetTypeId() ||
                   (typeId >= 101 && typeId <= 149))) {
    const bool created = typeId == VCreateNotifyMessage().GetTypeId();
    const bool deleted = typeId == VDeleteNotifyMessage().GetTypeId();
    VWspReadAccess read;
    for (const auto& [key, info] : m->GetItems()) {
      VDataItem* item = info ? info->item.Get() : nullptr;
      if (!item) continue;
      ComPtr<IElement> object = deleted ? nullptr : item->GetObject();
      if (deleted) {
        // The type itself went: nothing stays to show.
        if (item->GetKey() == vmodel::Key(shown)) refresh = true;
        continue;
      }
      if (!object) continue;
      const int kind = ItemKind(item);
      if (kind == os::kind::kComponentType || bo::Answers<os::IComponentType>(object.Get())) {
        if (!created && SameElement(object.Get(), shown)) refresh = true;
        continue;
      }
      if (!SameElement(OwningType(object.Get()).Get(), shown)) continue;
      if (created) {
        if (IsElementKind(kind)) refresh = true;
      } else if (IsElementKind(kind)) {
        // A rename made in the sheet beside the list shows in its row; a change made elsewhere
        // reads the element again.
        // The view's own store renames its row; a change made elsewhere reads the type again.
        if (storing_) renamed = true;
        else refresh = true;
      }
      if (refresh) break;
    }
  } else if (auto* select = dynamic_cast<VSelectItemNotifyMessage*>(message.Get())) {
    // Select items: the named element of this table becomes the only selected row.
    if (select->GetTabInfo().extra != selectView_ || select->GetItems().empty()) return;
    const VSmartPtr<VMessageInfo> first = select->FirstPayload();
    if (first && first->item) SelectRow(first->item->GetName(false));
    return;
  }
  if (renamed && !refresh) RenameRows();
  if (!refresh) return;
  if (IsActive() || isVisible()) Reload();
  else SetUpToDate(false);
}
