// questions_test.js: the game's questions in words on the page, each button giving the game's answer; the options
// kept across visits; a shared link that asks before it ends a game, and takes the game over from another tab.
//   node questions_test.js SITE_DIR WEB_PLAN COMPANION
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { siteAndBrowser, pageOf, firstBoard, settled, canvasRGB, assertSameScreen, barButton: pressBar } = require('./browser.js');

const [site, planner, companion] = process.argv.slice(2).map((p) => path.resolve(p));
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qvquestions-'));
const CLOCK = 1000, OTHER_CLOCK = 1008;

// A clock's first deal: pairs to click, and the deal as a board record.
function planFor(clock) {
  const save = path.join(work, `plan-${clock}.sav`);
  const plan = JSON.parse(execFileSync(planner, [String(clock), '1', save], { encoding: 'utf8' }));
  plan.record = fs.readFileSync(save).subarray(0, 1200);
  plan.dealFile = path.join(work, `deal-${clock}.tmp`);
  fs.writeFileSync(plan.dealFile, plan.record);
  return plan;
}
const plan = planFor(CLOCK), other = planFor(OTHER_CLOCK);
const linkTo = (p) => '?board=' + execFileSync(companion, ['code', p.dealFile, '1'], { encoding: 'utf8' }).trim();

// A database of the given boards: a 16-bit count, then the records.
function database(name, ...records) {
  const count = Buffer.alloc(2);
  count.writeInt16LE(records.length);
  const file = path.join(work, name);
  fs.writeFileSync(file, Buffer.concat([count, ...records]));
  return file;
}

const served = siteAndBrowser(test, site, () => fs.rmSync(work, { recursive: true, force: true }));
const freshContext = () => served.browser.newContext({ viewport: { width: 960, height: 760 } });

async function open(context, query) {
  const page = await pageOf(context);
  await page.goto(served.base + 'index.html' + query);
  await firstBoard(page);
  return page;
}

async function click(page, x, y) {
  const r = await page.locator('#screen').boundingBox();
  await page.mouse.click(r.x + ((x >> 1) + 0.5) * r.width / 320, r.y + (y + 0.5) * r.height / 200);
  await settled(page);
}
const takePair = async (page, [x1, y1, x2, y2]) => { await click(page, x1, y1); await click(page, x2, y2); };

// A page of a fresh browser profile with a game under way: a pair taken. Gives the page and its run file.
async function gameUnderWay() {
  const page = await open(await freshContext(), `?clock=${CLOCK}`);
  await takePair(page, plan.pairs[0]);
  return { page, kept: await file(page, 'quorvane.run') };
}

const barButton = (page, name) => page.locator('#bar').getByRole('button', { name, exact: true });
const answer = (page, name) => page.locator('#question').getByRole('button', { name, exact: true });
const file = (page, name) => page.evaluate((n) => {
  const bytes = Module.qv.readFile(n);
  return bytes && Array.from(bytes);
}, name);

// The question up: its words, its buttons, what a screen reader heard; null when none.
const question = (page) => page.evaluate(() => {
  const box = document.getElementById('question');
  if (box.hidden) return null;
  return {
    text: document.getElementById('question-text').textContent,
    answers: [...box.querySelectorAll('#question-answers button')].map((b) => b.textContent),
    heard: document.getElementById('question-said').textContent,
    line: !document.getElementById('question-line').hidden,
  };
});

async function asks(page, text, answers, line = false) {
  await settled(page);
  assert.deepStrictEqual(await question(page), { text, answers, heard: text, line });
}

async function pressAnswer(page, name) {
  await answer(page, name).click();
  await settled(page);
}

const SAVE = 'Save this game in place of the saved one?';
const ERASE = 'You are about to leave an unfinished game. OK to Erase the board?';
const LINK = 'Play the shared board? The game in progress ends.';

test('every question of the game shows its words and buttons, and each button gives the game\'s answer', async () => {
  const context = await freshContext();
  const page = await open(context, `?clock=${CLOCK}`);
  assert.strictEqual(await question(page), null, 'no question at the start');

  // A command's frame: No leaves the game as it is; the keys still answer; Yes saves.
  await pressBar(page, 'Save');
  await asks(page, SAVE, ['Yes', 'No']);
  assert.ok(await barButton(page, 'Yes').isHidden(), 'the bar\'s own Yes is out of sight while the game asks');
  await pressAnswer(page, 'No');
  assert.strictEqual(await question(page), null);
  assert.strictEqual(await file(page, 'quorvane.sav'), null);
  await page.keyboard.press('Shift+S');
  await asks(page, SAVE, ['Yes', 'No']);
  await page.keyboard.press('n');
  await settled(page);
  assert.strictEqual(await question(page), null, 'a key on the picture answers too');
  await pressBar(page, 'Save');
  await pressAnswer(page, 'Yes');
  assert.ok(await file(page, 'quorvane.sav'), 'Save and Yes saves');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys are the game\'s again');

  // The refusal: a press on no tile waits for a key or a press, and OK is that key; a press on the words goes
  // through to the picture.
  await click(page, 8, 100);
  await asks(page, 'There is no tile there.', ['OK']);
  await pressAnswer(page, 'OK');
  assert.strictEqual(await question(page), null);
  await click(page, 8, 100);
  const words = await page.locator('#question-text').boundingBox();
  await page.mouse.click(words.x + words.width / 2, words.y + words.height / 2);
  await settled(page);
  assert.strictEqual(await question(page), null, 'a press on the words answered the refusal');

  // The erase question, before a stored board replaces the game: No keeps it, Yes erases it. Its Yes is the
  // menu's own choice, whichever item the menu highlights.
  await page.setInputFiles('#add', database('quorvane.db', other.record));
  await page.waitForFunction(() => /"quorvane.db" is in/.test(document.getElementById('status').textContent));
  await pressBar(page, 'Database');
  await settled(page);
  await page.keyboard.press('Enter');   // Play Random Board
  await asks(page, ERASE, ['Yes', 'No']);
  await pressAnswer(page, 'No');
  assert.deepStrictEqual(await file(page, 'quorvane.tmp'), Array.from(plan.record), 'No keeps the game');
  await page.keyboard.press('Enter');   // the database menu is back, on the same item
  await asks(page, ERASE, ['Yes', 'No']);
  await page.keyboard.press('ArrowUp');   // the highlight on "Yes": one letter now chooses it
  await pressAnswer(page, 'Yes');
  assert.deepStrictEqual(await file(page, 'quorvane.tmp'), Array.from(other.record), 'Yes erases the game');
  assert.strictEqual(await question(page), null);

  // The merge prompt takes a name in its line; OK merges. The message after a refused merge waits for OK.
  await page.setInputFiles('#add', database('theirs.db', plan.record));
  await page.waitForFunction(() => /"theirs.db" is in/.test(document.getElementById('status').textContent));
  await pressBar(page, 'Database');
  await settled(page);
  await page.keyboard.press('c');
  await page.keyboard.press('c');   // Merge Databases
  await asks(page, 'Database to merge:', ['OK', 'Cancel'], true);
  await page.locator('#question-line').fill('nosuch.db');
  await pressAnswer(page, 'OK');
  await asks(page, 'Cannot open: "nosuch.db"', ['OK']);
  await pressAnswer(page, 'OK');
  await pressBar(page, 'Database');
  await settled(page);
  await page.keyboard.press('Enter');   // the menu opens on Merge Databases
  await asks(page, 'Database to merge:', ['OK', 'Cancel'], true);
  await page.locator('#question-line').fill('theirs.db');
  await pressAnswer(page, 'OK');
  const db = await file(page, 'quorvane.db');
  assert.strictEqual(db[0] | db[1] << 8, 2, 'OK merges the other database in');
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys are the game\'s again');
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('the options set are kept for the next visit, and undo starts allowed', async () => {
  const context = await freshContext();
  let page = await open(context, `?clock=${CLOCK}`);
  await takePair(page, plan.pairs[0]);
  await pressBar(page, 'Undo');
  await pressAnswer(page, 'Yes');
  assert.strictEqual(Buffer.from(await file(page, 'quorvane.run')).readInt16LE(3552), 0, 'the pair was taken back');

  await pressBar(page, 'Options');
  await settled(page);
  await page.keyboard.press('Enter');   // undo off
  await settled(page);
  const switchedOff = await canvasRGB(page);
  await page.keyboard.press('Escape');
  await settled(page);
  await page.reload();
  await firstBoard(page);
  await pressBar(page, 'Options');
  await settled(page);
  assertSameScreen(await canvasRGB(page), switchedOff, 'the options menu after a reload');
  assert.deepStrictEqual(await file(page, 'quorvane.opt'), [0, 0, 0, 0]);
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

const linkAsked = (page) => page.waitForFunction(() => !document.getElementById('question').hidden);

test('a link with a game in progress asks first; "Keep playing" keeps the game', async () => {
  const { page, kept } = await gameUnderWay();
  await page.goto(served.base + 'index.html' + linkTo(other));
  await linkAsked(page);
  await asks(page, LINK, ['Play the shared board', 'Keep playing']);
  await pressAnswer(page, 'Keep playing');
  assert.deepStrictEqual(await file(page, 'quorvane.run'), kept, 'the game in progress goes on');
  assert.strictEqual(await page.textContent('#status'), 'Your game in progress is back');

  await page.goto(served.base + 'index.html' + linkTo(other));
  await linkAsked(page);
  await pressAnswer(page, 'Play the shared board');
  assert.deepStrictEqual(await file(page, 'quorvane.tmp'), Array.from(other.record), 'the shared board is played');

  // A refused link says why on the line that says the game is back, and the line stays until the next action.
  await page.goto(served.base + 'index.html?board=nosuchcode');
  await firstBoard(page);
  await page.waitForTimeout(200);
  assert.match(await page.textContent('#status'), /^The board in this link cannot be played: .*\. Your game in progress is back$/);
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a link opened beside a tab that holds the game plays in the new tab; the old tab says where it went', async () => {
  const { page: first, kept } = await gameUnderWay();
  const second = await pageOf(first.context());
  await second.goto(served.base + 'index.html' + linkTo(other));
  await firstBoard(second);
  await asks(second, LINK, ['Play the shared board', 'Keep playing']);
  await pressAnswer(second, 'Keep playing');
  assert.deepStrictEqual(await file(second, 'quorvane.run'), kept, 'the old tab\'s game came with it');

  await first.waitForSelector('#ended', { state: 'visible' });
  assert.match(await first.textContent('#ended-text'), /went on in another tab/);
  assert.deepStrictEqual([...first.errors, ...second.errors], []);
  await first.context().close();
});
