#include "platform/intermediate/output_window.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QThread>

namespace mr::intermediate {

namespace {
constexpr int kMaxBlocks = 100000;  // older lines go, so a long session keeps its memory bounded
}

VOutputWindow::VOutputWindow(QWidget* parent) : QTabWidget(parent) {
  setObjectName(QStringLiteral("OutputWindow"));
  setTabPosition(QTabWidget::South);
  setDocumentMode(true);
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (int i = 0; i < kOutputViewCount; ++i) {
    auto* v = new QPlainTextEdit(this);
    v->setObjectName(QStringLiteral("OutputView%1").arg(i));
    v->setReadOnly(true);
    v->setLineWrapMode(QPlainTextEdit::NoWrap);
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

QPlainTextEdit* VOutputWindow::View(int viewCategory) const {
  return viewCategory >= 0 && viewCategory < kOutputViewCount ? views_[viewCategory] : views_[0];
}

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
  QPlainTextEdit* v = views_[viewCategory];
  // Each call is a line; a closing line end belongs to it, inner ones make further lines.
  QString all = QString(text).remove(QLatin1Char('\r'));
  if (all.endsWith(QLatin1Char('\n'))) all.chop(1);
  QTextCharFormat format;
  if (messageCategory == 1) format.setForeground(QColor(0xB0, 0x00, 0x00));
  for (const QString& line : all.split(QLatin1Char('\n'))) {
    QTextCursor c(v->document());
    c.movePosition(QTextCursor::End);
    if (!v->document()->isEmpty() || lines_[viewCategory] > 0) c.insertBlock();
    c.insertText(line, format);
    ++lines_[viewCategory];
  }
  v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
}

void VOutputWindow::ShowView(int viewCategory) { setCurrentWidget(View(viewCategory)); }

QString VOutputWindow::ViewText(int viewCategory) const {
  QString t = View(viewCategory)->toPlainText();
  if (!t.isEmpty() || lines_[viewCategory < 0 || viewCategory >= kOutputViewCount ? 0 : viewCategory] > 0)
    t += QLatin1Char('\n');
  return t;
}

void VOutputWindow::ClearView(int viewCategory) {
  View(viewCategory)->clear();
  lines_[viewCategory < 0 || viewCategory >= kOutputViewCount ? 0 : viewCategory] = 0;
}

}  // namespace mr::intermediate
