target_sources(yyf_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp)
