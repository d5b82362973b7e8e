#include "editors/component_tables/cte_table_views.h"

#include "dialogs/nvblocks/nv_block_descriptor_data.h"
#include "dialogs/nvblocks/nv_ports_assistant.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/nvblocks/nv_strings.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <set>
#include <tuple>

#include "app/application.h"
#include "core/bo/model_access.h"
#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/dialog_strings.h"
#include "core/object/data_item_kinds.h"
#include "dialogs/property_sheet.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/sent_data_access.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/select_dialog.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "editors/component_type/cte_views.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/unique_names.h"
#include "util/output_messages.h"
#include "platform/gui/popup_menu.h"
#include "editors/component_tables/cte_table_strings.h"
#include "core/bo/short_names.h"
#include "dialogs/ports/server_runnables.h"
#include "dialogs/runnables/runnable_strings.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace os = mr::objsrv;
namespace ct = cte_table;

namespace {

// The splitter's page strip beside the view: it knows the type shown (a prototype's type in the
// structure explorer).
VCTEPageStrip* TableStripOf(QWidget* view) {
  auto* splitter = view ? qobject_cast<VSplitterWndEx*>(view->parentWidget()) : nullptr;
  return splitter ? qobject_cast<VCTEPageStrip*>(splitter->GetExistingPane(0)) : nullptr;
}

template <class T>
std::vector<VDialogData*> Pointers(const std::vector<VSmartPtr<T>>& list) {
  std::vector<VDialogData*> out;
  for (const auto& e : list) out.push_back(e.Get());
  return out;
}

// The kind of a message item's object, -1 without one.
int ItemKind(VDataItem* item) {
  ComPtr<IElement> e = item ? item->GetObject() : nullptr;
  return e ? vmodel::TypeId(e.Get()) : -1;
}

// The component type that holds an element of a table (its nearest owner that is one).
ComPtr<IElement> OwningType(IElement* element) {
  ComPtr<IElement> e = element;
  while (e) {
    if (bo::Answers<os::IComponentType>(e.Get())) return e;
    ComPtr<IElement> parent;
    if (FAILED(e->GetParent(&parent))) return nullptr;
    e = parent;
  }
  return nullptr;
}

bool SameElement(IElement* a, IElement* b) { return a && b && vmodel::Key(a) == vmodel::Key(b); }

// The server's description of a failed call.
QString FailureOf(HRESULT hr) {
  const mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  return info.present && !info.description.isEmpty() ? info.description : mr::com::HResultText(hr);
}

}  // namespace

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

namespace {
constexpr int kCategoryNode = 19, kElementNode = 20;
constexpr int kImageFilled = 77, kImageEmpty = 78;
}  // namespace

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
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  VDataItemSelectDlg select(this, &candidates, config);
  select.SetTitle(QStringLiteral("Select Objects"));
  if (select.DoModal() != IDOK || select.GetResult().empty()) return false;
  int use = 0;
  if (command == ct::kExclusiveAreaAccess) {
    VSelectEAAccessModeDlg mode(this);
    if (mode.DoModal() != IDOK) return false;
    use = VSelectEAAccessModeDlg::UsageOfMode(mode.mode);
  } else {
    VSelectIRVAccessModeDlg mode(this);
    if (mode.DoModal() != IDOK) return false;
    use = mode.mode;
  }
  // Every chosen runnable with every selected element, written with the type in one change set.
  for (const VSmartPtr<VDataItem>& chosen : select.GetResult())
    if (VRunnableDlgData* r = chosen ? runnableOf.value(chosen->GetKey()) : nullptr)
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
QAction* AddCommand(QMenu* menu, int id, const QString& text) {
  QAction* a = menu->addAction(text);
  a->setData(id);
  return a;
}
}  // namespace

void VCTETableView::FillContextMenu(QMenu* menu) {
  if (const int command = AccessCommand())
    AddCommand(menu, command, LoadResourceString(command == ct::kExclusiveAreaAccess ? cte_text::kAreaAccess
                                                                                     : cte_text::kVariableAccess));
  if (!menu->isEmpty()) menu->addSeparator();
  AddCommand(menu, int(cmd::kCopy), LoadResourceString(cte_text::kCopy));
  AddCommand(menu, int(cmd::kPaste), LoadResourceString(cte_text::kPaste));
  AddCommand(menu, int(cmd::kDelete), LoadResourceString(cte_text::kDelete));
  menu->addSeparator();
  AddCommand(menu, ct::kAdminData, LoadResourceString(cte_text::kAdminData));
  AddCommand(menu, ct::kProperties, LoadResourceString(cte_text::kProperties));
}

namespace {
// The selected rows of a table: the generic commands of their elements; the table builds the menu.
class VTableRowsCommandItem : public VCommandItem {
 public:
  using VCommandItem::VCommandItem;
  bool BuildContextMenu(VMenu*) override { return true; }
};
}  // namespace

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
  const bool editable = TypeData() && !TypeData()->IsReadOnly();
  if (id == ct::kAdminData) return selected == 1;
  if (id == ct::kProperties) return selected >= 1;
  if (id && id == AccessCommand()) return editable && selected >= 1;
  if (id == int(cmd::kDelete)) return Button(ct::kDelete)->isEnabled();
  if (id == int(cmd::kCopy)) {
    VSmartPtr<VCommandItem> item = SelectedRowsItem();
    return item && item->IsEnabled(unsigned(id));
  }
  // Paste of exactly the copied rows duplicates them beside themselves; the table takes nothing
  // else from the clipboard.
  if (id == int(cmd::kPaste)) {
    VSmartPtr<VCommandItem> item = SelectedRowsItem();
    return editable && item && item->CanPasteDuplicate();
  }
  return false;
}

bool VCTETableView::RunCommand(int id) {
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
    // The copies are made as the table's Copy makes them, from what the rows hold now.
    if (IsCommandEnabled(id)) OnCopy();
  } else {
    return false;
  }
  return true;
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
  return sheet->CommitAndValidate();
}

void VCTETableView::SelectionChanged() {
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
  const int row = FindListItemByText(list_, name);
  if (row < 0) return false;
  DeselectAllListItems(list_);
  SelectAndShowListItem(list_, row);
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
  ComPtr<os::IModel> model = GetDataManager()->GetModel();
  os::ChangeSetScope set(model.Get());
  QString why;
  bool done = false;
  try {
    VWspReadAccess access;
    done = set.IsOpen() && writes();
    if (done) {
      const HRESULT hr = set.Commit();
      if (FAILED(hr)) {
        done = false;
        why = FailureOf(hr);
      }
    }
  } catch (const mr::com::ComError& e) {
    done = false;
    why = e.ErrorMessage();
  } catch (const std::exception& e) {
    done = false;
    why = QString::fromUtf8(e.what());
  }
  if (done) return true;
  set.Revert();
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
  if (VMerovanDataNestedPropSheet* sheet = GetCurrentNestedSheet(); sheet && sheet->GetPageCount() > 0) sheet->SetActivePage(0);
  // Announced once the change set is in the model.
  if (item) {
    VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
    m->AddItem(item, true);
    Broadcast(m.Get(), true);
  }
  Pane()->setFocus();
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
    const VSmartPtr<VMessageInfo> first = select->GetItems().begin()->second;
    if (first && first->item) SelectRow(first->item->GetName(false));
    return;
  }
  if (renamed && !refresh) RenameRows();
  if (!refresh) return;
  if (IsActive() || isVisible()) Reload();
  else SetUpToDate(false);
}

// ---- the members ----

namespace {

// The runnables table's trigger and port access commands: the kind each makes, which of a kind's
// candidates it offers, the flag of the type's ports it needs (-1: a selected runnable) and
// whether an NV block component has it.
enum class Pick { kAll, kQueued, kNonQueued, kRequiredPort, kProvidedPort };
struct RunnableCommand {
  int id;
  const char* text;
  bool trigger;  // in "New Trigger" (else in "New Port Access")
  int kind;      // behaviour::code (-1: the command's own handling)
  Pick pick;
  int flag;      // VCTERunnablesView::Flag, -1 none
  bool nvBlock;  // offered for an NV block component
};
using RV = VCTERunnablesView;
namespace bc = behaviour::code;
constexpr RunnableCommand kRunnableCommands[] = {
    {33805, "Init", true, bc::kInit, Pick::kAll, -1, false},
    {33907, "Background Trigger", true, bc::kBackground, Pick::kAll, -1, false},
    {33806, "Periodic...", true, bc::kTiming, Pick::kAll, -1, true},
    {33807, "On Data Reception...", true, bc::kDataReceived, Pick::kAll, RV::kDataReception, true},
    {33808, "On Data Reception Error...", true, bc::kDataReceiveError, Pick::kAll, RV::kDataReceptionError, false},
    {33809, "On Data Send Completion...", true, bc::kDataSendCompleted, Pick::kAll, RV::kDataSendCompletion, false},
    {33845, "On Data Write Completion...", true, bc::kDataWriteCompleted, Pick::kAll, RV::kDataWriteCompletion, false},
    {33810, "On Operation Invocation...", true, bc::kOperationInvoked, Pick::kAll, RV::kOperationInvocation, true},
    {33811, "On Operation Call Return...", true, bc::kAsyncCallReturns, Pick::kAll, RV::kOperationCallReturn, false},
    {33812, "On Mode Entry...", true, bc::kModeEntry, Pick::kAll, RV::kModeSwitch, true},
    {33813, "On Mode Exit...", true, bc::kModeExit, Pick::kAll, RV::kModeSwitch, true},
    {33906, "On Transition...", true, bc::kModeTransition, Pick::kAll, RV::kModeSwitch, true},
    {33814, "On Mode Switch Acknowledge...", true, bc::kModeSwitchedAck, Pick::kAll, RV::kModeSwitchAck, false},
    {33909, "On Internal Trigger Occurred...", true, bc::kInternalTrigger, Pick::kAll, RV::kInternalTriggerOccurred, false},
    {36586, "On External Triggering Occurred...", true, bc::kExternalTrigger, Pick::kAll, RV::kExternalTriggerOccurred,
     false},
    {33815, "Receive Data (queued)...", false, bc::kExplicitRead, Pick::kQueued, RV::kReceiveQueued, false},
    {33816, "Read Data (non-queued)...", false, bc::kExplicitRead, Pick::kNonQueued, RV::kReadNonQueued, false},
    {33817, "Send Data (queued)...", false, bc::kExplicitWrite, Pick::kQueued, RV::kSendQueued, false},
    {33818, "Write Data (non-queued)...", false, bc::kExplicitWrite, Pick::kNonQueued, RV::kWriteNonQueued, false},
    {33819, "Invoke Operations...", false, bc::kSyncCall, Pick::kAll, RV::kInvokeOperations, false},
    {33820, "Send Mode Switches...", false, bc::kModeSwitch, Pick::kAll, RV::kSendModeSwitch, false},
    {33901, "Read Received Mode...", false, bc::kModeAccess, Pick::kRequiredPort, RV::kReadReceivedMode, false},
    {33903, "Read Sent Mode...", false, bc::kModeAccess, Pick::kProvidedPort, RV::kSendModeSwitch, false},
    {36582, "Raise External Trigger...", false, bc::kExternalTriggering, Pick::kAll, RV::kRaiseExternalTrigger, false},
    {ct::kInternalTriggeringPoint, "Internal Triggering Point...", false, bc::kInternalTriggering, Pick::kAll,
     RV::kInternalTriggeringPointFlag, false},
};

const RunnableCommand* RunnableCommandOf(int id) {
  for (const RunnableCommand& c : kRunnableCommands)
    if (c.id == id) return &c;
  return nullptr;
}

int IntOf(IElement* e, os::Prop p, int fallback = -1) {
  QVariant v;
  return e && SUCCEEDED(e->GetProperty(p, &v)) && !v.isNull() ? v.toInt() : fallback;
}

ComPtr<IElement> RefOf(IElement* e, os::Prop p) {
  ComPtr<IElement> target;
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

VCandidateFilter FilterOf(Pick pick) {
  switch (pick) {
    case Pick::kAll: return {};
    case Pick::kQueued:
    case Pick::kNonQueued:
      return [pick](const VBehaviourCandidate& c) {
        return (IntOf(c.element.Get(), os::Prop::Queued, 0) != 0) == (pick == Pick::kQueued);
      };
    case Pick::kRequiredPort:
    case Pick::kProvidedPort:
      return [pick](const VBehaviourCandidate& c) {
        const int d = IntOf(c.port.Get(), os::Prop::Direction);
        return d == 2 || d == (pick == Pick::kRequiredPort ? 1 : 0);
      };
  }
  return {};
}

}  // namespace

VCTERunnablesView::VCTERunnablesView(QWidget* parent)
    : VCTETableView(os::kind::kRunnable, QStringLiteral("Runnable Entity"), QStringLiteral("Runnable"), 13, parent) {
  setObjectName(QStringLiteral("VCTERunnablesView"));
  newMenu_ = new QMenu(this);
  const std::pair<int, int> entries[] = {{ct::kNewRunnable, cte_text::kNewRunnable},
                                         {ct::kNewServerRunnables, cte_text::kNewServerRunnables},
                                         {ct::kNewInitRunnable, cte_text::kNewInitRunnable}};
  for (const auto& [id, text] : entries) {
    QAction* a = newMenu_->addAction(LoadResourceString(text));
    a->setData(id);
    // The status-bar prompt is the command's own string.
    a->setStatusTip(LoadResourceString(id));
    connect(a, &QAction::triggered, this, [this, id = id] {
      try {
        if (id == ct::kNewRunnable) VCTETableView::OnNew();
        else if (id == ct::kNewServerRunnables) OnCreateServerRunnables();
        else OnNewInitRunnable();
      } catch (const mr::com::ComError& e) {
        ReportComError(e);
      }
    });
  }
  Button(ct::kNew)->setMenu(newMenu_);
  // Two entries are there for every component type: nothing of the type's needed.
  flags_[kInternalTriggeringPointFlag] = flags_[kInternalTriggerOccurred] = true;
  AddNestedSheet(new VRunnableNestedPropSheet(this));
}

void VCTERunnablesView::DoInitialUpdate() {
  VCTETableView::DoInitialUpdate();
  // An NV block component has no init runnable of its own.
  const bool nv = IsNvBlockType();
  for (QAction* a : newMenu_->actions())
    if (a->data().toInt() == ct::kNewInitRunnable) a->setVisible(!nv);
  ScanPorts();
}

void VCTERunnablesView::LoadContents(int reason) {
  VCTETableView::LoadContents(reason);
  ScanPorts();
}

bool VCTERunnablesView::IsNvBlockType() const {
  VComponentTypeDlgData* type = TypeData();
  return type && type->kindCode == component_kind::kNvBlock;
}

void VCTERunnablesView::ScanPorts() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || !type->HasElement()) return;
  VWspReadAccess read;
  const auto set = [this](Flag f) { flags_[f] = true; };
  const std::vector<ComPtr<IElement>> ports = vmodel::Children(type->GetElement().Get(), os::kind::kPortPrototype);
  for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
    IElement* port = it->Get();
    const int direction = IntOf(port, os::Prop::Direction);
    const bool provides = direction == 0 || direction == 2, requires_ = direction == 1 || direction == 2;
    const ComPtr<IElement> iface = RefOf(port, os::Prop::PortInterface);
    if (!iface) continue;
    const int kind = IntOf(iface.Get(), os::Prop::InterfaceKind);
    const auto anySpec = [&](int specKind, os::Prop flag) {
      for (const ComPtr<IElement>& spec : vmodel::Children(port, specKind))
        if (IntOf(spec.Get(), flag, 0) != 0) return true;
      return false;
    };
    if (kind == 2) {
      if (direction == 0) set(kOperationInvocation);
      if (direction == 1) {
        set(kInvokeOperations);
        set(kOperationCallReturn);
      }
      continue;
    }
    if (kind == 6) {
      if (provides) set(kRaiseExternalTrigger);
      if (requires_) set(kExternalTriggerOccurred);
      continue;
    }
    if (kind == 4) {
      if (provides) {
        set(kSendModeSwitch);
        if (!flags_[kModeSwitchAck] && anySpec(os::kind::kModeSwitchComSpec, os::Prop::ModeSwitchAcknowledge))
          set(kModeSwitchAck);
      }
      if (requires_) {
        set(kModeSwitch);
        set(kModeDisabling);
        set(kReadReceivedMode);
      }
    }
    if (kind != 1 && kind != 4 && kind != 5) continue;
    // A mode switch port counts as a sender-receiver one too; an NV data port only receives.
    if (requires_) {
      set(kDataReception);
      if (kind != 5) set(kDataReceptionError);
    }
    if (kind != 5 && direction == 0 && !(flags_[kDataSendCompletion] && flags_[kDataWriteCompletion]) &&
        anySpec(os::kind::kSenderReceiverComSpec, os::Prop::TransmissionAcknowledge)) {
      set(kDataSendCompletion);
      set(kDataWriteCompletion);
    }
    const std::vector<ComPtr<IElement>> elements = vmodel::Children(iface.Get(), os::kind::kDataElement);
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      if (flags_[kReceiveQueued] && flags_[kSendQueued] && flags_[kReadNonQueued] && flags_[kWriteNonQueued]) break;
      if (IntOf(e->Get(), os::Prop::Queued, 0) != 0) {
        if (direction == 1) set(kReceiveQueued);
        if (direction == 0) set(kSendQueued);
      } else {
        if (requires_) set(kReadNonQueued);
        if (provides) set(kWriteNonQueued);
      }
    }
  }
}

std::vector<VRunnableDlgData*> VCTERunnablesView::SelectedRunnables() const {
  std::vector<VRunnableDlgData*> out;
  for (VDialogData* d : SelectedData())
    if (auto* r = dynamic_cast<VRunnableDlgData*>(d); r && r->HasElement()) out.push_back(r);
  return out;
}

void VCTERunnablesView::FillContextMenu(QMenu* menu) {
  const bool nv = IsNvBlockType();
  QMenu* triggers = menu->addMenu(LoadResourceString(cte_text::kNewTrigger));
  QMenu* accesses = nv ? nullptr : menu->addMenu(LoadResourceString(cte_text::kNewPortAccess));
  for (const RunnableCommand& c : kRunnableCommands) {
    if (nv && !c.nvBlock) continue;
    QAction* a = (c.trigger ? triggers : accesses)->addAction(QString::fromLatin1(c.text));
    a->setData(c.id);
  }
  menu->addAction(LoadResourceString(cte_text::kEditModeDisabling))->setData(ct::kEditModeDisabling);
  if (!nv) {
    menu->addAction(LoadResourceString(cte_text::kAreaAccess))->setData(ct::kRunnablesAreaAccess);
    menu->addAction(LoadResourceString(cte_text::kVariableAccess))->setData(ct::kRunnablesVariableAccess);
  }
  VCTETableView::FillContextMenu(menu);
}

bool VCTERunnablesView::IsCommandEnabled(int id) const {
  VComponentTypeDlgData* type = TypeData();
  if (!type) return false;
  const bool writable = !type->IsReadOnly();
  const int selected = int(List()->GetSelectedRows().size());
  const bool nv = IsNvBlockType();
  if (id == ct::kRunnablesAreaAccess || id == ct::kRunnablesVariableAccess) return writable && selected > 0 && !nv;
  if (id == ct::kEditModeDisabling) return writable && flags_[kModeDisabling];
  if (const RunnableCommand* c = RunnableCommandOf(id)) {
    if (!writable || (nv && !c->nvBlock)) return false;
    if (c->flag < 0) return selected > 0;
    if (id == ct::kInternalTriggeringPoint) return flags_[c->flag] && selected == 1;
    return flags_[c->flag];
  }
  return VCTETableView::IsCommandEnabled(id);
}

bool VCTERunnablesView::RunCommand(int id) {
  if (!CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return true;
  switch (id) {
    case ct::kRunnablesAreaAccess: return OnSetRunnablesAccess(false), true;
    case ct::kRunnablesVariableAccess: return OnSetRunnablesAccess(true), true;
    case ct::kEditModeDisabling: return OnEditModeDisabling(), true;
    case ct::kInternalTriggeringPoint: return OnAddInternalTriggeringPoint(), true;
    case 33805: return AddInitOrBackground(false), true;
    case 33907: return AddInitOrBackground(true), true;
    default: break;
  }
  if (RunnableCommandOf(id)) return AddToSelected(id), true;
  return VCTETableView::RunCommand(id);
}

bool VCTERunnablesView::StoreSelected(const std::vector<VRunnableDlgData*>& runnables) {
  VComponentTypeDlgData* type = TypeData();
  if (!type || !InOneChangeSet([&] {
        for (VRunnableDlgData* r : runnables)
          if (!r->Store(true)) return false;
        return true;
      }))
    return false;
  // The runnables' triggers changed: the sheet beside the list and every other view learn it.
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(true));
  for (VRunnableDlgData* r : runnables)
    if (VSmartPtr<VDataItem> item = ItemOf(r)) m->AddPropertyItem(item, true, true);
  ShowSelectedAnew();
  Broadcast(m.Get(), true);
  return true;
}

bool VCTERunnablesView::AddToSelected(int id) {
  const RunnableCommand* c = RunnableCommandOf(id);
  const behaviour::Kind* kind = c ? behaviour::KindOf(c->kind) : nullptr;
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  if (!kind || runnables.empty()) return false;
  if (kind->code == behaviour::code::kTiming) {
    VTimeValueDlg time(LoadResourceString(runnable_text::kTimerCaption), QStringLiteral("Period:"), 0.0, true, this);
    if (time.DoModal() != IDOK) return false;
    for (VRunnableDlgData* r : runnables) r->AddBehaviourPoint(*kind, {})->period = time.Seconds();
    return StoreSelected(runnables);
  }
  if (kind->code == behaviour::code::kExplicitWrite) {
    // Sends: the runnables' sends of the elements with the proposals beside them, whose access
    // kind and wait point the dialog changes.
    VComponentTypeDlgData* type = TypeData();
    VSentDataPortAccessDefDlgData sends(c->pick == Pick::kQueued ? 0 : 1, runnables, type, type && !type->IsReadOnly());
    sends.Load();
    if (sends.CandidateCount() == 0) {
      ShowMessage(cte_text::kAllPortsInUse, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    VSentDataPortAccessDefDlg dialog(&sends, this);
    if (dialog.DoModal() != IDOK) return false;
    return StoreSelected(runnables);
  }
  VBehaviourCandidateDlg dialog(runnables, *kind, this, FilterOf(c->pick));
  if (dialog.CandidateCount() == 0) {
    ShowMessage(cte_text::kAllPortsInUse, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (dialog.DoModal() != IDOK) return false;
  return StoreSelected(runnables);
}

bool VCTERunnablesView::AddInitOrBackground(bool background) {
  const behaviour::Kind* kind = behaviour::KindOf(background ? behaviour::code::kBackground : behaviour::code::kInit);
  std::vector<VRunnableDlgData*> changed;
  for (VRunnableDlgData* r : SelectedRunnables()) {
    // An init event once per runnable; a background event only for a runnable nothing starts yet.
    const auto& triggers = r->GetTriggers();
    const bool has = background ? !triggers.empty()
                                : std::any_of(triggers.begin(), triggers.end(), [](const auto& t) {
                                    return t->GetBehaviourKind().code == behaviour::code::kInit;
                                  });
    if (has) continue;
    QString base;
    {
      VWspReadAccess read;
      base = background ? QStringLiteral("background_event") : MakeDefaultEventName(r->GetElement().Get());
    }
    r->AddBehaviourPoint(*kind, {}, base);
    changed.push_back(r);
  }
  return !changed.empty() && StoreSelected(changed);
}

bool VCTERunnablesView::OnAddTransitionEvent() { return AddToSelected(33906); }

bool VCTERunnablesView::OnAddInternalTriggeringPoint() {
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  if (runnables.size() != 1) return false;
  VRunnableDlgData* r = runnables.front();
  int count = 0;
  for (const auto& p : r->GetAccessPoints())
    if (p->GetBehaviourKind().code == behaviour::code::kInternalTriggering) ++count;
  const QString name = QStringLiteral("InternalTriggeringPoint_%1").arg(count);
  if (RunInternalTriggeringPointSheet(r, name, this) != IDOK) return false;
  return StoreSelected(runnables);
}

bool VCTERunnablesView::OnEditModeDisabling() {
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  std::vector<VBehaviourPointDlgData*> triggers;
  for (VRunnableDlgData* r : runnables)
    for (const auto& t : r->GetTriggers()) triggers.push_back(t.Get());
  bool done = false;
  if (!triggers.empty()) {
    VModeDisablingDependencyDlg dialog(triggers, this);
    done = dialog.DoModal() == IDOK && StoreSelected(runnables);
  }
  // The sheet beside the list shows the triggers as they are, also after Cancel.
  ShowSelectedAnew();
  return done;
}

bool VCTERunnablesView::OnSetRunnablesAccess(bool variables) {
  VComponentTypeDlgData* type = TypeData();
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  if (!type || type->IsReadOnly() || runnables.empty()) return false;
  VDataItemSet candidates;
  QHash<QString, VDialogData*> targetOf;
  {
    VWspReadAccess read;
    const auto add = [&](VDialogData* d) {
      if (VSmartPtr<VDataItem> item = ItemOf(d)) {
        candidates.insert(item);
        targetOf.insert(item->GetKey(), d);
      }
    };
    if (variables)
      for (const auto& v : type->GetInterRunnableVariables()) add(v.Get());
    else
      for (const auto& a : type->GetExclusiveAreas()) add(a.Get());
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  VDataItemSelectDlg select(this, &candidates, config);
  select.SetTitle(QStringLiteral("Select Objects"));
  if (select.DoModal() != IDOK || select.GetResult().empty()) return false;
  int use = 0;
  if (variables) {
    VSelectIRVAccessModeDlg mode(this);
    if (mode.DoModal() != IDOK) return false;
    use = mode.mode;
  } else {
    VSelectEAAccessModeDlg mode(this);
    if (mode.DoModal() != IDOK) return false;
    use = VSelectEAAccessModeDlg::UsageOfMode(mode.mode);
  }
  for (VRunnableDlgData* r : runnables)
    for (const VSmartPtr<VDataItem>& chosen : select.GetResult())
      if (VDialogData* target = chosen ? targetOf.value(chosen->GetKey()) : nullptr) r->SetUsage(target, use);
  if (!InOneChangeSet([&] { return type->Store(true); })) return false;
  ShowSelectedAnew();
  return true;
}

void VCTERunnablesView::OnNew() {
  // "New" only drops down its menu; its first entry makes a plain runnable.
  VCTETableView::OnNew();
}

int VCTERunnablesView::HandleShortcut(int key) {
  if (key != 0) return 0;
  OpenNewMenu();
  return 1;
}

void VCTERunnablesView::OpenNewMenu() {
  QPushButton* button = Button(ct::kNew);
  if (!button || !List()) return;
  button->setFocus();
  if (QAction* chosen = RunPopupMenu(newMenu_, button->mapToGlobal(button->rect().center())); chosen && !chosen->isEnabled())
    return;
}

void VCTERunnablesView::OnCreateServerRunnables() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || !type->HasElement()) return;
  if (!CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return;
  // The creation announces the new runnables; this table reads the type again on it.
  if (!ChooseAndCreateServerRunnables(type->GetElement().Get(), this)) return;
  Reload();
  List()->setFocus();
}

void VCTERunnablesView::OnNewInitRunnable() {
  VComponentTypeDlgData* type = TypeData();
  if (!type) return;
  const QScopedValueRollback<bool> init(initRunnable_, true);
  CreateElement(type->GetName() + QStringLiteral("_Init"));
}

std::vector<VDialogData*> VCTERunnablesView::Elements() const {
  return TypeData() ? Pointers(TypeData()->GetRunnables()) : std::vector<VDialogData*>();
}

VSmartPtr<VDialogData> VCTERunnablesView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type, nullptr));
  r->Load(false);
  return VSmartPtr<VDialogData>(r.Get());
}

bool VCTERunnablesView::CompleteNew(VDialogData* element) {
  auto* r = dynamic_cast<VRunnableDlgData*>(element);
  if (!initRunnable_ || !r || !r->HasElement()) return true;
  // The init runnable's event, named after the stored runnable.
  const behaviour::Kind* init = behaviour::KindOf(behaviour::code::kInit);
  r->AddBehaviourPoint(*init, {}, MakeDefaultEventName(r->GetElement().Get()));
  return r->Store(true);
}

VSmartPtr<VDialogData> VCTERunnablesView::CopyOf(VComponentTypeDlgData* type, VDialogData* source) {
  // A new runnable with the source's settings and a new trigger or point for each of the
  // source's: the copy starts and accesses what the source does, and the source keeps its own.
  auto* from = dynamic_cast<VRunnableDlgData*>(source);
  if (!from) return nullptr;
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type, nullptr));
  r->Load(false);
  r->concurrent = from->concurrent.Get();
  r->minimumStartInterval = from->minimumStartInterval.Get();
  for (const auto* list : {&from->GetTriggers(), &from->GetAccessPoints()})
    for (const auto& p : *list) {
      VBehaviourPointDlgData* made = r->AddBehaviourPoint(p->GetBehaviourKind(), p->GetTarget());
      if (!made) continue;
      made->period = p->period.Get();
      made->timeout = p->timeout.Get();
      made->implementationPolicy.Set(p->implementationPolicy.Get());
      made->reasonSymbol = p->reasonSymbol.Get();
      made->bitPosition.Set(p->bitPosition.Get());
      made->SetDisabledModes(p->GetDisabledModes());
    }
  return VSmartPtr<VDialogData>(r.Get());
}

void VCTERunnablesView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* r = dynamic_cast<VRunnableDlgData*>(e)) type->AddRunnable(r);
}
void VCTERunnablesView::Remove(VComponentTypeDlgData* type, VDialogData* e) { type->RemoveRunnable(e); }

// ---- the plain lists ----

namespace {

template <class Data, auto Get, auto Add, auto Drop, bool Typed>
constexpr VCTEListTableView::ElementList kElementList = {
    [](const VComponentTypeDlgData& type) { return Pointers((type.*Get)()); },
    [](VComponentTypeDlgData* type) {
      VSmartPtr<VDialogData> d(new Data(type, nullptr));
      d->Load(false);
      return d;
    },
    [](VComponentTypeDlgData* type, VDialogData* e) {
      if (auto* d = dynamic_cast<Data*>(e)) (type->*Add)(d);
    },
    [](VComponentTypeDlgData* type, VDialogData* e) { (type->*Drop)(e); },
    Typed};

using CT = VComponentTypeDlgData;
constexpr const auto& kAreaList =
    kElementList<VExclusiveAreaDlgData, &CT::GetExclusiveAreas, &CT::AddExclusiveArea, &CT::RemoveExclusiveArea, false>;
constexpr const auto& kVariableList = kElementList<VInterRunnableVarDlgData, &CT::GetInterRunnableVariables,
                                                   &CT::AddInterRunnableVariable, &CT::RemoveInterRunnableVariable, true>;
constexpr const auto& kParameterList = kElementList<VCalibrationParameterDlgData, &CT::GetCalibrationParameters,
                                                    &CT::AddCalibrationParameter, &CT::RemoveCalibrationParameter, true>;
constexpr const auto& kMemoryList = kElementList<VPerInstanceMemoryDlgData, &CT::GetPerInstanceMemories,
                                                 &CT::AddPerInstanceMemory, &CT::RemovePerInstanceMemory, true>;
constexpr const auto& kNvBlockList = kElementList<VNVBlockDescriptorDlgData, &CT::GetNVBlockDescriptors,
                                                  &CT::AddNVBlockDescriptor, &CT::RemoveNVBlockDescriptor, false>;

}  // namespace

std::vector<VDialogData*> VCTEListTableView::Elements() const {
  return TypeData() ? elementList_.elements(*TypeData()) : std::vector<VDialogData*>();
}
VSmartPtr<VDialogData> VCTEListTableView::MakeElement(VComponentTypeDlgData* type) { return elementList_.make(type); }
void VCTEListTableView::Enter(VComponentTypeDlgData* type, VDialogData* e) { elementList_.enter(type, e); }
void VCTEListTableView::Remove(VComponentTypeDlgData* type, VDialogData* e) { elementList_.remove(type, e); }
void VCTEListTableView::PrepareNew(VDialogData* e) {
  if (!elementList_.typed) return;
  if (auto* typed = dynamic_cast<VTypedElementDlgData*>(e)) typed->SetDataType(DefaultDataType());
}

VCTEExclusiveAreaView::VCTEExclusiveAreaView(QWidget* parent)
    : VCTEListTableView(kAreaList, os::kind::kExclusiveArea, QStringLiteral("Exclusive Area"),
                        QStringLiteral("ExclusiveArea"), 18, parent) {
  setObjectName(QStringLiteral("VCTEExclusiveAreaView"));
  AddNestedSheet(new VRunnableUsesNestedPropSheet(this, false));
}

VCTEInterRunnableVarsView::VCTEInterRunnableVarsView(QWidget* parent)
    : VCTEListTableView(kVariableList, os::kind::kInterRunnableVariable, QStringLiteral("Inter-Runnable Variable"),
                        QStringLiteral("InterRunnableVariable"), 19, parent) {
  setObjectName(QStringLiteral("VCTEInterRunnableVarsView"));
  AddNestedSheet(new VRunnableUsesNestedPropSheet(this, true));
}

VCTECalibrationParametersView::VCTECalibrationParametersView(QWidget* parent)
    : VCTEListTableView(kParameterList, os::kind::kCalibrationParameter, QStringLiteral("Calibration Parameter"),
                        QStringLiteral("CalibrationParameter"), 17, parent) {
  setObjectName(QStringLiteral("VCTECalibrationParametersView"));
  AddNestedSheet(new VCalibrationParameterNestedPropSheet(this));
}

VCTEPerInstanceMemoriesView::VCTEPerInstanceMemoriesView(QWidget* parent)
    : VCTEListTableView(kMemoryList, os::kind::kPerInstanceMemory, QStringLiteral("Per-Instance Memory"),
                        QStringLiteral("PerInstanceMemory"), 14, parent) {
  setObjectName(QStringLiteral("VCTEPerInstanceMemoriesView"));
  AddNestedSheet(new VPerInstanceMemoryNestedPropSheet(this));
}

VCTENVBlockView::VCTENVBlockView(QWidget* parent)
    : VCTEListTableView(kNvBlockList, os::kind::kNvBlockDescriptor, LoadResourceString(nv_text::kDescriptorColumn),
                        QStringLiteral("NVBlockDescriptor"), 16, parent) {
  setObjectName(QStringLiteral("VCTENVBlockView"));
  AddNestedSheet(new VNVBlockDescriptorNestedPropSheet(this));
}

void VCTENVBlockView::PrepareNew(VDialogData* e) {
  auto* d = dynamic_cast<VNVBlockDescriptorDlgData*>(e);
  if (!d) return;
  d->NameNewBlocks();
  d->ramDataType.SetElement(DefaultDataType().Get());
}

void VCTENVBlockView::FillContextMenu(QMenu* menu) {
  AddCommand(menu, nv_assistant::kCommand, LoadResourceString(nv_assistant::kCommand));
  menu->addSeparator();
  VCTEListTableView::FillContextMenu(menu);
}

bool VCTENVBlockView::IsCommandEnabled(int id) const {
  if (id == nv_assistant::kCommand) return TypeData() && !TypeData()->IsReadOnly();
  return VCTEListTableView::IsCommandEnabled(id);
}

bool VCTENVBlockView::RunCommand(int id) {
  if (id != nv_assistant::kCommand) return VCTEListTableView::RunCommand(id);
  OnCreateFromPorts();
  return true;
}

void VCTENVBlockView::OnCreateFromPorts() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || type->IsReadOnly() || !CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return;
  VDataSelectNvPortsForBlockAssistentDlg dialog(type, this);
  if (dialog.DoModal() != IDOK || dialog.Created().empty()) return;
  VSmartPtr<VCreateNotifyMessage> created(new VCreateNotifyMessage);
  for (const auto& d : dialog.Created())
    if (VSmartPtr<VDataItem> item = ItemOf(d.Get())) created->AddItem(item, true);
  const QString first = dialog.Created().front()->GetName();
  Reload();
  SelectRow(first);
  Broadcast(created.Get(), true);
}

void RegisterComponentTableViews() {
  SetViewFactory(QStringLiteral("VCTENVBlockView"), [](QWidget* p) -> QWidget* { return new VCTENVBlockView(p); });
  SetViewFactory(QStringLiteral("VCTERunnablesView"), [](QWidget* p) -> QWidget* { return new VCTERunnablesView(p); });
  SetViewFactory(QStringLiteral("VCTEExclusiveAreaView"), [](QWidget* p) -> QWidget* { return new VCTEExclusiveAreaView(p); });
  SetViewFactory(QStringLiteral("VCTEInterRunnableVarsView"),
                 [](QWidget* p) -> QWidget* { return new VCTEInterRunnableVarsView(p); });
  SetViewFactory(QStringLiteral("VCTECalibrationParametersView"),
                 [](QWidget* p) -> QWidget* { return new VCTECalibrationParametersView(p); });
  SetViewFactory(QStringLiteral("VCTEPerInstanceMemoriesView"),
                 [](QWidget* p) -> QWidget* { return new VCTEPerInstanceMemoriesView(p); });
}
