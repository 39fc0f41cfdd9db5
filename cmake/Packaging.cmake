# What users get: the install components the packages are made of, and CPack's installer (NSIS)
# and zip of PLUtil for this build's architecture (`cmake --build <build> --target package`, or
# scripts/package, which also makes the developer kit of both architectures). Included by the
# top CMakeLists.txt after every target exists; the version is the project's one version, set
# there.
#
# Components, none of them installed by a plain `cmake --install`:
#   PLUtil  PLUtil.exe, PL2DLL.dll, plcheck.exe and PLUtil's options files, side by side, with LICENSE and
#           THIRD-PARTY-NOTICES.txt: the installer and the zip.
#   SDK     for the developer kit, beside what the library installs by default (DLL, import
#           library, headers, CMake package): the reference server with plsrvctl, tracecon, plcheck and the
#           default error texts in server/<arch>/ with the kit's README of the server, the
#           mingw-w64 toolchain files in toolchain/, the example project
#           and the kit's README, LICENSE and THIRD-PARTY-NOTICES.txt, and the module-definition
#           file of the import library for other toolchains.

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PL_PACKAGE_ARCH x86_64)
    set(PL_PACKAGE_BITS 64)
else()
    set(PL_PACKAGE_ARCH i686)
    set(PL_PACKAGE_BITS 32)
endif()

# PLUtil as users run it: the program finds PL2DLL.dll and its options files beside itself.
install(TARGETS PLUtil PL2DLL plcheck RUNTIME DESTINATION . COMPONENT PLUtil EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/plutil.txt ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/plutil_en.txt
    DESTINATION . COMPONENT PLUtil EXCLUDE_FROM_ALL)
# The notices of the runtime libraries linked into every binary travel with the binaries.
set(PL_LICENCE_FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/THIRD-PARTY-NOTICES.txt)
install(FILES ${PL_LICENCE_FILES} DESTINATION . COMPONENT PLUtil EXCLUDE_FROM_ALL)

# The developer kit's part of this architecture, and the parts both architectures share.
install(TARGETS PLServer plsrvctl tracecon plcheck
    RUNTIME DESTINATION server/${PL_PACKAGE_ARCH} COMPONENT SDK EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/server/texts/PLORIN.TXT ${CMAKE_SOURCE_DIR}/server/texts/PLORIN_en.TXT
    DESTINATION server/${PL_PACKAGE_ARCH} COMPONENT SDK EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/examples/app/CMakeLists.txt ${CMAKE_SOURCE_DIR}/examples/app/hello.c
              ${CMAKE_SOURCE_DIR}/examples/app/hello.cpp
    DESTINATION examples COMPONENT SDK EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/sdk-README.md DESTINATION . RENAME README.md
    COMPONENT SDK EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_SOURCE_DIR}/docs/sdk-server-README.md DESTINATION server RENAME README.md
    COMPONENT SDK EXCLUDE_FROM_ALL)
# The mingw-w64 toolchain files the kit's README builds the examples with: the project's own,
# without the line that runs this project's programs under its Wine prefixes.
foreach(pl_toolchain mingw-toolchain mingw-i686 mingw-x86_64)
    file(READ ${CMAKE_SOURCE_DIR}/cmake/${pl_toolchain}.cmake pl_toolchain_text)
    string(REGEX REPLACE "\n#[^\n]*\nset\\(CMAKE_CROSSCOMPILING_EMULATOR [^\n]*\\)\n" "\n"
        pl_toolchain_text "${pl_toolchain_text}")
    if(pl_toolchain_text MATCHES "CMAKE_CROSSCOMPILING_EMULATOR|wine")
        message(FATAL_ERROR "cmake/${pl_toolchain}.cmake: the kit's copy would still run Wine")
    endif()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/kit/${pl_toolchain}.cmake CONTENT "${pl_toolchain_text}"
        @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/cmake/${pl_toolchain}.cmake)
    install(FILES ${CMAKE_BINARY_DIR}/kit/${pl_toolchain}.cmake DESTINATION toolchain
        COMPONENT SDK EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${PL_LICENCE_FILES} DESTINATION . COMPONENT SDK EXCLUDE_FROM_ALL)

# The module-definition file other toolchains make their import library from (lib/PL2DLL.def,
# lib64/PL2DLL.def). The 64-bit DLL's export list serves as it is. The 32-bit one names each
# export as the DLL exports it, with its decoration (_PL_Init@4): from that, Microsoft's
# `lib /def` makes exactly the import a 32-bit caller's __stdcall reference needs, and so does
# GNU dlltool with --no-leading-underscore. It is written from the DLL's own export list, so that
# the two cannot differ.
if(PL_PACKAGE_BITS EQUAL 32)
    set(PL_EXPORTS_DEF ${CMAKE_SOURCE_DIR}/client/PL2DLL.i686.def)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PL_EXPORTS_DEF})
    file(STRINGS ${PL_EXPORTS_DEF} pl_export_lines REGEX "^ +_[A-Za-z0-9_]+@[0-9]+ ")
    set(pl_kit_def "; The exports of the 32-bit PL2DLL.dll under their decorated stdcall names.\n")
    string(APPEND pl_kit_def "; Microsoft lib: lib /def:PL2DLL.def /machine:x86 /out:PL2DLL.lib\n")
    string(APPEND pl_kit_def "; GNU dlltool:   dlltool --no-leading-underscore -d PL2DLL.def -l libPL2DLL.a\n")
    string(APPEND pl_kit_def "LIBRARY PL2DLL.dll\nEXPORTS\n")
    foreach(pl_line IN LISTS pl_export_lines)
        string(REGEX REPLACE "^ +([^ ]+) .*$" "    \\1" pl_name "${pl_line}")
        string(APPEND pl_kit_def "${pl_name}\n")
    endforeach()
    set(PL_KIT_DEF ${CMAKE_BINARY_DIR}/kit/PL2DLL.def)
    file(CONFIGURE OUTPUT ${PL_KIT_DEF} CONTENT "${pl_kit_def}" @ONLY)
    install(FILES ${PL_KIT_DEF} DESTINATION lib COMPONENT SDK EXCLUDE_FROM_ALL)
else()
    install(FILES ${CMAKE_SOURCE_DIR}/client/PL2DLL.x86_64.def DESTINATION lib64 RENAME PL2DLL.def
        COMPONENT SDK EXCLUDE_FROM_ALL)
endif()

# CPack: the installer and the zip of the PLUtil component, named by version and architecture,
# in <build>/package. The package target still builds everything first; cpack run by hand
# (scripts/package, the installer test) packs what was built without building the tests too.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_PACKAGE_NAME PLUtil)
set(CPACK_PACKAGE_VENDOR Torvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PLUtil: watches and controls the local Pellorin2 server")
set(CPACK_PACKAGE_FILE_NAME PLUtil-${PROJECT_VERSION}-${PL_PACKAGE_ARCH})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};PLUtil;/")
set(CPACK_STRIP_FILES TRUE)
# The installer's name ends in -setup (set per generator).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/CPackPerGenerator.cmake)
# Our own installer script (cmake/nsis/NSIS.template.in) instead of CPack's general one.
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
# What that script takes per architecture: a 64-bit installer for the 64-bit program, which
# installs into the 64-bit Program Files and registers in the 64-bit registry view; a 32-bit one,
# which Windows puts into the 32-bit Program Files and registry view on a 64-bit system.
set(CPACK_PL_DISPLAY_NAME "PLUtil (${PL_PACKAGE_BITS}-bit)")
set(CPACK_PL_UNINSTALL_KEY PLUtil)
set(CPACK_PL_ICON ${CMAKE_SOURCE_DIR}/utility/plutil/plutil.ico)
# The licence page shows the project's licence.
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
if(PL_PACKAGE_BITS EQUAL 64)
    set(CPACK_PL_NSIS_TARGET amd64-unicode)
    set(CPACK_PL_PROGRAM_FILES "$PROGRAMFILES64")
else()
    set(CPACK_PL_NSIS_TARGET x86-unicode)
    set(CPACK_PL_PROGRAM_FILES "$PROGRAMFILES")
endif()
include(CPack)
