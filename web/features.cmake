# features.cmake: the page's resumed games, shared boards and solver: the game's link with the page's run
# answers, the solver's worker, and features.js in the site. Included at the end of qv_web_site().

# The page's answers for a run it may drop, in a library of their own beside the backend's.
set(QV_WEB_RUN_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/run_lib.js)
target_link_options(quorvane PRIVATE "SHELL:--js-library ${QV_WEB_RUN_LIBRARY}")
set_property(TARGET quorvane APPEND PROPERTY LINK_DEPENDS ${QV_WEB_RUN_LIBRARY})

# The page's coaching: the game after each change, the record of play, moves taken back, deals passed over.
set(QV_WEB_COACH_LIBRARY ${CMAKE_SOURCE_DIR}/platform/web/coach_lib.js)
target_link_options(quorvane PRIVATE "SHELL:--js-library ${QV_WEB_COACH_LIBRARY}")
set_property(TARGET quorvane APPEND PROPERTY LINK_DEPENDS ${QV_WEB_COACH_LIBRARY})

# The solver and the board codes in a Web Worker: the model's own objects, no platform, no files. A program
# of its own that needs nothing of emscripten's page glue, loaded by solver_worker.js.
add_executable(qv_solver_worker ${QV_WEB_DIR}/solver_worker.cpp)
target_include_directories(qv_solver_worker PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(qv_solver_worker PRIVATE qv_model)
target_link_options(qv_solver_worker PRIVATE -Oz --no-entry -sSTANDALONE_WASM -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1
  -sMALLOC=emmalloc -sEXPORTED_FUNCTIONS=_qv_worker_record,_qv_worker_text,_qv_worker_solve,_qv_worker_code,_qv_worker_board,_qv_worker_game,_qv_worker_state,_qv_worker_answer,_qv_worker_free_pairs,_qv_worker_hint,_qv_worker_check,_qv_worker_deals,_qv_worker_first_state)
set_target_properties(qv_solver_worker PROPERTIES OUTPUT_NAME solver SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${QV_GAME_DIR})
configure_file(${QV_WEB_DIR}/solver_worker.js ${QV_GAME_DIR}/solver_worker.js COPYONLY)

# The page reads the game in progress from its file, whose name the game's header holds.
file(STRINGS ${CMAKE_SOURCE_DIR}/store/resume.h run_line REGEX "RUN_FILE = \"")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" QV_RUN_FILE "${run_line}")
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/store/resume.h)
configure_file(${QV_WEB_DIR}/features.js ${QV_GAME_DIR}/features.js @ONLY)

# The page's coach: where tiles lie on the screen, written by the game's own drawing code under node.
add_executable(qv_tile_places_js ${QV_WEB_DIR}/tile_places_js.cpp)
target_link_libraries(qv_tile_places_js PRIVATE qv_game)
qv_web_backend(qv_tile_places_js)
target_link_options(qv_tile_places_js PRIVATE -sNODERAWFS=1 -sSINGLE_FILE=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
set_target_properties(qv_tile_places_js PROPERTIES CROSSCOMPILING_EMULATOR ${node})
add_custom_command(OUTPUT ${QV_GAME_DIR}/tile_places.js COMMAND qv_tile_places_js ${QV_GAME_DIR}/tile_places.js
  DEPENDS qv_tile_places_js VERBATIM)
add_custom_target(qv_web_tile_places ALL DEPENDS ${QV_GAME_DIR}/tile_places.js)
configure_file(${QV_WEB_DIR}/coach.js ${QV_GAME_DIR}/coach.js COPYONLY)
