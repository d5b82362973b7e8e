# Read by ctest when it starts (a test include file of the folder): registers the tests of one
# GoogleTest program, MR_TEST_EXE, run in MR_TEST_DIR.
# By default every test case is a test of its own ("Suite.Case"), so that `ctest -R` picks single
# cases. With MR_TEST_BY_SUITE set in the environment to a folder (scripts/test sets it), every
# suite is one test ("program:Suite"), run in one process: a third less time than a program start
# and a window system per case. Each suite then writes its cases' results as XML into that folder,
# from which scripts/test counts the cases that passed and failed.
if(NOT EXISTS "${MR_TEST_EXE}")
  add_test(${MR_TEST_NAME}_NOT_BUILT ${MR_TEST_NAME}_NOT_BUILT)
  return()
endif()
set(cases "${MR_TEST_DIR}/${MR_TEST_NAME}_cases.txt")
if(NOT EXISTS "${cases}" OR NOT "${cases}" IS_NEWER_THAN "${MR_TEST_EXE}")
  execute_process(COMMAND "${MR_TEST_EXE}" --gtest_list_tests WORKING_DIRECTORY "${MR_TEST_DIR}"
                  OUTPUT_VARIABLE listed RESULT_VARIABLE rc TIMEOUT 60)
  if(NOT rc EQUAL 0)
    # A program that cannot list its cases fails as one test.
    add_test(${MR_TEST_NAME}_NOT_LISTED "${MR_TEST_EXE}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${cases}" "${listed}")
endif()
file(STRINGS "${cases}" lines)
set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
set(results "$ENV{MR_TEST_BY_SUITE}")
set(suite "")
# Each test keeps its temporary files in a folder of its own, below `root`: the programs look
# for other workspaces (and their save journals) around the files they write, two folders up
# and two down from there, and a shared /tmp, or folders side by side, would put every other
# test's (and the machine's) workspaces in that reach. The folder is two below a folder of its
# own, so that the reach of what a test makes in it ends within that one.
function(mr_test_tmpdir out root key)
  string(MD5 hash "${key}")
  string(SUBSTRING "${hash}" 0 8 hash)
  file(MAKE_DIRECTORY "${root}/${hash}/t")
  set(${out} "${root}/${hash}/t" PARENT_SCOPE)
endfunction()
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    if(results)
      set(name "${MR_TEST_NAME}:${suite}")
      # A suite of parameters is named "Values/Suite": its file name takes "_" for "/".
      string(REPLACE "/" "_" file "${MR_TEST_NAME}.${suite}")
      add_test("${name}" "${MR_TEST_EXE}" "--gtest_filter=${suite}.*"
               "--gtest_output=xml:${results}/${file}.xml")
      mr_test_tmpdir(tmpdir "${results}/t" "${file}")
      set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${MR_TEST_DIR}"
                           ENVIRONMENT "${env};TMPDIR=${tmpdir}")
    endif()
  elseif(NOT results AND suite AND line MATCHES "^  ([^ ]+)")
    set(name "${suite}.${CMAKE_MATCH_1}")
    add_test("${name}" "${MR_TEST_EXE}" "--gtest_filter=${name}" --gtest_also_run_disabled_tests)
    mr_test_tmpdir(tmpdir "${MR_TEST_DIR}/tmp" "${MR_TEST_NAME}.${name}")
    set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${MR_TEST_DIR}" ENVIRONMENT "${env};TMPDIR=${tmpdir}"
                         SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
endforeach()
