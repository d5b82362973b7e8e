#!/usr/bin/env bash
# The level gate on small planted trees that carry the real level table: every case plants one
# include and expects the gate's verdict and message.
#   check_levels_test.sh SOURCE_DIR
set -uo pipefail
src=${1:?source dir}
gate="$src/scripts/check-levels"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0

# case name | file | its line | expected exit code | expected output (grep -F), "" for none
cases=(
  'clean tree|core/a.cpp|#include "platform/objsrv/x.h"|0|check-levels: ok'
  'platform reaches up|platform/com/a.h|#include "core/x.h"|1|check-levels: platform/com/a.h includes core/x.h (level 0 reaches up to 10)'
  'lower platform layer|platform/xml/a.cpp|  #  include "platform/imex/x.h"|1|check-levels: platform/xml/a.cpp includes platform/imex/x.h (level 1 reaches up to 4)'
  'program library reaches up|util/a.cpp|#include "dialogs/x.h"|1|check-levels: util/a.cpp includes dialogs/x.h (level 9 reaches up to 14)'
  'util reaches its model part|util/a.cpp|#include "util/model/x.h"|1|check-levels: util/a.cpp includes util/model/x.h (level 9 reaches up to 11)'
  'core reaches the model utilities|core/a.cpp|#include "util/model/x.h"|1|check-levels: core/a.cpp includes util/model/x.h (level 10 reaches up to 11)'
  'model utilities use core|util/model/a.cpp|#include "core/x.h"|0|check-levels: ok'
  'downward to util|core/a.cpp|#include "util/x.h"|0|check-levels: ok'
  'downward from the top|program/a.cpp|#include "dialogs/x.h"|0|check-levels: ok'
  'tools are programs|program/a.cpp|#include "tools/MRImEx/x.h"|1|check-levels: program/a.cpp includes tools/MRImEx/x.h (tools are programs of their own)'
  'widgets in a Core-only library|console/a.cpp|#include <QWidget>|1|check-levels: console/a.cpp includes widget or GUI headers (Core-only library)'
  'widgets in a gui folder|core/gui/a.cpp|#include <QtWidgets/QDialog>|0|check-levels: ok'
  'widgets in a GUI library|platform/gui/a.cpp|#include <QDialog>|0|check-levels: ok'
  'unknown folders are not judged|a.cpp|#include "dialogs/x.h"|0|check-levels: ok'
  'include in a comment|platform/com/a.h|// #include "core/x.h"|0|check-levels: ok'
)
for c in "${cases[@]}"; do
  IFS='|' read -r name file line want_rc want_out <<<"$c"
  t="$work/t"
  rm -rf "$t"; mkdir -p "$t/scripts" "$t/$(dirname "$file")"
  cp "$src/CMakeLists.txt" "$t/"
  printf '%s\n' "$line" >"$t/$file"
  out=$(bash "$gate" "$t" 2>&1); rc=$?
  if [ "$rc" -ne "$want_rc" ] || ! grep -qxF -- "$want_out" <<<"$out"; then
    echo "FAIL: $name: exit $rc (want $want_rc), output:"; echo "$out"; fails=$((fails + 1))
  fi
done

# A tolerated upward include passes; a tolerated include that no longer occurs fails.
t="$work/k"; mkdir -p "$t/scripts" "$t/util"; cp "$src/CMakeLists.txt" "$t/"
echo '#include "dialogs/x.h"' >"$t/util/a.cpp"
printf '# known\nutil/a.cpp  dialogs/x.h\n' >"$t/scripts/check-levels-known"
out=$(bash "$gate" "$t" 2>&1); rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: a known upward include is tolerated: exit $rc: $out"; fails=$((fails + 1)); }
echo '#include "util/x.h"' >"$t/util/a.cpp"
out=$(bash "$gate" "$t" 2>&1); rc=$?
if [ "$rc" -ne 1 ] || ! grep -qF "lists util/a.cpp including dialogs/x.h, which no longer occurs" <<<"$out"; then
  echo "FAIL: a stale known entry fails the gate: exit $rc: $out"; fails=$((fails + 1))
fi

# Several faults in one run are all reported, and the real tree passes.
t="$work/m"; mkdir -p "$t/scripts" "$t/platform/com" "$t/platform/xml"; cp "$src/CMakeLists.txt" "$t/"
echo '#include "ui/x.h"' >"$t/platform/com/a.cpp"
echo '#include "app/y.h"' >"$t/platform/xml/b.h"
out=$(bash "$gate" "$t" 2>&1); rc=$?
if [ "$rc" -ne 1 ] || [ "$(grep -c 'reaches up' <<<"$out")" -ne 2 ]; then
  echo "FAIL: two faults, two lines: exit $rc: $out"; fails=$((fails + 1))
fi
out=$(bash "$gate" "$src" 2>&1); rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: the tree itself: $out"; fails=$((fails + 1)); }

[ $fails -eq 0 ] && echo "check_levels_test: all cases passed"
exit $((fails > 0))
