# The pure pieces of drawing and of text menus in the native build (included by
# framework/files/native): their unit tests under the sanitizers, and a libFuzzer target for the
# menu grammar, which reads definitions from outside.
set(DRAWING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MENU_DIR ${CMAKE_CURRENT_LIST_DIR}/../runtime)
set(DRAWING_PURE_SOURCES ${DRAWING_DIR}/world_map.cpp ${DRAWING_DIR}/line_clip.cpp
    ${DRAWING_DIR}/arc_geometry.cpp ${MENU_DIR}/menu_text.cpp)

add_executable(drawing_pure_native ${FILES_TESTS_DIR}/drawing_pure_test.cpp ${DRAWING_PURE_SOURCES})
target_include_directories(drawing_pure_native PRIVATE ${DRAWING_DIR} ${MENU_DIR})
target_compile_options(drawing_pure_native PRIVATE ${PURE_WARNINGS} -fsanitize=address,undefined
                       -fno-sanitize-recover=all)
target_link_options(drawing_pure_native PRIVATE -fsanitize=address,undefined)
target_link_libraries(drawing_pure_native PRIVATE GTest::gtest_main)

files_fuzz_target(fuzz_menu_text ${DRAWING_DIR}/fuzz_menu_text.cpp ${MENU_DIR}/menu_text.cpp)
target_include_directories(fuzz_menu_text PRIVATE ${MENU_DIR})
