#pragma once
// Byte strings as colon-separated hex bytes ("41:42:00") and hex numbers ("0x4142").
#include <cstdint>

#include <QByteArray>

// Byte of the first two characters; a non-hex digit reads as 15 in the nibble it fills (so a
// bad second character gives 255). Throws mr::com::ComError(E_INVALIDARG) for an empty text.
std::uint8_t HexPairToByte(const QByteArray& text);
QByteArray BytesToHexDigits(const std::uint8_t* bytes, std::int64_t n);
bool HasHexPrefix(const QByteArray& text);
// Writes one byte per ":"-separated token; buffer must hold as many bytes as there are tokens.
void ParseHexBytes(const QByteArray& text, std::uint8_t* buffer);
QByteArray TrimTrailingZeroBytes(const QByteArray& text);
void PadHexBytes(QByteArray& text, int n);
QByteArray TextToHexBytes(QByteArray& text, int n, bool pad);
void HexBytesToText(QByteArray& text);
