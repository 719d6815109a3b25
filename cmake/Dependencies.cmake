# Third-party packages, all from Debian. MinGW builds take the Windows
# builds of libraries from /usr/<triplet> through the toolchain's find root.

# A build folder configured before the MinGW toolchains asked for the static
# zlib still has the import library of zlib1.dll cached.
if(ZLIB_USE_STATIC_LIBS AND ZLIB_LIBRARY_RELEASE MATCHES "\\.dll\\.a$")
    unset(ZLIB_LIBRARY_RELEASE CACHE)
endif()
find_package(ZLIB REQUIRED)

# nlohmann-json is header-only and architecture-neutral. The MinGW builds
# must not see the host's /usr/include (its C headers would shadow the
# MinGW ones), so the library's own folder is copied into the build tree.
find_path(VTL_NLOHMANN_JSON_DIR nlohmann/json.hpp
    PATHS /usr/include /usr/local/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VTL_NLOHMANN_JSON_DIR)
    message(FATAL_ERROR "nlohmann-json not found: install nlohmann-json3-dev")
endif()
set(VTL_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(COPY ${VTL_NLOHMANN_JSON_DIR}/nlohmann DESTINATION ${VTL_HOST_HEADERS})
add_library(vtl_json INTERFACE)
target_include_directories(vtl_json SYSTEM INTERFACE ${VTL_HOST_HEADERS})

if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
    pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
    find_package(SQLite3 REQUIRED)
endif()
