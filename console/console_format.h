#pragma once
// printf-style formatting of the console tools' string-table texts from QString and integer
// arguments, without the locale and without the C library's printf family.
#include <QList>
#include <QString>
#include <QVariant>

// Formats `format` with `args`: %s %ls %ws %S (text), %d %i %ld %I64d (signed), %u %lu (unsigned),
// %x %X %lX (hexadecimal, 32-bit for HRESULTs), %c and %%, with the flags "-", "0", "+", " ",
// a width and a precision (for texts: the number of characters taken). A missing argument
// formats as empty text or 0; an unknown conversion is copied as it stands.
QString FormatText(const QString& format, const QList<QVariant>& args = {});
