# The evaluator in the native build: its unit tests under the sanitizers as a runner of their own,
# and a libFuzzer target.
set(EVAL_DIR ${FRAMEWORK_DIR}/eval)
set(EVAL_SOURCES ${EVAL_DIR}/eval.cpp ${EVAL_DIR}/eval_scanner.cpp ${EVAL_DIR}/fp_status.cpp)

add_executable(eval_native ${FILES_TESTS_DIR}/eval_test.cpp ${EVAL_SOURCES})
target_include_directories(eval_native PRIVATE ${EVAL_DIR})
target_compile_options(eval_native PRIVATE ${PURE_WARNINGS} -fsanitize=address,undefined
                       -fno-sanitize-recover=all)
target_link_options(eval_native PRIVATE -fsanitize=address,undefined)
target_link_libraries(eval_native PRIVATE GTest::gtest_main)

files_fuzz_target(fuzz_eval fuzz_eval.cpp ${EVAL_SOURCES})
target_include_directories(fuzz_eval PRIVATE ${EVAL_DIR})
