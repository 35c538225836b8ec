# The progress store on SQLite: static library cuaderno_store.
include_guard(GLOBAL)

if(NOT TARGET Qt6::Core)
    find_package(Qt6 REQUIRED COMPONENTS Core)
endif()
if(NOT TARGET SQLite::SQLite3)
    find_package(SQLite3 REQUIRED)
endif()

get_filename_component(CUADERNO_STORE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

add_library(cuaderno_store STATIC "${CUADERNO_STORE_ROOT}/app/sqlite_store.cpp")
target_include_directories(cuaderno_store PUBLIC "${CUADERNO_STORE_ROOT}")
target_compile_features(cuaderno_store PUBLIC cxx_std_20)
target_compile_options(cuaderno_store PRIVATE $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra>)
target_link_libraries(cuaderno_store PUBLIC Qt6::Core SQLite::SQLite3)

# The ProgressStore interface belongs to the engine library when the build has one; only
# once the whole source tree is read is it known whether it does.
function(cuaderno_store_attach_interface root)
    if(TARGET cuaderno_engine)
        target_link_libraries(cuaderno_store PUBLIC cuaderno_engine)
    else()
        target_sources(cuaderno_store PRIVATE "${root}/engine/progress_store.cpp")
    endif()
endfunction()
cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
        CALL cuaderno_store_attach_interface [[${CUADERNO_STORE_ROOT}]])")
