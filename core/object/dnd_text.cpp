#include "core/object/dnd_text.h"

#include <QList>
#include <cstdint>
#include <limits>

namespace {

QByteArray UpToZero(const QByteArray& data) {
  const int zero = data.indexOf('\0');
  return zero < 0 ? data : data.left(zero);
}

void AppendPart(QByteArray& text, const std::optional<VDndPart>& part) {
  if (!part) {
    text += "-1_-1_{}";
    return;
  }
  text += "-1_";
  text += QByteArray::number(part->typeId);
  text += '_';
  text += part->key;
}

// The C library's decimal conversion: leading blanks, a sign, then digits up to the first other
// character; no digits gives 0. False when the value leaves the 32-bit range.
bool ToInt32(const QByteArray& s, int* out) {
  int i = 0;
  const int n = s.size();
  while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  std::int64_t value = 0;
  for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1) return false;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min())
    return false;
  *out = static_cast<int>(value);
  return true;
}

int ToIntLenient(const QByteArray& s) {
  int v = 0;
  return ToInt32(s, &v) ? v : 0;
}

std::optional<VDndPart> ReadPart(const QList<QByteArray>& fields, int typeField) {
  if (typeField + 1 >= fields.size()) return std::nullopt;  // short entry: no such part
  if (fields[typeField] == "-1") return std::nullopt;
  return VDndPart{ToIntLenient(fields[typeField]), fields[typeField + 1]};
}

}  // namespace

QByteArray BuildDragDropText(const std::vector<VDndEntry>& entries) {
  QByteArray text(kDragDropHeader);
  text += QByteArray::number(static_cast<qlonglong>(entries.size()));
  for (const VDndEntry& e : entries) {
    if (!e.object) continue;
    text += ',';
    AppendPart(text, e.object);
    text += '_';
    AppendPart(text, e.context);
    text += '_';
    AppendPart(text, e.parent);
  }
  return text;
}

bool HasDragDropHeader(const QByteArray& data) { return UpToZero(data).contains(kDragDropHeader); }

VDndParseResult ParseDragDropText(const QByteArray& data) {
  VDndParseResult result;
  QByteArray text = UpToZero(data);
  if (!text.contains(kDragDropHeader)) return result;
  text.replace(kDragDropHeader, "");

  const int comma = text.indexOf(',');
  const QByteArray countText = comma < 0 ? text : text.left(comma);
  int count = 0;
  if (!ToInt32(countText, &count)) return result;
  const QByteArray rest = comma < 0 ? QByteArray() : text.mid(comma + 1);
  result.ok = true;
  if (count < 1) return result;

  int pos = 0;
  for (int taken = 0; taken < count && pos < rest.size(); ++taken) {
    int end = rest.indexOf(',', pos);
    if (end < 0) end = rest.size();
    const QList<QByteArray> fields = rest.mid(pos, end - pos).split('_');
    pos = end + 1;
    if (fields.size() < 6) {
      result.ok = false;
      return result;
    }
    VDndEntry entry;
    entry.object = VDndPart{ToIntLenient(fields[1]), fields[2]};
    entry.context = ReadPart(fields, 4);
    entry.parent = ReadPart(fields, 7);
    result.entries.push_back(std::move(entry));
  }
  return result;
}
