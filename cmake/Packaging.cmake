# What users get: the install components the packages are made of, and CPack's installer (NSIS)
# and zip of PLUtil for this build's architecture (`cmake --build <build> --target package`, or
# scripts/package, which also makes the developer kit of both architectures). Included by the
# top CMakeLists.txt after every target exists; the version is the project's one version, set
# there.
#
# Components, none of them installed by a plain `cmake --install`:
#   PLUtil  PLUtil.exe, PL2DLL.dll, plcheck.exe and PLUtil's options files, side by side: the installer and
#           the zip.
#   SDK     for the developer kit, beside what the library installs by default (DLL, import
#           library, headers, CMake package): the reference server with plsrvctl, tracecon, plcheck and the
#           default error texts in server/<arch>/ with the server's README, the example project
#           and the kit's README.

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
install(FILES ${CMAKE_SOURCE_DIR}/server/README.md DESTINATION server COMPONENT SDK EXCLUDE_FROM_ALL)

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
if(PL_PACKAGE_BITS EQUAL 64)
    set(CPACK_PL_NSIS_TARGET amd64-unicode)
    set(CPACK_PL_PROGRAM_FILES "$PROGRAMFILES64")
else()
    set(CPACK_PL_NSIS_TARGET x86-unicode)
    set(CPACK_PL_PROGRAM_FILES "$PROGRAMFILES")
endif()
include(CPack)
