target_sources(yyf_tool PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/copies_and_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/margin_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paper_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_scheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remembered_settings.cpp)
