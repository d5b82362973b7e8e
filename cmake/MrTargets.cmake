# Precompiled headers. Every library and test that includes Qt reuses one of four shared
# precompiled headers (Qt Core or Qt Widgets, each with or without GoogleTest), built once by a small
# host target, so a library's files do not parse the Qt headers each again. GCC accepts a shared one
# only when the compile flags that matter agree (-Winvalid-pch says when it does not).
set(MR_PCH_CORE
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList>
  <QtCore/QHash> <QtCore/QMap> <QtCore/QSet> <QtCore/QVariant> <QtCore/QDir> <QtCore/QFile>
  <QtCore/QFileInfo>
  <algorithm> <cstdint> <functional> <map> <memory> <optional> <set> <string> <utility> <vector>)
set(MR_PCH_WIDGETS ${MR_PCH_CORE}
  <QtGui/QKeyEvent> <QtWidgets/QApplication> <QtWidgets/QBoxLayout> <QtWidgets/QCheckBox>
  <QtWidgets/QComboBox> <QtWidgets/QDialog> <QtWidgets/QGridLayout> <QtWidgets/QHeaderView>
  <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPushButton>
  <QtWidgets/QTreeView> <QtWidgets/QWidget>)
set(MR_PCH_TEST <gtest/gtest.h> <QtCore/QTemporaryDir>)

# mr_write_if_changed(<file> <text>): writes <file> only when its text differs, so that a configure
# run that changes nothing leaves it (and what compiles it) untouched.
function(mr_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

# True in <out> when one of the targets in <deps> is Qt Widgets or one of our widget libraries.
function(_mr_uses_widgets out)
  get_property(widget_libs GLOBAL PROPERTY MR_WIDGET_LIBRARIES)
  foreach(dep IN LISTS ARGN)
    if(dep STREQUAL "Qt6::Widgets" OR dep IN_LIST widget_libs)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# _mr_shared_pch(<target> <kind>): <target> reuses the precompiled header of <kind> (core, widgets,
# test_core or test_widgets); the host target of a kind is made on first use.
function(_mr_shared_pch target kind)
  if(NOT MR_PCH)
    return()
  endif()
  set(host mr_pch_${kind})
  if(NOT TARGET ${host})
    set(src ${CMAKE_BINARY_DIR}/generated/mr_pch_host.cpp)
    if(NOT EXISTS ${src})
      file(WRITE ${src} "// Compiles the shared precompiled headers.\n")
    endif()
    add_library(${host} OBJECT ${src})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF)
    if(kind MATCHES "widgets")
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
      set(headers ${MR_PCH_WIDGETS})
    else()
      target_link_libraries(${host} PRIVATE Qt6::Core)
      set(headers ${MR_PCH_CORE})
    endif()
    if(kind MATCHES "^test")
      target_link_libraries(${host} PRIVATE GTest::gtest)
      list(APPEND headers ${MR_PCH_TEST})
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# _mr_moc_only_where_needed(<target> <files...>): automoc stays on only for a target whose files
# declare a meta-object (Q_OBJECT, Q_GADGET, Q_NAMESPACE); for the others its scan and its empty
# mocs_compilation.cpp (compiled with the precompiled header) are a build step each for nothing.
function(_mr_moc_only_where_needed target)
  foreach(f IN LISTS ARGN)
    if(f MATCHES "\\.(cpp|h)$")
      file(STRINGS ${f} meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(meta)
        return()
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# mr_library(<name> [DEPS <targets...>] [DIR <folder>] [EXCLUDE <regex...>])
# A static library from every .cpp below the calling folder (recursively), with the shared
# precompiled header of Qt Widgets when it links widgets (directly or through one of our widget
# libraries), else that of Qt Core. QT_PCH and WIDGETS_PCH are accepted and no longer needed.
function(mr_library name)
  cmake_parse_arguments(A "QT_PCH;WIDGETS_PCH" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT A_DIR)
    set(A_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp ${A_DIR}/*.h ${A_DIR}/*.qrc)
  foreach(ex IN LISTS A_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # Nothing to compile yet: an interface library keeps dependants linking.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  _mr_moc_only_where_needed(${name} ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  _mr_uses_widgets(widgets ${A_DEPS})
  if(widgets)
    set_property(GLOBAL APPEND PROPERTY MR_WIDGET_LIBRARIES ${name})
    _mr_shared_pch(${name} widgets)
  else()
    _mr_shared_pch(${name} core)
  endif()
  set(headers ${srcs})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  _mr_header_check(${name} ${headers})
endfunction()

# _mr_header_check(<library> <headers...>): with MR_HEADER_CHECK, every header of the library
# (with "#pragma once") is compiled on its own, outside any unity batch, so that a header that
# leans on what an earlier include of a batch declared fails the build. The headers are only
# recorded here; mr_header_checks() makes the files once every library is known.
function(_mr_header_check name)
  if(NOT MR_HEADER_CHECK OR NOT ARGN)
    return()
  endif()
  foreach(h IN LISTS ARGN)
    # Tables read with a macro defined (no include guard) are parts of their includer.
    file(STRINGS ${h} guard REGEX "^#pragma once" LIMIT_COUNT 1)
    if(NOT guard)
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${h})
    set_property(GLOBAL APPEND PROPERTY MR_CHECKED_HEADERS ${rel})
    set_property(GLOBAL PROPERTY MR_CHECK_LIBRARY_${rel} ${name})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY MR_CHECKED_LIBRARIES ${name})
endfunction()

# _mr_header_closure(<header>): the checked headers <header> includes, directly or through the
# headers it includes, into the global property MR_CLOSURE_<header> (the direct ones are in the
# caller's includes_<header>).
function(_mr_header_closure h)
  get_property(known GLOBAL PROPERTY MR_CLOSURE_${h} SET)
  if(known)
    return()
  endif()
  # Set before the walk, so that two headers including each other end it.
  set_property(GLOBAL PROPERTY MR_CLOSURE_${h} "")
  set(closure)
  foreach(inc IN LISTS includes_${h})
    _mr_header_closure(${inc})
    get_property(below GLOBAL PROPERTY MR_CLOSURE_${inc})
    list(APPEND closure ${inc} ${below})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  list(REMOVE_ITEM closure ${h})
  set_property(GLOBAL PROPERTY MR_CLOSURE_${h} "${closure}")
endfunction()

# _mr_first_include(<out> <file>): the header <file> includes first, in quotes, when that include
# is its first preprocessor line (nothing defined or tested before it), else empty.
function(_mr_first_include out file)
  file(STRINGS ${file} lines REGEX "^[ \t]*#" LIMIT_COUNT 1)
  set(${out} "" PARENT_SCOPE)
  if(lines MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  endif()
endfunction()

# _mr_unity_proofs(<out>): the library headers that a unity batch of their own library already
# compiles on their own: a batch starts with the precompiled header and its first file, and when
# that file's first preprocessor line includes a header, the header is compiled exactly as its
# check would compile it. The batches are those CMake makes: the target's files that join a batch,
# in their order, BATCH_SIZE at a time. <out> gets "header|source|library" lines; the test
# header_check_proofs holds them against the batches CMake wrote.
function(_mr_unity_proofs out)
  set(proofs)
  get_property(libraries GLOBAL PROPERTY MR_CHECKED_LIBRARIES)
  foreach(lib IN LISTS libraries)
    get_target_property(unity ${lib} UNITY_BUILD)
    get_target_property(size ${lib} UNITY_BUILD_BATCH_SIZE)
    get_target_property(mode ${lib} UNITY_BUILD_MODE)
    if(NOT unity OR NOT size OR (mode AND NOT mode STREQUAL "BATCH"))
      continue()
    endif()
    get_target_property(dir ${lib} SOURCE_DIR)
    get_target_property(srcs ${lib} SOURCES)
    set(n 0)
    foreach(src IN LISTS srcs)
      if(NOT src MATCHES "\\.cpp$")
        continue()
      endif()
      set(joins TRUE)
      foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
              COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_property(value SOURCE ${src} DIRECTORY ${dir} PROPERTY ${prop})
        if(value)
          set(joins FALSE)
        endif()
      endforeach()
      if(NOT joins)
        continue()
      endif()
      math(EXPR slot "${n} % ${size}")
      math(EXPR n "${n} + 1")
      # A generated file (its text is written at build time) proves nothing here.
      get_property(generated SOURCE ${src} DIRECTORY ${dir} PROPERTY GENERATED)
      if(NOT slot EQUAL 0 OR generated OR NOT EXISTS ${src})
        continue()
      endif()
      _mr_first_include(first ${src})
      get_property(owner GLOBAL PROPERTY MR_CHECK_LIBRARY_${first})
      if(first AND owner STREQUAL lib)
        list(APPEND proofs "${first}|${src}|${lib}")
      endif()
    endforeach()
  endforeach()
  set(${out} ${proofs} PARENT_SCOPE)
endfunction()

# mr_header_checks(): the header check's files, one per chain of headers. Loading the precompiled
# header costs more than most headers themselves, so headers share a file where that proves as
# much as a file each: in "#include A / #include B", B is checked as on its own when B includes A,
# directly or through the headers it includes (A's declarations are then B's own), and A comes
# first, so it is checked on its own. Each header is put after one header of those it includes
# that no other header follows yet (headers that include fewer first, each after the one of its
# choices that includes fewest: nearly as few files as the best cover), among the headers of
# libraries with the same precompiled header. A header that the first file of a unity batch of its
# library includes first needs no file (_mr_unity_proofs). A chain's file belongs to the header
# check of its last header's library, which links every library the chain needs.
function(mr_header_checks)
  get_property(headers GLOBAL PROPERTY MR_CHECKED_HEADERS)
  if(NOT headers)
    return()
  endif()
  list(SORT headers)
  foreach(h IN LISTS headers)
    set(checked_${h} TRUE)
  endforeach()
  foreach(h IN LISTS headers)
    file(STRINGS ${CMAKE_SOURCE_DIR}/${h} lines REGEX "^#include \"")
    set(includes_${h})
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" inc "${line}")
      if(checked_${inc} AND NOT inc STREQUAL h)
        list(APPEND includes_${h} ${inc})
      endif()
    endforeach()
  endforeach()
  _mr_unity_proofs(proofs)
  set(proof_text "")
  foreach(p IN LISTS proofs)
    string(REPLACE "|" ";" pair "${p}")
    list(GET pair 0 h)
    set(proven_${h} TRUE)
    string(APPEND proof_text "${p}\n")
  endforeach()
  mr_write_if_changed(${CMAKE_BINARY_DIR}/header_check/unity_proofs.txt "${proof_text}")
  # The headers still to check, by how many checked headers each includes.
  set(sizes)
  foreach(h IN LISTS headers)
    _mr_header_closure(${h})
    get_property(closure_${h} GLOBAL PROPERTY MR_CLOSURE_${h})
    get_property(lib GLOBAL PROPERTY MR_CHECK_LIBRARY_${h})
    get_target_property(pch_${h} ${lib} PRECOMPILE_HEADERS_REUSE_FROM)
    if(NOT pch_${h})
      set(pch_${h} "")
    endif()
    list(LENGTH closure_${h} size_${h})
    if(NOT proven_${h})
      list(APPEND by_size_${size_${h}} ${h})
      list(APPEND sizes ${size_${h}})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES sizes)
  list(SORT sizes COMPARE NATURAL)
  set(todo)
  foreach(s IN LISTS sizes)
    list(APPEND todo ${by_size_${s}})
  endforeach()
  foreach(h IN LISTS todo)
    set(pick "")
    foreach(inc IN LISTS closure_${h})
      # A chain compiles with the precompiled header of its libraries' kind (Qt Core or Widgets),
      # so that no header is checked with more of Qt than its own library has.
      if(proven_${inc} OR DEFINED next_${inc} OR NOT pch_${inc} STREQUAL pch_${h})
        continue()
      endif()
      if(pick STREQUAL "" OR size_${inc} LESS size_${pick})
        set(pick ${inc})
      endif()
    endforeach()
    if(NOT pick STREQUAL "")
      set(next_${pick} ${h})
      set(before_${h} ${pick})
    endif()
  endforeach()
  set(libraries)
  foreach(h IN LISTS todo)
    if(DEFINED before_${h})
      continue()
    endif()
    # h starts a chain: follow it to its last header.
    set(chain ${h})
    set(last ${h})
    while(DEFINED next_${last})
      set(last ${next_${last}})
      list(APPEND chain ${last})
    endwhile()
    get_property(lib GLOBAL PROPERTY MR_CHECK_LIBRARY_${last})
    set(text "")
    set(needs)
    foreach(c IN LISTS chain)
      string(APPEND text "#include \"${c}\"\n")
      get_property(l GLOBAL PROPERTY MR_CHECK_LIBRARY_${c})
      list(APPEND needs ${l})
    endforeach()
    string(MAKE_C_IDENTIFIER ${last} id)
    set(src ${CMAKE_BINARY_DIR}/header_check/${id}.cpp)
    mr_write_if_changed(${src} "${text}")
    list(APPEND sources_${lib} ${src})
    list(APPEND needs_${lib} ${needs})
    list(APPEND libraries ${lib})
  endforeach()
  list(REMOVE_DUPLICATES libraries)
  # Built by name (the target "header_checks", which scripts/check builds), not by the test build's
  # default: a file each, compiled alone, they cost a third of a clean build's CPU.
  add_custom_target(header_checks)
  foreach(name IN LISTS libraries)
    add_library(${name}_header_check OBJECT EXCLUDE_FROM_ALL ${sources_${name}})
    add_dependencies(header_checks ${name}_header_check)
    set_target_properties(${name}_header_check PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    target_link_libraries(${name}_header_check PRIVATE ${name})
    # The generated headers (moc and ui output) of every library a chain reaches come with their
    # build order.
    list(REMOVE_DUPLICATES needs_${name})
    add_dependencies(${name}_header_check ${needs_${name}})
    get_target_property(pch ${name} PRECOMPILE_HEADERS_REUSE_FROM)
    if(pch)
      target_precompile_headers(${name}_header_check REUSE_FROM ${pch})
    endif()
  endforeach()
endfunction()

# mr_test(<name> [DEPS <targets...>]): one GoogleTest program from every .cpp in the calling folder.
function(mr_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  # automoc also reads the headers beside the sources
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  _mr_moc_only_where_needed(${name} ${srcs} ${headers})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE MR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MR_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data" MR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  _mr_uses_widgets(widgets ${A_DEPS})
  if(widgets)
    _mr_shared_pch(${name} test_widgets)
  else()
    _mr_shared_pch(${name} test_core)
  endif()
  # The cases are registered when ctest starts (see MrGTestCases.cmake: one test per case, or per
  # suite for scripts/test).
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_ctest.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
       "set(MR_TEST_NAME [==[${name}]==])\nset(MR_TEST_EXE [==[$<TARGET_FILE:${name}>]==])\nset(MR_TEST_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\ninclude([==[${CMAKE_SOURCE_DIR}/cmake/MrGTestCases.cmake]==])\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# mr_program(<name> SOURCES <files> DEPS <targets>)
function(mr_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  _mr_moc_only_where_needed(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# mr_bench(<name> SOURCES <files> DEPS <targets>): a benchmark program into build/bench/ (never a
# test), one of the target "benchmarks".
function(mr_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY MR_BENCHMARKS ${name})
  _mr_moc_only_where_needed(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
