#include "platform/imex/arxml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/for_pieces.h"
#include "platform/imex/arxml_count.h"
#include "platform/xml/arschema.h"
#include "platform/xml/big_array.h"
#include "platform/xml/doctree.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::NameId;
using mr::xml::NodeId;
using mr::xml::NodeKind;
using mr::xml::Names;
namespace arschema = mr::xml::arschema;

QString ReadError::Text() const {
  if (line <= 0) return QStringLiteral("%1: %2").arg(file, message);  // no position (missing or unreadable file)
  return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

namespace {

struct Frame {
  NodeId node;
  arschema::ElementDef def;  // kNoElement for foreign content
  bool hasElementChild = false;
  bool hasText = false;  // non-whitespace text or CDATA seen
  bool mixed = false;    // the schema says mixed content: keep all text
};

struct Sax {
  DocTree* tree = nullptr;
  xmlParserCtxtPtr ctxt = nullptr;
  ReadOptions options;
  QString file;
  std::vector<Frame> stack;
  std::string pending;
  bool pendingAllSpace = true;
  bool failed = false;
  bool sawRoot = false;
  ReadError error;
  const arschema::Version* version = nullptr;
  arschema::VersionMask versionMask = 0xFFFFFFFFu;
  arschema::ElementDef fragmentParentDef = arschema::kNoElement;
  // libxml2 interns names in the parser's dictionary: equal names have equal pointers, so the
  // name ids are cached by pointer without touching the process-wide name lock.
  std::unordered_map<const void*, NameId> plainNames;
  std::unordered_map<std::string, NameId> prefixedNames;
  // The names met last, by their pointer: a file uses a few hundred tags again and again.
  struct NameSeen {
    const void* key = nullptr;
    NameId id = mr::xml::kNoName;
  };
  static constexpr unsigned kNamesSeenBits = 9;
  std::array<NameSeen, std::size_t{1} << kNamesSeenBits> namesSeen{};
  std::string scratch;
  std::string attrValue;  // an attribute value with an escaped ampersand, unescaped
  // The schema definitions of elements met last, by parent definition and tag.
  struct DefSeen {
    arschema::ElementDef parent = arschema::kNoElement;
    NameId tag = mr::xml::kNoName;
    arschema::ElementDef def = arschema::kNoElement;
    bool mixed = false;
  };
  static constexpr std::size_t kDefsSeen = 512;
  std::array<DefSeen, kDefsSeen> defsSeen{};

  // The source image: node spans and the form the file is written in.
  mr::xml::SpanArray* spans = nullptr;
  bool spansOk = true;
  mr::xml::FileForm form;
  bool indentLearned = false, emptyLearned = false, quoteLearned = false;
  std::uint64_t childStarts = 0, childStartsOnNewLine = 0, flatGaps = 0;

  // A stretch of a file read on its own (see ReadInPieces): the parser is first given the start
  // tags of the elements open where the stretch begins, and after it the end tags of those open
  // where it ends. Those tags make nodes that stand for elements of other stretches, and no span
  // or form is learned from them.
  std::size_t givenOpens = 0;      // start tags given in front, still to come
  std::int64_t shift = 0;          // the file's offset of a byte of the input, less its own
  std::uint64_t ownEnd = ~std::uint64_t{0};  // where in the file the stretch ends
  bool reachedEnd = false;
  bool endPlain = true;            // no element open at the end holds text or is of mixed content
  std::vector<NodeId> openAtEnd;

  // Byte offset in the file of the parser's position in the input, and the input before it.
  std::uint64_t Offset() const {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(ctxt->input->consumed) +
                                      static_cast<std::int64_t>(ctxt->input->cur - ctxt->input->base) + shift);
  }
  void SetSpan(NodeId n, std::uint64_t begin, std::uint64_t end) {
    if (!spansOk) return;
    if (end >= mr::xml::kNoOffset) {
      spansOk = false;
      return;
    }
    // Sized to the room made for it (the nodes counted before the parse) at once, not node by
    // node; the parse trims it to the nodes read at its end.
    if (spans->size() <= n) spans->resize(std::max<std::size_t>(n + 1, spans->capacity()));
    (*spans)[n].begin = static_cast<std::uint32_t>(begin);
    (*spans)[n].end = static_cast<std::uint32_t>(end);
  }
  // Where the markup that ends at the parser's position began: the last `open` before it.
  bool StartBefore(std::string_view open, std::uint64_t* begin) const {
    const char* base = reinterpret_cast<const char*>(ctxt->input->base);
    const char* cur = reinterpret_cast<const char*>(ctxt->input->cur);
    const auto size = static_cast<std::size_t>(cur - base);
    std::size_t at = std::string_view::npos;
    if (open.size() == 1) {
      // A tag's "<", found by the library's backward scan (a string search would compare byte by byte).
      if (const void* lt = ::memrchr(base, open[0], size)) at = static_cast<std::size_t>(static_cast<const char*>(lt) - base);
    } else {
      at = std::string_view(base, size).rfind(open);
    }
    if (at == std::string_view::npos) return false;
    *begin = Offset() - (size - at);
    return true;
  }

  // Learns the indentation from the whitespace in front of a child element at `depth`.
  void LearnGap(std::string_view ws, std::size_t depth) {
    const std::size_t nl = ws.rfind('\n');
    if (nl == std::string_view::npos) return;
    ++childStartsOnNewLine;
    if (indentLearned || depth == 0) return;
    const std::string_view ind = ws.substr(nl + 1);
    if (ind.empty()) {
      ++flatGaps;
      return;
    }
    if (ind.find_first_not_of(ind[0]) != std::string_view::npos || ind.size() % depth != 0) return;
    form.indent.assign(ind.substr(0, ind.size() / depth));
    indentLearned = true;
  }

  NameId Name(const xmlChar* prefix, const xmlChar* local) {
    if (!prefix) {
      NameSeen& seen = namesSeen[(reinterpret_cast<std::uintptr_t>(local) * 0x9E3779B97F4A7C15ull) >> (64 - kNamesSeenBits)];
      if (seen.key == local) return seen.id;
      auto it = plainNames.find(local);
      NameId id;
      if (it != plainNames.end()) {
        id = it->second;
      } else {
        id = Names::Intern(reinterpret_cast<const char*>(local));
        plainNames.emplace(local, id);
      }
      seen = {local, id};
      return id;
    }
    scratch.assign(reinterpret_cast<const char*>(prefix));
    scratch += ':';
    scratch += reinterpret_cast<const char*>(local);
    auto it = prefixedNames.find(scratch);
    if (it != prefixedNames.end()) return it->second;
    const NameId id = Names::Intern(scratch);
    prefixedNames.emplace(scratch, id);
    return id;
  }

  void Fail(const QString& message) {
    if (failed) return;
    failed = true;
    error.file = file;
    error.line = xmlSAX2GetLineNumber(ctxt);
    error.column = xmlSAX2GetColumnNumber(ctxt);
    error.message = message;
    xmlStopParser(ctxt);
  }

  NodeId Current() const { return stack.empty() ? tree->DocumentNode() : stack.back().node; }

  void Flush(bool atChild) {
    if (pending.empty()) return;
    if (atChild && pendingAllSpace) LearnGap(pending, stack.size());
    if (!stack.empty()) {
      Frame& f = stack.back();
      const bool drop = pendingAllSpace && !f.mixed && !f.hasText && (atChild || f.hasElementChild);
      if (!drop) {
        tree->AppendTextFast(f.node, NodeKind::Text, pending);
        if (!pendingAllSpace) f.hasText = true;
      }
    }
    // Outside the document element only markup may stand; whitespace there is not content.
    pending.clear();
    pendingAllSpace = true;
  }
};

Sax* Of(void* ctx) { return static_cast<Sax*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void OnInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  Of(ctx)->Fail(QStringLiteral("document type declarations are not allowed in AUTOSAR XML files"));
}

void OnStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                    int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int /*nbDefaulted*/,
                    const xmlChar** attributes) {
  Sax* s = Of(ctx);
  if (s->failed) return;
  const bool given = s->givenOpens > 0;
  if (given) --s->givenOpens;
  if (!given && !s->stack.empty()) ++s->childStarts;
  s->Flush(true);
  const bool isRoot = s->stack.empty();
  if (isRoot && s->sawRoot) return;  // cannot happen in a well-formed document
  if (s->stack.size() >= static_cast<std::size_t>(mr::xml::kMaxElementDepth)) {
    s->Fail(QStringLiteral("elements are nested deeper than %1 levels").arg(mr::xml::kMaxElementDepth));
    return;
  }
  const NameId tag = s->Name(prefix, localname);
  const NodeId parent = s->Current();
  const NodeId n = s->tree->AppendElementFast(parent, tag);
  if (given) {
  } else if (std::uint64_t begin = 0; s->spansOk && s->StartBefore("<", &begin)) {
    s->SetSpan(n, begin, begin);
  } else {
    s->spansOk = false;
  }
  if (!given && !s->quoteLearned && nbAttributes + nbNamespaces > 0) {
    const char* base = reinterpret_cast<const char*>(s->ctxt->input->base);
    const char* p = reinterpret_cast<const char*>(s->ctxt->input->cur);
    while (p > base && IsXmlSpace(p[-1])) --p;
    if (p > base && (p[-1] == '"' || p[-1] == '\'')) {
      s->form.quote = p[-1];
      s->quoteLearned = true;
    }
  }

  // Namespace declarations first (as written in front of the attributes in AUTOSAR files).
  for (int i = 0; i < nbNamespaces; ++i) {
    const xmlChar* p = namespaces[2 * i];
    const xmlChar* u = namespaces[2 * i + 1];
    const NameId an = p ? s->Name(reinterpret_cast<const xmlChar*>("xmlns"), p)
                        : s->Name(nullptr, reinterpret_cast<const xmlChar*>("xmlns"));
    s->tree->AddAttributeFast(n, an, u ? reinterpret_cast<const char*>(u) : "");
  }
  for (int i = 0; i < nbAttributes; ++i) {
    const xmlChar** a = attributes + 5 * i;
    const char* vb = reinterpret_cast<const char*>(a[3]);
    const std::string_view raw(vb, static_cast<std::size_t>(reinterpret_cast<const char*>(a[4]) - vb));
    // Without entity substitution the parser hands an escaped ampersand on as "&#38;". A value
    // without one (nearly every value) is stored from the parser's bytes as they are.
    std::size_t amp = raw.find("&#38;");
    if (amp == std::string_view::npos) {
      s->tree->AddAttributeFast(n, s->Name(a[1], a[0]), raw);
      continue;
    }
    std::string& value = s->attrValue;
    value.assign(raw);
    for (; amp != std::string::npos; amp = value.find("&#38;", amp + 1)) value.replace(amp, 5, "&");
    s->tree->AddAttributeFast(n, s->Name(a[1], a[0]), value);
  }

  Frame f{n, arschema::kNoElement};
  if (isRoot && !s->options.fragmentPath.empty()) {
    s->sawRoot = true;
    f.def = s->fragmentParentDef;
  } else if (isRoot) {
    s->sawRoot = true;
    if (s->options.requireAutosar) {
      const std::string_view ns = uri ? reinterpret_cast<const char*>(uri) : "";
      if (std::string_view(reinterpret_cast<const char*>(localname)) != "AUTOSAR" || prefix) {
        s->Fail(QStringLiteral("the document element is <%1>, not an AUTOSAR root").arg(Names::QText(tag)));
        return;
      }
      if (ns != arschema::kNamespace) {
        s->Fail(QStringLiteral("unknown AUTOSAR schema namespace \"%1\" (AUTOSAR 4 files are read)")
                    .arg(QString::fromUtf8(ns.data(), static_cast<qsizetype>(ns.size()))));
        return;
      }
      bool found = false;
      const std::string_view loc = s->tree->Attribute(n, Names::Intern("xsi:schemaLocation"), &found);
      // A root without a schema location (many tools leave it out) is AUTOSAR 4 by its
      // namespace: it is read in the workspace's release, which the caller knows.
      s->version = found ? arschema::VersionFromSchemaLocation(loc) : nullptr;
      if (found && !s->version) {
        s->Fail(QStringLiteral("unknown AUTOSAR schema \"%1\"").arg(QString::fromUtf8(loc.data(), static_cast<qsizetype>(loc.size()))));
        return;
      }
      s->versionMask = s->version ? s->version->bit : arschema::AllVersions();
    }
    f.def = std::string_view(reinterpret_cast<const char*>(localname)) == "AUTOSAR" ? arschema::RootElement()
                                                                                    : arschema::kNoElement;
  } else {
    Frame& p = s->stack.back();
    p.hasElementChild = true;
    if (p.def != arschema::kNoElement) {
      // A file names the same few children of the same few parents again and again: the
      // definitions found last are asked first.
      Sax::DefSeen& seen = s->defsSeen[(p.def * 31u + tag) % Sax::kDefsSeen];
      if (seen.parent == p.def && seen.tag == tag) {
        f.def = seen.def;
        f.mixed = seen.mixed;
      } else {
        f.def = arschema::FindSubElement(arschema::ElementType(p.def), tag, s->versionMask);
        if (f.def == arschema::kNoElement) f.def = arschema::FindSubElement(arschema::ElementType(p.def), tag);
        if (f.def != arschema::kNoElement) f.mixed = arschema::TypeMode(arschema::ElementType(f.def)) == arschema::Mode::Mixed;
        seen = {p.def, tag, f.def, f.mixed};
      }
    }
    s->stack.push_back(f);
    return;
  }
  if (f.def != arschema::kNoElement) f.mixed = arschema::TypeMode(arschema::ElementType(f.def)) == arschema::Mode::Mixed;
  s->stack.push_back(f);
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  Sax* s = Of(ctx);
  if (s->failed || s->stack.empty()) return;
  if (s->Offset() > s->ownEnd) {
    // An end tag given after the stretch: its element goes on in the next one, which begins
    // with a start tag, so what stands before it is taken as before a child.
    if (!s->reachedEnd) {
      s->reachedEnd = true;
      s->Flush(true);
      for (const Frame& f : s->stack) {
        s->openAtEnd.push_back(f.node);
        if (f.hasText || f.mixed) s->endPlain = false;
      }
    }
    s->stack.pop_back();
    return;
  }
  s->Flush(false);
  const NodeId n = s->stack.back().node;
  if (s->spansOk) {
    const char* base = reinterpret_cast<const char*>(s->ctxt->input->base);
    const char* cur = reinterpret_cast<const char*>(s->ctxt->input->cur);
    if (cur - base >= 2 && cur[-1] == '>' && n < s->spans->size()) {
      (*s->spans)[n].end = static_cast<std::uint32_t>(s->Offset());
      if (!s->emptyLearned && cur[-2] == '/' && s->tree->FirstChild(n) == mr::xml::kNoNode) {
        s->form.emptyClose = cur - base >= 3 && IsXmlSpace(cur[-3]) ? " />" : "/>";
        s->emptyLearned = true;
      }
    } else {
      s->spansOk = false;
    }
  }
  s->stack.pop_back();
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  Sax* s = Of(ctx);
  if (s->failed || s->stack.empty()) return;
  const char* p = reinterpret_cast<const char*>(ch);
  if (s->pendingAllSpace) {
    for (int i = 0; i < len; ++i)
      if (!IsXmlSpace(p[i])) {
        s->pendingAllSpace = false;
        break;
      }
  }
  s->pending.append(p, static_cast<std::size_t>(len));
}

void OnCData(void* ctx, const xmlChar* ch, int len) {
  Sax* s = Of(ctx);
  if (s->failed || s->stack.empty()) return;
  s->Flush(true);
  Frame& f = s->stack.back();
  s->tree->AppendTextFast(f.node, NodeKind::CData,
                          std::string_view(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len)));
  f.hasText = true;
}

void OnComment(void* ctx, const xmlChar* value) {
  Sax* s = Of(ctx);
  if (s->failed) return;
  s->Flush(true);
  if (!s->stack.empty()) s->stack.back().hasElementChild = true;
  const NodeId n = s->tree->AppendTextFast(s->Current(), NodeKind::Comment, reinterpret_cast<const char*>(value));
  // A comment whose markup is not found where the parser stands is written anew when its
  // neighbours change.
  const char* cur = reinterpret_cast<const char*>(s->ctxt->input->cur);
  if (std::uint64_t begin = 0; s->spansOk && cur - reinterpret_cast<const char*>(s->ctxt->input->base) >= 3 &&
                               std::string_view(cur - 3, 3) == "-->" && s->StartBefore("<!--", &begin))
    s->SetSpan(n, begin, s->Offset());
}

void OnPI(void* ctx, const xmlChar* target, const xmlChar* data) {
  Sax* s = Of(ctx);
  if (s->failed) return;
  s->Flush(true);
  if (!s->stack.empty()) s->stack.back().hasElementChild = true;
  s->tree->AppendTextFast(s->Current(), NodeKind::ProcessingInstruction,
                          data ? reinterpret_cast<const char*>(data) : "",
                          Names::Intern(reinterpret_cast<const char*>(target)));
}

void OnEntityReference(void* ctx, const xmlChar* name) {
  Of(ctx)->Fail(QStringLiteral("entity references are not allowed (&%1;)").arg(QString::fromUtf8(reinterpret_cast<const char*>(name))));
}

// The first error refuses the file: the parse stops there. Going on would report every later
// fault, and the parser copies all of an open construct into each report (a comment that never
// closes, with a "--" in every line, would cost time in the square of its size).
void StopAtFirstError(void*, xmlErrorPtr e) {
  if (e && e->level >= XML_ERR_ERROR && e->ctxt) xmlStopParser(static_cast<xmlParserCtxtPtr>(e->ctxt));
}

void InitHandler(xmlSAXHandler& h) {
  std::memset(&h, 0, sizeof h);
  h.initialized = XML_SAX2_MAGIC;
  h.internalSubset = OnInternalSubset;
  h.externalSubset = OnInternalSubset;
  h.startElementNs = OnStartElement;
  h.endElementNs = OnEndElement;
  h.characters = OnCharacters;
  h.ignorableWhitespace = OnCharacters;
  h.cdataBlock = OnCData;
  h.comment = OnComment;
  h.processingInstruction = OnPI;
  h.reference = OnEntityReference;
  h.serror = StopAtFirstError;
}

QString MessageOf(const xmlError* e) {
  QString m = e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("malformed XML");
  return m;
}

// The marks a tree as read keeps (see SourceImage): its document element and every child of an
// element of kMarkedElementBytes or more, each with the number of ids its subtree took.
// `spanOf` gives the span of each node (by id) below `known`.
template <class SpanOf>
std::vector<mr::xml::SourceMark> MarksOf(const DocTree& t, std::size_t known, const SpanOf& spanOf) {
  struct Spans {
    std::size_t known;
    const SpanOf& of;
    std::size_t size() const { return known; }
    mr::xml::SourceSpan operator[](NodeId n) const { return of(n); }
  } spans{known, spanOf};
  std::vector<mr::xml::SourceMark> marks;
  const NodeId root = t.Root();
  if (root == mr::xml::kNoNode || root >= spans.size() || !spans[root].Known()) return marks;
  const auto count = static_cast<NodeId>(t.NodeCount());
  // Ids follow the bytes: a subtree ends where the next node after it (a later sibling of it or
  // of an ancestor) begins.
  auto subtreeNodes = [&](NodeId n) {
    NodeId x = n;
    while (x != t.DocumentNode() && t.NextSibling(x) == mr::xml::kNoNode) x = t.Parent(x);
    const NodeId after = x == t.DocumentNode() ? count : t.NextSibling(x);
    return after - n;
  };
  auto large = [&](NodeId n) { return spans[n].end - spans[n].begin >= kMarkedElementBytes; };
  auto mark = [&](NodeId n) {
    marks.push_back(mr::xml::SourceMark{n, spans[n].begin, spans[n].end, t.Kind(n) == NodeKind::Element ? subtreeNodes(n) : 1});
  };
  mark(root);
  std::vector<NodeId> stack;
  if (large(root)) stack.push_back(root);
  while (!stack.empty()) {
    const NodeId n = stack.back();
    stack.pop_back();
    for (NodeId c = t.FirstChild(n); c != mr::xml::kNoNode; c = t.NextSibling(c)) {
      const NodeKind k = t.Kind(c);
      if ((k != NodeKind::Element && k != NodeKind::Comment) || c >= spans.size() || !spans[c].Known() ||
          spans[c].end == spans[c].begin)
        continue;
      mark(c);
      if (k == NodeKind::Element && large(c)) stack.push_back(c);
    }
  }
  std::sort(marks.begin(), marks.end(), [](const mr::xml::SourceMark& a, const mr::xml::SourceMark& b) { return a.begin < b.begin; });
  marks.shrink_to_fit();
  return marks;
}

// Input is handed to the parser in pieces that stay in the cache; the parser's own buffer then
// stays as small and is reused from file to file instead of being mapped afresh for each.
constexpr std::size_t kChunk = 64u << 10;
// The most given at once (the parser's interface takes an int size).
constexpr std::size_t kMostChunk = std::size_t{256} << 20;

// How much to give the parser next. The parser looks through all it holds of a token that is
// still open (a long comment, CDATA section, processing instruction or attribute value) each
// time it is given more: while one is open it is given as much again as it holds, so that it
// looks through each token a few times and not once a piece, and the read stays linear in the
// token's length.
std::size_t NextChunkSize(xmlParserCtxtPtr ctxt) {
  const xmlParserInputPtr in = ctxt ? ctxt->input : nullptr;
  const std::size_t held = in && in->cur && in->end > in->cur ? static_cast<std::size_t>(in->end - in->cur) : 0;
  return std::clamp(held, kChunk, kMostChunk);
}

// A read buffer of the size the parser wants next, back to a cache-sized piece after a long token.
void SizeBuffer(std::vector<char>& buf, std::size_t wanted) {
  if (buf.size() == wanted) return;
  if (wanted == kChunk) {
    std::vector<char>(kChunk).swap(buf);
    return;
  }
  buf.resize(wanted);
}

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_HUGE;

// The form the file is written in, as learned by a read of all of it.
void SetFormOf(Sax& s, int lineEnd, DocTree& out) {
  if (lineEnd == 2) s.form.newline = "\r\n";
  if (!s.indentLearned && s.flatGaps > 0) s.form.indent.clear();
  s.form.compact = s.childStarts > 0 && s.childStartsOnNewLine == 0;
  out.SetForm(s.form);
  out.SetHasForm(true);
}

// How the lines end (0 not seen, 1 LF, 2 CRLF), learned from the first line break in bytes given
// piece by piece.
struct LineEndSeen {
  int lineEnd = 0;
  char lastByte = 0;
  void Add(const char* data, std::size_t size) {
    if (lineEnd != 0 || size == 0) return;
    if (const void* lf = std::memchr(data, '\n', size)) {
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
      lineEnd = (at > 0 ? data[at - 1] : lastByte) == '\r' ? 2 : 1;
    }
    lastByte = data[size - 1];
  }
};

// Gives the parser the next piece of its input. Once it has read past the first 4 KB of what it
// holds, the parser moves what it has not read yet to the front of its buffer when it is next
// called: called first with nothing, it moves only the few bytes it could not read yet, not the
// new piece with them (which it copies in once more otherwise).
int GiveChunk(xmlParserCtxtPtr ctxt, const char* data, std::size_t size, bool last) {
  const xmlParserInputPtr in = ctxt->input;
  if (in && in->cur && in->cur - in->base > 4096) {
    if (const int rc = xmlParseChunk(ctxt, nullptr, 0, 0); rc != 0) return rc;
  }
  return xmlParseChunk(ctxt, data, static_cast<int>(size), last ? 1 : 0);
}

// A push parser that hands its events to s.
xmlParserCtxtPtr NewParser(xmlSAXHandler& h, Sax& s, const QByteArray& fname) {
  InitHandler(h);
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&h, nullptr, nullptr, 0, fname.constData());
  if (!ctxt) return nullptr;
  ctxt->_private = &s;
  xmlCtxtUseOptions(ctxt, kParseOptions);
  s.ctxt = ctxt;
  return ctxt;
}

// Runs the push parser over the input given chunk by chunk by `next`.
template <typename NextChunk>
ReadResult Run(const QString& name, DocTree& out, const ReadOptions& options, std::size_t expectedNodes, NextChunk next) {
  mr::xml::RefuseExternalEntities();
  ReadResult r;
  Sax s;
  s.tree = &out;
  out.ShareTexts(true);
  mr::xml::SourceImage image;
  mr::xml::ReserveBacked(image.spans, std::max<std::size_t>(expectedNodes, 64));
  s.spans = &image.spans;
  mr::xml::ContentHash hash;
  std::uint64_t total = 0;
  LineEndSeen lines;
  s.options = options;
  s.file = name;
  if (!options.fragmentPath.empty()) {
    // The definition the wrapping element stands for, found as the reader finds it in the file.
    s.versionMask = options.fragmentVersions;
    arschema::ElementDef def = options.fragmentPath.front() == arschema::ElementNameId(arschema::RootElement())
                                   ? arschema::RootElement()
                                   : arschema::kNoElement;
    for (std::size_t i = 1; i < options.fragmentPath.size() && def != arschema::kNoElement; ++i) {
      const arschema::ElementDef d = arschema::FindSubElement(arschema::ElementType(def), options.fragmentPath[i], s.versionMask);
      def = d != arschema::kNoElement ? d : arschema::FindSubElement(arschema::ElementType(def), options.fragmentPath[i]);
    }
    s.fragmentParentDef = def;
  }
  s.stack.reserve(64);
  xmlSAXHandler h;
  const QByteArray fname = name.toUtf8();
  xmlParserCtxtPtr ctxt = NewParser(h, s, fname);
  if (!ctxt) {
    r.error = ReadError{name, 0, 0, QStringLiteral("out of memory")};
    return r;
  }

  bool ioError = false;
  const char* data = nullptr;
  std::size_t size = 0;
  for (;;) {
    const int more = next(&data, &size, NextChunkSize(ctxt));
    if (more < 0) {
      ioError = true;
      break;
    }
    hash.Add(data, size);
    total += size;
    lines.Add(data, size);
    // Chunks stay below 1 GB so the int size of the parser interface holds.
    const int rc = GiveChunk(ctxt, data, size, more == 0);
    if (s.failed || rc != 0 || ctxt->disableSAX || more == 0) break;
  }
  if (ioError) {
    r.error = ReadError{name, 0, 0, QStringLiteral("the file cannot be read")};
  } else if (s.failed) {
    r.error = s.error;
  } else if (!ctxt->wellFormed || ctxt->errNo != 0) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    r.error = ReadError{name, e ? e->line : 0, e ? e->int2 : 0, MessageOf(e)};
  } else if (!s.sawRoot) {
    r.error = ReadError{name, 1, 1, QStringLiteral("the file holds no XML document")};
  } else {
    r.ok = true;
    r.version = s.version;
    // Offsets are of the bytes read only while no encoding is converted.
    if (ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder) s.spansOk = false;
    if (s.spansOk) {
      // Only a few spans are kept: a save that needs others reads a piece of the bytes again
      // (see SourceImage).
      image.spans.resize(out.NodeCount());
      image.marks = MarksOf(out, image.spans.size(), [&](NodeId n) { return image.spans[n]; });
      if (!options.keepSpans) image.spans = mr::xml::SpanArray();
      image.size = total;
      image.hash = hash.Value();
      out.MutableSource() = std::move(image);
    }
    SetFormOf(s, lines.lineEnd, out);
  }
  xmlFreeParserCtxt(ctxt);
  out.ShareTexts(false);
  if (!r.ok) out = DocTree();
  return r;
}

// Whether the bytes of a file's head leave every later stretch of it UTF-8, as a parser given
// a stretch without the file's declaration reads it.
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

// A large file read in the stretches it was counted in, each on a thread of its own, and the
// trees joined into the tree one read of the whole file makes (the same nodes, numbered and
// linked alike, the same texts, marks and form). Each stretch after the first is parsed behind
// the start tags of the elements open where it begins (the document element's as written, so
// that its schema is found as in the file) and each but the last before the end tags of those
// open where it ends; the parser checks those against the stretch, so an element path guessed
// wrong fails there. Nothing when a stretch fails, holds text where it ends, or the file's head
// is not plain UTF-8: the caller then reads the file on one thread, so that every error reads as
// it always has.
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
  Sax sax;
  LineEndSeen lines;
  bool ok = false;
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

// Parses stretch i of k behind the start tags of the elements open where it begins and before
// the end tags of those open where it ends (see ReadInPieces).
void ParseStretch(const StretchPlan& plan, std::size_t i, StretchRead& p, std::vector<char>& buf) {
  const std::size_t k = plan.sliced.counts.size();
  Sax& s = p.sax;
  // Each thread backs the memory it fills (backing it at once would have the threads wait
  // on each other in the kernel).
  const std::size_t room = plan.sliced.counts[i].Nodes() + plan.open[i].size() + 2;
  p.tree->Reserve(room, plan.sliced.counts[i].TextBytes() + plan.rootTag.size(), false);
  p.tree->ShareTexts(true);
  p.spans.reserve(room);
  p.spans.resize(room);
  s.tree = p.tree;
  s.spans = &p.spans;
  s.options = plan.options;
  s.file = plan.path;
  s.stack.reserve(64);
  std::string given, after;
  if (i > 0) {
    given = plan.rootTag;
    for (std::size_t d = 1; d < plan.open[i].size(); ++d) given += "<" + plan.open[i][d] + ">";
    s.givenOpens = plan.open[i].size();
  }
  if (i + 1 < k) {
    for (auto it = plan.open[i + 1].rbegin(); it != plan.open[i + 1].rend(); ++it) after += "</" + *it + ">";
    s.ownEnd = static_cast<std::uint64_t>(plan.sliced.begin[i + 1]);
  }
  s.shift = static_cast<std::int64_t>(plan.sliced.begin[i]) - static_cast<std::int64_t>(given.size());
  xmlSAXHandler h;
  xmlParserCtxtPtr ctxt = NewParser(h, s, plan.fname);
  if (!ctxt) return;
  bool fine = given.empty() || xmlParseChunk(ctxt, given.data(), static_cast<int>(given.size()), 0) == 0;
  const qint64 end = plan.sliced.begin[i + 1];
  for (qint64 at = plan.sliced.begin[i]; fine && at < end && !s.failed;) {
    SizeBuffer(buf, NextChunkSize(ctxt));
    const ssize_t got = ::pread(plan.fd, buf.data(), static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(buf.size()), end - at)), at);
    if (got <= 0) {
      fine = false;
      break;
    }
    p.lines.Add(buf.data(), static_cast<std::size_t>(got));
    fine = GiveChunk(ctxt, buf.data(), static_cast<std::size_t>(got), false) == 0 && !ctxt->disableSAX;
    at += got;
  }
  if (fine && !s.failed) fine = xmlParseChunk(ctxt, after.data(), static_cast<int>(after.size()), 1) == 0;
  p.ok = fine && !s.failed && ctxt->wellFormed && ctxt->errNo == 0 && s.sawRoot && s.spansOk &&
         !(ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder) &&
         (i + 1 == k || (s.reachedEnd && s.endPlain && s.openAtEnd.size() == plan.open[i + 1].size()));
  xmlFreeParserCtxt(ctxt);
  p.tree->ShareTexts(false);
}

// Joins the later stretches' trees into the first's (`out`) and makes the source image of the
// whole file from their spans.
mr::xml::SourceImage JoinStretches(std::vector<StretchRead>& pieces, DocTree& out, bool keepSpans) {
  const std::size_t k = pieces.size();
  // The nodes of each later piece that stand for elements open where it begins.
  std::vector<DocTree::LaterPiece> later(k - 1);
  NodeId base = static_cast<NodeId>(out.NodeCount());
  std::vector<NodeId> openIds = pieces[0].sax.openAtEnd;
  for (std::size_t i = 1; i < k; ++i) {
    later[i - 1] = DocTree::LaterPiece{pieces[i].tree, openIds};
    const auto d = static_cast<NodeId>(openIds.size());
    std::vector<NodeId> next;
    if (i + 1 < k) {
      for (const NodeId l : pieces[i].sax.openAtEnd) next.push_back(l <= d ? (l == 0 ? 0 : openIds[l - 1]) : base + (l - d - 1));
    }
    base += static_cast<NodeId>(pieces[i].tree->NodeCount() - 1 - d);
    openIds = std::move(next);
  }
  // The pieces' node counts, for their spans: the join empties the pieces.
  std::vector<std::size_t> pieceNodes(k);
  for (std::size_t i = 0; i < k; ++i) pieceNodes[i] = pieces[i].tree->NodeCount();
  const std::vector<NodeId> bases = out.JoinPieces(later);
  // Where each node's span is: the piece (0: the first) and its index there.
  auto home = [&](NodeId n) -> std::pair<std::size_t, std::size_t> {
    const std::size_t i = static_cast<std::size_t>(std::upper_bound(bases.begin(), bases.end(), n) - bases.begin());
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
  image.marks = MarksOf(out, out.NodeCount(), spanOf);
  if (keepSpans) {
    mr::xml::SpanArray& spans = pieces[0].spans;
    spans.resize(out.NodeCount());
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
  Sax& whole = pieces[0].sax;
  int lineEnd = pieces[0].lines.lineEnd;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const Sax& s = pieces[i].sax;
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
  mr::xml::RefuseExternalEntities();
  const QByteArray fname = path.toUtf8();
  const StretchPlan plan{path, fname, fd, sliced, open, rootTag, options};
  mr::xml::ContentHash hash;
  // One more task than stretches: the hash of all the bytes.
  mr::com::ForPieces(k + 1, 1, [&](std::size_t from, std::size_t to) {
    std::vector<char> buf(kChunk);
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
  SetFormOf(pieces[0].sax, lineEnd, out);
  ReadResult r;
  r.ok = true;
  r.version = pieces[0].sax.version;
  r.stretches = k;
  return r;
}

}  // namespace

ReadResult ReadArxmlMemory(const char* data, std::size_t size, const QString& name, DocTree& out,
                           const ReadOptions& options) {
  TreeSizeCount count;
  count.Add(data, size);
  out.Reserve(count.Nodes(), count.TextBytes());
  std::size_t done = 0;
  return Run(name, out, options, count.Nodes(), [&](const char** chunk, std::size_t* n, std::size_t wanted) {
    *chunk = data + done;
    *n = std::min(wanted, size - done);
    done += *n;
    return done < size ? 1 : 0;
  });
}

ReadResult ReadArxmlFile(const QString& path, DocTree& out, const ReadOptions& options) {
  QFile f;
  QString why;
  if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxArxmlFileSize, &f, &why)) {
    ReadResult r;
    r.error = ReadError{path, 0, 0, why};
    return r;
  }
  const qint64 total = f.size();
  if (total == 0) {
    // Said as it is: the parser would speak of content at the end of a document.
    ReadResult r;
    r.error = ReadError{path, 0, 0, QStringLiteral("the file is empty (0 bytes); an AUTOSAR XML file holds an AUTOSAR element")};
    return r;
  }
  std::vector<char> buf(kChunk);
  // The counting pass reads the file once before the parse reads it again (from the page
  // cache by then); a file that cannot be counted is parsed without the hint, and any read
  // error is then the parse's to report.
  FileSlices sliced;
  const qint64 counted = std::min(total, mr::xml::kMaxArxmlFileSize);
  const TreeSizeCount count = CountFile(f, counted, options.cpuShare, buf, &sliced);
  if (counted == total) {
    if (std::optional<ReadResult> r = ReadInPieces(path, f.handle(), total, sliced, out, options)) return *r;
    out = DocTree();
  }
  if (!f.seek(0)) {
    ReadResult r;
    r.error = ReadError{path, 0, 0, QStringLiteral("the file cannot be read")};
    return r;
  }
  out.Reserve(count.Nodes(), count.TextBytes());
  return Run(path, out, options, count.Nodes(), [&](const char** chunk, std::size_t* n, std::size_t wanted) {
    // A file that grows past the limit while it is read is not read on.
    if (f.pos() >= mr::xml::kMaxArxmlFileSize) return -1;
    SizeBuffer(buf, wanted);
    const qint64 got = f.read(buf.data(), static_cast<qint64>(buf.size()));
    if (got < 0) return -1;
    *chunk = buf.data();
    *n = static_cast<std::size_t>(got);
    return f.atEnd() || got == 0 ? 0 : 1;
  });
}

}  // namespace mr::imex
