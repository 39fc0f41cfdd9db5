# Read by CPack once per generator (CPACK_PROJECT_CONFIG_FILE): the installer is named
# PLUtil-<version>-<arch>-setup.exe, the zip PLUtil-<version>-<arch>.zip.
if(CPACK_GENERATOR STREQUAL "NSIS")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-setup")
endif()
