#pragma once
// The program's string table: every text the program shows by string id, kept as data in
// resources/strings/program_strings.txt and compiled in as that text. It is read once, when the
// first text is asked for (at start), and never changes after. An id without a text gives the
// empty text. A console tool may put a table of its own in front of it.
//
// The file has one text per line: the id, a tab and the text, with "\n", "\t" and "\\" for a
// line break, a tab and a backslash; empty lines and lines starting with "#" are comments. An id
// has one text: a second line of the same id is a fault of the table (the first text holds and the
// fault is recorded), as is a line that is not of that form; a test fails on either.
#include <initializer_list>
#include <utility>

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include "util/string_conflicts.h"

// The text of an id: from the program's own table when it has the id, else from the string table.
QString LoadResourceString(int id);
// The program's own table (the console tools each name theirs; tests add their own ids so); null
// for none.
void SetProgramStringTable(const QHash<int, QString>* table);

// A table text read into texts by id; ids found again and lines of no id go into the faults.
struct VStringTableFaults {
  QList<VStringConflict> conflicts;
  QList<int> badLines;  // 1-based line numbers
};
QHash<int, QString> ParseStringTable(QByteArrayView text, VStringTableFaults* faults);
// The faults of the program's string table.
VStringTableFaults StringTableFaults();
