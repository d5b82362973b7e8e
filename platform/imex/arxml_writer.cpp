#include "platform/imex/arxml_writer.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <cerrno>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/imex/arxml_reader.h"
#include "platform/xml/arschema.h"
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

}  // namespace

// The bytes of a source file, read a piece at a time where they are needed: a save never holds
// the whole file.
class FormSourceFile {
 public:
  FormSourceFile() = default;
  FormSourceFile(const FormSourceFile&) = delete;
  FormSourceFile& operator=(const FormSourceFile&) = delete;
  ~FormSourceFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Opens the file when it still holds the bytes `img` describes (its size and hash).
  bool Open(const QString& path, const SourceImage& img, bool stamped) {
    if (path.isEmpty() || !img.Known() || img.size == 0 || img.size > static_cast<std::uint64_t>(mr::xml::kMaxArxmlFileSize))
      return false;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0 || ::fstat(fd_, &st_) != 0 || !S_ISREG(st_.st_mode) || static_cast<std::uint64_t>(st_.st_size) != img.size)
      return false;
    size_ = img.size;
    if (stamped) return true;
#if defined(POSIX_FADV_SEQUENTIAL)
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
    mr::xml::ContentHash h;
    std::vector<char> buf(kPiece);
    for (std::uint64_t at = 0; at < size_;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size_ - at));
      if (!Read(at, n, buf.data())) return false;
      h.Add(buf.data(), n);
      at += n;
    }
    return h.Value() == img.hash;
  }

  std::uint64_t Size() const { return size_; }
  // The byte at i (< Size()), through a small window of the file.
  char At(std::uint64_t i) {
    if (i < wBegin_ || i >= wBegin_ + window_.size()) {
      const std::uint64_t b = i > kWindow / 2 ? i - kWindow / 2 : 0;
      window_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - b)));
      if (!Read(b, window_.size(), window_.data())) {
        failed_ = true;
        window_.assign(1, '\0');
        wBegin_ = i;
        return '\0';
      }
      wBegin_ = b;
    }
    return window_[static_cast<std::size_t>(i - wBegin_)];
  }
  bool Read(std::uint64_t at, std::size_t n, char* out) {
    while (n > 0) {
      const ssize_t got = ::pread(fd_, out, n, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return failed_ = true, false;
      out += got;
      n -= static_cast<std::size_t>(got);
      at += static_cast<std::uint64_t>(got);
    }
    return true;
  }
  std::string Bytes(std::uint64_t b, std::uint64_t e) {
    std::string s(static_cast<std::size_t>(e - b), '\0');
    if (!s.empty() && !Read(b, s.size(), s.data())) s.clear();
    return s;
  }
  // Whether every read succeeded and the file is still the one opened, as it was then.
  bool Unchanged() {
    struct stat now {};
    return !failed_ && ::fstat(fd_, &now) == 0 && now.st_size == st_.st_size && now.st_mtim.tv_sec == st_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == st_.st_mtim.tv_nsec;
  }

  static constexpr std::size_t kPiece = 256u << 10;

 private:
  static constexpr std::size_t kWindow = 16u << 10;
  int fd_ = -1;
  struct stat st_ {};
  std::uint64_t size_ = 0;
  std::vector<char> window_;
  std::uint64_t wBegin_ = 0;
  bool failed_ = false;
};

// The text: pieces written anew (in `literal`) and ranges of the source, in order.
struct FormText::Impl {
  struct Op {
    bool literal;
    std::uint64_t at, size;  // in `literal`, or in the source
  };
  const DocTree* tree = nullptr;
  std::vector<Op> ops;
  std::string literal;
  std::uint64_t size = 0;
  std::unique_ptr<FormSourceFile> source;
  std::vector<mr::xml::SourceMark> marks;  // of the written bytes
  bool written = false;
  // Set: the text goes to it a piece at a time (no ranges, no marks); `sinkFailed` once it refused.
  std::function<bool(const char*, std::size_t)> sink;
  bool sinkFailed = false;
  static constexpr std::size_t kSinkPiece = 256u << 10;

  void Put(std::string_view s) {
    if (s.empty()) return;
    if (sink) {
      literal.append(s);
      size += s.size();
      if (literal.size() >= kSinkPiece) Drain();
      return;
    }
    if (!ops.empty() && ops.back().literal) ops.back().size += s.size();
    else ops.push_back(Op{true, literal.size(), s.size()});
    literal.append(s);
    size += s.size();
  }
  void PutSource(std::uint64_t b, std::uint64_t e) {
    if (e <= b) return;
    if (!ops.empty() && !ops.back().literal && ops.back().at + ops.back().size == b) ops.back().size += e - b;
    else ops.push_back(Op{false, b, e - b});
    size += e - b;
  }
  // Hands what the sink has not had yet to it.
  void Drain() {
    if (!sinkFailed && !literal.empty() && !sink(literal.data(), literal.size())) sinkFailed = true;
    literal.clear();
  }
  bool WholeLiteral() const { return ops.empty() || (ops.size() == 1 && ops[0].literal); }
  void Offer(std::uint64_t hash) {
    SourceImage img;
    img.size = size;
    img.hash = hash;
    img.marks = std::move(marks);
    tree->OfferWrittenSource(std::move(img));
    written = true;
  }
};

namespace {

// Writes a tree in a form (canonical, or the one its file was read in). Given the file the tree
// was read from, every element and comment not edited since is copied from it as it stood, with
// the whitespace in front of it; what changed is written anew in the form of its neighbours. It
// marks where each element and comment it wrote or copied now stands.
class FormWriter {
 public:
  FormWriter(const DocTree& t, const FileForm& form, std::string_view loc, FormText::Impl& out, FormSourceFile* src = nullptr,
             const StandIns* standIns = nullptr, const StandIns* origins = nullptr)
      : t_(t), form_(form), loc_(loc), out_(out), src_(src), splice_(src != nullptr), standIns_(standIns), origins_(origins) {
    // A copy edited since (or holding an edit) is written as it is now.
    if (origins_)
      for (NodeId e : t_.EditedNodes())
        for (NodeId x = e; x != kNoNode && x != t_.DocumentNode() && editedCopies_.insert(x).second; x = t_.Parent(x)) {
        }
  }

  // Whether every borrowed document's bytes that were copied lay where its tree said.
  bool BorrowedMatched() const {
    for (const auto& [tree, b] : borrowed_)
      if (b->file && !b->writer->SourceMatched()) return false;
    return true;
  }

  void Run() {
    root_ = t_.Root();
    locName_ = mr::xml::Names::Intern("xsi:schemaLocation");
    if (root_ != kNoNode && !loc_.empty()) {
      bool found = false;
      const std::string_view stored = t_.Attribute(root_, locName_, &found);
      rootRewritten_ = !found || stored != loc_;
    }
    if (!splice_ && !out_.sink) out_.literal.reserve(t_.NodeCount() * 24 + 64);
    if (splice_) {
      Prepare();
      const Known rs = root_ == kNoNode ? Known{} : Lookup(root_);
      if (rs.ok && !t_.ContentEdited(t_.DocumentNode()) && ValidSpan(rs.span)) {
        // The prolog (declaration, comments) and what follows the document element stay as read.
        PutSource(0, rs.span.begin);
        Node(root_, 0, std::string(), false);
        PutSource(rs.span.end, src_->Size());
        std::sort(out_.marks.begin(), out_.marks.end(),
                  [](const mr::xml::SourceMark& a, const mr::xml::SourceMark& b) { return a.begin < b.begin; });
        return;
      }
      splice_ = false;
    }
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    Put(form_.newline);
    for (NodeId c = t_.FirstChild(t_.DocumentNode()); c != kNoNode; c = t_.NextSibling(c)) {
      if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) continue;  // no text outside the root
      Node(c, 0, std::string(), false);
      Put(form_.newline);
    }
    std::sort(out_.marks.begin(), out_.marks.end(),
              [](const mr::xml::SourceMark& a, const mr::xml::SourceMark& b) { return a.begin < b.begin; });
  }

  // Whether every span used lay where the source has markup: false when the source did not
  // match the tree (the caller then writes the tree in its form without the source).
  bool SourceMatched() const { return !mismatch_ && (!src_ || src_->Unchanged()); }

 private:
  // Deeper levels of newly written content share the deepest indentation, so a deeply nested
  // tree cannot make every line much longer than its content.
  static constexpr std::size_t kMaxIndentLevel = 16;

  // A document an export borrows elements from, and the writer of its elements: one that copies
  // what was not edited since the document was read from its file, while that file still holds
  // those bytes, so that an unchanged element keeps its form (a deep one is not indented anew).
  struct Borrowed {
    std::unique_ptr<FormSourceFile> file;
    std::unique_ptr<FormWriter> writer;
  };
  FormWriter& BorrowedWriter(const StandIn& in) {
    auto& b = borrowed_[in.tree];
    if (b) return *b->writer;
    b = std::make_unique<Borrowed>();
    auto file = std::make_unique<FormSourceFile>();
    if (out_.sink && !in.sourcePath.isEmpty() && SameNamespaces(*in.tree) && file->Open(in.sourcePath, in.tree->Source(), false)) {
      b->file = std::move(file);
      b->writer = std::make_unique<FormWriter>(*in.tree, form_, std::string_view(), out_, b->file.get());
      b->writer->locName_ = mr::xml::Names::Intern("xsi:schemaLocation");
      b->writer->Prepare();
    } else {
      b->writer = std::make_unique<FormWriter>(*in.tree, form_, std::string_view(), out_);
    }
    return *b->writer;
  }
  // The source's root declares no namespace prefix that this document's root does not declare
  // alike: its elements' bytes then mean in this document what they meant there.
  bool SameNamespaces(const DocTree& src) const {
    const NodeId r = src.Root();
    if (r == kNoNode || root_ == kNoNode) return false;
    for (std::size_t i = 0; i < src.AttributeCount(r); ++i) {
      const std::string_view name = mr::xml::Names::Text(src.AttributeName(r, i));
      if (name != "xmlns" && !name.starts_with("xmlns:")) continue;
      bool found = false;
      if (t_.Attribute(root_, src.AttributeName(r, i), &found) != src.AttributeValue(r, i) || !found) return false;
    }
    return true;
  }

  struct Known {
    SourceSpan span;
    std::uint32_t nodes = 0;
    bool ok = false;
  };
  struct Range {
    std::uint64_t begin = 0, end = 0;
    bool Empty() const { return end <= begin; }
  };

  void Put(std::string_view s) { out_.Put(s); }
  void Put(char c) { out_.Put(std::string_view(&c, 1)); }
  void PutSource(Range r) { PutSource(r.begin, r.end); }
  // Bytes of the source as they stand: a range of the text, or (for a text handed to a sink a
  // piece at a time, as an export writes the documents it borrows from) read and put.
  void PutSource(std::uint64_t b, std::uint64_t e) {
    if (!out_.sink) return out_.PutSource(b, e);
    std::string piece;
    for (std::uint64_t at = b; at < e;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(FormSourceFile::kPiece, e - at));
      piece.resize(n);
      if (!src_->Read(at, n, piece.data())) {
        mismatch_ = true;
        return;
      }
      Put(piece);
      at += n;
    }
  }

  // The marks of the source by node, and the nodes an edit touched with every ancestor: the
  // rest is copied as it stands.
  void Prepare() {
    const auto& marks = t_.Source().marks;
    byNode_.reserve(marks.size());
    for (std::uint32_t i = 0; i < marks.size(); ++i) byNode_.emplace_back(marks[i].node, i);
    std::sort(byNode_.begin(), byNode_.end());
    for (NodeId e : t_.EditedNodes())
      for (NodeId x = e; x != kNoNode && x != t_.DocumentNode() && dirty_.insert(x).second; x = t_.Parent(x)) {
      }
    if (rootRewritten_ && root_ != kNoNode) dirty_.insert(root_);
  }

  const mr::xml::SourceMark* FindMark(NodeId n) const {
    const auto it = std::lower_bound(byNode_.begin(), byNode_.end(), std::pair<NodeId, std::uint32_t>(n, 0));
    return it != byNode_.end() && it->first == n ? &t_.Source().marks[it->second] : nullptr;
  }

  // Where a node stood in the source: its mark, or what its nearest marked ancestor's bytes
  // give when read again.
  Known Lookup(NodeId n) {
    if (!splice_ || n == kNoNode) return {};
    const NodeKind k = t_.Kind(n);
    if (k != NodeKind::Element && k != NodeKind::Comment) return {};
    if (const mr::xml::SourceMark* m = FindMark(n)) return Known{SourceSpan{m->begin, m->end}, m->nodes, true};
    if (const auto it = found_.find(n); it != found_.end()) return it->second;
    for (NodeId a = t_.Parent(n); a != kNoNode && a != t_.DocumentNode(); a = t_.Parent(a)) {
      const mr::xml::SourceMark* m = FindMark(a);
      if (!m) continue;
      if (m->nodes == 0 || n < m->node || n - m->node >= m->nodes) return {};
      ReadAgain(*m);
      const auto it = found_.find(n);
      return it != found_.end() ? it->second : Known{};
    }
    return {};
  }

  // Reads the bytes of a marked element again, inside an element that stands for its parent
  // (declaring the namespaces its ancestors declare), and learns the span of every node below it.
  void ReadAgain(const mr::xml::SourceMark& m) {
    if (!readAgain_.insert(m.node).second) return;
    if (m.end > src_->Size() || m.end <= m.begin) return;
    std::vector<NodeId> chain;
    for (NodeId a = t_.Parent(m.node); a != kNoNode && a != t_.DocumentNode(); a = t_.Parent(a)) chain.push_back(a);
    // The document element is read as it stands; any other inside a wrapper.
    const bool wrapped = !chain.empty();
    ReadOptions options;
    options.requireAutosar = false;
    options.keepSpans = true;
    std::string head = wrapped ? "<W" : "";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      options.fragmentPath.push_back(t_.Tag(*it));
      for (std::size_t i = 0; i < t_.AttributeCount(*it); ++i) {
        const std::string_view name = mr::xml::Names::Text(t_.AttributeName(*it, i));
        if (name != "xmlns" && name.rfind("xmlns:", 0) != 0) continue;
        head += ' ';
        head += name;
        head += "=\"";
        for (char c : t_.AttributeValue(*it, i)) head += c == '"' ? std::string("&quot;") : c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : std::string(1, c);
        head += '"';
      }
    }
    bool found = false;
    const std::string_view loc = t_.Attribute(wrapped ? chain.back() : m.node, locName_, &found);
    if (const auto* v = found ? mr::xml::arschema::VersionFromSchemaLocation(loc) : nullptr) options.fragmentVersions = v->bit;
    if (wrapped) head += '>';
    std::string bytes = head;
    bytes += src_->Bytes(m.begin, m.end);
    if (bytes.size() != head.size() + (m.end - m.begin)) return;
    if (wrapped) bytes += "</W>";
    DocTree piece;
    if (!ReadArxmlMemory(bytes.data(), bytes.size(), QString(), piece, options).ok) return;
    // Node 1 is the wrapper; the element read again is the next, numbered from there as in the file.
    const NodeId base = wrapped ? 2 : 1;
    if (piece.NodeCount() != static_cast<std::size_t>(m.nodes) + base || piece.Tag(base) != t_.Tag(m.node)) return;
    const auto& spans = piece.Source().spans;
    const auto count = static_cast<NodeId>(piece.NodeCount());
    const std::int64_t shift = static_cast<std::int64_t>(m.begin) - static_cast<std::int64_t>(head.size());
    for (NodeId i = base + 1; i < count && i < spans.size(); ++i) {
      const NodeKind k = piece.Kind(i);
      if ((k != NodeKind::Element && k != NodeKind::Comment) || !spans[i].Known()) continue;
      const NodeId n = m.node + (i - base);
      if (t_.Kind(n) != k || (k == NodeKind::Element && t_.Tag(n) != piece.Tag(i))) continue;
      NodeId x = i;
      while (x != piece.DocumentNode() && piece.NextSibling(x) == kNoNode) x = piece.Parent(x);
      const NodeId after = x == piece.DocumentNode() ? count : piece.NextSibling(x);
      found_[n] = Known{SourceSpan{static_cast<std::uint32_t>(spans[i].begin + shift), static_cast<std::uint32_t>(spans[i].end + shift)},
                        k == NodeKind::Element ? std::min<NodeId>(after, count - 1) - i : 1, true};
    }
  }

  bool ValidSpan(SourceSpan s) const {
    return s.Known() && s.begin < s.end && s.end <= src_->Size() && src_->At(s.begin) == '<' && src_->At(s.end - 1) == '>';
  }

  // The subtree at n can be copied from the source as it stands.
  bool Clean(NodeId n, Known* k) {
    if (!splice_ || dirty_.count(n)) return false;
    *k = Lookup(n);
    return k->ok;
  }

  // The whitespace right in front of a source offset.
  Range BlankBefore(std::uint64_t at) const {
    std::uint64_t b = at;
    while (b > 0 && IsXmlBlank(src_->At(b - 1))) --b;
    return Range{b, at};
  }
  bool HasNewline(Range r) const {
    for (std::uint64_t i = r.begin; i < r.end; ++i)
      if (src_->At(i) == '\n') return true;
    return false;
  }
  std::string AfterLastNewline(Range r) const {
    std::uint64_t i = r.end;
    while (i > r.begin && src_->At(i - 1) != '\n') --i;
    return src_->Bytes(i, r.end);
  }
  std::string NewGap(const std::string& indent) const {
    if (form_.compact) return std::string();
    return form_.newline + indent;
  }
  std::string Deeper(const std::string& indent, std::size_t depth) const {
    if (depth >= kMaxIndentLevel) return indent;
    return indent + form_.indent;
  }

  void Mark(NodeId n, std::uint64_t begin, std::uint64_t end, std::uint32_t nodes) {
    if (out_.sink || begin >= mr::xml::kNoOffset || end >= mr::xml::kNoOffset) return;
    out_.marks.push_back(mr::xml::SourceMark{n, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), nodes});
  }

  // Copies the source bytes of a clean node, and the marks that stand in them move with them.
  void Copy(NodeId n, const Known& k) {
    const SourceSpan s = k.span;
    if (!ValidSpan(s)) mismatch_ = true;
    const std::int64_t delta = static_cast<std::int64_t>(out_.size) - static_cast<std::int64_t>(s.begin);
    PutSource(s.begin, std::min<std::uint64_t>(s.end, src_->Size()));
    Mark(n, s.begin + delta, s.end + delta, k.nodes);
    const auto& marks = t_.Source().marks;
    auto it = std::lower_bound(marks.begin(), marks.end(), s.begin,
                               [](const mr::xml::SourceMark& m, std::uint32_t at) { return m.begin < at; });
    for (; it != marks.end() && it->begin < s.end; ++it)
      if (it->node != n && it->end <= s.end) Mark(it->node, it->begin + delta, it->end + delta, it->nodes);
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
        Put(s.substr(start, i - start));
        Put(rep);
        start = i + 1;
      }
    }
    Put(s.substr(start));
  }

  void Attribute(std::string_view name, std::string_view value) {
    Put(' ');
    Put(name);
    Put('=');
    Put(form_.quote);
    Text(value, true);
    Put(form_.quote);
  }

  // "<TAG attributes" (without the closing ">").
  void StartTag(NodeId n) {
    Put('<');
    Put(t_.TagName(n));
    const bool atRoot = !loc_.empty() && n == root_;
    for (std::size_t i = 0; i < t_.AttributeCount(n); ++i) {
      const std::string_view name = mr::xml::Names::Text(t_.AttributeName(n, i));
      if (atRoot && t_.AttributeName(n, i) == locName_) Attribute(name, loc_);
      else Attribute(name, t_.AttributeValue(n, i));
    }
    // A document made in memory gets the namespace and schema of the release it is written in.
    if (atRoot) {
      bool found = false;
      const bool readWithoutLocation = (t_.Attribute(n, mr::xml::Names::Intern("xmlns"), &found), found);
      if (!found) Attribute("xmlns", "http://autosar.org/schema/r4.0");
      if (t_.Attribute(n, mr::xml::Names::Intern("xmlns:xsi"), &found), !found)
        Attribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
      // A file read without a schema location is written back without one.
      if (t_.Attribute(n, locName_, &found), !found && !readWithoutLocation) Attribute("xsi:schemaLocation", loc_);
    }
  }

  bool HasTextChild(NodeId n) const {
    for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c))
      if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) return true;
    return false;
  }

  // Where the start tag of the source element at `begin` ends (its '>').
  std::uint64_t StartTagEnd(std::uint64_t begin) const {
    char quote = 0;
    for (std::uint64_t i = begin + 1; i < src_->Size(); ++i) {
      const char c = src_->At(i);
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        return i;
      }
    }
    return kNoEnd;
  }
  static constexpr std::uint64_t kNoEnd = ~std::uint64_t(0);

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
      Range closeGap;           // spliced: the source's whitespace before the end tag
      Range endTag;             // spliced: the source's end tag
      std::uint64_t begin;      // output offset of its start tag
      NodeId next;
      // Where the child written last ends in the source (kNoEnd: a child of no known place).
      std::uint64_t lastEnd = kNoEnd;
      // The source writes it, children and all, on one line, so what is written anew among its
      // children stands on that line too.
      bool oneLine = false;
    };
    std::vector<Open> stack;
    auto begin = [&](NodeId n, std::size_t d, std::string ind, bool in, bool line) {
      if (standIns_)
        if (const auto it = standIns_->find(n); it != standIns_->end() && it->second.tree) {
          // Written from the tree it stands in for, in this writer's place.
          BorrowedWriter(it->second).Node(it->second.node, d, std::move(ind), in);
          return;
        }
      if (origins_ && !editedCopies_.count(n))
        if (const auto it = origins_->find(n); it != origins_->end() && it->second.tree) {
          BorrowedWriter(it->second).Node(it->second.node, d, std::move(ind), in);
          return;
        }
      const NodeKind kind = t_.Kind(n);
      Known k;
      if (kind == NodeKind::Comment && !in && Clean(n, &k)) return Copy(n, k);
      if (kind != NodeKind::Element) return Leaf(n, in);
      if (Clean(n, &k)) return Copy(n, k);
      const std::uint64_t at = out_.size;
      const Known sk = splice_ ? Lookup(n) : Known{};
      const SourceSpan s = sk.span;
      const bool spliced = sk.ok && ValidSpan(s);
      if (sk.ok && !spliced) mismatch_ = true;
      bool selfClosing = false;
      std::uint64_t tagEnd = 0;
      const bool keepTag = spliced && !t_.AttributesEdited(n) && !(n == root_ && rootRewritten_);
      if (spliced) {
        tagEnd = StartTagEnd(s.begin);
        if (tagEnd == kNoEnd || tagEnd >= s.end) {
          mismatch_ = true;
          tagEnd = s.begin + 1;
        }
        selfClosing = src_->At(tagEnd - 1) == '/';
      }
      const bool hasChildren = t_.FirstChild(n) != kNoNode;
      if (keepTag) {
        if (!selfClosing) {
          PutSource(s.begin, tagEnd + 1);
        } else if (!hasChildren) {
          PutSource(s.begin, tagEnd + 1);
          Mark(n, at, out_.size, 0);
          return;
        } else {
          std::uint64_t e = tagEnd - 1;
          while (e > s.begin && IsXmlBlank(src_->At(e - 1))) --e;
          PutSource(s.begin, e);
          Put('>');
        }
        if (!hasChildren) {  // "<X></X>" with its content removed
          Put("</");
          Put(t_.TagName(n));
          Put('>');
          Mark(n, at, out_.size, 0);
          return;
        }
      } else {
        StartTag(n);
        if (!hasChildren) {
          Put(form_.emptyClose);
          Mark(n, at, out_.size, 0);
          return;
        }
        Put('>');
      }
      Open o{n, d, std::move(ind), std::string(), in, in || HasTextChild(n), spliced, {}, {}, at, t_.FirstChild(n)};
      o.oneLine = line && !spliced;
      if (!o.childInline) {
        o.childIndent = Deeper(o.indent, d);
        if (spliced) {
          // Children are indented as the source indents them.
          bool knownChild = false;
          for (NodeId c = t_.FirstChild(n); c != kNoNode; c = t_.NextSibling(c)) {
            const Known ck = Lookup(c);
            if (!ck.ok || ck.span.begin <= s.begin || ck.span.end > s.end) continue;
            const Range ws = BlankBefore(ck.span.begin);
            if (HasNewline(ws)) o.childIndent = AfterLastNewline(ws);
            knownChild = true;
            break;
          }
          if (!selfClosing) {
            std::uint64_t close = s.end - 1;
            while (close > tagEnd && src_->At(close) != '<') --close;
            if (close > tagEnd && src_->At(close) == '<' && src_->At(close + 1) == '/') {
              o.endTag = Range{close, s.end};
              o.closeGap = BlankBefore(close);
              if (o.closeGap.begin <= tagEnd) o.closeGap = {};  // a leaf before: no layout to keep
            }
          }
          // The whole element on one line (a compact file lays out so anyway).
          o.oneLine = knownChild && !form_.compact && !HasNewline(Range{s.begin, s.end});
        }
      }
      stack.push_back(std::move(o));
    };
    begin(start, depth, std::move(indent), inline_, false);
    while (!stack.empty()) {
      Open& top = stack.back();
      if (top.next != kNoNode) {
        const NodeId c = top.next;
        top.next = t_.NextSibling(c);
        if (!top.childInline) {
          if (t_.Kind(c) == NodeKind::Text || t_.Kind(c) == NodeKind::CData) continue;
          const Known ck = top.spliced ? Lookup(c) : Known{};
          if (ck.ok && ck.span.begin <= src_->Size()) PutSource(BlankBefore(ck.span.begin));
          else if (!top.oneLine) Put(NewGap(top.childIndent));
          top.lastEnd = ck.ok ? ck.span.end : kNoEnd;
        }
        const std::size_t d = top.depth + 1;
        const bool in = top.childInline, line = top.oneLine;
        std::string ind = top.childIndent;
        begin(c, d, std::move(ind), in, line);  // may grow the stack: `top` is not used after
        continue;
      }
      Open done = std::move(top);
      stack.pop_back();
      if (!done.childInline) {
        // The source's end tag right after its last child (a value on one line) stays there.
        const bool tight = !done.endTag.Empty() && done.lastEnd == done.endTag.begin;
        if (!done.closeGap.Empty() || (done.spliced && !done.endTag.Empty() && form_.compact)) PutSource(done.closeGap);
        else if (!tight && !done.oneLine) Put(NewGap(done.indent));
      }
      if (!done.endTag.Empty() && !done.childInline) {
        PutSource(done.endTag);
      } else {
        Put("</");
        Put(t_.TagName(done.n));
        Put('>');
      }
      Mark(done.n, done.begin, out_.size, 0);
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
        Put("<![CDATA[");
        for (std::size_t p; (p = s.find("]]>")) != std::string_view::npos; s = s.substr(p + 2)) {
          Put(s.substr(0, p + 2));
          Put("]]><![CDATA[");
        }
        Put(s);
        Put("]]>");
        return;
      }
      case NodeKind::Comment: {
        const std::uint64_t at = out_.size;
        Put("<!--");
        // "--" is not allowed inside a comment; keep the text readable with a space between.
        std::string_view s = t_.NodeText(n);
        std::size_t from = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
          if (s[i] == '-' && (i + 1 == s.size() || s[i + 1] == '-')) {
            Put(s.substr(from, i + 1 - from));
            Put(' ');
            from = i + 1;
          }
        Put(s.substr(from));
        Put("-->");
        if (!inline_) Mark(n, at, out_.size, 0);
        return;
      }
      case NodeKind::ProcessingInstruction: {
        Put("<?");
        Put(t_.TagName(n));
        std::string_view s = t_.NodeText(n);
        if (!s.empty()) {
          Put(' ');
          // "?>" would end the instruction early.
          std::size_t from = 0;
          for (std::size_t i = 0; i + 1 < s.size(); ++i)
            if (s[i] == '?' && s[i + 1] == '>') {
              Put(s.substr(from, i + 1 - from));
              Put(' ');
              from = i + 1;
            }
          Put(s.substr(from));
        }
        Put("?>");
        return;
      }
    }
  }

  const DocTree& t_;
  FileForm form_;
  std::string_view loc_;
  FormText::Impl& out_;
  FormSourceFile* src_;
  bool splice_;
  const StandIns* standIns_;
  const StandIns* origins_;
  std::unordered_set<NodeId> editedCopies_;  // with origins: the nodes edited and their ancestors
  bool rootRewritten_ = false;
  bool mismatch_ = false;
  NodeId root_ = kNoNode;
  mr::xml::NameId locName_ = mr::xml::kNoName;
  std::vector<std::pair<NodeId, std::uint32_t>> byNode_;  // the source's marks by node
  std::unordered_set<NodeId> dirty_;
  std::unordered_map<NodeId, Known> found_;  // spans learnt by reading marked elements again
  std::unordered_set<NodeId> readAgain_;
  std::unordered_map<const DocTree*, std::unique_ptr<Borrowed>> borrowed_;
};

}  // namespace

FormText::FormText() : d_(std::make_unique<Impl>()) {}
FormText::~FormText() = default;
FormText::FormText(FormText&&) noexcept = default;
FormText& FormText::operator=(FormText&&) noexcept = default;

std::uint64_t FormText::Size() const { return d_->size; }
bool FormText::CopiesSource() const { return d_->source != nullptr; }
std::uint64_t FormText::WrittenAnew() const { return d_->literal.size(); }

bool FormText::WriteTo(const std::function<bool(const char*, std::size_t)>& put) {
  Impl& d = *d_;
  std::vector<char> buf;
  for (const Impl::Op& op : d.ops) {
    if (op.literal) {
      if (!put(d.literal.data() + op.at, static_cast<std::size_t>(op.size))) return false;
      continue;
    }
    if (!d.source) return false;
    for (std::uint64_t at = op.at, end = op.at + op.size; at < end;) {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(FormSourceFile::kPiece, end - at));
      buf.resize(std::max(buf.size(), n));
      if (!d.source->Read(at, n, buf.data()) || !put(buf.data(), n)) return false;
      at += n;
    }
  }
  return !d.source || d.source->Unchanged();
}

void FormText::Offer(std::uint64_t hash) {
  if (!d_->written && d_->tree) d_->Offer(hash);
}

FormText PlanArxmlInItsForm(const DocTree& tree, const QString& sourcePath, std::string_view schemaLocation, bool sourceStamped) {
  const FileForm form = tree.HasForm() ? tree.Form() : FileForm();
  FormText text;
  text.d_->tree = &tree;
  auto src = std::make_unique<FormSourceFile>();
  if (!sourcePath.isEmpty() && src->Open(sourcePath, tree.Source(), sourceStamped)) {
    FormWriter w(tree, form, schemaLocation, *text.d_, src.get());
    w.Run();
    if (w.SourceMatched()) {
      // Only a text that copies from the file keeps it open.
      bool copies = false;
      for (const FormText::Impl::Op& op : text.d_->ops) copies = copies || !op.literal;
      if (copies) text.d_->source = std::move(src);
      return text;
    }
    FormText fresh;
    fresh.d_->tree = &tree;
    text = std::move(fresh);
  }
  FormWriter(tree, form, schemaLocation, *text.d_).Run();
  return text;
}

std::string FormText::TakeBytes() {
  Impl& d = *d_;
  std::string out;
  if (d.WholeLiteral() && !d.source) {
    out = std::move(d.literal);
    mr::xml::ContentHash h;
    h.Add(out.data(), out.size());
    if (d.tree && !d.written) d.Offer(h.Value());
    return out;
  }
  out.reserve(static_cast<std::size_t>(Size()));
  if (!WriteTo([&](const char* p, std::size_t n) {
        out.append(p, n);
        return true;
      }))
    return std::string();
  mr::xml::ContentHash h;
  h.Add(out.data(), out.size());
  Offer(h.Value());
  return out;
}

std::string WriteArxml(const DocTree& tree, std::string_view schemaLocation) {
  FormText::Impl d;
  FormWriter(tree, FileForm(), schemaLocation, d).Run();
  return std::move(d.literal);
}

std::string WriteArxmlInItsForm(const DocTree& tree, const QString& sourcePath, std::string_view schemaLocation) {
  FormText text = PlanArxmlInItsForm(tree, sourcePath, schemaLocation);
  if (text.CopiesSource()) {
    std::string out = text.TakeBytes();
    if (!out.empty()) return out;
    // The file changed while it was copied: written whole instead.
    text = PlanArxmlInItsForm(tree, QString(), schemaLocation);
  }
  return text.TakeBytes();
}

namespace {
// The tree handed to `put` a piece at a time, the elements standing in for or copied from others
// written from those (`fromSources`: copying what their files still hold unchanged).
bool WriteWithSources(const DocTree& tree, const std::function<bool(const char*, std::size_t)>& put, const StandIns* standIns,
                      const StandIns* origins, bool fromSources, bool* copiedWrong) {
  StandIns plainIns, plainOrigins;
  if (!fromSources) {
    for (auto [ins, plain] : {std::pair{standIns, &plainIns}, std::pair{origins, &plainOrigins}}) {
      if (!ins) continue;
      *plain = *ins;
      for (auto& [node, in] : *plain) in.sourcePath.clear();
    }
    if (standIns) standIns = &plainIns;
    if (origins) origins = &plainOrigins;
  }
  FormText::Impl d;
  d.sink = put;
  FormWriter w(tree, tree.HasForm() ? tree.Form() : FileForm(), {}, d, nullptr, standIns, origins);
  w.Run();
  d.Drain();
  *copiedWrong = !w.BorrowedMatched();
  return !d.sinkFailed && !*copiedWrong;
}
}  // namespace

std::string WriteArxmlFrom(const DocTree& tree, const StandIns* standIns, const StandIns* origins) {
  std::string out;
  const auto put = [&out](const char* p, std::size_t n) {
    out.append(p, n);
    return true;
  };
  bool copiedWrong = false;
  if (WriteWithSources(tree, put, standIns, origins, true, &copiedWrong)) return out;
  out.clear();
  WriteWithSources(tree, put, standIns, origins, false, &copiedWrong);
  return out;
}

bool SaveArxmlFile(const DocTree& tree, const QString& path, QString* error, const StandIns* standIns, const StandIns* origins) {
  // Straight into the staged file: the text is never held whole. The elements borrowed from
  // documents keep the bytes of their files where they were not edited; should a file not hold
  // what its document says after all, the export is written again without copying.
  const auto stage = [&](bool fromSources, bool* copiedWrong, mr::xml::StagedFile* staged) {
    return mr::xml::StageFile(
        path, [&](const std::function<bool(const char*, std::size_t)>& put) {
          return WriteWithSources(tree, put, standIns, origins, fromSources, copiedWrong);
        },
        staged, error);
  };
  mr::xml::StagedFile staged;
  bool copiedWrong = false;
  bool written = stage(true, &copiedWrong, &staged);
  if (!written && copiedWrong) written = stage(false, &copiedWrong, &staged);
  if (!written) return false;
  if (mr::xml::CommitStaged(staged, error)) return true;
  mr::xml::DiscardStaged(staged);
  return false;
}

}  // namespace mr::imex
