#pragma once
// Texts of a test's own string ids for the test's scope, in front of the program's string table.
#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>

#include "util/string_resources.h"

class ScopedTestStrings {
 public:
  ScopedTestStrings(std::initializer_list<std::pair<int, const char*>> texts) {
    for (const auto& [id, text] : texts) table_.insert(id, QString::fromUtf8(text));
    SetProgramStringTable(&table_);
  }
  ~ScopedTestStrings() { SetProgramStringTable(nullptr); }
  ScopedTestStrings(const ScopedTestStrings&) = delete;
  ScopedTestStrings& operator=(const ScopedTestStrings&) = delete;

 private:
  QHash<int, QString> table_;
};
