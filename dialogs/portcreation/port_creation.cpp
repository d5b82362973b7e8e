/*
 * Holds the option set shared for the program run, turns selected signal rows into the items ports
 * are made for, and derives names, limits and type choices from an encoding and a length. Apart
 * from the option set, one static object handed out by reference, the functions here keep no state
 * between calls.
 */
#include "dialogs/portcreation/port_creation.h"

#include "dialogs/portcreation/port_creation_shared.h"

using namespace port_creation_detail;

PortCreationOptions& RememberedPortCreationOptions() {
  static PortCreationOptions options;
  return options;
}

void ResetRememberedPortCreationTexts() {
  PortCreationOptions& o = RememberedPortCreationOptions();
  const PortCreationOptions fresh;
  const bool adapt = o.adaptAndReuseExistDataTypes, map = o.performAutoDataMapping, e2e = o.takeOverE2EProtection;
  o = fresh;
  o.adaptAndReuseExistDataTypes = adapt;
  o.performAutoDataMapping = map;
  o.takeOverE2EProtection = e2e;
}

// Rows merge into one map entry per item key, so the items come out in key order whatever the
// order of selection, and a repeated row adds no second item. When a row has no signal, the
// function returns before the output list is touched.
bool CollectPortCreationItems(const std::vector<ComPtr<os::ISignalEntry>>& rows, std::vector<PortCreationItem>* items,
                              bool* partialGroup) {
  *partialGroup = false;
  struct Entry {
    PortCreationItem item;
    int selectedMembers = 0;
  };
  std::map<QString, Entry, PcNameLess> byKey;
  for (const auto& row : rows) {
    if (!row) continue;
    ComPtr<IElement> signal;
    ThrowIfFailed(row->GetSignal(&signal));
    if (!signal) return false;
    int direction = 0;
    row->GetDirectionKind(&direction);
    ComPtr<os::ISignalEntry> parent;
    row->GetParentEntry(&parent);
    ComPtr<IElement> group;
    if (parent) ThrowIfFailed(parent->GetSignal(&group));
    // A group's own row does not raise the member count, so a group chosen by that row alone stays
    // at 0 and is not partial.
    if (PcKind(signal.Get()) == kind::kSignalGroup || !group) {
      byKey.try_emplace(PcKey(signal.Get()), Entry{{signal, direction}, 0});
      continue;
    }
    int groupDirection = 0;
    parent->GetDirectionKind(&groupDirection);
    auto [it, added] = byKey.try_emplace(PcKey(group.Get()), Entry{{group, groupDirection}, 0});
    ++it->second.selectedMembers;
  }
  items->clear();
  for (const auto& [key, e] : byKey) {
    const int k = PcKind(e.item.signal.Get());
    if (k != kind::kSignal && k != kind::kSignalGroup) return false;
    // Two selected members of a group of five make it partial; five of five do not.
    if (k == kind::kSignalGroup && e.selectedMembers > 0 &&
        e.selectedMembers < static_cast<int>(PcMembers(e.item.signal.Get()).size()))
      *partialGroup = true;
    items->push_back(e.item);
  }
  return true;
}

bool ReadSignalLength(IElement* signal, int* length) {
  if (PcKind(signal) != kind::kSignal) return false;
  const ComPtr<IElement> carried = PcCarriedISignal(signal);
  if (!carried) return false;
  *length = PcInt(carried.Get(), Prop::SignalLength, 0);
  return true;
}

QString PortCreationEncodingText(int e) {
  switch (e) {
    case 0: return QStringLiteral("C1");
    case 1: return QStringLiteral("C2");
    case 2: return QStringLiteral("BCDP");
    case 3: return QStringLiteral("BCDUP");
    case 4: return QStringLiteral("DSPF");
    case 5: return QStringLiteral("SM");
    case 6: case 13: return QStringLiteral("float");
    case 7: case 8: case 9: case 10: case 11: case 15: return QStringLiteral("char");
    case 12: return QStringLiteral("uint");
    case 14: return QStringLiteral("bool");
    default: return QStringLiteral("unknown");
  }
}

// Sizes round up to the next platform width: a signed encoding with 12 bits gives sint16.
QString MakeNativeDeclaration(int e, int size) {
  auto bits = [size] { return size <= 8 ? u"8"_qs : size <= 16 ? u"16"_qs : size <= 32 ? u"32"_qs : u"64"_qs; };
  if (PcSigned(e)) return u"sint"_qs + bits();
  if (e == kPcEncodingUnsigned) return u"uint"_qs + bits();
  if (e == kPcEncodingFloat) return size <= 32 ? u"float32"_qs : u"float64"_qs;
  if (e == kPcEncodingBoolean) return size <= 8 ? u"boolean"_qs : QString();
  return {};
}

// Encoding 12 and length 10 with empty prefix and postfix give "uint_10_DataConstr".
QString MakeLengthConstraintName(int encoding, int length, const PortCreationOptions& o) {
  return o.dataConstraintPrefix + PortCreationEncodingText(encoding) + u'_' + QString::number(length) +
         u"_DataConstr"_qs + o.dataConstraintPostfix;
}

// For length 12 a signed encoding gives -2048 to 2047, an unsigned one 0 to 4095.
QString FormatLengthLimit(int e, int length, bool lower) {
  if (length <= 0) return QStringLiteral("0");
  if (PcSigned(e)) {
    // 2^(L-1) in unsigned 64-bit arithmetic: 2^63 for L = 64 still fits.
    const quint64 half = length >= 65 ? 0 : (quint64(1) << (length - 1));
    return lower ? u'-' + QString::number(half) : QString::number(half - 1);
  }
  if (e == kPcEncodingUnsigned) {
    if (lower) return QStringLiteral("0");
    // Shifting a 64-bit value by 64 is undefined in C++, so from 64 bits on the maximum is written
    // as all ones.
    const quint64 max = length >= 64 ? ~quint64(0) : (quint64(1) << length) - 1;
    return QString::number(max);
  }
  if (e == kPcEncodingBoolean) return lower ? QStringLiteral("0") : QStringLiteral("1");
  return QStringLiteral("0");
}

QString UnsignedPlatformTypeName(int length) {
  if (length <= 0 || length > 64) return {};
  return length <= 8 ? u"uint8"_qs : length <= 16 ? u"uint16"_qs : length <= 32 ? u"uint32"_qs : u"uint64"_qs;
}

bool NeedsArrayDataType(int signalType, int length, bool dynamicLength, int baseSize, int baseEncoding) {
  // The order of the tests matters: a primitive signal is ruled out first, even with a dynamic
  // length or more than 32 bits.
  if (signalType == 1) return false;
  if (dynamicLength) return true;
  const bool hasBase = baseEncoding >= 0;
  if (signalType == 2 && hasBase && baseSize == 8 && (baseEncoding == kPcEncodingUnsigned || PcCharacter(baseEncoding)))
    return true;
  // With no signal type set, the base type's encoding alone decides; the length no longer counts.
  if (signalType == 0 && hasBase) return PcCharacter(baseEncoding);
  // Array signals whose base type did not match above also end here: 32 bits give false, 33 give
  // true.
  return length > 32;
}
