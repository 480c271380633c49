// browser.js: Debian's chromium as the web tests and figures start it, and the game's screen dumps as RGB.
'use strict';

const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

// Headless and quiet: nothing of the browser's own talks to the network or updates itself during a run.
const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
              '--disable-sync', '--no-first-run', '--disable-dev-shm-usage'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();

// Playwright gives each browser a fresh profile folder of its own.
const launch = () => chromium.launch({ executablePath, args });

// A 320 x 200 dump of palette indices in RGB, through the game's palette (3 bytes an index).
function indicesToRgb(indices, palette) {
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let p = 0; p < 320 * 200; ++p)
    for (let c = 0; c < 3; ++c) rgb[p * 3 + c] = palette[indices[p] * 3 + c];
  return rgb;
}

// For a test file: the site served on 127.0.0.1 and one browser, from before the first test until after the last.
// Gives { browser, base } once started; `done` runs after both have closed.
function siteAndBrowser(test, site, done = () => {}) {
  const { serve } = require('./static_server.js');
  const s = { browser: null, base: null, server: null };
  test.before(async () => {
    s.server = await serve(site);
    s.base = `http://127.0.0.1:${s.server.address().port}/`;
    s.browser = await launch();
  });
  test.after(async () => {
    if (s.browser) await s.browser.close();
    if (s.server) s.server.close();
    done();
  });
  return s;
}

// A new page of the context that keeps its uncaught errors in page.errors.
async function pageOf(context) {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  return page;
}

// The game has drawn its first board.
const firstBoard = (page) =>
  page.waitForFunction(() => window.Module && Module.qv && Module.qv.firstIdleAt > 0, null, { timeout: 20000 });

// The game has taken every event and waits for the next one.
const settled = (page) =>
  page.waitForFunction(() => Module.qv.idle && Module.qv.events.length === 0, null, { timeout: 10000 });

// The page's canvas in RGB, as a screen dump turned by indicesToRgb is.
async function canvasRGB(page) {
  const rgba = Buffer.from(await page.evaluate(() => {
    const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < d.length; ++i) s += String.fromCharCode(d[i]);
    return btoa(s);
  }), 'base64');
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let p = 0; p < 320 * 200; ++p) rgba.copy(rgb, p * 3, p * 4, p * 4 + 3);
  return rgb;
}

// rows: [y1, y2], a band of screen rows left out of the comparison (both ends in it).
function assertSameScreen(actual, expected, what, rows = null) {
  if (actual.equals(expected)) return;
  let first = -1, count = 0;
  for (let p = 0; p < 320 * 200; ++p) {
    const y = Math.floor(p / 320);
    if (rows && y >= rows[0] && y <= rows[1]) continue;
    if (actual.compare(expected, p * 3, p * 3 + 3, p * 3, p * 3 + 3) !== 0) {
      if (first < 0) first = p;
      ++count;
    }
  }
  if (count) assert.fail(`${what}: ${count} pixels differ, the first at (${first % 320}, ${Math.floor(first / 320)})`);
}

// A click at the mouse driver's point (x 0..639, y 0..199) on the canvas; then the game has taken it.
async function clickAt(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  await page.mouse.click(r.left + ((x >> 1) + 0.5) * r.width / 320, r.top + (y + 0.5) * r.height / 200);
  await settled(page);
}

// The desktop program's screen at the end of a script's lines (a dump is added), in RGB, run in a folder of
// its own under `work` with the art beside it.
function desktopScreen(desktop, lines, palette, work) {
  const dir = fs.mkdtempSync(path.join(work, 'desk-'));
  for (const f of fs.readdirSync(path.dirname(desktop)))
    if (f.endsWith('.dat')) fs.copyFileSync(path.join(path.dirname(desktop), f), path.join(dir, f));
  fs.writeFileSync(path.join(dir, 'script.txt'), `${lines}dump screen.raw\n`);
  const run = spawnSync(desktop, [], { cwd: dir, env: { ...process.env, QUORVANE_SCRIPT: 'script.txt' } });
  assert.strictEqual(run.status, 3, `the scripted run ends with its script: ${run.stderr}`);
  return indicesToRgb(fs.readFileSync(path.join(dir, 'screen.raw')), palette);
}

// A button of the page's bar, by its id ('#share') or its name ('Save'), clicked or tapped (how); one kept behind
// More is reached through it, as a player reaches it.
async function barButton(page, target, how = 'click') {
  const button = target.startsWith('#') ? page.locator(target) : page.getByRole('button', { name: target, exact: true });
  if (!(await button.isVisible())) await page.locator('#more-button')[how]();
  await button[how]();
}

module.exports = { args, executablePath, launch, siteAndBrowser, pageOf, indicesToRgb, firstBoard, settled, canvasRGB,
                   assertSameScreen, barButton, clickAt, desktopScreen };
