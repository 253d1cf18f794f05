target_sources(yyf_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/picture_entry.h
  ${CMAKE_CURRENT_LIST_DIR}/show_picture.cpp)
