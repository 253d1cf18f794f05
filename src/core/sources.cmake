# The shared state, the tool's context and the window, which every handler takes: the window is
# built beside its header, from the platform's components only.
target_sources(yyf_tool PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/folder_scan_state.h
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h
  ${CMAKE_CURRENT_LIST_DIR}/page_placement.h
  ${CMAKE_CURRENT_LIST_DIR}/picture_entry.h
  ${CMAKE_CURRENT_LIST_DIR}/tool.h
  ${CMAKE_CURRENT_LIST_DIR}/tool_state.h)
