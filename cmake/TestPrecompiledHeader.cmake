# Every test program includes GoogleTest and GoogleMock, whose headers take most of the time of
# compiling a small test source. They are compiled once, into a precompiled header that the test
# programs reuse (zr3_add_gtest_suites sees to it). GCC uses a precompiled header only where it
# was made with the same code model, so the object that carries it is built as the test programs
# are (position-independent executable code); a program built otherwise (one that links Qt is
# position-independent code) sets DISABLE_PRECOMPILE_HEADERS.
add_library(zr3testpch OBJECT ${CMAKE_CURRENT_LIST_DIR}/TestPrecompiledHeader.cpp)
set_target_properties(zr3testpch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
target_compile_options(zr3testpch PRIVATE -fPIE)
target_link_libraries(zr3testpch PRIVATE GTest::gmock)
target_precompile_headers(zr3testpch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
