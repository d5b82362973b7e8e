/*
 * Maps integer property values to fixed display words. Apart from the yes/no text, each getter
 * owns a static WordTable, built on its first call, and passes the value pointer to At. The
 * returned references point into these statics, so callers may keep them while the program runs
 * and need not copy. A null pointer and a value outside the table give the same fallback word.
 */
#include "core/bo/enum_texts.h"

#include <initializer_list>
#include <vector>

namespace {

// One table of words: index i holds the word of value first + i; `other` covers the rest.
struct WordTable {
  std::int32_t first;
  std::vector<QString> words;
  QString other;

  // The position in the list decides the value, so a word inserted in the middle shifts the
  // meaning of those after it.
  WordTable(std::int32_t f, std::initializer_list<const char*> w, const char* o) : first(f), other(QString::fromLatin1(o)) {
    for (const char* s : w) words.push_back(QString::fromLatin1(s));
  }
  const QString& At(const std::int32_t* v) const {
    if (!v) return other;
    // Widened to 64 bits before subtracting, because the smallest 32-bit value minus a first of 1
    // would overflow.
    const std::int64_t i = static_cast<std::int64_t>(*v) - first;
    if (i < 0 || i >= static_cast<std::int64_t>(words.size())) return other;
    return words[static_cast<std::size_t>(i)];
  }
};

}  // namespace

// A value equal to neither constant gives "-", just as null does.
const QString& GetYesNoText(const VARIANT_BOOL* value) {
  static const QString yes = QStringLiteral("yes");
  static const QString no = QStringLiteral("no");
  static const QString other = QStringLiteral("-");
  if (!value) return other;
  if (*value == VARIANT_TRUE) return yes;
  if (*value == VARIANT_FALSE) return no;
  return other;
}

const QString& GetTimeUnitText(const std::int32_t* value) {
  static const WordTable t(0, {"usec", "msec", "sec"}, "");
  return t.At(value);
}

const QString& GetAccessKindText(const std::int32_t* value) {
  // The fallback equals the word for 0, so the text does not tell an unknown kind from no access.
  static const WordTable t(0, {"No Access", "Read", "Write", "Read/Write"}, "No Access");
  return t.At(value);
}

const QString& GetPortInterfaceKindText(const std::int32_t* value) {
  // This table starts at 1: value 1 gives index 0, "sender/receiver", while value 0 gives index -1
  // and so the empty fallback.
  static const WordTable t(1, {"sender/receiver", "client/server", "calibration", "mode", "non-volatile", "trigger"}, "");
  return t.At(value);
}

const QString& GetTypeUsageText(const std::int32_t* value) {
  static const WordTable t(0, {"Argument Type", "Array Base Type", "Void"}, "");
  return t.At(value);
}

const QString& GetE2EProfileText(const std::int32_t* value) {
  static const WordTable t(0, {"None", "Profile01", "Profile02", "Profile03", "ProfileXOR", "ProfileXOR2", "Generic"}, "");
  return t.At(value);
}

const QString& GetConstantKindText(const std::int32_t* value) {
  static const WordTable t(0, {"Textual", "Numeric", "Array", "Record", "Reference", "Application Value"}, "");
  return t.At(value);
}

const QString& GetValueKindText(const std::int32_t* value) {
  static const WordTable t(0, {"Value", "String", "Enum", "Boolean"}, "None");
  return t.At(value);
}

const QString& GetSwImplPolicyText(const std::int32_t* value) {
  static const WordTable t(0, {"none", "const", "fixed", "mpoint", "queued", "standard"}, "???");
  return t.At(value);
}

const QString& GetMappingDirectionText(const std::int32_t* value) {
  static const WordTable t(0, {"first-to-second", "second-to-first", "bidirectional"}, "");
  return t.At(value);
}

const QString& GetTransformerKindText(const std::int32_t* value) {
  static const WordTable t(0, {"User", "E2E", "SomeIP"}, "???");
  return t.At(value);
}
