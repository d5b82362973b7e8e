#pragma once
// Repair of proposed texts into valid short names, and the default names of new events,
// accesses, call points and triggers.
#include <QByteArray>
#include <QString>

// Makes text a valid short name of at most maxLength characters: a "D" before a first
// character that is no letter, an over-long text cut to maxLength - 8 characters plus the
// CRC-32 of the given text, and every further character other than a letter, digit or "_"
// replaced by "_". Answers true when the text changed (and for an empty text).
bool MakeValidShortName(QByteArray& text, int maxLength);
// The same on a wide text (through its narrow form).
bool TruncateShortName(QString& text, int maxLength);
