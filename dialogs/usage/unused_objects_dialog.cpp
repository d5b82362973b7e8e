#include "dialogs/usage/unused_objects_dialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSet>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <map>

#include "core/bo/element_icons.h"
#include "core/bo/element_paths.h"
#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "util/output_window.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/usage/usage_strings.h"
#include "platform/objsrv/roles.h"
#include "util_model/unused_elements.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "dialogs/framework/model_failure.h"

using namespace model_names;

namespace {

QString UnusedKeyOf(IElement* e) {
  QString key;
  ThrowIfFailed(e->GetKey(&key));
  return key;
}

bool Flag(IElement* e, HRESULT (mr::objsrv::IPackageableElement::*get)(VARIANT_BOOL*)) {
  auto p = ComPtr<IElement>(e).As<mr::objsrv::IPackageableElement>();
  VARIANT_BOOL v = VARIANT_FALSE;
  return p && SUCCEEDED((p.Get()->*get)(&v)) && v != VARIANT_FALSE;
}

bool ReadOnly(IElement* e) { return e && vmodel::IsReadOnly(e); }

int UnusedKindOf(IElement* e) {
  int k = -1;
  ThrowIfFailed(e->GetModelTypeId(&k));
  return k;
}

// The remembered check boxes: for the life of the process, unchecked at its start.
struct RememberedOptions {
  bool showReadOnly = false;
  bool ignoreMappingImplementation = false;
  bool ignoreMappingOther = false;
  bool iterative = false;
};
RememberedOptions& Remembered() {
  static RememberedOptions options;
  return options;
}

void Broadcast(const VSmartPtr<VIMessage>& message) { GetNotifyManager()->Broadcast(nullptr, message); }

}  // namespace

// ---- dialog data

VUnusedObjectDlgData::VUnusedObjectDlgData(std::vector<int> kinds, const VUnusedObjectFilter& filter)
    : filter_(filter), kinds_(std::move(kinds)) {
}

VUnusedObjectDlgData::VUnusedObjectDlgData(int kind, const VUnusedObjectFilter& filter)
    : VUnusedObjectDlgData(std::vector<int>{kind}, filter) {}

bool VUnusedObjectDlgData::HasKind(int k) const { return std::find(kinds_.begin(), kinds_.end(), k) != kinds_.end(); }

void VUnusedObjectDlgData::Search(bool ignoreMapping, bool showReadOnly) {
  ComPtr<mr::objsrv::IModel> model = GetWorkspaceModelRoot();
  results_.clear();
  if (!model) return;
  VUnusedSearchOptions options;
  options.ignoreMappingReferences = ignoreMapping;
  options.includeReadOnly = showReadOnly;
  options.includeLocked = true;
  options.filter = filter_;
  results_ = FindUnusedElements(model.Get(), QList<int>(kinds_.begin(), kinds_.end()), options);
}

VDialogData::ElementPtr VUnusedObjectDlgData::GetResult(int index) const {
  if (index < 1 || index > results_.size()) return {};
  return results_[index - 1];
}

void VUnusedObjectDlgData::SetKept(IElement* element, bool keep) {
  if (!element) return;
  if (keep)
    kept_.insert(UnusedKeyOf(element));
  else
    kept_.erase(UnusedKeyOf(element));
}

bool VUnusedObjectDlgData::IsKept(IElement* element) const { return element && kept_.count(UnusedKeyOf(element)) != 0; }

bool VUnusedObjectDlgData::IsWriteProtected(IElement* element) {
  return Flag(element, &mr::objsrv::IPackageableElement::GetLocked);
}

bool VUnusedObjectDlgData::IsWritable(IElement* element) {
  return element && !ReadOnly(element) && !IsWriteProtected(element);
}

bool VUnusedObjectDlgData::DeleteList(const QList<ElementPtr>& objects) {
  VWaitCursor wait;
  // Read-only elements stay as well as locked and kept ones: the user may not change them.
  QList<ElementPtr> qualifying;
  for (const ElementPtr& e : objects)
    if (e && IsWritable(e.Get()) && !IsKept(e.Get())) qualifying << e;
  // The keys of the listed elements, read while they all exist.
  QList<QString> resultKeys;
  for (const ElementPtr& e : results_) resultKeys << UnusedKeyOf(e.Get());
  VSmartPtr<VPreDeleteNotifyMessage> preDelete(new VPreDeleteNotifyMessage);
  VSmartPtr<VDeleteNotifyMessage> deleted(new VDeleteNotifyMessage);
  std::vector<VSmartPtr<VDataItem>> items;
  {
    VWspReadAccess access;
    for (const ElementPtr& e : qualifying) {
      items.push_back(GetDataManager()->CreateTypedDataItem(e.Get()));
      if (items.back()) preDelete->AddItem(items.back(), true);
    }
  }
  Broadcast(preDelete);
  QSet<QString> gone;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const VSmartPtr<VDataItem>& item = items[i];
    if (!item) continue;
    IElement* e = qualifying[int(i)].Get();
    const QString key = UnusedKeyOf(e);
    QString kindName, path;
    ThrowIfFailed(e->GetKindName(&kindName));
    ThrowIfFailed(e->GetPath(&path));
    deleted->AddDeletedItem(item, item->GetParentItem());
    try {
      if (!item->Delete()) continue;
    } catch (const mr::com::ComError& error) {
      // The server refused (the element became locked since the search ...): it stays listed.
      WriteOutputWindowLine(1, error.Description());
      continue;
    }
    WriteOutputWindowLine(0, FormatText(LoadResourceString(usage_text::kDeleting), {kindName, path}));
    gone.insert(key);
  }
  QList<ElementPtr> left;
  for (int i = 0; i < results_.size(); ++i)
    if (!gone.contains(resultKeys[i])) left << results_[i];
  results_ = left;
  {
    VWspReadAccess access;
    Broadcast(deleted);
  }
  return true;
}

bool VUnusedObjectDlgData::DeleteAll() {
  return DeleteList(QList<ElementPtr>(results_.crbegin(), results_.crend()));
}

bool VUnusedObjectDlgData::DeleteObjects(const QList<ElementPtr>& objects) { return DeleteList(objects); }

bool VUnusedObjectDlgData::DeleteAllIteratively(bool ignoreMapping, bool showReadOnly) {
  for (;;) {
    DeleteAll();
    QSet<QString> before;
    for (const ElementPtr& e : results_) before.insert(UnusedKeyOf(e.Get()));
    Search(ignoreMapping, showReadOnly);
    bool fresh = false;
    for (const ElementPtr& e : results_) fresh = fresh || !before.contains(UnusedKeyOf(e.Get()));
    if (!fresh) return true;
    WriteOutputWindowLine(0, QString());
  }
}

// ---- dialog

namespace {

using namespace usage_ctl;

// The list beside its buttons, the options under it; "Close" is the dialog's standard button.
constexpr VControlSpec kUnusedObjectControls[] = {
    {kList, VCtl::ItemView, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 4},
    {kDeleteAll, VCtl::Button, usage_text::kDeleteAll, 0, 2, 1, kAnchorMoveX},
    {kDelete, VCtl::Button, usage_text::kDelete, 1, 2, 1, kAnchorMoveX},
    {kKeep, VCtl::Button, usage_text::kKeepButton, 2, 2, 1, kAnchorMoveX},
    {kShowReadOnly, VCtl::Check, usage_text::kShowReadOnly, 4, 0, 3, kAnchorMoveY | kAnchorStretchX},
    {kIterative, VCtl::Check, usage_text::kIterative, 5, 0, 3, kAnchorMoveY | kAnchorStretchX},
    {kIgnoreMapping, VCtl::Check, usage_text::kIgnoreMapping, 6, 0, 3, kAnchorMoveY | kAnchorStretchX},
};

// The title by the one kind searched: its plain words, or, where the filter narrows the kind (its
// bit set), the words for the filter's flag set and clear.
struct UnusedTitle {
  int kind;
  const char* plain;
  std::uint32_t filterBit = 0;
  bool VUnusedObjectFilter::*filterFlag = nullptr;
  const char* flagSet = nullptr;
  const char* flagClear = nullptr;
};
constexpr UnusedTitle kUnusedTitles[] = {
    {kind::kDataType, "Unused Data Types", kUnusedFilterImplementation, &VUnusedObjectFilter::implementation,
     "Unused Implementation Data Types", "Unused Application Data Types"},
    {kind::kConstant, "Unused Constants"},
    {kind::kPortInterface, "Unused Port Interfaces", kUnusedFilterService, &VUnusedObjectFilter::service,
     "Unused Service Port Interfaces", "Unused Application Port Interfaces"},
    {kind::kComponentType, "Unused Component Types", kUnusedFilterService, &VUnusedObjectFilter::service,
     "Unused Service Component Types", "Unused Application Component Types"},
    {kind::kEcuProject, "Unused ECU-Projects"},
    {kind::kModeDeclarationGroup, "Unused Mode Declaration Groups"},
    {kind::kBaseType, "Unused Base Type"},
    {kind::kUnit, "Unused Units"},
    {kind::kCompuMethod, "Unused Compu Methods"},
    {kind::kDataConstraint, "Unused Data Constraint"},
    {kind::kDataTypeMappingSet, "Unused Type Mapping Sets"},
    {kind::kPortPrototypeBlueprint, "Unused Blueprints"},
    {kind::kBlueprintMappingSet, "Unused Blueprint Mapping Sets"},
    {kind::kAddressingMethod, "Unused Addressing Methods"},
};

}  // namespace

VUnusedObjectDlg::VUnusedObjectDlg(const VUnusedObjectDlgData& data, QWidget* parent)
    : VFoundObjectsDlg(usage_ctl::kUnusedTemplate, QString(), kUnusedObjectControls, usage_text::kUnusedColumns, parent),
      data_(new VUnusedObjectDlgData(data)) {
  using namespace usage_ctl;
  OnClicked(kDeleteAll, [this] { DeleteAllClicked(); });
  OnClicked(kDelete, [this] { DeleteClicked(); });
  OnClicked(kKeep, [this] { KeepClicked(); });
  showReadOnly_ = ControlAs<QCheckBox>(kShowReadOnly);
  iterative_ = ControlAs<QCheckBox>(kIterative);
  ignoreMapping_ = ControlAs<QCheckBox>(kIgnoreMapping);
  connect(showReadOnly_, &QCheckBox::toggled, this, [this] { Refill(); });
  connect(ignoreMapping_, &QCheckBox::toggled, this, [this] { Refill(); });
  resize(780, 480);
}

VUnusedObjectDlg::~VUnusedObjectDlg() = default;

void VUnusedObjectDlg::ForgetOptions() { Remembered() = RememberedOptions(); }

int VUnusedObjectDlg::DoModal() {
  // Dialog start: the title by kind and filter, the remembered boxes, the list.
  ignoreMapping_->hide();
  SetTitle();
  const RememberedOptions& r = Remembered();
  {
    const QSignalBlocker b1(showReadOnly_), b2(iterative_), b3(ignoreMapping_);
    showReadOnly_->setChecked(r.showReadOnly);
    iterative_->setChecked(r.iterative);
    ignoreMapping_->setChecked(data_->GetFilter().implementation ? r.ignoreMappingImplementation
                                                                 : r.ignoreMappingOther);
  }
  const bool ran = RunShowingModelFailure([&] {
    FillList();
  });
  if (!ran) return -1;
  UpdateButtons();
  return VTableDialog::DoModal();
}

void VUnusedObjectDlg::done(int r) {
  RememberOptions();
  VTableDialog::done(r);
}

void VUnusedObjectDlg::SetTitle() {
  const VUnusedObjectFilter& f = data_->GetFilter();
  QString title = QStringLiteral("Unused Objects");
  for (const UnusedTitle& t : kUnusedTitles) {
    if (t.kind != data_->GetSingleKind()) continue;
    const char* text = t.plain;
    if (f.bits & t.filterBit) text = f.*t.filterFlag ? t.flagSet : t.flagClear;
    title = QString::fromLatin1(text);
  }
  setWindowTitle(title);
  if (data_->HasKind(kind::kDataType)) {
    ignoreMapping_->setText(QString::fromLatin1(usage_text::kIgnoreMapping));
    ignoreMapping_->show();
  }
}

bool VUnusedObjectDlg::IgnoreMapping() const { return data_->HasKind(kind::kDataType) && ignoreMapping_->isChecked(); }

void VUnusedObjectDlg::FillList() {
  VWaitCursor wait;
  data_->Search(IgnoreMapping(), showReadOnly_->isChecked());
  ComPtr<mr::objsrv::IModel> model = GetWorkspaceModelRoot();
  bool hasEcuProject = false;
  if (model) {
    ComPtr<mr::objsrv::ICollection> projects;
    int n = 0;
    hasEcuProject = SUCCEEDED(model->GetElementsOfKind(kind::kEcuProject, &projects)) && projects &&
                    SUCCEEDED(projects->GetCount(&n)) && n > 0;
  }
  std::vector<VResultRow> rows;
  const QString none = QString::fromLatin1(usage_text::kNone);
  if (data_->GetResultCount() == 0) {
    rows.push_back({{none, none, none, none}, {}, {}});
    model_.SetRows(std::move(rows));
    return;
  }
  const bool several = data_->GetSingleKind() < 0;
  VKindTexts kindNames;
  rows.reserve(std::size_t(data_->GetResultCount()));
  for (int i = 1; i <= data_->GetResultCount(); ++i) {
    ComPtr<IElement> e = data_->GetResult(i);
    const int k = UnusedKindOf(e.Get());
    // Component types that an ECU project may hold stay when everything is searched.
    if (several && k == kind::kComponentType && hasEcuProject) data_->SetKept(e.Get(), true);
    QString name, package;
    ThrowIfFailed(e->GetShortName(&name));
    package = ElementPackageText(e.Get());
    const int state = ReadOnly(e.Get()) ? (VUnusedObjectDlgData::IsWriteProtected(e.Get()) ? 3 : 2) : 0;
    const QString keep = data_->IsKept(e.Get()) ? QString::fromLatin1(usage_text::kKeep) : QString();
    rows.push_back({{name, keep, package, kindNames.Of(k)}, ElementRowIcon(GetElementImageIndex(e.Get()), state), e});
  }
  model_.SetRows(std::move(rows));
}

void VUnusedObjectDlg::UpdateButtons() {
  using namespace usage_ctl;
  const bool any = model_.rowCount() > 0 && !model_.IsNoneRow(0);
  SetControlEditable(kDeleteAll, any);
  const QList<int> selected = SelectedRows(list_);
  bool rowActions = !selected.isEmpty() && !model_.IsNoneRow(selected.front());
  if (rowActions && selected.size() == 1)
    rowActions = !VUnusedObjectDlgData::IsWriteProtected(model_.Row(selected.front()).element.Get());
  SetControlEditable(kDelete, rowActions);
  SetControlEditable(kKeep, rowActions);
}

void VUnusedObjectDlg::SetKeepMark(int row, bool kept) {
  model_.SetText(row, 1, kept ? QString::fromLatin1(usage_text::kKeep) : QString());
}

void VUnusedObjectDlg::RememberOptions() {
  RememberedOptions& r = Remembered();
  r.showReadOnly = showReadOnly_->isChecked();
  const VUnusedObjectFilter& f = data_->GetFilter();
  if (f.bits & kUnusedFilterImplementation) {
    (f.implementation ? r.ignoreMappingImplementation : r.ignoreMappingOther) = ignoreMapping_->isChecked();
  } else {
    r.ignoreMappingImplementation = r.ignoreMappingOther = ignoreMapping_->isChecked();
  }
  r.iterative = iterative_->isChecked();
}

void VUnusedObjectDlg::Refill() {
  RunShowingModelFailure([&] {
    model_.Clear();
    data_->ClearResults();
    FillList();
  });
  UpdateButtons();
}

void VUnusedObjectDlg::DeleteAllClicked() {
  RunShowingModelFailure([&] {
    VWaitCursor wait;
    WriteOutputWindowLine(1, QString::fromLatin1(usage_text::kFindUnusedObjects));
    if (iterative_->isChecked())
      data_->DeleteAllIteratively(IgnoreMapping(), showReadOnly_->isChecked());
    else
      data_->DeleteAll();
  });
  Refill();
}

void VUnusedObjectDlg::DeleteClicked() {
  const QList<int> selected = SelectedRows(list_);
  if (selected.isEmpty() || selected.size() > model_.rowCount()) return;
  const QList<VDialogData::ElementPtr> objects = model_.ElementsOf(selected);
  RunShowingModelFailure([&] {
    WriteOutputWindowLine(1, QString::fromLatin1(usage_text::kFindUnusedObjects));
    data_->DeleteObjects(objects);
  });
  Refill();
}

void VUnusedObjectDlg::KeepClicked() {
  for (int row : SelectedRows(list_)) {
    if (model_.IsNoneRow(row)) continue;
    IElement* e = model_.Row(row).element.Get();
    const bool keep = !data_->IsKept(e);
    data_->SetKept(e, keep);
    SetKeepMark(row, keep);
  }
}
