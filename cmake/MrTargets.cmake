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
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  _mr_uses_widgets(widgets ${A_DEPS})
  if(widgets)
    set_property(GLOBAL APPEND PROPERTY MR_WIDGET_LIBRARIES ${name})
    _mr_shared_pch(${name} widgets)
  else()
    _mr_shared_pch(${name} core)
  endif()
endfunction()

# mr_test(<name> [DEPS <targets...>]): one GoogleTest program from every .cpp in the calling folder.
function(mr_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE MR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MR_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data" MR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  _mr_uses_widgets(widgets ${A_DEPS})
  if(widgets)
    _mr_shared_pch(${name} test_widgets)
  else()
    _mr_shared_pch(${name} test_core)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# mr_program(<name> SOURCES <files> DEPS <targets>)
function(mr_program name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()

# mr_bench(<name> SOURCES <files> DEPS <targets>): a benchmark program into build/bench/ (never a test).
function(mr_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  if(TARGET benchmark::benchmark)
    target_link_libraries(${name} PRIVATE benchmark::benchmark)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
