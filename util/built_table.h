#pragma once
// A table that a function fills, built on its first use and kept for the process.

// The table Build fills, built once (thread-safe, on the first call).
template <class Table, void (*Build)(Table&)>
const Table& BuiltTable() {
  static const Table table = [] {
    Table t;
    Build(t);
    return t;
  }();
  return table;
}
