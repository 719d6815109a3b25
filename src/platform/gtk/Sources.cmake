target_sources(vtl_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MimeRegistry.cpp)
