# A building of 1,000 simulated rooms commissioned from a plan and given a profile by zr3-host
# processes; its rows join zr3_bench's table (stack.cmake links this in).
add_library(zr3_site_bench OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/SiteBench.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ChildProcess.cpp)
target_link_libraries(zr3_site_bench PUBLIC zr3lonsim zr3hostlib benchmark::benchmark)
target_compile_definitions(zr3_site_bench PRIVATE
  ZR3_MODULE_PATH="$<TARGET_FILE:ZR3_6a>"
  ZR3_HOST_PATH="$<TARGET_FILE:zr3-host>")
