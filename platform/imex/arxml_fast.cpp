#include "platform/imex/arxml_fast.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <memory>

#include "platform/imex/arxml_count.h"

namespace mr::imex::detail {

namespace {

using mr::xml::NameId;
using mr::xml::NodeId;

// Byte classes: name start and name characters (ASCII only: a name with other characters is
// left to libxml2), bytes text and attribute values hold as they stand, blanks.
enum : std::uint8_t { kStart = 1, kName = 2, kText = 4, kValue = 8, kBlank = 16 };

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> c{};
  for (int i = 0; i < 256; ++i) {
    std::uint8_t k = 0;
    if ((i >= 'A' && i <= 'Z') || (i >= 'a' && i <= 'z') || i == '_') k |= kStart | kName;
    if ((i >= '0' && i <= '9') || i == '.' || i == '-') k |= kName;
    if ((i >= 0x20 && i < 0x80 && i != '<' && i != '&' && i != ']') || i == '\t' || i == '\n') k |= kText;
    if (i >= 0x20 && i < 0x80 && i != '<' && i != '&') k |= kValue;
    if (i == ' ' || i == '\t' || i == '\n' || i == '\r') k |= kBlank;
    c[static_cast<std::size_t>(i)] = k;
  }
  return c;
}
constexpr std::array<std::uint8_t, 256> kClass = MakeClasses();

inline bool Is(char c, std::uint8_t k) { return (kClass[static_cast<unsigned char>(c)] & k) != 0; }

// The first byte of [p, end) that text does not hold as it stands ("<" among them), end when none.
inline const char* TextStop(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), br = _mm_set1_epi8(']');
  const __m128i tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'), blank = _mm_set1_epi8(' ');
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Below a blank (signed: the bytes from 0x80 too) but tab and line feed, and "<", "&", "]".
    __m128i s = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi8(x, tab), _mm_cmpeq_epi8(x, lf)), _mm_cmplt_epi8(x, blank));
    s = _mm_or_si128(s, _mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_or_si128(_mm_cmpeq_epi8(x, amp), _mm_cmpeq_epi8(x, br))));
    if (const int m = _mm_movemask_epi8(s)) return p + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  while (p < end && Is(*p, kText)) ++p;
  return p;
}

// The first byte of [p, end) that an attribute value does not hold as it stands, end when none.
inline const char* ValueStop(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), amp = _mm_set1_epi8('&'), blank = _mm_set1_epi8(' ');
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i s = _mm_or_si128(_mm_cmplt_epi8(x, blank), _mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, amp)));
    if (const int m = _mm_movemask_epi8(s)) return p + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  while (p < end && Is(*p, kValue)) ++p;
  return p;
}

// The length of the UTF-8 character at p (a byte from 0x80) that ends by `end`, 0 when the bytes
// are not one or it is one XML does not allow (U+FFFE, U+FFFF).
std::size_t Utf8Char(const char* at, const char* end) {
  const auto* p = reinterpret_cast<const unsigned char*>(at);
  const auto avail = static_cast<std::size_t>(end - at);
  const unsigned c = p[0];
  auto cont = [&](std::size_t i) { return i < avail && (p[i] & 0xC0u) == 0x80u; };
  if (c < 0xC2) return 0;
  if (c < 0xE0) return cont(1) ? 2 : 0;
  if (c < 0xF0) {
    if (!cont(1) || !cont(2)) return 0;
    if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)) return 0;  // too long, or a surrogate
    if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE) return 0;
    return 3;
  }
  if (c < 0xF5) {
    if (!cont(1) || !cont(2) || !cont(3)) return 0;
    if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

bool IsXmlChar(std::uint32_t v) {
  return v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
         (v >= 0x10000 && v <= 0x10FFFF);
}

void AppendUtf8(std::string* out, std::uint32_t v) {
  if (v < 0x80) {
    *out += static_cast<char>(v);
  } else if (v < 0x800) {
    *out += static_cast<char>(0xC0 | (v >> 6));
    *out += static_cast<char>(0x80 | (v & 0x3F));
  } else if (v < 0x10000) {
    *out += static_cast<char>(0xE0 | (v >> 12));
    *out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (v & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (v >> 18));
    *out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (v & 0x3F));
  }
}

// Checks the characters of [p, end) (a comment's, CDATA section's or processing instruction's)
// and copies them to `out` with each CR LF as LF (`crlf`; else a carriage return stays as it is,
// or with `noCr` gives up). Returns the byte it gave up at, null when all are fine.
const char* CopyChars(const char* p, const char* end, std::string* out, bool crlf, bool noCr) {
  while (p < end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if ((c >= 0x20 && c < 0x80) || c == '\t' || c == '\n') {
      *out += static_cast<char>(c);
      ++p;
    } else if (c == '\r') {
      if (noCr) return p;
      if (!crlf) {
        *out += '\r';
        ++p;
      } else if (p + 1 < end && p[1] == '\n') {
        ++p;  // the line feed is copied next
      } else {
        return p;
      }
    } else if (const std::size_t n = c >= 0x80 ? Utf8Char(p, end) : 0) {
      out->append(p, n);
      p += n;
    } else {
      return p;
    }
  }
  return nullptr;
}

// A namespace name as libxml2 takes it without a word: scheme "://" host, then a path of plain
// characters. Any other is left to libxml2 (it checks the name is a URI).
bool PlainNamespaceName(std::string_view uri) {
  if (uri == "http://www.w3.org/XML/1998/namespace" || uri == "http://www.w3.org/2000/xmlns/") return false;
  const std::size_t sep = uri.find("://");
  if (sep == std::string_view::npos || sep == 0 || !Is(uri[0], kStart) || uri[0] == '_') return false;
  for (std::size_t i = 1; i < sep; ++i)
    if (!((uri[i] >= 'a' && uri[i] <= 'z') || (uri[i] >= 'A' && uri[i] <= 'Z') || (uri[i] >= '0' && uri[i] <= '9')))
      return false;
  std::size_t i = sep + 3;
  const std::size_t hostBegin = i;
  for (; i < uri.size() && uri[i] != '/'; ++i)
    if (!(Is(uri[i], kName) && uri[i] != '_')) return false;
  if (i == hostBegin) return false;
  for (; i < uri.size(); ++i)
    if (!(Is(uri[i], kName) || uri[i] == '/' || uri[i] == '~')) return false;
  return true;
}

}  // namespace

// Name ids by the bytes of the name, for one read: the process-wide name lock is taken once for
// each name the read meets (a file uses a few hundred again and again).
class FastNameIds {
 public:
  NameId Get(std::string_view name, std::string_view* stored) {
    const std::uint64_t h = Hash(name.data(), name.size());
    for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (!s.text) break;
      if (s.hash == h && s.size == name.size() && SameBytes(s.text, name.data(), name.size())) {
        *stored = std::string_view(s.text, s.size);
        return s.id;
      }
    }
    const NameId id = mr::xml::Names::Intern(name);
    *stored = mr::xml::Names::Text(id);
    if (2 * (used_ + 1) > slots_.size()) Grow();
    Insert(Slot{h, stored->data(), static_cast<std::uint32_t>(stored->size()), id});
    ++used_;
    return id;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    const char* text = nullptr;
    std::uint32_t size = 0;
    NameId id = mr::xml::kNoName;
  };
  static std::uint64_t Hash(const char* p, std::size_t n) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 29;
    }
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < n; ++i) w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }
  void Insert(const Slot& s) {
    std::size_t i = s.hash & (slots_.size() - 1);
    while (slots_[i].text) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = s;
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old)
      if (s.text) Insert(s);
  }
  std::vector<Slot> slots_ = std::vector<Slot>(256);
  std::size_t used_ = 0;

 public:
  // The name met last after a name in its parent (see FastReader::NameOf).
  struct Guess {
    NameId parent = mr::xml::kNoName, before = mr::xml::kNoName, id = mr::xml::kNoName;
    std::string_view name;
  };
  static constexpr unsigned kGuessBits = 9;
  std::vector<Guess> guesses = std::vector<Guess>(std::size_t{1} << kGuessBits);
};

namespace {

// Where a name that begins at p (a name start) ends, and its colon (npos: none); null when the
// bytes end first or the name is not one the tokenizer reads (*bad set).
const char* NameEnd(const char* p, const char* end, std::size_t* colon, bool* bad) {
  const char* q = p + 1;
  *colon = std::string_view::npos;
  for (;; ++q) {
#if defined(__SSE2__)
    // Sixteen bytes at a time up to the first that is not a name character (or a colon).
    const __m128i a1 = _mm_set1_epi8('a' - 1), z1 = _mm_set1_epi8('z' + 1), d1 = _mm_set1_epi8('0' - 1), d9 = _mm_set1_epi8('9' + 1);
    const __m128i lowerBit = _mm_set1_epi8(0x20), dash = _mm_set1_epi8('-'), dot = _mm_set1_epi8('.'), low = _mm_set1_epi8('_');
    while (end - q >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const __m128i l = _mm_or_si128(x, lowerBit);
      const __m128i alpha = _mm_and_si128(_mm_cmpgt_epi8(l, a1), _mm_cmplt_epi8(l, z1));
      const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(x, d1), _mm_cmplt_epi8(x, d9));
      const __m128i punct = _mm_or_si128(_mm_cmpeq_epi8(x, dash), _mm_or_si128(_mm_cmpeq_epi8(x, dot), _mm_cmpeq_epi8(x, low)));
      const auto m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(alpha, _mm_or_si128(digit, punct)))) ^ 0xFFFFu;
      if (m) {
        q += __builtin_ctz(m);
        break;
      }
      q += 16;
    }
#endif
    if (q == end) return nullptr;
    if (Is(*q, kName)) continue;
    if (*q != ':') break;
    if (*colon != std::string_view::npos) break;
    if (q + 1 == end) return nullptr;
    if (!Is(q[1], kStart)) {
      *bad = true;
      return nullptr;
    }
    *colon = static_cast<std::size_t>(q - p);
  }
  // A name going on with other characters is not read here.
  if (*q == ':' || static_cast<unsigned char>(*q) >= 0x80) {
    *bad = true;
    return nullptr;
  }
  return q;
}

}  // namespace

FastReader::FastReader(TreeBuilder& b) : b_(b), ownNames_(std::make_unique<FastNameIds>()), names_(*ownNames_) {}

FastReader::~FastReader() = default;

NameId FastReader::NameOf(NameId parent, NameId before, std::string_view name, std::string_view* stored) {
  using Guess = FastNameIds::Guess;
  const std::uint64_t key = (std::uint64_t{parent} << 32 | before) * 0x9E3779B97F4A7C15ull;
  Guess& g = names_.guesses[key >> (64 - FastNameIds::kGuessBits)];
  if (g.parent == parent && g.before == before && g.name.size() == name.size() && SameBytes(g.name.data(), name.data(), name.size())) {
    *stored = g.name;
    return g.id;
  }
  const NameId id = names_.Get(name, stored);
  g = Guess{parent, before, id, *stored};
  return id;
}

const char* FastReader::GiveUp(FastGiveUp why, const char* at) {
  if (why_ == FastGiveUp::None) {
    why_ = why;
    where_ = Offset(at);
  }
  return nullptr;
}

std::size_t FastReader::Feed(const char* p, std::size_t n, bool last) {
  data_ = p;
  const char* const end = p + n;
  while (!GaveUp()) {
    if (b_.failed) {
      GiveUp(FastGiveUp::Tree, p);
      break;
    }
    if (p == end) {
      // The input ends: the document element must have ended.
      if (last && phase_ != Phase::Epilog) GiveUp(FastGiveUp::Markup, p);
      break;
    }
    const char* next = nullptr;
    if (phase_ == Phase::Start) {
      next = Declaration(p, end, last);
    } else if (*p != '<') {
      next = Text(p, end);
    } else if (end - p >= 2) {
      next = p[1] == '/' ? EndTag(p, end) : p[1] == '!' ? Bang(p, end) : p[1] == '?' ? Pi(p, end) : StartTag(p, end);
    }
    if (!next) {
      // Not whole in the bytes given: more are needed, unless there are none.
      if (last) GiveUp(FastGiveUp::Markup, p);
      break;
    }
    p = next;
  }
  // The bytes are given up here: a text read in place is kept.
  b_.KeepPending();
  const auto used = static_cast<std::size_t>(p - data_);
  base_ += used;
  return used;
}

const char* FastReader::Declaration(const char* p, const char* end, bool last) {
  // Bytes enough to see a byte order mark and "<?xml ", or all there are.
  const char* q = p;
  if (end - q >= 3 && std::memcmp(q, "\xEF\xBB\xBF", 3) == 0) q += 3;
  if (end - q < 6 && !last) return nullptr;
  if (end - q < 6 || std::memcmp(q, "<?xml", 5) != 0 || !Is(q[5], kBlank)) {
    // No declaration: the bytes must read as UTF-8 from their first.
    if (q < end && *q != '<' && !Is(*q, kBlank)) return GiveUp(FastGiveUp::Encoding, p);
    phase_ = Phase::Prolog;
    return q;
  }
  const char* close = static_cast<const char*>(memmem(q, static_cast<std::size_t>(end - q), "?>", 2));
  if (!close) return nullptr;
  std::string_view d(q + 5, static_cast<std::size_t>(close - q - 5));
  // Pseudo-attributes in their order: version (required), encoding, standalone.
  auto blanks = [&] {
    std::size_t i = 0;
    while (i < d.size() && Is(d[i], kBlank)) ++i;
    d.remove_prefix(i);
    return i > 0;
  };
  auto take = [&](std::string_view key, std::string_view* value) {
    if (d.substr(0, key.size()) != key) return false;
    d.remove_prefix(key.size());
    blanks();
    if (d.empty() || d[0] != '=') return false;
    d.remove_prefix(1);
    blanks();
    if (d.empty() || (d[0] != '"' && d[0] != '\'')) return false;
    const std::size_t qe = d.find(d[0], 1);
    if (qe == std::string_view::npos) return false;
    *value = d.substr(1, qe - 1);
    d.remove_prefix(qe + 1);
    return true;
  };
  std::string_view v;
  bool spaced = blanks();
  if (!take("version", &v) || v != "1.0") return GiveUp(FastGiveUp::Encoding, p);
  spaced = blanks();
  if (spaced && d.substr(0, 8) == "encoding") {
    // Read as UTF-8 without a conversion, however the name is written.
    auto utf8 = [](std::string_view e) {
      return e.size() == 5 && (e[0] | 0x20) == 'u' && (e[1] | 0x20) == 't' && (e[2] | 0x20) == 'f' && e[3] == '-' && e[4] == '8';
    };
    if (!take("encoding", &v) || !utf8(v)) return GiveUp(FastGiveUp::Encoding, p);
    spaced = blanks();
  }
  if (spaced && d.substr(0, 10) == "standalone") {
    if (!take("standalone", &v) || (v != "yes" && v != "no")) return GiveUp(FastGiveUp::Encoding, p);
    blanks();
  }
  if (!d.empty()) return GiveUp(FastGiveUp::Encoding, p);
  phase_ = Phase::Prolog;
  return close + 2;
}

const char* FastReader::Text(const char* p, const char* end) {
  if (phase_ != Phase::Content) {
    // Outside the document element only blanks stand between markup.
    while (p < end && Is(*p, kBlank)) ++p;
    if (p < end && *p != '<') return GiveUp(FastGiveUp::Markup, p);
    return p;
  }
  const char* stop = TextStop(p, end);
  if (stop < end && *stop == '<') {
    b_.CharactersInPlace(p, static_cast<std::size_t>(stop - p));
    return stop;
  }
  const char* lt = static_cast<const char*>(std::memchr(stop, '<', static_cast<std::size_t>(end - stop)));
  if (!lt) return nullptr;
  if (!DecodeText(p, lt)) return nullptr;
  b_.Characters(text_.data(), text_.size());
  return lt;
}

bool FastReader::DecodeText(const char* p, const char* stop) {
  text_.clear();
  while (p < stop) {
    const char* s = TextStop(p, stop);
    text_.append(p, static_cast<std::size_t>(s - p));
    p = s;
    if (p == stop) break;
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '&') {
      const char* e = Reference(p, stop, &text_);
      if (!e) return GiveUp(FastGiveUp::Entity, p) != nullptr;
      p = e;
    } else if (c == ']') {
      if (stop - p >= 3 && p[1] == ']' && p[2] == '>') return GiveUp(FastGiveUp::Char, p) != nullptr;
      text_ += ']';
      ++p;
    } else if (c == '\r') {
      // A line end of CR LF reads as LF; a carriage return of its own is left to libxml2.
      if (p + 1 == stop || p[1] != '\n') return GiveUp(FastGiveUp::Char, p) != nullptr;
      ++p;
    } else if (const std::size_t n = c >= 0x80 ? Utf8Char(p, stop) : 0) {
      text_.append(p, n);
      p += n;
    } else {
      return GiveUp(c >= 0x80 ? FastGiveUp::Utf8 : FastGiveUp::Char, p) != nullptr;
    }
  }
  return true;
}

const char* FastReader::Reference(const char* p, const char* end, std::string* out) {
  const char* q = p + 1;
  if (q < end && *q == '#') {
    ++q;
    const bool hex = q < end && *q == 'x';
    if (hex) ++q;
    const char* digits = q;
    std::uint32_t v = 0;
    // At most the digits of the largest character (10FFFF, 1114111): a longer one is left to libxml2.
    for (; q < end && q - digits <= (hex ? 6 : 7); ++q) {
      const char c = *q;
      std::uint32_t d;
      if (c >= '0' && c <= '9') d = static_cast<std::uint32_t>(c - '0');
      else if (hex && c >= 'a' && c <= 'f') d = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (hex && c >= 'A' && c <= 'F') d = static_cast<std::uint32_t>(c - 'A' + 10);
      else break;
      v = v * (hex ? 16u : 10u) + d;
    }
    if (q == digits || q == end || *q != ';' || q - digits > (hex ? 6 : 7) || !IsXmlChar(v)) return nullptr;
    AppendUtf8(out, v);
    return q + 1;
  }
  static constexpr std::pair<std::string_view, char> kPredefined[] = {
      {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
  const std::string_view rest(q, static_cast<std::size_t>(end - q));
  for (const auto& [name, c] : kPredefined) {
    if (rest.substr(0, name.size()) == name) {
      *out += c;
      return q + name.size();
    }
  }
  return nullptr;
}

const char* FastReader::StartTag(const char* p, const char* end) {
  if (phase_ == Phase::Epilog) return GiveUp(FastGiveUp::Markup, p);
  if (!Is(p[1], kStart)) return GiveUp(static_cast<unsigned char>(p[1]) >= 0x80 ? FastGiveUp::Name : FastGiveUp::Markup, p);
  bool bad = false;
  std::size_t colon = 0;
  const char* q = NameEnd(p + 1, end, &colon, &bad);
  if (!q) return bad ? GiveUp(FastGiveUp::Name, p) : nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(q - p - 1));
  if (!Is(*q, kBlank) && *q != '>' && *q != '/') return GiveUp(FastGiveUp::Markup, p);
  attrs_.clear();
  values_.clear();
  nsDecls_ = prefixedAttrs_ = 0;
  char quote = 0;
  for (;;) {
    const char* blank = q;
    while (q < end && Is(*q, kBlank)) ++q;
    if (q == end) return nullptr;
    if (*q == '>') return EmitStart(p, name, colon, false, false, q + 1, quote) ? q + 1 : nullptr;
    if (*q == '/') {
      if (q + 1 == end) return nullptr;
      if (q[1] != '>') return GiveUp(FastGiveUp::Markup, p);
      return EmitStart(p, name, colon, true, Is(q[-1], kBlank), q + 2, quote) ? q + 2 : nullptr;
    }
    // An attribute, after a blank.
    if (q == blank || !Is(*q, kStart)) return GiveUp(static_cast<unsigned char>(*q) >= 0x80 ? FastGiveUp::Name : FastGiveUp::Markup, p);
    // Made in its place among the tag's attributes (one made aside and copied there was read
    // back whole right after its fields were written, which the processor waits for); a tag
    // not read to its end begins again with none.
    Attr& a = attrs_.emplace_back();
    const char* an = q;
    q = NameEnd(an, end, &a.colon, &bad);
    if (!q) return bad ? GiveUp(FastGiveUp::Name, p) : nullptr;
    a.name = std::string_view(an, static_cast<std::size_t>(q - an));
    a.isNs = a.colon == std::string_view::npos ? a.name == "xmlns" : a.colon == 5 && a.name.substr(0, 5) == "xmlns";
    if (a.isNs) ++nsDecls_;
    else if (a.colon != std::string_view::npos) ++prefixedAttrs_;
    while (q < end && Is(*q, kBlank)) ++q;
    if (q == end) return nullptr;
    if (*q != '=') return GiveUp(FastGiveUp::Markup, p);
    ++q;
    while (q < end && Is(*q, kBlank)) ++q;
    if (q == end) return nullptr;
    if (*q != '"' && *q != '\'') return GiveUp(FastGiveUp::Markup, p);
    quote = *q;
    const char* v = q + 1;
    const char* close = static_cast<const char*>(std::memchr(v, quote, static_cast<std::size_t>(end - v)));
    if (!close) return nullptr;
    if (!AttributeValue(v, close, &a)) return nullptr;
    q = close + 1;
  }
}

bool FastReader::AttributeValue(const char* p, const char* end, Attr* a) {
  const char* s = ValueStop(p, end);
  if (s == end) {
    a->plain = true;
    a->raw = p;
    a->at = 0;
    a->size = static_cast<std::size_t>(end - p);
    return true;
  }
  a->plain = false;
  a->at = values_.size();
  values_.append(p, static_cast<std::size_t>(s - p));
  p = s;
  while (p < end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (Is(*p, kValue)) {
      values_ += *p++;
    } else if (c == '\t' || c == '\n') {
      values_ += ' ';  // a blank in a value reads as a space
      ++p;
    } else if (c == '\r') {
      if (p + 1 == end || p[1] != '\n') return GiveUp(FastGiveUp::Char, p) != nullptr;
      values_ += ' ';
      p += 2;
    } else if (c == '&') {
      const char* e = Reference(p, end, &values_);
      if (!e) return GiveUp(FastGiveUp::Entity, p) != nullptr;
      p = e;
    } else if (const std::size_t n = c >= 0x80 ? Utf8Char(p, end) : 0) {
      values_.append(p, n);
      p += n;
    } else {
      return GiveUp(c == '<' ? FastGiveUp::Markup : c >= 0x80 ? FastGiveUp::Utf8 : FastGiveUp::Char, p) != nullptr;
    }
  }
  a->size = values_.size() - a->at;
  return true;
}

bool FastReader::PushNamespaces() {
  for (const Attr& a : attrs_) {
    if (!a.isNs) continue;
    const std::string_view prefix = a.colon == std::string_view::npos ? std::string_view() : a.name.substr(6);
    const std::string_view uri = ValueOf(a);
    if (prefix == "xml" || prefix == "xmlns" || (!prefix.empty() && uri.empty()) || (!uri.empty() && !PlainNamespaceName(uri)))
      return false;
    ns_.push_back(Ns{std::string(prefix), std::string(uri)});
  }
  return true;
}

FastGiveUp FastReader::Namespaces(std::string_view name, std::size_t colon, std::size_t mark, std::string_view* uri) {
  if (!PushNamespaces()) return FastGiveUp::Namespace;
  // A prefix declared twice on one tag.
  for (std::size_t i = mark; i < ns_.size(); ++i)
    for (std::size_t j = mark; j < i; ++j)
      if (ns_[i].prefix == ns_[j].prefix) return FastGiveUp::Attribute;
  // The namespace of a prefix ("": the default one); false for one not declared.
  auto lookup = [&](std::string_view prefix, std::string_view* u) {
    for (std::size_t i = ns_.size(); i-- > 0;)
      if (ns_[i].prefix == prefix) {
        *u = ns_[i].uri;
        return true;
      }
    *u = {};
    return prefix.empty();
  };
  const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
  if (prefix == "xml" || prefix == "xmlns" || !lookup(prefix, uri)) return FastGiveUp::Namespace;
  if (prefixedAttrs_ == 0) return FastGiveUp::None;
  // Prefixed attributes: each prefix declared, no local name twice in one namespace.
  std::array<std::string_view, 16> uris;
  if (attrs_.size() > uris.size()) return FastGiveUp::Attribute;
  for (std::size_t i = 0; i < attrs_.size(); ++i) {
    const Attr& a = attrs_[i];
    if (a.colon == std::string_view::npos || a.isNs) continue;
    const std::string_view ap = a.name.substr(0, a.colon);
    if (ap == "xml" || !lookup(ap, &uris[i])) return FastGiveUp::Namespace;
    for (std::size_t j = 0; j < i; ++j) {
      const Attr& o = attrs_[j];
      if (o.colon != std::string_view::npos && !o.isNs && a.name.substr(a.colon) == o.name.substr(o.colon) && uris[i] == uris[j])
        return FastGiveUp::Attribute;
    }
  }
  return FastGiveUp::None;
}

bool FastReader::EmitStart(const char* lt, std::string_view name, std::size_t colon, bool empty, bool spaceBeforeSlash,
                           const char* after, char quote) {
  const auto mark = static_cast<std::uint32_t>(ns_.size());
  auto refuse = [&](FastGiveUp why) {
    ns_.resize(mark);
    GiveUp(why, lt);
    return false;
  };
  // Most tags need no namespace work: no prefix, no declaration, not the document element
  // (whose namespace the tree checks).
  std::string_view uri;
  if (nsDecls_ > 0 || prefixedAttrs_ > 0 || colon != std::string_view::npos || open_.empty()) {
    if (const FastGiveUp why = Namespaces(name, colon, mark, &uri); why != FastGiveUp::None) return refuse(why);
  }
  for (std::size_t i = 1; i < attrs_.size(); ++i)
    for (std::size_t j = 0; j < i; ++j)
      if (attrs_[i].name == attrs_[j].name) return refuse(FastGiveUp::Attribute);

  std::string_view stored;
  const NameId tag = NameOf(open_.empty() ? mr::xml::kNoName : open_.back().tag, lastClosed_, name, &stored);
  const NodeId n = b_.BeginElement(tag, true, Offset(lt));
  if (n == mr::xml::kNoNode) return refuse(FastGiveUp::Tree);
  if (!attrs_.empty()) {
    b_.SeenQuote(quote);
    // Namespace declarations first, then the other attributes, each in the order written.
    std::string_view an;
    for (int pass = nsDecls_ > 0 ? 0 : 1; pass < 2; ++pass)
      for (std::size_t i = 0; i < attrs_.size(); ++i)
        if (attrs_[i].isNs == (pass == 0)) b_.AddAttribute(n, NameOf(tag, kAttrKey | static_cast<NameId>(i), attrs_[i].name, &an), ValueOf(attrs_[i]));
  }
  const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
  b_.EndStartTag(n, tag, local == "AUTOSAR", colon != std::string_view::npos, uri);
  if (b_.failed) return refuse(FastGiveUp::Tree);
  lastClosed_ = mr::xml::kNoName;
  if (empty) {
    b_.EndElement(Offset(after), spaceBeforeSlash ? EndSeen::SpaceEmpty : EndSeen::Empty);
    ns_.resize(mark);
    lastClosed_ = tag;
    phase_ = open_.empty() ? Phase::Epilog : Phase::Content;
    return true;
  }
  open_.push_back(Open{tag, stored, mark});
  phase_ = Phase::Content;
  return true;
}

const char* FastReader::EndTag(const char* p, const char* end) {
  if (open_.empty()) return GiveUp(FastGiveUp::Markup, p);
  const Open& o = open_.back();
  const char* q = p + 2;
  const auto avail = static_cast<std::size_t>(end - q);
  if (!SameBytes(q, o.name.data(), std::min(avail, o.name.size()))) return GiveUp(FastGiveUp::Mismatch, p);
  if (avail <= o.name.size()) return nullptr;
  q += o.name.size();
  while (q < end && Is(*q, kBlank)) ++q;
  if (q == end) return nullptr;
  if (*q != '>') return GiveUp(Is(*q, kName) || *q == ':' || static_cast<unsigned char>(*q) >= 0x80 ? FastGiveUp::Mismatch : FastGiveUp::Markup, p);
  b_.EndElement(Offset(q + 1), EndSeen::EndTag);
  if (ns_.size() != o.nsMark) ns_.resize(o.nsMark);
  lastClosed_ = o.tag;
  open_.pop_back();
  if (open_.empty()) phase_ = Phase::Epilog;
  return q + 1;
}

const char* FastReader::Bang(const char* p, const char* end) {
  if (end - p < 4) return nullptr;
  if (p[2] == '-') return p[3] == '-' ? Comment(p, end) : GiveUp(FastGiveUp::Markup, p);
  if (p[2] == '[' && phase_ == Phase::Content) {
    if (end - p < 9) return nullptr;
    if (std::memcmp(p, "<![CDATA[", 9) != 0) return GiveUp(FastGiveUp::Markup, p);
    return CDataSection(p, end);
  }
  return GiveUp(p[2] == 'D' ? FastGiveUp::Doctype : FastGiveUp::Markup, p);
}

const char* FastReader::Comment(const char* p, const char* end) {
  const char* c = p + 4;
  // The first "--" ends the comment, with a ">" after it.
  const char* q = c;
  for (;;) {
    const char* d = static_cast<const char*>(std::memchr(q, '-', static_cast<std::size_t>(end - q)));
    if (!d || d + 1 >= end) return nullptr;
    if (d[1] == '-') {
      q = d;
      break;
    }
    q = d + 1;
  }
  if (q + 2 >= end) return nullptr;
  const std::string_view raw(c, static_cast<std::size_t>(q - c));
  // libxml2 finds a comment's start by its last "<!--": one ending in "<!" is left to it.
  if (q[2] != '>' || (raw.size() >= 2 && raw.substr(raw.size() - 2) == "<!")) return GiveUp(FastGiveUp::Markup, p);
  std::string_view text = raw;
  if (TextStop(c, q) != q) {
    text_.clear();
    if (const char* bad = CopyChars(c, q, &text_, true, false))
      return GiveUp(static_cast<unsigned char>(*bad) >= 0x80 ? FastGiveUp::Utf8 : FastGiveUp::Char, bad);
    text = text_;
  }
  b_.Comment(text, true, Offset(p), Offset(q + 3));
  return q + 3;
}

const char* FastReader::CDataSection(const char* p, const char* end) {
  // The push parser hands a section of this many bytes or more on in pieces that depend on how
  // its input came: such a section is left to it.
  constexpr std::size_t kWhole = 300;
  const char* c = p + 9;
  const std::size_t look = std::min<std::size_t>(static_cast<std::size_t>(end - c), kWhole + 2);
  const char* close = static_cast<const char*>(memmem(c, look, "]]>", 3));
  if (!close) return look == kWhole + 2 ? GiveUp(FastGiveUp::CData, p) : nullptr;
  if (static_cast<std::size_t>(close - c) >= kWhole) return GiveUp(FastGiveUp::CData, p);
  text_.clear();
  if (const char* bad = CopyChars(c, close, &text_, false, false))
    return GiveUp(static_cast<unsigned char>(*bad) >= 0x80 ? FastGiveUp::Utf8 : FastGiveUp::Char, bad);
  b_.CData(std::string_view(c, static_cast<std::size_t>(close - c)));
  return close + 3;
}

const char* FastReader::Pi(const char* p, const char* end) {
  const char* q = p + 2;
  if (q == end) return nullptr;
  if (!Is(*q, kStart)) return GiveUp(FastGiveUp::Pi, p);
  while (q < end && Is(*q, kName)) ++q;
  if (q == end) return nullptr;
  const std::string_view target(p + 2, static_cast<std::size_t>(q - p - 2));
  // Targets beginning with "xml" are reserved (and libxml2 warns of some); a colon it refuses.
  if (*q == ':' || static_cast<unsigned char>(*q) >= 0x80 ||
      (target.size() >= 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l'))
    return GiveUp(FastGiveUp::Pi, p);
  const char* close = static_cast<const char*>(memmem(q, static_cast<std::size_t>(end - q), "?>", 2));
  if (!close) return nullptr;
  if (q != close) {
    if (!Is(*q, kBlank)) return GiveUp(FastGiveUp::Pi, p);
    while (q < close && Is(*q, kBlank)) ++q;
  }
  text_.clear();
  if (const char* bad = CopyChars(q, close, &text_, false, true))
    return GiveUp(static_cast<unsigned char>(*bad) >= 0x80 ? FastGiveUp::Utf8 : FastGiveUp::Char, bad);
  b_.ProcessingInstruction(mr::xml::Names::Intern(target), text_);
  return close + 2;
}

}  // namespace mr::imex::detail
