#include "platform/imex/arxml_writer.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include "platform/imex/arxml_reader.h"
#include "platform/xml/doctree.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::FileForm;
using mr::xml::NodeId;
using mr::xml::NodeKind;
using mr::xml::SourceImage;
using mr::xml::SourceSpan;
using mr::xml::kNoNode;

namespace {

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Writes a tree in a form (canonical, or the one its file was read in). Given the bytes the tree
// was read from, every element and comment not edited since is copied from them as it stood,
// with the whitespace in front of it; what changed is written anew in the form of its
// neighbours. It records where each element and comment now stands in the output.
class FormWriter {
 public:
  // `srcSpans`: where each node of the tree stood in `src` (by node id; unknown past its end).
  FormWriter(const DocTree& t, const FileForm& form, std::string_view loc, std::string_view src,
             const mr::xml::SpanArray* srcSpans = nullptr)
      : t_(t), form_(form), loc_(loc), src_(src), srcSpans_(srcSpans), splice_(!src.empty() && srcSpans) {}

  std::string Run() {
    out_.reserve(splice_ ? src_.size() + src_.size() / 16 + 64 : t_.NodeCount() * 24 + 64);
    root_ = t_.Root();
    locName_ = mr::xml::Names::Intern("xsi:schemaLocation");
    spans_.assign(t_.NodeCount(), SourceSpan{});
    if (root_ != kNoNode && !loc_.empty()) {
      bool found = false;
      const std::string_view stored = t_.Attribute(root_, locName_, &found);
      rootRewritten_ = !found || stored != loc_;
    }
    if (splice_) {
      MarkClean();
      const SourceSpan rs = SourceSpanOf(root_ == kNoNode ? 0 : root_);
      if (root_ != kNoNode && rs.Known() && !t_.ContentEdited(t_.DocumentNode()) && ValidSpan(rs)) {
        // The prolog (declaration, comments) and what follows the document element stay as read.
        out_.append(src_.substr(0, rs.begin));
        Node(root_, 0, std::string(), false);
        out_.append(src_.substr(rs.end));
        return std::move(out_);
      }
      splice_ = false;
    }
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    out_ += form_.newline;
    for (NodeId c = t_.FirstChild(t_.DocumentNode()); c != kNoNode; c = t_.NextSibling(c)) {
      if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) continue;  // no text outside the root
      Node(c, 0, std::string(), false);
      out_ += form_.newline;
    }
    return std::move(out_);
  }

  // Whether every span used lay where the source has markup: false when the source did not
  // match the tree (the caller then writes the tree in its form without the source).
  bool SourceMatched() const { return !mismatch_; }

  SourceImage TakeImage() {
    SourceImage img;
    img.spans = std::move(spans_);
    return img;
  }

 private:
  // Deeper levels of newly written content share the deepest indentation, so a deeply nested
  // tree cannot make every line much longer than its content.
  static constexpr std::size_t kMaxIndentLevel = 16;

  SourceSpan SourceSpanOf(NodeId n) const {
    return srcSpans_ && n < srcSpans_->size() ? (*srcSpans_)[n] : SourceSpan{};
  }
  bool ValidSpan(SourceSpan s) const {
    return s.begin < s.end && s.end <= src_.size() && src_[s.begin] == '<' && src_[s.end - 1] == '>';
  }

  // clean_[n]: the subtree at n can be copied from the source as it stands.
  void MarkClean() {
    clean_.assign(t_.NodeCount(), 0);
    struct Visit {
      NodeId n;
      NodeId next;
    };
    std::vector<Visit> stack;
    auto enter = [&](NodeId n) {
      const SourceSpan s = SourceSpanOf(n);
      clean_[n] = s.Known() && !t_.AttributesEdited(n) && !t_.ContentEdited(n) && (n != root_ || !rootRewritten_);
      if (t_.Kind(n) == NodeKind::Element) stack.push_back(Visit{n, t_.FirstChild(n)});
    };
    enter(root_);
    while (!stack.empty()) {
      Visit& top = stack.back();
      if (top.next != kNoNode) {
        const NodeId c = top.next;
        top.next = t_.NextSibling(c);
        if (t_.Kind(c) == NodeKind::Element || t_.Kind(c) == NodeKind::Comment) enter(c);
        continue;
      }
      const NodeId n = top.n;
      stack.pop_back();
      if (!clean_[n]) continue;
      for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c))
        if (t_.Kind(c) == NodeKind::Element && !clean_[c]) {
          clean_[n] = 0;
          break;
        }
    }
  }

  // The whitespace right in front of a source offset.
  std::string_view BlankBefore(std::uint32_t at) const {
    std::uint32_t b = at;
    while (b > 0 && IsXmlBlank(src_[b - 1])) --b;
    return src_.substr(b, at - b);
  }
  static std::string_view AfterLastNewline(std::string_view ws) {
    const std::size_t nl = ws.rfind('\n');
    return nl == std::string_view::npos ? std::string_view() : ws.substr(nl + 1);
  }
  std::string NewGap(const std::string& indent) const {
    if (form_.compact) return std::string();
    return form_.newline + indent;
  }
  std::string Deeper(const std::string& indent, std::size_t depth) const {
    if (depth >= kMaxIndentLevel) return indent;
    return indent + form_.indent;
  }

  // Copies the source bytes of a clean node and moves its recorded spans with it.
  void Copy(NodeId n) {
    const SourceSpan s = SourceSpanOf(n);
    if (!ValidSpan(s)) mismatch_ = true;
    const std::int64_t delta = static_cast<std::int64_t>(out_.size()) - static_cast<std::int64_t>(s.begin);
    out_.append(src_.substr(s.begin, std::min<std::size_t>(s.end, src_.size()) - std::min<std::size_t>(s.begin, src_.size())));
    std::vector<NodeId> stack{n};
    while (!stack.empty()) {
      const NodeId x = stack.back();
      stack.pop_back();
      const SourceSpan xs = SourceSpanOf(x);
      if (xs.Known())
        spans_[x] = SourceSpan{static_cast<std::uint32_t>(xs.begin + delta), static_cast<std::uint32_t>(xs.end + delta)};
      if (t_.Kind(x) == NodeKind::Element)
        for (NodeId c = t_.FirstChild(x); c != kNoNode; c = t_.NextSibling(c))
          if (t_.Kind(c) == NodeKind::Element || t_.Kind(c) == NodeKind::Comment) stack.push_back(c);
    }
  }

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
        case '"': if (attribute && form_.quote == '"') rep = "&quot;"; break;
        case '\'': if (attribute && form_.quote == '\'') rep = "&apos;"; break;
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

  void Attribute(std::string_view name, std::string_view value) {
    out_ += ' ';
    out_ += name;
    out_ += '=';
    out_ += form_.quote;
    Text(value, true);
    out_ += form_.quote;
  }

  // "<TAG attributes" (without the closing ">").
  void StartTag(NodeId n) {
    out_ += '<';
    out_ += t_.TagName(n);
    const bool atRoot = !loc_.empty() && n == root_;
    for (std::size_t i = 0; i < t_.AttributeCount(n); ++i) {
      const std::string_view name = mr::xml::Names::Text(t_.AttributeName(n, i));
      if (atRoot && t_.AttributeName(n, i) == locName_) Attribute(name, loc_);
      else Attribute(name, t_.AttributeValue(n, i));
    }
    // A document made in memory gets the namespace and schema of the release it is written in.
    if (atRoot) {
      bool found = false;
      if (t_.Attribute(n, mr::xml::Names::Intern("xmlns"), &found), !found) Attribute("xmlns", "http://autosar.org/schema/r4.0");
      if (t_.Attribute(n, mr::xml::Names::Intern("xmlns:xsi"), &found), !found)
        Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
      if (t_.Attribute(n, locName_, &found), !found) Attribute("xsi:schemaLocation", loc_);
    }
  }

  bool HasTextChild(NodeId n) const {
    for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c))
      if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) return true;
    return false;
  }

  // Where the start tag of the source element at `begin` ends (its '>').
  std::size_t StartTagEnd(std::uint32_t begin) const {
    char quote = 0;
    for (std::size_t i = begin + 1; i < src_.size(); ++i) {
      const char c = src_[i];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return std::string_view::npos;
  }

  // One node at `depth` whose own line is indented by `indent`; `inline_` inside text content.
  // Elements are written by an explicit stack, so nesting depth costs heap, not stack.
  void Node(NodeId start, std::size_t depth, std::string indent, bool inline_) {
    struct Open {
      NodeId n;
      std::size_t depth;
      std::string indent;       // of the element's own line
      std::string childIndent;  // of its children's lines
      bool inline_;             // the element stands in text content
      bool childInline;         // its children do
      bool spliced;             // laid out after its source
      std::string_view closeGap;  // spliced: the source's whitespace before the end tag
      std::string_view endTag;    // spliced: the source's end tag
      std::size_t begin;          // output offset of its start tag
      NodeId next;
    };
    std::vector<Open> stack;
    auto begin = [&](NodeId n, std::size_t d, std::string ind, bool in) {
      const NodeKind kind = t_.Kind(n);
      if (kind == NodeKind::Comment && splice_ && clean_[n] && !in) return Copy(n);
      if (kind != NodeKind::Element) return Leaf(n, in);
      if (splice_ && clean_[n]) return Copy(n);
      const std::size_t at = out_.size();
      const SourceSpan s = splice_ ? SourceSpanOf(n) : SourceSpan{};
      const bool spliced = s.Known() && ValidSpan(s);
      if (s.Known() && !spliced) mismatch_ = true;
      bool selfClosing = false;
      std::size_t tagEnd = 0;
      const bool keepTag = spliced && !t_.AttributesEdited(n) && !(n == root_ && rootRewritten_);
      if (spliced) {
        tagEnd = StartTagEnd(s.begin);
        if (tagEnd == std::string_view::npos || tagEnd >= s.end) {
          mismatch_ = true;
          tagEnd = s.begin;
        }
        selfClosing = src_[tagEnd - 1] == '/';
      }
      const bool hasChildren = t_.FirstChild(n) != kNoNode;
      if (keepTag) {
        if (!selfClosing) {
          out_.append(src_.substr(s.begin, tagEnd + 1 - s.begin));
        } else if (!hasChildren) {
          out_.append(src_.substr(s.begin, tagEnd + 1 - s.begin));
          spans_[n] = SourceSpan{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out_.size())};
          return;
        } else {
          std::size_t e = tagEnd - 1;
          while (e > s.begin && IsXmlBlank(src_[e - 1])) --e;
          out_.append(src_.substr(s.begin, e - s.begin));
          out_ += '>';
        }
        if (!hasChildren) {  // "<X></X>" with its content removed
          out_ += "</";
          out_ += t_.TagName(n);
          out_ += '>';
          spans_[n] = SourceSpan{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out_.size())};
          return;
        }
      } else {
        StartTag(n);
        if (!hasChildren) {
          out_ += form_.emptyClose;
          spans_[n] = SourceSpan{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out_.size())};
          return;
        }
        out_ += '>';
      }
      Open o{n, d, std::move(ind), std::string(), in, in || HasTextChild(n), spliced, {}, {}, at, t_.FirstChild(n)};
      if (!o.childInline) {
        o.childIndent = Deeper(o.indent, d);
        if (spliced) {
          // Children are indented as the source indents them.
          for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c)) {
            const SourceSpan cs = SourceSpanOf(c);
            if (!cs.Known() || cs.begin <= s.begin || cs.end > s.end) continue;
            const std::string_view ws = BlankBefore(cs.begin);
            if (ws.find('\n') != std::string_view::npos) o.childIndent = std::string(AfterLastNewline(ws));
            break;
          }
          if (!selfClosing) {
            const std::size_t close = src_.rfind('<', s.end - 1);
            if (close != std::string_view::npos && close > tagEnd && src_.compare(close, 2, "</") == 0) {
              o.endTag = src_.substr(close, s.end - close);
              o.closeGap = BlankBefore(static_cast<std::uint32_t>(close));
              if (close - o.closeGap.size() <= tagEnd) o.closeGap = {};  // a leaf before: no layout to keep
            }
          }
        }
      }
      stack.push_back(std::move(o));
    };
    begin(start, depth, std::move(indent), inline_);
    while (!stack.empty()) {
      Open& top = stack.back();
      if (top.next != kNoNode) {
        const NodeId c = top.next;
        top.next = t_.NextSibling(c);
        if (!top.childInline) {
          if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) continue;
          const SourceSpan cs = SourceSpanOf(c);
          if (top.spliced && cs.Known() && cs.begin <= src_.size()) out_.append(BlankBefore(cs.begin));
          else out_ += NewGap(top.childIndent);
        }
        const std::size_t d = top.depth + 1;
        const bool in = top.childInline;
        std::string ind = top.childIndent;
        begin(c, d, std::move(ind), in);  // may grow the stack: `top` is not used after
        continue;
      }
      Open done = std::move(top);
      stack.pop_back();
      if (!done.childInline) {
        if (!done.closeGap.empty() || (done.spliced && !done.endTag.empty() && form_.compact)) out_.append(done.closeGap);
        else out_ += NewGap(done.indent);
      }
      if (!done.endTag.empty() && !done.childInline) {
        out_.append(done.endTag);
      } else {
        out_ += "</";
        out_ += t_.TagName(done.n);
        out_ += '>';
      }
      spans_[done.n] = SourceSpan{static_cast<std::uint32_t>(done.begin), static_cast<std::uint32_t>(out_.size())};
    }
  }

  void Leaf(NodeId n, bool inline_) {
    switch (t_.Kind(n)) {
      case NodeKind::Element:
        return;  // written by Node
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
        const std::size_t at = out_.size();
        out_ += "<!--";
        // "--" is not allowed inside a comment; keep the text readable with a space between.
        std::string_view s = t_.NodeText(n);
        for (std::size_t i = 0; i < s.size(); ++i) {
          out_ += s[i];
          if (s[i] == '-' && (i + 1 == s.size() || s[i + 1] == '-')) out_ += ' ';
        }
        out_ += "-->";
        if (!inline_) spans_[n] = SourceSpan{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(out_.size())};
        return;
      }
      case NodeKind::ProcessingInstruction: {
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
        return;
      }
    }
  }

  const DocTree& t_;
  FileForm form_;
  std::string_view loc_;
  std::string_view src_;
  const mr::xml::SpanArray* srcSpans_;
  bool splice_;
  bool rootRewritten_ = false;
  bool mismatch_ = false;
  NodeId root_ = kNoNode;
  mr::xml::NameId locName_ = mr::xml::kNoName;
  std::vector<std::uint8_t> clean_;
  mr::xml::SpanArray spans_;
  std::string out_;
};

// The bytes the tree was read from, when the file still holds them.
bool ReadSourceOf(const DocTree& tree, const QString& path, std::string* out) {
  const SourceImage& img = tree.Source();
  if (path.isEmpty() || !img.Known() || img.size == 0 || img.size > static_cast<std::uint64_t>(mr::xml::kMaxArxmlFileSize))
    return false;
  QFile f;
  QString why;
  if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxArxmlFileSize, &f, &why)) return false;
  if (static_cast<std::uint64_t>(f.size()) != img.size) return false;
  out->resize(static_cast<std::size_t>(img.size));
  if (f.read(out->data(), static_cast<qint64>(out->size())) != static_cast<qint64>(out->size())) return false;
  mr::xml::ContentHash h;
  h.Add(out->data(), out->size());
  return h.Value() == img.hash;
}

}  // namespace

std::string WriteArxml(const DocTree& tree, std::string_view schemaLocation) {
  return FormWriter(tree, FileForm(), schemaLocation, {}).Run();
}

std::string WriteArxmlInItsForm(const DocTree& tree, const QString& sourcePath, std::string_view schemaLocation) {
  const FileForm form = tree.HasForm() ? tree.Form() : FileForm();
  std::string src;
  if (ReadSourceOf(tree, sourcePath, &src)) {
    // A tree as read holds no spans: the same bytes read again give each of its nodes its span.
    const mr::xml::SpanArray* spans = &tree.Source().spans;
    DocTree reread;
    if (spans->empty()) {
      ReadOptions options;
      options.keepSpans = true;
      const ReadResult r = ReadArxmlMemory(src.data(), src.size(), sourcePath, reread, options);
      spans = r.ok && reread.NodeCount() == tree.Source().readNodes ? &reread.Source().spans : nullptr;
    }
    FormWriter w(tree, form, schemaLocation, src, spans);
    std::string out = w.Run();
    if (w.SourceMatched()) {
      SourceImage img = w.TakeImage();
      img.size = out.size();
      mr::xml::ContentHash h;
      h.Add(out.data(), out.size());
      img.hash = h.Value();
      tree.OfferWrittenSource(std::move(img));
      return out;
    }
  }
  FormWriter w(tree, form, schemaLocation, {});
  std::string out = w.Run();
  SourceImage img = w.TakeImage();
  img.size = out.size();
  mr::xml::ContentHash h;
  h.Add(out.data(), out.size());
  img.hash = h.Value();
  tree.OfferWrittenSource(std::move(img));
  return out;
}

bool SaveArxmlFile(const DocTree& tree, const QString& path, QString* error) {
  const std::string bytes = tree.HasForm() ? FormWriter(tree, tree.Form(), {}, {}).Run() : WriteArxml(tree);
  return WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace mr::imex
