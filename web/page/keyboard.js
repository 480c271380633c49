// keyboard.js: the on-screen keyboard: a text field the device's keyboard types into, whose changes go to the game
// as keys. A few characters stay in it, so that Backspace has something to delete on every keyboard.
import * as game from './game.js';
import { action } from './bar.js';
import { nextAction } from './status.js';

// Keys that type no text; a device keyboard that names no key leaves it to the text's changes.
const NAMED = ['Enter', 'Esc', 'Backspace', 'Up', 'Down', 'Left', 'Right'];

// Sends what changes in a text field to the game as keys: each character typed, a Backspace for each one deleted,
// and the `named` keys that type no text. `keep` stays in the field. Returns the field's reset.
export function typeInto(field, keep = '', named = NAMED) {
  let typed = keep;
  let composing = false;
  const reset = () => {
    field.value = keep;
    typed = keep;
    field.setSelectionRange(keep.length, keep.length);
  };
  const sendChanges = () => {
    const now = field.value;
    let same = 0;
    while (same < now.length && same < typed.length && now[same] === typed[same]) ++same;
    for (let i = same; i < typed.length; ++i) game.pressKey(game.keyCode('Backspace'));
    for (let j = same; j < now.length; ++j) game.pressKey(now[j] === '\n' ? game.keyCode('Enter') : game.charCode(now[j]));
    typed = now;
    if (!composing && (now.length < keep.length || now.length > 64)) reset();
  };
  field.addEventListener('compositionstart', () => { composing = true; });
  field.addEventListener('compositionend', () => { composing = false; sendChanges(); });
  field.addEventListener('input', () => { if (game.running()) sendChanges(); });
  field.addEventListener('keydown', (e) => {
    const name = game.keyName(e.key);
    if (e.isComposing || !game.running() || !named.includes(name)) return;
    e.preventDefault();
    nextAction();
    game.pressKey(game.keyCode(name));
  });
  return reset;
}

const typing = document.getElementById('typing');
const resetTyping = typeInto(typing, '    ');
action('keyboard', () => {
  resetTyping();
  typing.focus({ preventScroll: true });
});
typing.addEventListener('blur', resetTyping);
