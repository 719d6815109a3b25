file(GLOB vtl_platform_win32_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vtl_platform PRIVATE ${vtl_platform_win32_sources})
target_link_libraries(vtl_platform PUBLIC advapi32 bcrypt user32 shell32 comctl32 gdi32 dwmapi ole32 uuid windowscodecs)
