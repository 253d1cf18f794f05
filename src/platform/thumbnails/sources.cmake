target_sources(yyf_platform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/background_work.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exif_thumbnail.cpp
  ${CMAKE_CURRENT_LIST_DIR}/thumbnail_cache.cpp)
