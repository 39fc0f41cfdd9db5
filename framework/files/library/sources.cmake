# Library files: added to framework_files by the file layer's CMakeLists.
target_sources(framework_files PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/lib_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_format.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_directory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_freelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_check.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_member_core.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_durability.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_repair.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_file_store.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_win32.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_cache.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_members.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_find.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lib_repair_file.cpp)
