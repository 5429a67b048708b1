# Every test program includes GoogleTest and GoogleMock, whose headers take most of the time of
# compiling a small test source. They are compiled once, into a precompiled header that the test
# programs reuse (zr3_add_gtest_suites sees to it). A compiler uses a precompiled header only
# where it was made with the same code model and, for clang, the same default visibility, so there
# is one for the programs of each visibility, built as the test programs are (position-independent
# executable code); a program built otherwise (one that links Qt is position-independent code)
# sets DISABLE_PRECOMPILE_HEADERS.
foreach(visibility default hidden)
  add_library(zr3testpch_${visibility} OBJECT ${CMAKE_CURRENT_LIST_DIR}/TestPrecompiledHeader.cpp)
  set_target_properties(zr3testpch_${visibility} PROPERTIES POSITION_INDEPENDENT_CODE OFF
    CXX_VISIBILITY_PRESET ${visibility})
  target_compile_options(zr3testpch_${visibility} PRIVATE -fPIE)
  target_link_libraries(zr3testpch_${visibility} PRIVATE GTest::gmock)
  target_precompile_headers(zr3testpch_${visibility} PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endforeach()

# zr3_reuse_test_precompiled_header(TARGET): the test program takes the header of its visibility.
function(zr3_reuse_test_precompiled_header target)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(NOT visibility STREQUAL "hidden")
    set(visibility default)
  endif()
  target_precompile_headers(${target} REUSE_FROM zr3testpch_${visibility})
endfunction()
