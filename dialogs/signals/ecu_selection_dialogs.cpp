#include "dialogs/signals/ecu_selection_dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>

#include "dialogs/framework/list_columns.h"
#include "platform/gui/report_list.h"
#include "util/string_resources.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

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

// Both lists: full rows, a sort header that sorts on a click, OK on a double click.
void SetUpChoiceList(VAdvancedListCtrl* list) {
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->AttachSortHeader();
  list->sortingSwitch = 1;
}

}  // namespace

VSelectECUProjectDlg::VSelectECUProjectDlg(int promptId, std::vector<ComPtr<IElement>> projects, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("ECU-Project Selection"), kSelectProjectControls,
                   VDlgButtons::OkCancel, parent),
      promptId_(promptId),
      projects_(std::move(projects)) {
  auto* icon = ControlAs<QLabel>(kIcon);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  icon->setAlignment(Qt::AlignTop);
  ControlAs<QLabel>(kPrompt)->setWordWrap(true);
  list_ = ControlAs<VAdvancedListCtrl>(kList);
  SetUpChoiceList(list_);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

void VSelectECUProjectDlg::OnInitDialog() {
  ControlAs<QLabel>(kPrompt)->setText(LoadResourceString(promptId_));
  SetListColumns(list_, QStringLiteral("Name,100,Current ECU-C file reference,600"));
  for (std::size_t i = 0; i < projects_.size(); ++i) {
    QString name;
    if (!projects_[i] || FAILED(projects_[i]->GetShortName(&name))) name.clear();
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, name, true);
    // The row keeps its project's position, so a sorted list still answers the project shown.
    list_->SetItemData(row, QVariant::fromValue(qulonglong(i)));
  }
}

void VSelectECUProjectDlg::OnOK() {
  chosen_ = nullptr;
  // OK without a chosen row chooses nothing (rather than the first project).
  const int row = list_->GetFirstSelectedRow();
  if (row >= 0) {
    bool ok = false;
    const qulonglong index = list_->GetItemData(row).toULongLong(&ok);
    if (ok && index < projects_.size()) chosen_ = projects_[index];
  }
  done(IDOK);
}

VSelectEcuInstOfSysDescrDlg::VSelectEcuInstOfSysDescrDlg(QStringList names, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Select ECU Instance of System Desription"), kSelectInstanceControls,
                   VDlgButtons::OkCancel, parent),
      names_(std::move(names)) {
  list_ = ControlAs<VAdvancedListCtrl>(kList);
  SetUpChoiceList(list_);
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

void VSelectEcuInstOfSysDescrDlg::OnInitDialog() {
  list_->DeleteAllColumns();
  list_->InsertColumn(0, QStringLiteral("Name"), 400);
  for (const QString& name : names_) list_->InsertOrSetItem(list_->GetItemCount(), 0, name, true);
}

void VSelectEcuInstOfSysDescrDlg::OnOK() {
  const int row = list_->GetFirstSelectedRow();
  chosen_ = row < 0 ? QString() : list_->GetItemText(row, 0);
  done(IDOK);
}
