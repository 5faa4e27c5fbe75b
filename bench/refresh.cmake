# bench_refresh: full and automatic refresh against the in-process simulated device.
add_executable(bench_refresh ${CMAKE_CURRENT_LIST_DIR}/refresh_bench.cpp)
target_link_libraries(bench_refresh PRIVATE brelin_gui brelin_sim)
