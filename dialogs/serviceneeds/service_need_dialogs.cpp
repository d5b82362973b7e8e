// The dialogs of the service need pages: the choice of a sender/receiver data element to assign,
// and the details of a debounce algorithm.
#include "dialogs/serviceneeds/service_need_pages.h"

#include <QCheckBox>

#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/gui/report_list.h"
#include "platform/objsrv/schema.h"
#include "util/message_box_runner.h"

using namespace model_names;

// ---- the data element selection ------------------------------------------------------------

namespace {
// The list is anchored in both directions, so it takes up the room when the dialog is resized.
constexpr VControlSpec kSelectDataControls[] = {
    {VSelectDataAssignmentDlg::kList, VCtl::ReportList, "", 0, 0, 1, kAnchorStretchX | kAnchorStretchY},
};
}  // namespace

// Chosen() is an index into the candidates in the order given here. A caller that looks the pair
// up in its own vector must pass that same vector and leave its order alone.
VSelectDataAssignmentDlg::VSelectDataAssignmentDlg(
    std::vector<std::pair<ComPtr<mr::objsrv::IElement>, ComPtr<mr::objsrv::IElement>>> candidates, QWidget* parent)
    : VTableDialog(8824, QStringLiteral("Select S/R Data Element"), kSelectDataControls, VDlgButtons::OkCancel, parent),
      candidates_(std::move(candidates)) {}

void VSelectDataAssignmentDlg::OnInitDialog() {
  auto* list = ControlAs<VAdvancedListCtrl>(kList);
  SetReportColumns(list, 36504);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  QObject::connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  // Held over the whole loop, because the names and the port's interface are read from the model
  // row by row.
  VWspReadAccess read;
  for (int i = 0; i < int(candidates_.size()); ++i) {
    const auto& [port, element] = candidates_[size_t(i)];
    ComPtr<mr::objsrv::IElement> iface;
    port->GetReference(Prop::PortInterface, &iface);
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, vmodel::ShortName(port.Get()));
    list->InsertOrSetItem(row, 1, vmodel::ShortName(iface.Get()));
    list->InsertOrSetItem(row, 2, vmodel::ShortName(element.Get()));
    // The row carries its candidate's index, so the choice does not depend on where the row stands
    // in the list.
    list->SetItemData(row, i);
  }
}

// OK without a selected row still closes the dialog, with -1 as the choice, so callers must test
// Chosen() as well as the dialog's result. The choice is taken before the base class ends the
// dialog.
void VSelectDataAssignmentDlg::OnOK() {
  auto* list = ControlAs<VAdvancedListCtrl>(kList);
  const QList<int> rows = list ? list->GetSelectedRows() : QList<int>();
  chosen_ = rows.isEmpty() ? -1 : list->GetItemData(rows.front()).toInt();
  VTableDialog::OnOK();
}

// ---- the debounce details ------------------------------------------------------------------

namespace {

// Built once from the attribute table and shared by later dialogs. It holds the rows of all
// algorithms; OnInitDialog hides those of the others. An attribute with a label gets box, label
// and edit in columns 0, 1 and 2; one without is a single captioned box across three columns.
const std::vector<VControlSpec>& DebounceControls() {
  static const std::vector<VControlSpec> controls = [] {
    std::vector<VControlSpec> c;
    int row = 0;
    for (const VNeedAttributeSpec& a : NeedAttributesOf(233)) {
      if (a.onlyWith == Prop::Count_) continue;
      c.push_back({a.checkId, VCtl::Check, a.labelId ? "" : a.label, row, 0, a.labelId ? 1 : 3});
      if (a.labelId) c.push_back({a.labelId, VCtl::Label, a.label, row, 1});
      if (a.valueId) c.push_back({a.valueId, VCtl::Edit, "", row, 2, 1, kAnchorStretchX});
      ++row;
    }
    return c;
  }();
  return controls;
}

}  // namespace

VDebounceAlgorithmDetailsDlg::VDebounceAlgorithmDetailsDlg(VServiceNeedsDlgData* need, QWidget* parent)
    : VTableDialog(8831, QStringLiteral("Debounce Algorithm Details"), DebounceControls(), VDlgButtons::OkCancel, parent),
      need_(need) {}

// Returns the parameters of every algorithm, not just the current one, so callers compare
// onlyWithValue themselves. The pointers belong to the need and must not outlive it. Without a
// need or an algorithm attribute the list is empty.
std::vector<VNeedAttributeField*> VDebounceAlgorithmDetailsDlg::Fields() const {
  std::vector<VNeedAttributeField*> out;
  VNeedAttributeField* algorithm = need_ ? need_->Attribute(Prop::DebounceAlgorithm) : nullptr;
  if (!algorithm) return out;
  for (const auto& a : need_->Attributes())
    if (a->Spec().onlyWith == Prop::DebounceAlgorithm) out.push_back(a.get());
  return out;
}

// The need must have a debounce algorithm attribute, as its value is read without a test. Rows of
// other algorithms are hidden but still filled.
void VDebounceAlgorithmDetailsDlg::OnInitDialog() {
  const int algorithm = need_->Attribute(Prop::DebounceAlgorithm)->IntValue();
  for (VNeedAttributeField* f : Fields()) {
    const VNeedAttributeSpec& s = f->Spec();
    const bool mine = s.onlyWithValue == algorithm;
    for (int id : {s.checkId, s.labelId, s.valueId})
      if (QWidget* w = id ? FindControl(this, id) : nullptr) w->setVisible(mine);
    if (auto* box = ControlAs<QCheckBox>(s.checkId)) {
      // A labelled attribute's box shows only whether it is set. A box without label is the
      // boolean itself, so one that is set to false shows unchecked.
      box->setChecked(s.labelId ? f->IsSet() : f->IsSet() && f->Value().toBool());
      // clicked, unlike toggled, is not emitted by the setChecked above, so filling the dialog
      // does not trigger the handler.
      connect(box, &QCheckBox::clicked, this, [this] { ApplyStates(); });
    }
    if (s.valueId) f->ToControl(FindControl(this, s.valueId));
  }
  ApplyStates();
}

void VDebounceAlgorithmDetailsDlg::ApplyStates() {
  for (VNeedAttributeField* f : Fields()) {
    const VNeedAttributeSpec& s = f->Spec();
    auto* box = ControlAs<QCheckBox>(s.checkId);
    for (int id : {s.labelId, s.valueId})
      if (QWidget* w = id ? FindControl(this, id) : nullptr) w->setEnabled(box && box->isChecked());
  }
}

void VDebounceAlgorithmDetailsDlg::OnOK() {
  const int algorithm = need_->Attribute(Prop::DebounceAlgorithm)->IntValue();
  // Every value is checked before any is taken: a refused one keeps the dialog open.
  std::vector<std::pair<VNeedAttributeField*, bool>> states;
  for (VNeedAttributeField* f : Fields()) {
    const VNeedAttributeSpec& s = f->Spec();
    // Parameters of the other algorithms are left as they are, with their set state and value.
    if (s.onlyWithValue != algorithm) continue;
    auto* box = ControlAs<QCheckBox>(s.checkId);
    const bool on = box && box->isChecked();
    if (s.valueId && on) {
      // A throwaway field of the same attribute tries the text first, so a refused value never
      // reaches the need.
      VNeedAttributeField probe(s);
      probe.SetSet(true);
      VFieldError error;
      if (!probe.FromControl(FindControl(this, s.valueId), &error)) {
        ShowErrorText(error.message);
        if (QWidget* w = FindControl(this, s.valueId)) w->setFocus();
        return;
      }
    }
    states.push_back({f, on});
  }
  // Reached only when no value was refused. An unchecked parameter just loses its set state: its
  // old value stays in the field and is there again when the box is next checked.
  for (auto& [f, on] : states) {
    const VNeedAttributeSpec& s = f->Spec();
    f->SetSet(on);
    if (s.valueId) {
      VFieldError error;
      if (on) f->FromControl(FindControl(this, s.valueId), &error);
    } else if (on) {
      f->SetValue(true);
    }
  }
  VTableDialog::OnOK();
}
