target_sources(yyf_app PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/application_setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exit_signals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/life_cycle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/services.cpp)

# The window's icon is compiled in, so it shows also where the tool is not installed.
set(app_icon_pngs)
foreach(size ${YYF_ICON_SIZES})
  list(APPEND app_icon_pngs ${YYF_ICON_DIR}/${size}.png)
endforeach()
set_source_files_properties(${app_icon_pngs} PROPERTIES GENERATED TRUE)
qt_add_resources(yyf_app app_icon PREFIX /icons BASE ${YYF_ICON_DIR} FILES ${app_icon_pngs})
add_dependencies(yyf_app yyf_icons)
target_compile_definitions(yyf_app PRIVATE
  YYF_APP_ID="${YYF_APP_ID}" YYF_VERSION="${PROJECT_VERSION}")
