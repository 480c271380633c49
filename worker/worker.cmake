# worker.cmake: the solver's Web Worker for the browser build: the solver and the board codes in a program of their
# own, the model's objects alone (no platform, no files), so the game never carries or waits on them. It needs
# nothing of emscripten's page glue: solver_worker.js loads it. Included from web/web.cmake.

add_executable(qv_solver_worker ${CMAKE_SOURCE_DIR}/worker/solver_worker.cpp)
target_include_directories(qv_solver_worker PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(qv_solver_worker PRIVATE qv_model)
target_link_options(qv_solver_worker PRIVATE --no-entry -sSTANDALONE_WASM -sFILESYSTEM=0 -sALLOW_MEMORY_GROWTH=1
  -sMALLOC=emmalloc -sEXPORTED_FUNCTIONS=_qv_worker_record,_qv_worker_text,_qv_worker_solve,_qv_worker_code,_qv_worker_board,_qv_worker_game,_qv_worker_state,_qv_worker_answer,_qv_worker_free_pairs,_qv_worker_hint,_qv_worker_check,_qv_worker_deals,_qv_worker_first_state)
set_target_properties(qv_solver_worker PROPERTIES OUTPUT_NAME solver SUFFIX .wasm RUNTIME_OUTPUT_DIRECTORY ${QV_GAME_DIR})
qv_web_converge(qv_solver_worker ${QV_GAME_DIR}/solver.wasm)
qv_web_stage(worker_copies ${CMAKE_SOURCE_DIR}/worker/solver_worker.js)
qv_web_bundle(qv_solver_worker_script solver_worker.js ${worker_copies} ${QV_WEB_FACTS})
