// keyboard.js: the on-screen keyboard: a text field the device's keyboard types into, whose changes go to the game
// as keys. A few characters stay in it, so that Backspace has something to delete on every keyboard.
import * as game from './game.js';
import { action } from './bar.js';
import { nextAction } from './status.js';

const typing = document.getElementById('typing');
const KEEP = '    ';
let typed = KEEP;
let composing = false;

function resetTyping() {
  typing.value = KEEP;
  typed = KEEP;
  typing.setSelectionRange(KEEP.length, KEEP.length);
}

function sendChanges() {
  const now = typing.value;
  let same = 0;
  while (same < now.length && same < typed.length && now[same] === typed[same]) ++same;
  for (let i = same; i < typed.length; ++i) game.pressKey(game.keyCode('Backspace'));
  for (let j = same; j < now.length; ++j) game.pressKey(now[j] === '\n' ? game.keyCode('Enter') : game.charCode(now[j]));
  typed = now;
  if (!composing && (now.length < KEEP.length || now.length > 64)) resetTyping();
}

action('keyboard', () => {
  resetTyping();
  typing.focus({ preventScroll: true });
});
typing.addEventListener('compositionstart', () => { composing = true; });
typing.addEventListener('compositionend', () => { composing = false; sendChanges(); });
typing.addEventListener('input', () => { if (game.running()) sendChanges(); });
// Keys that type no text; a device keyboard that names no key leaves it to the text's changes.
const NAMED = new Set(['Enter', 'Esc', 'Backspace', 'Up', 'Down', 'Left', 'Right']);
typing.addEventListener('keydown', (e) => {
  const name = game.keyName(e.key);
  if (e.isComposing || !game.running() || !NAMED.has(name)) return;
  e.preventDefault();
  nextAction();
  game.pressKey(game.keyCode(name));
});
typing.addEventListener('blur', resetTyping);
