#include "platform/imex/arxml_pieces.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/for_pieces.h"
#include "platform/imex/arxml_fast.h"
#include "platform/xml/doctree.h"

namespace mr::imex {

using detail::TreeBuilder;
using mr::xml::DocTree;
using mr::xml::NodeId;

namespace {

bool ReadsAsUtf8(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  if (head.empty() || head[0] != '<') return false;  // another encoding's bytes, or a mark of one
  if (head.substr(0, 5) != "<?xml") return true;
  const std::size_t close = head.find("?>");
  if (close == std::string_view::npos) return false;
  const std::string_view decl = head.substr(0, close);
  const std::size_t e = decl.find("encoding");
  if (e == std::string_view::npos) return true;
  const std::size_t q = decl.find_first_of("\"'", e);
  if (q == std::string_view::npos) return false;
  const std::size_t qe = decl.find(decl[q], q + 1);
  if (qe == std::string_view::npos) return false;
  const QString name = QString::fromLatin1(decl.data() + q + 1, static_cast<qsizetype>(qe - q - 1));
  return name.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0;
}

// The elements open where each stretch of a sliced file begins (none for the first), and the
// document element's start tag as written; false where the looks at the stretches' tags do not
// fit together.
bool OpenWhereStretchesBegin(int fd, const FileSlices& sliced, std::vector<std::vector<std::string>>* open,
                             std::string* rootTag) {
  const std::size_t k = sliced.counts.size();
  open->assign(k, {});
  std::vector<std::string> stack;
  for (std::size_t i = 0; i + 1 < k; ++i) {
    const TagPathScan& t = sliced.tags[i];
    if (!t.Usable()) return false;
    for (const std::string& name : t.Closed()) {
      if (stack.empty() || stack.back() != name) return false;
      stack.pop_back();
    }
    const std::vector<std::string> opened = t.Open();
    stack.insert(stack.end(), opened.begin(), opened.end());
    if (stack.empty()) return false;
    (*open)[i + 1] = stack;
  }
  std::uint64_t rootBegin = 0, rootEnd = 0;
  std::string rootName;
  if (!sliced.tags[0].FirstStart(&rootBegin, &rootEnd, &rootName) || rootEnd > static_cast<std::uint64_t>(sliced.begin[1]))
    return false;
  rootTag->assign(rootEnd - rootBegin, '\0');
  if (::pread(fd, rootTag->data(), rootTag->size(), static_cast<off_t>(rootBegin)) != static_cast<ssize_t>(rootTag->size()))
    return false;
  for (std::size_t i = 1; i < k; ++i)
    if ((*open)[i].front() != rootName) return false;
  return true;
}

// One stretch of a sliced file as parsed on its own thread.
struct StretchRead {
  DocTree own;
  DocTree* tree = nullptr;
  mr::xml::SpanArray spans;
  TreeBuilder b;
  detail::LineEndSeen lines;
  bool ok = false;
  FastGiveUp gaveUp = FastGiveUp::None;
  std::uint64_t gaveUpAt = 0;
};

// What every stretch's parse is given: the file, its stretches and what is open where each begins.
struct StretchPlan {
  const QString& path;
  const QByteArray& fname;
  int fd;
  const FileSlices& sliced;
  const std::vector<std::vector<std::string>>& open;
  const std::string& rootTag;
  const ReadOptions& options;
};

// Sets up the read of stretch i of k: the builder of its tree, the start tags given in front of
// its bytes (`given`) and the end tags after them (`after`).
void PlanStretch(const StretchPlan& plan, std::size_t i, StretchRead& p, std::string* given, std::string* after) {
  const std::size_t k = plan.sliced.counts.size();
  TreeBuilder& s = p.b;
  s.Start(p.tree, &p.spans, plan.options, plan.path);
  if (i > 0) {
    *given = plan.rootTag;
    for (std::size_t d = 1; d < plan.open[i].size(); ++d) *given += "<" + plan.open[i][d] + ">";
    s.givenOpens = plan.open[i].size();
  }
  if (i + 1 < k) {
    for (auto it = plan.open[i + 1].rbegin(); it != plan.open[i + 1].rend(); ++it) *after += "</" + *it + ">";
    s.ownEnd = static_cast<std::uint64_t>(plan.sliced.begin[i + 1]);
  }
  s.shift = static_cast<std::int64_t>(plan.sliced.begin[i]) - static_cast<std::int64_t>(given->size());
}

// The reader's own tokenizer over stretch i: `given`, the stretch's bytes, `after`. False when
// the input could not be read or it gave up.
bool FastStretch(const StretchPlan& plan, std::size_t i, StretchRead& p, std::vector<char>& buf, std::string_view given,
                 std::string_view after) {
  detail::FastReader reader(p.b);
  qint64 at = plan.sliced.begin[i];
  const qint64 end = plan.sliced.begin[i + 1];
  bool givenDone = given.empty(), afterDone = false;
  const bool fed = detail::FeedFast(reader, buf, [&](char* dst, std::size_t room, std::size_t* got) {
    std::string_view from;
    if (!givenDone) {
      from = given;
      givenDone = true;
    } else if (at < end) {
      const ssize_t n = ::pread(plan.fd, dst, static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(room), end - at)), at);
      if (n <= 0) return -1;
      p.lines.Add(dst, static_cast<std::size_t>(n));
      at += n;
      *got = static_cast<std::size_t>(n);
      return 1;
    } else {
      from = after;
      afterDone = true;
    }
    // The tags given around the bytes are short: they fit in a buffer's room.
    if (from.size() > room) return -1;
    std::memcpy(dst, from.data(), from.size());
    *got = from.size();
    return afterDone ? 0 : 1;
  });
  if (!fed) return false;
  if (reader.GaveUp()) {
    p.gaveUp = reader.Why();
    p.gaveUpAt = reader.Where();
    return false;
  }
  return true;
}

// Parses stretch i of k behind the start tags of the elements open where it begins and before
// the end tags of those open where it ends (see ReadInPieces): by the reader's own tokenizer,
// or where it gives up, by libxml2 from the stretch's start.
void ParseStretch(const StretchPlan& plan, std::size_t i, StretchRead& p, std::vector<char>& buf) {
  const std::size_t k = plan.sliced.counts.size();
  // Each thread backs the memory it fills (backing it at once would have the threads wait
  // on each other in the kernel).
  const auto nodesOf = [&](std::size_t j) { return plan.sliced.counts[j].Nodes() + plan.open[j].size() + 2; };
  const auto textOf = [&](std::size_t j) { return plan.sliced.counts[j].TextBytes() + plan.rootTag.size(); };
  const auto attributesOf = [&](std::size_t j) { return plan.sliced.counts[j].Attributes() + 8; };
  const std::size_t room = nodesOf(i);
  // The first stretch's tree is the one the others join: its room for nodes and attributes is
  // that of all of them (only what is written is backed), so that the join does not move those.
  // Its text keeps its own room, a bound of what it takes, for the join to make exact.
  std::size_t nodes = room, attributes = attributesOf(i);
  if (i == 0)
    for (std::size_t j = 1; j < k; ++j) {
      nodes += nodesOf(j);
      attributes += attributesOf(j);
    }
  const std::size_t text = textOf(i);
  auto prepare = [&] {
    p.tree->Reserve(nodes, text, false);
    p.tree->ReserveAttributes(attributes);
    // For the stretch's own texts: the first's node room, that of all the stretches, would make
    // its table of shared texts as large as a table for the whole file.
    p.tree->ShareTexts(true, room);
    p.spans.reserve(room);
    mr::xml::ResizeBackedWherePays(p.spans, room);
  };
  prepare();
  std::string given, after;
  PlanStretch(plan, i, p, &given, &after);
  bool fine = false;
  if (!plan.options.libxmlOnly) {
    fine = FastStretch(plan, i, p, buf, given, after);
  } else {
    p.gaveUp = FastGiveUp::Forced;
  }
  if (!fine && p.gaveUp != FastGiveUp::None) {
    // Read again from the stretch's start, as if never begun.
    *p.tree = DocTree();
    p.spans = mr::xml::SpanArray();
    p.b = TreeBuilder();
    p.lines = detail::LineEndSeen();
    prepare();
    given.clear();
    after.clear();
    PlanStretch(plan, i, p, &given, &after);
    fine = detail::LibxmlStretch(p.b, plan.fname, given, plan.fd, plan.sliced.begin[i], plan.sliced.begin[i + 1], after, buf, p.lines);
  }
  const TreeBuilder& s = p.b;
  p.ok = fine && !s.failed && s.sawRoot && s.spansOk &&
         (i + 1 == k || (s.reachedEnd && s.endPlain && s.openAtEnd.size() == plan.open[i + 1].size()));
  p.tree->ShareTexts(false);
}

// Joins the later stretches' trees into the first's (`out`) and makes the source image of the
// whole file from their spans.
mr::xml::SourceImage JoinStretches(std::vector<StretchRead>& pieces, DocTree& out, bool keepSpans) {
  const std::size_t k = pieces.size();
  // The nodes of each later piece that stand for elements open where it begins.
  std::vector<DocTree::LaterPiece> later(k - 1);
  NodeId base = static_cast<NodeId>(out.NodeCount());
  std::vector<NodeId> openIds = pieces[0].b.openAtEnd;
  for (std::size_t i = 1; i < k; ++i) {
    later[i - 1] = DocTree::LaterPiece{pieces[i].tree, openIds};
    const auto d = static_cast<NodeId>(openIds.size());
    std::vector<NodeId> next;
    if (i + 1 < k) {
      for (const NodeId l : pieces[i].b.openAtEnd) next.push_back(l <= d ? (l == 0 ? 0 : openIds[l - 1]) : base + (l - d - 1));
    }
    base += static_cast<NodeId>(pieces[i].tree->NodeCount() - 1 - d);
    openIds = std::move(next);
  }
  // The pieces' node counts, for their spans: the join empties the pieces.
  std::vector<std::size_t> pieceNodes(k);
  for (std::size_t i = 0; i < k; ++i) pieceNodes[i] = pieces[i].tree->NodeCount();
  const std::vector<NodeId> bases = out.JoinPieces(later);
  // Where each node's span is: the piece (0: the first) and its index there.
  // The pieces are a few dozen at most: counted through at once, where a binary search over them
  // took a mispredicted branch at every step for every node of a large file.
  auto home = [&](NodeId n) -> std::pair<std::size_t, std::size_t> {
    std::size_t i = 0;
    for (const NodeId b : bases) i += b <= n;
    if (i == 0) return {0, n};
    return {i, n - bases[i - 1] + later[i - 1].open.size() + 1};
  };
  // An element that ends in a later piece than it begins in takes its end from there.
  for (std::size_t i = 0; i + 1 < k; ++i)
    for (std::size_t l = 1; l <= later[i].open.size(); ++l)
      if (const auto e = pieces[i + 1].spans[l].end; e != mr::xml::kNoOffset) {
        const auto [h, at] = home(later[i].open[l - 1]);
        pieces[h].spans[at].end = e;
      }
  auto spanOf = [&](NodeId n) {
    const auto [h, at] = home(n);
    return pieces[h].spans[at];
  };
  mr::xml::SourceImage image;
  image.marks = detail::MarksOfInParts(out, out.NodeCount(), spanOf);
  if (keepSpans) {
    mr::xml::SpanArray& spans = pieces[0].spans;
    mr::xml::ResizeBacked(spans, out.NodeCount());
    mr::com::ForPieces(k - 1, 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t i = from; i < to; ++i) {
        const mr::xml::SpanArray& own = pieces[i + 1].spans;
        const std::size_t d = later[i].open.size(), n = pieceNodes[i + 1];
        if (n > d + 1) std::copy(own.begin() + static_cast<std::ptrdiff_t>(d + 1), own.begin() + static_cast<std::ptrdiff_t>(n), spans.begin() + bases[i]);
      }
    });
    image.spans = std::move(spans);
  }
  return image;
}

// The form as one read of the whole file learns it, into the first stretch's reader: what the
// first stretch to learn it learned, the counts summed. Returns how the lines end.
int LearnFormOfAll(std::vector<StretchRead>& pieces) {
  TreeBuilder& whole = pieces[0].b;
  int lineEnd = pieces[0].lines.lineEnd;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const TreeBuilder& s = pieces[i].b;
    if (!whole.indentLearned && s.indentLearned) {
      whole.form.indent = s.form.indent;
      whole.indentLearned = true;
    }
    if (!whole.emptyLearned && s.emptyLearned) {
      whole.form.emptyClose = s.form.emptyClose;
      whole.emptyLearned = true;
    }
    if (!whole.quoteLearned && s.quoteLearned) {
      whole.form.quote = s.form.quote;
      whole.quoteLearned = true;
    }
    whole.childStarts += s.childStarts;
    whole.childStartsOnNewLine += s.childStartsOnNewLine;
    whole.flatGaps += s.flatGaps;
    if (lineEnd == 0) lineEnd = pieces[i].lines.lineEnd;
  }
  return lineEnd;
}

}  // namespace

namespace detail {

// A large file read in the stretches it was counted in, each on a thread of its own, and the
// trees joined into the tree one read of the whole file makes (the same nodes, numbered and
// linked alike, the same texts, marks and form). Each stretch after the first is parsed behind
// the start tags of the elements open where it begins (the document element's as written, so
// that its schema is found as in the file) and each but the last before the end tags of those
// open where it ends; the parser checks those against the stretch, so an element path guessed
// wrong fails there. Nothing when a stretch fails, holds text where it ends, or the file's head
// is not plain UTF-8: the caller then reads the file on one thread, so that every error reads as
// it always has.
std::optional<ReadResult> ReadInPieces(const QString& path, int fd, qint64 size, const FileSlices& sliced, DocTree& out,
                                       const ReadOptions& options) {
  const std::size_t k = sliced.counts.size();
  if (k < 2 || fd < 0 || !options.fragmentPath.empty()) return std::nullopt;
  {
    char head[512];
    const ssize_t got = ::pread(fd, head, std::min<std::size_t>(sizeof head, static_cast<std::size_t>(size)), 0);
    if (got <= 0 || !ReadsAsUtf8(std::string_view(head, static_cast<std::size_t>(got)))) return std::nullopt;
  }
  std::vector<std::vector<std::string>> open;
  std::string rootTag;
  if (!OpenWhereStretchesBegin(fd, sliced, &open, &rootTag)) return std::nullopt;

  std::vector<StretchRead> pieces(k);
  const QByteArray fname = path.toUtf8();
  const StretchPlan plan{path, fname, fd, sliced, open, rootTag, options};
  mr::xml::ContentHash hash;
  // One more task than stretches: the hash of all the bytes.
  mr::com::ForPieces(k + 1, 1, [&](std::size_t from, std::size_t to) {
    std::vector<char> buf(detail::kReadChunk);
    for (std::size_t i = from; i < to; ++i) {
      if (i == k) {
        for (qint64 at = 0; at < size;) {
          const ssize_t got = ::pread(fd, buf.data(), static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(buf.size()), size - at)), at);
          if (got <= 0) break;
          hash.Add(buf.data(), static_cast<std::size_t>(got));
          at += got;
        }
        continue;
      }
      pieces[i].tree = i == 0 ? &out : &pieces[i].own;
      ParseStretch(plan, i, pieces[i], buf);
    }
  });
  for (const StretchRead& p : pieces)
    if (!p.ok) return std::nullopt;

  mr::xml::SourceImage image = JoinStretches(pieces, out, options.keepSpans);
  const int lineEnd = LearnFormOfAll(pieces);
  image.size = static_cast<std::uint64_t>(size);
  image.hash = hash.Value();
  out.MutableSource() = std::move(image);
  detail::SetFormOf(pieces[0].b, lineEnd, out);
  ReadResult r;
  r.ok = true;
  r.version = pieces[0].b.version;
  r.stretches = k;
  for (const StretchRead& p : pieces)
    if (p.gaveUp != FastGiveUp::None) {
      r.gaveUp = p.gaveUp;
      r.gaveUpAt = p.gaveUpAt;
      break;
    }
  return r;
}

}  // namespace detail

}  // namespace mr::imex
