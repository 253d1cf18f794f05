# Declarations only: the shared state, the tool's context and the window's
# components, which every handler takes. The window is built in app/.
target_sources(yyf_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/main_window.h
  ${CMAKE_CURRENT_LIST_DIR}/picture_entry.h
  ${CMAKE_CURRENT_LIST_DIR}/tool.h
  ${CMAKE_CURRENT_LIST_DIR}/tool_state.h)
