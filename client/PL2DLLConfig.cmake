# Package file of PL2DLL: find_package(PL2DLL) gives the imported target PL2DLL::PL2DLL (the DLL,
# its import library with the decorated names, and the header pl2dll.h).
get_filename_component(_pl2dll_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET PL2DLL::PL2DLL)
    add_library(PL2DLL::PL2DLL SHARED IMPORTED)
    set_target_properties(PL2DLL::PL2DLL PROPERTIES
        IMPORTED_LOCATION "${_pl2dll_prefix}/bin/PL2DLL.dll"
        IMPORTED_IMPLIB "${_pl2dll_prefix}/lib/libPL2DLL.a"
        INTERFACE_INCLUDE_DIRECTORIES "${_pl2dll_prefix}/include")
endif()
unset(_pl2dll_prefix)
