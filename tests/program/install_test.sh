#!/usr/bin/env bash
# cmake --install into a temporary prefix, as a user installs: all six programs land in one
# folder, every Exec= of the desktop entry and the bus service files names an installed
# program, the machine installation values name the prefix, the installed checker runs on the
# demo, and the installed design program's start-up finds its installation values (no message
# 3080) and copies the installation time into the user's profile.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=${1:?build dir}
src=${2:?source dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
fail() { echo "install_test: $*"; fails=$((fails + 1)); }

prefix="$work/prefix with space"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install failed"
  exit 1
fi

for p in bin/MerovanPNT bin/MRSwcGen bin/MRWspChecker bin/MRImEx bin/PelorianSwcGen bin/WspChecker Reporting/rg; do
  [ -x "$prefix/$p" ] || fail "$p is not installed"
done

execs=0
for f in "$prefix"/share/applications/*.desktop "$prefix"/share/dbus-1/services/*.service; do
  [ -f "$f" ] || { fail "no file matches $f"; continue; }
  while IFS= read -r line; do
    value=${line#Exec=}
    # The program is the first word, in double quotes when it holds blanks.
    if [[ $value == \"* ]]; then program=${value#\"}; program=${program%%\"*}; else program=${value%% *}; fi
    execs=$((execs + 1))
    [ -x "$program" ] && [[ $program == "$prefix"/* ]] || fail "$(basename "$f"): Exec names $program, which is not an installed program"
  done < <(grep '^Exec=' "$f")
done
[ "$execs" -eq 3 ] || fail "expected 3 Exec= lines (desktop entry and two bus services), found $execs"

ini="$prefix/etc/xdg/Ostrel/Merovan.ini"
grep -q '^InstallTime=..*' "$ini" || fail "$ini holds no InstallTime"
grep -qxF "InstallPath=$prefix" "$ini" || fail "$ini does not name the prefix as InstallPath"

# The installed programs, with a home of their own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
cp -r "$src/samples" "$work/demo"
out=$("$prefix/bin/MRWspChecker" -d "$work/demo/Demo.mcf" -m InteriorLight -er 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "the installed checker ends with $rc on the demo: $out"
grep -q "0 Errors" <<<"$out" || fail "the installed checker does not report the demo clean: $out"

out=$(QT_QPA_PLATFORM=offscreen timeout 60 "$prefix/bin/MerovanPNT" -a job "$work/Copy.mcf" "$work/demo/Demo.mcf" MCF_AUTOSAR_460 2>&1)
rc=$?
[ $rc -eq 0 ] || fail "the installed design program ends with $rc on a save-as job: $out"
grep -q "Invalid profile settings" <<<"$out" && fail "the installed design program does not find its installation values: $out"
grep -qF "$(grep '^InstallTime=' "$ini")" "$XDG_CONFIG_HOME/Ostrel/Merovan.ini" 2>/dev/null ||
  fail "the installation time was not copied to the user's profile"
[ -f "$work/Copy.mcf" ] || fail "the save-as job wrote no workspace"

[ $fails -eq 0 ] && echo "install_test: ok"
exit $((fails > 0))
