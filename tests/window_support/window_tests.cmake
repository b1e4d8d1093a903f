# Registering real-window tests with CTest.  Each test runs against a private
# Xvfb display (tests/with_xvfb.sh), with SDL's dummy audio driver and the
# leak checker told about the libraries' leaks that are not ours, and carries
# the label "window".
#
#   add_window_test(NAME name COMMAND command [args...]
#                   [ISOLATED] [TIMEOUT seconds] [ENVIRONMENT var=value...])
#
#     One test.  ISOLATED runs the command in a network namespace of its own
#     (isolated.sh), without network.  (The programs allow one running copy
#     per caption on a desktop, and each test's private display keeps tests
#     running side by side, and a game the developer has open, from counting
#     as each other's copy.)  Where the system grants no namespace, the
#     isolated tests take turns instead.  The X server stays outside, on a
#     display number no other server uses (xvfb.sh).  TIMEOUT is what the
#     test may take on an idle machine with the optimised build (default 60
#     seconds); CTest allows it that times the slowdowns below.
#
#   add_window_test_groups(PREFIX prefix TARGET gtest-target GROUPS group...
#                          [ISOLATED] [TIMEOUT seconds] [ENVIRONMENT var=value...])
#
#     One test PREFIX.GROUP for each group, which runs the test suites of
#     TARGET whose names start with GROUP, each group on a display of its own
#     so the groups run side by side; and PREFIX.EverySuiteInAGroup, which
#     fails when a suite of TARGET starts with none of the groups, since such
#     a suite would never run.

set(WINDOW_TEST_XVFB ${CMAKE_CURRENT_LIST_DIR}/../with_xvfb.sh)
# How many times slower than the optimised build this build runs, and the
# most a busy machine may slow the tests down: the tests' own waits (wait.h)
# stretch by the first and by the load up to the second, and their CTest
# limits by both.
if(SANITIZE)
  set(WINDOW_TEST_BUILD_SLOWDOWN 3)
else()
  set(WINDOW_TEST_BUILD_SLOWDOWN 1)
endif()
set(WINDOW_TEST_MOST_LOAD 4)
set(WINDOW_TEST_ISOLATED ${CMAKE_CURRENT_LIST_DIR}/isolated.sh)
set(WINDOW_TEST_ENVIRONMENT
  "SDL_AUDIODRIVER=dummy"
  "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
execute_process(COMMAND ${WINDOW_TEST_ISOLATED} --check RESULT_VARIABLE WINDOW_TEST_NO_NAMESPACE
                OUTPUT_QUIET ERROR_QUIET)

function(add_window_test)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "ISOLATED" "NAME;TIMEOUT" "COMMAND;ENVIRONMENT")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 60)
  endif()
  math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * ${WINDOW_TEST_BUILD_SLOWDOWN} * ${WINDOW_TEST_MOST_LOAD}")
  set(wrappers ${WINDOW_TEST_XVFB})
  if(ARG_ISOLATED)
    list(APPEND wrappers ${WINDOW_TEST_ISOLATED})
  endif()
  # The test's own settings last, so that they win.
  set(environment ${WINDOW_TEST_ENVIRONMENT} ${ARG_ENVIRONMENT})
  add_test(NAME ${ARG_NAME} COMMAND ${wrappers} ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES
    LABELS window
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${environment}")
  if(ARG_ISOLATED AND WINDOW_TEST_NO_NAMESPACE)
    set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK window_captions)
  endif()
endfunction()

function(add_window_test_groups)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "ISOLATED" "PREFIX;TARGET;TIMEOUT" "GROUPS;ENVIRONMENT")
  set(passed)
  if(ARG_ISOLATED)
    list(APPEND passed ISOLATED)
  endif()
  if(ARG_TIMEOUT)
    list(APPEND passed TIMEOUT ${ARG_TIMEOUT})
  endif()
  foreach(group ${ARG_GROUPS})
    add_window_test(NAME ${ARG_PREFIX}.${group}
                    COMMAND $<TARGET_FILE:${ARG_TARGET}> --gtest_filter=${group}*
                    ENVIRONMENT ${ARG_ENVIRONMENT}
                    ${passed})
  endforeach()

  list(JOIN ARG_GROUPS "|" pattern)
  add_test(NAME ${ARG_PREFIX}.EverySuiteInAGroup
           COMMAND sh -c "suites=$($<TARGET_FILE:${ARG_TARGET}> --gtest_list_tests | grep '^[A-Za-z].*[.]$') || exit 1; ! echo \"$suites\" | grep -Ev '^(${pattern})'")
endfunction()
