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
  'util reaches the model utilities|util/a.cpp|#include "util_model/x.h"|1|check-levels: util/a.cpp includes util_model/x.h (level 9 reaches up to 11)'
  'core reaches the model utilities|core/a.cpp|#include "util_model/x.h"|1|check-levels: core/a.cpp includes util_model/x.h (level 10 reaches up to 11)'
  'model utilities use core|util_model/a.cpp|#include "core/x.h"|0|check-levels: ok'
  'dialog framework reaches a sheet|dialogs/framework/a.cpp|#include "dialogs/ports/x.h"|1|check-levels: dialogs/framework/a.cpp includes dialogs/ports/x.h (level 14 reaches up to 15)'
  'sheets use the framework|dialogs/ports/a.cpp|#include "dialogs/framework/x.h"|0|check-levels: ok'
  'sheets use each other|dialogs/ports/a.cpp|#include "dialogs/constants/x.h"|0|check-levels: ok'
  'graphics reaches the diagram views|graphics/diagram/a.cpp|#include "diagram_views/x.h"|1|check-levels: graphics/diagram/a.cpp includes diagram_views/x.h (level 12 reaches up to 17)'
  'diagram views use the sheets|diagram_views/a.cpp|#include "dialogs/ports/x.h"|0|check-levels: ok'
  'a sheet folder without its line|dialogs/newarea/deep/a.cpp|#include "dialogs/x.h"|1|check-levels: dialogs/newarea has no line in the level table (dialogs holds only its own files)'
  'downward to util|core/a.cpp|#include "util/x.h"|0|check-levels: ok'
  'downward from the top|design_program/a.cpp|#include "dialogs/x.h"|0|check-levels: ok'
  'tools are programs|design_program/a.cpp|#include "tools/MRImEx/x.h"|1|check-levels: design_program/a.cpp includes tools/MRImEx/x.h (tools are programs of their own)'
  'a fuzz target drives a tool reader|fuzz/a.h|#include "tools/PelorianSwcGen/x.h"|0|check-levels: ok'
  'a benchmark drives a tool|bench/imex/a.cpp|#include "tools/MRImEx/x.h"|0|check-levels: ok'
  'a tool reaches the fuzz targets|tools/MRImEx/a.cpp|#include "fuzz/x.h"|1|check-levels: tools/MRImEx/a.cpp includes fuzz/x.h (level 22 reaches up to 23)'
  'a library reaches the benchmarks|core/a.cpp|#include "bench/common/x.h"|1|check-levels: core/a.cpp includes bench/common/x.h (level 10 reaches up to 23)'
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

# Link dependencies, read from the mr_library and mr_program calls of the table's folders:
# case name | CMakeLists.txt folder | its text | expected exit code | expected output (grep -F)
links=(
  'downward links|dialogs|mr_library(mr_dialogs DEPS mr_ui mr_core Qt6::Widgets)|0|check-levels: ok'
  'upward link|core|mr_library(mr_core DEPS mr_objsrv mr_dialogs Qt6::Core)|1|check-levels: mr_core (core) links mr_dialogs of dialogs (level 10 reaches up to 14)'
  'upward link over lines and a source folder|util|mr_library(mr_util_gui DIR ${CMAKE_CURRENT_SOURCE_DIR}/gui\n  DEPS mr_util mr_dialogs Qt6::Widgets)|1|check-levels: mr_util_gui (util/gui) links mr_dialogs of dialogs (level 9 reaches up to 14)'
  'link to tools|programs|mr_program(MerovanPNT SOURCES main.cpp DEPS mr_dialogs mr_tool)|1|check-levels: MerovanPNT (programs) links mr_tool (tools are programs of their own)'
  'widgets in a Core-only library|console|mr_library(mr_console DEPS mr_core Qt6::Widgets)|1|check-levels: mr_console (console) links Qt6::Widgets (Core-only library)'
  'widgets in a gui folder|core|mr_library(mr_core_gui DIR ${CMAKE_CURRENT_SOURCE_DIR}/gui DEPS mr_core Qt6::Widgets)|0|check-levels: ok'
  'Core-only library links a GUI one|console|mr_library(mr_console DEPS mr_util mr_platform_gui)|1|check-levels: mr_console (console) links mr_platform_gui of platform/gui (Core-only library links a GUI library)'
)
for c in "${links[@]}"; do
  IFS='|' read -r name dir text want_rc want_out <<<"$c"
  t="$work/l"
  rm -rf "$t"; mkdir -p "$t/scripts" "$t/$dir" "$t/platform/gui" "$t/tools/x" "$t/util" "$t/dialogs" "$t/core"
  cp "$src/CMakeLists.txt" "$t/"
  echo 'mr_library(mr_platform_gui DEPS Qt6::Widgets)' >"$t/platform/gui/CMakeLists.txt"
  echo 'mr_library(mr_tool DEPS mr_core Qt6::Core)' >"$t/tools/x/CMakeLists.txt"
  [ "$dir" = util ] || echo 'mr_library(mr_util DEPS Qt6::Core)' >"$t/util/CMakeLists.txt"
  [ "$dir" = dialogs ] || echo 'mr_library(mr_dialogs DEPS mr_core Qt6::Widgets)' >"$t/dialogs/CMakeLists.txt"
  [ "$dir" = core ] || echo 'mr_library(mr_core DEPS mr_util Qt6::Core)' >"$t/core/CMakeLists.txt"
  printf '%b\n' "$text" >"$t/$dir/CMakeLists.txt"
  out=$(bash "$gate" "$t" 2>&1); rc=$?
  if [ "$rc" -ne "$want_rc" ] || ! grep -qxF -- "$want_out" <<<"$out"; then
    echo "FAIL: $name: exit $rc (want $want_rc), output:"; echo "$out"; fails=$((fails + 1))
  fi
done

# The two libraries of dialogs/ (the real CMakeLists.txt): the framework, in dialogs/framework, may
# not link the sheets of the other subfolders; the sheets link the framework.
t="$work/d"; mkdir -p "$t/scripts" "$t/dialogs/registry" "$t/dialogs/framework"; cp "$src/CMakeLists.txt" "$t/"
echo '#include "dialogs/framework/a.h"' >"$t/dialogs/framework/a.cpp"
echo '#include "dialogs/registry/b.h"' >"$t/dialogs/registry/b.cpp"
cp "$src/dialogs/CMakeLists.txt" "$t/dialogs/"
out=$(bash "$gate" "$t" 2>&1); rc=$?
[ "$rc" -eq 0 ] || { echo "FAIL: the sheets link the framework: exit $rc: $out"; fails=$((fails + 1)); }
sed -i 's/^mr_library(mr_dialog_framework /&DEPS mr_dialogs /' "$t/dialogs/CMakeLists.txt"
out=$(bash "$gate" "$t" 2>&1); rc=$?
if [ "$rc" -ne 1 ] ||
   ! grep -qxF "check-levels: mr_dialog_framework (dialogs/framework) links mr_dialogs of dialogs (level 14 reaches up to 15)" <<<"$out"; then
  echo "FAIL: the framework links the sheets: exit $rc: $out"; fails=$((fails + 1))
fi

# Two libraries of one level (app and graphics, 12) may use each other one way, never both ways:
# case name | app/a.cpp's line | graphics/b.cpp's line | app's DEPS | graphics' DEPS | exit | output
same=(
  'one way|#include "graphics/x.h"|#include "core/x.h"|mr_graphics|mr_core|0|check-levels: ok'
  'includes both ways|#include "graphics/x.h"|#include "app/y.h"|mr_core|mr_core|1|check-levels: mr_app and mr_graphics of level 12 use each other (app/a.cpp includes graphics/x.h; graphics/b.cpp includes app/y.h): one of them belongs a level up, or reaches the other through a hook'
  'links both ways|#include "core/x.h"|#include "core/x.h"|mr_graphics|mr_app|1|check-levels: mr_app and mr_graphics of level 12 use each other (mr_app links mr_graphics; mr_graphics links mr_app): one of them belongs a level up, or reaches the other through a hook'
  'an include one way, a link back|#include "graphics/x.h"|#include "core/x.h"|mr_core|mr_app|1|check-levels: mr_app and mr_graphics of level 12 use each other (app/a.cpp includes graphics/x.h; mr_graphics links mr_app): one of them belongs a level up, or reaches the other through a hook'
)
for c in "${same[@]}"; do
  IFS='|' read -r name app_line graphics_line app_deps graphics_deps want_rc want_out <<<"$c"
  t="$work/s"
  rm -rf "$t"; mkdir -p "$t/scripts" "$t/app" "$t/graphics"
  cp "$src/CMakeLists.txt" "$t/"
  echo "mr_library(mr_app DEPS $app_deps Qt6::Core)" >"$t/app/CMakeLists.txt"
  echo "mr_library(mr_graphics DEPS $graphics_deps Qt6::Core)" >"$t/graphics/CMakeLists.txt"
  printf '%s\n' "$app_line" >"$t/app/a.cpp"
  printf '%s\n' "$graphics_line" >"$t/graphics/b.cpp"
  out=$(bash "$gate" "$t" 2>&1); rc=$?
  if [ "$rc" -ne "$want_rc" ] || ! grep -qxF -- "$want_out" <<<"$out"; then
    echo "FAIL: same level, $name: exit $rc (want $want_rc), output:"; echo "$out"; fails=$((fails + 1))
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

# Names local to a file that two files of one library or test program define: each case plants
# core/a.cpp (of mr_core) and a second file, and expects the verdict and one line of the output.
# case name | second file | text of core/a.cpp | text of the second file | expected exit code |
# expected output (grep -F)
same='check-levels: mr_core: core/a.cpp and core/b.cpp both define the file-local name'
locals=(
  "anonymous namespace functions|core/b.cpp|namespace {\nint Count() { return 1; }\n}|namespace {\nint Count() { return 2; }\n}|1|$same Count (one unity batch may hold both): rename one"
  "static functions of a namespace|core/b.cpp|namespace mr::core {\nstatic int Count();\n}|namespace mr {\nnamespace core {\nstatic int Count() { return 2; }\n}\n}|1|$same mr::core::Count (one unity batch may hold both): rename one"
  "an anonymous and a static one in one namespace|core/b.cpp|namespace mr {\nnamespace {\nbool Seen(int);\n}\n}|namespace mr {\nstatic bool Seen(int) { return true; }\n}|1|$same mr::Seen (one unity batch may hold both): rename one"
  "overloads by their parameters|core/b.cpp|static int Size(const char* s);|static int Size(int n, int m = -1);|1|$same Size (one unity batch may hold both): rename one"
  "other namespaces|core/b.cpp|namespace mr::a {\nnamespace {\nint Count();\n}\n}|namespace mr::b {\nnamespace {\nint Count();\n}\n}|0|check-levels: ok"
  "other targets|tests/core/a_test.cpp|namespace {\nint Count();\n}|namespace {\nint Count();\n}|0|check-levels: ok"
  "a library's excluded folder is another target|core/gui/b.cpp|namespace {\nint Count();\n}|namespace {\nint Count();\n}|0|check-levels: ok"
  "const and constexpr variables|core/b.cpp|namespace mr {\nconstexpr int kRows[] = {1, 2};\nconst char* const kName = \"a\";\n}|namespace mr {\nconst QString kName{\"b\"};\nconst int kRows = 3, kColumns = 4;\n}|1|$same mr::kRows (one unity batch may hold both): rename one"
  "a const pointer's second declarator|core/b.cpp|namespace mr {\nconst char* const kName = \"a\";\n}|namespace mr {\nconst int kRows = 3, kColumns = 4;\nconst QString kName{\"b\"};\n}|1|$same mr::kName (one unity batch may hold both): rename one"
  "variables of external linkage|core/b.cpp|namespace mr {\nconst char* kName = \"a\";\nextern const int kSize;\ninline constexpr int kMax = 1;\n}|namespace mr {\nconst char* kName;\nextern const int kSize;\ninline constexpr int kMax = 1;\n}|0|check-levels: ok"
  "classes, enums and their enumerators|core/b.cpp|namespace {\nenum Column { kName, kType };\n}|namespace {\nstruct Row;\nenum class Kind { kColumn };\nconstexpr int kLast = 1, kType = 2;\n}|1|$same kType (one unity batch may hold both): rename one"
  "a class and a declared one|core/b.cpp|namespace {\nstruct Row;\n}|namespace {\nstruct Row final : public Base<int> {\n  int a;\n};\n}|0|check-levels: ok"
  "two classes|core/b.cpp|namespace {\nclass Row {\n};\n}|namespace {\ntemplate <class T>\nstruct Row {\n};\n}|1|$same Row (one unity batch may hold both): rename one"
  "the same alias|core/b.cpp|namespace {\nusing Ptr = Com<Element>;\nusing std::string;\n}|namespace {\nusing Ptr = Com< Element >;\nusing std::string;\nnamespace fs = std::filesystem;\n}|0|check-levels: ok"
  "two aliases|core/b.cpp|namespace {\nusing Ptr = Com<Element>;\n}|namespace {\nusing Ptr = Element*;\n}|1|$same Ptr (one unity batch may hold both): rename one"
  "members and names inside functions|core/b.cpp|namespace {\nstruct A {\n  static int Count();\n  int kRows = 1;\n};\n}\nvoid A::Run() {}|namespace {\nstruct B {\n  static int Count();\n};\nint Run() {\n  static int kRows = 0;\n  return kRows;\n}\n}|0|check-levels: ok"
  "comments, strings and raw strings|core/b.cpp|const char* k = R\"x(namespace { int Hidden(); })x\";\n// static int Hidden();\n/* static int Hidden(); */\nconst char* t = \"{ static int Hidden(); \\\\\" }\";\nchar c = '{';|namespace {\nint Hidden();\n}|0|check-levels: ok"
  "a raw string over lines|core/b.cpp|namespace {\nconst char* kXml = R\"(\n<A>\n}\n#x\n)\";\nint After();\n}|namespace {\nint After();\n}|1|$same After (one unity batch may hold both): rename one"
  "braces and default arguments in a declaration|core/b.cpp|namespace {\nint F(QString s = {}, int n = -1) { return n; }\nauto kRun = [] { return 1; };\nint G();\n}|namespace {\nint G() { return 0; }\n}|1|$same G (one unity batch may hold both): rename one"
  "macros before a declaration|core/b.cpp|TEST(A, B) {\n  static int n = 0;\n}\nQ_DECLARE_METATYPE(X)\nstatic int After();|static int After() { return 1; }|1|$same After (one unity batch may hold both): rename one"
  "names found by their arguments|core/b.cpp|namespace {\nvoid PrintTo(const A& a, std::ostream* os) {}\n}|namespace {\nvoid PrintTo(const B& b, std::ostream* os) {}\nbool operator==(const B&, const B&);\n}|0|check-levels: ok"
  "test programs|tests/core/b_test.cpp|namespace {\nint Count();\n}|namespace {\nint Count();\n}|1|check-levels: test_core: tests/core/a_test.cpp and tests/core/b_test.cpp both define the file-local name Count (one unity batch may hold both): rename one"
  "a brace that does not close|core/b.cpp|namespace {\nint Count() {\n}|int Other();|1|check-levels: core/a.cpp: its braces, comments or raw strings do not close where the local-name check reads them; make them plain or extend the check"
)
for c in "${locals[@]}"; do
  IFS='|' read -r name second text_a text_b want_rc want_out <<<"$c"
  t="$work/n"
  rm -rf "$t"; mkdir -p "$t/scripts" "$t/core/gui" "$t/tests/core" "$t/$(dirname "$second")"
  cp "$src/CMakeLists.txt" "$t/"
  echo 'mr_library(mr_core DEPS Qt6::Core EXCLUDE "/core/gui/")' >"$t/core/CMakeLists.txt"
  echo 'mr_test(test_core DEPS mr_core)' >"$t/tests/core/CMakeLists.txt"
  first=core/a.cpp
  [ "$name" = "test programs" ] && first=tests/core/a_test.cpp
  printf '%b\n' "$text_a" >"$t/$first"
  printf '%b\n' "$text_b" >"$t/$second"
  out=$(bash "$gate" "$t" 2>&1); rc=$?
  if [ "$rc" -ne "$want_rc" ] || ! grep -qxF -- "$want_out" <<<"$out"; then
    echo "FAIL: $name: exit $rc (want $want_rc), output:"; echo "$out"; fails=$((fails + 1))
  fi
done
# every name two files share is named, and a file of the real tree with its CRLF line ends reads alike
t="$work/n"; rm -rf "$t"; mkdir -p "$t/scripts" "$t/core"; cp "$src/CMakeLists.txt" "$t/"
echo 'mr_library(mr_core DEPS Qt6::Core)' >"$t/core/CMakeLists.txt"
printf 'int Outside();\r\nnamespace mr {\r\nnamespace {\r\nint A();\r\nint B() {\r\n  return 1;\r\n}\r\nconstexpr int kC = 1;\r\n}  // namespace\r\n}\r\n' >"$t/core/a.cpp"
sed 's/\r$//' "$t/core/a.cpp" >"$t/core/b.cpp"
out=$(bash "$gate" "$t" 2>&1); rc=$?
if [ "$rc" -ne 1 ] || [ "$(grep -c 'both define the file-local name mr::' <<<"$out")" -ne 3 ]; then
  echo "FAIL: three shared names, three lines: exit $rc: $out"; fails=$((fails + 1))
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
