#include "platform/imex/arxml_writer.h"

#include <algorithm>
#include <vector>

#include "platform/xml/doctree.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::NodeId;
using mr::xml::NodeKind;
using mr::xml::kNoNode;

namespace {

class Writer {
 public:
  Writer(const DocTree& t, std::string_view loc) : t_(t), loc_(loc) {}

  std::string Run() {
    out_.reserve(t_.NodeCount() * 24 + 64);
    root_ = t_.Root();
    locName_ = mr::xml::Names::Intern("xsi:schemaLocation");
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (NodeId c = t_.FirstChild(t_.DocumentNode()); c != kNoNode; c = t_.NextSibling(c)) {
      Emit(c, 0, false);
    }
    return std::move(out_);
  }

 private:
  // Deeper levels share the deepest indentation, so a deeply nested tree cannot make every line
  // longer than its content.
  static constexpr int kMaxIndentLevel = 64;
  void Indent(int depth) { out_.append(static_cast<std::size_t>(std::min(depth, kMaxIndentLevel)) * 2, ' '); }

  void Text(std::string_view s, bool attribute) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char c = s[i];
      const char* rep = nullptr;
      switch (c) {
        case '&': rep = "&amp;"; break;
        case '<': rep = "&lt;"; break;
        case '>': rep = "&gt;"; break;
        case '\r': rep = "&#13;"; break;
        case '"': if (attribute) rep = "&quot;"; break;
        case '\t': if (attribute) rep = "&#9;"; break;
        case '\n': if (attribute) rep = "&#10;"; break;
        default: break;
      }
      if (rep) {
        out_.append(s.data() + start, i - start);
        out_ += rep;
        start = i + 1;
      }
    }
    out_.append(s.data() + start, s.size() - start);
  }

  void StartTag(NodeId n) {
    out_ += '<';
    out_ += t_.TagName(n);
    for (std::size_t i = 0; i < t_.AttributeCount(n); ++i) {
      out_ += ' ';
      out_ += mr::xml::Names::Text(t_.AttributeName(n, i));
      out_ += "=\"";
      if (!loc_.empty() && n == root_ && t_.AttributeName(n, i) == locName_) Text(loc_, true);
      else Text(t_.AttributeValue(n, i), true);
      out_ += '"';
    }
    // A document made in memory gets the namespace and schema of the release it is written in.
    if (!loc_.empty() && n == root_) {
      bool found = false;
      if (t_.Attribute(n, mr::xml::Names::Intern("xmlns"), &found), !found) out_ += " xmlns=\"http://autosar.org/schema/r4.0\"";
      if (t_.Attribute(n, mr::xml::Names::Intern("xmlns:xsi"), &found), !found)
        out_ += " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";
      if (t_.Attribute(n, locName_, &found), !found) {
        out_ += " xsi:schemaLocation=\"";
        Text(loc_, true);
        out_ += '"';
      }
    }
  }

  // An element with text among its children is written inline, so no whitespace joins its text.
  bool HasTextChild(NodeId n) const {
    for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c))
      if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) return true;
    return false;
  }

  // Writes the subtree at `start` with an explicit stack: nesting depth costs heap, not stack.
  void Emit(NodeId start, int depth, bool inline_) {
    struct Open {
      NodeId n;
      int depth;
      bool inline_;
      bool childInline;
      NodeId next;  // next child to write
    };
    std::vector<Open> stack;
    auto begin = [&](NodeId n, int d, bool in) {
      if (t_.Kind(n) != NodeKind::Element) {
        Leaf(n, d, in);
        return;
      }
      if (!in) Indent(d);
      StartTag(n);
      if (t_.FirstChild(n) == kNoNode) {
        out_ += "/>";
        if (!in) out_ += '\n';
        return;
      }
      out_ += '>';
      const bool childInline = in || HasTextChild(n);
      if (!childInline) out_ += '\n';
      stack.push_back(Open{n, d, in, childInline, t_.FirstChild(n)});
    };
    begin(start, depth, inline_);
    while (!stack.empty()) {
      Open& top = stack.back();
      if (top.next != kNoNode) {
        const NodeId c = top.next;
        top.next = t_.NextSibling(c);
        begin(c, top.depth + 1, top.childInline);  // may grow the stack: `top` is not used after
        continue;
      }
      const Open done = top;
      stack.pop_back();
      if (!done.childInline) Indent(done.depth);
      out_ += "</";
      out_ += t_.TagName(done.n);
      out_ += '>';
      if (!done.inline_) out_ += '\n';
    }
  }

  void Leaf(NodeId n, int depth, bool inline_) {
    switch (t_.Kind(n)) {
      case NodeKind::Element:
        return;  // written by Emit
      case NodeKind::Text:
        Text(t_.NodeText(n), false);
        return;
      case NodeKind::CData: {
        // "]]>" cannot stand inside one section: split it over two.
        std::string_view s = t_.NodeText(n);
        out_ += "<![CDATA[";
        for (std::size_t p; (p = s.find("]]>")) != std::string_view::npos; s = s.substr(p + 2)) {
          out_.append(s.data(), p + 2);
          out_ += "]]><![CDATA[";
        }
        out_.append(s.data(), s.size());
        out_ += "]]>";
        return;
      }
      case NodeKind::Comment: {
        if (!inline_) Indent(depth);
        out_ += "<!--";
        // "--" is not allowed inside a comment; keep the text readable with a space between.
        std::string_view s = t_.NodeText(n);
        for (std::size_t i = 0; i < s.size(); ++i) {
          out_ += s[i];
          if (s[i] == '-' && (i + 1 == s.size() || s[i + 1] == '-')) out_ += ' ';
        }
        out_ += "-->";
        break;
      }
      case NodeKind::ProcessingInstruction: {
        if (!inline_) Indent(depth);
        out_ += "<?";
        out_ += t_.TagName(n);
        std::string_view s = t_.NodeText(n);
        if (!s.empty()) {
          out_ += ' ';
          // "?>" would end the instruction early.
          for (std::size_t i = 0; i < s.size(); ++i) {
            out_ += s[i];
            if (s[i] == '?' && i + 1 < s.size() && s[i + 1] == '>') out_ += ' ';
          }
        }
        out_ += "?>";
        break;
      }
    }
    if (!inline_) out_ += '\n';
  }

  const DocTree& t_;
  std::string_view loc_;
  NodeId root_ = kNoNode;
  mr::xml::NameId locName_ = mr::xml::kNoName;
  std::string out_;
};

}  // namespace

std::string WriteArxml(const DocTree& tree, std::string_view schemaLocation) { return Writer(tree, schemaLocation).Run(); }

bool SaveArxmlFile(const DocTree& tree, const QString& path, QString* error) {
  const std::string bytes = WriteArxml(tree);
  return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace mr::imex
