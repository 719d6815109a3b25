# Writes a C++ source holding files as byte arrays, named like the Windows
# resources they stand for:
#   vtl_embed_resources(OUTPUT <file.cpp> RESOURCES <NAME> <path> [<NAME> <path>...])
# CMake re-runs when one of the files changes.
function(vtl_embed_resources)
    cmake_parse_arguments(ARG "" "OUTPUT" "RESOURCES" ${ARGN})
    set(arrays "")
    set(entries "")
    set(index 0)
    list(LENGTH ARG_RESOURCES count)
    while(index LESS count)
        list(GET ARG_RESOURCES ${index} name)
        math(EXPR next "${index} + 1")
        list(GET ARG_RESOURCES ${next} path)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
        file(READ ${path} hex HEX)
        string(LENGTH "${hex}" hexLength)
        math(EXPR size "${hexLength} / 2")
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(APPEND arrays "const unsigned char ${name}_bytes[] = {${bytes} 0};\n")
        string(APPEND entries "    {\"${name}\", ${name}_bytes, ${size}},\n")
        math(EXPR index "${index} + 2")
    endwhile()
    file(CONFIGURE OUTPUT ${ARG_OUTPUT} CONTENT
"// Generated from the resource files; do not edit.
#include \"platform/EmbeddedResources.hpp\"

namespace Vantrel::Platform {
namespace {
${arrays}} // namespace

extern const EmbeddedResource EmbeddedResourceTable[] = {
${entries}};
extern const std::size_t EmbeddedResourceCount = sizeof EmbeddedResourceTable / sizeof EmbeddedResourceTable[0];

} // namespace Vantrel::Platform
" @ONLY)
endfunction()
