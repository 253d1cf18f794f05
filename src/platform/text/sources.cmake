target_sources(yyf_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lenient_number.cpp)
