// layout.js: what the page shows around the picture, and when: the More panel, the Keyboard panel's arrows, the
// first-visit card, and the buttons that need a game on. The picture's place and size are the style sheet's alone.
import * as game from './game.js';
import { action, giveBackKeys } from './bar.js';

const byId = (id) => document.getElementById(id);
const more = byId('more'), moreButton = byId('more-button');
const arrows = byId('arrows'), keyboardButton = byId('keyboard');
const card = byId('card');

// ---- More ----------------------------------------------------------------------------------------

function showMore(shown) {
  if (shown && !card.hidden) showCard(false);   // the panel takes the card's place
  more.hidden = !shown;
  moreButton.setAttribute('aria-expanded', String(shown));
}
action('more-button', () => showMore(more.hidden));
// A command chosen in the panel closes it, as a menu does.
more.addEventListener('click', (e) => { if (e.target.closest('button')) showMore(false); });

// ---- The arrows: with the Keyboard panel, or where the game draws its keyboard cursor ------------------

// The game draws the cursor when it is told to do without the mouse (an option group with m).
const cursorDrawn = (new URLSearchParams(location.search).get('args') || '').split(/\s+/).some((a) => /^-\w*m/.test(a));
let keyboardOpen = false;
function showArrows() {
  arrows.hidden = !(keyboardOpen || cursorDrawn);
  byId('keys-done').hidden = !keyboardOpen;
  keyboardButton.setAttribute('aria-expanded', String(keyboardOpen));
}
// Keyboard opens the panel (and the device's keyboard, keyboard.js); Done shuts it.
keyboardButton.addEventListener('click', () => {
  keyboardOpen = true;
  showArrows();
});
action('keys-done', () => {
  keyboardOpen = false;
  showArrows();
});
showArrows();

// ---- The first-visit card ----------------------------------------------------------------------------

const SEEN = 'quorvane-card-seen';
function seen() {
  try {
    return localStorage.getItem(SEEN) === '1';
  } catch (e) {
    return true;   // nowhere to remember it: it would come back at every visit
  }
}
function showCard(shown) {
  card.hidden = !shown;
  if (shown) return;
  try {
    localStorage.setItem(SEEN, '1');
  } catch (e) { /* shown once this visit */ }
}
action('help', () => showCard(true));
action('card-close', () => showCard(false));
card.addEventListener('click', (e) => { if (e.target.closest('#card-help')) showCard(false); });
if (!seen()) showCard(true);

// ---- Buttons that need a game on ------------------------------------------------------------------------

const needGame = ['share', 'can-win'].map(byId);
function gameOn(on) { needGame.forEach((b) => { b.disabled = !on; }); }
gameOn(false);
game.on('first', () => gameOn(true));
game.on('ended', () => gameOn(false));
