// share.js: Share and "Can this board still be won?": the game's starting board as a link, and the solver on the
// live board, both asked of the solver's worker.
import * as game from './game.js';
import * as solver from './solver.js';
import { action } from './bar.js';
import { say } from './status.js';

const NO_GAME = 'There is no game in play to ask about.';

function same(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// ---- Can this board still be won? ----------------------------------------------------------------

let thinking = null;   // the live board being thought about

action('can-win', () => {
  const g = game.gameInProgress();
  if (!g) return say(NO_GAME);
  const board = g.live;
  if (thinking && same(thinking, board)) return say('Still looking for an order of play that clears this board...');
  thinking = board;
  say('Looking for an order of play that clears this board...');
  solver.ask('solve', { record: board }).then(({ text }) => {
    if (thinking !== board) return;   // a later question took its place
    thinking = null;
    const now = game.gameInProgress();
    say(now && same(now.live, board) ? text : 'The board changed before the answer came: ask again.');
  }, () => {
    if (thinking === board) thinking = null;
    say('The solver could not be started in this browser.');
  });
});

// ---- Share ---------------------------------------------------------------------------------------

const showLink = (link) => say('The link to this board: ' + link);

function copy(link) {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return showLink(link);
  navigator.clipboard.writeText(link).then(() => say('The link to this board is copied to the clipboard.'),
                                           () => showLink(link));
}

action('share', () => {
  const g = game.gameInProgress();
  if (!g) return say(NO_GAME);
  solver.ask('code', { record: g.starting }).then(({ text: code }) => {
    if (!code) return say('This board cannot be shared.');
    const link = location.origin + location.pathname + '?board=' + code;
    if (!navigator.share) return copy(link);
    navigator.share({ title: 'Quorvane', text: 'A board of Quorvane to play from the start', url: link }).then(
      () => say('The link to this board is shared.'),
      (e) => {
        if (e && e.name === 'AbortError') say('The link was not shared.');
        else copy(link);
      });
  }, () => say('The link could not be made in this browser.'));
});

// ---- A shared link ---------------------------------------------------------------------------------

// The board a link's address asks for, read by the worker while the program loads; undefined for none. The code
// leaves the address, so that a reload, or a phone's browser bringing a dropped tab back, finds the game in progress.
export function linkedBoard() {
  const url = new URL(location.href);
  const code = url.searchParams.get('board');
  if (code === null) return undefined;
  url.searchParams.delete('board');
  history.replaceState(history.state, '', url.pathname + url.search + url.hash);
  return solver.ask('board', { code })
    .then((a) => (a.record ? { record: a.record } : { why: a.text }), () => ({ why: 'the browser could not read it' }))
    .finally(() => solver.finish('board'));
}
