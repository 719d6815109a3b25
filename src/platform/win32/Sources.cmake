file(GLOB vtl_platform_win32_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vtl_platform PRIVATE ${vtl_platform_win32_sources})
# KnownDLLs only are imported; the others are delay-loaded (cmake/SystemLibraries.cmake).
target_link_libraries(vtl_platform PUBLIC advapi32 user32 shell32 gdi32 ole32 uuid windowscodecs)
vtl_link_delay_loaded(vtl_platform PUBLIC bcrypt comctl32 dwmapi)
