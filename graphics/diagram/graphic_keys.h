#pragma once
// Text keys of the diagram layer: the hash every text-keyed map of the diagrams uses, and the
// helpers that move the "_"-separated fields of a key around when an older key form is matched.
#include <cstdint>

#include <QByteArrayView>
#include <QString>

// The hash of a key text over its UTF-8 bytes (ASCII keys hash as their bytes). Empty: 0xD858D318.
std::uint64_t HashGraphicKey(QByteArrayView bytes);
std::uint64_t HashGraphicKey(const QString& key);

// Hasher for standard unordered containers keyed by text.
struct VGraphicKeyHash {
  std::size_t operator()(const QString& key) const { return static_cast<std::size_t>(HashGraphicKey(key)); }
};

// The text before the first blank; empty when there is no blank.
QString TextBeforeFirstBlank(const QString& text);
// The text between the first "(" and the first ")"; empty when either is missing or ")" comes first.
QString TextInParentheses(const QString& text);
// Field 2 + "_" + field 1 + "_" + the rest after the second "_" (see the key tests for the
// forms without two separators).
QString SwapFirstTwoKeyFields(const QString& key);
// A_B_C_D -> B_C_A_D; any text without exactly three "_" unchanged.
QString RotateKeyFieldsLeft(const QString& key);
// A_B_C_D -> C_A_B_D; any text without exactly three "_" unchanged.
QString RotateKeyFieldsRight(const QString& key);
// A_B_C_D_R -> C_D_A_B_R for at least four "_"; anything else unchanged.
QString SwapKeyFieldPairs(const QString& key);

// Two floats: widths and heights or points of the canvas dialog and the topology symbols.
struct VFloatPair {
  float first = 0.f;
  float second = 0.f;
  VFloatPair() = default;
  VFloatPair(float a, float b) : first(a), second(b) {}
  VFloatPair(std::int32_t a, std::int32_t b) : first(static_cast<float>(a)), second(static_cast<float>(b)) {}
  float Second() const { return second; }
  static VFloatPair Max(const VFloatPair& a, const VFloatPair& b) {
    return {a.first > b.first ? a.first : b.first, a.second > b.second ? a.second : b.second};
  }
};
