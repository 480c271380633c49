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
set(QV_WEB_LIBRARIES ${CMAKE_SOURCE_DIR}/platform/web/quorvane_lib.js ${CMAKE_SOURCE_DIR}/platform/web/run_lib.js
  ${CMAKE_SOURCE_DIR}/platform/web/coach_lib.js)

# What the page's JavaScript knows of the game (facts.js for the page and the worker, facts_lib.js for the
# backend's library), written from the game's headers by a tool that runs under node.
add_executable(web_facts ${CMAKE_SOURCE_DIR}/tools/web_facts.cpp)
target_include_directories(web_facts PRIVATE ${CMAKE_SOURCE_DIR})
set(QV_WEB_FACTS ${QV_GAME_DIR}/facts.js)
set(QV_WEB_FACTS_LIBRARY ${CMAKE_BINARY_DIR}/facts_lib.js)
add_custom_command(OUTPUT ${QV_WEB_FACTS} ${QV_WEB_FACTS_LIBRARY}
  COMMAND web_facts ${QV_WEB_FACTS} ${QV_WEB_FACTS_LIBRARY} DEPENDS web_facts VERBATIM)
add_custom_target(qv_web_facts ALL DEPENDS ${QV_WEB_FACTS} ${QV_WEB_FACTS_LIBRARY})

# A program with the page's backend links its JavaScript half.
function(qv_web_backend target)
  foreach(library ${QV_WEB_LIBRARIES} ${QV_WEB_FACTS_LIBRARY})
    target_link_options(${target} PRIVATE "SHELL:--js-library ${library}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QV_WEB_LIBRARIES} ${QV_WEB_FACTS_LIBRARY})
  add_dependencies(${target} qv_web_facts)
endfunction()

# The icons are drawn by the game's own tile drawing, in a tool that runs under node.
add_executable(qv_favicon ${QV_WEB_DIR}/favicon.cpp)
target_link_libraries(qv_favicon PRIVATE qv_game)
qv_web_backend(qv_favicon)

function(qv_web_site)
  # The game's blocking loop sleeps through Asyncify in the two imports that wait.
  target_link_options(quorvane PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=qv_web_wait,qv_web_sync_files,qv_web_deals_to_pass_over -sASYNCIFY_STACK_SIZE=65536
    -lidbfs.js -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=FS)
  qv_web_backend(quorvane)

  # Build tools run under node, on the real files; emcmake's node flag for threads is one this node refuses.
  list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 node)
  foreach(tool mkres qv_favicon web_facts)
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

  # The page: its modules, its stylesheet; the solver's worker beside them.
  file(GLOB page_modules CONFIGURE_DEPENDS ${QV_WEB_DIR}/page/*.js)
  foreach(file ${page_modules} ${QV_WEB_DIR}/index.html ${QV_WEB_DIR}/style.css)
    get_filename_component(name ${file} NAME)
    configure_file(${file} ${QV_GAME_DIR}/${name} COPYONLY)
  endforeach()
  include(${CMAKE_SOURCE_DIR}/worker/worker.cmake)

  # The favicon, the app's icons and its manifest: a tile of the game's own art.
  if(TARGET qv_favicon AND TARGET qv_resources)
    include(${CMAKE_SOURCE_DIR}/res/resource_files.cmake)
    set(icons favicon.ico icon-192.png icon-512.png icon-maskable-512.png quorvane.webmanifest)
    list(TRANSFORM icons PREPEND ${QV_GAME_DIR}/)
    add_custom_command(OUTPUT ${icons}
      COMMAND qv_favicon ${QV_GAME_DIR} ${QV_GAME_DIR}/${QV_TILE_RESOURCE}
      DEPENDS qv_favicon ${QV_GAME_DIR}/${QV_TILE_RESOURCE}
      COMMENT "Drawing the icons"
      VERBATIM)
    add_custom_target(qv_web_favicon ALL DEPENDS ${icons})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_web_site)

# Every target of the build, in this folder and below.
function(qv_all_targets dir out)
  get_property(list DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    qv_all_targets(${sub} more)
    list(APPEND list ${more})
  endforeach()
  set(${out} ${list} PARENT_SCOPE)
endfunction()

# The service worker, written last at every build from whatever the site holds then: it waits for every
# other target the build makes, so no file of the site is missed, whoever adds it.
function(qv_web_offline)
  add_custom_target(qv_web_offline ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${QV_GAME_DIR} -DTEMPLATE=${QV_WEB_DIR}/service-worker.js -P ${QV_WEB_DIR}/offline.cmake
    COMMENT "Listing the site for the service worker"
    VERBATIM)
  qv_all_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(t ${targets})
    get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
    if(NOT excluded AND NOT t STREQUAL qv_web_offline)
      add_dependencies(qv_web_offline ${t})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL qv_web_offline)
