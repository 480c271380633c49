// resume_cost.js: the main-thread time that keeping the game in progress costs per removed pair, in headless chromium.
// A removed pair's whole main-thread time as played (clicks, drawing, the run file and its copy to the browser's
// storage), and the copy alone measured many times over, which is what the kept game adds beyond a memory write.
//   NODE_PATH=build/tests/web/node_modules node tests/web/resume_cost.js build/web-site/site build/tests/web/web_plan [PAIRS] [RUNS]
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch } = require('./browser.js');
const { serve } = require('./static_server.js');

const site = path.resolve(process.argv[2] || 'build/web-site/site');
const planner = path.resolve(process.argv[3] || 'build/tests/web/web_plan');
const pairs = Number(process.argv[4] || 12);
const runs = Number(process.argv[5] || 3);
const CLOCK = 1000;

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qvcost-'));
const plan = JSON.parse(execFileSync(planner, [String(CLOCK), String(pairs), path.join(work, 'plan.sav')],
                                     { encoding: 'utf8' }));
fs.rmSync(work, { recursive: true, force: true });

// Main-thread milliseconds (CDP TaskDuration) that clicking the plan's pairs takes, and the folder copies made.
async function pairsCost(browser, base) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.goto(base);
  await page.waitForFunction(() => window.Module && Module.qv && Module.qv.firstIdleAt > 0);
  const settled = () => page.waitForFunction(() => Module.qv.idle && Module.qv.events.length === 0);
  await settled();
  const box = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const at = (x, y) => [box.left + ((x >> 1) + 0.5) * box.width / 320, box.top + (y + 0.5) * box.height / 200];
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const syncsBefore = await page.evaluate(() => Module.qv.syncs);
  const before = await busy();
  for (const [x1, y1, x2, y2] of plan.pairs) {
    await page.mouse.click(...at(x1, y1));
    await settled();
    await page.mouse.click(...at(x2, y2));
    await settled();
  }
  const ms = (await busy() - before) * 1000;
  const syncs = (await page.evaluate(() => Module.qv.syncs)) - syncsBefore;
  await context.close();
  return { ms, syncs };
}

// The copy alone, many times over: the run file rewritten as the game rewrites it, then the folder copied to
// the browser's storage; less the same loop with a copy that stores nothing. Main-thread ms per copy.
async function copyCost(browser, base, copies) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(base);
  await page.waitForFunction(() => window.Module && Module.qv && Module.qv.firstIdleAt > 0 && Module.qv.idle);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const loop = (n) => page.evaluate(async (count) => {
    const bytes = Module.qv.readFile('quorvane.run');
    for (let i = 0; i < count; ++i) {
      Module.qv.writeFile('quorvane.run', bytes);
      await new Promise((resolve) => Module.qv.sync(resolve));
    }
  }, n);
  let before = await busy();
  await loop(copies);
  const stored = await busy() - before;
  const store = await page.evaluate(() => { const s = Module.qv.store; Module.qv.store = (done) => setTimeout(() => done(null), 0); return !!s; });
  before = await busy();
  await loop(copies);
  const bare = await busy() - before;
  await context.close();
  return store ? (stored - bare) * 1000 / copies : NaN;
}

(async () => {
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/index.html?clock=${CLOCK}`;
  const browser = await launch();
  for (let run = 1; run <= runs; ++run) {
    const played = await pairsCost(browser, base);
    console.log(`pairs, run ${run}: ${(played.ms / plan.pairs.length).toFixed(2)} ms main thread per removed pair in all ` +
                `(${plan.pairs.length} pairs, ${played.syncs} copies of the folder)`);
  }
  for (let run = 1; run <= runs; ++run)
    console.log(`copy alone, run ${run}: ${(await copyCost(browser, base, 200)).toFixed(2)} ms main thread per copy ` +
                'of the game in progress to the browser\'s storage (200 copies)');
  await browser.close();
  server.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
