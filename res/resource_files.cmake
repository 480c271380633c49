# resource_files.cmake: the resource files of res/resource_files.h for the build, which packs,
# installs and tests them. Sets QV_RESOURCES (name:count:WxH, name without ".dat"),
# QV_RESOURCE_FILE_NAMES (the file names) and QV_TILE_RESOURCE (the tiles' file name).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/resource_files.h)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/resource_files.h qv_resource_lines
  REGEX "^inline constexpr ResourceFile [A-Z_]+_FILE{\"[a-z0-9]+\\.dat\", [0-9]+, [0-9]+, [0-9]+};$")
set(QV_RESOURCES)
set(QV_RESOURCE_FILE_NAMES)
foreach(line ${qv_resource_lines})
  string(REGEX MATCH "([A-Z_]+)_FILE{\"([a-z0-9]+)\\.dat\", ([0-9]+), ([0-9]+), ([0-9]+)}" _ "${line}")
  list(APPEND QV_RESOURCES ${CMAKE_MATCH_2}:${CMAKE_MATCH_3}:${CMAKE_MATCH_4}x${CMAKE_MATCH_5})
  list(APPEND QV_RESOURCE_FILE_NAMES ${CMAKE_MATCH_2}.dat)
  if(CMAKE_MATCH_1 STREQUAL TILE)
    set(QV_TILE_RESOURCE ${CMAKE_MATCH_2}.dat)
  endif()
endforeach()
# A line changed out of the form above would drop its file from the build without a word.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/resource_files.h qv_resource_any REGEX "ResourceFile [A-Z_]+_FILE")
list(LENGTH qv_resource_lines qv_read)
list(LENGTH qv_resource_any qv_written)
if(NOT qv_read EQUAL qv_written OR NOT QV_TILE_RESOURCE)
  message(FATAL_ERROR "res/resource_files.h: a resource file's line is not in the form the build reads")
endif()
