file(GLOB vtl_platform_gtk_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
target_sources(vtl_platform PRIVATE ${vtl_platform_gtk_sources})
target_link_libraries(vtl_platform PUBLIC ${CMAKE_DL_LIBS})
target_link_libraries(vtl_platform PUBLIC PkgConfig::GTK3)
include(${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake)
vtl_embed_resources(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResourceTable.cpp
    RESOURCES VTL_EXTERNAL_JAVASCRIPT ${PROJECT_SOURCE_DIR}/resources/vtl.js)
target_sources(vtl_platform PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/EmbeddedResourceTable.cpp)
