target_sources(yyf_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/lenient_number.cpp)
