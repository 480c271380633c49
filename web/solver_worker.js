// solver_worker.js: the Web Worker that runs the game's solver and board codes (solver.wasm) away from the page's main thread.
// A board record in, the verdict's words or the board's code out, one message at a time.
'use strict';

const RECORD = 1200;

// The program needs nothing of the page: it only grows its memory, and it never exits.
const program = fetch('solver.wasm')
  .then((r) => r.arrayBuffer())
  .then((bytes) => WebAssembly.instantiate(bytes, {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: { proc_exit(code) { throw new Error('the solver stopped (' + code + ')'); } },
  }))
  .then(({ instance }) => {
    instance.exports._initialize();
    return instance.exports;
  });

// A text the program wrote, up to its terminating zero; plain ASCII.
function textAt(x, at) {
  const bytes = new Uint8Array(x.memory.buffer, at);
  let s = '';
  for (let i = 0; bytes[i]; ++i) s += String.fromCharCode(bytes[i]);
  return s;
}

onmessage = (e) => {
  const { id, ask, record } = e.data;
  program.then((x) => {
    new Uint8Array(x.memory.buffer, x.qv_worker_record(), RECORD).set(record);
    postMessage({ id, text: textAt(x, ask === 'solve' ? x.qv_worker_solve() : x.qv_worker_code()) });
  }, (err) => postMessage({ id, error: String(err) }));
};
