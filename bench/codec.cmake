add_executable(codec_bench ${CMAKE_CURRENT_SOURCE_DIR}/CodecBench.cpp)
target_link_libraries(codec_bench PRIVATE zr3codec benchmark::benchmark)
