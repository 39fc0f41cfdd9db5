# Library files in the native build: their pure format layer joins the sanitizer unit-test runner
# with its own tests, and the library-image reader gets a libFuzzer target. The source list is
# the one framework_files uses (framework/files/library/sources.cmake, read by CMakeLists.txt).
if(TARGET files_pure_native)
    target_sources(files_pure_native PRIVATE ${FILES_TESTS_DIR}/library_format_test.cpp
                   ${PL_LIBRARY_PURE_SOURCES})
endif()

files_fuzz_target(fuzz_library_reader fuzz_library_reader.cpp ${PL_LIBRARY_PURE_SOURCES})
target_include_directories(fuzz_library_reader PRIVATE ${PL_LIBRARY_DIR})
