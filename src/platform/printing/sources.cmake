target_sources(yyf_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/job_follower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/job_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/paper_handover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pdf_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/print_file_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printer_papers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/printing_services.cpp
  ${CMAKE_CURRENT_LIST_DIR}/progress_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/sheet_placement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spooler_job.cpp)
