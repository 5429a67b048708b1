# zr3-host's start as a process, against /bin/true; its rows join zr3_bench's table (stack.cmake
# links this in).
add_library(zr3_startup_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/StartupBench.cpp)
target_link_libraries(zr3_startup_bench PUBLIC zr3lonsim zr3lon benchmark::benchmark)
target_compile_definitions(zr3_startup_bench PRIVATE
  ZR3_MODULE_PATH="$<TARGET_FILE:ZR3_6a>"
  ZR3_HOST_PATH="$<TARGET_FILE:zr3-host>"
  ZR3_NODE_PATH="$<TARGET_FILE:zr3-node>")
