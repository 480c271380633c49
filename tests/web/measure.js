// measure.js: figures of the web site in headless chromium: its weight, page load to the first board from the
// network and from the service worker's cache, the main-thread time the tab uses at rest on its play screen,
// the first visit's first board with boards that can be cleared on and off (median and p95 of FIRSTS visits), and
// Lighthouse's four scores (mobile, the site served compressed as a real host serves it).
//   NODE_PATH=build/tests/web/node_modules node tests/web/measure.js build/web-site/site [SECONDS] [RUNS] [FIRSTS]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { launch, firstBoard } = require('./browser.js');
const { serve } = require('./static_server.js');
const { audit } = require('./lighthouse.js');

const site = path.resolve(process.argv[2] || 'build/web-site/site');
const seconds = Number(process.argv[3] || 10);
const runs = Number(process.argv[4] || 3);
const firsts = Number(process.argv[5] || 20);

// The parts of the site, by file name; the page is the rest.
const PARTS = [
  ['the program', /^quorvane\.(js|wasm)$/],
  ['the solver\'s worker', /^solver(\.wasm|_worker\.js)$/],
  ['the art', /\.dat$/],
  ['icons and manifest', /\.(png|ico|webmanifest)$/],
  ['the service worker', /^service-worker\.js$/],
];
const partOf = (name) => (PARTS.find(([, re]) => re.test(name)) || ['the page'])[0];

// Every file of the site, as a server that compresses would send it, and the sums by part.
function weight() {
  let raw = 0, gzipped = 0;
  const parts = {};
  for (const name of fs.readdirSync(site).sort()) {
    const data = fs.readFileSync(path.join(site, name));
    const packed = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    gzipped += packed;
    parts[partOf(name)] = (parts[partOf(name)] || 0) + packed;
    console.log(`  ${name} ${data.length} bytes (${packed} gzipped)`);
  }
  for (const [part, packed] of Object.entries(parts)) console.log(`  ${part}: ${(packed / 1024).toFixed(1)} KB gzipped`);
  console.log(`site: ${raw} bytes, ${(gzipped / 1024).toFixed(1)} KB gzipped`);
}

(async () => {
  weight();
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}/index.html?clock=1000`;
  const browser = await launch();
  for (let run = 1; run <= runs; ++run) {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    await page.goto(base);
    await firstBoard(page);
    const first = await page.evaluate(() => Module.qv.firstIdleAt);
    // At rest: the pointer off the canvas, nothing typed.
    await page.waitForTimeout(1000);
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const metric = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const idleBefore = await page.evaluate(() => Module.qv.idleCount);
    const before = await metric();
    await new Promise((r) => setTimeout(r, seconds * 1000));
    const after = await metric();
    const wakes = (await page.evaluate(() => Module.qv.idleCount)) - idleBefore;
    const task = after.TaskDuration - before.TaskDuration, script = after.ScriptDuration - before.ScriptDuration;

    // The next visit with the network cut: the whole site from the service worker's cache.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await page.reload();
    await firstBoard(page);
    const offline = await page.evaluate(() => Module.qv.firstIdleAt);
    console.log(`run ${run}: first board ${first.toFixed(0)} ms after navigation, ${offline.toFixed(0)} ms offline from the cache; ` +
                `at rest ${seconds} s: main thread ${(task * 1000).toFixed(2)} ms busy, script ${(script * 1000).toFixed(2)} ms, ` +
                `${wakes} wake-ups of the game`);
    await context.close();
  }

  // A first visit, whose address names no board: the deal is the clock's, passed over while the solver does not
  // clear it when the setting is on. The two settings take turns, so that a slow moment of the machine hits both.
  const times = { on: [], off: [] };
  for (let visit = 0; visit < 2 * firsts; ++visit) {
    const setting = visit % 2 ? 'off' : 'on';
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    await context.addInitScript((s) => localStorage.setItem('quorvane.winnable', s), setting);
    const page = await context.newPage();
    await page.goto(base.replace(/\?clock=\d+$/, ''));
    await firstBoard(page);
    times[setting].push(await page.evaluate(() => Module.qv.firstIdleAt));
    await context.close();
  }
  const at = (list, q) => list.slice().sort((a, b) => a - b)[Math.min(list.length - 1, Math.ceil(q * list.length) - 1)];
  for (const setting of ['off', 'on'])
    console.log(`first visit, boards that can be cleared ${setting}: first board median ${at(times[setting], 0.5).toFixed(0)} ms, ` +
                `p95 ${at(times[setting], 0.95).toFixed(0)} ms, slowest ${Math.max(...times[setting]).toFixed(0)} ms ` +
                `(${times[setting].length} visits)`);
  await browser.close();
  server.close();

  const host = await serve(site, { host: true });
  const { scores } = await audit(`http://127.0.0.1:${host.address().port}/index.html`);
  console.log(`Lighthouse (mobile): ${Object.entries(scores).map(([k, v]) => `${k} ${v}`).join(', ')}`);
  host.close();
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
