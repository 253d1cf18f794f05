target_sources(yyf_files PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/file_io.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mount_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/folder_watcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/temp_folder.cpp)
target_sources(yyf_files PRIVATE ${CMAKE_CURRENT_LIST_DIR}/file_search.cpp)
