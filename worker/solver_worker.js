// solver_worker.js: the Web Worker that runs the game's solver and board codes (solver.wasm) away from the page's main thread.
// A board record in, the verdict's words or the board's code out; or a code in, its board out; and the coach's
// questions (free pairs, a hint, the check after a move, deals to pass over). One message at a time.
// The page's client of it is web/page/solver.js.
import { save, dealState } from './facts.js';

const RECORD = save.record;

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

// A code's text into the program, cut at its room; plain ASCII, anything else refused as no letter or digit.
function putText(x, s) {
  const room = new Uint8Array(x.memory.buffer, x.qv_worker_text(), 512);
  room.fill(0);
  for (let i = 0; i < s.length && i < room.length - 1; ++i) room[i] = s.charCodeAt(i) < 128 ? s.charCodeAt(i) : 63;
}

const record = (x) => new Uint8Array(x.memory.buffer, x.qv_worker_record(), RECORD);
const answer = (x, n) => Array.from(new Int32Array(x.memory.buffer, x.qv_worker_answer(), n));
const state = (x) => new Uint8Array(x.memory.buffer, x.qv_worker_state(), dealState.size);

// The solver's outcomes as the program numbers them.
const OUTCOMES = ['solved', 'no_solution', 'undecided', 'not_a_board'];

// 'solve' and 'code' take a board record; 'board' takes a code and gives back its record, or why it is refused.
const answers = {
  solve: (x, m) => { record(x).set(m.record); return { text: textAt(x, x.qv_worker_solve()) }; },
  code: (x, m) => { record(x).set(m.record); return { text: textAt(x, x.qv_worker_code()) }; },
  board: (x, m) => {
    putText(x, m.code);
    const why = textAt(x, x.qv_worker_board());
    return why ? { text: why } : { text: '', record: record(x).slice() };
  },
  // The coach's: free pairs of a live board (0, 1, or 2 for more); a pair to take; whether a game, in the
  // save file's form, can still be cleared and how many pairs back it could; deals to pass over.
  pairs: (x, m) => { record(x).set(m.record); return { count: x.qv_worker_free_pairs() }; },
  hint: (x, m) => {
    record(x).set(m.record);
    x.qv_worker_hint();
    const a = answer(x, 7);
    return { outcome: OUTCOMES[a[0]], pair: [a.slice(1, 4), a.slice(4, 7)] };
  },
  check: (x, m) => {
    new Uint8Array(x.memory.buffer, x.qv_worker_game(), save.size).set(m.game);
    x.qv_worker_check();
    const a = answer(x, 2);
    return { outcome: OUTCOMES[a[0]], movesBack: a[1] };
  },
  deals: (x, m) => {
    if (m.seed !== undefined) x.qv_worker_first_state(m.seed, m.hard ? 1 : 0);
    else state(x).set(m.state);
    const from = state(x).slice();
    x.qv_worker_deals(m.most || 200);
    const passed = answer(x, 1)[0];
    return passed < 0 ? { passed: -1 } : { from, passed, deal: record(x).slice(), next: state(x).slice() };
  },
};

onmessage = (e) => {
  const m = e.data;
  program.then((x) => postMessage({ id: m.id, ...answers[m.ask](x, m) }),
               (err) => postMessage({ id: m.id, error: String(err) }));
};
