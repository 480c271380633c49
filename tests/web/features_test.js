// features_test.js: the web site's kept game in progress, boards shared by link and the solver's button, in
// headless chromium, against the desktop program's scripted runs and quorvane-db.
//   node features_test.js SITE_DIR DESKTOP_PROGRAM WEB_PLAN COMPANION
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launch, firstBoard, settled, canvasRGB, assertSameScreen, barButton, clickAt, desktopScreen } = require('./browser.js');
const { serve } = require('./static_server.js');

const [site, desktop, planner, companion] = process.argv.slice(2).map((p) => path.resolve(p));
const SOLVABLE = 1000, UNSOLVABLE = 1008;   // clocks whose first deals quorvane-db calls solvable and unsolvable
const RESUMED = 'Your game in progress is back';
const UNREADABLE = 'Your game in progress could not be read; a new game starts';
const REFUSED = /^The board in this link cannot be played/;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qvfeatures-'));

// The deal of a clock: pairs to click, the palette, and the deal itself as a current-game file.
function planFor(clock) {
  const save = path.join(work, `plan-${clock}.sav`);
  const plan = JSON.parse(execFileSync(planner, [String(clock), '2', save], { encoding: 'utf8' }));
  plan.deal = path.join(work, `deal-${clock}.tmp`);
  fs.writeFileSync(plan.deal, fs.readFileSync(save).subarray(0, 1200));
  return plan;
}
const plan = planFor(SOLVABLE);

// The desktop program's first screen for a clock, in RGB.
const desktopFirstBoard = (clock) => desktopScreen(desktop, `clock ${clock}\nwait 1000\n`, plan.palette, work);

// ---- The page ---------------------------------------------------------------------------------

let browser, server, base;

test.before(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/index.html`;
  browser = await launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

// A fresh profile's context: its own storage, so its own game folder.
async function freshContext(options = {}) {
  return browser.newContext({ viewport: { width: 960, height: 760 }, ...options });
}

async function open(context, query = '') {
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(base + query);
  await started(page);
  return page;
}

async function started(page) {
  await firstBoard(page);
  await settled(page);
}

// A PNG image as the page's canvas would hold it, in RGB, decoded by the browser.
async function pngRGB(page, file) {
  const rgba = Buffer.from(await page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width, c.height = img.height;
    c.getContext('2d').drawImage(img, 0, 0);
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; ++i) s += String.fromCharCode(d[i]);
    return btoa(s);
  }, fs.readFileSync(file).toString('base64')), 'base64');
  assert.strictEqual(rgba.length, 320 * 200 * 4, 'a picture of the whole screen');
  const rgb = Buffer.alloc(320 * 200 * 3);
  for (let p = 0; p < 320 * 200; ++p) rgba.copy(rgb, p * 3, p * 4, p * 4 + 3);
  return rgb;
}

// The files of the game's folder that a game keeps, base64, or null where missing.
async function gameFiles(page) {
  return page.evaluate(() => Object.fromEntries(['quorvane.run', 'quorvane.tmp', 'quorvane.sav'].map((name) => {
    const bytes = Module.qv.readFile(name);
    if (!bytes) return [name, null];
    let s = '';
    for (const b of bytes) s += String.fromCharCode(b);
    return [name, btoa(s)];
  })));
}

async function statusAfter(page, button, pattern) {
  await barButton(page, button);
  await page.waitForFunction((p) => new RegExp(p).test(document.getElementById('status').textContent),
                             pattern.source, { timeout: 30000 });
  return page.textContent('#status');
}

// ---- Tests ------------------------------------------------------------------------------------

test('the game in progress comes back at the next visit; an address with a clock, and a confirmed Esc, start anew', async () => {
  const context = await freshContext();
  const page = await open(context, `?clock=${SOLVABLE}`);
  for (const [x1, y1, x2, y2] of plan.pairs) {
    await clickAt(page, x1, y1);
    await clickAt(page, x2, y2);
  }
  const played = await canvasRGB(page), files = await gameFiles(page);
  assert.ok(!played.equals(desktopFirstBoard(SOLVABLE)), 'two pairs are gone');
  assert.strictEqual(files['quorvane.sav'], null, 'the save slot is the player\'s');
  assert.strictEqual(Buffer.from(files['quorvane.run'], 'base64').length, 3554);

  await page.goto(base);
  await started(page);
  assertSameScreen(await canvasRGB(page), played, 'the resumed game');
  assert.deepStrictEqual(await gameFiles(page), files);
  assert.strictEqual(await page.textContent('#status'), RESUMED);

  // The same profile, an address that names a deal: that deal, not the game in progress, at each visit.
  await page.goto(base + `?clock=${UNSOLVABLE}`);
  await started(page);
  assertSameScreen(await canvasRGB(page), desktopFirstBoard(UNSOLVABLE), 'the deal of the address');
  assert.notStrictEqual(await page.textContent('#status'), RESUMED);
  const [x1, y1, x2, y2] = planFor(UNSOLVABLE).pairs[0];
  await clickAt(page, x1, y1);
  await clickAt(page, x2, y2);
  await page.reload();
  await started(page);
  assertSameScreen(await canvasRGB(page), desktopFirstBoard(UNSOLVABLE), 'the deal of the address again');
  const named = await gameFiles(page);

  // Leaving: the next visit starts a new game.
  await page.keyboard.press('Escape');
  await settled(page);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#ended', { state: 'visible' });
  await page.goto(base);
  await started(page);
  assert.notStrictEqual(await page.textContent('#status'), RESUMED);
  assert.notStrictEqual((await gameFiles(page))['quorvane.tmp'], named['quorvane.tmp'], 'a new deal');
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

// A file put into the game's folder and kept in the browser's storage, as a visit left it.
async function plant(page, name, bytes) {
  await page.evaluate(([n, b64]) => new Promise((done) => {
    Module.qv.writeFile(n, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    Module.qv.sync(done);
  }), [name, bytes.toString('base64')]);
}

test('a game in progress that cannot be taken up is kept aside with one line; one from another deal too', async () => {
  const context = await freshContext();
  const page = await open(context, `?clock=${SOLVABLE}`);
  const kept = Buffer.from((await gameFiles(page))['quorvane.run'], 'base64');
  const cases = [
    ['cut short', kept.subarray(0, kept.length - 1)],
    ['empty', Buffer.alloc(0)],
    // Taken up, its win would record a deal never played.
    ['another deal\'s start', Buffer.concat([fs.readFileSync(planFor(UNSOLVABLE).deal), kept.subarray(1200)])],
  ];
  for (const [what, bytes] of cases) {
    await plant(page, 'quorvane.run', bytes);
    await page.goto(base);
    await started(page);
    assert.strictEqual(await page.textContent('#status'), UNREADABLE, what);
    const aside = await page.evaluate(() => Array.from(Module.qv.readFile('quorvane.run.bad') || []));
    assert.ok(Buffer.from(aside).equals(bytes), `${what}: kept aside as it was`);
    const run = Buffer.from((await gameFiles(page))['quorvane.run'], 'base64');
    assert.ok(run.subarray(0, 1200).equals(run.subarray(1200, 2400)), `${what}: a new game, kept`);
  }
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('Share gives a link to the starting board that a fresh browser opens; a typo in it is refused', async () => {
  // A device with a share sheet, and one without, whose link goes to the clipboard.
  const sheet = await freshContext();
  await sheet.addInitScript(() => {
    navigator.share = (data) => { window.sharedData = data; return Promise.resolve(); };
  });
  let page = await open(sheet, `?clock=${SOLVABLE}`);
  await clickAt(page, plan.pairs[0][0], plan.pairs[0][1]);   // a game under way: the link is still its start
  await clickAt(page, plan.pairs[0][2], plan.pairs[0][3]);
  assert.match(await statusAfter(page, '#share', /shared/), /The link to this board is shared/);
  const link = (await page.evaluate(() => window.sharedData)).url;
  const code = execFileSync(companion, ['code', plan.deal, '1'], { encoding: 'utf8' }).trim();
  assert.strictEqual(link, base + '?board=' + code);
  await sheet.close();

  const clipboard = await freshContext({ permissions: ['clipboard-read', 'clipboard-write'] });
  await clipboard.addInitScript(() => { navigator.share = undefined; });
  page = await open(clipboard, `?clock=${SOLVABLE}`);
  assert.match(await statusAfter(page, '#share', /clipboard/), /copied to the clipboard/);
  assert.strictEqual(await page.evaluate(() => navigator.clipboard.readText()), link);
  await clipboard.close();

  const fresh = await freshContext();
  page = await open(fresh, link.slice(base.length));
  const shown = path.join(work, 'shown.png');
  execFileSync(companion, ['show', plan.deal, '1', '-o', shown]);
  assertSameScreen(await canvasRGB(page), await pngRGB(page, shown), 'the linked board');
  assert.strictEqual(new URL(page.url()).search, '', 'the link\'s code has left the address');
  await page.reload();
  await started(page);
  assert.strictEqual(await page.textContent('#status'), RESUMED);
  assert.deepStrictEqual(page.errors, []);
  await fresh.close();

  const typo = await freshContext();
  const i = 70;
  const changed = code.slice(0, i) + (code[i] === 'x' ? 'y' : 'x') + code.slice(i + 1);
  page = await open(typo, '?board=' + changed);
  const refused = await page.textContent('#status');
  assert.match(refused, REFUSED);
  assert.match(refused, new RegExp(`character ${i + 1} looks mistyped`), 'the line says where');
  const files = await gameFiles(page);
  assert.ok(files['quorvane.tmp'] && files['quorvane.run'], 'the usual start: a new deal, kept');
  assert.deepStrictEqual(page.errors, []);
  await typo.close();
});

test('the solver answers on the live board without busying the page or touching the picture', async () => {
  const cases = [
    [SOLVABLE, 'This board can still be cleared'],
    [UNSOLVABLE, 'No order of play clears this board any more'],
  ];
  for (const [clock, answer] of cases) {
    const context = await freshContext();
    await context.addInitScript(() => {
      window.longTasks = [];
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.longTasks.push([e.startTime, e.duration]);
      }).observe({ type: 'longtask', buffered: true });
    });
    const page = await open(context, `?clock=${clock}`);
    assert.ok(await page.evaluate(() => PerformanceObserver.supportedEntryTypes.includes('longtask')));
    const before = await canvasRGB(page);
    const asked = await page.evaluate(() => performance.now());
    const text = await statusAfter(page, '#can-win', /cleared|any more|Not decided/);
    assert.strictEqual(text, answer, `clock ${clock}`);
    console.log(`# clock ${clock}: answered ${((await page.evaluate(() => performance.now())) - asked).toFixed(0)} ms after the press`);
    const longest = await page.evaluate((t) => Math.max(0, ...window.longTasks.filter((e) => e[0] >= t)
                                                                       .map((e) => e[1])), asked);
    assert.ok(longest < 100, `the main thread was busy ${longest} ms in one piece`);
    assertSameScreen(await canvasRGB(page), before, 'the picture');
    assert.deepStrictEqual(page.errors, []);
    await context.close();
  }
});
