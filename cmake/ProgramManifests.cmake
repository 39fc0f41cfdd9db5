# The application manifest of every shipped program and of plctl: common controls 6, the
# Windows versions it is made for (7 to 11, so that none of them runs it in a compatibility
# mode; the 32-bit programs get no file and registry virtualization), asInvoker, and for the
# programs with windows the DPI awareness that holds for them. Included by the top
# CMakeLists.txt after the targets exist.

# DPI names what the program's windows do at a DPI other than 96 (scripts/dpi-screenshots shows
# them at 96, 144 and 192 DPI, docs/dpi-*.png): "system" when their text, menus, bars and dialogs
# follow the system DPI the program starts with, though not a later change or another monitor's
# (it handles no WM_DPICHANGED, so per-monitor awareness would not hold); "unaware" when they do
# not follow it, so that Windows scales the windows up instead of showing them small; "" for a
# program without windows of its own, which declares none.
function(pl_add_program_manifest target dpi)
    set(PL_MANIFEST_NAME ${target})
    if(dpi STREQUAL "system")
        set(PL_MANIFEST_DPI [=[  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">system</dpiAwareness>
    </windowsSettings>
  </application>
]=])
    elseif(dpi STREQUAL "unaware")
        set(PL_MANIFEST_DPI [=[  <application xmlns="urn:schemas-microsoft-com:asm.v3">
    <windowsSettings>
      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">false</dpiAware>
      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">unaware</dpiAwareness>
    </windowsSettings>
  </application>
]=])
    elseif(dpi STREQUAL "")
        set(PL_MANIFEST_DPI "")
    else()
        message(FATAL_ERROR
            "pl_add_program_manifest(${target}): DPI must be \"system\", \"unaware\" or \"\"")
    endif()
    set(manifest ${CMAKE_BINARY_DIR}/manifests/${target}.manifest)
    set(rc ${CMAKE_BINARY_DIR}/manifests/${target}.manifest.rc)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pl_program.manifest.in ${manifest} @ONLY)
    # 1 is CREATEPROCESS_MANIFEST_RESOURCE_ID, 24 RT_MANIFEST.
    file(CONFIGURE OUTPUT ${rc} CONTENT "1 24 \"${manifest}\"\n")
    target_sources(${target} PRIVATE ${rc})
    set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES
        OBJECT_DEPENDS ${manifest})
endfunction()

# PLUtil's title, menus, status bar and dialogs grow with the system DPI.
pl_add_program_manifest(PLUtil system)
# The trace console draws its lines in a font of a fixed pixel height, which stays small.
pl_add_program_manifest(tracecon unaware)
pl_add_program_manifest(PLServer "")
pl_add_program_manifest(plsrvctl "")
pl_add_program_manifest(plctl "")
pl_add_program_manifest(plcheck "")
