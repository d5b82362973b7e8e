/*
 * Holds the fixed table of platform types and the arithmetic that picks types from it, by name, by
 * encoding and bit size, or by a value range. An id is the row index plus one, which ties together
 * the rows, the (group, id) entries and the plain numbers in the range functions.
 * AddRangeCandidates runs the float and integer helpers and then chooses one of their results for
 * key 0.
 */
#include <cmath>
#include <iterator>

#include "core/bo/platform_types.h"

namespace {

struct PlatformTypeRow {
  const char* name;
  int group;
  int encoding;
  int bits;
};

// Rows are read as kRows[id - 1], so a new type goes at the end, with a matching entry in
// FindPlatformTypeByName.
constexpr PlatformTypeRow kRows[] = {
    {"boolean", 1, 14, 1}, {"uint8", 2, 12, 8},  {"uint16", 2, 12, 16},  {"uint32", 2, 12, 32},
    {"sint8", 3, 1, 8},    {"sint16", 3, 1, 16}, {"sint32", 3, 1, 32},   {"float32", 4, 6, 32},
    {"float64", 4, 6, 64}, {"uint64", 2, 12, 64}, {"sint64", 3, 1, 64},
};

constexpr double kEpsilon = 2.220446049250313e-16;

bool ValidId(int id) { return id >= 1 && id <= static_cast<int>(std::size(kRows)); }

// Takes a closed range and may set an unsigned and a signed candidate together: 0 to 255 gives
// uint8 (2) under key 2 and sint16 (6) under key 3, since 255 exceeds 127.
void AddIntegerCandidates(double a, double b, PlatformTypeCandidates& c) {
  if (a >= 0) {
    if (a == 0 && b == 1) c[2] = 1;
    else if (b <= 255) c[2] = 2;
    else if (b <= 65535) c[2] = 3;
    else if (b <= 4294967295.0) c[2] = 4;
    else if (b <= 1.8446744073709552e19) c[2] = 10;
    else c[4] = b <= kFloat32Max ? 8 : 9;
  }
  if (a == -1 && b == 0) c[3] = 1;
  else if (a >= -128 && b <= 127) c[3] = 5;
  else if (a >= -32768 && b <= 32767) c[3] = 6;
  else if (a >= -2147483648.0 && b <= 2147483647.0) c[3] = 7;
  else if (a >= -9223372036854775808.0 && b <= 9223372036854775808.0) c[3] = 11;
  else c[4] = (a >= -kFloat32Max && b <= kFloat32Max) ? 8 : 9;
}

void AddFloatCandidate(double a, double b, PlatformTypeCandidates& c) {
  c[4] = (a >= -kFloat32Max && b <= kFloat32Max) ? 8 : 9;
}

bool HasFraction(double v) {
  double ip = 0;
  return std::fabs(std::modf(v, &ip)) >= kEpsilon;
}

}  // namespace

const PlatformTypeEntry* FindPlatformTypeByName(const QString& name) {
  static const PlatformTypeEntry entries[] = {{1, 1}, {2, 2}, {2, 3}, {2, 4}, {3, 5}, {3, 6},
                                              {3, 7}, {4, 8}, {4, 9}, {2, 10}, {3, 11}};
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (name.compare(QLatin1String(kRows[i].name), Qt::CaseSensitive) == 0) return &entries[i];
  return nullptr;
}

HRESULT GetPlatformTypeName(int id, QString* name) {
  if (!ValidId(id)) return S_FALSE;
  if (name) *name = QString::fromLatin1(kRows[id - 1].name);
  return S_OK;
}

int GetPlatformTypeGroup(int id) { return ValidId(id) ? kRows[id - 1].group : 0; }

HRESULT GetPlatformTypeEncoding(int id, int* encoding) {
  if (!ValidId(id) || !encoding) return E_INVALIDARG;
  *encoding = kRows[id - 1].encoding;
  return S_OK;
}

HRESULT GetPlatformTypeBitSize(int id, int* bits) {
  if (!ValidId(id) || !bits) return E_INVALIDARG;
  *bits = kRows[id - 1].bits;
  return S_OK;
}

// A size between two widths rounds up: encoding 12 with 12 bits gives uint16 (3).
int GetPlatformTypeIdForEncoding(int e, int n) {
  if (e < 0) return 0;
  if (e == 0 || e == 1) return n <= 8 ? 5 : n <= 16 ? 6 : n <= 32 ? 7 : n <= 64 ? 11 : 0;
  if (e == 6) return n > 32 ? 9 : 8;
  if (e == 12) return n <= 8 ? 2 : n <= 16 ? 3 : n <= 32 ? 4 : n <= 64 ? 10 : 0;
  if (e == 14) return 1;
  return 0;
}

void AddRangeCandidates(double lo, bool loIn, double hi, bool hiIn, PlatformTypeCandidates& c) {
  AddFloatCandidate(loIn ? lo : lo + kEpsilon, hiIn ? hi : hi - kEpsilon, c);
  // For the integer types an excluded limit moves inwards by a whole unit: above 0 and below 256
  // becomes 1 to 255, hence uint8.
  AddIntegerCandidates(loIn ? lo : lo + 1, hiIn ? hi : hi - 1, c);
  // Infinity needs its own test, as modf gives it a fraction of 0. Such limits rule out an integer
  // choice, though integer candidates stay in the map.
  if (std::isinf(lo) || std::isinf(hi) || HasFraction(lo) || HasFraction(hi)) {
    c[0] = c[4];
    return;
  }
  // The unsigned candidate wins over the signed one, and that over floating point.
  for (int key : {2, 3, 4}) {
    auto it = c.find(key);
    if (it != c.end()) {
      c[0] = it->second;
      return;
    }
  }
}

bool IsRangeEncoding(int encoding) { return encoding == 1 || encoding == 6 || encoding == 12; }
