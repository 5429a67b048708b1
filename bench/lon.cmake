# The LON/IP backend on loopback against bare UDP; its rows join zr3_bench's table
# (stack.cmake links this in).
add_library(zr3_lon_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/LonBench.cpp)
target_link_libraries(zr3_lon_bench PUBLIC zr3lonsim zr3testsupport benchmark::benchmark)
