// tabs.js: one tab at a time holds the game's folder. Each tab works on its own copy of the folder and writes all of
// it back, so a second tab would take away what the first had stored. A tab opened on a shared link takes the game
// over at once: the tab that held it stores its game, stops, and says where it went. Any other tab waits until the
// holder closes.
import * as game from './game.js';
import { notice } from './status.js';

const LOCK = 'quorvane-folder';
const TAKE_BACK = 'quorvane-take-back';   // this tab gave its game away: a reload of it takes the game back
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('quorvane-tabs') : null;

const WAITING = 'Quorvane is open in another tab of this browser; it starts here when that one closes.';
const TAKING = 'Quorvane is open in another tab of this browser: the game comes to this one.';
const GONE = 'Your game went on in another tab of this browser, kept as it stood. Play again brings it back here.';

// While this tab waits, the picture's place says why rather than stay black; '' when it waits no more.
function waiting(text) {
  notice('tabs', text);
  document.getElementById('ended-text').textContent = text;
  document.getElementById('again').hidden = text !== '';
  document.getElementById('ended').hidden = text === '';
}

// Holds the folder while the page lives, or until a tab that takes over asks for it.
function hold(start) {
  waiting('');
  start();
  return new Promise((release) => {
    if (!channel) return;
    channel.onmessage = (e) => {
      if (!e.data || e.data.take !== true) return;
      channel.onmessage = null;
      sessionStorage.setItem(TAKE_BACK, '1');
      game.handOver(GONE, release);
    };
  });
}

// Starts the game once this tab holds the folder; takeOver: ask the holder for it rather than wait.
export function oneTabAtATime(start, { takeOver = false } = {}) {
  if (sessionStorage.getItem(TAKE_BACK)) {
    sessionStorage.removeItem(TAKE_BACK);
    takeOver = true;
  }
  if (!navigator.locks || !navigator.locks.request) return start();
  navigator.locks.request(LOCK, { ifAvailable: true }, (lock) => {
    if (lock) return hold(start);
    const asking = takeOver && channel;
    waiting(asking ? TAKING : WAITING);
    if (asking) channel.postMessage({ take: true });
    return navigator.locks.request(LOCK, () => hold(start));
  });
}
