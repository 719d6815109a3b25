# Gives `target` the marker by which vtlpack recognises our runtimes
# (src/archive/ImageKind.hpp): a resource of Windows programs, a section of
# ELF ones.
set(VTL_RUNTIME_MARKER_RC ${PROJECT_SOURCE_DIR}/resources/RuntimeMarker.rc)

function(vtl_mark_as_runtime target)
    if(WIN32)
        enable_language(RC)
        target_sources(${target} PRIVATE ${VTL_RUNTIME_MARKER_RC})
    else()
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/runtime/RuntimeMarker.cpp)
    endif()
endfunction()
