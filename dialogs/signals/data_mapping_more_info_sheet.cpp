/*
 * Shows the transports of one signal in a two-page sheet, where both lists come from the same
 * transports_ vector with the outer columns swapped. The constructor only builds the pages and
 * empty lists. The rows arrive in OnInitDialog, which DoModal calls before it hands over to the
 * base class, and filled_ keeps a later run from filling again.
 */
#include "dialogs/signals/data_mapping_more_info_sheet.h"

#include <QVBoxLayout>

#include "dialogs/framework/list_columns.h"
#include "platform/gui/report_list.h"

namespace {

constexpr int kMiMessagesPage = 10090, kMiNetworksPage = 10089;
constexpr int kMiMessagesList = 10513, kMiNetworksList = 10512;

// The list is a child of the page, so the pointer handed back does not own it. The page must be on
// the sheet before SetActivePage can reach it.
VAdvancedListCtrl* MiAddPage(VResizePropSheet* sheet, int templateId, const char* caption, int listId) {
  auto* page = new VResizingPropertyPage(templateId, QString::fromLatin1(caption));
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* list = new VAdvancedListCtrl(page);
  list->setObjectName(QString::number(listId));
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->AttachSortHeader();
  list->sortingSwitch = 1;
  layout->addWidget(list);
  sheet->AddPage(page);
  return list;
}

}  // namespace

VDataMappingMoreInfoPropSheet::VDataMappingMoreInfoPropSheet(const QString& caption,
                                                             std::vector<VDataMappingTransport> transports,
                                                             QWidget* parent, int startPage)
    : VResizePropSheet(caption, parent, startPage), transports_(std::move(transports)) {
  messages_ = MiAddPage(this, kMiMessagesPage, "Data Mapping Messages", kMiMessagesList);
  networks_ = MiAddPage(this, kMiNetworksPage, "Data Mapping Networks", kMiNetworksList);
  SetStartPage(0);
}

int VDataMappingMoreInfoPropSheet::DoModal() {
  OnInitDialog();
  return VResizePropSheet::DoModal();
}

void VDataMappingMoreInfoPropSheet::OnInitDialog() {
  VResizePropSheet::OnInitDialog();
  if (filled_) return;
  filled_ = true;
  // Behind the filled_ test, so the sheet grows by 100 pixels once and not with each run.
  resize(width(), height() + 100);
  const auto fill = [this](VAdvancedListCtrl* list, bool byMessage) {
    list->DeleteAllColumns();
    InsertColumnAutoWidth(list, byMessage ? QStringLiteral("Message Name") : QStringLiteral("Network Name"), 0,
                          byMessage ? 200 : 150);
    InsertColumnAutoWidth(list, QStringLiteral("Direction"), 1, 70);
    InsertColumnAutoWidth(list, byMessage ? QStringLiteral("Network Name") : QStringLiteral("Message"), 2,
                          byMessage ? 150 : 200);
    // A transport M1, Tx, CAN1 becomes the row M1, Tx, CAN1 by message and CAN1, Tx, M1 by
    // network.
    for (int k = 0; k < int(transports_.size()); ++k) {
      const VDataMappingTransport& t = transports_[size_t(k)];
      const int row = list->InsertOrSetItem(k, 0, byMessage ? t.message : t.network);
      list->InsertOrSetItem(row, 1, t.direction);
      list->InsertOrSetItem(row, 2, byMessage ? t.network : t.message);
    }
    // Sorts after the loop, because k serves as the insert position while the rows go in.
    list->SortByColumn(0, true);
  };
  fill(messages_, true);
  fill(networks_, false);
  SetActivePage(0);
}
