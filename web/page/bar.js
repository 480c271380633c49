// bar.js: the command bar beside the picture. A button with data-key sends that key to the game; any other
// button runs the action a module of the page gave for its id (action()).
import * as game from './game.js';
import { nextAction } from './status.js';

const canvas = document.getElementById('screen');
const bar = document.getElementById('bar');
const actions = {};

// What the button of this id does.
export function action(id, run) { actions[id] = run; }

// Keys stay the game's: a press on a bar button does not take the focus from the canvas.
export function giveBackKeys() { canvas.focus({ preventScroll: true }); }

// Buttons that want the focus for themselves (the on-screen keyboard's).
const keepsFocus = new Set(['keyboard']);
export function keepFocus(id) { keepsFocus.add(id); }

bar.addEventListener('mousedown', (e) => {
  const button = e.target.closest('button');
  if (button && !keepsFocus.has(button.id)) e.preventDefault();
});
bar.addEventListener('click', (e) => {
  const button = e.target.closest('button');
  if (!button) return;
  nextAction();
  if (keepsFocus.has(button.id)) {
    if (actions[button.id]) actions[button.id]();
    return;
  }
  giveBackKeys();
  if (button.dataset.key) {
    game.unlockAudio();
    game.pressKey(game.keyCode(button.dataset.key));
    return;
  }
  if (actions[button.id]) actions[button.id]();
});

action('fullscreen', game.toggleFullscreen);
if (!document.fullscreenEnabled) document.getElementById('fullscreen').hidden = true;
