#include "ui/tree_lists.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "core/object/workspace_access.h"
#include "core/object/notify_message.h"
#include "util/gui/shared_fonts_images.h"

namespace {
// The node notification that asks the tree to select an entry.
constexpr int kSelectTreeNodeMessage = 60;
// The share of the element column with two and with three columns, and the direction column's
// width before scaling.
constexpr double kTwoColumnShare = 0.7;
constexpr double kThreeColumnShare = 0.3;
constexpr int kDirectionColumnWidth = 30;
constexpr int kLabelMargin = 5;
}  // namespace

// ---- data exchange areas ----

VAFDataExchangeTreeListCtrl::VAFDataExchangeTreeListCtrl(VITreeNotifyTarget* owner, const QString& first,
                                                         const QString& second, const QString& third, QWidget* parent)
    : VTreeListCtrlEx(owner, parent) {
  QStringList headers{first};
  if (!second.isEmpty()) headers << second;
  if (!third.isEmpty()) headers << third;
  SetColumns(headers);
  // Labels and headers in the system's icon-title font, the images from the shared lists.
  const QFont& font = GetSharedFonts().iconTitle;
  setFont(font);
  header()->setFont(font);
  setIconSize(QSize(VSharedImageLists::kImageSize, VSharedImageLists::kImageSize));
  setRootIsDecorated(true);
  header()->setStretchLastSection(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

int VAFDataExchangeTreeListCtrl::GetLabelExtent() const {
  if (Model()->columnCount() > 1) return columnWidth(0);
  int widest = 0;
  const int height = viewport()->height();
  for (QModelIndex i = indexAt(QPoint(0, 0)); i.isValid(); i = indexBelow(i)) {
    const QRect r = visualRect(i);
    if (r.top() >= height) break;
    widest = std::max(widest, r.left() + horizontalOffset() + fontMetrics().horizontalAdvance(i.data().toString()) +
                                  iconSize().width());
  }
  return std::max(widest + kLabelMargin, viewport()->width());
}

void VAFDataExchangeTreeListCtrl::resizeEvent(QResizeEvent* event) {
  VTreeListCtrlEx::resizeEvent(event);
  OnSize(viewport()->width(), viewport()->height());
}

void VAFDataExchangeTreeListCtrl::OnSize(int width, int height) {
  // Setting the widths can change the scroll bars, which resizes the view again.
  if (inLayout_) return;
  inLayout_ = true;
  switch (Model()->columnCount()) {
    case 1:
      setColumnWidth(0, GetLabelExtent());
      break;
    case 2: {
      const int first = int(width * kTwoColumnShare);
      setColumnWidth(0, first);
      setColumnWidth(1, width - first);
      break;
    }
    default: {
      // The partner column takes what the element and direction columns leave, so that the
      // element column stays in sight.
      const int first = int(width * kThreeColumnShare);
      const int second = kDirectionColumnWidth * GetDisplayScale().wholeX;
      setColumnWidth(0, first);
      setColumnWidth(1, second);
      setColumnWidth(2, std::max(width - first - second, header()->minimumSectionSize()));
      horizontalScrollBar()->setValue(0);
      break;
    }
  }
  inLayout_ = false;
}

bool VAFDataExchangeTreeListCtrl::ReadChildNodes(VTreeNode* node, VTreeNodeList& children) {
  VWspReadAccess read;
  return VTreeListCtrlEx::ReadChildNodes(node, children);
}

// ---- service needs ----

VServiceNeedsTreeListControl::VServiceNeedsTreeListControl(VITreeNotifyTarget* owner, QWidget* parent)
    : VTreeListCtrlEx(owner, parent) {
  GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
}

VServiceNeedsTreeListControl::~VServiceNeedsTreeListControl() {
  GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
}

void VServiceNeedsTreeListControl::OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) {
  auto* select = dynamic_cast<VTreeNodeNotifyMessage*>(message.Get());
  if (!select || select->GetTypeId() != kSelectTreeNodeMessage) return;
  // The node the sender named first.
  const VSmartPtr<VMessageInfo> first = select->FirstPayload();
  if (!first || !first->item) return;
  SelectNodeByKey(first->item->GetKey());
}
