/*
 * Converts the description between the field's line ends and the model's, and makes web addresses
 * in the field clickable. One pattern search serves both marking and clicking: every text change
 * marks the matches again, and a left click looks up the match under the mouse, turns it into a
 * checked url and hands it to the opener. The opener is a single function shared by all
 * description fields.
 */
#include "dialogs/framework/description_page.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <utility>

namespace description_page {

const VControlSpec kControls[1] = {
    {kDescriptionEdit, VCtl::RichEdit, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

QString Caption() { return QObject::tr("Description"); }

// Expects model text with plain "\n" ends; a "\r" already there would be kept and doubled.
QString ToControlLineEnds(const QString &text) {
  QString t = text;
  t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return t;
}

QString ToModelLineEnds(const QString &text) {
  QString t = text;
  // The pair goes first: replacing the lone "\r" before it would turn one line end into two.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

QString TextOf(const QPlainTextEdit *edit) {
  if (!edit) return {};
  // The raw text keeps what the user typed (no-break spaces too); blocks end
  // with "\r\n".
  QString t = edit->document()->toRawText();
  // Raw text separates blocks with U+2029 and soft breaks with U+2028; both come out as the same
  // line end.
  t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  t.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return t;
}

namespace {

const QRegularExpression &LinkPattern() {
  static const QRegularExpression pattern(QStringLiteral("(?:https?://|mailto:|www\\.)[^\\s<>\"]+"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// A sentence's closing punctuation does not belong to the address.
int TrimmedLength(const QString &link) {
  // A match of 20 characters ending in ")." is cut to 18.
  int n = int(link.size());
  while (n > 0 && QStringLiteral(".,;:!?)]}'").contains(link.at(n - 1))) --n;
  return n;
}

template <class F>
void ForEachLink(const QString &text, const F &f) {
  auto it = LinkPattern().globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    const int length = TrimmedLength(m.captured(0));
    if (length > 0) f(int(m.capturedStart(0)), length);
  }
}

QUrl ToUrl(const QString &link) {
  QString address = link;
  // Without a scheme QUrl would read the text as a relative path, and the scheme test below would
  // refuse it.
  if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) address.prepend(QStringLiteral("http://"));
  QUrl url(address, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto")))
    return {};
  return url;
}

// Links are marked as extra selections: a change of the document's formats would count as an
// edit of the text.
void MarkLinks(QPlainTextEdit *edit) {
  QTextCharFormat link;
  link.setForeground(QColor(0, 0, 255));
  link.setFontUnderline(true);
  QList<QTextEdit::ExtraSelection> marks;
  // Matches are searched block by block, so their offsets count from the block's start: offset 4,
  // length 12 in a block at position 10 selects 14 to 26.
  for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
    ForEachLink(block.text(), [&](int start, int length) {
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(block);
      mark.cursor.setPosition(block.position() + start);
      mark.cursor.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
      mark.format = link;
      marks << mark;
    });
  // Replaces the whole previous set, so marks of links since edited away vanish.
  edit->setExtraSelections(marks);
}

// Opens the link under a released left click (not after a drag that selected
// text).
class LinkClicks : public QObject {
 public:
  explicit LinkClicks(QPlainTextEdit *edit) : QObject(edit), edit_(edit) {}

 protected:
  // Returns false in every case, so the field still handles the click itself.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton || edit_->textCursor().hasSelection()) return false;
    const QTextCursor at = edit_->cursorForPosition(mouse->position().toPoint());
    const QUrl url = LinkAt(at.block().text(), at.positionInBlock());
    if (!url.isEmpty()) OpenLink(url);
    return false;
  }

 private:
  QPlainTextEdit *edit_;
};

VLinkOpener &Opener() {
  // Empty until SetLinkOpener is called, which OpenLink takes as the desktop's browser.
  static VLinkOpener opener;
  return opener;
}

}  // namespace

QUrl LinkAt(const QString &text, int position) {
  QUrl found;
  ForEachLink(text, [&](int start, int length) {
    // The end is exclusive: a link at 4 of length 12 answers to positions 4 to 15. A match that
    // ToUrl refuses leaves the result empty.
    if (found.isEmpty() && position >= start && position < start + length) found = ToUrl(text.mid(start, length));
  });
  return found;
}

void AttachLinks(QPlainTextEdit *edit) {
  if (!edit) return;
  // Extra selections do not alter the document, so marking does not raise textChanged again. Text
  // already in the field stays unmarked until its next change.
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] { MarkLinks(edit); });
  // Mouse events of a scroll area arrive at its viewport, whose coordinates cursorForPosition
  // expects. The field owns the filter; attaching twice would open each link twice.
  edit->viewport()->installEventFilter(new LinkClicks(edit));
}

// Hands back the previous opener, so that a caller can restore it later.
VLinkOpener SetLinkOpener(VLinkOpener opener) { return std::exchange(Opener(), std::move(opener)); }

bool OpenLink(const QUrl &url) {
  // The address was checked when it was recognised; what the browser makes of
  // it is its matter.
  if (Opener()) return Opener()(url);
  return QDesktopServices::openUrl(url);
}

}  // namespace description_page
