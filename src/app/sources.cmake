target_sources(yyf_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/event_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/life_cycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/main_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services.cpp)
