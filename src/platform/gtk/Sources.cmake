file(GLOB vtl_platform_gtk_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vtl_platform PRIVATE ${vtl_platform_gtk_sources})
target_link_libraries(vtl_platform PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(vtl_platform PUBLIC PkgConfig::GTK3)
include(${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake)
vtl_embed_resources(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResourceTable.cpp
    RESOURCES VTL_EXTERNAL_JAVASCRIPT ${VTL_PAGE_OBJECT})
target_sources(vtl_platform PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResourceTable.cpp)

# Pictures compiled in as bytes: vtl_embed_picture(FILE NAME) defines
# std::span<const unsigned char> Vantrel::Platform::Gtk::NAME().
function(vtl_embed_picture file name)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
    file(READ ${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp CONTENT [[
#include <span>

namespace Vantrel::Platform::Gtk {
namespace {
const unsigned char picture[] = {@bytes@};
}
std::span<const unsigned char> @name@();
std::span<const unsigned char> @name@() { return picture; }
} // namespace Vantrel::Platform::Gtk
]] @ONLY)
    target_sources(vtl_platform PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
endfunction()

# The key picture of the password prompt; the application's icon, which the
# tray shows.
vtl_embed_picture(${PROJECT_SOURCE_DIR}/resources/icons/key-16.png KeyImagePng)
vtl_embed_picture(${PROJECT_SOURCE_DIR}/resources/icons/vantrel.ico AppIconIco)

# The user's registry hive.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(vtl_platform PRIVATE PkgConfig::SQLITE3)

# The desktop's window list reads the X server's window properties.
find_package(X11 REQUIRED)
target_link_libraries(vtl_platform PUBLIC X11::X11)
