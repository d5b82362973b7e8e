#pragma once
// CRC-32 of ISO-HDLC (reflected polynomial 0xEDB88320, value inverted on entry and exit), as
// zlib computes it, and its eight-digit upper-case hexadecimal text.
#include <cstdint>

class QByteArray;
class QString;

// Updates a running checksum over `length` bytes; starting from 0 gives the standard CRC-32.
// A null buffer gives 0.
std::uint32_t Crc32(std::uint32_t crc, const void* buffer, std::uint32_t length);
std::uint32_t Crc32(std::uint32_t crc, const QByteArray& bytes);
// CRC-32 of the text's UTF-8 bytes (ASCII names: one byte per character).
std::uint32_t Crc32String(const QString& text);
// Crc32String formatted as eight upper-case hexadecimal digits with leading zeros.
QString Crc32Text(const QString& text);
// The same over bytes, as bytes.
QByteArray Crc32Text(const QByteArray& bytes);
QString Crc32Text(const char* text);
