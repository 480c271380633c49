# worker.cmake: the solver's Web Worker for the browser build: the solver and the board codes in a program of their
# own, the model's objects alone (no platform, no files), so the game never carries or waits on them. It needs
# nothing of emscripten's page glue: solver_worker.js loads it. Included from web/web.cmake.

# The site is built small (-Oz); the check that a clearing is possible at all, where the solver spends most of its
# time, is built for speed for the worker: its searches run 2.4 times as fast for half a kilobyte. Its own options
# in place of the build's, as emcc keeps -Oz's size-first inlining even when a later -O2 follows it.
add_library(qv_solver_fast OBJECT ${CMAKE_SOURCE_DIR}/model/solver/loose_clearing.cpp)
target_include_directories(qv_solver_fast PRIVATE ${CMAKE_SOURCE_DIR})
set_property(TARGET qv_solver_fast PROPERTY COMPILE_OPTIONS -Wall -Wextra -Wpedantic -Wshadow -O2 -flto -fno-exceptions
  -fno-rtti -include${CMAKE_SOURCE_DIR}/platform/web/compat.h)

add_executable(qv_solver_worker ${CMAKE_SOURCE_DIR}/worker/solver_worker.cpp $<TARGET_OBJECTS:qv_solver_fast>)
target_include_directories(qv_solver_worker PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(qv_solver_worker PRIVATE qv_model)
target_link_options(qv_solver_worker PRIVATE --no-entry -sSTANDALONE_WASM -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1
  -sMALLOC=emmalloc -sEXPORTED_FUNCTIONS=_qv_worker_record,_qv_worker_text,_qv_worker_solve,_qv_worker_code,_qv_worker_board,_qv_worker_game,_qv_worker_state,_qv_worker_answer,_qv_worker_free_pairs,_qv_worker_hint,_qv_worker_check,_qv_worker_deals,_qv_worker_first_state)
set_target_properties(qv_solver_worker PROPERTIES OUTPUT_NAME solver SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${QV_GAME_DIR})
qv_web_converge(qv_solver_worker ${QV_GAME_DIR}/solver.wasm)
qv_web_stage(worker_copies ${CMAKE_SOURCE_DIR}/worker/solver_worker.js)
qv_web_bundle(qv_solver_worker_script solver_worker.js ${worker_copies} ${QV_WEB_FACTS})
