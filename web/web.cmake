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

# The site's weight: the smallest code, optimised whole at the link (where emcc runs wasm-opt too).
add_compile_options(-Oz -flto)
add_link_options(-Oz -flto)
# Nothing of the game throws or asks a type at run time: neither the unwinding tables nor the type records.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions> $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)

# emcc's own pass of wasm-opt stops after one round; a program of the site is optimised again, until a round
# gains nothing (Debian's binaryen, which emscripten needs).
find_program(QV_WASM_OPT wasm-opt REQUIRED)
function(qv_web_converge target file)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${QV_WASM_OPT} -Oz --converge --mvp-features ${file} -o ${file}
    COMMENT "Optimising ${file} until it shrinks no more"
    VERBATIM)
endfunction()

# Every C++ source gets what this C++ library lacks of C++20.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-include${CMAKE_SOURCE_DIR}/platform/web/compat.h>)

# The machine's node need not look in Debian's module folder, where emcc's optimizer finds acorn.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The shared core and the browser backend; no SDL, no libpng (screen images are the scripted runs' business).
file(GLOB QV_PLATFORM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/platform/*.cpp ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
list(REMOVE_ITEM QV_PLATFORM_SOURCES ${CMAKE_SOURCE_DIR}/platform/png_file.cpp)
add_library(qv_platform STATIC ${QV_PLATFORM_SOURCES})
target_include_directories(qv_platform PUBLIC ${CMAKE_SOURCE_DIR})
add_library(qv_platform_core ALIAS qv_platform)   # the layers below the session link the core: here it is one library

set(QV_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(QV_WEB_LIBRARIES ${CMAKE_SOURCE_DIR}/platform/web/quorvane_lib.js ${CMAKE_SOURCE_DIR}/platform/web/run_lib.js
  ${CMAKE_SOURCE_DIR}/platform/web/coach_lib.js)

# The build's tools run on the host: a host build of this project beside this one makes them (the same CMake,
# the host's compiler), so the tools are the desktop's own, with libpng for the icons.
include(ExternalProject)
set(QV_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(QV_HOST_TOOLS mkres web_facts site_icons)
set(host_files)
foreach(tool ${QV_HOST_TOOLS})
  list(APPEND host_files ${QV_HOST_DIR}/tools/${tool})
endforeach()
ExternalProject_Add(qv_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${QV_HOST_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=OFF -DQV_FUZZ=OFF
             -DCMAKE_TOOLCHAIN_FILE= -DCMAKE_CROSSCOMPILING_EMULATOR=
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${QV_HOST_DIR} --target ${QV_HOST_TOOLS}
  BUILD_ALWAYS TRUE
  BUILD_BYPRODUCTS ${host_files}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD TRUE)
foreach(tool ${QV_HOST_TOOLS})
  add_executable(${tool} IMPORTED GLOBAL)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${QV_HOST_DIR}/tools/${tool})
  add_dependencies(${tool} qv_host_tools)
endforeach()

# What the page's JavaScript knows of the game: facts.js for the page and the worker, facts_lib.js for the
# backend's library.
set(QV_WEB_STAGE ${CMAKE_BINARY_DIR}/scripts)   # the site's scripts with the generated facts.js beside them
file(MAKE_DIRECTORY ${QV_WEB_STAGE})
set(QV_WEB_FACTS ${QV_WEB_STAGE}/facts.js)
set(QV_WEB_FACTS_LIBRARY ${CMAKE_BINARY_DIR}/facts_lib.js)
add_custom_command(OUTPUT ${QV_WEB_FACTS} ${QV_WEB_FACTS_LIBRARY}
  COMMAND web_facts ${QV_WEB_FACTS} ${QV_WEB_FACTS_LIBRARY} DEPENDS web_facts VERBATIM)
add_custom_target(qv_web_facts ALL DEPENDS ${QV_WEB_FACTS} ${QV_WEB_FACTS_LIBRARY})

# The site's scripts are sent small: the glue minified by tools/minify_glue.js (Debian's terser), and the page's
# modules and the worker's script each bundled with what they import into one minified file, and the stylesheet
# minified (Debian's esbuild).
set(QV_MINIFY_GLUE ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs node ${CMAKE_SOURCE_DIR}/tools/minify_glue.js)

# The script ENTRY (in the stage) and all it imports, into the site under its own name, made by the target NAME.
function(qv_web_bundle name entry)
  get_filename_component(base ${entry} NAME)
  add_custom_command(OUTPUT ${QV_GAME_DIR}/${base}
    COMMAND esbuild ${QV_WEB_STAGE}/${base} --bundle --format=esm --minify --target=es2020 --log-level=warning
            --outfile=${QV_GAME_DIR}/${base}
    DEPENDS ${ARGN}
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${QV_GAME_DIR}/${base})
endfunction()

# Sources copied into the stage; their copies' paths in OUT.
function(qv_web_stage out)
  set(copies)
  foreach(file ${ARGN})
    get_filename_component(base ${file} NAME)
    add_custom_command(OUTPUT ${QV_WEB_STAGE}/${base}
      COMMAND ${CMAKE_COMMAND} -E copy ${file} ${QV_WEB_STAGE}/${base}
      DEPENDS ${file}
      VERBATIM)
    list(APPEND copies ${QV_WEB_STAGE}/${base})
  endforeach()
  set(${out} ${copies} PARENT_SCOPE)
endfunction()

# A program with the page's backend links its JavaScript half.
function(qv_web_backend target)
  foreach(library ${QV_WEB_LIBRARIES} ${QV_WEB_FACTS_LIBRARY})
    target_link_options(${target} PRIVATE "SHELL:--js-library ${library}")
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${QV_WEB_LIBRARIES} ${QV_WEB_FACTS_LIBRARY})
  add_dependencies(${target} qv_web_facts)
endfunction()

function(qv_web_site)
  # The game's blocking loop sleeps through Asyncify in the two imports that wait.
  # The C library's files never sleep: their calls through
  # pointers reach only the file system's reads and writes, and fsync's one wait ends at once, as the backend
  # copies the folder itself (ownFolderSync in quorvane_lib.js). Left out of Asyncify, they cost nothing for it.
  set(never_sleep fsync fflush fclose fread fwrite fputs fputc __fwritex __overflow __uflow __toread __fseeko_unlocked
      close_file __stdio_exit)
  list(JOIN never_sleep "\",\"" never_sleep)
  target_link_options(quorvane PRIVATE
    -sASYNCIFY -sASYNCIFY_IMPORTS=qv_web_wait,qv_web_sync_files,qv_web_deals_to_pass_over -sASYNCIFY_STACK_SIZE=65536
    "-sASYNCIFY_REMOVE=[\"${never_sleep}\"]"
    -lidbfs.js -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc
    # What the program's glue takes from the page's Module (web/page/game.js), and no more.
    -sINCOMING_MODULE_JS_API=canvas,arguments,thisProgram,print,printErr,onExit,onAbort
    -sTEXTDECODER=2 -sDYNAMIC_EXECUTION=0)
  qv_web_backend(quorvane)
  qv_web_converge(quorvane ${QV_GAME_DIR}/quorvane.wasm)
  add_custom_command(TARGET quorvane POST_BUILD
    COMMAND ${QV_MINIFY_GLUE} ${QV_GAME_DIR}/quorvane.js ${QV_GAME_DIR}/quorvane.js
    COMMENT "Minifying the program's glue"
    VERBATIM)

  # Contact sheets and icons are drawn by the desktop build, which has libpng.
  foreach(tool sheet icon)
    if(TARGET ${tool})
      set_target_properties(${tool} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
  endforeach()

  # The page, its stylesheet minified, its modules bundled; the solver's worker beside them.
  configure_file(${QV_WEB_DIR}/index.html ${QV_GAME_DIR}/index.html COPYONLY)
  add_custom_command(OUTPUT ${QV_GAME_DIR}/style.css
    COMMAND esbuild ${QV_WEB_DIR}/style.css --minify --log-level=warning --outfile=${QV_GAME_DIR}/style.css
    DEPENDS ${QV_WEB_DIR}/style.css
    VERBATIM)
  add_custom_target(qv_web_style ALL DEPENDS ${QV_GAME_DIR}/style.css)
  file(GLOB page_modules CONFIGURE_DEPENDS ${QV_WEB_DIR}/page/*.js)
  qv_web_stage(page_copies ${page_modules})
  qv_web_bundle(qv_web_page main.js ${page_copies} ${QV_WEB_FACTS})
  include(${CMAKE_SOURCE_DIR}/worker/worker.cmake)

  # The favicon, the app's icons and its manifest: a tile of the game's own art.
  if(TARGET qv_resources)
    include(${CMAKE_SOURCE_DIR}/res/resource_files.cmake)
    set(icons favicon.ico icon-192.png icon-512.png icon-maskable-512.png quorvane.webmanifest)
    list(TRANSFORM icons PREPEND ${QV_GAME_DIR}/)
    add_custom_command(OUTPUT ${icons}
      COMMAND site_icons ${QV_GAME_DIR} ${QV_GAME_DIR}/${QV_TILE_RESOURCE}
      DEPENDS site_icons ${QV_GAME_DIR}/${QV_TILE_RESOURCE}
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
    COMMAND ${CMAKE_COMMAND} -DSITE=${QV_GAME_DIR} -DSTAGE=${QV_WEB_STAGE} -DTEMPLATE=${QV_WEB_DIR}/service-worker.js -P ${QV_WEB_DIR}/offline.cmake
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
