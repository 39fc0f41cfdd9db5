# The one list of the library files' sources, for framework_files (framework/files/CMakeLists.txt)
# and the native build of the pure layer (tests/native/library_targets.cmake). It only names them:
# the pure layer (no windows.h) and the Win32 layer on top of it.
set(PL_LIBRARY_DIR ${CMAKE_CURRENT_LIST_DIR})
set(PL_LIBRARY_PURE_SOURCES
    ${PL_LIBRARY_DIR}/lib_store.cpp
    ${PL_LIBRARY_DIR}/lib_format.cpp
    ${PL_LIBRARY_DIR}/lib_directory.cpp
    ${PL_LIBRARY_DIR}/lib_freelist.cpp
    ${PL_LIBRARY_DIR}/lib_check.cpp
    ${PL_LIBRARY_DIR}/lib_member_core.cpp
    ${PL_LIBRARY_DIR}/lib_durability.cpp
    ${PL_LIBRARY_DIR}/lib_repair.cpp)
set(PL_LIBRARY_WIN32_SOURCES
    ${PL_LIBRARY_DIR}/lib_file_store.cpp
    ${PL_LIBRARY_DIR}/lib_win32.cpp
    ${PL_LIBRARY_DIR}/lib_cache.cpp
    ${PL_LIBRARY_DIR}/lib_members.cpp
    ${PL_LIBRARY_DIR}/lib_find.cpp
    ${PL_LIBRARY_DIR}/lib_repair_file.cpp)
# A file named here that is not there fails the configure, whichever build includes the list.
foreach(source IN LISTS PL_LIBRARY_PURE_SOURCES PL_LIBRARY_WIN32_SOURCES)
    if(NOT EXISTS ${source})
        message(FATAL_ERROR "library source missing: ${source} (named in ${CMAKE_CURRENT_LIST_FILE})")
    endif()
endforeach()
