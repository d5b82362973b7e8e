#pragma once
// An id that a string table holds twice with different texts.
#include <QString>

struct VStringConflict {
  int id;
  QString first;   // the text that holds
  QString second;  // the text of the later line
};
