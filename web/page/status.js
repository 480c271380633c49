// status.js: the two lines above the picture: the status line, which answers one action and is cleared by the
// next, and the notice line, which holds what stays true until it changes.

const statusLine = document.getElementById('status');
const noticeLine = document.getElementById('notice');

export function say(text) { statusLine.textContent = text; }

// The next action of the player's clears the status line.
export function nextAction() { say(''); }

// Kinds of notice, the worst news first: the first that has a text is shown.
const notices = { tabs: '', folder: '', update: '', storage: '' };
export function notice(kind, text) {
  notices[kind] = text;
  noticeLine.textContent = Object.values(notices).find(Boolean) || '';
}

const canvas = document.getElementById('screen');
canvas.addEventListener('pointerdown', nextAction);
canvas.addEventListener('keydown', nextAction);
