# Writes CTEST_FILE: one add_test per suite that TEST_EXECUTABLE lists (see GTestSuites.cmake).
# Called after each build of the test program TEST_TARGET.
include(${TEST_PROPERTIES_FILE})
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${TEST_WORKING_DIR}
  TIMEOUT 60
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

# A suite line is the suite's name and a dot at the start of the line (typed suites add a
# comment); case lines are indented.
# Brackets (in the values of parameterised cases) would join list items; only names are needed.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "[" "<" listing "${listing}")
string(REPLACE "]" ">" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
# A suite named in TEST_SHARDED_SUITES runs in kShards ctest entries (GoogleTest's own sharding,
# which deals the suite's cases out in turn), so that one long suite does not hold up the end of
# a parallel run while the other tests are long done.
set(kShards 4)
set(suite_names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( |$)")
    list(APPEND suite_names ${CMAKE_MATCH_1})
  endif()
endforeach()

set(script "")
# add_suite_test(NAME SUITE [VARIABLE=VALUE...]): one ctest entry that runs the suite's cases,
# with these variables in its environment besides the suite's own.
macro(add_suite_test name suite)
  string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
  string(APPEND script "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==]")
  set(environment ${ARGN})
  set(property_name "")
  foreach(item IN LISTS TEST_PROPERTIES)
    if(property_name STREQUAL "ENVIRONMENT")
      list(APPEND environment ${item})
    elseif(NOT item STREQUAL "ENVIRONMENT")
      string(APPEND script " [==[${item}]==]")
    endif()
    set(property_name ${item})
  endforeach()
  if(environment)
    string(APPEND script " ENVIRONMENT [==[${environment}]==]")
  endif()
  string(APPEND script ")\n")
endmacro()

foreach(suite IN LISTS suite_names)
  set(shards 1)
  list(FIND TEST_SHARDED_SUITES ${suite} sharded)
  if(sharded GREATER -1)
    set(shards ${kShards})
  endif()
  if(shards EQUAL 1)
    add_suite_test("${TEST_TARGET}.${suite}" ${suite})
  else()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_suite_test("${TEST_TARGET}.${suite}/${number}of${shards}" ${suite}
        GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    endforeach()
  endif()
endforeach()
list(LENGTH suite_names suites)
if(suites EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests listed no suite:\n${listing}")
endif()
file(WRITE ${CTEST_FILE} "${script}")
