# Installs the build into a fresh prefix and checks that the program, its recordings,
# its desktop entry and its icon land where the XDG conventions say, and that the
# installed program starts, finds its sound module and its recordings and ends by itself.
# cmake -DBUILD=<build folder> -DWORK=<scratch folder> -P install_check.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(path bin/cuaderno share/cuaderno/media/PASSAR.wav share/applications/cuaderno.desktop
             share/icons/hicolor/scalable/apps/cuaderno.svg)
    if(NOT EXISTS ${prefix}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

file(READ ${prefix}/share/applications/cuaderno.desktop entry)
string(FIND "${entry}" "[Desktop Entry]\n" at)
if(NOT at EQUAL 0)
    message(FATAL_ERROR "the desktop entry does not start with its group")
endif()
foreach(line "Type=Application" "Name=Cuaderno" "Exec=cuaderno" "Icon=cuaderno")
    string(FIND "${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the desktop entry lacks the line ${line}")
    endif()
endforeach()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_DATA_HOME=${WORK}/data
            ${prefix}/bin/cuaderno --measure-startup
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the installed program failed (${status}): ${err}")
endif()
if(err MATCHES "sound could not be loaded")
    message(FATAL_ERROR "the installed program misses its sound module: ${err}")
endif()
if(err MATCHES "cannot be played")
    message(FATAL_ERROR "the installed program misses its recordings: ${err}")
endif()
file(REMOVE_RECURSE ${WORK})
