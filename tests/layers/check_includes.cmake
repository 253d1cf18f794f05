# Every quoted include in src/ runs down the layers: a room includes its own headers and those of
# the rooms below it, never one above. The libraries alone miss a header-only include, as every
# layer's headers are found from src/.
#   cmake -DSOURCE_DIR=<src> -P check_includes.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P ${CMAKE_CURRENT_LIST_FILE}")
endif()

# The rooms each room may include besides its own, as the libraries stack them: files, then
# pictures, then the rest of platform, then core and the handlers, then app.
set(platform platform/files platform/text platform/pictures platform/ui platform/thumbnails
  platform/printing)
set(below_platform/files "")
set(below_platform/text "")
set(below_platform/pictures platform/files)
set(below_platform/ui platform/files)
set(below_platform/thumbnails platform/pictures platform/files)
set(below_platform/printing platform/pictures platform/files)
set(below_core ${platform})
set(below_render core ${platform})
set(below_browse render core ${platform})
set(below_settings render core ${platform})
set(below_print settings render core ${platform})
set(below_app print settings browse render core ${platform})

# platform/<room>/… lives in platform/<room>; any other path in its first folder.
function(room_of path out)
  string(REGEX MATCH "^(platform/[^/]+|[^/]+)/" room "${path}")
  string(REGEX REPLACE "/$" "" room "${room}")
  set(${out} "${room}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
set(wrong)
foreach(source IN LISTS sources)
  room_of("${source}" room)
  if(NOT DEFINED below_${room})
    list(APPEND wrong "${source}: its room has no place in the layers")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    room_of("${header}" to)
    if(NOT to STREQUAL room AND NOT to IN_LIST below_${room})
      list(APPEND wrong "${source}: ${header}")
    endif()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " lines)
  message(FATAL_ERROR "Includes that do not run down the layers:\n  ${lines}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of src/ include only their own room and the rooms below it")
