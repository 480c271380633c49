// game.js: the page's one way to the game. Every other module of the page goes through what this one exports;
// none touches Module, FS or the backend's object itself.
//
// The game's side, the browser backend (platform/web/*_lib.js), gives the page `Module.qv`:
//   pressKey(code)         a key for the game, as if typed on the canvas (console codes, facts.js's keys)
//   charCode(ch)           the console code of a character, 0 when the font has none
//   keyCode(event)         the console code of a KeyboardEvent, 0 when it is no key of the game's
//   readFile(name)         a file of the game's folder, a Uint8Array or null; writeFile(name, bytes); hasFile(name)
//   sync(done)             copies the folder to the browser's storage; done(kept) after
//   handOver(done)         another tab takes the game: the run stops for good, the folder is stored; done(kept)
//   toggleFullscreen(), unlockAudio()   what the page's buttons start, from within a press
//   driverPoint(event), reachOf(event)   the driver's point of a page point, a press's reach (taps)
//   takeBack(pairs)        takes that many pairs back at once, as the game's undo does, with no question
//   idle, idleCount, firstIdleAt, frames, syncs, events   what the tests and figures read: the game waits for
//                          the player; times it did; performance.now() of its first picture; pictures shown;
//                          copies of the folder kept; events not yet taken
// and the page gives the game, in the Module object it makes before the program loads:
//   qvClock                a number: the run's clock starts there, as a script's does (?clock=N)
//   qvFiles                a promise of [name, bytes] pairs laid into the game's folder at every start (the art)
//   qvStartBoard           a promise of { record } or { why }: the board a shared link asked for
//   onStatus(text)         a line for the status line
//   onFilesKept(kept)      whether the folder reached the browser's storage, at each copy and at the start
//   onFirstPicture()       the first board is up
//   onAsk(question)        the game asks { text, answers: [{ label, keys }], takesText } and waits for the keys
//                          of one answer; asked again while up, the same question with its keys moved
//   onStopAsking()         the question is answered
//   qvCoach                what the game tells the coach (platform/web/coach_lib.js): game(saveBytes) after each
//                          change of the game; record(figures) at the start and after each change of the record of
//                          play; dealsToPassOver(stateBytes), a number or a promise of one, before each new deal
// with emscripten's own canvas, arguments, thisProgram, print, printErr, onExit and onAbort: the program reads
// no other of emscripten's settings (INCOMING_MODULE_JS_API in web/web.cmake).
import { FACTS } from './facts.js';

let module = null;
const hooks = { status: [], kept: [], ended: [], ask: [], asked: [], first: [], game: [], record: [] };
let dealChooser = null;

// What the page hears from the game: 'status' (text), 'kept' (kept), 'ended' (status, why), 'ask' (question),
// 'asked' (), 'first' (the first board is up), 'game' (the game in the save's form, after each change), 'record'
// (the record of play's figures).
export function on(what, listener) { hooks[what].push(listener); }
const tell = (what, ...args) => hooks[what].forEach((f) => f(...args));

const printed = [];
// What the program wrote, its loading lines aside; the bell character is the bell's, not text.
export const output = () => printed.filter((l) => !/^Loading/.test(l)).join('\n');
function keep(text) {
  text = String(text).replace(/\x07/g, '');
  if (text) printed.push(text);
}

// Starts the program on the canvas, once: the arguments and the clock come from the page's address.
export function start({ canvas, args, clock, files, startBoard }) {
  module = {
    canvas,
    thisProgram: 'quorvane',
    arguments: args,
    qvClock: clock,
    qvFiles: files,
    qvStartBoard: startBoard,
    print: keep,
    printErr: (text) => { keep(text); console.warn(text); },
    onExit: (status) => tell('ended', status),
    onAbort: (what) => tell('ended', null, 'The game stopped: ' + what),
    onStatus: (text) => tell('status', String(text)),
    onFilesKept: (kept) => tell('kept', kept),
    onFirstPicture: () => tell('first'),
    onAsk: (question) => tell('ask', question),
    onStopAsking: () => tell('asked'),
    qvCoach: {
      game: (save) => tell('game', save),
      record: (figures) => tell('record', figures),
      dealsToPassOver: (state) => (dealChooser ? dealChooser(state) : 0),
    },
  };
  files.catch((e) => tell('ended', null, 'The game\'s pictures could not be loaded: ' + e.message));
  window.Module = module;   // emscripten's program finds its settings there
  const program = document.createElement('script');
  program.src = 'quorvane.js';
  document.body.appendChild(program);
}

const qv = () => (module && module.qv) || null;

// Who says how many deals to pass over before each new board: chooser(stateBytes) gives a number or a promise.
export function chooseDeals(chooser) { dealChooser = chooser; }

// Whether the address named the run's board: a clock's deal or a shared link's board.
export const addressNamesBoard = () => !!module && (module.qvClock !== undefined || module.qvStartBoard !== undefined);

// The run's arguments, as the address gave them.
export const args = () => (module ? module.arguments.slice() : []);

export function takeBack(pairs) {
  if (running() && pairs > 0) qv().takeBack(pairs);
}

// True once the program runs.
export const running = () => qv() !== null;

// The game's first board was up (a run that only printed its usage showed none).
export const played = () => running() && qv().firstIdleAt > 0;

export function pressKey(code) {
  if (running() && code) qv().pressKey(code);
}

// The code of a key by the game's name for it ('Enter', 'F1') or a character ('N').
export function keyCode(name) {
  if (!running()) return 0;
  return name.length === 1 ? qv().charCode(name) : FACTS.keys[name] || 0;
}

// The game's name of a browser key (KeyboardEvent.key) that types no text, or undefined.
export const keyName = (browserKey) => FACTS.browserKeys[browserKey];

export const charCode = (ch) => (running() ? qv().charCode(ch) : 0);

export const readFile = (name) => (running() ? qv().readFile(name) : null);
export const hasFile = (name) => running() && qv().hasFile(name);

// Writes a file into the game's folder and keeps the folder; done(kept) after.
export function addFile(name, bytes, done) {
  qv().writeFile(name, bytes);
  qv().sync(done);
}

// Gives the game to another tab: this run stops for good and, once the folder is stored, ends with `why`; then done().
export function handOver(why, done) {
  const after = () => {
    tell('ended', null, why);
    done();
  };
  if (running()) qv().handOver(after);
  else after();
}

export function toggleFullscreen() { if (running()) qv().toggleFullscreen(); }
export function unlockAudio() { if (running()) qv().unlockAudio(); }

// The game in progress as the game last kept it, in the save's form: its starting board and its live board.
export function gameInProgress() {
  const bytes = readFile(FACTS.files.run);
  const { record, starting, live } = FACTS.save;
  if (!bytes || bytes.length < Math.max(starting, live) + record) return null;
  return { starting: bytes.slice(starting, starting + record), live: bytes.slice(live, live + record) };
}
