// Named streams and text values in the special data groups of an element's ADMIN-DATA.
#include "platform/objsrv/streams.h"

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

#include <QtEndian>

#include "platform/com/comerror.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_impl.h"

namespace mr::objsrv::streams {

using com::Fail;

namespace {
constexpr const char* kStreamGroup = "MR-STREAMS";
constexpr const char* kTextGroup = "MR-TEXT-VALUES";


// The element behind a handle, with its model; a detail object stores on its owner.
struct Target {
  Model* model = nullptr;
  std::uint32_t elem = kNoElem;
  Model::Impl& m() const { return model->impl(); }
};
HRESULT Resolve(IElement* element, Target* out) { return Model::ResolveOwner(element, &out->model, &out->elem); }

xml::NodeId ChildWithGid(const xml::DocTree& t, xml::NodeId parent, std::string_view tag, std::string_view gid) {
  if (parent == xml::kNoNode) return xml::kNoNode;
  static const xml::NameId attr = N("GID");
  const xml::NameId name = N(tag);
  for (xml::NodeId c = t.FirstChildElement(parent, name); c != xml::kNoNode; c = t.NextSiblingElement(c, name))
    if (t.Attribute(c, attr) == gid) return c;
  return xml::kNoNode;
}

// The SDG holding the entries of (group, name); kNoNode when absent and not to be made.
xml::NodeId Holder(const Target& x, std::string_view group, const QString& name, bool make) {
  Model::Impl& m = x.m();
  const std::uint32_t doc = m.E(x.elem).doc;
  xml::NodeId sdgs = WalkPath(m.Tree(doc), m.E(x.elem).node, "ADMIN-DATA/SDGS");
  xml::NodeId outer = ChildWithGid(m.Tree(doc), sdgs, "SDG", group);
  xml::NodeId inner = ChildWithGid(m.Tree(doc), outer, "SDG", U8(name));
  if (inner != xml::kNoNode || !make) return inner;
  std::vector<std::uint32_t> made;
  if (sdgs == xml::kNoNode) sdgs = m.writer.EnsurePath(doc, m.E(x.elem).node, "ADMIN-DATA/SDGS", x.elem, &made);
  TreeEditor t = m.MutableTree(doc);
  static const xml::NameId gid = N("GID");
  if (outer == xml::kNoNode) {
    outer = t.CreateElement(N("SDG"));
    t.SetAttribute(outer, gid, group);
    t.Append(sdgs, outer);
  }
  inner = t.CreateElement(N("SDG"));
  t.SetAttribute(inner, gid, U8(name));
  t.Append(outer, inner);
  return inner;
}

// The keys of (group, name) of an element of a delivered file, which keeps them in the
// workspace's settings ("<path>|<group>|<name>|<key>"); empty for any other element.
std::string DeliveredPrefix(const Target& x, std::string_view group, const QString& name) {
  Model::Impl& m = x.m();
  if (!m.delivered.InDocument(x.elem)) return {};
  const std::string path = m.PathUtf8(x.elem);
  if (path.empty()) return {};
  return path + '|' + std::string(group) + '|' + U8(name) + '|';
}
// The same for an element that left its delivered file since, while the settings hold any
// entries: what they kept for it is read until it is written again, into its own file.
std::string KeptPrefix(const Target& x, std::string_view group, const QString& name) {
  if (!x.m().delivered.InDocument(x.elem) && !x.m().delivered.HasEntries()) return {};
  const std::string path = x.m().PathUtf8(x.elem);
  if (path.empty()) return {};
  return path + '|' + std::string(group) + '|' + U8(name) + '|';
}
// The text of a delivered element's entry, when the settings hold one.
bool DeliveredText(const Target& x, const std::string& prefix, const QString& key, std::string_view* out) {
  if (prefix.empty()) return false;
  const xml::NodeId e = x.m().delivered.Entry(prefix + U8(key));
  if (e == xml::kNoNode) return false;
  const xml::DocTree& t = *x.m().s.settings;
  for (xml::NodeId c = t.FirstChild(e); c != xml::kNoNode; c = t.NextSibling(c))
    if (t.Kind(c) == xml::NodeKind::Text) {
      *out = t.NodeText(c);
      return true;
    }
  *out = {};
  return true;
}

HRESULT CheckArgs(const QString& name, const QString& key) {
  if (name.isEmpty() || key.isEmpty()) return Fail(E_INVALIDARG, QStringLiteral("A stored value needs a name and a key."));
  return S_OK;
}

// Whether the element's character content is the text, without joining a copy of it (streams
// run to megabytes).
bool SameElementText(const xml::DocTree& t, xml::NodeId n, std::string_view text) {
  std::size_t at = 0;
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c)) {
    if (t.Kind(c) != xml::NodeKind::Text && t.Kind(c) != xml::NodeKind::CData) continue;
    const std::string_view part = t.NodeText(c);
    if (text.substr(at, part.size()) != part) return false;
    at += part.size();
  }
  return at == text.size();
}

// The element's character content as one view when it is one text node (the form this file
// writes), else joined into the buffer.
std::string_view ElementTextView(const xml::DocTree& t, xml::NodeId n, std::string* joined) {
  xml::NodeId only = xml::kNoNode;
  int parts = 0;
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c))
    if (t.Kind(c) == xml::NodeKind::Text || t.Kind(c) == xml::NodeKind::CData) only = c, ++parts;
  if (parts == 0) return {};
  if (parts == 1) return t.NodeText(only);
  *joined = t.ElementText(n);
  return *joined;
}

// The Base64 text of a stream, written straight into the tree (diagrams run to megabytes): two
// digits (12 bits) at a time, padded with "=".
std::size_t Base64Size(std::size_t n) { return (n + 2) / 3 * 4; }

void EncodeBase64(const unsigned char* in, std::size_t n, char* o) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  static const auto kPairs = [] {
    std::array<std::array<char, 2>, 4096> t{};
    for (std::size_t v = 0; v < t.size(); ++v) t[v] = {kDigits[v >> 6], kDigits[v & 63]};
    return t;
  }();
  std::size_t i = 0;
  // Six bytes at a time from one 8-byte load (the last two are read, not used).
  for (; i + 8 <= n; i += 6, o += 8) {
    const std::uint64_t w = qFromBigEndian<quint64>(in + i);
    char four[8];
    std::memcpy(four, kPairs[w >> 52].data(), 2);
    std::memcpy(four + 2, kPairs[(w >> 40) & 4095].data(), 2);
    std::memcpy(four + 4, kPairs[(w >> 28) & 4095].data(), 2);
    std::memcpy(four + 6, kPairs[(w >> 16) & 4095].data(), 2);
    std::memcpy(o, four, 8);
  }
  for (; i + 3 <= n; i += 3, o += 4) {
    const std::uint32_t v = std::uint32_t(in[i]) << 16 | std::uint32_t(in[i + 1]) << 8 | in[i + 2];
    std::memcpy(o, kPairs[v >> 12].data(), 2);
    std::memcpy(o + 2, kPairs[v & 4095].data(), 2);
  }
  if (i < n) {
    const std::uint32_t v = std::uint32_t(in[i]) << 16 | (i + 1 < n ? std::uint32_t(in[i + 1]) << 8 : 0u);
    o[0] = kDigits[v >> 18], o[1] = kDigits[(v >> 12) & 63];
    o[2] = i + 1 < n ? kDigits[(v >> 6) & 63] : '=';
    o[3] = '=';
  }
}

// The bytes of a Base64 text, decoded in one pass straight into out (diagrams run to megabytes).
// Line breaks and indentation that another writer put into the text are no data; any other
// character outside the digits, or padding anywhere but in the last one or two places of a text
// whose digits and padding come to a multiple of four, makes the text damaged (false). Digits
// that end without padding give the bytes they complete.
bool DecodeBase64(std::string_view text, QByteArray* out) {
  static constexpr std::int8_t kSkip = -2, kPad = -3, kBad = -1;
  static const auto kValues = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(kBad);
    const std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < digits.size(); ++i) v[static_cast<unsigned char>(digits[i])] = static_cast<std::int8_t>(i);
    for (unsigned char c : {' ', '\n', '\r', '\t'}) v[c] = kSkip;
    v['='] = kPad;
    return v;
  }();
  QByteArray bytes(static_cast<qsizetype>(text.size() / 4 * 3 + 3), Qt::Uninitialized);
  auto* o = reinterpret_cast<unsigned char*>(bytes.data());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* const end = p + text.size();
  std::uint32_t group = 0;  // the digits of the group begun, six bits each
  int inGroup = 0;
  std::size_t counted = 0;  // digits and padding so far
  while (p < end) {
    if (inGroup == 0) {  // whole groups of four digits, the usual case
      while (end - p >= 4) {
        const std::int32_t a = kValues[p[0]], b = kValues[p[1]], c = kValues[p[2]], d = kValues[p[3]];
        if ((a | b | c | d) < 0) break;
        const std::uint32_t v = std::uint32_t(a) << 18 | std::uint32_t(b) << 12 | std::uint32_t(c) << 6 | std::uint32_t(d);
        o[0] = static_cast<unsigned char>(v >> 16), o[1] = static_cast<unsigned char>(v >> 8), o[2] = static_cast<unsigned char>(v);
        o += 3, p += 4, counted += 4;
      }
      if (p == end) break;
    }
    const std::int8_t v = kValues[*p++];
    if (v == kSkip) continue;
    if (v == kBad) return false;
    if (v == kPad) {
      std::size_t pads = 1;
      for (; p < end; ++p) {
        const std::int8_t w = kValues[*p];
        if (w == kSkip) continue;
        if (w != kPad || ++pads > 2) return false;
      }
      if ((counted + pads) % 4 != 0) return false;
      break;
    }
    group = group << 6 | static_cast<std::uint32_t>(v);
    ++counted;
    if (++inGroup == 4) {
      o[0] = static_cast<unsigned char>(group >> 16), o[1] = static_cast<unsigned char>(group >> 8);
      o[2] = static_cast<unsigned char>(group);
      o += 3, group = 0, inGroup = 0;
    }
  }
  if (inGroup >= 2) *o++ = static_cast<unsigned char>(group >> (inGroup == 2 ? 4 : 10));
  if (inGroup == 3) *o++ = static_cast<unsigned char>(group >> 2);
  bytes.resize(o - reinterpret_cast<unsigned char*>(bytes.data()));
  *out = std::move(bytes);
  return true;
}

// Whether the text is the Base64 of the bytes, encoded a slice at a time for the comparison.
bool IsBase64Of(std::string_view text, const QByteArray& bytes) {
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
  const std::size_t n = static_cast<std::size_t>(bytes.size());
  if (text.size() != Base64Size(n)) return false;
  constexpr std::size_t kSliceBytes = 3 * 4096;
  std::array<char, kSliceBytes / 3 * 4> slice;
  for (std::size_t at = 0; at < n; at += kSliceBytes) {
    const std::size_t part = std::min(kSliceBytes, n - at);
    EncodeBase64(in + at, part, slice.data());
    if (text.substr(at / 3 * 4, Base64Size(part)) != std::string_view(slice.data(), Base64Size(part))) return false;
  }
  return true;
}

// What an entry is set to: a text, or the Base64 of bytes.
struct EntryText {
  std::string_view text;
  const QByteArray* base64Of = nullptr;
};

HRESULT StoreInFile(const Target& x, std::string_view group, const QString& name, const QString& key, const EntryText& text,
                    bool erase);

// Sets the entry key below (group, name) to text; an empty text with erase removes it, and the
// groups it leaves empty go with it.
HRESULT Store(const Target& x, std::string_view group, const QString& name, const QString& key, const EntryText& text,
              bool erase) {
  Model::Impl& m = x.m();
  if (HRESULT hr = m.writer.CheckWritable(x.elem); FAILED(hr)) return hr;
  if (!m.delivered.InDocument(x.elem)) {
    // What the settings kept while the element's file was delivered goes into its own file now.
    const std::string kept = KeptPrefix(x, group, name);
    std::string_view now;
    const bool held = DeliveredText(x, kept, key, &now);
    const HRESULT hr = StoreInFile(x, group, name, key, text, erase);
    if (FAILED(hr) || !held) return hr;
    m.delivered.SetEntry(kept + U8(key), {}, true);
    m.events.Flush();
    return S_OK;
  }
  // A delivered file stays as delivered: the entry goes into the workspace's settings.
  if (const std::string prefix = DeliveredPrefix(x, group, name); !prefix.empty()) {
    const std::string k = prefix + U8(key);
    std::string_view now;
    const bool held = DeliveredText(x, prefix, key, &now);
    if (erase) {
      if (!held) return S_FALSE;
      m.delivered.SetEntry(k, {}, true);
    } else if (text.base64Of) {
      if (held && IsBase64Of(now, *text.base64Of)) return S_OK;
      std::string encoded(Base64Size(static_cast<std::size_t>(text.base64Of->size())), '\0');
      EncodeBase64(reinterpret_cast<const unsigned char*>(text.base64Of->constData()), static_cast<std::size_t>(text.base64Of->size()),
                   encoded.data());
      m.delivered.SetEntry(k, encoded, false);
    } else {
      if (held && now == text.text) return S_OK;
      m.delivered.SetEntry(k, text.text, false);
    }
    m.events.Flush();
    return S_OK;
  }
  return StoreInFile(x, group, name, key, text, erase);  // an element without a path keeps them itself
}

// The same in the element's own file.
HRESULT StoreInFile(const Target& x, std::string_view group, const QString& name, const QString& key, const EntryText& text,
                    bool erase) {
  Model::Impl& m = x.m();
  const std::uint32_t doc = m.E(x.elem).doc;
  xml::NodeId holder = Holder(x, group, name, false);
  xml::NodeId sd = ChildWithGid(m.Tree(doc), holder, "SD", U8(key));
  if (erase) {
    if (sd == xml::kNoNode) return S_FALSE;
    TreeEditor t = m.MutableTree(doc);
    t.Unlink(sd);
    for (xml::NodeId n = holder; n != xml::kNoNode && t.TagName(n) == "SDG" && t.FirstChildElement(n) == xml::kNoNode;) {
      xml::NodeId up = t.Parent(n);
      t.Unlink(n);
      n = up;
    }
    m.events.Flush();
    return S_OK;
  }
  if (sd != xml::kNoNode) {  // as stored already: nothing changes
    if (text.base64Of) {
      std::string joined;
      if (IsBase64Of(ElementTextView(m.Tree(doc), sd, &joined), *text.base64Of)) return S_OK;
    } else if (SameElementText(m.Tree(doc), sd, text.text)) {
      return S_OK;
    }
  }
  holder = Holder(x, group, name, true);
  TreeEditor t = m.MutableTree(doc);
  if (sd == xml::kNoNode) {
    sd = t.CreateElement(N("SD"));
    t.SetAttribute(sd, N("GID"), U8(key));
    t.Append(holder, sd);
  }
  if (const QByteArray* bytes = text.base64Of) {
    t.SetElementTextFilled(sd, Base64Size(static_cast<std::size_t>(bytes->size())), [bytes](char* out) {
      EncodeBase64(reinterpret_cast<const unsigned char*>(bytes->constData()), static_cast<std::size_t>(bytes->size()), out);
    });
  } else {
    t.SetElementText(sd, text.text);
  }
  m.ReclaimTexts(doc);  // a stream rewritten save after save leaves its old text behind
  m.events.Flush();
  return S_OK;
}
}  // namespace

HRESULT Keys(IElement* element, const QString& name, QStringList* out) {
  if (!out) return E_POINTER;
  out->clear();
  Target x;
  if (HRESULT hr = Resolve(element, &x); FAILED(hr)) return hr;
  const xml::DocTree& t = x.m().Tree(x.m().E(x.elem).doc);
  xml::NodeId holder = Holder(x, kStreamGroup, name, false);
  static const xml::NameId sd = N("SD"), gid = N("GID");
  for (xml::NodeId c = holder == xml::kNoNode ? xml::kNoNode : t.FirstChildElement(holder, sd); c != xml::kNoNode;
       c = t.NextSiblingElement(c, sd)) {
    std::string_view k = t.Attribute(c, gid);
    out->append(QString::fromUtf8(k.data(), static_cast<qsizetype>(k.size())));
  }
  if (const std::string prefix = KeptPrefix(x, kStreamGroup, name); !prefix.empty())
    for (const std::string& k : x.m().delivered.KeysUnder(prefix))
      if (const QString key = QString::fromStdString(k); !out->contains(key)) out->append(key);
  return out->isEmpty() ? S_FALSE : S_OK;
}

HRESULT NewKey(IElement* element, const QString& name, QString* out) {
  if (!out) return E_POINTER;
  QStringList keys;
  if (HRESULT hr = Keys(element, name, &keys); FAILED(hr)) return hr;
  for (int i = 0;; ++i) {
    QString k = QString::number(i);
    if (!keys.contains(k)) {
      *out = k;
      return S_OK;
    }
  }
}

HRESULT Open(IElement* element, const QString& name, const QString& key, bool create, QByteArray* out) {
  if (!out) return E_POINTER;
  out->clear();
  if (HRESULT hr = CheckArgs(name, key); FAILED(hr)) return hr;
  Target x;
  if (HRESULT hr = Resolve(element, &x); FAILED(hr)) return hr;
  if (std::string_view held; DeliveredText(x, KeptPrefix(x, kStreamGroup, name), key, &held)) {
    if (!DecodeBase64(held, out))
      return Fail(MR_E_FILE_FORMAT, QStringLiteral("Stream %1 %2 of %3 is damaged.").arg(name, key, x.m().Path(x.elem)));
    return S_OK;
  }
  const xml::DocTree& t = x.m().Tree(x.m().E(x.elem).doc);
  xml::NodeId sd = ChildWithGid(t, Holder(x, kStreamGroup, name, false), "SD", U8(key));
  if (sd == xml::kNoNode) {
    if (!create) return S_FALSE;
    return Store(x, kStreamGroup, name, key, EntryText{}, false);
  }
  std::string joined;
  if (!DecodeBase64(ElementTextView(t, sd, &joined), out))
    return Fail(MR_E_FILE_FORMAT, QStringLiteral("Stream %1 %2 of %3 is damaged.").arg(name, key, x.m().Path(x.elem)));
  return S_OK;
}

HRESULT Write(IElement* element, const QString& name, const QString& key, const QByteArray& bytes) {
  if (HRESULT hr = CheckArgs(name, key); FAILED(hr)) return hr;
  Target x;
  if (HRESULT hr = Resolve(element, &x); FAILED(hr)) return hr;
  return Store(x, kStreamGroup, name, key, EntryText{{}, &bytes}, false);
}

HRESULT Remove(IElement* element, const QString& name, const QString& key) {
  if (HRESULT hr = CheckArgs(name, key); FAILED(hr)) return hr;
  Target x;
  if (HRESULT hr = Resolve(element, &x); FAILED(hr)) return hr;
  return Store(x, kStreamGroup, name, key, EntryText{}, true);
}

HRESULT GetText(IElement* element, const QString& ns, const QString& key, QString* out) {
  if (!out) return E_POINTER;
  out->clear();
  if (HRESULT hr = CheckArgs(ns, key); FAILED(hr)) return hr;
  Target x;
  if (HRESULT hr = Resolve(element, &x); FAILED(hr)) return hr;
  if (std::string_view held; DeliveredText(x, KeptPrefix(x, kTextGroup, ns), key, &held)) {
    *out = QString::fromUtf8(held.data(), static_cast<qsizetype>(held.size()));
    return S_OK;
  }
  const xml::DocTree& t = x.m().Tree(x.m().E(x.elem).doc);
  xml::NodeId sd = ChildWithGid(t, Holder(x, kTextGroup, ns, false), "SD", U8(key));
  if (sd == xml::kNoNode) return S_FALSE;
  *out = t.ElementQText(sd);
  return S_OK;
}

HRESULT SetText(IElement* element, const QString& ns, const QString& key, const QString& value) {
  if (HRESULT hr = CheckArgs(ns, key); FAILED(hr)) return hr;
  Target x;
  if (HRESULT hr = Resolve(element, &x); FAILED(hr)) return hr;
  const std::string text = U8(value);
  HRESULT hr = Store(x, kTextGroup, ns, key, EntryText{text}, value.isEmpty());
  return hr == S_FALSE ? S_OK : hr;
}

}  // namespace mr::objsrv::streams
