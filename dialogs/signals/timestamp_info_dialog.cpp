/*
 * Lists the files of an ECU project whose time stamps changed, and asks whether to import them
 * again. AskReloadExternalFiles shows the question with the changed paths, and its details runner
 * opens the list on a copy of the same changes. The list passes its copy to the workspace's check
 * before it fills its rows, so it can show files the question did not name.
 */
#include "dialogs/signals/timestamp_info_dialog.h"

#include <QHeaderView>

#include "app/workspace.h"
#include "core/object/data_manager.h"
#include "dialogs/framework/generic_dialogs.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/signals/signals_strings.h"
#include "platform/gui/report_list.h"
#include "util/message_box_codes.h"

using mr::objsrv::IElement;

namespace {

constexpr VControlSpec kTimestampControls[] = {
    {-1, VCtl::Label, "\"Last Modified\" file timestamp at the time of the last import and current value:", 0, 0, 2},
    {VECUCTimestampInfoDlg::kList, VCtl::ReportList, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

// Works on a by-value copy, so the times in the change list keep their underscores.
QString Blanked(QString time) { return time.replace(QLatin1Char('_'), QLatin1Char(' ')); }

}  // namespace

VECUCTimestampInfoDlg::VECUCTimestampInfoDlg(IElement* ecuProject, VFileChangeList changes, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("File Timestamp Details"), kTimestampControls, VDlgButtons::Close, parent),
      ecuProject_(ecuProject),
      changes_(std::move(changes)) {
  list_ = ControlAs<VAdvancedListCtrl>(kList);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->AttachSortHeader();
  resize(820, 320);
}

void VECUCTimestampInfoDlg::OnInitDialog() {
  SetListColumnsFromResource(list_, signals_text::kTimestampColumns);
  // The state as it is now: the check adds what changed since the question was asked.
  if (VWorkspace* workspace = VWorkspace::Current(); workspace && ecuProject_)
    workspace->CheckEcuProjectFiles(ecuProject_.Get(), changes_);
  for (const auto& [key, change] : changes_) {
    // The insert into column 0 returns the index that columns 1 and 2 need; sorting by path waits
    // until the rows are complete.
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, change.path);
    list_->InsertOrSetItem(row, 1, Blanked(change.previousTime));
    list_->InsertOrSetItem(row, 2, Blanked(change.currentTime));
  }
  list_->SortByColumn(0, true);
}

int AskReloadExternalFiles(IElement* ecuProject, const VFileChangeList& changes, QWidget* parent) {
  QStringList files;
  for (const auto& [key, change] : changes) files << change.path;
  VExternalFilesModifiedDlg question(VDataManager::WrapObject(ecuProject), files, parent);
  question.SetDetailsRunner([ecuProject, changes](QWidget* owner) {
    VECUCTimestampInfoDlg details(ecuProject, changes, owner);
    details.DoModal();
  });
  // Every result but Yes counts as IDNO, closing the question without an answer included.
  return question.DoModal() == VExternalFilesModifiedDlg::kYes ? IDYES : IDNO;
}
