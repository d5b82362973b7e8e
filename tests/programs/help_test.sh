#!/usr/bin/env bash
# The design program's usage, asked for where no window can be seen (no display, or an
# offscreen one as bus-started runs have), is printed and the program ends at once, as a failed
# start ends.
#   help_test.sh BUILD_DIR
set -uo pipefail
program="${1:?build dir}/bin/MerovanPNT"
fails=0
for flag in -help -Help "-?" /help; do
  # Offscreen (with and without an X display named), no display at all, an empty one.
  for env in "QT_QPA_PLATFORM=offscreen" "QT_QPA_PLATFORM=offscreen DISPLAY=:0" "TERM=dumb" "DISPLAY="; do
    # shellcheck disable=SC2086
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $env timeout 20 "$program" "$flag" 2>&1)
    rc=$?
    if [ $rc -eq 124 ]; then echo "help_test: $program $flag ($env) did not end"; fails=$((fails + 1)); continue; fi
    # The usage ends the run as a failed start does (run code 0xC0500001, exit code 1).
    [ $rc -eq 1 ] || { echo "help_test: $program $flag ($env) ends with $rc"; fails=$((fails + 1)); }
    for text in "USAGE:" "MerovanPNT -a <name> <target.mcf> <source.mcf>" "-Register"; do
      grep -qF -- "$text" <<<"$out" || { echo "help_test: $flag ($env) prints no '$text': $out"; fails=$((fails + 1)); }
    done
    grep -q "registry" <<<"$out" && { echo "help_test: $flag ($env) speaks of a registry"; fails=$((fails + 1)); }
  done
done
[ $fails -eq 0 ] && echo "help_test: ok"
exit $((fails > 0))
