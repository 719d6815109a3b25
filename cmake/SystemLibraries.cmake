# How Windows programs of ours reach system DLLs. A DLL that is not one of
# the system's KnownDLLs is searched for beside the program first when it is
# a static import, before the program's first line could say otherwise, so a
# file dropped next to a downloaded application would run inside it. Those
# DLLs are therefore delay-loaded: the program's first call of one (after
# start-up has limited the search to the system folder) loads it. GNU ld
# delay-loads only through import libraries that dlltool makes for it, from
# the lists in src/platform/win32/delay-loaded.

set(VTL_DELAY_LOADED_DEFINITIONS ${PROJECT_SOURCE_DIR}/src/platform/win32/delay-loaded)
set(VTL_DELAY_LOADED_DIR ${PROJECT_BINARY_DIR}/delay-loaded)

# Links `target` (with `scope`) against delay-loading import libraries of
# the named DLLs, made when the build is configured.
function(vtl_link_delay_loaded target scope)
    file(MAKE_DIRECTORY ${VTL_DELAY_LOADED_DIR})
    foreach(name IN LISTS ARGN)
        set(definition ${VTL_DELAY_LOADED_DEFINITIONS}/${name}.def)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${definition})
        set(library ${VTL_DELAY_LOADED_DIR}/lib${name}-delayed.a)
        if(CMAKE_SIZEOF_VOID_P EQUAL 8)
            # x86-64 has one calling convention and undecorated names.
            file(READ ${definition} text)
            string(REGEX REPLACE "@[0-9]+" "" text "${text}")
            file(WRITE ${VTL_DELAY_LOADED_DIR}/${name}.def "${text}")
            set(input ${VTL_DELAY_LOADED_DIR}/${name}.def)
            set(decoration)
        else()
            # The program calls name@size; the DLL exports the bare name.
            set(input ${definition})
            set(decoration --kill-at)
        endif()
        execute_process(
            COMMAND ${CMAKE_DLLTOOL} ${decoration} --input-def ${input} --output-delaylib ${library}
            RESULT_VARIABLE result ERROR_VARIABLE error)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "dlltool could not make ${library}: ${error}")
        endif()
        target_link_libraries(${target} ${scope} ${library})
    endforeach()
endfunction()

# Stops the build when `target` imports a DLL statically that is not a
# KnownDLL of Windows (cmake/CheckSystemImports.cmake).
function(vtl_check_system_imports target)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DPROGRAM=$<TARGET_FILE:${target}>
                -P ${PROJECT_SOURCE_DIR}/cmake/CheckSystemImports.cmake
        VERBATIM)
endfunction()
