# The version resources of every shipped program and of PL2DLL.dll (a file's properties in Windows
# show them), from the project's one version, set in the top CMakeLists.txt, with the copyright
# line of LICENSE. Included there after the targets exist; PL_GENERATED_DIR holds pl_version.h
# for the resource compiler and for tests.

set(PL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE pl_copyright_line REGEX "^Copyright \\(c\\) [0-9]+ Torvane$")
string(REGEX REPLACE "^Copyright \\(c\\) ([0-9]+) .*$" "\\1" PL_COPYRIGHT_YEAR "${pl_copyright_line}")
if(NOT PL_COPYRIGHT_YEAR MATCHES "^[0-9]+$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) <year> Torvane\"")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pl_version.h.in ${PL_GENERATED_DIR}/pl_version.h @ONLY)

# Adds a binary's version .rc file (which includes pl_version_info.rc) to its target.
function(pl_add_version_resource target rc_file)
    target_sources(${target} PRIVATE ${rc_file})
    set_source_files_properties(${rc_file} TARGET_DIRECTORY ${target} PROPERTIES
        INCLUDE_DIRECTORIES "${PL_GENERATED_DIR};${CMAKE_CURRENT_FUNCTION_LIST_DIR}"
        OBJECT_DEPENDS
            "${PL_GENERATED_DIR}/pl_version.h;${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pl_version_info.rc")
endfunction()
pl_add_version_resource(PL2DLL ${CMAKE_SOURCE_DIR}/client/PL2DLL.version.rc)
pl_add_version_resource(PLUtil ${CMAKE_SOURCE_DIR}/utility/plutil/plutil.version.rc)
pl_add_version_resource(PLServer ${CMAKE_SOURCE_DIR}/server/PLServer.version.rc)
pl_add_version_resource(plsrvctl ${CMAKE_SOURCE_DIR}/server/control/plsrvctl.version.rc)
pl_add_version_resource(tracecon ${CMAKE_SOURCE_DIR}/tools/tracecon/tracecon.version.rc)
pl_add_version_resource(plctl ${CMAKE_SOURCE_DIR}/tools/plctl/plctl.version.rc)
pl_add_version_resource(plcheck ${CMAKE_SOURCE_DIR}/tools/plcheck/plcheck.version.rc)
