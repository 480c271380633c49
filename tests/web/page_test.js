// page_test.js: the game's web site in headless chromium: the first board, clicks and keys pixel for pixel
// against the desktop program's scripted runs, the end of a run, and the files kept between visits.
//   node page_test.js SITE_DIR DESKTOP_PROGRAM WEB_PLAN
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { launch, indicesToRgb, executablePath: chromiumPath, args: chromiumArgs, firstBoard, settled, canvasRGB,
        assertSameScreen, barButton } = require('./browser.js');
const { serve } = require('./static_server.js');

const [site, desktop, planner] = process.argv.slice(2).map((p) => path.resolve(p));
const CLOCK = 1000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'qvweb-'));
const savePath = path.join(work, 'quorvane.sav');
const plan = JSON.parse(execFileSync(planner, [String(CLOCK), '3', savePath], { encoding: 'utf8' }));

// The keys page's lines about undo, which in the browser say where to turn it off: the desktop has -u for it.
const UNDO_LINES = [128, 151];

// ---- The desktop program from a script, with a dump after each step ----------------------------

// steps: lines of script events; each step ends in a dump of the screen. Returns the dumps, in RGB.
// files: paths of game files laid into the game directory first.
function desktopRun(steps, args = [], files = []) {
  const dir = fs.mkdtempSync(path.join(work, 'desk-'));
  for (const f of files) fs.copyFileSync(f, path.join(dir, path.basename(f)));
  for (const f of fs.readdirSync(path.dirname(desktop)))
    if (f.endsWith('.dat')) fs.copyFileSync(path.join(path.dirname(desktop), f), path.join(dir, f));
  const lines = [`clock ${CLOCK}`];
  steps.forEach((events, i) => lines.push(...events, 'wait 1000', `dump step${i}.raw`));
  fs.writeFileSync(path.join(dir, 'script.txt'), lines.join('\n') + '\n');
  const run = spawnSync(desktop, args, { cwd: dir, env: { ...process.env, QUORVANE_SCRIPT: 'script.txt' } });
  assert.strictEqual(run.status, 3, `the scripted run ends with its script: ${run.stderr}`);
  return steps.map((_, i) => {
    return indicesToRgb(fs.readFileSync(path.join(dir, `step${i}.raw`)), plan.palette);
  });
}

// ---- The page ---------------------------------------------------------------------------------

let browser, server, base;

test.before(async () => {
  server = await serve(site);
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await launch();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(work, { recursive: true, force: true });
});

async function openPage(query, viewport = { width: 960, height: 760 }, options = {}) {
  const context = await browser.newContext({ viewport, acceptDownloads: true, ...options });
  // New boards as the desktop deals them, for comparing the two.
  await context.addInitScript(() => localStorage.setItem('quorvane.winnable', 'off'));
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  await page.goto(base + 'index.html' + query);
  await firstBoard(page);
  return page;
}

// Every step of a comparison shows something new, or the comparison would prove little.
function assertAllDiffer(screens) {
  screens.forEach((s, i) => {
    if (i > 0) assert.ok(!s.equals(screens[i - 1]), `step ${i} changes the screen`);
  });
}

// A point of the driver's coordinates (x 0..639) on the page, in the middle of its screen pixel.
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('screen').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return [r.left + ((x >> 1) + 0.5) * r.width / 320, r.top + (y + 0.5) * r.height / 200];
}

async function click(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.click(px, py);
  await settled(page);
}

// The desktop script's click at the same driver point as the page's.
const scriptClick = (x, y) => `click left ${x & ~1} ${y}`;

// ---- Tests ------------------------------------------------------------------------------------

test('the first board is the desktop program\'s, in a 4:3 canvas with sharp pixels', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  const [expected] = desktopRun([[]]);
  assertSameScreen(await canvasRGB(page), expected, 'first board');
  const box = await page.evaluate(() => {
    const c = document.getElementById('screen'), b = c.getBoundingClientRect();
    return { w: c.width, h: c.height, ratio: b.width / b.height, rendering: getComputedStyle(c).imageRendering,
             title: document.title, icon: document.querySelector('link[rel=icon]').href };
  });
  assert.deepStrictEqual([box.w, box.h], [320, 200]);
  assert.ok(Math.abs(box.ratio - 4 / 3) < 0.01, `shown at 4:3, not ${box.ratio}`);
  assert.strictEqual(box.rendering, 'pixelated');
  assert.strictEqual(box.title, 'Quorvane');
  const icon = await page.context().request.get(box.icon);
  assert.ok(icon.ok() && (await icon.body()).length > 0, 'the favicon is served');
  console.log(`# first board ${(await page.evaluate(() => Module.qv.firstIdleAt)).toFixed(0)} ms after the page was asked for`);
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('clicked pairs and a panel under the pointer give the desktop program\'s screens', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  const steps = plan.pairs.map(([x1, y1, x2, y2]) => [scriptClick(x1, y1), scriptClick(x2, y2)]);
  steps.push(['move 639 0']);                       // the top right corner's panel
  steps.push(['move 300 100', 'click right 300 100']);
  const expected = desktopRun(steps);
  assertAllDiffer(expected);
  for (const [i, [x1, y1, x2, y2]] of plan.pairs.entries()) {
    await click(page, x1, y1);
    await click(page, x2, y2);
    assertSameScreen(await canvasRGB(page), expected[i], `after pair ${i + 1}`);
  }
  const [cx, cy] = await pagePoint(page, 639, 0);
  await page.mouse.move(cx, cy);
  await settled(page);
  assertSameScreen(await canvasRGB(page), expected[plan.pairs.length], 'the corner panel');
  const [mx, my] = await pagePoint(page, 300, 100);
  await page.mouse.move(mx, my);
  await settled(page);
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  await settled(page);
  assertSameScreen(await canvasRGB(page), expected[plan.pairs.length + 1], 'after a right click');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('keys give the desktop program\'s screens, and arrows do not scroll the page', async () => {
  // A small window, so that the page could scroll.
  const page = await openPage(`?clock=${CLOCK}&args=-m`, { width: 640, height: 420 });
  const keys = [
    [['ArrowRight', 'ArrowRight', 'ArrowDown', 'Enter'], ['key Right', 'key Right', 'key Down', 'key Enter']],
    [['ArrowLeft', 'ArrowDown', 'ArrowDown', 'Enter'], ['key Left', 'key Down', 'key Down', 'key Enter']],
    [['?'], ['key ?']],
    [['n', 'F1'], ['key n', 'key F1']],   // the help pages
    [['Escape'], ['key Esc'], UNDO_LINES],
    [['Escape'], ['key Esc']],
  ];
  const expected = desktopRun(keys.map((k) => k[1]), ['-m']);
  assertAllDiffer(expected);
  for (const [i, [pressed, , rows]] of keys.entries()) {
    for (const key of pressed) {
      await page.keyboard.press(key);
      await settled(page);
    }
    assertSameScreen(await canvasRGB(page), expected[i], `after ${pressed.join(' ')}`, rows);
  }
  assert.strictEqual(await page.evaluate(() => window.scrollY), 0, 'the arrows scrolled the page');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('keys the screens do not show give the desktop\'s codes', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  const cases = [
    [{ key: 'a', code: 'KeyA' }, 97],
    [{ key: 'é', code: 'Digit2' }, 130],                             // code page 437
    [{ key: 'ß', code: 'Minus' }, 225],
    [{ key: '€', code: 'KeyE', ctrlKey: true, altKey: true }, 0],    // AltGr text the font lacks
    [{ key: '@', code: 'KeyQ', ctrlKey: true, altKey: true }, 64],   // AltGr text
    [{ key: 's', code: 'KeyS', ctrlKey: true }, 19],                  // Ctrl+letter
    [{ key: 'ы', code: 'KeyS', ctrlKey: true }, 19],                  // by the key's place on any layout
    [{ key: 'Tab', code: 'Tab' }, 9],
    [{ key: 'Backspace', code: 'Backspace' }, 8],
    [{ key: 'Delete', code: 'Delete' }, 339],
    [{ key: 'PageDown', code: 'Numpad3' }, 337],                      // the keypad without Num Lock
    [{ key: 'F10', code: 'F10' }, 324],
    [{ key: 'F11', code: 'F11' }, 0],
    [{ key: 'Shift', code: 'ShiftLeft', shiftKey: true }, 0],
    [{ key: 'x', code: 'KeyX', metaKey: true }, 0],
  ];
  const got = await page.evaluate((list) => list.map(([e]) => Module.qv.keyCode(
    Object.assign({ ctrlKey: false, altKey: false, metaKey: false, shiftKey: false }, e))), cases);
  assert.deepStrictEqual(got, cases.map((c) => c[1]));
  await page.context().close();
});

test('a refused undo sounds the bell; a confirmed Esc ends the run with a page that plays again', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  for (const key of ['u', 'Enter']) {   // undo, confirmed, without -u
    await page.keyboard.press(key);
    await settled(page);
  }
  assert.ok(await page.evaluate(() => Module.qv.bellUntil > 0), 'a tone was started');
  await page.keyboard.press('Escape');
  await settled(page);
  await page.keyboard.press('Enter');
  await page.waitForSelector('#ended', { state: 'visible' });
  assert.strictEqual(await page.textContent('#ended-text'), 'The game is over.');
  await page.click('#again');
  await firstBoard(page);
  assert.ok(await page.isHidden('#ended'));
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a saved game brought in and won is in the database after a reload, and the database downloads', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  await page.setInputFiles('#add', savePath);
  await page.waitForFunction(() => /"quorvane.sav" is in/.test(document.getElementById('status').textContent));
  // The same name again asks before it replaces anything.
  const asked = new Promise((resolve) => page.once('dialog', (d) => { resolve(d.message()); d.dismiss(); }));
  await page.setInputFiles('#add', { name: 'quorvane.sav', mimeType: 'application/octet-stream', buffer: Buffer.from('x') });
  assert.match(await asked, /already has "quorvane.sav"/);

  const [x1, y1, x2, y2] = plan.last;
  const expected = desktopRun([['key R', 'key Enter'], [scriptClick(x1, y1), scriptClick(x2, y2)]], [], [savePath]);
  await page.keyboard.press('R');
  await settled(page);
  await page.keyboard.press('Enter');
  await settled(page);
  assertSameScreen(await canvasRGB(page), expected[0], 'the restored game');
  await click(page, x1, y1);
  await click(page, x2, y2);
  assertSameScreen(await canvasRGB(page), expected[1], 'the won game');

  await page.reload();
  await firstBoard(page);
  const db = Buffer.from(await page.evaluate(() => {
    let s = '';
    for (const b of Module.qv.readFile('quorvane.db')) s += String.fromCharCode(b);
    return btoa(s);
  }), 'base64');
  const save = fs.readFileSync(savePath);
  assert.strictEqual(db.length, 2 + 1200, 'one board in the database');
  assert.strictEqual(db.readInt16LE(0), 1);
  assert.ok(db.subarray(2).equals(save.subarray(0, 1200)), 'the stored board is the saved game\'s start');

  const [download] = await Promise.all([page.waitForEvent('download'), barButton(page, '#download')]);
  assert.strictEqual(download.suggestedFilename(), 'quorvane.db');
  assert.ok(fs.readFileSync(await download.path()).equals(db), 'the download is the database');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a second tab of the same browser waits until the first one closes', async () => {
  const first = await openPage(`?clock=${CLOCK}`);
  const second = await first.context().newPage();
  await second.goto(base + `index.html?clock=${CLOCK}`);
  await second.waitForFunction(() => /open in another tab/.test(document.getElementById('notice').textContent));
  assert.ok(await second.evaluate(() => {
    const line = document.getElementById('notice').getBoundingClientRect();
    const picture = document.getElementById('screen').getBoundingClientRect();
    return line.top >= picture.bottom || line.left >= picture.right;
  }), 'the line stands under or beside the picture, never above it');
  assert.ok(await second.evaluate(() => !(window.Module && Module.qv)), 'the second tab\'s game has not started');
  assert.match(await second.textContent('#ended-text'), /open in another tab/, 'the picture\'s place says so too');
  assert.ok(await second.isHidden('#again'));
  await first.close();
  await firstBoard(second);
  assert.doesNotMatch(await second.textContent('#notice'), /another tab/);
  assert.ok(await second.isHidden('#ended'), 'the game\'s picture, once it starts');
  await second.context().close();
});

// ---- The page on a phone, the page's layout, and keys outside the game ---------------------------

// A phone: taps on the picture and on the page's buttons, text through the device's keyboard, no key presses.
const PHONE = { viewport: { width: 390, height: 844 }, options: { hasTouch: true, isMobile: true } };

async function tapButton(page, name) {
  await barButton(page, name, 'tap');
  await settled(page);
}

async function tapCanvas(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.touchscreen.tap(px, py);
  await settled(page);
}

test('on a phone, taps and the on-screen keyboard play as the desktop\'s keys and clicks do', async () => {
  const other = path.join(work, 'other.db');   // another player's database: the deal, as won
  const count = Buffer.alloc(2);
  count.writeInt16LE(1);
  fs.writeFileSync(other, Buffer.concat([count, fs.readFileSync(savePath).subarray(0, 1200)]));

  const page = await openPage(`?clock=${CLOCK}`, PHONE.viewport, PHONE.options);
  const [x1, y1, x2, y2] = plan.pairs[0];
  // Each step: what the phone does, and the same as the desktop script's events.
  const steps = [
    [[() => tapCanvas(page, x1, y1), () => tapCanvas(page, x2, y2)], [scriptClick(x1, y1), scriptClick(x2, y2)]],
    [[() => tapButton(page, 'Save')], ['key S']],
    [[() => tapButton(page, 'Yes')], ['key Enter']],
    [[() => tapButton(page, 'New board'), () => tapButton(page, 'Yes')], ['key N', 'key Enter']],
    [[() => tapButton(page, 'Restore'), () => tapButton(page, 'Yes')], ['key R', 'key Enter']],
    [[() => tapButton(page, 'Database')], ['key M']],
    [[() => tapButton(page, 'Keyboard'), () => tapButton(page, 'Down'), () => tapButton(page, 'Down'),
      () => tapButton(page, 'Enter')],
     ['key Down', 'key Down', 'key Enter']],
    [[async () => {
      await tapButton(page, 'Keyboard');
      await page.keyboard.insertText('other.dbx');   // as a device keyboard types: text, no key events
      await settled(page);
      await page.evaluate(() => {   // and its Backspace, which deletes from the field
        const t = document.getElementById('typing');
        t.value = t.value.slice(0, -1);
        t.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward' }));
      });
      await settled(page);
    }], ['text other.dbx', 'key Backspace']],
    [[() => tapButton(page, 'Enter')], ['key Enter']],
    [[() => tapButton(page, 'OK')], ['key Enter']],   // the merge's message, in words beside the picture
    [[() => tapButton(page, 'Options')], ['key P']],
    [[() => tapButton(page, 'No')], ['key Esc']],
    [[() => tapButton(page, 'Help'), () => tapButton(page, 'The game\'s help pages')], ['key F1']],
    [[() => tapButton(page, 'Leave')], ['key Esc'], UNDO_LINES],   // the second help page
    [[() => tapButton(page, 'Leave')], ['key Esc']],   // the game
    [[() => tapButton(page, 'Leave')], ['key Esc']],   // the question before the run ends
  ];
  // Undo starts allowed in the browser, as -u allows it on the desktop.
  const expected = desktopRun([[], ...steps.map((s) => s[1])], ['-u'], [other]);
  assertAllDiffer(expected);
  assertSameScreen(await canvasRGB(page), expected[0], 'the first board');

  // The other player's file comes in through the page's own button, before the merge asks for it.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), barButton(page, 'Add a file to the game\'s folder', 'tap')]);
  await chooser.setFiles(other);
  await page.waitForFunction(() => /"other.db" is in/.test(document.getElementById('status').textContent));

  for (const [i, [actions, events, rows]] of steps.entries()) {
    for (const act of actions) await act();
    assertSameScreen(await canvasRGB(page), expected[i + 1], `after ${events.join(', ')}`, rows);
  }
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the keys went back to the game');

  // Leave, and play again.
  await page.getByRole('button', { name: 'Yes', exact: true }).tap();
  await page.waitForSelector('#ended', { state: 'visible' });
  await page.getByRole('button', { name: 'Play again' }).tap();
  await firstBoard(page);
  assert.ok(await page.isHidden('#ended'), 'the next run plays');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

// The 16 views: phones, tablets and desktops, each upright and on its side.
const VIEWS = [[360, 640], [390, 844], [412, 915], [768, 1024], [800, 1280], [800, 600], [1366, 768], [1920, 1080]]
  .flatMap(([a, b]) => [[a, b], [b, a]]);
const SIDE_MIN = 154, BELOW_MIN = 105;   // the style sheet's least room for the bar beside and under the picture

// The page's layout now: the canvas's box, and every button in sight (scrolled to where it is kept) with its label's size.
const layout = (page) => page.evaluate(() => {
  const box = (el) => { const r = el.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
  const buttons = [...document.querySelectorAll('#page button')].filter((b) => b.offsetParent !== null).map((b) => {
    b.scrollIntoView({ block: 'nearest' });
    return { name: b.textContent, ...box(b), inner: [b.scrollWidth, b.clientWidth, b.scrollHeight, b.clientHeight],
             overlay: b.closest('#ended, dialog') !== null };
  });
  return { scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
           canvas: box(document.getElementById('screen')), buttons };
});

test('at the 16 views the picture is as large as the window allows, and every button is whole and in sight', async () => {
  for (const options of [{}, PHONE.options]) {
    const page = await openPage(`?clock=${CLOCK}`, { width: VIEWS[0][0], height: VIEWS[0][1] }, options);
    for (const [w, h] of VIEWS) {
      await page.setViewportSize({ width: w, height: h });
      const where = `at ${w} x ${h}${options.hasTouch ? ' with touch' : ''}`;
      const closed = await layout(page);
      const c = closed.canvas, cw = c.r - c.l, ch = c.b - c.t;
      assert.ok(closed.scroll[0] <= w && closed.scroll[1] <= h, `${where} the page scrolls: ${closed.scroll}`);
      assert.ok(Math.abs(cw / ch - 4 / 3) < 0.01, `${where} the picture is ${cw} x ${ch}`);
      // Phones: the whole width upright, the whole height on the side; else all but the bar's least room.
      if (Math.min(w, h) < 500) assert.ok(h > w ? cw >= 0.98 * w : ch >= 0.95 * h, `${where} the picture is only ${cw} x ${ch}`);
      assert.ok(h > w ? cw >= w - 1 || ch >= h - BELOW_MIN - 1 : ch >= h - 1 || cw >= w - SIDE_MIN - 1,
                `${where} the picture is ${cw} x ${ch}, smaller than the room it has`);
      // The More panel, the arrows, the card, the coach's line, the end of a run and the statistics open too: each button
      // whole, its label within, never on the picture but for what overlays it.
      await page.evaluate(() => {
        for (const id of ['more', 'arrows', 'card', 'coach', 'ended']) document.getElementById(id).hidden = false;
        document.getElementById('statistics').showModal();
      });
      const open = await layout(page);
      await page.evaluate(() => {
        for (const id of ['more', 'arrows', 'card', 'coach', 'ended']) document.getElementById(id).hidden = true;
        document.getElementById('statistics').close();
        document.getElementById('drawer').scrollTop = 0;
      });
      assert.deepStrictEqual(open.canvas, c, `${where} the picture moved when the panels opened`);
      for (const b of open.buttons) {
        const name = `${where} "${b.name}"`;
        assert.ok(b.r - b.l >= 44 && b.b - b.t >= 44, `${name} is ${b.r - b.l} x ${b.b - b.t}`);
        assert.ok(b.inner[0] <= b.inner[1] && b.inner[2] <= b.inner[3], `${name}'s label overflows: ${b.inner}`);
        assert.ok(b.l >= 0 && b.t >= 0 && b.r <= w && b.b <= h, `${name} is out of sight`);
        if (b.overlay) continue;   // on the picture: the end of a run, the statistics dialog
        assert.ok(b.r <= c.l || b.l >= c.r || b.b <= c.t || b.t >= c.b, `${name} lies on the picture`);
      }
      // With the panels shut, the bar's own buttons are in sight without scrolling anything.
      for (const b of closed.buttons) assert.ok(b.b <= h && b.r <= w, `${where} "${b.name}" is out of sight`);
    }
    await page.context().close();
  }
});

test('keys typed outside the picture stay the page\'s; Tab leaves the picture and reaches every control', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  const before = await canvasRGB(page);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the picture has the keys at start');
  await page.click('#more-button');   // the panel's controls too
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen', 'the bar gives the keys back');
  await page.keyboard.press('Tab');
  // A control's name: its words, without the key names and glyphs that are for the eye only.
  const focused = () => page.evaluate(() => [...document.activeElement.childNodes]
    .filter((n) => !(n.getAttribute && n.getAttribute('aria-hidden'))).map((n) => n.textContent).join('') || document.activeElement.id);
  const reached = [await focused()];
  for (const key of ['N', 'M', 'ArrowDown', 'F1', 'u']) await page.keyboard.press(key);
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press('Tab');
    reached.push(await focused());
  }
  assert.ok(reached.includes('Add a file to the game\'s folder') && reached.includes('Download the database') &&
            reached.includes('New board') && reached.includes('Keyboard'), `Tab reaches the controls: ${reached}`);
  assert.strictEqual(await page.evaluate(() => Module.qv.events.length), 0, 'no key went to the game');
  await settled(page);
  assert.ok((await canvasRGB(page)).equals(before), 'the picture did not change');
  // A bar button reached by Tab types its key and gives the keys back to the picture.
  await page.getByRole('button', { name: 'Database', exact: true }).focus();
  await page.keyboard.press('Enter');
  await settled(page);
  assert.strictEqual(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.ok(!(await canvasRGB(page)).equals(before), 'the database menu is up');
  assert.ok(await page.evaluate(() => document.getElementById('screen').matches(':focus-visible')),
            'reached by the keyboard, the picture shows that it has the keys');
  assert.deepStrictEqual(page.errors, []);
  await page.context().close();
});

test('a status line clears on the next action; a page opened from the disk says it must be served', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  // A private window's storage is never made lasting: the page says what that means.
  assert.strictEqual(await page.evaluate(() => navigator.storage.persisted()), false);
  await page.waitForFunction(() => /may clear the won boards.*Download keeps a copy/.test(document.getElementById('kept').textContent));
  await page.evaluate(() => Module.onStatus('a line'));   // as the game says a line
  assert.strictEqual(await page.textContent('#status'), 'a line');
  await page.getByRole('button', { name: 'Undo', exact: true }).click();
  assert.strictEqual(await page.textContent('#status'), '');
  await page.goto('file://' + path.join(site, 'index.html'));
  assert.match(await page.textContent('#ended-text'), /must be served.*web\/serve\.sh/);
  await page.context().close();
});

// ---- Installed and offline ------------------------------------------------------------------------

test('after one visit the game starts offline; it installs, and the manifest\'s icons load', async () => {
  const own = await serve(site);   // a server of its own, to be shut
  const url = `http://127.0.0.1:${own.address().port}/index.html?clock=${CLOCK}`;
  // An installed app has a profile of its own: a private window's cannot install.
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  const context = await chromium.launchPersistentContext(profile, { executablePath: chromiumPath, args: chromiumArgs,
                                                                     viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  await page.goto(url);
  await firstBoard(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  assert.deepStrictEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  const manifest = await (await page.request.get(new URL('quorvane.webmanifest', url).href)).json();
  assert.strictEqual(manifest.display, 'standalone');
  const sizes = [];
  for (const icon of manifest.icons) {
    const png = await (await page.request.get(new URL(icon.src, url).href)).body();
    assert.ok(png.subarray(1, 4).toString() === 'PNG', `${icon.src} is a PNG`);
    sizes.push(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)} ${icon.purpose}`);
  }
  assert.deepStrictEqual(sizes, ['192x192 any', '512x512 any', '512x512 maskable']);

  await new Promise((resolve) => own.close(resolve));
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await page.reload();
  await firstBoard(page);
  const [expected] = desktopRun([[]]);
  assertSameScreen(await canvasRGB(page), expected, 'the first board, offline');
  // The solver's worker and its program come from the cache too.
  await barButton(page, 'Can this board still be won?');
  await page.waitForFunction(() => /can still be cleared|No order of play|Not decided/.test(document.getElementById('status').textContent));
  await context.close();
});

test('a new build waits until the page closes, then takes the place of the kept site whole', async () => {
  const copy = fs.mkdtempSync(path.join(work, 'site-'));
  for (const f of fs.readdirSync(site)) fs.copyFileSync(path.join(site, f), path.join(copy, f));
  const own = await serve(copy);
  const url = `http://127.0.0.1:${own.address().port}/index.html?clock=${CLOCK}`;
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  await page.goto(url);
  await firstBoard(page);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const style = (p) => p.evaluate(() => fetch('style.css').then((r) => r.text()));

  // The next build: a changed file, and so a worker of another name.
  const worker = path.join(copy, 'service-worker.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/BUILD\s*=\s*["']\w+["']/, 'BUILD="next"'));
  fs.appendFileSync(path.join(copy, 'style.css'), '/* the next build */\n');
  await page.reload();
  await firstBoard(page);
  await page.waitForFunction(() => /new version/.test(document.getElementById('notice').textContent));
  assert.doesNotMatch(await style(page), /the next build/, 'the open page keeps to its own build');

  await page.close();
  const next = await context.newPage();
  await next.goto(url);
  await firstBoard(next);
  await next.waitForFunction(() => caches.keys().then((k) => k.join() === 'quorvane-next'));
  await next.reload();
  await firstBoard(next);
  assert.match(await style(next), /the next build/);
  await context.close();
  own.close();
});

// ---- The browser's storage ---------------------------------------------------------------------------

// The game's folder as the browser keeps it: name to bytes.
async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/quorvane');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const files = {};
      const cursor = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return resolve(files);
        const v = c.value.contents;
        if (v) files[c.key.replace('/quorvane/', '')] = btoa(String.fromCharCode(...new Uint8Array(v.buffer, v.byteOffset, v.length)));
        c.continue();
      };
    };
  }));
}

async function keys(page, list) {
  for (const key of list) {
    await page.keyboard.press(key);
    await settled(page);
  }
}

const NOT_KEPT = /kept only until this page closes/;

test('storage that refuses a write: one line says so, the game goes on, and the next write that fits is kept', async () => {
  // The browser takes the quota when the page first opens its storage: a page too small from the start.
  const context = await browser.newContext({ viewport: { width: 960, height: 760 } });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  const origin = new URL(base).origin;
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
  await page.goto(base + `index.html?clock=${CLOCK}`);
  await firstBoard(page);
  await page.waitForFunction(() => /kept only until/.test(document.getElementById('notice').textContent));
  const [x1, y1, x2, y2] = plan.pairs[0];
  await click(page, x1, y1);
  await click(page, x2, y2);
  await keys(page, ['S', 'Enter']);
  const [, played] = desktopRun([[], [scriptClick(x1, y1), scriptClick(x2, y2), 'key S', 'key Enter']]);
  assertSameScreen(await canvasRGB(page), played, 'the game went on');
  assert.strictEqual((await storedFiles(page))['quorvane.sav'], undefined);
  assert.match(await page.textContent('#notice'), NOT_KEPT);

  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await keys(page, ['S', 'Enter']);
  assert.doesNotMatch(await page.textContent('#notice'), NOT_KEPT);
  const saved = await page.evaluate(() => btoa(String.fromCharCode(...Module.qv.readFile('quorvane.sav'))));
  assert.strictEqual((await storedFiles(page))['quorvane.sav'], saved, 'the save is stored');
  assert.deepStrictEqual(page.errors, []);
  await context.close();
});

test('a start that cannot read the storage keeps what it holds', async () => {
  const page = await openPage(`?clock=${CLOCK}`);
  const [x1, y1, x2, y2] = plan.pairs[0];
  await click(page, x1, y1);
  await click(page, x2, y2);
  await keys(page, ['S', 'Enter']);
  const stored = await storedFiles(page);
  assert.ok(stored['quorvane.sav'], 'the first visit saved');
  await page.close();

  // The next visit's first look at the storage fails; its own save must not take the place of the stored one.
  const next = await page.context().newPage();
  await next.addInitScript(() => {
    const open = indexedDB.open.bind(indexedDB);
    let refused = false;
    indexedDB.open = (name, version) => {
      if (!refused && name === '/quorvane') {
        refused = true;
        throw new DOMException('refused', 'UnknownError');
      }
      return open(name, version);
    };
  });
  await next.goto(base + `index.html?clock=${CLOCK}`);
  await firstBoard(next);
  assert.match(await next.textContent('#notice'), NOT_KEPT);
  await keys(next, ['S', 'Enter']);
  await next.evaluate(() => new Promise((resolve) => Module.qv.sync(resolve)));
  assert.match(await next.textContent('#notice'), NOT_KEPT);
  assert.strictEqual((await storedFiles(next))['quorvane.sav'], stored['quorvane.sav'], 'the stored save is kept');
  await next.context().close();
});
