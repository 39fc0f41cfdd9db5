# Library files in the native build: their pure format layer joins the sanitizer unit-test runner
# with its own tests, and the library-image reader gets a libFuzzer target.
set(LIBRARY_DIR ${FILES_DIR}/library)
set(LIBRARY_PURE_SOURCES
    ${LIBRARY_DIR}/lib_store.cpp
    ${LIBRARY_DIR}/lib_format.cpp
    ${LIBRARY_DIR}/lib_directory.cpp
    ${LIBRARY_DIR}/lib_freelist.cpp
    ${LIBRARY_DIR}/lib_check.cpp
    ${LIBRARY_DIR}/lib_member_core.cpp
    ${LIBRARY_DIR}/lib_durability.cpp
    ${LIBRARY_DIR}/lib_repair.cpp)

if(TARGET files_pure_native)
    target_sources(files_pure_native PRIVATE ${FILES_TESTS_DIR}/library_format_test.cpp
                   ${LIBRARY_PURE_SOURCES})
endif()

files_fuzz_target(fuzz_library_reader fuzz_library_reader.cpp ${LIBRARY_PURE_SOURCES})
target_include_directories(fuzz_library_reader PRIVATE ${LIBRARY_DIR})
