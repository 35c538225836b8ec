# Sound on Qt Multimedia, for the application, its tests and the latency benchmark.
add_library(cuaderno_sound STATIC
    ${CMAKE_CURRENT_LIST_DIR}/qt_sound_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_sound_system.h
    ${CMAKE_CURRENT_LIST_DIR}/sound_feed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_feed.h)
target_link_libraries(cuaderno_sound PUBLIC cuaderno_engine Qt6::Multimedia)

# The application plays the recordings that media/ makes, so they are built with it.
if(TARGET cuaderno)
    target_link_libraries(cuaderno PRIVATE cuaderno_sound)
    add_dependencies(cuaderno cuaderno_recordings)
endif()
