// coach_test.js: the page's coach in headless chromium: the hint's ring over an untouched picture, the line that says
// which moves lost the board and takes them back, no free pairs left, boards that can be cleared (checked by
// quorvane-db), and the record of play through a win, a loss and a reload; the main thread never busy long.
//   node coach_test.js SITE_DIR DESKTOP_PROGRAM WEB_PLAN COMPANION
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { siteAndBrowser, pageOf, firstBoard, settled, canvasRGB, assertSameScreen, barButton, clickAt, desktopScreen } =
  require('./browser.js');

const [site, desktop, planner, companion] = process.argv.slice(2).map((p) => path.resolve(p));
const SOLVABLE = 1000, UNSOLVABLE = 1008;   // clocks whose first deals quorvane-db calls solvable and unsolvable
const LOSING = 1002;                         // a deal with a line that loses it and ends with no free pair
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qvcoach-'));

// Two pairs of the deal to click, the palette, and a saved game one pair from its win.
const SAVE = path.join(work, 'win.sav');
const plan = JSON.parse(execFileSync(planner, [String(SOLVABLE), '2', SAVE], { encoding: 'utf8' }));
// The solver's line through the deal, a move that loses it after lost_after - 1 pairs, then pairs until none is free.
const losing = JSON.parse(execFileSync(planner, [String(LOSING), 'losing'], { encoding: 'utf8' }));
assert.ok(losing.stuck, 'the line ends with no free pair');

const web = siteAndBrowser(test, site, () => fs.rmSync(work, { recursive: true, force: true }));

// A fresh profile, whose page notes every stretch of more than 50 ms the main thread was busy.
async function open(query = '', context = null) {
  context = context || await web.browser.newContext({ viewport: { width: 960, height: 760 } });
  await context.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) window.longTasks.push([e.startTime, e.duration]);
    }).observe({ type: 'longtask', buffered: true });
  });
  const page = await pageOf(context);
  await page.goto(web.base + 'index.html' + query);
  await firstBoard(page);
  await settled(page);
  page.startedAt = await page.evaluate(() => performance.now());
  page.own = [];
  return page;
}

// The browser's first click of a run makes the page's AudioContext (for the bell), and the first one in a browser
// waits on its audio service starting, 60 ms and more in one task whatever the coach does: the coach's tasks are
// counted from here on.
async function warmedUp(page) {
  page.startedAt = await page.evaluate(() => performance.now());
}

// The test's own work in the page (reading the picture, a file), kept apart from the page's.
async function own(page, work) {
  const from = await page.evaluate(() => performance.now());
  const result = await work();
  page.own.push([from, await page.evaluate(() => performance.now())]);
  return result;
}

// What the page did since its first board: no error. The longest stretch the main thread was busy
// (the goal is 50 ms) is a figure, printed, not a pass or a fail: it depends on the machine's load.
async function assertNoErrorsAndReport(page) {
  assert.deepStrictEqual(page.errors, []);
  const tasks = await page.evaluate((t) => window.longTasks.filter((e) => e[0] >= t), page.startedAt);
  const mine = tasks.filter(([at]) => !page.own.some(([from, to]) => at >= from && at <= to));
  const longest = Math.max(0, ...mine.map((e) => e[1]));
  console.log(`# the main thread's longest task: ${longest} ms`);
}
const screen = (page) => own(page, () => canvasRGB(page));

const coachLine = (page) => page.evaluate(() => {
  const line = document.getElementById('coach');
  const shown = (id) => !document.getElementById(id).hidden;
  return { text: line.hidden ? '' : document.getElementById('coach-text').textContent, checks: Number(line.dataset.checks || 0),
           undo: shown('coach-undo'), newBoard: shown('coach-new'), back: shown('coach-back') };
});

// A setting of the coach's, in the Statistics dialog.
async function setCoaching(page, id, on) {
  await barButton(page, '#show-statistics');
  await (on ? page.check('#' + id) : page.uncheck('#' + id));
  await page.click('#statistics-close');
}

async function play(page, pair) {
  await clickAt(page, pair[0], pair[1]);
  await clickAt(page, pair[2], pair[3]);
}

// After a move that the coach checks: its answer.
async function checkedAfter(page, pair) {
  const before = (await coachLine(page)).checks;
  await play(page, pair);
  await page.waitForFunction((n) => Number(document.getElementById('coach').dataset.checks || 0) > n, before,
                             { timeout: 30000 });
  return coachLine(page);
}

const gameFile = async (page, name) => {
  const s = await own(page, () => page.evaluate((n) => {
    const b = Module.qv.readFile(n);
    return b ? btoa(String.fromCharCode.apply(null, b)) : null;
  }, name));
  return s === null ? null : Buffer.from(s, 'base64');
};

// ---- Tests ------------------------------------------------------------------------------------

test('a hint rings a pair on the layer over the picture, whose pixels stay the desktop\'s, and goes at the next action',
     async () => {
  const page = await open(`?clock=${SOLVABLE}`);
  const [x1, y1, x2, y2] = plan.pairs[0];
  await play(page, plan.pairs[0]);
  await warmedUp(page);
  // The pointer leaves the picture by its bottom edge, where no panel opens, on its way to the button.
  const r = await page.evaluate(() => JSON.parse(JSON.stringify(document.getElementById('screen').getBoundingClientRect())));
  await page.mouse.move(r.left + r.width / 2, r.bottom + 4);
  await settled(page);
  await page.click('#hint');
  await page.waitForFunction(() => /keeps the board clearable/.test(document.getElementById('status').textContent),
                             null, { timeout: 30000 });
  const ring = await own(page, () => page.evaluate(() => {
    const layer = document.getElementById('coach-layer');
    const small = document.createElement('canvas');   // a small copy to read: little for the test to leave behind
    small.width = 160, small.height = 100;
    small.getContext('2d').drawImage(layer, 0, 0, 160, 100);
    const d = small.getContext('2d').getImageData(0, 0, 160, 100).data;
    let lit = 0;
    for (let i = 3; i < d.length; i += 4) if (d[i]) ++lit;
    const a = layer.getBoundingClientRect(), c = document.getElementById('screen').getBoundingClientRect();
    return { hidden: layer.hidden, lit, same: a.left === c.left && a.top === c.top && a.width === c.width };
  }));
  assert.ok(!ring.hidden && ring.lit > 0 && ring.same, `a ring lies over the picture: ${JSON.stringify(ring)}`);
  const click = (x, y) => `click left ${x & ~1} ${y}\n`;
  assertSameScreen(await screen(page), desktopScreen(desktop, `clock ${SOLVABLE}\nwait 1000\n${click(x1, y1)}${click(x2, y2)}`,
                                                     plan.palette, work), 'the picture under the ring');
  await play(page, plan.pairs[1]);
  assert.ok(await page.evaluate(() => document.getElementById('coach-layer').hidden), 'the ring is gone');
  await assertNoErrorsAndReport(page);
  await page.context().close();
});

test('the move that loses the board is named once, and one tap takes it back; later, the last K moves', async () => {
  const page = await open(`?clock=${LOSING}`);
  const line = losing.line, lostAfter = losing.lost_after;
  let beforeLoss = null;
  for (let i = 0; i < lostAfter - 1; ++i) {
    assert.strictEqual((await checkedAfter(page, line[i])).text, '', `move ${i + 1} keeps the board clearable`);
    if (i === 0) await warmedUp(page);
  }
  beforeLoss = await screen(page);
  let said = await checkedAfter(page, line[lostAfter - 1]);
  assert.strictEqual(said.text, 'This board can no longer be cleared: the last move lost it.');
  assert.ok(said.back, 'with the way back');
  await play(page, line[lostAfter]);
  await page.waitForTimeout(1000);
  assert.strictEqual((await coachLine(page)).text, '', 'said once: the next move says nothing');
  // Back to the loss, then the way back in one tap: two pairs at once, without the game's question.
  await page.click('#bar [data-key="u"]');
  await settled(page);
  await page.keyboard.press('Enter');
  await settled(page);
  await play(page, line[lostAfter]);   // lost again, said again: an undo may have mended it
  await page.waitForFunction(() => /the last 2 moves/.test(document.getElementById('coach-text').textContent), null,
                             { timeout: 30000 });
  await page.click('#coach-back');
  await page.waitForFunction(() => document.getElementById('coach').hidden, null, { timeout: 10000 });
  await settled(page);
  assertSameScreen(await screen(page), beforeLoss, 'the board before the losing move');

  // With the notices off, the loss passes unsaid; turned on again, the next move names all the moves since.
  await setCoaching(page, 'warn-lost', false);
  for (let i = lostAfter - 1; i < lostAfter + 2; ++i) await play(page, line[i]);
  await page.waitForTimeout(1000);
  assert.strictEqual((await coachLine(page)).text, '');
  await setCoaching(page, 'warn-lost', true);
  said = await checkedAfter(page, line[lostAfter + 2]);
  assert.strictEqual(said.text, 'This board can no longer be cleared: the last 4 moves lost it.');
  await page.click('#coach-back');
  await page.waitForFunction(() => document.getElementById('coach').hidden, null, { timeout: 10000 });
  await settled(page);
  assertSameScreen(await screen(page), beforeLoss, 'four moves back');

  // Unsaid, the loss is still what a hint says, with the way back.
  await setCoaching(page, 'warn-lost', false);
  await play(page, line[lostAfter - 1]);
  await page.click('#hint');
  await page.waitForFunction(() => /the last move lost it/.test(document.getElementById('coach-text').textContent), null,
                             { timeout: 30000 });
  assert.strictEqual(await page.textContent('#status'), 'This board can no longer be cleared.');
  assert.ok((await coachLine(page)).back);
  await assertNoErrorsAndReport(page);
  await page.context().close();
});

test('a deal that no order of play clears says so at its first pair, with New board', async () => {
  const page = await open(`?clock=${UNSOLVABLE}`);
  const pairs = JSON.parse(execFileSync(planner, [String(UNSOLVABLE), '1', path.join(work, 'unsolvable.sav')],
                                        { encoding: 'utf8' })).pairs;
  const said = await checkedAfter(page, pairs[0]);
  assert.strictEqual(said.text, 'This board could not be cleared from its start.');
  assert.ok(said.newBoard && !said.back, JSON.stringify(said));
  await assertNoErrorsAndReport(page);
  await page.context().close();
});

test('no free pairs left: the line with Undo and New board', async () => {
  const context = await web.browser.newContext({ viewport: { width: 960, height: 760 } });
  await context.addInitScript(() => localStorage.setItem('quorvane.warnLost', 'off'));
  const page = await open(`?clock=${LOSING}`, context);
  for (const pair of losing.line) {
    await play(page, pair);
    if (pair === losing.line[0]) await warmedUp(page);
  }
  await page.waitForFunction(() => !document.getElementById('coach').hidden, null, { timeout: 10000 });
  const stuck = await coachLine(page);
  assert.strictEqual(stuck.text, 'No free pairs left.');
  assert.ok(stuck.undo && stuck.newBoard && !stuck.back, JSON.stringify(stuck));
  const live = await gameFile(page, 'quorvane.run');
  await page.click('#coach-undo');
  await page.waitForFunction(() => document.getElementById('coach').hidden, null, { timeout: 10000 });
  assert.notDeepStrictEqual(await gameFile(page, 'quorvane.run'), live, 'a pair put back');
  await play(page, losing.line[losing.line.length - 1]);
  await page.waitForFunction(() => !document.getElementById('coach').hidden, null, { timeout: 10000 });
  await page.click('#coach-new');
  await settled(page);
  await page.keyboard.press('Enter');   // the game's own question
  await page.waitForFunction(() => document.getElementById('coach').hidden, null, { timeout: 10000 });
  await assertNoErrorsAndReport(page);
  await context.close();
});

test('new boards are boards that can be cleared; an address\'s clock plays its deal as it is', async () => {
  const page = await open();
  const boards = [];
  boards.push(await gameFile(page, 'quorvane.tmp'));
  for (let n = 0; n < 100; ++n) {
    const before = boards[boards.length - 1];
    await page.keyboard.press('Shift+N');
    await settled(page);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => Module.qv.idle, null, { timeout: 30000 });
    await settled(page);
    const now = await gameFile(page, 'quorvane.tmp');
    assert.ok(!now.equals(before), `new board ${n + 1} is dealt`);
    boards.push(now);
    if (n === 0) await warmedUp(page);
  }
  assert.ok(await page.evaluate(() => !document.getElementById('board-kind').hidden), 'the page says so');
  await assertNoErrorsAndReport(page);
  await page.reload();
  await firstBoard(page);
  await settled(page);
  assert.ok(await page.evaluate(() => !document.getElementById('board-kind').hidden), 'and again, the game back');
  await page.context().close();
  boards.forEach((board, n) => {
    const file = path.join(work, `new-${n}.tmp`);
    fs.writeFileSync(file, board);
    const run = spawnSync(companion, ['solve', file], { encoding: 'utf8' });
    assert.strictEqual(run.status, 0, run.stderr);
    assert.match(run.stdout.split('\n')[0], /^\(/, `board ${n} is cleared by quorvane-db solve: ${run.stdout.slice(0, 80)}`);
  });

  const named = await open(`?clock=${UNSOLVABLE}`);
  assertSameScreen(await screen(named), desktopScreen(desktop, `clock ${UNSOLVABLE}\nwait 1000\n`, plan.palette, work),
                   'the deal of the address');
  assert.ok(await named.evaluate(() => document.getElementById('board-kind').hidden));
  await named.context().close();
});

test('the record of play through a win, a loss and a reload', async () => {
  const page = await open();   // an address without a clock: the reload takes the game in progress up
  // The game one pair from its win, restored from the save slot.
  await page.evaluate((b) => Module.qv.writeFile('quorvane.sav', Uint8Array.from(atob(b), (c) => c.charCodeAt(0))),
                      fs.readFileSync(SAVE).toString('base64'));
  await page.keyboard.press('Shift+R');
  await settled(page);
  await page.keyboard.press('Enter');
  await settled(page);
  await warmedUp(page);
  await play(page, plan.last);
  await page.waitForFunction(() => /^Board cleared in/.test(document.getElementById('status').textContent), null,
                             { timeout: 10000 });
  assert.match(await page.textContent('#status'), /^Board cleared in 0:\d\d \u2014 1 cleared of 1, a run of 1$/);
  // A loss: a new board, left for another one.
  for (let n = 0; n < 2; ++n) {
    await page.keyboard.press('Shift+N');
    await settled(page);
    await page.keyboard.press('Enter');
    await settled(page);
  }
  const record = await gameFile(page, 'quorvane.rec');
  const recordFile = path.join(work, 'quorvane.rec');
  fs.writeFileSync(recordFile, record);
  const stats = execFileSync(companion, ['stats', recordFile], { encoding: 'utf8' });
  assert.match(stats, /^boards started: 3\nboards cleared: 1\ncurrent run: 0\nbest run: 1\nfewest seconds to clear: \d+ /);

  await page.reload();
  await firstBoard(page);
  await settled(page);
  await barButton(page, '#show-statistics');
  const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#statistics-list dd'), (d) => d.textContent));
  assert.deepStrictEqual(shown.slice(0, 4), ['3', '1', '0', '1']);
  assert.match(shown[4], /^0:\d\d$/);
  assert.ok(!(await gameFile(page, 'quorvane.db')).includes(record), 'never part of the database');
  await assertNoErrorsAndReport(page);
  await page.context().close();
});
