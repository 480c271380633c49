// status.js: the two lines beside or under the picture: the status line, which answers one action and is cleared by the
// next, and the notice line, which holds what stays true until it changes.

const statusLine = document.getElementById('status');
const noticeLine = document.getElementById('notice');

export function say(text) { statusLine.textContent = text; }

// The next action of the player's clears the status line.
export function nextAction() { say(''); }

// Kinds of notice, the worst news first: the first that has a text is shown. That the browser may clear the
// folder some day asks nothing of the player now: it waits in the More panel, beside Download.
const notices = { tabs: '', folder: '', update: '' };
const keptLine = document.getElementById('kept');
export function notice(kind, text) {
  if (kind === 'storage') {
    keptLine.textContent = text;
    return;
  }
  notices[kind] = text;
  noticeLine.textContent = Object.values(notices).find(Boolean) || '';
}

const canvas = document.getElementById('screen');
canvas.addEventListener('pointerdown', nextAction);
canvas.addEventListener('keydown', nextAction);
