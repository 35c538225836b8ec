# Tests of the progress store: executable store_test.
include_guard(GLOBAL)

include("${CMAKE_CURRENT_LIST_DIR}/../../app/store.cmake")
if(NOT TARGET GTest::gtest_main)
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

add_executable(store_test "${CMAKE_CURRENT_LIST_DIR}/store_test.cpp")
target_compile_options(store_test PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
target_link_libraries(store_test PRIVATE cuaderno_store GTest::gtest_main)
set_target_properties(store_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
gtest_discover_tests(store_test DISCOVERY_TIMEOUT 30)
