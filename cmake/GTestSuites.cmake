# zr3_add_gtest_suites(TARGET [SHARDED SUITE...] [PROPERTIES NAME VALUE...])
#
# Registers one test per GoogleTest suite of TARGET, named TARGET.Suite, which runs the suite's
# cases in one process (--gtest_filter=Suite.*). Starting a test program costs far more than most
# cases do, under the sanitizers above all, so one process per case would spend most of the run
# starting processes. The suites are listed after each build of TARGET, as gtest_discover_tests
# lists cases. A case that skips (GTEST_SKIP) says so in the suite's output, which ctest keeps in
# Testing/Temporary/LastTest.log; the suite passes when none of its cases fails.
#
# A long suite named after SHARDED runs as TARGET.Suite/1of4 ... 4of4, a quarter of its cases each.
#
# One case: TARGET --gtest_filter=Suite.Case, run from the build folder.
function(zr3_add_gtest_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SHARDED;PROPERTIES")
  zr3_reuse_test_precompiled_header(${target})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  # The properties go by file: a list does not pass through a custom command's arguments. The
  # file changes only when they do, and then the program is linked again, which lists its suites
  # again with them.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suite_properties.cmake)
  file(WRITE ${properties_file}.new "set(TEST_PROPERTIES [==[${arg_PROPERTIES}]==])\n"
    "set(TEST_SHARDED_SUITES [==[${arg_SHARDED}]==])\n")
  configure_file(${properties_file}.new ${properties_file} COPYONLY)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${properties_file})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D TEST_TARGET=${target}
      -D TEST_EXECUTABLE=$<TARGET_FILE:${target}>
      -D TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
      -D TEST_PROPERTIES_FILE=${properties_file}
      -D CTEST_FILE=${ctest_file}
      -P ${ZR3_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # Until the program is built, ctest shows one test that says so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test([==[${target}_NOT_BUILT]==] [==[${target}_NOT_BUILT]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

set(ZR3_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)
