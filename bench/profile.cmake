# Profile apply over LON/IP on a simulated fleet; its row joins zr3_bench's table (stack.cmake
# links this in).
add_library(zr3_profile_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/ProfileBench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TenFieldProfile.cpp)
target_link_libraries(zr3_profile_bench PUBLIC zr3lonsim zr3hostlib benchmark::benchmark)
target_compile_definitions(zr3_profile_bench PRIVATE ZR3_MODULE_PATH="$<TARGET_FILE:ZR3_6a>"
  ZR3_HOST_PATH="$<TARGET_FILE:zr3-host>")
