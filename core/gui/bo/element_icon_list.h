#pragma once
// The element icons in the order of the shared element image list: entry i is the icon of
// index i (1 to 150; entry 0 is empty).
#include <vector>

#include <QIcon>

// Registers the icon resources (static libraries need it once before the first use).
void InitElementIcons();
const std::vector<QIcon>& ElementIconList();
QIcon ElementIcon(int index);
