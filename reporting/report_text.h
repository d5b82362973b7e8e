#pragma once
// Descriptions in the report data file: model text becomes a small piece of HTML. The text is
// escaped first (every "&", "<", ">" and quote the user typed, or another tool wrote, stays text),
// then links that the hyperlink patterns recognise become anchors and line feeds "<BR/>". Only
// http, https, ftp, mailto and news links (and "www." names, as http) become anchors; links of
// other schemes stay plain text.
#include <QRegularExpression>
#include <QString>

#include <map>

namespace mr::xml {
class Node;
}

// The eleven link patterns by link kind, compiled once per report.
class HyperlinkPatternSet {
 public:
  HyperlinkPatternSet();
  const std::map<int, QRegularExpression>& Patterns() const { return patterns_; }

 private:
  std::map<int, QRegularExpression> patterns_;
};

// "&", "<", ">" and '"' as character references.
QString EscapeModelText(const QString& text);
// Escapes the text, marks up its links and its line feeds.
QString MarkUpHyperlinks(const HyperlinkPatternSet& patterns, const QString& text);
// Adds "<name>" holding the marked-up model text as character data below parent; nothing for an
// empty text.
void AddTextElement(const HyperlinkPatternSet& patterns, const QString& name, const QString& text,
                    mr::xml::Node parent);
// The same for markup that is composed already (headings of ours around marked-up model text).
// A "]]>" is split over two sections, so none ends early.
void AddMarkupElement(const QString& name, const QString& markup, mr::xml::Node parent);
// Appends "<U>heading</U><BR/>" (the heading is our own text).
void AppendDescriptionHeading(const QString& heading, QString* text);
