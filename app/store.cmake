# The progress store on SQLite, used by the application and the scenario runner.
add_library(cuaderno_store STATIC ${CMAKE_CURRENT_LIST_DIR}/sqlite_store.cpp)
target_link_libraries(cuaderno_store PUBLIC cuaderno_engine SQLite::SQLite3)
