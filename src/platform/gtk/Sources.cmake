file(GLOB vtl_platform_gtk_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vtl_platform PRIVATE ${vtl_platform_gtk_sources})
target_link_libraries(vtl_platform PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(vtl_platform PUBLIC PkgConfig::GTK3)
include(${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake)
vtl_embed_resources(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResourceTable.cpp
    RESOURCES VTL_EXTERNAL_JAVASCRIPT ${PROJECT_SOURCE_DIR}/resources/vtl.js)
target_sources(vtl_platform PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResourceTable.cpp)

# The key picture of the password prompt, compiled in.
set(vtl_key_image ${PROJECT_SOURCE_DIR}/resources/icons/key-16.png)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vtl_key_image})
file(READ ${vtl_key_image} vtl_key_image_hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," vtl_key_image_bytes "${vtl_key_image_hex}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/KeyImage.cpp CONTENT [[
#include "platform/gtk/KeyImage.hpp"

namespace Vantrel::Platform::Gtk {
namespace {
const unsigned char keyImage[] = {@vtl_key_image_bytes@};
}
std::span<const unsigned char> KeyImagePng() { return keyImage; }
} // namespace Vantrel::Platform::Gtk
]] @ONLY)
target_sources(vtl_platform PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/KeyImage.cpp)

# The user's registry hive.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(vtl_platform PRIVATE PkgConfig::SQLITE3)
