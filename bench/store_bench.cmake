# Benchmarks of the progress store: executable bench_store.
include_guard(GLOBAL)

include("${CMAKE_CURRENT_LIST_DIR}/../app/store.cmake")
if(NOT TARGET benchmark::benchmark)
    find_package(benchmark REQUIRED)
endif()

add_executable(bench_store "${CMAKE_CURRENT_LIST_DIR}/store_bench.cpp")
target_compile_options(bench_store PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
target_link_libraries(bench_store PRIVATE cuaderno_store benchmark::benchmark)
set_target_properties(bench_store PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
