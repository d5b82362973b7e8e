/*
 * Lists the elements the server reports as sharing a UUID and clears the UUID of the selected ones
 * or of the whole result. The data class holds the found elements and does the searching and
 * writing; the dialog turns them into rows and passes the chosen elements back. A removal is
 * followed by a fresh search, so list and buttons follow the model and not the old result.
 */
#include "dialogs/usage/duplicate_uuids_dialog.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <map>

#include "core/bo/element_icons.h"
#include "core/bo/element_paths.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/usage/unused_objects_dialog.h"
#include "dialogs/usage/usage_strings.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "dialogs/framework/model_failure.h"

using namespace model_names;
using mr::objsrv::IPackageableElement;

namespace {

bool Packageable(IElement* e) { return e && ComPtr<IElement>(e).As<IPackageableElement>(); }

bool DuplicateReadOnly(IElement* e) { return e && vmodel::IsReadOnly(e); }

}  // namespace

// ---- dialog data

void VDuplicateUUIDsDlgData::Search() {
  ComPtr<mr::objsrv::IModel> model = GetWorkspaceModelRoot();
  if (!model) return;
  ThrowIfFailed(model->SetAccessState(mr::objsrv::kAccessWrite, -1));
  ComPtr<mr::objsrv::ICollection> list;
  const HRESULT hr = model->GetElementsWithDuplicateUuids(&list);
  // The access state is given back before hr is checked, as a throw in between would leave the
  // model in write access.
  model->SetAccessState(mr::objsrv::kAccessNone, -1);
  ThrowIfFailed(hr);
  // Cleared after the query succeeded: a failing one throws above and keeps the former result.
  results_.clear();
  int n = 0;
  if (list) ThrowIfFailed(list->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(list->GetItem(i, &e)) && e) results_ << e;
  }
}

VDialogData::ElementPtr VDuplicateUUIDsDlgData::GetResult(int index) const {
  if (index < 1 || index > results_.size()) return {};
  return results_[index - 1];
}

bool VDuplicateUUIDsDlgData::RemoveList(const QList<ElementPtr>& objects) {
  ComPtr<mr::objsrv::IModel> model = GetWorkspaceModelRoot();
  if (!model) return false;
  // One change set: one batch of events, and a refused write leaves every UUID as it was.
  mr::objsrv::ChangeSetScope changes(model.Get());
  if (!changes.IsOpen()) return false;
  // Elements that are not packageable or not writable are passed over silently, so the result can
  // be true though nothing was cleared. A failing SetProperty throws before Commit is reached.
  for (const ElementPtr& e : objects)
    if (Packageable(e.Get()) && VUnusedObjectDlgData::IsWritable(e.Get()))
      ThrowIfFailed(e->SetProperty(mr::objsrv::Prop::Uuid, QString()));
  ThrowIfFailed(changes.Commit());
  return true;
}

bool VDuplicateUUIDsDlgData::RemoveAllUUIDs() {
  // Goes through a reversed copy: results 1, 2, 3 are cleared in the order 3, 2, 1.
  return RemoveList(QList<ElementPtr>(results_.crbegin(), results_.crend()));
}

bool VDuplicateUUIDsDlgData::RemoveUUIDs(const QList<ElementPtr>& objects) { return RemoveList(objects); }

// ---- dialog

namespace {

using namespace usage_ctl;

// The list beside its buttons; "Close" is the dialog's standard button.
constexpr VControlSpec kDuplicateUuidControls[] = {
    {kList, VCtl::ItemView, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 3},
    {kDeleteAll, VCtl::Button, usage_text::kRemoveAllUuids, 0, 2, 1, kAnchorMoveX},
    {kDelete, VCtl::Button, usage_text::kRemoveUuid, 1, 2, 1, kAnchorMoveX},
};

}  // namespace

VDuplicateUUIDsDlg::VDuplicateUUIDsDlg(const VDuplicateUUIDsDlgData& data, QWidget* parent)
    : VFoundObjectsDlg(usage_ctl::kDuplicateTemplate, QString::fromLatin1(usage_text::kDuplicateTitle),
                       kDuplicateUuidControls, usage_text::kDuplicateColumns, parent),
      data_(new VDuplicateUUIDsDlgData(data)) {
  using namespace usage_ctl;
  OnClicked(kDeleteAll, [this] { RemoveAllClicked(); });
  OnClicked(kDelete, [this] { RemoveClicked(); });
  resize(900, 420);
}

int VDuplicateUUIDsDlg::DoModal() {
  // The list is filled before the dialog shows; when that fails the dialog does not open and the
  // caller gets -1.
  const bool ran = RunShowingModelFailure([&] {
    VWaitCursor wait;
    FillList();
  });
  if (!ran) return -1;
  UpdateButtons();
  return VTableDialog::DoModal();
}

void VDuplicateUUIDsDlg::FillList() {
  data_->Search();
  ComPtr<mr::objsrv::IModel> model = GetWorkspaceModelRoot();
  std::vector<VResultRow> rows;
  const QString none = QString::fromLatin1(usage_text::kNone);
  VKindTexts kindNames;
  for (int i = 1; model && i <= data_->GetResultCount(); ++i) {
    ComPtr<IElement> e = data_->GetResult(i);
    // Rows can be fewer than results: 5 results with 2 not packageable give 3 rows. A row
    // therefore carries its element, and its index must not be used as a result index.
    if (!Packageable(e.Get())) continue;
    int k = -1;
    QString name, package, uuid;
    ThrowIfFailed(e->GetModelTypeId(&k));
    ThrowIfFailed(e->GetShortName(&name));
    package = ElementPackageText(e.Get());
    QVariant v;
    ThrowIfFailed(e->GetProperty(mr::objsrv::Prop::Uuid, &v));
    uuid = v.toString();
    rows.push_back({{name, kindNames.Of(k), package, uuid}, ElementRowIcon(GetElementImageIndex(e.Get()), DuplicateReadOnly(e.Get()) ? 2 : 0), e});
  }
  // This placeholder row has no element; UpdateButtons recognises it through IsNoneRow and keeps
  // both buttons off.
  if (rows.empty()) rows.push_back({{none, none, none, none}, {}, {}});
  model_.SetRows(std::move(rows));
}

void VDuplicateUUIDsDlg::UpdateButtons() {
  using namespace usage_ctl;
  SetControlEditable(kDeleteAll, model_.rowCount() > 0 && !model_.IsNoneRow(0));
  const QList<int> selected = SelectedRows(list_);
  SetControlEditable(kDelete, !selected.isEmpty() && !model_.IsNoneRow(selected.front()));
}

void VDuplicateUUIDsDlg::RemoveAllClicked() {
  RunShowingModelFailure([&] {
    VWaitCursor wait;
    data_->RemoveAllUUIDs();
    model_.Clear();
    FillList();  // searches again
  });
  UpdateButtons();
}

void VDuplicateUUIDsDlg::RemoveClicked() {
  // Every selected row counts, also when all rows are selected.
  const QList<int> selected = SelectedRows(list_);
  if (selected.isEmpty()) return;
  // Taken before Clear drops the rows; the list holds its own references to the elements.
  const QList<VDialogData::ElementPtr> objects = model_.ElementsOf(selected);
  RunShowingModelFailure([&] {
    VWaitCursor wait;
    data_->RemoveUUIDs(objects);
    // Not reached when the removal throws, so the old rows then stay. The new search is needed
    // because one removal can settle other rows: with A and B sharing a UUID, clearing A makes B
    // unique and it leaves the list too.
    model_.Clear();
    FillList();  // searches again
  });
  UpdateButtons();
}
