// page.js: the page around the game: address parameters, the game's folder in the browser's storage, the command bar, the on-screen keyboard, the file buttons, the end of a run.
(function () {
  'use strict';

  var FOLDER = '/quorvane';
  var DATABASE = 'quorvane.db';
  var RESOURCES = ["@QV_WEB_RESOURCES@"];   // filled in by the build

  var params = new URLSearchParams(location.search);
  var canvas = document.getElementById('screen');
  var statusLine = document.getElementById('status');
  var noticeLine = document.getElementById('notice');
  var printed = [];

  // ---- The two lines above the picture ----------------------------------------------------------

  // The status line answers one action and is cleared by the next.
  function say(text) { statusLine.textContent = text; }
  window.qvStatus = function (text) { say(String(text)); };

  // The notice line holds what stays true until it changes: the worst news first.
  var notices = { folder: '', storage: '', tabs: '', update: '' };
  function notice(kind, text) {
    notices[kind] = text;
    noticeLine.textContent = notices.tabs || notices.folder || notices.update || notices.storage;
  }
  var NOT_KEPT = 'The browser could not store the game\'s folder: the won boards and the saved game are kept only ' +
                 'until this page closes. Download keeps a copy.';
  var MAY_CLEAR = 'This browser may clear the won boards when it runs short of space; Download keeps a copy.';

  function nextAction() { say(''); }
  canvas.addEventListener('pointerdown', nextAction);
  canvas.addEventListener('keydown', nextAction);

  // ---- A page opened from the disk cannot load the program ---------------------------------------

  if (location.protocol === 'file:') {
    document.getElementById('ended-text').textContent =
      'This page must be served by a web server: run web/serve.sh and open the address it prints.';
    document.getElementById('ended').hidden = false;
    document.getElementById('again').hidden = true;
    return;
  }

  // ---- The run ----------------------------------------------------------------------------------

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
      // What is stored stays; this run's writes never take its place (see the backend's sync).
      Module.qv.folderRead = !err;
      if (err) notice('folder', NOT_KEPT);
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
    qvFolder: FOLDER,
    qvResources: RESOURCES,
    preRun: [prepareFolder],
    onExit: function (status) { ended(status); },
    onAbort: function (what) { ended(null, 'The game stopped: ' + what); },
    onFilesKept: function (kept) { notice('folder', kept ? '' : NOT_KEPT); },
  };

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  // ---- The command bar --------------------------------------------------------------------------

  // A key for the game, as if typed on the canvas.
  function pressKey(code) {
    if (!window.Module || !Module.qv || !code) return;
    Module.qv.post(1, code, 0);
  }
  window.qvPressKey = pressKey;

  function codeOf(name) {
    if (name.length === 1) return Module.qv.charCode(name);
    return Module.qv.keys[name] || 0;
  }

  // Keys stay the game's: a press on a bar button does not take the focus from the canvas.
  function giveBackKeys() { canvas.focus({ preventScroll: true }); }

  var bar = document.getElementById('bar');
  bar.addEventListener('mousedown', function (e) {
    if (e.target.closest('button') && e.target.closest('button').id !== 'keyboard') e.preventDefault();
  });
  bar.addEventListener('click', function (e) {
    var button = e.target.closest('button');
    if (!button) return;
    nextAction();
    if (button.id === 'keyboard') return;
    giveBackKeys();
    if (button.dataset.key) {
      if (window.Module && Module.qv) {
        Module.qv.unlockAudio();
        pressKey(codeOf(button.dataset.key));
      }
      return;
    }
    var action = actions[button.id];
    if (action) action();
  });

  var actions = {
    fullscreen: function () { if (window.Module && Module.qv) Module.qv.toggleFullscreen(); },
    share: function () { if (window.qvShare) window.qvShare(); },
    'can-win': function () { if (window.qvCanWin) window.qvCanWin(); },
    download: download,
    'add-file': function () { document.getElementById('add').click(); },
  };
  if (!document.fullscreenEnabled) document.getElementById('fullscreen').hidden = true;

  // ---- The on-screen keyboard -------------------------------------------------------------------

  // A text field the device's keyboard types into; what changes in it goes to the game as keys.
  // A few characters stay in it, so that Backspace has something to delete on every keyboard.
  var typing = document.getElementById('typing');
  var KEEP = '    ';
  var typed = KEEP;
  var composing = false;

  function resetTyping() {
    typing.value = KEEP;
    typed = KEEP;
    typing.setSelectionRange(KEEP.length, KEEP.length);
  }

  function sendChanges() {
    var now = typing.value, same = 0;
    while (same < now.length && same < typed.length && now[same] === typed[same]) ++same;
    for (var i = same; i < typed.length; ++i) pressKey(8);
    for (var j = same; j < now.length; ++j) {
      var c = now[j] === '\n' ? 13 : Module.qv ? Module.qv.charCode(now[j]) : 0;
      pressKey(c);
    }
    typed = now;
    if (!composing && (now.length < KEEP.length || now.length > 64)) resetTyping();
  }

  document.getElementById('keyboard').addEventListener('click', function () {
    resetTyping();
    typing.focus({ preventScroll: true });
  });
  typing.addEventListener('compositionstart', function () { composing = true; });
  typing.addEventListener('compositionend', function () { composing = false; sendChanges(); });
  typing.addEventListener('input', function () { if (Module.qv) sendChanges(); });
  // Keys that type no text; a device keyboard that names no key leaves it to the text's changes.
  typing.addEventListener('keydown', function (e) {
    if (e.isComposing || !Module.qv) return;
    var name = { Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', ArrowUp: 'Up', ArrowDown: 'Down',
                 ArrowLeft: 'Left', ArrowRight: 'Right' }[e.key];
    if (!name) return;
    e.preventDefault();
    nextAction();
    pressKey(Module.qv.keys[name]);
  });
  typing.addEventListener('blur', resetTyping);

  // ---- Files ------------------------------------------------------------------------------------

  function download() {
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
  }

  // Another player's file goes into the folder under its own name, where the merge asks for it.
  document.getElementById('add').addEventListener('change', function (e) {
    var input = e.currentTarget, file = input.files && input.files[0];
    input.value = '';
    giveBackKeys();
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

  // ---- Staying on the device --------------------------------------------------------------------

  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().then(function (granted) { notice('storage', granted ? '' : MAY_CLEAR); },
                                     function () { notice('storage', MAY_CLEAR); });
  } else {
    notice('storage', MAY_CLEAR);
  }

  // The whole site, kept by the build's own cache, so the next visit starts without the network. A new
  // build waits until this page closes: the game never runs half of one build and half of another.
  if (navigator.serviceWorker) {
    navigator.serviceWorker.register('service-worker.js').then(function (registration) {
      registration.addEventListener('updatefound', function () {
        var next = registration.installing;
        next.addEventListener('statechange', function () {
          if (next.state === 'installed' && navigator.serviceWorker.controller)
            notice('update', 'A new version of the game is ready: it starts when this page is closed and opened again.');
        });
      });
    }, function () {});
  }

  // ---- Start ------------------------------------------------------------------------------------

  // One tab at a time: each tab works on its own copy of the folder and writes all of it back, so a
  // second tab would take away what the first had stored. A second tab starts when the first closes.
  function start() {
    var program = document.createElement('script');
    program.src = 'quorvane.js';
    document.body.appendChild(program);
    canvas.focus({ preventScroll: true, focusVisible: false });   // the ring is for a canvas reached by keyboard
    return new Promise(function () {});   // the folder stays this tab's for the page's life
  }
  if (navigator.locks && navigator.locks.request) {
    navigator.locks.request('quorvane-folder', { ifAvailable: true }, function (lock) {
      if (lock) return start();
      notice('tabs', 'Quorvane is open in another tab of this browser; it starts here when that one closes.');
      navigator.locks.request('quorvane-folder', function () {
        notice('tabs', '');
        return start();
      });
    });
  } else {
    start();
  }
})();
