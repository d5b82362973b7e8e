#pragma once
// Splitting of narrow texts at one delimiter: every piece before a delimiter, also an empty
// one; the rest after the last delimiter only when it is not empty.
#include <QByteArray>
#include <QList>

void SplitText(const QByteArray& text, char delimiter, QList<QByteArray>& pieces);
