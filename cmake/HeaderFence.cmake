# Each library may include only the layers below it. For a library's own
# sources every header of a layer above it (ours, and for a portable layer
# the operating system's and toolkit's) is shadowed by one that stops the
# compilation with a message, so an include that reaches one, however
# indirectly, fails the build and not only a review.
#
#   vtl_fence_headers(<target> USES <folder>... [PORTABLE | PORTABLE_OVER_COM])
#
# USES names the folders of src/ the library may include (its own among
# them). PORTABLE fences the system and toolkit headers and our platform
# and engine implementations as well; PORTABLE_OVER_COM does the same but
# for the core Windows headers, which the engine's COM declarations bring in.
set(vtl_layer_folders platform shared archive engine browser bridge runtime)
set(vtl_toolkit_headers
    glib.h glib-object.h gio/gio.h gdk/gdk.h gtk/gtk.h webkit2/webkit2.h libsoup/soup.h dlfcn.h)
set(vtl_windows_headers windows.h winbase.h winuser.h objbase.h)
set(vtl_windows_shell_headers shlobj.h shellapi.h)

function(vtl_fence_headers target)
    cmake_parse_arguments(PARSE_ARGV 1 fence "PORTABLE;PORTABLE_OVER_COM" "" "USES")
    set(patterns)
    foreach(folder IN LISTS vtl_layer_folders)
        if(NOT folder IN_LIST fence_USES)
            list(APPEND patterns ${PROJECT_SOURCE_DIR}/src/${folder}/*.hpp)
        endif()
    endforeach()
    set(system_headers)
    if(fence_PORTABLE OR fence_PORTABLE_OVER_COM)
        list(APPEND patterns
            ${PROJECT_SOURCE_DIR}/src/platform/win32/*.hpp
            ${PROJECT_SOURCE_DIR}/src/platform/gtk/*.hpp
            ${PROJECT_SOURCE_DIR}/src/engine/webkitgtk/*.hpp
            ${PROJECT_SOURCE_DIR}/src/engine/fake/*.hpp)
        list(APPEND system_headers ${vtl_toolkit_headers} ${vtl_windows_shell_headers})
        if(fence_PORTABLE)
            list(APPEND system_headers ${vtl_windows_headers})
        endif()
    endif()
    set(ours)
    if(patterns)
        file(GLOB_RECURSE ours RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS ${patterns})
    endif()
    set(fence_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}-fence)
    foreach(header IN LISTS ours)
        file(CONFIGURE OUTPUT ${fence_dir}/${header} CONTENT
            "#error \"${target} must not include ${header}: a library includes only the layers below it\"\n")
    endforeach()
    foreach(header IN LISTS system_headers)
        file(CONFIGURE OUTPUT ${fence_dir}/${header} CONTENT
            "#error \"${target} must not include ${header}: it reaches the system only through src/platform\"\n")
    endforeach()
    target_include_directories(${target} BEFORE PRIVATE ${fence_dir})
endfunction()
