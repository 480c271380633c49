// storage.js: the game's folder as the player sees it: whether the browser keeps it, the database to download,
// another player's file to add.
import * as game from './game.js';
import { FACTS } from './facts.js';
import { action, giveBackKeys } from './bar.js';
import { notice, say } from './status.js';

const NOT_KEPT = 'The browser could not store the game\'s folder: the won boards and the saved game are kept only ' +
                 'until this page closes. Download keeps a copy.';
const MAY_CLEAR = 'This browser may clear the won boards when it runs short of space; Download keeps a copy.';

game.on('kept', (kept) => notice('folder', kept ? '' : NOT_KEPT));

if (navigator.storage && navigator.storage.persist) {
  navigator.storage.persist().then((granted) => notice('storage', granted ? '' : MAY_CLEAR),
                                   () => notice('storage', MAY_CLEAR));
} else {
  notice('storage', MAY_CLEAR);
}

// The database, and beside it the record of play (never part of the database, which players share).
action('download', () => {
  const name = FACTS.files.database;
  const bytes = game.readFile(name);
  if (bytes) offer(name, bytes);
  else say('No board has been won yet, so there is no database to download.');
  const record = game.readFile(FACTS.files.record);
  if (record) offer(FACTS.files.record, record);
});

function offer(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// Another player's file goes into the folder under its own name, where the merge asks for it.
const chooser = document.getElementById('add');
action('add-file', () => chooser.click());
chooser.addEventListener('change', (e) => {
  const input = e.currentTarget, file = input.files && input.files[0];
  input.value = '';
  giveBackKeys();
  if (!file || !game.running()) return;
  const name = file.name;
  if (!/^[^\/\\\x00]+$/.test(name) || name === '.' || name === '..' || FACTS.resources.includes(name)) {
    say('"' + name + '" cannot be a file of the game\'s folder.');
    return;
  }
  if (game.hasFile(name) && !confirm('The game\'s folder already has "' + name + '". Replace it?')) return;
  file.arrayBuffer().then((data) => {
    game.addFile(name, new Uint8Array(data), () => say('"' + name + '" is in the game\'s folder.'));
  }, () => say('"' + name + '" could not be read.'));
});
