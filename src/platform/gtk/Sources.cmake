file(GLOB vtl_platform_gtk_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vtl_platform PRIVATE ${vtl_platform_gtk_sources})
target_link_libraries(vtl_platform PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(vtl_platform PUBLIC PkgConfig::GTK3)
