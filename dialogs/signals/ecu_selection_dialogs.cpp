/*
 * Lets the user pick one candidate from a sortable list and keeps the pick for the caller. Each
 * dialog gets its candidates in the constructor, fills the list in OnInitDialog, and turns the
 * selected row into a result in OnOK, which closes with IDOK even when no row is selected. The
 * base class sets up the list and its double click. The project dialog finds its answer through an
 * index stored in the row, the instance dialog through the text of the cell.
 */
#include "dialogs/signals/ecu_selection_dialogs.h"

#include <QHeaderView>
#include <QLabel>

#include "dialogs/framework/list_columns.h"
#include "dialogs/framework/question_prompt.h"
#include "platform/objsrv/model_names.h"
#include "platform/gui/report_list.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

constexpr VControlSpec kSelectProjectControls[] = {
    {VSelectECUProjectDlg::kIcon, VCtl::Label, "", 0, 0},
    {VSelectECUProjectDlg::kPrompt, VCtl::Label, "", 0, 1, 1, kAnchorStretchX},
    {-1, VCtl::Label, "Existing ECU-Projects:", 1, 0, 2},
    {VSelectECUProjectDlg::kList, VCtl::ReportList, "", 2, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

constexpr VControlSpec kSelectInstanceControls[] = {
    {VSelectEcuInstOfSysDescrDlg::kList, VCtl::ReportList, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

VChoiceListDlg::VChoiceListDlg(int templateId, const QString& title, std::span<const VControlSpec> controls, int listId,
                               QWidget* parent)
    : VTableDialog(templateId, title, controls, VDlgButtons::OkCancel, parent),
      list_(ControlAs<VAdvancedListCtrl>(listId)) {
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->AttachSortHeader();
  list_->sortingSwitch = 1;
  // OnOK is virtual, so the double click runs the derived dialog's version and stores the choice
  // before closing.
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

int VChoiceListDlg::ChosenRow() const { return list_->GetFirstSelectedRow(); }

VSelectECUProjectDlg::VSelectECUProjectDlg(int promptId, std::vector<ComPtr<IElement>> projects, QWidget* parent)
    : VChoiceListDlg(kTemplate, QStringLiteral("ECU-Project Selection"), kSelectProjectControls, kList, parent),
      promptId_(promptId),
      projects_(std::move(projects)) {
  ShowQuestionPrompt(*this, kIcon, kPrompt);
}

void VSelectECUProjectDlg::OnInitDialog() {
  ControlAs<QLabel>(kPrompt)->setText(LoadResourceString(promptId_));
  SetListColumns(List(), QStringLiteral("Name,100,Current ECU-C file reference,600"));
  for (std::size_t i = 0; i < projects_.size(); ++i) {
    QString name;
    // A null project or a failed name read still gets a row, with an empty name.
    if (!projects_[i] || FAILED(projects_[i]->GetShortName(&name))) name.clear();
    const int row = List()->InsertOrSetItem(List()->GetItemCount(), 0, name, true);
    // The row keeps its project's position, so a sorted list still answers the project shown.
    List()->SetItemData(row, QVariant::fromValue(qulonglong(i)));
  }
}

void VSelectECUProjectDlg::OnOK() {
  // Cleared first, so an earlier choice can't survive an OK that finds no valid row.
  chosen_ = nullptr;
  // OK without a chosen row chooses nothing (rather than the first project).
  if (const int row = ChosenRow(); row >= 0) {
    bool ok = false;
    const qulonglong index = List()->GetItemData(row).toULongLong(&ok);
    // With three projects, the last may be sorted to row 0; its row data is still 2, so
    // projects_[2] is chosen.
    if (ok && index < projects_.size()) chosen_ = projects_[index];
  }
  done(IDOK);
}

VSelectEcuInstOfSysDescrDlg::VSelectEcuInstOfSysDescrDlg(QStringList names, QWidget* parent)
    : VChoiceListDlg(kTemplate, QStringLiteral("Select ECU Instance of System Desription"), kSelectInstanceControls,
                     kList, parent),
      names_(std::move(names)) {}

void VSelectEcuInstOfSysDescrDlg::OnInitDialog() {
  List()->DeleteAllColumns();
  List()->InsertColumn(0, QStringLiteral("Name"), 400);
  for (const QString& name : names_) List()->InsertOrSetItem(List()->GetItemCount(), 0, name, true);
}

void VSelectEcuInstOfSysDescrDlg::OnOK() {
  const int row = ChosenRow();
  // Read from the cell and not from names_[row], because sorting moves rows while names_ keeps its
  // order.
  chosen_ = row < 0 ? QString() : List()->GetItemText(row, 0);
  done(IDOK);
}
