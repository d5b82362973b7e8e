/*
 * Builds the four output tabs and routes text to them: three plain text views and one tree list
 * for the consistency messages. Public writers first compare threads; a call from another thread
 * is queued to the matching method on the window's thread, so widgets and counters are touched
 * there only. Findings store their run, group and compacting key in the item itself, which lets
 * the filter be applied again later without the source data. The filter relies on a shared set of
 * keys already shown, so lines must be tested from top to bottom.
 */
#include "platform/intermediate/output_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>
#include <QHeaderView>
#include <QTreeWidget>

namespace mr::intermediate {

namespace {
constexpr int kMaxBlocks = 100000;  // older lines go, so a long session keeps its memory bounded
// Columns of the consistency messages; the last two are the details.
enum FindingColumn { kFindingLine = 0, kFindingPath = 1, kFindingKey = 2 };
// What the filter reads of a line: the check it came with, its group and its compacting key.
constexpr int kRunRole = Qt::UserRole, kGroupRole = Qt::UserRole + 1, kCompactKeyRole = Qt::UserRole + 2;
}

VOutputWindow::VOutputWindow(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("OutputWindow"));
  setTabPosition(QTabWidget::South);
  setDocumentMode(true);
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int i = 0; i < kOutputViewCount; ++i) {
    // The loop index is the view category. This branch leaves its slot in views_ null, so code
    // that works on views_ has to handle the findings category separately.
    if (i == kOutputViewFindings) {
      auto* list = new QTreeWidget(this);
      list->setObjectName(QStringLiteral("OutputView%1").arg(i));
      list->setColumnCount(3);
      list->setHeaderLabels({tr("Message"), tr("Element"), tr("SUID")});
      list->setHeaderHidden(true);
      list->setRootIsDecorated(false);
      // Lets the tree measure one row instead of each, which matters with up to 100000 of them.
      list->setUniformRowHeights(true);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setFont(mono);
      list->setColumnHidden(kFindingPath, true);
      list->setColumnHidden(kFindingKey, true);
      list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
      list->setContextMenuPolicy(Qt::CustomContextMenu);
      connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& pos) {
        // Set before the signal, so a handler can call CurrentFinding(). A click below the last
        // row makes the current item null, and the finding is then empty.
        list->setCurrentItem(list->itemAt(pos));
        emit FindingsMenuRequested(list->viewport()->mapToGlobal(pos));
      });
      connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { emit FindingActivated(); });
      findings_ = list;
      addTab(list, ViewCaption(i));
      continue;
    }
    auto* v = new QPlainTextEdit(this);
    v->setObjectName(QStringLiteral("OutputView%1").arg(i));
    v->setReadOnly(true);
    v->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The document drops blocks from its top once it exceeds the limit.
    v->setMaximumBlockCount(kMaxBlocks);
    v->setFont(mono);
    views_[i] = v;
    addTab(v, ViewCaption(i));
  }
}

QString VOutputWindow::ViewCaption(int viewCategory) {
  switch (viewCategory) {
    case 0: return tr("Action");
    case 1: return tr("Code Generation");
    case 2: return tr("Consistency Messages");
    case 3: return tr("Search Results");
    default: return {};
  }
}

// Falls back to the action view for an index out of range and for the null findings slot: View(2)
// and View(9) both give views_[0].
QPlainTextEdit* VOutputWindow::View(int viewCategory) const {
  return viewCategory >= 0 && viewCategory < kOutputViewCount && views_[viewCategory] ? views_[viewCategory]
                                                                                       : views_[0];
}

void VOutputWindow::AddFinding(const QString& text, int messageCategory, const QString& elementKey,
                               const QString& elementPath, int group, const QString& compactKey) {
  if (QThread::currentThread() != thread()) {
    // The method is looked up by name and argument types at run time, so this text and the Q_ARG
    // list must follow the declaration of AddFindingHere. A queued call copies its arguments, so
    // the caller's strings may go away.
    QMetaObject::invokeMethod(this, "AddFindingHere", Qt::QueuedConnection, Q_ARG(QString, text),
                              Q_ARG(int, messageCategory), Q_ARG(QString, elementKey), Q_ARG(QString, elementPath),
                              Q_ARG(int, group), Q_ARG(QString, compactKey));
    return;
  }
  AddFindingHere(text, messageCategory, elementKey, elementPath, group, compactKey);
}

void VOutputWindow::AddFindingHere(const QString& text, int messageCategory, const QString& elementKey,
                                   const QString& elementPath, int group, const QString& compactKey) {
  QString all = QString(text).remove(QLatin1Char('\r'));
  // Drops one closing line end only: "a\n\n" still makes two rows, "a" and an empty one, and an
  // empty text makes one empty row.
  if (all.endsWith(QLatin1Char('\n'))) all.chop(1);
  const QBrush error(QColor(0xB0, 0x00, 0x00));
  for (const QString& line : all.split(QLatin1Char('\n'))) {
    auto* item = new QTreeWidgetItem(findings_, {line, elementPath, elementKey});
    if (messageCategory == 1) item->setForeground(kFindingLine, error);
    // The three roles must be set before FilteredOut() below, which reads them back from the item.
    item->setData(kFindingLine, kRunRole, run_);
    item->setData(kFindingLine, kGroupRole, group);
    item->setData(kFindingLine, kCompactKeyRole, compactKey);
    item->setHidden(FilteredOut(item));
    ++lines_[kOutputViewFindings];
  }
  while (findings_->topLevelItemCount() > kMaxBlocks) delete findings_->takeTopLevelItem(0);
  findings_->scrollToBottom();
}

void VOutputWindow::BeginFindingsRun() {
  if (QThread::currentThread() != thread()) {
    // Queued like the findings, so a thread that begins a run and then adds findings has them
    // counted to the new run.
    QMetaObject::invokeMethod(this, "BeginFindingsRun", Qt::QueuedConnection);
    return;
  }
  ++run_;
  // A new run number changes the visibility of existing rows only under latestOnly, where it hides
  // all of them; otherwise a new pass is not needed.
  if (filter_.latestOnly) ApplyFindingsFilter();
}

void VOutputWindow::SetFindingsFilter(const FindingsFilter& filter) {
  filter_ = filter;
  ApplyFindingsFilter();
}

// Not a pure test: a compacted line that passes claims its key in shownOnce_, so asking twice
// about the same item gives false, then true. With compactValidity on, group 1 rows with keys A,
// A, B come out shown, hidden, shown.
bool VOutputWindow::FilteredOut(const QTreeWidgetItem* item) {
  // Comes before the key test so that a row of an older run cannot claim a key and hide the latest
  // run's row.
  if (filter_.latestOnly && item->data(kFindingLine, kRunRole).toInt() != run_) return true;
  const int group = item->data(kFindingLine, kGroupRole).toInt();
  const bool compacted = (group == 1 && filter_.compactValidity) || (group == 2 && filter_.compactStructural);
  if (!compacted) return false;
  const QString key = item->data(kFindingLine, kCompactKeyRole).toString();
  if (shownOnce_.contains(key)) return true;
  shownOnce_.insert(key);
  return false;
}

void VOutputWindow::ApplyFindingsFilter() {
  // Without this, keys claimed in the previous pass would hide their own first rows as well.
  shownOnce_.clear();
  for (int i = 0; i < findings_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = findings_->topLevelItem(i);
    item->setHidden(FilteredOut(item));
  }
}

OutputFinding VOutputWindow::CurrentFinding() const {
  const QTreeWidgetItem* item = findings_->currentItem();
  if (!item) return {};
  return {item->text(kFindingKey), item->text(kFindingPath), item->text(kFindingLine)};
}

void VOutputWindow::ToggleDetails() {
  // The path column stands for both detail columns, which are switched together with the header.
  const bool show = !DetailsShown();
  findings_->setColumnHidden(kFindingPath, !show);
  findings_->setColumnHidden(kFindingKey, !show);
  findings_->setHeaderHidden(!show);
}

bool VOutputWindow::DetailsShown() const { return !findings_->isColumnHidden(kFindingPath); }

void VOutputWindow::AddLine(const QString& text, int messageCategory, int viewCategory, int flag) {
  if (QThread::currentThread() != thread()) {
    QMetaObject::invokeMethod(this, "AddLineHere", Qt::QueuedConnection, Q_ARG(QString, text),
                              Q_ARG(int, messageCategory), Q_ARG(int, viewCategory), Q_ARG(int, flag));
    return;
  }
  AddLineHere(text, messageCategory, viewCategory, flag);
}

void VOutputWindow::AddLineHere(const QString& text, int messageCategory, int viewCategory, int) {
  if (viewCategory < 0 || viewCategory >= kOutputViewCount) viewCategory = 0;
  if (viewCategory == kOutputViewFindings) {
    // Group 0 keeps a plain line out of compacting; latestOnly can still hide it.
    AddFindingHere(text, messageCategory, QString(), QString(), 0, QString());
    return;
  }
  QPlainTextEdit* v = views_[viewCategory];
  // Each call is a line; a closing line end belongs to it, inner ones make further lines.
  QString all = QString(text).remove(QLatin1Char('\r'));
  if (all.endsWith(QLatin1Char('\n'))) all.chop(1);
  QTextCharFormat format;
  if (messageCategory == 1) format.setForeground(QColor(0xB0, 0x00, 0x00));
  for (const QString& line : all.split(QLatin1Char('\n'))) {
    QTextCursor c(v->document());
    c.movePosition(QTextCursor::End);
    // A new document already has one empty block, which takes the first line. The counter covers a
    // first line that is itself empty: after "" the document still looks empty, but lines_ is 1,
    // so a following "x" gets its own block.
    if (!v->document()->isEmpty() || lines_[viewCategory] > 0) c.insertBlock();
    c.insertText(line, format);
    ++lines_[viewCategory];
  }
  v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
}

void VOutputWindow::ShowView(int viewCategory) {
  if (viewCategory == kOutputViewFindings)
    setCurrentWidget(findings_);
  else
    setCurrentWidget(View(viewCategory));
}

QString VOutputWindow::ViewText(int viewCategory) const {
  if (viewCategory == kOutputViewFindings) {
    QString t;
    // The lines as shown: what the filter hides is left out.
    for (int i = 0; i < findings_->topLevelItemCount(); ++i)
      if (!findings_->topLevelItem(i)->isHidden()) t += findings_->topLevelItem(i)->text(kFindingLine) + u'\n';
    return t;
  }
  QString t = View(viewCategory)->toPlainText();
  // toPlainText() puts line ends only between blocks, so the last is added here. A view holding
  // one empty line gives "\n", an untouched one gives "". The index falls back to 0 as in View().
  if (!t.isEmpty() || lines_[viewCategory < 0 || viewCategory >= kOutputViewCount ? 0 : viewCategory] > 0)
    t += QLatin1Char('\n');
  return t;
}

void VOutputWindow::ClearView(int viewCategory) {
  if (viewCategory == kOutputViewFindings) {
    findings_->clear();
    // Otherwise the next finding with an earlier key would be hidden although no row for it is
    // left.
    shownOnce_.clear();
    lines_[kOutputViewFindings] = 0;
    return;
  }
  View(viewCategory)->clear();
  // Lets the next line use the empty block that clear() leaves, instead of starting with a blank
  // line.
  lines_[viewCategory < 0 || viewCategory >= kOutputViewCount ? 0 : viewCategory] = 0;
}

}  // namespace mr::intermediate
