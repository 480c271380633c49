// main.js: the page around the game: its modules, the address's parameters, the end of a run, one tab at a time.
// Each concern of the page is a module of its own that this one imports; game.js is the only way to the game.
import * as game from './game.js';
import { FACTS } from './facts.js';
import { linkedBoard } from './share.js';
import { notice, say } from './status.js';
import './bar.js';
import './keyboard.js';
import './storage.js';
import './offline.js';
import './coach.js';

const canvas = document.getElementById('screen');

function ended(status, why) {
  document.getElementById('ended-text').textContent =
    why ? why : status !== 0 ? 'The game stopped (status ' + status + ').' : game.played() ? 'The game is over.' : '';
  document.getElementById('output').textContent = game.output();
  document.getElementById('ended').hidden = false;
  document.getElementById('again').focus();
}
game.on('ended', ended);
game.on('status', say);
document.getElementById('again').addEventListener('click', () => location.reload());

// The art is fetched while the program loads, then laid into the game's folder before it starts.
const fetchArt = () => Promise.all(FACTS.resources.map((name) => fetch(name).then((r) => {
  if (!r.ok) throw new Error('cannot load ' + name);
  return r.arrayBuffer();
}).then((data) => [name, new Uint8Array(data)])));

function start() {
  const params = new URLSearchParams(location.search);
  const clock = params.get('clock');
  game.start({
    canvas,
    args: (params.get('args') || '').split(/\s+/).filter(Boolean),
    clock: clock !== null && /^\d+$/.test(clock) ? Number(clock) : undefined,
    files: fetchArt(),
    startBoard: linkedBoard(),
  });
  canvas.focus({ preventScroll: true, focusVisible: false });   // the ring is for a canvas reached by keyboard
  return new Promise(() => {});   // the folder stays this tab's for the page's life
}

// One tab at a time: each tab works on its own copy of the folder and writes all of it back, so a
// second tab would take away what the first had stored. A second tab starts when the first closes.
if (navigator.locks && navigator.locks.request) {
  navigator.locks.request('quorvane-folder', { ifAvailable: true }, (lock) => {
    if (lock) return start();
    notice('tabs', 'Quorvane is open in another tab of this browser; it starts here when that one closes.');
    return navigator.locks.request('quorvane-folder', () => {
      notice('tabs', '');
      return start();
    });
  });
} else {
  start();
}
