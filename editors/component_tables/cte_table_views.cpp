#include "editors/component_tables/cte_table_views.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "app/application.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/dialog_strings.h"
#include "core/object/data_item_kinds.h"
#include "dialogs/property_sheet.h"
#include "dialogs/runnables/behaviour_dialogs.h"
#include "dialogs/runnables/runnable_data.h"
#include "dialogs/select_dialog.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "editors/cte_views.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_doc.h"
#include "util/unique_names.h"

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

VCTETableView::VCTETableView(int kind, const QString& title, const QString& base, int selectView, QWidget* parent)
    : VMerovanDataNestedPropSheetView(parent), kind_(kind), title_(title), base_(base), selectView_(selectView) {
  list_ = new VSelectionNotifyListCtrl(this, this);
  list_->setObjectName(QStringLiteral("8535"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->InsertColumn(0, title_, 200);
  list_->AttachSortHeader();
  list_->header()->setStretchLastSection(true);
  // Sorted by name; a click on the header turns the order round.
  list_->sortingSwitch = 1;
  list_->SortByColumn(0, true);
  buttons_ = new QWidget(this);
  auto* row = new QHBoxLayout(buttons_);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(12);
  for (const auto& [id, text] : {std::pair{ct::kNew, "New"}, std::pair{ct::kDelete, "Delete"}, std::pair{ct::kCopy, "Copy"}}) {
    auto* b = new QPushButton(QString::fromLatin1(text), buttons_);
    b->setObjectName(QString::number(id));
    row->addWidget(b);
  }
  row->addStretch(1);
  connect(Button(ct::kNew), &QPushButton::clicked, this, [this] { OnNew(); });
  connect(Button(ct::kDelete), &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(Button(ct::kCopy), &QPushButton::clicked, this, [this] { OnCopy(); });
  // The list with its buttons on the left, the element's sheet on the right; the list keeps its
  // width when the view grows.
  auto* left = new QVBoxLayout;
  left->addWidget(list_, 1);
  left->addWidget(buttons_);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(left, 0);
  layout->addWidget(SheetPlaceholder(), 1);
  list_->setMinimumWidth(buttons_->sizeHint().width());
  // From construction to destruction, so that a hidden table learns that it is out of date.
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VCTETableView::~VCTETableView() { GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this)); }

QPushButton* VCTETableView::Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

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

void VCTETableView::DoInitialUpdate() {
  ComPtr<IElement> type = ShownType();
  if (type) {
    VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(VSmartPtr<VDataItem>(new VComponentTypeDataItem(type.Get())));
    VEditorDoc* doc = GetDocument();
    VARIANT_BOOL ro = VARIANT_FALSE;
    type->GetReadOnly(&ro);
    config->SetEditable(ro == VARIANT_FALSE && !(doc && doc->IsObjectReadOnly()));
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(VSmartPtr<VDialogConfig>(config.Get())));
    data->editScope = VComponentTypeDlgData::kScopeElements;
    VWspReadAccess read;
    if (data->Load()) {
      type_ = VSmartPtr<VDialogData>(data.Get());
      SetElementData(type_);
    }
  }
  const QScopedValueRollback<bool> initial(busy_, true);
  VMerovanDataNestedPropSheetView::DoInitialUpdate();
  if (list_->GetItemCount() > 0 && list_->GetSelectedRows().isEmpty()) SelectAndShowListItem(list_, 0);
  ShowSelected();
  UpdateButtons();
}

void VCTETableView::SetModified(bool modified, bool store) {
  // The property messages of this store come back while it runs: they rename rows only.
  const QScopedValueRollback<bool> storing(storing_, true);
  VMerovanDataNestedPropSheetView::SetModified(modified, store);
}

bool VCTETableView::OnEditAccess() {
  VComponentTypeDlgData* type = TypeData();
  const int command = AccessCommand();
  if (!type || type->IsReadOnly() || !command) return false;
  std::vector<VDialogData*> targets;
  for (int r : list_->GetSelectedRows())
    if (VDialogData* d = RowData(r); d && d->HasElement()) targets.push_back(d);
  if (targets.empty() || !CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return false;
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
  const QScopedValueRollback<bool> quiet(busy_, true);
  ShowNestedSheet(0, nullptr);
  ShowSelected();
  return true;
}

void VCTETableView::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  const int command = AccessCommand();
  if (!command) return;
  QMenu menu(this);
  QAction* access = menu.addAction(command == ct::kExclusiveAreaAccess ? QStringLiteral("Exclusive Area Access...")
                                                                       : QStringLiteral("Inter-Runnable Variable Access..."));
  access->setData(command);
  access->setEnabled(TypeData() && !TypeData()->IsReadOnly() && !list_->GetSelectedRows().isEmpty());
  connect(access, &QAction::triggered, this, [this] { OnEditAccess(); });
  menu.exec(event->globalPos());
}

void VCTETableView::LoadContents(int) {
  FillList();
  UpdateButtons();
}

void VCTETableView::FillList() {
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
  if (row < 0 || row >= list_->GetItemCount()) return nullptr;
  auto* wanted = reinterpret_cast<VDialogData*>(list_->GetItemData(row).value<quintptr>());
  for (VDialogData* d : Elements())
    if (d == wanted) return d;
  return nullptr;
}

QStringList VCTETableView::RowNames() const {
  QStringList names;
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
  const QList<int> rows = list_->GetSelectedRows();
  bool anyWritable = false;
  for (int r : rows)
    if (VDialogData* d = RowData(r); d && !d->IsReadOnly()) anyWritable = true;
  Button(ct::kNew)->setEnabled(editable);
  Button(ct::kDelete)->setEnabled(editable && anyWritable);
  Button(ct::kCopy)->setEnabled(editable && !rows.isEmpty());
}

void VCTETableView::ShowSelected() {
  const QList<int> rows = list_->GetSelectedRows();
  VDialogData* d = rows.size() == 1 ? RowData(rows.front()) : nullptr;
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
  if (busy_) return;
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
  if (!CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return false;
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
  return ItemOf(RowData(list_->GetFirstSelectedRow()));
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
  if (!CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return {};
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
  list_->setFocus();
  return name;
}

void VCTETableView::OnNew() { CreateElement(base_); }

void VCTETableView::OnDelete() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || type->IsReadOnly() || list_->GetSelectedRows().isEmpty()) return;
  const VSmartPtr<VDataItem> typeItem = TypeItem();
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  VSmartPtr<VPreDeleteNotifyMessage> preDelete(new VPreDeleteNotifyMessage);
  // The element shown goes with its input.
  ShowNestedSheet(0, nullptr);
  bool any = false;
  bool refused = false;
  const bool done = InOneChangeSet([&] {
    list_->DeleteSelectedItems(
        [&](int row) {
          VDialogData* d = RowData(row);
          if (!d || d->IsReadOnly() || refused) return false;
          // Its uses elsewhere (the events that start a runnable, the accesses of an area) go
          // with it when the user agrees; otherwise nothing of the command is written.
          if (d->HasElement() && !VDialogData::ClearReferrersForDelete(d->GetElement().Get())) {
            refused = true;
            return false;
          }
          return true;
        },
        [&](int row) {
          VDialogData* d = RowData(row);
          if (!d) return;
          if (VSmartPtr<VDataItem> item = ItemOf(d)) {
            deleted->AddDeletedItem(item, typeItem);
            preDelete->AddChildItem(item, typeItem);
          }
          Remove(type, d);
          any = true;
        });
    return !refused && any && type->Store(true);
  }, &refused);
  if (!done) return;
  Broadcast(preDelete.Get(), false);
  Broadcast(deleted.Get(), true);
  UpdateButtons();
  list_->setFocus();
}

void VCTETableView::OnCopy() {
  VComponentTypeDlgData* type = TypeData();
  const QList<int> rows = list_->GetSelectedRows();
  if (!type || type->IsReadOnly() || rows.isEmpty()) return;
  // A copy of the shown element copies what the user typed into it.
  if (!CanChangeSelection(list_->GetFirstSelectedRow(), 0)) return;
  std::vector<VSmartPtr<VDialogData>> copies;
  QString first;
  const bool done = InOneChangeSet([&] {
    for (int row : rows) {
      VDialogData* source = RowData(row);
      if (!source) continue;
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
  list_->setFocus();
}

VSmartPtr<VDialogData> VCTETableView::CopyOf(VComponentTypeDlgData*, VDialogData* source) {
  VSmartPtr<VDialogData> copy = source->Clone();
  if (copy) copy->SetElement(nullptr);
  return copy;
}

void VCTETableView::Reload() {
  SetUpToDate(true);
  if (!type_) return;
  const int keep = list_->GetFirstSelectedRow();
  const QScopedValueRollback<bool> quiet(busy_, true);
  ShowNestedSheet(0, nullptr);
  {
    VWaitCursor wait;
    VWspReadAccess read;
    if (!type_->Load()) return;
  }
  FillList();
  if (list_->GetItemCount() > 0) SelectAndShowListItem(list_, std::clamp(keep, 0, list_->GetItemCount() - 1));
  ShowSelected();
  UpdateButtons();
}

void VCTETableView::Refresh(QWidget*, int, QObject*) {
  if (!IsInitialised()) return;
  Reload();
}

void VCTETableView::RenameRows() {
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

VCTERunnablesView::VCTERunnablesView(QWidget* parent)
    : VCTETableView(os::kind::kRunnable, QStringLiteral("Runnable Entity"), QStringLiteral("Runnable"), 13, parent) {
  setObjectName(QStringLiteral("VCTERunnablesView"));
  newMenu_ = new QMenu(this);
  QAction* plain = newMenu_->addAction(QStringLiteral("Runnable"));
  plain->setData(ct::kNewRunnable);
  plain->setStatusTip(QStringLiteral("Create Runnable"));
  connect(plain, &QAction::triggered, this, [this] { VCTETableView::OnNew(); });
  QAction* init = newMenu_->addAction(QStringLiteral("Init Runnable"));
  init->setData(ct::kNewInitRunnable);
  init->setStatusTip(QStringLiteral("Create Init Runnable"));
  connect(init, &QAction::triggered, this, [this] { OnNewInitRunnable(); });
  Button(ct::kNew)->setMenu(newMenu_);
  AddNestedSheet(new VRunnableNestedPropSheet(this));
}

void VCTERunnablesView::DoInitialUpdate() {
  VCTETableView::DoInitialUpdate();
  // An NV block component has no init runnable of its own.
  VComponentTypeDlgData* type = TypeData();
  const bool nv = type && type->kindCode == component_kind::kNvBlock;
  for (QAction* a : newMenu_->actions())
    if (a->data().toInt() == ct::kNewInitRunnable) a->setVisible(!nv);
}

void VCTERunnablesView::OnNew() {
  // "New" only drops down its menu; its first entry makes a plain runnable.
  VCTETableView::OnNew();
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
  if (initRunnable_)
    if (const behaviour::Kind* k = behaviour::KindOf(behaviour::code::kInit)) r->AddBehaviourPoint(*k, VBehaviourCandidate{});
  return VSmartPtr<VDialogData>(r.Get());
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
      made->SetDisabledModes(p->GetDisabledModes());
    }
  return VSmartPtr<VDialogData>(r.Get());
}

void VCTERunnablesView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* r = dynamic_cast<VRunnableDlgData*>(e)) type->AddRunnable(r);
}
void VCTERunnablesView::Remove(VComponentTypeDlgData* type, VDialogData* e) { type->RemoveRunnable(e); }

VCTEExclusiveAreaView::VCTEExclusiveAreaView(QWidget* parent)
    : VCTETableView(os::kind::kExclusiveArea, QStringLiteral("Exclusive Area"), QStringLiteral("ExclusiveArea"), 18,
                    parent) {
  setObjectName(QStringLiteral("VCTEExclusiveAreaView"));
  AddNestedSheet(new VRunnableUsesNestedPropSheet(this, false));
}

std::vector<VDialogData*> VCTEExclusiveAreaView::Elements() const {
  return TypeData() ? Pointers(TypeData()->GetExclusiveAreas()) : std::vector<VDialogData*>();
}
VSmartPtr<VDialogData> VCTEExclusiveAreaView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VDialogData> a(new VExclusiveAreaDlgData(type, nullptr));
  a->Load(false);
  return a;
}
void VCTEExclusiveAreaView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* a = dynamic_cast<VExclusiveAreaDlgData*>(e)) type->AddExclusiveArea(a);
}
void VCTEExclusiveAreaView::Remove(VComponentTypeDlgData* type, VDialogData* e) { type->RemoveExclusiveArea(e); }

VCTEInterRunnableVarsView::VCTEInterRunnableVarsView(QWidget* parent)
    : VCTETableView(os::kind::kInterRunnableVariable, QStringLiteral("Inter-Runnable Variable"),
                    QStringLiteral("InterRunnableVariable"), 19, parent) {
  setObjectName(QStringLiteral("VCTEInterRunnableVarsView"));
  AddNestedSheet(new VRunnableUsesNestedPropSheet(this, true));
}

std::vector<VDialogData*> VCTEInterRunnableVarsView::Elements() const {
  return TypeData() ? Pointers(TypeData()->GetInterRunnableVariables()) : std::vector<VDialogData*>();
}
VSmartPtr<VDialogData> VCTEInterRunnableVarsView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VDialogData> v(new VInterRunnableVarDlgData(type, nullptr));
  v->Load(false);
  return v;
}
void VCTEInterRunnableVarsView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* v = dynamic_cast<VInterRunnableVarDlgData*>(e)) type->AddInterRunnableVariable(v);
}
void VCTEInterRunnableVarsView::Remove(VComponentTypeDlgData* type, VDialogData* e) {
  type->RemoveInterRunnableVariable(e);
}
void VCTEInterRunnableVarsView::PrepareNew(VDialogData* e) {
  if (auto* v = dynamic_cast<VTypedElementDlgData*>(e)) v->SetDataType(DefaultDataType());
}

VCTECalibrationParametersView::VCTECalibrationParametersView(QWidget* parent)
    : VCTETableView(os::kind::kCalibrationParameter, QStringLiteral("Calibration Parameter"),
                    QStringLiteral("CalibrationParameter"), 17, parent) {
  setObjectName(QStringLiteral("VCTECalibrationParametersView"));
  AddNestedSheet(new VCalibrationParameterNestedPropSheet(this));
}

std::vector<VDialogData*> VCTECalibrationParametersView::Elements() const {
  return TypeData() ? Pointers(TypeData()->GetCalibrationParameters()) : std::vector<VDialogData*>();
}
VSmartPtr<VDialogData> VCTECalibrationParametersView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VDialogData> p(new VCalibrationParameterDlgData(type, nullptr));
  p->Load(false);
  return p;
}
void VCTECalibrationParametersView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* p = dynamic_cast<VCalibrationParameterDlgData*>(e)) type->AddCalibrationParameter(p);
}
void VCTECalibrationParametersView::Remove(VComponentTypeDlgData* type, VDialogData* e) {
  type->RemoveCalibrationParameter(e);
}
void VCTECalibrationParametersView::PrepareNew(VDialogData* e) {
  if (auto* p = dynamic_cast<VTypedElementDlgData*>(e)) p->SetDataType(DefaultDataType());
}

VCTEPerInstanceMemoriesView::VCTEPerInstanceMemoriesView(QWidget* parent)
    : VCTETableView(os::kind::kPerInstanceMemory, QStringLiteral("Per-Instance Memory"),
                    QStringLiteral("PerInstanceMemory"), 14, parent) {
  setObjectName(QStringLiteral("VCTEPerInstanceMemoriesView"));
  AddNestedSheet(new VPerInstanceMemoryNestedPropSheet(this));
}

std::vector<VDialogData*> VCTEPerInstanceMemoriesView::Elements() const {
  return TypeData() ? Pointers(TypeData()->GetPerInstanceMemories()) : std::vector<VDialogData*>();
}
VSmartPtr<VDialogData> VCTEPerInstanceMemoriesView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VDialogData> m(new VPerInstanceMemoryDlgData(type, nullptr));
  m->Load(false);
  return m;
}
void VCTEPerInstanceMemoriesView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* m = dynamic_cast<VPerInstanceMemoryDlgData*>(e)) type->AddPerInstanceMemory(m);
}
void VCTEPerInstanceMemoriesView::Remove(VComponentTypeDlgData* type, VDialogData* e) {
  type->RemovePerInstanceMemory(e);
}
void VCTEPerInstanceMemoriesView::PrepareNew(VDialogData* e) {
  if (auto* m = dynamic_cast<VTypedElementDlgData*>(e)) m->SetDataType(DefaultDataType());
}

void RegisterComponentTableViews() {
  SetViewFactory(QStringLiteral("VCTERunnablesView"), [](QWidget* p) -> QWidget* { return new VCTERunnablesView(p); });
  SetViewFactory(QStringLiteral("VCTEExclusiveAreaView"), [](QWidget* p) -> QWidget* { return new VCTEExclusiveAreaView(p); });
  SetViewFactory(QStringLiteral("VCTEInterRunnableVarsView"),
                 [](QWidget* p) -> QWidget* { return new VCTEInterRunnableVarsView(p); });
  SetViewFactory(QStringLiteral("VCTECalibrationParametersView"),
                 [](QWidget* p) -> QWidget* { return new VCTECalibrationParametersView(p); });
  SetViewFactory(QStringLiteral("VCTEPerInstanceMemoriesView"),
                 [](QWidget* p) -> QWidget* { return new VCTEPerInstanceMemoriesView(p); });
}
