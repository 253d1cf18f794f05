target_sources(yyf_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/accessible_combo_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_box.h
  ${CMAKE_CURRENT_LIST_DIR}/combo_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drawing_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edit_box.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_list_delegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_list_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_list_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/image_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_lines.cpp)
