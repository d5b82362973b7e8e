#pragma once
// Natural order of captions: digit runs compare by value, other characters case-insensitively,
// so "a2" sorts before "a10". Answers -1, 0 or 1.
#include <QString>

int CompareNatural(const QString& a, const QString& b);
