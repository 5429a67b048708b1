# The simulator's idle cost; its row joins zr3_bench's table (stack.cmake links this in).
add_library(zr3_simulator_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/SimulatorBench.cpp)
target_link_libraries(zr3_simulator_bench PUBLIC zr3lonsim benchmark::benchmark)
