target_sources(yyf_pictures PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/colour_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/colour_profile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exif_orientation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gif_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_coefficients.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/jpeg_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/malloc_threshold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_decode_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_resolution.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/png_decoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/qt_picture_reader.cpp)
