// solver_speed.js: the solver's worker program (solver.wasm) timed under node: the first board of a game started
// at each clock second 0 to DEALS-1, dealt and solved as the page's worker does, against the same deals natively
// (QV_SOLVE_DEALS=DEALS build/bench/qv_bench --benchmark_filter=solve_deals/bottom_up).
//   node tests/web/solver_speed.js build/web-site/site [DEALS] [HARD]
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const site = path.resolve(process.argv[2] || 'build/web-site/site');
const deals = Number(process.argv[3] || 300);
const hard = Number(process.argv[4] || 0);

(async () => {
  const { instance } = await WebAssembly.instantiate(fs.readFileSync(path.join(site, 'solver.wasm')), {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: { proc_exit(code) { throw new Error('the solver stopped (' + code + ')'); } },
  });
  const x = instance.exports;
  x._initialize();
  const verdicts = {};
  let total = 0, slowest = 0, slowestSeed = 0;
  for (let seed = 0; seed < deals; ++seed) {
    x.qv_worker_first_state(seed, hard);
    x.qv_worker_deals(0);   // the first deal into the record, unsolved
    const start = process.hrtime.bigint();
    const at = x.qv_worker_solve();
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    const bytes = new Uint8Array(x.memory.buffer, at);
    let text = '';
    for (let i = 0; bytes[i]; ++i) text += String.fromCharCode(bytes[i]);
    verdicts[text] = (verdicts[text] || 0) + 1;
    total += ms;
    if (ms > slowest) slowest = ms, slowestSeed = seed;
  }
  console.log(`${deals} ${hard ? 'hard' : 'bottom-up'} deals: ${(total / 1000).toFixed(2)} s, ` +
              `${(total / deals).toFixed(2)} ms a deal, the slowest ${slowest.toFixed(0)} ms (seed ${slowestSeed})`);
  for (const [text, n] of Object.entries(verdicts)) console.log(`  ${n}: ${text}`);
})();
