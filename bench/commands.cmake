# zr3-host's network commands in-process on loopback; their rows join zr3_bench's table
# (stack.cmake links this in).
add_library(zr3_command_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/NetworkCommandBench.cpp)
target_link_libraries(zr3_command_bench PUBLIC zr3lonsim zr3hostlib benchmark::benchmark)
target_compile_definitions(zr3_command_bench PRIVATE
  ZR3_MODULE_PATH="$<TARGET_FILE:ZR3_6a>"
  ZR3_HOST_PATH="$<TARGET_FILE:zr3-host>")
