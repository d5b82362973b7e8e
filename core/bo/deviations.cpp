/*
 * Takes tolerated differences out of a deviation set and fills the table of masks that says which
 * ones those are.
 */
#include "core/bo/deviations.h"

#include "util/built_table.h"

bool IsWithinTolerance(DeviationSet& set, const DeviationSet& mask) {
  // Differences 2 and 27 against a mask holding 2 leave 27, so the answer is false.
  set = DeviationSet(set.Word(0) & ~mask.Word(0), set.Word(1) & ~mask.Word(1),
                     set.Word(2) & ~mask.Word(2) & DeviationSet::kWord2Mask);
  return set.IsEmpty();
}

void BuildTypeToleranceTable(ToleranceTable& t) {
  // The masks are the constants' table, slot by slot.
  for (int i = 0; i < kToleranceSlotCount; ++i) {
    const DeviationWords& m = kTypeToleranceMasks[i];
    t[i] = DeviationSet(m[0], m[1], m[2]);
  }
}

const ToleranceTable& TypeToleranceTable() { return BuiltTable<ToleranceTable, BuildTypeToleranceTable>(); }
