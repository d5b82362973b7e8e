/*
 * Fills a table with the revisions read from an element and turns the edited rows back into data
 * for one write. The constructor only builds the widgets and button handlers; OnInitDialog reads
 * the element, and OnOK collects the rows and writes them. Each row read carries its original
 * index on its first cell, so rows can be added or removed without losing track of which revision
 * they came from. That index refers to read_, the copy kept from opening, which must stay
 * unchanged while the dialog is open.
 */
#include "dialogs/admin/admin_data_dialog.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

namespace {

using AdminDlg = VAdminDataDialog;

// The table has no entry here: the constructor builds it and lays it out inside the frame.
constexpr VControlSpec kAdminDataControls[] = {
    {AdminDlg::kLanguageLabel, VCtl::Label, "Language:", 0, 0},
    {AdminDlg::kLanguage, VCtl::Edit, "", 0, 1, 2, kAnchorStretchX},
    {AdminDlg::kRevisionsFrame, VCtl::Frame, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 3},
    {AdminDlg::kAdd, VCtl::Button, "Add", 1, 2, 1, kAnchorMoveX},
    {AdminDlg::kRemove, VCtl::Button, "Remove", 2, 2, 1, kAnchorMoveX},
};

// The first cell of a row read from the file holds the revision's place as read.
constexpr int kReadAt = Qt::UserRole + 1;

// The order must match the cases of AdminField, and the count the literal 4 used for the columns.
const char* const kRevisionColumns[] = {"Revision", "State", "Issued by", "Date"};

// Returns a reference, so the one mapping serves both to fill the cells and to collect them. Any
// column outside 0 to 2 lands on the date.
QString& AdminField(mr::objsrv::DocRevision& r, int column) {
  switch (column) {
    case 0: return r.label;
    case 1: return r.state;
    case 2: return r.issuedBy;
    default: return r.date;
  }
}

}  // namespace

VAdminDataDialog::VAdminDataDialog(mr::com::ComPtr<mr::objsrv::IElement> element, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Admin Data"), kAdminDataControls, VDlgButtons::OkCancel, parent),
      element_(std::move(element)) {
  table_ = new QTableWidget(0, 4, this);
  table_->setTabKeyNavigation(false);  // Tab leaves the table; the arrows move between cells
  table_->setObjectName(QString::number(kRevisions));
  QStringList headings;
  for (const char* h : kRevisionColumns) headings << QString::fromLatin1(h);
  table_->setHorizontalHeaderLabels(headings);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (QWidget* frame = FindControl(this, kRevisionsFrame)) {
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
  }
  OnClicked(kAdd, [this] {
    const int row = table_->rowCount();
    table_->insertRow(row);
    // New cells carry no kReadAt value, which is how Collected recognises an added row.
    for (int c = 0; c < 4; ++c) table_->setItem(row, c, new QTableWidgetItem());
    table_->setCurrentCell(row, 0);
  });
  OnClicked(kRemove, [this] {
    const int row = table_->currentRow();
    // The row's index goes with its cell and the other rows keep theirs. Without a current cell
    // the row is -1 and nothing happens.
    if (row >= 0) table_->removeRow(row);
  });
  resize(560, 320);
}

void VAdminDataDialog::OnInitDialog() {
  VWspReadAccess access;
  mr::objsrv::AdminData data;
  try {
    mr::com::ThrowIfFailed(mr::objsrv::ReadAdminData(element_.Get(), &data));
  } catch (const mr::com::ComError& e) {
    AppMessageBox(e.Description(), MB_OK | MB_ICONEXCLAMATION);
  }
  QString name;
  if (element_) element_->GetShortName(&name);
  if (!name.isEmpty()) setWindowTitle(QStringLiteral("Admin Data - %1").arg(name));
  VARIANT_BOOL readOnly = VARIANT_FALSE, locked = VARIANT_FALSE;
  if (element_) element_->GetReadOnly(&readOnly);
  // An element that does not offer this interface leaves locked at false.
  if (auto pe = element_ ? element_.As<mr::objsrv::IPackageableElement>() : nullptr) pe->GetLocked(&locked);
  readOnly_ = readOnly == VARIANT_TRUE || locked == VARIANT_TRUE;
  read_ = data;
  ControlAs<QLineEdit>(kLanguage)->setText(data.language);
  for (auto& rev : data.revisions) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    for (int c = 0; c < 4; ++c) table_->setItem(row, c, new QTableWidgetItem(AdminField(rev, c)));
    // Row and revision index agree here because the table starts empty and rows are appended in
    // reading order.
    table_->item(row, 0)->setData(kReadAt, row);  // the revision this row was read as
  }
  if (readOnly_) {
    ControlAs<QLineEdit>(kLanguage)->setReadOnly(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Button(kAdd)->setEnabled(false);
    Button(kRemove)->setEnabled(false);
  }
}

mr::objsrv::AdminData VAdminDataDialog::Collected(std::vector<int>* readAt) const {
  mr::objsrv::AdminData data;
  data.language = ControlAs<QLineEdit>(kLanguage)->text().trimmed();
  for (int row = 0; row < table_->rowCount(); ++row) {
    mr::objsrv::DocRevision rev;
    bool any = false;
    for (int c = 0; c < 4; ++c) {
      const QTableWidgetItem* item = table_->item(row, c);
      AdminField(rev, c) = item ? item->text().trimmed() : QString();
      any = any || !AdminField(rev, c).isEmpty();
    }
    // An empty row is none, unless it is a revision read so (one of parts the table does not
    // show) that the user left as it was.
    const QVariant at = table_->item(row, 0) ? table_->item(row, 0)->data(kReadAt) : QVariant();
    // A row read with text whose cells were all cleared is left out too, just as if it had been
    // removed. The validity test must come first, since only a row read has an index into read_.
    if (!any && !(at.isValid() && read_.revisions[at.toInt()] == mr::objsrv::DocRevision{})) continue;
    data.revisions.push_back(rev);
    // With three revisions read, the second removed and one added, readAt becomes 0, 2, -1.
    readAt->push_back(at.isValid() ? at.toInt() : -1);
  }
  return data;
}

void VAdminDataDialog::OnOK() {
  if (readOnly_) return done(IDOK);
  std::vector<int> readAt;
  const mr::objsrv::AdminData data = Collected(&readAt);
  try {
    // Scoped to the try block, so the access has ended before the handler shows its message.
    VWspReadAccess access;
    mr::com::ThrowIfFailed(mr::objsrv::WriteAdminData(element_.Get(), data, readAt));
  } catch (const mr::com::ComError& e) {
    // The dialog stays open with what the user typed.
    AppMessageBox(e.Description(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  done(IDOK);
}

// The result of DoModal is not needed, as OnOK does the writing itself.
void EditAdminDataOf(const mr::com::ComPtr<mr::objsrv::IElement>& element, QWidget* parent) {
  if (!element) return;
  VAdminDataDialog dialog(element, parent);
  dialog.DoModal();
}
