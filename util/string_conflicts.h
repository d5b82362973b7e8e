#pragma once
// The ids that two string tables registered with different texts: a fault of the tables, which
// a test over every table of the program finds.
#include <QList>
#include <QString>

struct VStringConflict {
  int id;
  QString first;
  QString second;
};
// The conflicts so far, in registration order (the later text is the one the table holds).
QList<VStringConflict> ResourceStringConflicts();
