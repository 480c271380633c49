// coach.js: the coach beside the picture, which speaks when it matters: a hint ringed on a layer over the canvas,
// "No free pairs left", the moves that lost the board with the way back, boards that can be cleared, and the
// record of play. The solver's worker does the thinking; the game's picture is never drawn on.
import * as game from './game.js';
import * as solver from './solver.js';
import { FACTS } from './facts.js';
import { action } from './bar.js';
import { say } from './status.js';

const canvas = document.getElementById('screen');
const layer = document.getElementById('coach-layer');
const line = document.getElementById('coach');
const lineText = document.getElementById('coach-text');
const backButton = document.getElementById('coach-back');
const boardKind = document.getElementById('board-kind');

// ---- Settings, kept by the browser -----------------------------------------------------------------

const SETTINGS = { warnLost: 'warn-lost', winnable: 'winnable' };   // the setting's name, its checkbox's id
const stored = (name) => {
  try {
    return localStorage.getItem('quorvane.' + name);
  } catch (e) {
    return null;
  }
};
const setting = (name) => document.getElementById(SETTINGS[name]).checked;
for (const [name, id] of Object.entries(SETTINGS)) {
  const box = document.getElementById(id);
  box.checked = stored(name) !== 'off';   // on by default
  box.addEventListener('change', () => {
    try {
      localStorage.setItem('quorvane.' + name, box.checked ? 'on' : 'off');
    } catch (e) { /* kept for this visit only */ }
    if (name === 'warnLost' && !box.checked) lost = 0, show();
  });
}

// ---- The game as it changes ------------------------------------------------------------------------

const { record: RECORD, starting: STARTING, live: LIVE } = FACTS.save;
const COUNT_AT = FACTS.save.undoCount;

const key = (bytes) => String.fromCharCode.apply(null, bytes);
function parse(save) {
  const live = save.slice(LIVE, LIVE + RECORD);
  let tiles = 0;
  for (let i = 0; i < RECORD; i += 2) if ((live[i] | live[i + 1] << 8) !== 0xFFFF) ++tiles;
  return { save, starting: save.slice(STARTING, STARTING + RECORD), live, tiles, moves: save[COUNT_AT] | save[COUNT_AT + 1] << 8 };
}

let now = null;        // the game as last shown
let turn = 0;          // counts its changes, so that a late answer about an earlier one is dropped
let noPairs = false;   // no free pair is left on the board
let lost = 0;          // the board can no longer be cleared: the pairs to take back, once said; -1: not even its start
let lostSaid = false;  // said for this loss already

// Deals the worker cleared before the game dealt them; the last one's digest is kept by the browser, so that the
// board still says so when the game in progress comes back.
const vetted = new Set();
const digest = (bytes) => {
  let h = 0x811C9DC5;
  for (const b of bytes) h = Math.imul(h ^ b, 0x01000193) >>> 0;
  return h.toString(16);
};
function vet(deal) {
  vetted.add(key(deal));
  try {
    localStorage.setItem('quorvane.clearable', digest(deal));
  } catch (e) { /* this visit only */ }
}
const wasVetted = (deal) => vetted.has(key(deal)) || stored('clearable') === digest(deal);

game.on('game', (save) => {
  const before = now;
  now = parse(save);
  ++turn;
  unring();
  const newBoard = !before || key(before.starting) !== key(now.starting);
  if (newBoard || now.moves < before.moves) lostSaid = false;   // an undo may have mended it
  lost = 0;
  noPairs = false;
  show();
  if (newBoard) boardKind.hidden = !wasVetted(now.starting);
  const asked = turn;
  if (now.tiles > 0)
    solver.ask('pairs', { record: now.live }).then(({ count }) => {
      if (asked !== turn) return;
      noPairs = count === 0;
      show();
    }, () => {});
  if (!newBoard && now.moves === before.moves + 1 && now.tiles > 0 && setting('warnLost') && !lostSaid) check(asked);
});

// Whether the game can still be cleared; said once, the moment it cannot. A check out of budget says nothing.
let checked = 0;   // checks answered, for the tests to wait on (#coach's data-checks)
function check(asked, always = false) {
  solver.ask('check', { game: now.save }).then(({ outcome, movesBack }) => {
    line.dataset.checks = ++checked;
    if (asked !== turn || outcome !== 'no_solution' || (lostSaid && !always)) return;
    lost = movesBack > 0 ? movesBack : -1;
    lostSaid = true;
    show();
  }, () => {});
}

// The coach's line under the status lines, and its buttons.
function show() {
  const words = [];
  if (noPairs) words.push('No free pairs left.');
  if (lost > 0)
    words.push('This board can no longer be cleared: the last ' + (lost === 1 ? 'move' : lost + ' moves') + ' lost it.');
  if (lost < 0) words.push('This board could not be cleared from its start.');
  lineText.textContent = words.join(' ');
  line.hidden = words.length === 0;
  document.getElementById('coach-undo').hidden = !noPairs;
  document.getElementById('coach-new').hidden = !noPairs && lost >= 0;
  backButton.hidden = lost <= 0;
  backButton.textContent = lost === 1 ? 'Take back the last move' : 'Take back the last ' + lost + ' moves';
}

// The line's buttons leave the keys with the picture, as the bar's do.
const lineActions = { 'coach-undo': () => game.takeBack(1), 'coach-new': () => game.pressKey(game.keyCode('N')),
                      'coach-back': () => game.takeBack(lost) };
line.addEventListener('mousedown', (e) => { if (e.target.closest('button')) e.preventDefault(); });
line.addEventListener('click', (e) => {
  const button = e.target.closest('button');
  if (!button || !lineActions[button.id]) return;
  canvas.focus({ preventScroll: true });
  lineActions[button.id]();
});

// ---- Hint ------------------------------------------------------------------------------------------

const SCALE = 4;   // the layer's pixels to a screen pixel, so that a ring is finer than the game's own lines

// The layer lies exactly over the picture, wherever the page puts it (full screen too).
function placeLayer() {
  const c = canvas.getBoundingClientRect(), p = layer.parentElement.getBoundingClientRect();
  Object.assign(layer.style, { left: c.left - p.left + 'px', top: c.top - p.top + 'px', width: c.width + 'px',
                               height: c.height + 'px' });
}

function ring(tiles) {
  placeLayer();
  const g = layer.getContext('2d');
  g.clearRect(0, 0, layer.width, layer.height);
  const { width, height, rows, layers, places } = FACTS.tiles;
  for (const [col, row, level] of tiles) {
    const i = 2 * ((col * rows + row) * layers + level);
    const x = places[i] * SCALE, y = places[i + 1] * SCALE;
    g.lineWidth = 10;
    g.strokeStyle = '#000';
    g.strokeRect(x - 4, y - 4, width * SCALE + 8, height * SCALE + 8);
    g.lineWidth = 5;
    g.strokeStyle = '#ffe040';
    g.strokeRect(x - 4, y - 4, width * SCALE + 8, height * SCALE + 8);
  }
  layer.hidden = false;
}

function unring() {
  if (layer.hidden) return;
  layer.getContext('2d').clearRect(0, 0, layer.width, layer.height);
  layer.hidden = true;
}
// The ring goes with the next action, on the picture or the bar.
canvas.addEventListener('pointerdown', unring);
canvas.addEventListener('keydown', unring);
window.addEventListener('resize', unring);   // it was placed for the picture as it lay
document.getElementById('bar').addEventListener('click', (e) => { if (!e.target.closest('#hint')) unring(); });

let hinting = -1;   // the turn a hint is being looked for on
action('hint', () => {
  if (!now) return say('There is no game in play to ask about.');
  if (now.tiles === 0) return say('The board is cleared.');
  if (hinting === turn) return say('Still looking for a pair to take...');
  const asked = hinting = turn;
  say('Looking for a pair to take...');
  solver.ask('hint', { record: now.live }).then(({ outcome, pair }) => {
    if (asked !== turn) return;   // the game moved on
    hinting = -1;
    if (outcome === 'solved') {
      ring(pair);
      say('This pair keeps the board clearable.');
    } else if (outcome === 'no_solution') {
      say('This board can no longer be cleared.');
      check(asked, true);   // with the way back
    } else {
      say('No pair was found in time: try again after the next move.');
    }
  }, () => {
    hinting = -1;
    say('The solver could not be started in this browser.');
  });
});

// ---- Boards that can be cleared --------------------------------------------------------------------

// The worker's answers by the generator's state they start from; an answer used starts the next one's search,
// so that New board finds its answer waiting.
const answers = new Map();
function deals(question) {
  return solver.ask('deals', question).then((a) => {
    if (a.passed >= 0) answers.set(key(a.from), Promise.resolve(a));
    return a;
  });
}
function answerFor(state) {
  const k = key(state);
  if (!answers.has(k)) answers.set(k, deals({ state }));
  return answers.get(k);
}

// The first board's deal is searched while the program loads, for the clock's next few seconds, unless the
// address names the board. The hard-boards flag is the address's arguments' (-H), as the game reads them.
const address = new URLSearchParams(location.search);
const hard = (address.get('args') || '').split(/\s+/).some((a) => a[0] === '-' && a.includes('H'));
const early = [];
if (setting('winnable') && !address.has('clock') && !address.has('board')) {
  const second = Math.floor(Date.now() / 1000);
  for (let s = 0; s < 3; ++s) early.push(deals({ seed: (second + s) & 0xFFFF, hard }).catch(() => null));
}

let first = true;
game.chooseDeals((state) => {
  const isFirst = first;
  first = false;
  // A board the address names, or the game in progress coming back, plays as it is.
  if (!setting('winnable') || (isFirst && (game.addressNamesBoard() || game.hasFile(FACTS.files.run)))) return 0;
  const k = key(state);
  const found = isFirst && !answers.has(k) ? Promise.all(early).then(() => answerFor(state)) : answerFor(state);
  return found.then((a) => {
    if (a.passed < 0) return 0;
    vet(a.deal);
    answerFor(a.next);
    return a.passed;
  }, () => 0);
});

// ---- The record of play ----------------------------------------------------------------------------

const clock = (s) => Math.floor(s / 60) + ':' + String(s % 60).padStart(2, '0');
let figures = null;

game.on('record', (f) => {
  figures = f;
  if (f.justCleared)
    say('Board cleared in ' + clock(f.lastSeconds) + ' \u2014 ' + f.cleared + ' cleared of ' + f.started +
        ', a run of ' + f.run);
  fillStatistics();
});

function fillStatistics() {
  const f = figures || { started: 0, cleared: 0, run: 0, bestRun: 0, fewestSeconds: null };
  const rows = [['Boards started', f.started], ['Boards cleared', f.cleared], ['Cleared in a row now', f.run],
                ['Most cleared in a row', f.bestRun],
                ['Fastest clear', f.fewestSeconds === null ? 'none yet' : clock(f.fewestSeconds)]];
  const list = document.getElementById('statistics-list');
  list.replaceChildren(...rows.flatMap(([name, value]) => {
    const dt = document.createElement('dt'), dd = document.createElement('dd');
    dt.textContent = name;
    dd.textContent = String(value);
    return [dt, dd];
  }));
}

const dialog = document.getElementById('statistics');
action('show-statistics', () => {
  fillStatistics();
  dialog.showModal();
});
document.getElementById('statistics-close').addEventListener('click', () => {
  dialog.close();
  canvas.focus({ preventScroll: true });
});
