# zakaran_add_tests(TARGET [TIMEOUT s] [CLI patterns...] [FAULT patterns...] [SLOW patterns...])
#
# Registers a GoogleTest executable's tests with CTest, each under one label:
#   unit   in-process tests that take well under a second (ctest -L unit: the fast part)
#   cli    tests that run the real programs on job folders
#   fault  faults, hostile inputs, fuzz findings and the file writer's destinations
#   slow   tests of several seconds, of any of those kinds (ctest -LE slow leaves them out)
# Patterns are GoogleTest filters ("Suite.*", "Suite.Name"); SLOW names tests
# by their whole name and wins over CLI and FAULT. A test matched by none is a
# unit test.
function(zakaran_add_tests target)
  cmake_parse_arguments(Z "" "TIMEOUT" "CLI;FAULT;SLOW" ${ARGN})
  if(NOT Z_TIMEOUT)
    set(Z_TIMEOUT 120)
  endif()
  string(REPLACE ";" ":" cli "${Z_CLI}")
  string(REPLACE ";" ":" fault "${Z_FAULT}")
  string(REPLACE ";" ":" slow "${Z_SLOW}")
  # One discovery per label; each filter names its tests (an empty filter
  # would take them all, so a label without patterns is left out).
  set(others "")
  foreach(label cli fault slow)
    if(NOT ${label})
      continue()
    endif()
    set(filter "${${label}}")
    if(NOT label STREQUAL "slow" AND slow)
      string(APPEND filter "-${slow}")
    endif()
    gtest_discover_tests(${target} TEST_FILTER "${filter}" DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${Z_TIMEOUT} LABELS ${label})
    if(others)
      string(APPEND others ":")
    endif()
    string(APPEND others "${${label}}")
  endforeach()
  gtest_discover_tests(${target} TEST_FILTER "-${others}" DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT ${Z_TIMEOUT} LABELS unit)
endfunction()
