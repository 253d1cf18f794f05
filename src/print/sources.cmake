target_sources(yyf_tool PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/print_job.cpp)
