# Sound on Qt Multimedia, for the application, its tests and the latency benchmark.
add_library(cuaderno_sound STATIC
    ${CMAKE_CURRENT_LIST_DIR}/qt_sound_system.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qt_sound_system.h
    ${CMAKE_CURRENT_LIST_DIR}/sound_feed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sound_feed.h)
target_link_libraries(cuaderno_sound PUBLIC cuaderno_engine Qt6::Multimedia)

# The application loads the same code as a module once its window is up, from
# <libdir>/cuaderno/ beside its bin/, in the build tree as when installed.
include(GNUInstallDirs)
set_target_properties(cuaderno_sound PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(cuaderno_sound_module MODULE ${CMAKE_CURRENT_LIST_DIR}/sound_module.cpp)
target_link_libraries(cuaderno_sound_module PRIVATE cuaderno_sound)
set_target_properties(cuaderno_sound_module PROPERTIES
    PREFIX "" OUTPUT_NAME cuaderno-sound
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR}/cuaderno)
install(TARGETS cuaderno_sound_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/cuaderno)
file(RELATIVE_PATH sound_module_from_bin /${CMAKE_INSTALL_BINDIR}
     /${CMAKE_INSTALL_LIBDIR}/cuaderno/cuaderno-sound${CMAKE_SHARED_MODULE_SUFFIX})

# The application plays the recordings that media/ makes, so they are built with it.
if(TARGET cuaderno)
    target_sources(cuaderno PRIVATE ${CMAKE_CURRENT_LIST_DIR}/sound_module_loader.cpp)
    target_compile_definitions(cuaderno PRIVATE
        CUADERNO_SOUND_MODULE="${sound_module_from_bin}")
    add_dependencies(cuaderno cuaderno_sound_module cuaderno_recordings)
endif()
