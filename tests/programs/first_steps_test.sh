#!/usr/bin/env bash
# The README's first steps on a copy of samples/project: a new workspace from the project file
# with its ECU extract read in, the update that finds nothing new, the sample's AUTOSAR XML files
# listed in it, then checked and generated for.
#   first_steps_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
bin="${1:?build dir}/bin"
src=${2:?source dir}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
fails=0
step() {
  local what=$1
  shift
  if ! out=$("$@" 2>&1); then echo "first_steps_test: $what failed: $out"; fails=$((fails + 1)); fi
}
cp -r "$src/samples/project" "$work/MyEcu"
step "-n" env QT_QPA_PLATFORM=offscreen timeout 60 "$bin/MerovanPNT" -n "$work/MyEcu/DemoEcu.mpa"
[ -f "$work/MyEcu/DemoEcu.mcf" ] || { echo "first_steps_test: -n made no DemoEcu.mcf"; fails=$((fails + 1)); }
grep -q "EcuExtract.arxml" "$work/MyEcu/DemoEcu.mcf" || { echo "first_steps_test: -n did not list the extract"; fails=$((fails + 1)); }
# -s reads only the extracts the workspace does not hold yet: here none, and it says so.
before=$(sha256sum "$work/MyEcu/DemoEcu.mcf")
step "-s" env QT_QPA_PLATFORM=offscreen timeout 60 "$bin/MerovanPNT" -s "$work/MyEcu/DemoEcu.mpa"
[ "$(sha256sum "$work/MyEcu/DemoEcu.mcf")" = "$before" ] || { echo "first_steps_test: -s changed the workspace file"; fails=$((fails + 1)); }
grep -rq "The workspace holds every ECU extract of the project." "$work/MyEcu/Logs" ||
  { echo "first_steps_test: -s did not say that the workspace holds every extract"; fails=$((fails + 1)); }
# The ECU project comes with its ECU composition, the new workspace with the predefined interfaces.
grep -q "<ROOT-SW-COMPOSITION-PROTOTYPE" "$work/MyEcu"/*.arxml || { echo "first_steps_test: the ECU project has no ECU composition"; fails=$((fails + 1)); }
grep -q "ServicePortInterfaces_" "$work/MyEcu/DemoEcu.mcf" || { echo "first_steps_test: no predefined interfaces in the workspace"; fails=$((fails + 1)); }
step "MRWspChecker on the ECU project" "$bin/MRWspChecker" -d "$work/MyEcu/DemoEcu.mcf" -m DemoEcu -er
step "MRImEx -if" "$bin/MRImEx" -d "$work/MyEcu/DemoEcu.mcf" -if "$src/samples/DataTypes.arxml" \
  -if "$src/samples/PortInterfaces.arxml" -if "$src/samples/Components.arxml"
step "MRWspChecker" "$bin/MRWspChecker" -d "$work/MyEcu/DemoEcu.mcf" -m LightControl
step "MRSwcGen" "$bin/MRSwcGen" -d "$work/MyEcu/DemoEcu.mcf" -m LightControl -g c -g i -o "$work/MyEcu/Rte"
[ -f "$work/MyEcu/Rte/Rte_LightControl.h" ] || { echo "first_steps_test: no contract header"; fails=$((fails + 1)); }
[ $fails -eq 0 ] && echo "first_steps_test: ok"
exit $((fails > 0))
