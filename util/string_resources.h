#pragma once
// Stand-in for the program's string table until the platform's string table exists: texts by the
// program's string ids. The texts that util itself shows are built in; a program registers its
// own table in its start-up code. An id without a text gives the empty text.
#include <initializer_list>
#include <utility>

#include <QString>

#include <QHash>

// The text of an id: from the program's own table when it has the id, else built in.
QString LoadResourceString(int id);
// The program's own table (the console tools each name theirs); null for none.
void SetProgramStringTable(const QHash<int, QString>* table);
// Adds (or replaces) texts; ids already built in may be replaced.
void RegisterResourceStrings(std::initializer_list<std::pair<int, const char*>> texts);
