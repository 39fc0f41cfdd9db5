# Cross-build for Windows with mingw-w64 (posix thread model, needed for std::thread/std::mutex),
# for the architecture in PL_MINGW_ARCH (i686 or x86_64), set by the toolchain file that includes
# this one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${PL_MINGW_ARCH})

set(CMAKE_C_COMPILER ${PL_MINGW_ARCH}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${PL_MINGW_ARCH}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${PL_MINGW_ARCH}-w64-mingw32-windres)
set(CMAKE_DLLTOOL ${PL_MINGW_ARCH}-w64-mingw32-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${PL_MINGW_ARCH}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Every Windows program runs under Wine of its architecture in the project's own prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run --arch ${PL_MINGW_ARCH})
