# The product's icon (utility/plutil/plutil.ico, drawn by scripts/make-icon) for the programs of
# the developer kit and plctl, which have no resource script of their own: Windows shows it for
# the program file. PLUtil carries it in its own resources. Included by the top CMakeLists.txt
# after the targets exist.
set(PL_PRODUCT_ICON ${CMAKE_SOURCE_DIR}/utility/plutil/plutil.ico)

function(pl_add_program_icon target)
    set(rc ${CMAKE_BINARY_DIR}/icons/${target}.icon.rc)
    file(CONFIGURE OUTPUT ${rc} CONTENT "1 ICON \"${PL_PRODUCT_ICON}\"\n")
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
        OBJECT_DEPENDS ${PL_PRODUCT_ICON})
endfunction()

foreach(program PLServer plsrvctl tracecon plctl plcheck)
    pl_add_program_icon(${program})
endforeach()
