#!/usr/bin/env bash
# cmake --install into a temporary prefix, as a user installs: all six programs land in one
# folder of the private tree PREFIX/lib/merovan/bin with the report runner in ../Reporting,
# PREFIX/bin links to each, every Exec= of the desktop entry and the bus service files names an
# installed program, the machine installation values name the prefix, the installed checker runs
# on the demo through its link, and the installed design program's start-up finds its
# installation values (no message 3080) and copies the installation time into the user's
# profile; the prefix's mime and desktop databases make the design program the default
# application of both file types. Then a staged installation for the prefix /usr (DESTDIR), as a
# package is built: the platform's layout, with the machine values under /etc, and no files of
# the system's mime and desktop databases. Both carry a manual page for each program users start and
# the design program's metainfo file.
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

programs="MerovanPNT MRSwcGen MRWspChecker MRImEx PelorianSwcGen WspChecker"
# The private tree and the links of one installation below root (the prefix, or a staging folder
# with the prefix): "check_layout ROOT".
check_layout() {
  local root=$1 p
  for p in $programs; do
    [ -x "$root/lib/merovan/bin/$p" ] && [ ! -L "$root/lib/merovan/bin/$p" ] || fail "lib/merovan/bin/$p is not installed in $root"
    [ "$(readlink "$root/bin/$p")" = "../lib/merovan/bin/$p" ] || fail "bin/$p is no link to ../lib/merovan/bin/$p in $root"
    [ -x "$root/bin/$p" ] || fail "bin/$p does not lead to a program in $root"
  done
  [ -x "$root/lib/merovan/Reporting/rg" ] || fail "the report runner is not in lib/merovan/Reporting of $root"
  ls "$root"/lib/merovan/Reporting/designs/*.xsl >/dev/null 2>&1 || fail "no report design in $root"
  ls "$root"/lib/merovan/bin/Predefines/*.arxml >/dev/null 2>&1 || fail "no predefined files beside the programs in $root"
  [ -f "$root/share/mime/packages/merovanpnt.xml" ] || fail "the mime types are not installed in $root"
  [ -f "$root/share/applications/merovanpnt.desktop" ] || fail "the desktop entry is not installed in $root"
  # A manual page for each program users start, read as man reads it (no warning) and as the
  # manual's index reads its name line; the software centres' entry as they validate it.
  local page warnings
  for p in MerovanPNT MRWspChecker MRSwcGen MRImEx rg; do
    page="$root/share/man/man1/$p.1"
    [ -f "$page" ] || { fail "no manual page $p.1 in $root"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man finds faults in $p.1: $warnings"
    lexgrog "$page" | grep -qF "\"$p - " || fail "the manual's index reads no name line of $p from $p.1"
  done
  appstreamcli validate --no-net "$root/share/metainfo/com.ostrel.merovanpnt.metainfo.xml" >"$work/metainfo.log" 2>&1 ||
    fail "the metainfo file does not validate in $root: $(cat "$work/metainfo.log")"
}
check_layout "$prefix"

# An installation in place updates the prefix's mime and desktop databases: the design program is
# then the default application of both file types for a desktop that reads the prefix's share.
grep -qs "application/x-merovanpnt-workspace" "$prefix/share/mime/types" ||
  fail "the mime database of the prefix was not updated"
# (xdg-mime splits its data folders at blanks too: it is given the prefix through a link.)
ln -s "$prefix" "$work/prefix-link"
for type in application/x-merovanpnt-workspace application/x-merovanpnt-project; do
  grep -qs "^$type=.*merovanpnt.desktop" "$prefix/share/applications/mimeinfo.cache" ||
    fail "the desktop database of the prefix does not name the design program for $type"
  app=$(env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION HOME="$work/xdg-home" XDG_CONFIG_HOME="$work/xdg-home/config" \
        XDG_DATA_HOME="$work/xdg-home/data" XDG_DATA_DIRS="$work/prefix-link/share:/usr/share" xdg-mime query default "$type" 2>&1)
  [ "$app" = "merovanpnt.desktop" ] || fail "the default application of $type is '$app', not merovanpnt.desktop"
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

# A package's staged installation for /usr: the same tree below usr/, the machine values in the
# platform's /etc/xdg, and the note beside the programs naming that folder.
stage="$work/stage"
if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install-usr.log" 2>&1; then
  cat "$work/install-usr.log"
  fail "cmake --install with DESTDIR and the prefix /usr failed"
else
  check_layout "$stage/usr"
  # A package ships its entry and its mime/packages/ file; the caches belong to the system's mime
  # and desktop packages, whose triggers rebuild them on the target.
  extra=$(cd "$stage/usr/share" && find mime applications -mindepth 1 ! -path mime/packages ! -path mime/packages/merovanpnt.xml ! -path applications/merovanpnt.desktop | sort | tr '\n' ' ')
  [ -z "$extra" ] || fail "the staged installation ships files of the system's databases: $extra"
  grep -qxF "InstallPath=/usr" "$stage/etc/xdg/Ostrel/Merovan.ini" || fail "no machine values for /usr in $stage/etc/xdg/Ostrel"
  [ ! -e "$stage/usr/etc" ] || fail "the staged /usr installation wrote into usr/etc"
  [ "$(head -1 "$stage/usr/lib/merovan/bin/machine-settings")" = "/etc/xdg" ] ||
    fail "the note beside the programs does not name /etc/xdg"
  grep -q '^Exec="\?/usr/bin/MerovanPNT' "$stage/usr/share/applications/merovanpnt.desktop" ||
    fail "the staged desktop entry does not start /usr/bin/MerovanPNT"
fi

[ $fails -eq 0 ] && echo "install_test: ok"
exit $((fails > 0))
