# An NV fetch through the connection the commands open; its row joins zr3_bench's table
# (stack.cmake links this in).
add_library(zr3_command_path_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/CommandPathBench.cpp)
target_link_libraries(zr3_command_path_bench PUBLIC zr3lonsim benchmark::benchmark)
