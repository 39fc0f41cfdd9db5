# The plane geometry and the menu grammar in the native build: their unit tests under the
# sanitizers, and a libFuzzer target for the menu grammar, which reads definitions from outside.
set(GEOMETRY_DIR ${FRAMEWORK_DIR}/geometry)
set(MENU_DIR ${FRAMEWORK_DIR}/menus)
set(GEOMETRY_SOURCES ${GEOMETRY_DIR}/world_map.cpp ${GEOMETRY_DIR}/line_clip.cpp
    ${GEOMETRY_DIR}/arc_geometry.cpp ${MENU_DIR}/menu_grammar.cpp)

add_executable(drawing_pure_native ${FILES_TESTS_DIR}/drawing_pure_test.cpp ${GEOMETRY_SOURCES})
target_include_directories(drawing_pure_native PRIVATE ${GEOMETRY_DIR} ${MENU_DIR}
                           ${FRAMEWORK_DIR}/../platform/win32)
target_compile_options(drawing_pure_native PRIVATE ${PURE_WARNINGS} -fsanitize=address,undefined
                       -fno-sanitize-recover=all)
target_link_options(drawing_pure_native PRIVATE -fsanitize=address,undefined)
target_link_libraries(drawing_pure_native PRIVATE GTest::gtest_main)

files_fuzz_target(fuzz_menu_grammar fuzz_menu_grammar.cpp ${MENU_DIR}/menu_grammar.cpp)
target_include_directories(fuzz_menu_grammar PRIVATE ${MENU_DIR})
