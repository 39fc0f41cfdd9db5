# Package file of PL2DLL: find_package(PL2DLL) gives the imported target PL2DLL::PL2DLL (the DLL,
# its import library and the header pl2dll.h) of the project's own architecture: the 32-bit
# library from bin/ and lib/, the 64-bit one from bin64/ and lib64/.
get_filename_component(_pl2dll_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(_pl2dll_bits 64)
    set(_pl2dll_bin bin64)
    set(_pl2dll_lib lib64)
else()
    set(_pl2dll_bits 32)
    set(_pl2dll_bin bin)
    set(_pl2dll_lib lib)
endif()
if(NOT EXISTS "${_pl2dll_prefix}/${_pl2dll_bin}/PL2DLL.dll" OR
   NOT EXISTS "${_pl2dll_prefix}/${_pl2dll_lib}/libPL2DLL.a")
    set(PL2DLL_FOUND FALSE)
    set(PL2DLL_NOT_FOUND_MESSAGE
        "the ${_pl2dll_bits}-bit PL2DLL is not installed in ${_pl2dll_prefix} (${_pl2dll_bin}/PL2DLL.dll, ${_pl2dll_lib}/libPL2DLL.a)")
elseif(NOT TARGET PL2DLL::PL2DLL)
    add_library(PL2DLL::PL2DLL SHARED IMPORTED)
    set_target_properties(PL2DLL::PL2DLL PROPERTIES
        IMPORTED_LOCATION "${_pl2dll_prefix}/${_pl2dll_bin}/PL2DLL.dll"
        IMPORTED_IMPLIB "${_pl2dll_prefix}/${_pl2dll_lib}/libPL2DLL.a"
        INTERFACE_INCLUDE_DIRECTORIES "${_pl2dll_prefix}/include")
endif()
unset(_pl2dll_prefix)
unset(_pl2dll_bits)
unset(_pl2dll_bin)
unset(_pl2dll_lib)
