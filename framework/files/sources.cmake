# The one list of the file subsystem's sources, for framework_files (CMakeLists.txt beside this
# file) and the native build of its pure parts (tests/native): the pure parts (no windows.h) and
# the Win32 parts of the file layer, and through library/sources.cmake those of the library files.
set(PL_FILES_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PL_FILES_PURE_SOURCES ${PL_FILES_DIR}/path_forms.cpp ${PL_FILES_DIR}/utf_convert.cpp)
set(PL_FILES_WIN32_SOURCES
    ${PL_FILES_DIR}/file_slots.cpp
    ${PL_FILES_DIR}/file_io.cpp
    ${PL_FILES_DIR}/file_status.cpp
    ${PL_FILES_DIR}/file_find.cpp
    ${PL_FILES_DIR}/text_files.cpp
    ${PL_FILES_DIR}/text_handles.cpp
    ${PL_FILES_DIR}/data_files.cpp
    ${PL_FILES_DIR}/palette_file.cpp)
# A file named here that is not there fails the configure, whichever build includes the list.
foreach(source IN LISTS PL_FILES_PURE_SOURCES PL_FILES_WIN32_SOURCES)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "file subsystem source missing: ${source} (named in ${CMAKE_CURRENT_LIST_FILE})")
    endif()
endforeach()
include(${PL_FILES_DIR}/library/sources.cmake)
