/*
 * Writes JSON text straight into byte arrays, without building a document tree first. Items
 * collects a list's text as its items are made, while Members keeps finished values until AppendTo
 * sorts and writes them. Nested values are made first and handed over as text, so the depth given
 * to each object or list must already match the level it ends up at.
 */
#include "console/system_info_json.h"

#include <algorithm>
#include <cstring>

#include <QChar>
#include <QJsonArray>
#include <QJsonDocument>

namespace sysinfo_json {

namespace {

char HexDigit(unsigned v) { return char(v < 10 ? '0' + v : 'a' + v - 10); }

void AppendEscapedUnit(QByteArray* out, char16_t u) {
  *out += "\\u";
  // Takes four bits at a time from the top, so 0xd800 gives d, 8, 0, 0.
  for (int shift = 12; shift >= 0; shift -= 4) *out += HexDigit((u >> shift) & 0xf);
}

}  // namespace

void AppendIndent(QByteArray* out, int depth) { out->append(4 * depth, ' '); }

void AppendString(QByteArray* out, QStringView s) {
  *out += '"';
  // A view need not end in a null character, so the loop stops at the computed end.
  const char16_t* p = s.utf16();
  const char16_t* const end = p + s.size();
  while (p != end) {
    const char16_t u = *p++;
    if (u < 0x80) {
      if (u >= 0x20 && u != '"' && u != '\\') {
        *out += char(u);
        continue;
      }
      *out += '\\';
      switch (u) {
        case '"': *out += '"'; break;
        case '\\': *out += '\\'; break;
        case '\b': *out += 'b'; break;
        case '\f': *out += 'f'; break;
        case '\n': *out += 'n'; break;
        case '\r': *out += 'r'; break;
        case '\t': *out += 't'; break;
        default:
          *out += "u00";
          *out += HexDigit(u >> 4);
          *out += HexDigit(u & 0xf);
      }
    } else if (u < 0x800) {
      *out += char(0xc0 | (u >> 6));
      *out += char(0x80 | (u & 0x3f));
    } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
      const char32_t c = QChar::surrogateToUcs4(u, *p++);
      *out += char(0xf0 | (c >> 18));
      *out += char(0x80 | ((c >> 12) & 0x3f));
      *out += char(0x80 | ((c >> 6) & 0x3f));
      *out += char(0x80 | (c & 0x3f));
    } else if (QChar::isSurrogate(u)) {
      AppendEscapedUnit(out, u);  // a surrogate without its pair has no UTF-8 form
    } else {
      *out += char(0xe0 | (u >> 12));
      *out += char(0x80 | ((u >> 6) & 0x3f));
      *out += char(0x80 | (u & 0x3f));
    }
  }
  *out += '"';
}

QByteArray StringText(QStringView s) {
  QByteArray out;
  AppendString(&out, s);
  return out;
}

QByteArray BoolText(bool b) { return b ? QByteArrayLiteral("true") : QByteArrayLiteral("false"); }

QByteArray DoubleText(double d) {
  // Qt formats the number inside a one-item array, "[1.5]", and the brackets are then cut off.
  // Infinity and NaN come out as null.
  const QByteArray t = QJsonDocument(QJsonArray{d}).toJson(QJsonDocument::Compact);
  return t.mid(1, t.size() - 2);
}

QByteArray& Items::Next() {
  // The indent below is at least four spaces, so an empty body_ marks the first item. Finish an
  // item before the next call, which adds the separator.
  if (!body_.isEmpty()) body_ += ",\n";
  AppendIndent(&body_, depth_ + 1);
  return body_;
}

QByteArray Items::Text() const {
  QByteArray out;
  out.reserve(body_.size() + 4 * depth_ + 4);  // made once: a long list is megabytes
  out += "[\n";
  if (!body_.isEmpty()) {
    out += body_;
    out += '\n';
  }
  AppendIndent(&out, depth_);
  out += ']';
  return out;
}

void Members::AppendTo(QByteArray* out, const char* key, qsizetype* at) {
  // strcmp orders by bytes, so upper case comes before lower case.
  std::sort(members_.begin(), members_.end(),
            [](const Member& a, const Member& b) { return std::strcmp(a.first, b.first) < 0; });
  // A text of its own (the root of a large project's file is megabytes) is made at its size at
  // once, not grown; one appended to a list's grows with the list.
  if (out->isEmpty()) {
    // Two bytes open the object and one closes it. A member needs four for quotes, colon and
    // space, and up to two for comma and line break.
    qsizetype size = 2 + 4 * qsizetype(depth_) + 1;
    for (const Member& m : members_) size += 4 * qsizetype(depth_ + 1) + qsizetype(std::strlen(m.first)) + 4 + m.second.size() + 2;
    out->reserve(size);
  }
  *out += "{\n";
  for (std::size_t i = 0; i < members_.size(); ++i) {
    AppendIndent(out, depth_ + 1);
    *out += '"';
    *out += members_[i].first;
    *out += "\": ";
    // Taken before the value is added, so the caller can later replace the value in place.
    if (key && std::strcmp(key, members_[i].first) == 0) *at = out->size();
    *out += members_[i].second;
    *out += i + 1 < members_.size() ? ",\n" : "\n";
  }
  AppendIndent(out, depth_);
  *out += '}';
}

QByteArray SizesText(const QList<int>& sizes, int depth) {
  Items a(depth);
  for (int n : sizes) a.Int(n);
  return a.Text();
}

}  // namespace sysinfo_json
