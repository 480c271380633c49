// main.js: the page around the game: its modules, the address's parameters, the end of a run.
// Each concern of the page is a module of its own that this one imports; game.js is the only way to the game.
import * as game from './game.js';
import { FACTS } from './facts.js';
import { linkedBoard } from './share.js';
import { say } from './status.js';
import { oneTabAtATime } from './tabs.js';
import './bar.js';
import './layout.js';
import './keyboard.js';
import './questions.js';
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
}

// A shared link takes the game from another tab that holds it; a plain visit waits for that tab to close.
oneTabAtATime(start, { takeOver: new URLSearchParams(location.search).has('board') });
