#!/usr/bin/env bash
# The manual pages against the programs' own help texts: every option a program's help lists
# stands in its page as an option, and every exit code its help lists in the page's EXIT STATUS.
#   man_pages_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=${1:?build dir}
src=${2:?source dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
fails=0
fail() { echo "man_pages_test: $*"; fails=$((fails + 1)); }

# "help PROGRAM": the program's help text, as a user asks for it.
help() {
  case $1 in
    MerovanPNT) env QT_QPA_PLATFORM=offscreen timeout 60 "$build/bin/MerovanPNT" -help ;;
    rg) "$build/Reporting/rg" ;;
    *) "$build/bin/$1" -h ;;
  esac 2>&1
}

for p in MerovanPNT MRWspChecker MRSwcGen MRImEx rg; do
  page="$src/resources/man/$p.1"
  [ -f "$page" ] || { fail "no manual page $page"; continue; }
  text=$(help "$p")
  [ -n "$text" ] || { fail "$p prints no help"; continue; }
  # The options: a "-" and a name after a blank, a bracket or a bar, as the usage lines write them.
  options=$(grep -oE '(^|[ (|[])-[A-Za-z?][A-Za-z]*' <<<"$text" | sed -E 's/^[ (|[]//' | sort -u)
  # The page's option lines: .B, .BI or .TP items of the OPTIONS section that name it ("\-d").
  section=$(sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page")
  for o in $options; do
    grep -qE "^\.(B|BI) .*\\\\${o//\?/\\?}( |$)" <<<"$section" || fail "$p.1 lists no option $o of $p's help"
  done
  # The exit codes: each "N text" after "Exit codes".
  codes=$(sed -n '/[Ee]xit codes/,$p' <<<"$text" | grep -oE '(^|[ :,])[0-9]+ [A-Za-z]' | grep -oE '[0-9]+' | sort -un)
  status=$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page")
  for c in $codes; do
    grep -qxF ".B $c" <<<"$status" || fail "$p.1 lists no exit status $c of $p's help"
  done
done
[ $fails -eq 0 ] && echo "man_pages_test: ok"
exit $((fails > 0))
