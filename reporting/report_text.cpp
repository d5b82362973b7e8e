/*
 * Turns raw model text into escaped HTML with anchors and line breaks, and stores it as CDATA in
 * the report's XML tree. MarkUpHyperlinks escapes first, collects link matches by position in the
 * escaped text, then rebuilds the text from left to right with the anchors put in. AddTextElement
 * runs that path and passes the result to AddMarkupElement, which takes finished markup and
 * escapes nothing. The link table drives both the matching and the anchors.
 */
#include "reporting/report_text.h"

#include <libxml/tree.h>

#include <vector>

#include "util/format.h"
#include "core/constants/report_constants.h"
#include "platform/xml/document.h"

namespace {

// The kind is also the priority, lower first. The prefix has to be the literal start of what the
// pattern matches, because FormatHyperlink cuts it off by its length.
struct LinkPattern {
  int kind;
  const char* prefix;
  const char* pattern;
  bool anchored;  // becomes an anchor in the report
};
constexpr LinkPattern kLinkPatterns[] = {
    {1, "outlook:", R"((outlook:)(\w+)(\.(\w+))*)", false},
    {2, "http:", R"(((http:)(\/\/)?)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", true},
    {3, "https:", R"(((https:)(\/\/)?)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", true},
    {4, "file:", R"(((file:)(\/\/)?)([\da-zA-Z_\.-]+)([\/\w\.-]*)\.(\w)+)", false},
    {5, "mailto:", R"((mailto:)(\w+)(\.|_)?(\w*)@(\w+)(\.(\w+))+)", true},
    {6, "ftp:", R"(((ftp:)(\/\/)?)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", true},
    {7, "gopher:", R"(((gopher:)(\/\/)?)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", false},
    {8, "nntp:", R"(((nntp:)(\/\/)?)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", false},
    {10, "telnet:", R"(((telnet:)(\/\/)?)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", false},
    {11, "news:", R"((news:)(\w+)(\.(\w+))+)", true},
    {13, "www.", R"((www\.)([\da-zA-Z_\.-]+)\.([a-zA-Z\.]{2,6})([\/\w\.-]*)*\/?)", true},
};

const LinkPattern& PatternOfKind(int kind) {
  for (const LinkPattern& p : kLinkPatterns)
    if (p.kind == kind) return p;
  return kLinkPatterns[0];
}

// The start of the link is the key in the map of accepted links; end is one past its last
// character.
struct AcceptedLink {
  int kind;
  qsizetype end;
};

// The anchor of one match M of a kind that becomes a link.
QString FormatHyperlink(int kind, const QString& m) {
  const QString prefix = QString::fromLatin1(PatternOfKind(kind).prefix);
  QString target, text;
  switch (kind) {
    case 5:
    case 11:
      target = m;
      text = m.mid(prefix.size());
      break;
    case 13:
      target = QStringLiteral("http://") + m;
      text = m;
      break;
    default:
      if (m.startsWith(prefix + QStringLiteral("//"))) {
        target = m;
        text = m.mid(prefix.size() + 2);
      } else {
        text = m.mid(prefix.size());
        target = prefix + QStringLiteral("//") + text;
      }
  }
  return FormatText(kReportHyperlinkFormat, {target, text});
}

}  // namespace

HyperlinkPatternSet::HyperlinkPatternSet() {
  for (const LinkPattern& p : kLinkPatterns) patterns_.emplace(p.kind, QRegularExpression(QString::fromLatin1(p.pattern)));
}

// One pass over the input, so an ampersand written here is not escaped again. A typed "&lt;"
// becomes "&amp;lt;" and shows as typed. The apostrophe is left as it is.
QString EscapeModelText(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (QChar c : text) {
    switch (c.unicode()) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

QString MarkUpHyperlinks(const HyperlinkPatternSet& patterns, const QString& raw) {
  if (raw.isEmpty()) return {};
  // Escaping has to come before the anchors, or their own tags would be escaped too. No pattern
  // accepts "&", ";", a quote or an angle bracket, so a match never holds part of a character
  // reference.
  const QString text = EscapeModelText(raw);
  // Accepted matches by start: a match that starts inside an accepted one, or where one starts,
  // is dropped; lower kinds come first and win.
  std::map<qsizetype, AcceptedLink> accepted;
  for (const auto& [kind, re] : patterns.Patterns()) {
    QRegularExpressionMatchIterator it = re.globalMatch(text);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      const qsizetype s = m.capturedStart(), e = m.capturedEnd();
      bool inside = false;
      for (const auto& [a, link] : accepted)
        if (a < s && s < link.end) inside = true;
      // emplace keeps the entry already there, which settles two matches with the same start in
      // favour of the lower kind.
      if (!inside) accepted.emplace(s, AcceptedLink{kind, e});
    }
  }
  QString composed;
  qsizetype p = 0;
  for (const auto& [start, link] : accepted) {
    if (start > p) composed += text.mid(p, start - p);
    const QString m = text.mid(start, link.end - start);
    composed += PatternOfKind(link.kind).anchored ? FormatHyperlink(link.kind, m) : m;
    p = std::max(p, link.end);
  }
  if (p < text.size()) composed += text.mid(p);
  // Done last, since escaping would turn the tag of the break into visible text.
  composed.replace(u'\n', kReportLineBreak);
  return composed;
}

void AddTextElement(const HyperlinkPatternSet& patterns, const QString& name, const QString& text,
                    mr::xml::Node parent) {
  if (text.isEmpty()) return;
  AddMarkupElement(name, MarkUpHyperlinks(patterns, text), parent);
}

void AddMarkupElement(const QString& name, const QString& markup, mr::xml::Node parent) {
  // Checked before the element is created, so empty markup leaves no empty element behind.
  if (parent.IsNull() || markup.isEmpty()) return;
  mr::xml::Node element = parent.AppendElement(name);
  // "]]>" cannot stand inside one section: the section ends after "]]" and the next begins
  // with ">".
  const QStringList parts = markup.split(QStringLiteral("]]>"));
  // Example: "a]]>b" splits into "a" and "b" and is written as the sections "a]]" and ">b", which
  // a reader joins to the original text.
  for (qsizetype i = 0; i < parts.size(); ++i) {
    QString part = parts[i];
    if (i > 0) part.prepend(u'>');
    if (i + 1 < parts.size()) part += QStringLiteral("]]");
    const QByteArray utf8 = part.toUtf8();
    // libxml takes the length in bytes, so it comes from the UTF-8 array and not from the QString.
    // Once added, the node belongs to the tree and is freed with it.
    xmlNodePtr cdata = xmlNewCDataBlock(element.Raw()->doc, reinterpret_cast<const xmlChar*>(utf8.constData()),
                                        int(utf8.size()));
    xmlAddChild(element.Raw(), cdata);
  }
}

// The heading is not escaped here. Text built this way goes to AddMarkupElement; AddTextElement
// would escape the tags.
void AppendDescriptionHeading(const QString& heading, QString* text) {
  *text += kReportUnderlineStart + heading + kReportUnderlineEnd + kReportLineBreak;
}
