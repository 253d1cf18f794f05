target_sources(yyf_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_filter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printing_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_window.cpp)
