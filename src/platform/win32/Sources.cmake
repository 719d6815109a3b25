target_sources(vtl_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/WideText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TextEncoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MimeRegistry.cpp)
target_link_libraries(vtl_platform PUBLIC advapi32)
