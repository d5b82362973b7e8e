#include "platform/imex/arxml_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>

#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/imex/arxml_build.h"
#include "platform/imex/arxml_count.h"
#include "platform/imex/arxml_fast.h"
#include "platform/imex/arxml_pieces.h"
#include "platform/xml/arschema.h"
#include "platform/xml/big_array.h"
#include "platform/xml/doctree.h"
#include "platform/xml/file_read.h"
#include "platform/com/name_in_message.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::NameId;
using mr::xml::NodeId;
using mr::xml::NodeKind;
using mr::xml::Names;
namespace arschema = mr::xml::arschema;

QString ReadError::Text() const {
  if (line <= 0) return QStringLiteral("%1: %2").arg(mr::com::NameInMessage(file), message);  // no position (missing or unreadable file)
  return QStringLiteral("%1:%2:%3: %4").arg(mr::com::NameInMessage(file)).arg(line).arg(column).arg(message);
}

namespace {

using detail::EndSeen;
using detail::TreeBuilder;

// The libxml2 push parser's events handed on to a tree builder.
struct Sax {
  TreeBuilder& b;
  xmlParserCtxtPtr ctxt = nullptr;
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

  // Byte offset in the file of the parser's position in the input, and the input before it.
  std::uint64_t Offset() const {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(ctxt->input->consumed) +
                                      static_cast<std::int64_t>(ctxt->input->cur - ctxt->input->base) + b.shift);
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

  // Gives a failure of the build the parser's position, and stops the parse there.
  static void AtFail(void* ctx, ReadError* e) {
    const auto* s = static_cast<const Sax*>(ctx);
    e->line = xmlSAX2GetLineNumber(s->ctxt);
    e->column = xmlSAX2GetColumnNumber(s->ctxt);
    xmlStopParser(s->ctxt);
  }
  explicit Sax(TreeBuilder& builder) : b(builder) {
    b.onFail = &Sax::AtFail;
    b.onFailCtx = this;
  }
  ~Sax() { b.onFail = nullptr; }
  Sax(const Sax&) = delete;
  Sax& operator=(const Sax&) = delete;
};

Sax* Of(void* ctx) { return static_cast<Sax*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void OnInternalSubset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  Of(ctx)->b.Fail(QStringLiteral("document type declarations are not allowed in AUTOSAR XML files"));
}

void OnStartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                    int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int /*nbDefaulted*/,
                    const xmlChar** attributes) {
  Sax* s = Of(ctx);
  if (s->b.failed) return;
  std::uint64_t begin = 0;
  const bool beginKnown = s->b.WantsBegin() && s->StartBefore("<", &begin);
  const NameId tag = s->b.givenOpens > 0 || !s->b.stack.empty() || !s->b.sawRoot ? s->Name(prefix, localname) : mr::xml::kNoName;
  const NodeId n = s->b.BeginElement(tag, beginKnown, begin);
  if (n == mr::xml::kNoNode) return;
  if (nbAttributes + nbNamespaces > 0) {
    const char* base = reinterpret_cast<const char*>(s->ctxt->input->base);
    const char* p = reinterpret_cast<const char*>(s->ctxt->input->cur);
    while (p > base && IsXmlSpace(p[-1])) --p;
    if (p > base) s->b.SeenQuote(p[-1]);
  }
  for (int i = 0; i < nbNamespaces; ++i) {
    const xmlChar* p = namespaces[2 * i];
    const xmlChar* u = namespaces[2 * i + 1];
    const NameId an = p ? s->Name(reinterpret_cast<const xmlChar*>("xmlns"), p)
                        : s->Name(nullptr, reinterpret_cast<const xmlChar*>("xmlns"));
    s->b.AddAttribute(n, an, u ? reinterpret_cast<const char*>(u) : "");
  }
  for (int i = 0; i < nbAttributes; ++i) {
    const xmlChar** a = attributes + 5 * i;
    const char* vb = reinterpret_cast<const char*>(a[3]);
    const std::string_view raw(vb, static_cast<std::size_t>(reinterpret_cast<const char*>(a[4]) - vb));
    // Without entity substitution the parser hands an escaped ampersand on as "&#38;". A value
    // without one (nearly every value) is stored from the parser's bytes as they are.
    std::size_t amp = raw.find("&#38;");
    if (amp == std::string_view::npos) {
      s->b.AddAttribute(n, s->Name(a[1], a[0]), raw);
      continue;
    }
    std::string& value = s->attrValue;
    value.assign(raw);
    for (; amp != std::string::npos; amp = value.find("&#38;", amp + 1)) value.replace(amp, 5, "&");
    s->b.AddAttribute(n, s->Name(a[1], a[0]), value);
  }
  s->b.EndStartTag(n, tag, std::string_view(reinterpret_cast<const char*>(localname)) == "AUTOSAR", prefix != nullptr,
                   uri ? reinterpret_cast<const char*>(uri) : "");
}

void OnEndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  Sax* s = Of(ctx);
  if (s->b.failed || s->b.stack.empty()) return;
  const char* base = reinterpret_cast<const char*>(s->ctxt->input->base);
  const char* cur = reinterpret_cast<const char*>(s->ctxt->input->cur);
  EndSeen seen = EndSeen::Other;
  if (cur - base >= 2 && cur[-1] == '>')
    seen = cur[-2] != '/' ? EndSeen::EndTag : cur - base >= 3 && IsXmlSpace(cur[-3]) ? EndSeen::SpaceEmpty : EndSeen::Empty;
  s->b.EndElement(s->Offset(), seen);
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  Of(ctx)->b.Characters(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len));
}

void OnCData(void* ctx, const xmlChar* ch, int len) {
  Of(ctx)->b.CData(std::string_view(reinterpret_cast<const char*>(ch), static_cast<std::size_t>(len)));
}

void OnComment(void* ctx, const xmlChar* value) {
  Sax* s = Of(ctx);
  if (s->b.failed) return;
  const char* cur = reinterpret_cast<const char*>(s->ctxt->input->cur);
  std::uint64_t begin = 0;
  const bool known = s->b.spansOk && cur - reinterpret_cast<const char*>(s->ctxt->input->base) >= 3 &&
                     std::string_view(cur - 3, 3) == "-->" && s->StartBefore("<!--", &begin);
  s->b.Comment(reinterpret_cast<const char*>(value), known, begin, known ? s->Offset() : 0);
}

void OnPI(void* ctx, const xmlChar* target, const xmlChar* data) {
  Sax* s = Of(ctx);
  if (s->b.failed) return;
  s->b.ProcessingInstruction(Names::Intern(reinterpret_cast<const char*>(target)), data ? reinterpret_cast<const char*>(data) : "");
}

void OnEntityReference(void* ctx, const xmlChar* name) {
  Of(ctx)->b.Fail(QStringLiteral("entity references are not allowed (&%1;)").arg(QString::fromUtf8(reinterpret_cast<const char*>(name))));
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

// The parser's words, except for a file that ends inside an element, which the parser calls
// extra content at its end: such a file is cut short.
QString MessageOf(const xmlError* e, const xmlParserCtxt* ctxt) {
  if (e && e->code == XML_ERR_DOCUMENT_END && ctxt && ctxt->nameNr > 0 && ctxt->name)
    return QStringLiteral("the file ends inside the element <%1>: it is cut short")
        .arg(QString::fromUtf8(reinterpret_cast<const char*>(ctxt->name)));
  return e && e->message ? QString::fromUtf8(e->message).trimmed() : QStringLiteral("malformed XML");
}

constexpr std::size_t kChunk = detail::kReadChunk;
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

// What a read of a whole input keeps besides its tree: the spans, the hash and size of the
// bytes, how their lines end.
struct WholeRead {
  mr::xml::SourceImage image;
  mr::xml::ContentHash hash;
  std::uint64_t total = 0;
  detail::LineEndSeen lines;
  void Seen(const char* data, std::size_t size) {
    hash.Add(data, size);
    total += size;
    lines.Add(data, size);
  }
};

void BeginWhole(TreeBuilder& b, WholeRead& w, DocTree& out, const ReadOptions& options, const QString& name,
                const TreeSizeCount& count) {
  out.ShareTexts(true, count.LikelyNodes());
  // The spans' room is the nodes': backed at once where they were counted (see SetSpan).
  if (count.Counted()) mr::xml::ReserveBacked(w.image.spans, std::max<std::size_t>(count.Nodes(), 64));
  else w.image.spans.reserve(std::max<std::size_t>(count.Nodes(), 64));
  b.Start(&out, &w.image.spans, options, name);
}

// The result of a read whose parse ended well.
ReadResult EndWhole(TreeBuilder& b, WholeRead& w, DocTree& out, const ReadOptions& options) {
  ReadResult r;
  r.ok = true;
  r.version = b.version;
  if (b.spansOk) {
    // Only a few spans are kept: a save that needs others reads a piece of the bytes again
    // (see SourceImage).
    w.image.spans.resize(out.NodeCount());
    w.image.marks = detail::MarksOf(out, w.image.spans.size(), [&](NodeId n) { return w.image.spans[n]; });
    if (!options.keepSpans) w.image.spans = mr::xml::SpanArray();
    w.image.size = w.total;
    w.image.hash = w.hash.Value();
    out.MutableSource() = std::move(w.image);
  }
  detail::SetFormOf(b, w.lines.lineEnd, out);
  return r;
}

// Runs the push parser over the input given chunk by chunk by `next`.
template <typename NextChunk>
ReadResult Run(const QString& name, DocTree& out, const ReadOptions& options, const TreeSizeCount& count, NextChunk next) {
  mr::xml::RefuseExternalEntities();
  ReadResult r;
  TreeBuilder b;
  WholeRead w;
  BeginWhole(b, w, out, options, name, count);
  Sax s(b);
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
    w.Seen(data, size);
    // Chunks stay below 1 GB so the int size of the parser interface holds.
    const int rc = GiveChunk(ctxt, data, size, more == 0);
    if (s.b.failed || rc != 0 || ctxt->disableSAX || more == 0) break;
  }
  if (ioError) {
    r.error = ReadError{name, 0, 0, QStringLiteral("the file cannot be read")};
  } else if (s.b.failed) {
    r.error = s.b.error;
  } else if (!ctxt->wellFormed || ctxt->errNo != 0) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    r.error = ReadError{name, e ? e->line : 0, e ? e->int2 : 0, MessageOf(e, ctxt)};
  } else if (!s.b.sawRoot) {
    r.error = ReadError{name, 1, 1, QStringLiteral("the file holds no XML document")};
  } else {
    // Offsets are of the bytes read only while no encoding is converted.
    if (ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder) s.b.spansOk = false;
    r = EndWhole(s.b, w, out, options);
  }
  xmlFreeParserCtxt(ctxt);
  out.ShareTexts(false);
  if (!r.ok) out = DocTree();
  return r;
}

// Room in out for the tree the count before the parse found (or foretold), made again before
// each parse (a tokenizer that gave up leaves out empty).
void ReserveCounted(DocTree& out, const TreeSizeCount& count) {
  out.Reserve(count.Nodes(), count.TextBytes(), count.Counted());
  out.ReserveAttributes(count.Attributes());
}

// The reader's own tokenizer over the whole input: `feed(reader, whole)` gives it all the bytes
// (whole.Seen for each piece) and returns false on an error of the input. Nothing when it gave
// up (`out` then empty, why and where in `gaveUp`).
template <typename Feed>
std::optional<ReadResult> RunFast(const QString& name, DocTree& out, const ReadOptions& options, const TreeSizeCount& count,
                                  Feed feed, ReadResult* gaveUp) {
  TreeBuilder b;
  WholeRead w;
  BeginWhole(b, w, out, options, name, count);
  detail::FastReader reader(b);
  std::optional<ReadResult> r;
  if (!feed(reader, w)) {
    r.emplace();
    r->error = ReadError{name, 0, 0, QStringLiteral("the file cannot be read")};
  } else if (reader.GaveUp()) {
    gaveUp->gaveUp = reader.Why();
    gaveUp->gaveUpAt = reader.Where();
  } else {
    r = EndWhole(b, w, out, options);
  }
  out.ShareTexts(false);
  if (!r || !r->ok) out = DocTree();
  return r;
}

// A parse that stops at the document element: what it is, or why the bytes before it do not read.
struct ElementPeek {
  xmlParserCtxtPtr ctxt = nullptr;
  bool seen = false;
  QString refusal;
  DocumentElement element;
};

ElementPeek* PeekOf(void* ctx) { return static_cast<ElementPeek*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

void OnPeekElement(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int, int,
                   const xmlChar**) {
  ElementPeek* p = PeekOf(ctx);
  p->seen = true;
  p->element.name = QString::fromUtf8(reinterpret_cast<const char*>(localname));
  p->element.nameSpace = uri ? QString::fromUtf8(reinterpret_cast<const char*>(uri)) : QString();
  xmlStopParser(p->ctxt);
}

void OnPeekDoctype(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  ElementPeek* p = PeekOf(ctx);
  p->refusal = QStringLiteral("document type declarations are not allowed in AUTOSAR XML files");
  xmlStopParser(p->ctxt);
}

void OnPeekReference(void* ctx, const xmlChar*) { xmlStopParser(PeekOf(ctx)->ctxt); }

}  // namespace

bool ReadDocumentElement(const QString& path, DocumentElement* out, ReadError* error) {
  QFile f;
  QString why;
  const auto fail = [&](int line, int column, const QString& message) {
    if (error) *error = ReadError{path, line, column, message};
    return false;
  };
  if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxArxmlFileSize, &f, &why)) return fail(0, 0, why);
  mr::xml::RefuseExternalEntities();
  xmlSAXHandler h;
  std::memset(&h, 0, sizeof h);
  h.initialized = XML_SAX2_MAGIC;
  h.internalSubset = OnPeekDoctype;
  h.externalSubset = OnPeekDoctype;
  h.startElementNs = OnPeekElement;
  h.reference = OnPeekReference;
  h.serror = StopAtFirstError;
  ElementPeek peek;
  const QByteArray fname = path.toUtf8();
  xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&h, nullptr, nullptr, 0, fname.constData());
  if (!ctxt) return fail(0, 0, QStringLiteral("out of memory"));
  ctxt->_private = &peek;
  xmlCtxtUseOptions(ctxt, kParseOptions);
  peek.ctxt = ctxt;
  std::vector<char> buf(kChunk);
  bool ioError = false;
  for (;;) {
    SizeBuffer(buf, NextChunkSize(ctxt));
    const qint64 got = f.pos() >= mr::xml::kMaxArxmlFileSize ? -1 : f.read(buf.data(), static_cast<qint64>(buf.size()));
    if (got < 0) {
      ioError = true;
      break;
    }
    const bool last = f.atEnd() || got == 0;
    const int rc = GiveChunk(ctxt, buf.data(), static_cast<std::size_t>(got), last);
    if (peek.seen || !peek.refusal.isEmpty() || rc != 0 || ctxt->disableSAX || last) break;
  }
  bool ok = false;
  if (peek.seen) {
    *out = peek.element;
    ok = true;
  } else if (ioError) {
    fail(0, 0, QStringLiteral("the file cannot be read"));
  } else if (!peek.refusal.isEmpty()) {
    fail(xmlSAX2GetLineNumber(ctxt), xmlSAX2GetColumnNumber(ctxt), peek.refusal);
  } else if (f.size() == 0) {
    fail(0, 0, QStringLiteral("the file is empty (0 bytes); an AUTOSAR XML file holds an AUTOSAR element"));
  } else if (!ctxt->wellFormed || ctxt->errNo != 0) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    fail(e ? e->line : 0, e ? e->int2 : 0, MessageOf(e, ctxt));
  } else {
    fail(1, 1, QStringLiteral("the file holds no XML document"));
  }
  xmlFreeParserCtxt(ctxt);
  return ok;
}

namespace detail {

bool LibxmlStretch(TreeBuilder& b, const QByteArray& fname, std::string_view given, int fd, qint64 from, qint64 to,
                   std::string_view after, std::vector<char>& buf, LineEndSeen& lines) {
  Sax s(b);
  xmlSAXHandler h;
  xmlParserCtxtPtr ctxt = NewParser(h, s, fname);
  bool fine = ctxt != nullptr;
  if (fine && !given.empty()) fine = xmlParseChunk(ctxt, given.data(), static_cast<int>(given.size()), 0) == 0;
  for (qint64 at = from; fine && at < to && !s.b.failed;) {
    SizeBuffer(buf, NextChunkSize(ctxt));
    const ssize_t got = ::pread(fd, buf.data(), static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(buf.size()), to - at)), at);
    if (got <= 0) {
      fine = false;
      break;
    }
    lines.Add(buf.data(), static_cast<std::size_t>(got));
    fine = GiveChunk(ctxt, buf.data(), static_cast<std::size_t>(got), false) == 0 && !ctxt->disableSAX;
    at += got;
  }
  if (fine && !s.b.failed) fine = xmlParseChunk(ctxt, after.data(), static_cast<int>(after.size()), 1) == 0;
  fine = fine && !s.b.failed && ctxt->wellFormed && ctxt->errNo == 0 && !(ctxt->input && ctxt->input->buf && ctxt->input->buf->encoder);
  if (ctxt) xmlFreeParserCtxt(ctxt);
  return fine;
}

}  // namespace detail

ReadResult ReadArxmlMemory(const char* data, std::size_t size, const QString& name, DocTree& out,
                           const ReadOptions& options) {
  TreeSizeCount count;
  count.Add(data, size);
  ReadResult gaveUp;
  gaveUp.gaveUp = FastGiveUp::Forced;
  if (!options.libxmlOnly) {
    ReserveCounted(out, count);
    auto feed = [&](detail::FastReader& reader, WholeRead& w) {
      w.Seen(data, size);
      reader.Feed(data, size, true);
      return true;
    };
    if (std::optional<ReadResult> r = RunFast(name, out, options, count, feed, &gaveUp)) return *r;
  }
  ReserveCounted(out, count);
  std::size_t done = 0;
  ReadResult r = Run(name, out, options, count, [&](const char** chunk, std::size_t* n, std::size_t wanted) {
    *chunk = data + done;
    *n = std::min(wanted, size - done);
    done += *n;
    return done < size ? 1 : 0;
  });
  r.gaveUp = gaveUp.gaveUp;
  r.gaveUpAt = gaveUp.gaveUpAt;
  return r;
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
  // A file parsed in stretches is counted before (the pass finds where they begin and what is
  // open there; the parse reads the bytes again, from the page cache by then); one parsed in a
  // single piece is not, unless it is very large (see CountedBeforeParse): its room is foretold
  // from its size and its memory backed as the tree fills it (the pass cost about a tenth of such
  // a parse). A file that cannot be counted is parsed without the hint, and any read error is then
  // the parse's to report.
  FileSlices sliced;
  const qint64 counted = std::min(total, mr::xml::kMaxArxmlFileSize);
  const TreeSizeCount count = CountedBeforeParse(counted, options.cpuShare)
                                  ? CountFile(f, counted, options.cpuShare, buf, &sliced)
                                  : TreeSizeCount::ForetoldFrom(static_cast<std::size_t>(counted));
  if (counted == total) {
    if (std::optional<ReadResult> r = detail::ReadInPieces(path, f.handle(), total, sliced, out, options)) return *r;
    out = DocTree();
  }
  ReadResult gaveUp;
  gaveUp.gaveUp = FastGiveUp::Forced;
  auto cannotRead = [&] {
    ReadResult r;
    r.error = ReadError{path, 0, 0, QStringLiteral("the file cannot be read")};
    return r;
  };
  if (!options.libxmlOnly) {
    if (!f.seek(0)) return cannotRead();
    ReserveCounted(out, count);
    auto feed = [&](detail::FastReader& reader, WholeRead& w) {
      return detail::FeedFast(reader, buf, [&](char* dst, std::size_t room, std::size_t* got) {
        // A file that grows past the limit while it is read is not read on.
        if (f.pos() >= mr::xml::kMaxArxmlFileSize) return -1;
        const qint64 n = f.read(dst, static_cast<qint64>(room));
        if (n < 0) return -1;
        *got = static_cast<std::size_t>(n);
        w.Seen(dst, *got);
        return f.atEnd() || n == 0 ? 0 : 1;
      });
    };
    if (std::optional<ReadResult> r = RunFast(path, out, options, count, feed, &gaveUp)) return *r;
  }
  if (!f.seek(0)) return cannotRead();
  ReserveCounted(out, count);
  ReadResult r = Run(path, out, options, count, [&](const char** chunk, std::size_t* n, std::size_t wanted) {
    // A file that grows past the limit while it is read is not read on.
    if (f.pos() >= mr::xml::kMaxArxmlFileSize) return -1;
    SizeBuffer(buf, wanted);
    const qint64 got = f.read(buf.data(), static_cast<qint64>(buf.size()));
    if (got < 0) return -1;
    *chunk = buf.data();
    *n = static_cast<std::size_t>(got);
    return f.atEnd() || got == 0 ? 0 : 1;
  });
  r.gaveUp = gaveUp.gaveUp;
  r.gaveUpAt = gaveUp.gaveUpAt;
  return r;
}

}  // namespace mr::imex
