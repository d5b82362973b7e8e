#pragma once
// The reader's own tokenizer for AUTOSAR XML as tools write it: UTF-8 (or ASCII) bytes, with or
// without a byte order mark and an XML declaration; elements, attributes, text with the
// predefined entities and character references, comments, CDATA sections and processing
// instructions. It hands its events to a tree builder as libxml2's push parser hands them on
// (the same texts, attribute values and offsets; line ends and attribute whitespace normalised
// alike). On anything it is not certain it reads as libxml2 does (see FastGiveUp) it gives up,
// and the reader reads the bytes again with libxml2 from their start, so that every error reads
// as it always has.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/imex/arxml_build.h"

namespace mr::imex::detail {

class FastNameIds;

class FastReader {
 public:
  explicit FastReader(TreeBuilder& b);
  ~FastReader();
  FastReader(const FastReader&) = delete;
  FastReader& operator=(const FastReader&) = delete;
  // Reads the tokens [p, p + n) holds whole, the input's bytes from where the last call stopped;
  // returns how many bytes it read: the rest is given again, in front of the bytes that follow.
  // `last`: none follow.
  std::size_t Feed(const char* p, std::size_t n, bool last);
  bool GaveUp() const { return why_ != FastGiveUp::None; }
  FastGiveUp Why() const { return why_; }
  // The input's offset (with the builder's shift: the file's) where it gave up.
  std::uint64_t Where() const { return where_; }

 private:
  enum class Phase : std::uint8_t { Start, Prolog, Content, Epilog };
  struct Open {
    mr::xml::NameId tag;
    std::string_view name;  // as written (the interned text)
    std::uint32_t nsMark;   // namespaces in scope outside it
  };
  struct Ns {
    std::string prefix, uri;  // prefix empty: the default namespace
  };
  struct Attr {
    std::string_view name;    // as written
    std::size_t colon;        // of the name, npos without a prefix
    std::size_t at, size;     // of the value in values_
    bool plain;               // the value stands as written at raw
    bool isNs;                // a namespace declaration
    const char* raw;
  };
  std::string_view ValueOf(const Attr& a) const {
    return a.plain ? std::string_view(a.raw, a.size) : std::string_view(values_).substr(a.at, a.size);
  }

  // Each returns where the token it read ends, or null: not whole in the bytes (more needed),
  // or it gave up (GaveUp()).
  const char* Declaration(const char* p, const char* end, bool last);
  const char* Text(const char* p, const char* end);
  const char* StartTag(const char* p, const char* end);
  const char* EndTag(const char* p, const char* end);
  const char* Bang(const char* p, const char* end);
  const char* Comment(const char* p, const char* end);
  const char* CDataSection(const char* p, const char* end);
  const char* Pi(const char* p, const char* end);
  // An attribute value between its quotes, decoded into values_ as libxml2 normalises it.
  bool AttributeValue(const char* p, const char* end, Attr* a);
  // The tag read, handed on: namespaces resolved and checked, attributes in order.
  bool EmitStart(const char* lt, std::string_view name, std::size_t colon, bool empty, bool spaceBeforeSlash,
                 const char* after, char quote);
  bool PushNamespaces();
  // The namespaces of a tag with declarations or prefixes (`uri` its element's); None when fine.
  FastGiveUp Namespaces(std::string_view name, std::size_t colon, std::size_t mark, std::string_view* uri);
  // Text with references, carriage returns or other than ASCII, decoded into text_ up to `stop`
  // (a "<"); false when it gave up.
  bool DecodeText(const char* p, const char* stop);
  // A reference at p ("&"), its character appended to out; the end of it, null if unsure.
  const char* Reference(const char* p, const char* end, std::string* out);
  const char* GiveUp(FastGiveUp why, const char* at);
  // The id of a name that follows `before` in `parent` (an element's tag after its previous
  // sibling's, or kNoName first; an attribute's name by its element's tag and its place): the
  // name met there last time is tried first, a file repeats its sequences of names.
  mr::xml::NameId NameOf(mr::xml::NameId parent, mr::xml::NameId before, std::string_view name, std::string_view* stored);
  std::uint64_t Offset(const char* q) const {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(base_ + static_cast<std::uint64_t>(q - data_)) + b_.shift);
  }

  TreeBuilder& b_;
  std::unique_ptr<FastNameIds> ownNames_;
  FastNameIds& names_;
  Phase phase_ = Phase::Start;
  FastGiveUp why_ = FastGiveUp::None;
  std::uint64_t where_ = 0;
  std::uint64_t base_ = 0;  // the input's offset of data_
  const char* data_ = nullptr;
  std::vector<Open> open_;
  std::vector<Ns> ns_;
  std::vector<Attr> attrs_;
  std::size_t nsDecls_ = 0, prefixedAttrs_ = 0;  // of attrs_
  std::string values_, text_;
  mr::xml::NameId lastClosed_ = mr::xml::kNoName;  // the previous sibling of the next start tag
  static constexpr mr::xml::NameId kAttrKey = 0x80000000u;
};

}  // namespace mr::imex::detail

namespace mr::imex::detail {

// Feeds `r` the input `fill` writes piece by piece into `buf` (fill(dst, room, &got): 1 more to
// come, 0 the end, -1 an error of the input), the bytes of a token not yet whole kept in front of
// the next piece (the buffer grows for a longer token). False on an error of the input.
template <class Fill>
bool FeedFast(FastReader& r, std::vector<char>& buf, Fill fill) {
  std::size_t have = 0;
  for (;;) {
    if (2 * have >= buf.size()) buf.resize(std::max<std::size_t>(2 * buf.size(), 4096));
    std::size_t got = 0;
    const int more = fill(buf.data() + have, buf.size() - have, &got);
    if (more < 0) return false;
    have += got;
    const std::size_t used = r.Feed(buf.data(), have, more == 0);
    if (r.GaveUp() || more == 0) return true;
    std::memmove(buf.data(), buf.data() + used, have - used);
    have -= used;
  }
}

}  // namespace mr::imex::detail
