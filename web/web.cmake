# web.cmake: the browser build (emcmake): the platform layer with the page's backend, and the game as a static site in site/.
# Included from the top-level CMakeLists.txt in place of the desktop platform layer; the rest of the
# build is the desktop's, and qv_web_site() finishes the site once every target exists.

# The tests, benchmarks and fuzzers are the desktop build's.
set(QV_TESTS OFF)
set(QV_BENCH OFF)
set(QV_FUZZ OFF)

# The site holds the program and the resource files side by side, as the game directory does.
set(QV_GAME_DIR ${CMAKE_BINARY_DIR}/site)
file(MAKE_DIRECTORY ${QV_GAME_DIR})

# Every C++ source gets what this C++ library lacks of C++20.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-include${CMAKE_SOURCE_DIR}/web/compat.h>)

# The machine's node need not look in Debian's module folder, where emcc's optimizer finds acorn.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The shared core and the browser backend; no SDL, no libpng (screen images are the scripted runs' business).
file(GLOB QV_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
list(REMOVE_ITEM QV_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/png_file.cpp)
add_library(qv_platform STATIC ${QV_PLATFORM_SOURCES})
target_include_directories(qv_platform PUBLIC ${CMAKE_SOURCE_DIR})

set(QV_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(QV_WEB_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/quorvane_lib.js)

# The favicon is drawn by the game's own tile drawing, in a tool that runs under node.
add_executable(qv_favicon ${QV_WEB_DIR}/favicon.cpp)
target_link_libraries(qv_favicon PRIVATE qv_game)
target_link_options(qv_favicon PRIVATE --js-library ${QV_WEB_LIBRARY})

function(qv_web_site)
  # The game's blocking loop sleeps through Asyncify in the two imports that wait.
  target_link_options(quorvane PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=qv_web_wait,qv_web_sync_files -sASYNCIFY_STACK_SIZE=65536
    --js-library ${QV_WEB_LIBRARY} -lidbfs.js
    -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=FS)
  set_property(TARGET quorvane APPEND PROPERTY LINK_DEPENDS ${QV_WEB_LIBRARY})

  # Build tools run under node, on the real files; emcmake's node flag for threads is one this node refuses.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 node)
  foreach(tool mkres qv_favicon)
    if(TARGET ${tool})
      target_link_options(${tool} PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
      set_target_properties(${tool} PROPERTIES CROSSCOMPILING_EMULATOR ${node})
    endif()
  endforeach()
  # Contact sheets and icons are drawn by the desktop build, which has libpng.
  foreach(tool sheet icon)
    if(TARGET ${tool})
      set_target_properties(${tool} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()

  # The page, told which resource files to lay into the game's folder.
  set(names)
  get_directory_property(resources DIRECTORY ${CMAKE_SOURCE_DIR}/tools DEFINITION QV_RESOURCE_FILES)
  foreach(file ${resources})
    get_filename_component(name ${file} NAME)
    list(APPEND names ${name})
  endforeach()
  list(JOIN names "\", \"" QV_WEB_RESOURCES)
  configure_file(${QV_WEB_DIR}/page.js ${QV_GAME_DIR}/page.js @ONLY)
  configure_file(${QV_WEB_DIR}/index.html ${QV_GAME_DIR}/index.html COPYONLY)
  configure_file(${QV_WEB_DIR}/style.css ${QV_GAME_DIR}/style.css COPYONLY)

  # The favicon: a tile of the game's own art.
  if(TARGET qv_favicon AND TARGET qv_resources)
    set(icon ${QV_GAME_DIR}/favicon.ico)
    add_custom_command(OUTPUT ${icon}
      COMMAND qv_favicon ${icon} ${QV_GAME_DIR}/sym20x23.dat
      DEPENDS qv_favicon ${QV_GAME_DIR}/sym20x23.dat
      COMMENT "Drawing the favicon"
      VERBATIM)
    add_custom_target(qv_web_favicon ALL DEPENDS ${icon})
  endif()
  include(${QV_WEB_DIR}/features.cmake)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_web_site)
