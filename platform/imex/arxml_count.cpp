#include "platform/imex/arxml_count.h"

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/com/find_byte.h"
#include "platform/com/for_pieces.h"
#include "platform/com/usable_cpus.h"
#include "platform/xml/doctree.h"

namespace mr::imex {

namespace {

using mr::com::FindByte;

// The first "<" in [p, end) (end when there is none), and whether a byte before it is not blank
// (set in `nonBlank`, never cleared): the text between two tags looked at once, where the
// indentation most files have between their tags would otherwise be gone over twice.
[[gnu::always_inline]] inline const char* TextEnd(const char* p, const char* end, bool* nonBlank) {
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<'), space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                cr = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto l = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lt)));
    if (!*nonBlank) {
      const __m128i blank = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, space), _mm_cmpeq_epi8(x, tab)),
                                         _mm_or_si128(_mm_cmpeq_epi8(x, lf), _mm_cmpeq_epi8(x, cr)));
      const unsigned before = l != 0 ? (l & (0u - l)) - 1 : 0xFFFFu;  // the bytes before the first "<"
      if (~static_cast<unsigned>(_mm_movemask_epi8(blank)) & before) *nonBlank = true;
    }
    if (l != 0) return p + __builtin_ctz(l);
  }
#endif
  for (; p < end && *p != '<'; ++p)
    if (!IsXmlSpace(*p)) *nonBlank = true;
  return p;
}

// The bits set in a mask of a few (a tag holds one "=" or two): one step a bit, where the
// library's count is a call on a processor without its instruction.
inline std::size_t Bits(unsigned m) {
  std::size_t n = 0;
  for (; m != 0; m &= m - 1) ++n;
  return n;
}

// The first ">" in [p, end) (end when there is none), with the "=" before it added to `eqs`: a
// tag's end and its attributes, in one look at its bytes.
[[gnu::always_inline]] inline const char* TagEnd(const char* p, const char* end, std::size_t* eqs) {
#if defined(__SSE2__)
  const __m128i gt = _mm_set1_epi8('>'), is = _mm_set1_epi8('=');
  for (; end - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto g = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, gt)));
    const auto e = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, is)));
    if (g) {
      const unsigned at = static_cast<unsigned>(__builtin_ctz(g));
      *eqs += Bits(e & ((1u << at) - 1));
      return p + at;
    }
    *eqs += Bits(e);
  }
#endif
  for (; p < end; ++p) {
    if (*p == '>') return p;
    if (*p == '=') ++*eqs;
  }
  return end;
}

}  // namespace

void TreeSizeCount::Add(const char* p, std::size_t n) {
  // The state in locals for the pass: kept in registers, not written back at every tag.
  std::size_t nodes = nodes_, text = text_, textBytes = textBytes_, tagBytes = tagBytes_, attrs = attrs_, tagEqs = tagEqs_;
  bool inTag = inTag_, justOpened = justOpened_, closing = closing_, textNonBlank = textNonBlank_;
  bool tagHasValue = tagHasValue_, textPending = textPending_, afterOpen = afterOpen_, markup = markup_;
  char lastTagByte = lastTagByte_;
  const char* end = p + n;
  while (p < end) {
    if (inTag) {
      if (justOpened) {  // the character after "<"
        justOpened = false;
        closing = *p == '/';
        markup = *p == '!' || *p == '?';  // comments, CDATA, declarations
        // Text right after an open tag and right before a close tag is its element's only child.
        if (textPending && !(closing && afterOpen)) ++nodes;
        textPending = false;
      }
      const char* const stop = TagEnd(p, end, &tagEqs);
      const auto len = static_cast<std::size_t>(stop - p);
      tagBytes += len;
      if (len > 0) lastTagByte = stop[-1];
      // Only a start tag's attributes count as text.
      if (!closing && tagEqs > 0) tagHasValue = true;
      if (stop == end) break;
      const char* const gt = stop;
      if (!closing) {
        ++nodes;
        if (tagHasValue) text += tagBytes;
        attrs += tagEqs;
      }
      afterOpen = !closing && !markup && lastTagByte != '/';
      inTag = false;
      p = gt + 1;
      continue;
    }
    const char* const stop = TextEnd(p, end, &textNonBlank);
    textBytes += static_cast<std::size_t>(stop - p);
    if (stop == end) break;
    const char* const lt = stop;
    if (textNonBlank) {
      textPending = true;  // a node unless it is its element's only child (seen at the next tag)
      text += textBytes;
    }
    textNonBlank = false;
    textBytes = 0;
    inTag = justOpened = true;
    tagHasValue = false;
    tagBytes = 0;
    tagEqs = 0;
    p = lt + 1;
  }
  nodes_ = nodes;
  text_ = text;
  textBytes_ = textBytes;
  tagBytes_ = tagBytes;
  attrs_ = attrs;
  tagEqs_ = tagEqs;
  inTag_ = inTag;
  justOpened_ = justOpened;
  closing_ = closing;
  textNonBlank_ = textNonBlank;
  tagHasValue_ = tagHasValue;
  textPending_ = textPending;
  afterOpen_ = afterOpen;
  markup_ = markup;
  lastTagByte_ = lastTagByte;
}

namespace {

// Where a tag's name that goes on at `p` ends (a blank, ">" or "/"), at most at `stop`.
const char* TagNameEnd(const char* p, const char* stop) {
#if defined(__SSE2__)
  const __m128i gt = _mm_set1_epi8('>'), slash = _mm_set1_epi8('/'), blank = _mm_set1_epi8(' ');
  for (; stop - p >= 16; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Blanks are the bytes up to " " (no other such byte may stand in a name).
    const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, gt), _mm_cmpeq_epi8(x, slash)),
                                      _mm_cmpeq_epi8(_mm_min_epu8(x, blank), x));
    if (const int m = _mm_movemask_epi8(ends)) return p + __builtin_ctz(static_cast<unsigned>(m));
  }
#endif
  while (p < stop && static_cast<unsigned char>(*p) > ' ' && *p != '>' && *p != '/') ++p;
  return p;
}

}  // namespace

// Inline in its callers: a call a tag costs as much as the step itself.
[[gnu::always_inline]] inline void TagPathScan::Took(bool closing, std::string_view name, char last, std::uint64_t tagEnd) {
  if (closing) {
    if (depth_ > 0) {
      const std::string& top = open_[depth_ - 1];
      if (top.size() != name.size() || !SameBytes(top.data(), name.data(), name.size())) bad_ = true;
      --depth_;
    } else {
      closed_.emplace_back(name);
    }
  } else {
    if (!sawStart_) {
      sawStart_ = true;
      firstStart_ = {tagBegin_, tagEnd};
      firstName_.assign(name);
    }
    if (last != '/') {
      // The strings of the stack are kept and written over: no allocation a tag.
      if (depth_ == open_.size()) open_.emplace_back();
      open_[depth_++].assign(name);
    }
  }
  if (depth_ > static_cast<std::size_t>(mr::xml::kMaxElementDepth) ||
      closed_.size() > static_cast<std::size_t>(mr::xml::kMaxElementDepth))
    bad_ = true;
}

[[gnu::always_inline]] inline void TagPathScan::TookWhole(bool closing, const char* name, const char* gt,
                                                          std::uint64_t tagEnd) {
  // A start tag's first byte is taken whatever it is, as the states take it.
  const char* nameEnd = TagNameEnd(closing ? name : name + 1, gt);
  // The last byte before ">" that is not blank, after the name's end ("/" of "<a/>").
  char last = !closing && *nameEnd == '/' ? '/' : 0;
  if (!closing) {
    const char* from = *nameEnd == '>' ? nameEnd : nameEnd + 1;
    for (const char* q = gt; q > from; --q)
      if (!IsXmlSpace(q[-1])) {
        last = q[-1];
        break;
      }
  }
  Took(closing, std::string_view(name, static_cast<std::size_t>(nameEnd - name)), last, tagEnd);
}

const char* TagPathScan::WholeTag(const char* lt, const char* begin, const char* end, std::uint64_t at) {
  if (end - lt < 3 || lt[1] == '!' || lt[1] == '?') return nullptr;
  const bool closing = lt[1] == '/';
  const char* name = closing ? lt + 2 : lt + 1;
  const char* gt = FindByte(name, end, '>');
  // A tag the bytes do not hold to its end, or one without a name, goes through the states.
  if (gt == end || gt == name) return nullptr;
  TookWhole(closing, name, gt, at + static_cast<std::uint64_t>(gt - begin) + 1);
  return gt + 1;
}

void TagPathScan::Then(const TagPathScan& later) {
  if (!Usable() || !later.Usable()) {
    bad_ = true;
    return;
  }
  // The later look's first start tag where this one saw none (before the tags below, which would
  // take it from here).
  if (!sawStart_ && later.sawStart_) {
    sawStart_ = true;
    firstStart_ = later.firstStart_;
    firstName_ = later.firstName_;
  }
  // What it closed that it did not open, then what it left open, as if its tags came here.
  for (const std::string& name : later.closed_) Took(true, name, 0, 0);
  for (std::size_t d = 0; d < later.depth_; ++d) Took(false, later.open_[d], 0, 0);
}

void TagPathScan::Add(const char* p, std::size_t n, std::uint64_t at) {
  const char* const begin = p;
  const char* const end = p + n;
  while (p < end && !bad_) {
    switch (state_) {
      case State::Text: {
        const char* lt = FindByte(p, end, '<');
        if (lt == end) return;
        tagBegin_ = at + static_cast<std::uint64_t>(lt - begin);
        if (const char* after = WholeTag(lt, begin, end, at)) {
          p = after;
          break;
        }
        state_ = State::AfterLt;
        p = lt + 1;
        break;
      }
      case State::AfterLt:
        name_.clear();
        if (*p == '/') {
          state_ = State::EndName;
        } else if (*p == '?') {
          state_ = State::Pi;
          mark_ = 0;
        } else if (*p == '!') {
          state_ = State::Bang;
          bang_.clear();
        } else {
          state_ = State::Name;
          name_ += *p;
        }
        ++p;
        break;
      case State::Name:
      case State::EndName: {
        const char* q = p;
        while (q < end && !IsXmlSpace(*q) && *q != '>' && *q != '/') ++q;
        name_.append(p, static_cast<std::size_t>(q - p));
        p = q;
        if (p == end) return;
        const char c = *p;
        const bool closing = state_ == State::EndName;
        state_ = closing ? State::EndTag : State::Tag;
        last_ = 0;
        if (!closing && c == '/') last_ = '/';
        if (c != '>') ++p;  // a ">" is the tag's state's to handle
        break;
      }
      case State::Tag:
      case State::EndTag: {
        const char* gt = static_cast<const char*>(std::memchr(p, '>', static_cast<std::size_t>(end - p)));
        const char* stop = gt ? gt : end;
        for (const char* q = stop; q > p; --q)
          if (!IsXmlSpace(q[-1])) {
            last_ = q[-1];
            break;
          }
        if (!gt) return;
        p = gt + 1;
        Took(state_ == State::EndTag, name_, last_, at + static_cast<std::uint64_t>(gt - begin) + 1);
        state_ = State::Text;
        break;
      }
      case State::Bang:
        bang_ += *p++;
        if (bang_ == "--") {
          state_ = State::Comment;
          mark_ = 0;
        } else if (bang_ == "[CDATA[") {
          state_ = State::CData;
          mark_ = 0;
        } else if (std::string_view("[CDATA[").substr(0, bang_.size()) != bang_ && bang_ != "-") {
          bad_ = true;  // a declaration
        }
        break;
      case State::Comment:
      case State::CData: {
        // Ends at "-->" or "]]>": mark_ counts the dashes or brackets just before.
        const char dash = state_ == State::Comment ? '-' : ']';
        const char c = *p++;
        if (c == '>' && mark_ >= 2) state_ = State::Text;
        else mark_ = c == dash ? mark_ + 1 : 0;
        break;
      }
      case State::Pi: {
        const char c = *p++;
        if (c == '>' && mark_ == 1) state_ = State::Text;
        else mark_ = c == '?' ? 1 : 0;
        break;
      }
    }
  }
}

void CountAndLook(TreeSizeCount& c, TagPathScan& t, const char* p, std::size_t n, std::size_t looked, std::uint64_t at) {
  const char* const begin = p;
  const char* const end = p + n;
  const char* const lookEnd = p + std::min(looked, n);
  // The count's state in locals for the pass (see TreeSizeCount::Add), back in `c` before either
  // goes on its own.
  std::size_t nodes, text, textBytes, tagBytes, attrs, tagEqs;
  bool textNonBlank, textPending, afterOpen, closing, tagHasValue;
  char lastTagByte;
  const auto load = [&] {
    nodes = c.nodes_;
    text = c.text_;
    textBytes = c.textBytes_;
    tagBytes = c.tagBytes_;
    attrs = c.attrs_;
    tagEqs = c.tagEqs_;
    textNonBlank = c.textNonBlank_;
    textPending = c.textPending_;
    afterOpen = c.afterOpen_;
    closing = c.closing_;
    tagHasValue = c.tagHasValue_;
    lastTagByte = c.lastTagByte_;
  };
  const auto store = [&] {
    c.nodes_ = nodes;
    c.text_ = text;
    c.textBytes_ = textBytes;
    c.tagBytes_ = tagBytes;
    c.attrs_ = attrs;
    c.tagEqs_ = tagEqs;
    c.textNonBlank_ = textNonBlank;
    c.textPending_ = textPending;
    c.afterOpen_ = afterOpen;
    c.closing_ = closing;
    c.tagHasValue_ = tagHasValue;
    c.lastTagByte_ = lastTagByte;
  };
  load();
  // Both each on their own through the next ">" from `from`: markup, a tag the bytes do not hold
  // whole, or one of them inside a tag.
  const auto apart = [&](const char* from) {
    store();
    const char* gt = static_cast<const char*>(std::memchr(from, '>', static_cast<std::size_t>(lookEnd - from)));
    const char* const stop = gt ? gt + 1 : lookEnd;
    c.Add(from, static_cast<std::size_t>(stop - from));
    t.Add(from, static_cast<std::size_t>(stop - from), at + static_cast<std::uint64_t>(from - begin));
    load();
    return stop;
  };
  while (p < lookEnd && !t.bad_) {
    if (c.inTag_ || t.state_ != TagPathScan::State::Text) {
      p = apart(p);
      continue;
    }
    const char* const lt = TextEnd(p, lookEnd, &textNonBlank);
    textBytes += static_cast<std::size_t>(lt - p);
    p = lt;
    if (lt == lookEnd) break;
    // A start or end tag the look's bytes hold whole, as both take one (see WholeTag and Add).
    if (lookEnd - lt < 3 || lt[1] == '!' || lt[1] == '?') {
      p = apart(lt);
      continue;
    }
    const bool closes = lt[1] == '/';
    const char* const name = closes ? lt + 2 : lt + 1;
    std::size_t eqs = 0;
    const char* const gt = TagEnd(lt + 1, lookEnd, &eqs);
    if (gt == lookEnd || gt == name) {
      p = apart(lt);
      continue;
    }
    if (textNonBlank) {
      textPending = true;
      text += textBytes;
    }
    textNonBlank = false;
    textBytes = 0;
    closing = closes;
    if (textPending && !(closing && afterOpen)) ++nodes;
    textPending = false;
    tagBytes = static_cast<std::size_t>(gt - (lt + 1));
    tagEqs = eqs;
    lastTagByte = gt[-1];
    tagHasValue = !closing && tagEqs > 0;
    if (!closing) {
      ++nodes;
      if (tagHasValue) text += tagBytes;
      attrs += tagEqs;
    }
    afterOpen = !closing && lastTagByte != '/';
    c.markup_ = false;
    t.tagBegin_ = at + static_cast<std::uint64_t>(lt - begin);
    t.TookWhole(closing, name, gt, at + static_cast<std::uint64_t>(gt - begin) + 1);
    p = gt + 1;
  }
  store();
  // What the look does not take (past its bytes, or where it can follow no more): the count's.
  if (p < end) c.Add(p, static_cast<std::size_t>(end - p));
}

namespace {

constexpr std::size_t kMostCountSlices = 8;

// Whether the start tag at `lt` follows an element that ended there (its end tag or "/>", then
// blanks at most), as far as the bytes from `from` show: a slice begins at such a tag, which
// stands between two children of one element, not in text.
bool AfterAnElement(const char* from, const char* lt) {
  const char* q = lt;
  while (q > from && IsXmlSpace(q[-1])) --q;
  if (q - from < 2 || q[-1] != '>') return false;
  if (q[-2] == '/') return true;
  for (const char* t = q - 2; t > from; --t)
    if (t[-1] == '<') return *t == '/';
  return false;
}

}  // namespace

std::size_t MostCountSlices() { return std::max<std::size_t>(kMostCountSlices, 2 * std::size_t{mr::com::UsableCpuCount()}); }

std::size_t SlicesFor(qint64 size, qint64 share) {
  qint64 slices = std::min<qint64>(static_cast<qint64>(MostCountSlices()), size / kCountSlice);
  if (share > 0) slices = std::min(slices, (size + share - 1) / share);
  return static_cast<std::size_t>(std::max<qint64>(slices, 1));
}

bool CountedBeforeParse(qint64 size, qint64 share) { return SlicesFor(size, share) >= 2 || size > kMostForetoldBytes; }

std::size_t LooksPerSlice(std::size_t slices, qint64 size, unsigned cpus) {
  if (slices == 0) return 1;
  const qint64 most = std::max<qint64>(1, size / static_cast<qint64>(slices) / kLeastLook);
  return static_cast<std::size_t>(std::clamp<qint64>((qint64{cpus} + static_cast<qint64>(slices) - 1) / static_cast<qint64>(slices), 1, most));
}

TreeSizeCount CountFile(QFile& f, qint64 size, qint64 share, std::vector<char>& buf, FileSlices* sliced, std::size_t perSlice) {
  TreeSizeCount count;
  const std::size_t slices = SlicesFor(size, share);
  const int fd = f.handle();
  if (slices < 2 || fd < 0) {
    for (qint64 at = 0; at < size;) {
      const qint64 got = f.read(buf.data(), std::min<qint64>(static_cast<qint64>(buf.size()), size - at));
      if (got <= 0) break;
      count.Add(buf.data(), static_cast<std::size_t>(got));
      at += got;
    }
    return count;
  }
  if (perSlice == 0) perSlice = LooksPerSlice(slices, size, mr::com::UsableCpuCount());
  const std::size_t looks = slices * perSlice;
  // Where each part begins: the first start tag at or after its share (the end when there is
  // none); slice i begins where part i * perSlice does.
  std::vector<qint64> begin(looks + 1, size);
  begin[0] = 0;
  for (std::size_t i = 1; i < looks; ++i) {
    for (qint64 at = std::max(begin[i - 1], size * static_cast<qint64>(i) / static_cast<qint64>(looks)); at < size;) {
      const ssize_t got = ::pread(fd, buf.data(), static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(buf.size()), size - at)), at);
      if (got <= 1) break;
      const char* p = buf.data();
      const char* const end = p + got - 1;  // a "<" needs the byte after it here
      while (p < end) {
        const char* lt = static_cast<const char*>(std::memchr(p, '<', static_cast<std::size_t>(end - p)));
        if (!lt) break;
        if (lt[1] != '/' && lt[1] != '!' && lt[1] != '?' && AfterAnElement(buf.data(), lt)) {
          begin[i] = at + (lt - buf.data());
          break;
        }
        p = lt + 1;
      }
      if (begin[i] != size) break;
      at += got - 1;
    }
  }
  // The last slice's tags are not looked at: what it leaves open begins no stretch.
  const std::size_t tagged = (slices - 1) * perSlice;
  std::vector<TreeSizeCount> partCounts(looks);
  std::vector<TagPathScan> partTags(tagged);
  mr::com::ForPieces(looks, 1, [&](std::size_t from, std::size_t to) {
    std::vector<char> own(buf.size());
    for (std::size_t i = from; i < to; ++i) {
      // The count and the look of a part are the thread's own while it goes: the parts' ones
      // stand side by side, and the look writes its state at every tag (kept in the array, the
      // threads waited on each other's cache lines for about a third of the look's time).
      TreeSizeCount count;
      TagPathScan look;
      // Through the next part's first "<": the text before it is counted here.
      const qint64 end = std::min(size, begin[i + 1] + 1);
      for (qint64 at = begin[i]; at < end;) {
        const ssize_t got = ::pread(fd, own.data(), static_cast<std::size_t>(std::min<qint64>(static_cast<qint64>(own.size()), end - at)), at);
        if (got <= 0) break;
        if (i < tagged) {
          const qint64 looked = std::clamp<qint64>(begin[i + 1] - at, 0, got);
          CountAndLook(count, look, own.data(), static_cast<std::size_t>(got), static_cast<std::size_t>(looked),
                       static_cast<std::uint64_t>(at));
        } else {
          count.Add(own.data(), static_cast<std::size_t>(got));
        }
        at += got;
      }
      partCounts[i] = count;
      if (i < tagged) partTags[i] = std::move(look);
    }
  });
  // Each slice's count and look, from its parts in order.
  std::vector<qint64> sliceBegin(slices + 1);
  std::vector<TreeSizeCount> counts(slices);
  std::vector<TagPathScan> tags(slices);
  for (std::size_t i = 0; i < slices; ++i) {
    sliceBegin[i] = begin[i * perSlice];
    counts[i] = partCounts[i * perSlice];
    for (std::size_t j = 1; j < perSlice; ++j) counts[i].Join(partCounts[i * perSlice + j]);
    if (i + 1 < slices) {
      tags[i] = std::move(partTags[i * perSlice]);
      for (std::size_t j = 1; j < perSlice; ++j) tags[i].Then(partTags[i * perSlice + j]);
    }
  }
  sliceBegin[slices] = size;
  begin = std::move(sliceBegin);
  count = counts[0];
  for (std::size_t i = 1; i < slices; ++i) count.Join(counts[i]);
  count.AddSlack(2 * looks);
  if (sliced) *sliced = FileSlices{std::move(begin), std::move(counts), std::move(tags)};
  return count;
}

}  // namespace mr::imex
