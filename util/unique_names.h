#pragma once
// Names for elements added to a list that is being edited: the first of "base", "base_1", ...,
// "base_999" that no name of the list uses, compared without regard to letter case.
#include <QString>
#include <QStringList>

// Empty when the base name and all 999 numbered forms are taken.
QString MakeUniqueName(const QStringList& taken, const QString& base);
