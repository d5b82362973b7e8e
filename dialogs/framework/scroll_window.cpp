#include "dialogs/framework/scroll_window.h"

#include <QFrame>

QScrollArea* MovePageIntoScrollArea(QWidget* page) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("scrollContent"));
  // The layout items move first, into a layout of the same shape on the content widget (a layout
  // cannot be handed from one widget to another), then the controls change parents: a layout
  // drops the items of the children its widget loses.
  const QList<QWidget*> controls = page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  if (QLayout* old = page->layout()) {
    if (auto* grid = qobject_cast<QGridLayout*>(old)) {
      auto* moved = new QGridLayout(content);
      moved->setContentsMargins(grid->contentsMargins());
      moved->setHorizontalSpacing(grid->horizontalSpacing());
      moved->setVerticalSpacing(grid->verticalSpacing());
      for (int r = 0; r < grid->rowCount(); ++r) moved->setRowStretch(r, grid->rowStretch(r));
      for (int c = 0; c < grid->columnCount(); ++c) moved->setColumnStretch(c, grid->columnStretch(c));
      while (grid->count() > 0) {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        grid->getItemPosition(0, &row, &column, &rowSpan, &columnSpan);
        QLayoutItem* item = grid->takeAt(0);
        if (QLayout* inner = item->layout()) inner->setParent(nullptr);
        moved->addItem(item, row, column, rowSpan, columnSpan, item->alignment());
      }
    } else {
      auto* moved = new QVBoxLayout(content);
      moved->setContentsMargins(old->contentsMargins());
      while (old->count() > 0) moved->addItem(old->takeAt(0));
    }
    delete old;
  }
  for (QWidget* w : controls)
    if (!w->isWindow()) w->setParent(content);
  auto* area = new QScrollArea(page);
  area->setObjectName(QStringLiteral("scrollArea"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The content takes the page's width and at least its height; taller content scrolls.
  area->setWidgetResizable(true);
  area->setWidget(content);
  area->verticalScrollBar()->setSingleStep(1);
  auto* frame = new QVBoxLayout(page);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(area);
  return area;
}

QSize ScrolledPageSizeHint(const QWidget* page, QSize otherwise) {
  const auto* area = page->findChild<QScrollArea*>(QStringLiteral("scrollArea"), Qt::FindDirectChildrenOnly);
  return area && area->widget() ? area->widget()->sizeHint() : otherwise;
}

QSize ScrolledPageMinimumSizeHint(const QWidget* page, QSize otherwise) {
  const auto* area = page->findChild<QScrollArea*>(QStringLiteral("scrollArea"), Qt::FindDirectChildrenOnly);
  if (!area || !area->widget()) return otherwise;
  return QSize(area->widget()->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width(),
               area->minimumSizeHint().height());
}
