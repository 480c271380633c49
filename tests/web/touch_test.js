// touch_test.js: the page under a finger, in headless chromium with touch: taps aimed with a finger's error land on
// the tile aimed at, a whole game is cleared by such taps, the picture stays put whatever the page shows around it,
// and the controls are plain (no key names, arrows only with the Keyboard panel, a first-visit card once).
//   node touch_test.js SITE_DIR TAP_PLAN
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { siteAndBrowser, pageOf, firstBoard, settled, barButton } = require('./browser.js');

const [site, planner] = process.argv.slice(2).map((p) => path.resolve(p));
const s = siteAndBrowser(test, site);
const CLOCK = 1000;
// A finger's error of 8 CSS px: a Gaussian whose distance from the aimed point is 8 px on average (root mean square),
// 8 / sqrt(2) on each axis. Each axis at 8 px is printed beside it, as a figure.
const FINGER_ERROR = 8;
const TOUCH = { hasTouch: true, isMobile: true };

async function open(viewport, query = `?clock=${CLOCK}`, context = null) {
  const ctx = context || await s.browser.newContext({ viewport, ...TOUCH });
  const page = await pageOf(ctx);
  await page.goto(s.base + 'index.html' + query);
  await firstBoard(page);
  await settled(page);
  return page;
}

// A seeded generator, so that every run taps the same points: mulberry32, and Box-Muller for the Gaussian.
function gaussian(seed) {
  let a = seed >>> 0;
  const uniform = () => {
    a = (a + 0x6D2B79F5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  return () => Math.sqrt(-2 * Math.log(1 - uniform())) * Math.cos(2 * Math.PI * uniform());
}

const canvasBox = (page) => page.evaluate(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return { left: r.left, top: r.top, width: r.width, height: r.height };
});

// The page point of a screen point moved by a finger's error, sigma on each axis.
function aim(box, [x, y], noise, sigma = FINGER_ERROR / Math.SQRT2) {
  return [box.left + x * box.width / 320 + sigma * noise(), box.top + y * box.height / 200 + sigma * noise()];
}

// ---- Taps that land -------------------------------------------------------------------------------

const TAPS = 200;
const SIZES = [[390, 844, 0.98], [844, 390, 0.98], [360, 640, 0.95]];

test('taps aimed at every free tile of a table of boards with a finger\'s error pick the aimed tile', async () => {
  const boards = JSON.parse(execFileSync(planner, ['table'], { encoding: 'utf8' })).boards;
  // What a run of taps at one size gives: the share that picked the aimed tile, and the taps that picked a blocked tile
  // while a free one was within reach.
  const run = async (page, box, reach, sigma, seed) => {
    const noise = gaussian(seed);
    const aimed = [], points = [];
    boards.forEach((free, n) => free.forEach((tile) => {
      for (let i = 0; i < TAPS; ++i) {
        aimed.push([n, tile.pos.join(' ')]);
        points.push(aim(box, tile.aim, noise, sigma));   // at the middle of what is seen of its face
      }
    }));
    // The page turns each point into the driver's coordinates as it does for a real press.
    const driver = await page.evaluate((list) => list.map(([x, y]) => Module.qv.driverPoint({ clientX: x, clientY: y })), points);
    const input = driver.map(([x, y], i) => `${aimed[i][0]} ${x >> 1} ${y}`).join('\n') + '\n';
    const picks = execFileSync(planner, ['picks', String(reach[0]), String(reach[1])], { input, encoding: 'utf8' })
      .trim().split('\n');
    assert.strictEqual(picks.length, points.length);
    let hits = 0, blocked = 0;
    picks.forEach((pick, i) => {
      const [n, pos] = aimed[i];
      const got = pick.split(' ');
      if (got.slice(0, 3).join(' ') === pos) ++hits;
      const free = boards[n].some((t) => t.pos.join(' ') === got.slice(0, 3).join(' '));
      if (got.length === 4 && !free && got[3] === '1') ++blocked;
    });
    return { rate: hits / picks.length, taps: picks.length, blocked };
  };
  for (const [w, h, needed] of SIZES) {
    const page = await open({ width: w, height: h });
    const box = await canvasBox(page);
    const reach = await page.evaluate(() => Module.qv.reachOf({ pointerType: 'touch' }));
    const finger = await run(page, box, reach, FINGER_ERROR / Math.SQRT2, w * 10000 + h);
    const wide = await run(page, box, reach, FINGER_ERROR, w * 10000 + h + 1);
    console.log(`# ${w} x ${h}: tiles ${(20 * box.width / 320).toFixed(1)} x ${(23 * box.height / 200).toFixed(1)} CSS px, ` +
                `reach ${(reach[0] / 16).toFixed(1)} x ${(reach[1] / 16).toFixed(1)} pixels; of ${finger.taps} taps ` +
                `${(100 * finger.rate).toFixed(2)} % picked the aimed tile (${(100 * wide.rate).toFixed(2)} % with 8 px on each axis)`);
    assert.ok(finger.rate >= needed, `at ${w} x ${h} only ${(100 * finger.rate).toFixed(2)} % of the taps picked the aimed tile`);
    assert.strictEqual(finger.blocked + wide.blocked, 0, `at ${w} x ${h} a tap picked a blocked tile while a free one was within reach`);
    await page.context().close();
  }
});

test('a tap just below a free tile takes it; a mouse click at the same point is refused, as on the desktop', async () => {
  const page = await open({ width: 390, height: 844 });
  const box = await canvasBox(page);
  // (1, 7, 0), the left end of the bottom row, is free at the start: its face is x 25..44, y 161..183; the point
  // lies 5 pixels below it, where the board ends.
  const [x, y] = aim(box, [35.5, 188.5], () => 0);
  const pixels = async (x1, y1, x2, y2) => page.evaluate(([a, b, c, d]) => Array.from(
    document.getElementById('screen').getContext('2d').getImageData(a, b, c - a + 1, d - b + 1).data).join(), [x1, y1, x2, y2]);
  const corner = () => pixels(25, 161, 25, 161), refusal = () => pixels(269, 40, 299, 50);
  const [cornerBefore, refusalBefore] = [await corner(), await refusal()];
  await page.mouse.click(x, y);
  await settled(page);
  assert.notStrictEqual(await refusal(), refusalBefore, 'the click is refused');
  assert.strictEqual(await corner(), cornerBefore, 'the click marks nothing');
  await page.evaluate(() => Module.qv.pressKey(122));   // the refusal waits for a key
  await settled(page);
  assert.strictEqual(await refusal(), refusalBefore);
  await page.touchscreen.tap(x, y);
  await settled(page);
  assert.notStrictEqual(await corner(), cornerBefore, 'the tap marks the tile: its highlight');
  assert.strictEqual(await refusal(), refusalBefore, 'the tap is not refused');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a whole game played by taps with a finger\'s error is cleared', async () => {
  // A deal the test's own search clears; after a tap that missed it searches again from the board as it is.
  const clock = execFileSync(planner, ['clock'], { encoding: 'utf8' }).trim();
  const page = await open({ width: 390, height: 844 }, `?clock=${clock}`);
  const noise = gaussian(4242);
  const live = () => page.evaluate(() => {
    const bytes = Module.qv.readFile('quorvane.run');
    return bytes ? Array.from(bytes.slice(1200, 2400)) : null;
  });
  const tap = async (face) => {
    const [x, y] = aim(await canvasBox(page), [(face[0] + face[2] + 1) / 2, (face[1] + face[3] + 1) / 2], noise);
    await page.touchscreen.tap(x, y);
    await settled(page);
  };
  let attempts = 0, pairs = 0;
  for (;;) {
    const board = await live();
    assert.ok(board, 'the game in progress is kept');
    const move = execFileSync(planner, ['solve'], { input: Buffer.from(board), encoding: 'utf8' }).trim();
    if (move === 'none') break;
    assert.ok(++attempts <= 100, `not cleared after ${attempts - 1} attempts`);
    const f = move.split(' ').map(Number);
    await tap(f.slice(0, 4));
    await tap(f.slice(4, 8));
    // A refusal, had a tap missed, waits for a key: z is no command of the play screen.
    await page.evaluate(() => Module.qv.pressKey(122));
    await settled(page);
    const after = await live();
    if (after.filter((b, i) => b !== board[i]).length > 0) ++pairs;
  }
  console.log(`# the game cleared by taps: ${pairs} pairs in ${attempts} tries`);
  assert.strictEqual(pairs, 72, 'every pair was taken');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

// ---- The picture stays put ------------------------------------------------------------------------------------

test('the picture\'s box is the same before and after every line, notice, card, panel and question', async () => {
  for (const [w, h] of [[390, 844], [844, 390], [360, 640], [1024, 768]]) {
    const page = await open({ width: w, height: h });
    const where = `at ${w} x ${h}`;
    const before = await canvasBox(page);
    const same = async (what) => assert.deepStrictEqual(await canvasBox(page), before, `${where} ${what} moved the picture`);
    const long = 'The link to this board: ' + 'https://example.org/?board=' + 'ABCDEFGH'.repeat(12);
    const steps = [
      ['a status line', () => page.evaluate((t) => Module.onStatus(t), long)],
      ['a notice', () => page.evaluate(() => Module.onFilesKept(false))],
      ['the status line cleared by a tap', async () => {
        const [x, y] = aim(before, [270, 136], () => 0);   // the preview's box: the tap only erases it
        await page.touchscreen.tap(x, y);
        await settled(page);
      }],
      ['the More panel', () => page.locator('#more-button').tap()],
      ['the first-visit card', () => barButton(page, 'Help', 'tap')],
      ['the card shut', () => page.locator('#card-close').tap()],
      ['the Keyboard panel', () => barButton(page, 'Keyboard', 'tap')],
      ['the game\'s question', async () => {
        await barButton(page, 'Save', 'tap');   // Save asks first
        await settled(page);
        await page.locator('#question').waitFor({ state: 'visible' });
      }],
      ['the question answered', async () => {
        await page.locator('#question').getByRole('button', { name: 'No', exact: true }).tap();
        await settled(page);
      }],
      ['the panels shut', async () => {
        await barButton(page, 'Done', 'tap');
        await page.evaluate(() => Module.onFilesKept(true));
      }],
    ];
    for (const [what, act] of steps) {
      await act();
      await same(what);
    }
    assert.deepStrictEqual(page.errors, []);
    await page.context().close();
  }
});

// ---- Plain controls --------------------------------------------------------------------------------------------

const shown = (page, selector) => page.evaluate((s) => [...document.querySelectorAll(s)].some((e) => e.offsetParent !== null), selector);

test('on a touch screen: no key names, the arrows only with the Keyboard panel, a card at the first visit only', async () => {
  const page = await open({ width: 390, height: 844 });
  assert.ok(!(await shown(page, 'kbd')), 'no key names on a touch screen');
  assert.ok(!(await shown(page, '.keys-only')) && await shown(page, '.touch-only'), 'the words are a finger\'s');
  // The card: at the first visit, closed for good, opened again by Help.
  assert.ok(await shown(page, '#card'), 'the first visit shows the card');
  assert.match(await page.textContent('#card'), /free/);
  await page.locator('#card-close').tap();
  await page.reload();
  await firstBoard(page);
  assert.ok(!(await shown(page, '#card')), 'the card came back at the next visit');
  await barButton(page, 'Help', 'tap');
  assert.ok(await shown(page, '#card'), 'Help opens the card again');

  assert.ok(!(await shown(page, '#arrows button')), 'no arrows while no cursor is drawn');
  await barButton(page, 'Keyboard', 'tap');
  assert.ok(await shown(page, '#arrows .up') && await shown(page, '#arrows .enter'), 'the Keyboard panel has the arrows');
  await barButton(page, 'Done', 'tap');
  assert.ok(!(await shown(page, '#arrows button')));

  // Share needs a game: off once the run has ended.
  await settled(page);
  assert.ok(await page.locator('#share').isEnabled(), 'Share is on while a game is on');
  await page.evaluate(() => Module.qv.pressKey(27));   // Esc, then Yes: the run ends
  await page.locator('#question').getByRole('button', { name: 'Yes', exact: true }).tap();
  await page.waitForSelector('#ended', { state: 'visible' });
  assert.ok(await page.locator('#share').isDisabled() && await page.locator('#can-win').isDisabled(),
            'Share and the solver\'s question are off once no game is on');
  await page.context().close();

  // Where the game draws its keyboard cursor, the arrows stay; with a mouse, the buttons show their keys.
  const desk = await s.browser.newContext({ viewport: { width: 1024, height: 768 } });
  const cursor = await open(null, `?clock=${CLOCK}&args=-m`, desk);
  assert.ok(await shown(cursor, '#arrows .up'), 'the arrows are there while the cursor is drawn');
  assert.ok(await shown(cursor, 'kbd') && !(await shown(cursor, '.touch-only')), 'with a mouse the keys are shown');
  await desk.close();
});
