// page.js: the page around the game: address parameters, the game's folder in the browser's storage, the file buttons, the end of a run.
(function () {
  'use strict';

  var FOLDER = '/quorvane';
  var DATABASE = 'quorvane.db';
  var RESOURCES = ["@QV_WEB_RESOURCES@"];   // filled in by the build

  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('screen');
  var statusLine = document.getElementById('status');
  var printed = [];

  function say(text) { statusLine.textContent = text; }

  // What the program writes; the bell character is the bell's, not text.
  function keep(text) {
    text = String(text).replace(/\x07/g, '');
    if (text) printed.push(text);
  }

  function ended(status, why) {
    var box = document.getElementById('ended');
    var lines = printed.filter(function (l) { return !/^Loading/.test(l); });
    var played = Module.qv && Module.qv.firstIdleAt > 0;   // a run that only printed its usage showed no board
    document.getElementById('ended-text').textContent =
      why ? why : status !== 0 ? 'The game stopped (status ' + status + ').' : played ? 'The game is over.' : '';
    document.getElementById('output').textContent = lines.join('\n');
    box.hidden = false;
    document.getElementById('again').focus();
  }

  // The art is fetched while the program loads, then laid into the game's folder before it starts.
  var resources = Promise.all(RESOURCES.map(function (name) {
    return fetch(name).then(function (r) {
      if (!r.ok) throw new Error('cannot load ' + name);
      return r.arrayBuffer();
    }).then(function (data) { return [name, new Uint8Array(data)]; });
  }));

  function prepareFolder() {
    FS.mkdir(FOLDER);
    FS.mount(IDBFS, {}, FOLDER);
    FS.chdir(FOLDER);
    addRunDependency('quorvane-folder');
    FS.syncfs(true, function (err) {
      if (err) say('This browser does not keep the game\'s files: won boards and saved games last only until the page closes.');
      resources.then(function (files) {
        files.forEach(function (f) { FS.writeFile(FOLDER + '/' + f[0], f[1]); });
        removeRunDependency('quorvane-folder');
      }, function (e) {
        ended(null, 'The game\'s pictures could not be loaded: ' + e.message);
      });
    });
  }

  var clock = params.get('clock');
  window.Module = {
    canvas: canvas,
    thisProgram: 'quorvane',
    arguments: (params.get('args') || '').split(/\s+/).filter(Boolean),
    qvClock: clock !== null && /^\d+$/.test(clock) ? Number(clock) : undefined,
    print: keep,
    printErr: function (text) { keep(text); console.warn(text); },
    preRun: [prepareFolder],
    onExit: function (status) { ended(status); },
    onAbort: function (what) { ended(null, 'The game stopped: ' + what); },
    onFilesNotKept: function () { say('The browser did not keep the game\'s files this time.'); },
  };

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  document.getElementById('download').addEventListener('click', function (e) {
    e.currentTarget.blur();   // keys go back to the game
    var path = FOLDER + '/' + DATABASE;
    if (typeof FS === 'undefined' || !exists(path)) {
      say('No board has been won yet, so there is no database to download.');
      return;
    }
    var url = URL.createObjectURL(new Blob([FS.readFile(path)], { type: 'application/octet-stream' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = DATABASE;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  });

  // Another player's file goes into the folder under its own name, where the merge asks for it.
  document.getElementById('add').addEventListener('change', function (e) {
    var input = e.currentTarget, file = input.files && input.files[0];
    input.value = '';
    document.getElementById('add-label').blur();
    if (!file || typeof FS === 'undefined') return;
    var name = file.name;
    if (!/^[^\/\\\x00]+$/.test(name) || name === '.' || name === '..' || RESOURCES.indexOf(name) >= 0) {
      say('"' + name + '" cannot be a file of the game\'s folder.');
      return;
    }
    var path = FOLDER + '/' + name;
    if (exists(path) && !confirm('The game\'s folder already has "' + name + '". Replace it?')) return;
    file.arrayBuffer().then(function (data) {
      FS.writeFile(path, new Uint8Array(data));
      Module.qv.sync(function () { say('"' + name + '" is in the game\'s folder.'); });
    }, function () {
      say('"' + name + '" could not be read.');
    });
  });

  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // One tab at a time: each tab works on its own copy of the folder and writes all of it back, so a
  // second tab would take away what the first had stored. A second tab starts when the first closes.
  function start() {
    var program = document.createElement('script');
    program.src = 'quorvane.js';
    document.body.appendChild(program);
    return new Promise(function () {});   // the folder stays this tab's for the page's life
  }
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('quorvane-folder', { ifAvailable: true }, function (lock) {
      if (lock) return start();
      say('Quorvane is open in another tab of this browser; it starts here when that one closes.');
      navigator.locks.request('quorvane-folder', function () {
        say('');
        return start();
      });
    });
  } else {
    start();
  }
})();
