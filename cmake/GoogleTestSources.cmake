# Where GoogleTest's sources are, for the cross build's tests and the native build (tests/native):
# Debian's googletest package puts them in /usr/src/googletest (scripts/bootstrap installs it);
# -DPL_GOOGLETEST_SOURCE_DIR=DIR names another copy. Defines the targets GTest::gtest and
# GTest::gtest_main, built only for the programs that link them.
set(PL_GOOGLETEST_SOURCE_DIR /usr/src/googletest
    CACHE PATH "GoogleTest's source folder (the one with GoogleTest's top CMakeLists.txt)")
if(NOT EXISTS ${PL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt
   OR NOT EXISTS ${PL_GOOGLETEST_SOURCE_DIR}/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest's sources are not in PL_GOOGLETEST_SOURCE_DIR "
                        "(${PL_GOOGLETEST_SOURCE_DIR}): install Debian's package googletest "
                        "(scripts/bootstrap does), configure with "
                        "-DPL_GOOGLETEST_SOURCE_DIR=<GoogleTest's source folder>, or build without "
                        "tests (-DPL_BUILD_TESTS=OFF; not for tests/native)")
endif()
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${PL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
