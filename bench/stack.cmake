# The plug-in through the whole stack, module loading, heap use per tick and peak resident size,
# printed as one table by zr3_bench (scripts/bench.sh builds and runs it).
add_executable(zr3_bench
  ${CMAKE_CURRENT_SOURCE_DIR}/AllocationCounter.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/AlternatingTimer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BenchMain.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BenchTable.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/DirectTick.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/MemorySink.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PeakResidentSize.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PlainTraceTick.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/StackBench.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/TickRecorder.cpp)
target_link_libraries(zr3_bench PRIVATE zr3testsupport $<LINK_LIBRARY:WHOLE_ARCHIVE,zr3plugin> zr3_lon_bench zr3_command_path_bench zr3_profile_bench zr3_simulator_bench zr3_command_bench zr3_site_bench zr3_startup_bench
  benchmark::benchmark)
target_compile_definitions(zr3_bench PRIVATE
  ZR3_MODULE_PATH="$<TARGET_FILE:ZR3_6a>"
  ZR3_HOST_PATH="$<TARGET_FILE:zr3-host>"
  ZR3_BENCH_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
set_target_properties(zr3_bench PROPERTIES CXX_VISIBILITY_PRESET hidden)
add_dependencies(zr3_bench ZR3_6a zr3-host zr3-node)
