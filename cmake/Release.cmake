# What users package: stripped copies of the runtime and the engine library
# (and vtlpack, to carry along) in build/<preset>/release, refreshed whenever
# one is relinked. The build's own files keep their symbols for debugging and
# the tests; stripping a copy costs far less than a build of its own.
set(VTL_RELEASE_DIR ${PROJECT_BINARY_DIR}/release)

function(vtl_add_release_copy target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${VTL_RELEASE_DIR}
        COMMAND ${CMAKE_STRIP} --strip-all -o ${VTL_RELEASE_DIR}/$<TARGET_FILE_NAME:${target}>
                $<TARGET_FILE:${target}>
        VERBATIM)
endfunction()

# The release copy of `target`, for packaging steps that depend on the target.
function(vtl_release_file variable target)
    set(${variable} ${VTL_RELEASE_DIR}/$<TARGET_FILE_NAME:${target}> PARENT_SCOPE)
endfunction()
