# Programs and DLLs of a build with debug information keep it in a file beside them (NAME.debug,
# named in the image's .gnu_debuglink section) instead of inside the image. With the DWARF
# sections inside, PLUtil.exe is 4.7 MB instead of 0.6 MB and each start under Wine took about
# 5 ms longer before the program's own code ran; tests, benchmarks and scripts/run start programs
# over and over. Installs and packages strip the images anyway.
if(CMAKE_OBJCOPY AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    foreach(lang C CXX)
        foreach(rule LINK_EXECUTABLE CREATE_SHARED_LIBRARY CREATE_SHARED_MODULE)
            list(APPEND CMAKE_${lang}_${rule}
                 "${CMAKE_OBJCOPY} --only-keep-debug <TARGET> <TARGET>.debug"
                 "${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=<TARGET>.debug <TARGET>")
        endforeach()
    endforeach()
endif()
