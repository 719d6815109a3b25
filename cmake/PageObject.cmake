# The page-side object: resources/vtl.js.in with the functions of the native
# function table written into it, so the table is the one list of what a
# page can call. CMake runs again when the table or the template changes.
# Everything that embeds or loads the page object takes VTL_PAGE_OBJECT;
# resource scripts find it as "vtl.js" in VTL_PAGE_OBJECT_FOLDER.
set(VTL_PAGE_OBJECT_TEMPLATE ${PROJECT_SOURCE_DIR}/resources/vtl.js.in)
set(VTL_FUNCTION_TABLE ${PROJECT_SOURCE_DIR}/src/bridge/FunctionTable.cpp)
set(VTL_PAGE_OBJECT_FOLDER ${PROJECT_BINARY_DIR}/resources)
set(VTL_PAGE_OBJECT ${VTL_PAGE_OBJECT_FOLDER}/vtl.js)

# Each row opens with its ID, script name and argument form; clang-format
# may break the row anywhere between them. Members of window.vtl come in
# the order their first row has in the table, a namespace's functions in
# the order of their rows.
function(vtl_write_page_object template table output)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    file(READ ${table} text)
    set(blank "[ \t\r\n]*")
    string(REGEX MATCHALL "TBridgeFunction${blank}{" openings "${text}")
    string(REGEX MATCHALL
        "TBridgeFunction${blank}{${blank}[0-9]+${blank},${blank}\"[^\"]*\"${blank},${blank}[A-Za-z:]+"
        rows "${text}")
    list(LENGTH openings openingCount)
    list(LENGTH rows rowCount)
    if(rowCount EQUAL 0 OR NOT rowCount EQUAL openingCount)
        message(FATAL_ERROR "${table}: ${openingCount} rows, ${rowCount} of them of the form "
                            "TBridgeFunction{ID, \"vtl.name\", None or Object, ...}")
    endif()

    set(members)
    set(names)
    foreach(row IN LISTS rows)
        string(REGEX MATCH
            "{${blank}([0-9]+)${blank},${blank}\"([^\"]*)\"${blank},${blank}(TArgumentForm::)?([A-Za-z]+)$"
            matched "${row}")
        if(NOT matched)
            message(FATAL_ERROR "${table}: the row ${row} names no argument form None or Object")
        endif()
        set(id ${CMAKE_MATCH_1})
        set(name ${CMAKE_MATCH_2})
        set(form ${CMAKE_MATCH_4})
        if(NOT name MATCHES "^vtl(\\.[A-Za-z_][A-Za-z0-9_]*)(\\.[A-Za-z_][A-Za-z0-9_]*)?$")
            message(FATAL_ERROR "${table}: ${id}: \"${name}\" is not vtl.name or vtl.namespace.name")
        endif()
        if(NOT form MATCHES "^(None|Object)$")
            message(FATAL_ERROR "${table}: ${name}: the argument form ${form} is neither None nor Object")
        endif()
        if(name IN_LIST names)
            message(FATAL_ERROR "${table}: ${name} is in the table twice")
        endif()
        list(APPEND names ${name})

        string(REPLACE "." ";" parts ${name})
        list(LENGTH parts depth)
        list(GET parts 1 member)
        if(depth EQUAL 2)
            set(kind own)
        else()
            set(kind namespace)
        endif()
        # call and events are the template's own members.
        if(member MATCHES "^(call|events)$" OR
           (member IN_LIST members AND (kind STREQUAL "own" OR kind_${member} STREQUAL "own")))
            message(FATAL_ERROR "${table}: ${name}: vtl.${member} is already a member of vtl")
        endif()
        if(NOT member IN_LIST members)
            list(APPEND members ${member})
            set(functions_${member})
        endif()
        set(kind_${member} ${kind})
        if(depth EQUAL 2)
            # vtl's own functions call this.call: they rely on being invoked
            # as members of vtl.
            if(form STREQUAL "Object")
                set(body_${member} "function (args) {\n      return this.call(${id}, args);\n    }")
            else()
                set(body_${member} "function () {\n      return this.call(${id}, {});\n    }")
            endif()
        else()
            list(GET parts 2 function)
            if(form STREQUAL "Object")
                list(APPEND functions_${member} "${function}: withArgs(${id})")
            else()
                list(APPEND functions_${member} "${function}: withoutArgs(${id})")
            endif()
        endif()
    endforeach()

    # Built with string(APPEND): the script's semicolons would split a list.
    set(VTL_PAGE_FUNCTIONS "")
    set(separator "")
    foreach(member IN LISTS members)
        if(kind_${member} STREQUAL "own")
            string(APPEND VTL_PAGE_FUNCTIONS "${separator}    ${member}: ${body_${member}},")
        else()
            list(JOIN functions_${member} ",\n      " joined)
            string(APPEND VTL_PAGE_FUNCTIONS "${separator}    ${member}: {\n      ${joined}\n    },")
        endif()
        set(separator "\n")
    endforeach()
    configure_file(${template} ${output} @ONLY)
endfunction()

vtl_write_page_object(${VTL_PAGE_OBJECT_TEMPLATE} ${VTL_FUNCTION_TABLE} ${VTL_PAGE_OBJECT})
