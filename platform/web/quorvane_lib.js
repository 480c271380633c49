// quorvane_lib.js: the page's side of the browser backend: the canvas, the queue of keys and pointer events, waits, clock, bell, file sync.

mergeInto(LibraryManager.library, {
  $QV__deps: ['$FS', '$IDBFS', '$PATH'],
  $QV__postset: 'Module["qv"] = QV;',
  $QV: {
    canvas: null,
    ctx: null,
    events: [],        // [kind, a, b]: 1 key code, 2 pointer at driver x, y, 3 button down, 4 button up
    wake: null,        // ends the game's current wait
    buttons: 0,
    idle: false,       // the game waits for the player (the tests watch this)
    idleCount: 0,
    firstIdleAt: 0,    // performance.now() when the game first waited: its first picture is up
    frames: 0,
    syncs: 0,          // finished copies of the game's folder to the browser's storage
    folderRead: false, // the stored folder was read at start, so this run's folder may take its place
    syncing: false,
    afterSync: [],
    audio: null,
    bellUntil: 0,
    clockBase: null,

    post: function (kind, a, b) {
      QV.events.push([kind, a | 0, b | 0]);
      if (QV.wake) QV.wake();
    },

    // Runs the game on from a wait; the run's end comes back here as the exit it is, a crash as the page's to show.
    resume: function (wakeUp) {
      try {
        wakeUp();
      } catch (e) {
        if (e instanceof ExitStatus) return;
        if (Module['onAbort']) Module['onAbort'](e);
        throw e;
      }
    },

    // The driver's coordinates of a page point: x twice the screen column, y the screen row.
    pointerAt: function (e) {
      var r = QV.canvas.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return;
      var x = Math.floor((e.clientX - r.left) * 320 / r.width);
      var y = Math.floor((e.clientY - r.top) * 200 / r.height);
      x = Math.min(319, Math.max(0, x));
      y = Math.min(199, Math.max(0, y));
      QV.post(2, x * 2, y);
    },

    // Buttons from the pointer's button mask, which keeps chorded presses apart (bit 0 left, 1 right, 2 middle).
    buttonsFrom: function (mask) {
      for (var bit = 0; bit < 3; ++bit) {
        var m = 1 << bit;
        if ((mask & m) !== (QV.buttons & m)) {
          QV.buttons ^= m;
          QV.post(QV.buttons & m ? 3 : 4, bit, 0);
        }
      }
    },

    unlockAudio: function () {
      if (!QV.audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        QV.audio = new Context();
      }
      if (QV.audio.state === 'suspended') QV.audio.resume();
    },

    // The game's key codes by the names scripts use; extended keys are 256 + the scan code, as the desktop gives them.
    keys: {
      Enter: 13, Esc: 27, Backspace: 8, Tab: 9, Space: 32,
      Up: 328, Down: 336, Left: 331, Right: 333, Home: 327, End: 335, PgUp: 329, PgDn: 337, Ins: 338, Del: 339,
      F1: 315, F2: 316, F3: 317, F4: 318, F5: 319, F6: 320, F7: 321, F8: 322, F9: 323, F10: 324,
    },

    // The browser's names of the keys that type no text.
    named: {
      Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
      ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
      Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
      F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9', F10: 'F10',
    },

    // The upper half of code page 437, the characters the game's font has beyond ASCII.
    cp437: '\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5' +
           '\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192' +
           '\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB' +
           '\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510' +
           '\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567' +
           '\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580' +
           '\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229' +
           '\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0',

    charCode: function (ch) {
      var c = ch.charCodeAt(0);
      if (c >= 32 && c < 127) return c;
      if (ch === '\u03B2') return 0xE1;   // beta and sharp s share a glyph
      if (ch === '\u03BC') return 0xE6;   // as do mu and the micro sign
      var i = QV.cp437.indexOf(ch);
      return i < 0 ? 0 : 128 + i;
    },

    // The console code of a key press, 0 for none. Ctrl+letter goes by the key's place, so any layout gives it.
    keyCode: function (e) {
      if (QV.named.hasOwnProperty(e.key)) return QV.keys[QV.named[e.key]];
      var ctrl = e.ctrlKey && !e.altKey;   // AltGr arrives as Ctrl+Alt and types text
      if (ctrl && /^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3) - 64;
      if (ctrl || e.metaKey || e.key.length !== 1) return 0;
      return QV.charCode(e.key);
    },

    // Only the canvas's keys are the game's: elsewhere, and for Tab, the page works as any page does.
    onKey: function (e) {
      if (e.key === 'Tab') return;
      QV.unlockAudio();
      if (e.key === 'Enter' && e.altKey) {
        e.preventDefault();
        if (!e.repeat) QV.toggleFullscreen();
        return;
      }
      var code = QV.keyCode(e);
      if (!code) return;
      if (!e.ctrlKey && !e.metaKey) e.preventDefault();   // arrows do not scroll, F1 opens no help; browser shortcuts stay
      QV.post(1, code, 0);
    },

    toggleFullscreen: function () {
      var box = QV.canvas.parentElement || QV.canvas;
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen().catch(function () {});
    },

    listen: function () {
      var c = QV.canvas;
      c.addEventListener('keydown', QV.onKey);
      c.addEventListener('pointerdown', function (e) {
        QV.unlockAudio();
        e.preventDefault();
        c.focus();
        if (c.setPointerCapture) c.setPointerCapture(e.pointerId);   // a release outside still counts
        QV.pointerAt(e);
        QV.buttonsFrom(e.buttons);
      });
      c.addEventListener('pointerup', function (e) {
        QV.pointerAt(e);
        QV.buttonsFrom(e.buttons);
      });
      c.addEventListener('pointermove', function (e) {
        QV.pointerAt(e);
        if (e.buttons !== QV.buttons) QV.buttonsFrom(e.buttons);
      });
      c.addEventListener('pointerleave', QV.pointerAt);   // so the edges, where the panels live, are reached
      c.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    },

    // The folder written to the browser's storage. IDBFS's own sync would wait for ever on a write the
    // browser refuses (the transaction's abort goes unheard), and after a start that could not read
    // what was stored it would delete all of it: this one hears the abort, and with nothing read it
    // adds what the storage lacks and replaces nothing. The resource files are laid in at every start.
    store: function (done) {
      var mount = FS.lookupPath(Module['qvFolder']).node.mount, read = QV.folderRead;
      var laidIn = Module['qvResources'] || [];
      var mine = function (path) { return laidIn.indexOf(PATH.basename(path)) < 0; };
      IDBFS.getLocalSet(mount, function (err, local) {
        if (err) return done(err);
        IDBFS.getRemoteSet(mount, function (err, remote) {
          if (err) return done(err);
          var put = [], drop = [], held = false;
          Object.keys(local.entries).filter(mine).forEach(function (path) {
            var stored = remote.entries[path];
            if (stored && stored.timestamp.getTime() === local.entries[path].timestamp.getTime()) return;
            if (stored && !read) held = true;
            else put.push(path);
          });
          if (read) drop = Object.keys(remote.entries).filter(function (p) { return !local.entries[p] || !mine(p); });
          var result = held ? new Error('the stored files were not read') : null;
          if (!put.length && !drop.length) return done(result);
          var tx, finished = false;
          var finish = function (e) {
            if (!finished) done(e);
            finished = true;
          };
          try {
            tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            var files = tx.objectStore(IDBFS.DB_STORE_NAME);
            tx.oncomplete = function () { finish(result); };
            tx.onabort = function () { finish(tx.error || new Error('the write was refused')); };
            put.sort().forEach(function (path) {
              IDBFS.loadLocalEntry(path, function (err, entry) {
                if (err) throw err;
                files.put(entry, path);
              });
            });
            drop.sort().reverse().forEach(function (path) { files.delete(path); });
          } catch (e) {
            if (tx) try { tx.abort(); } catch (ignored) {}
            finish(e);
          }
        });
      });
    },

    // Copies of the folder to the browser's storage, one at a time; a request during one starts another after it.
    // The page hears whether each was kept; a failed one is tried again with the next write.
    sync: function (done) {
      QV.afterSync.push(done);
      if (QV.syncing) return;
      QV.syncing = true;
      var waiting = QV.afterSync;
      QV.afterSync = [];
      QV.store(function (err) {
        QV.syncing = false;
        if (!err) ++QV.syncs;
        if (Module['onFilesKept']) Module['onFilesKept'](!err, err);
        if (QV.afterSync.length) QV.sync(function () {});
        waiting.forEach(function (f) { f(!err); });
      });
    },
  },

  qv_web_open__deps: ['$QV'],
  qv_web_open: function () {
    var c = Module['canvas'] || document.getElementById('screen');
    if (!c || !c.getContext) return 0;
    if (QV.canvas !== c) {
      QV.canvas = c;
      c.width = 320;
      c.height = 200;
      QV.ctx = c.getContext('2d');
      QV.listen();
    }
    return QV.ctx ? 1 : 0;
  },

  qv_web_present__deps: ['$QV'],
  qv_web_present: function (rgba) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    QV.ctx.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    ++QV.frames;
  },

  qv_web_pointer_shown__deps: ['$QV'],
  qv_web_pointer_shown: function (shown) {
    QV.canvas.style.cursor = shown ? 'default' : 'none';
  },

  qv_web_next_event__deps: ['$QV'],
  qv_web_next_event: function (out) {
    var e = QV.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e[0];
    HEAP32[(out >> 2) + 1] = e[1];
    HEAP32[(out >> 2) + 2] = e[2];
    return 1;
  },

  qv_web_wait__deps: ['$QV'],
  qv_web_wait: function (ms, wakeOnEvent) {
    Asyncify.handleSleep(function (wakeUp) {
      if (wakeOnEvent && QV.events.length) {
        wakeUp();
        return;
      }
      var timer = null;
      var finish = function () {
        if (timer !== null) clearTimeout(timer);
        timer = null;
        QV.wake = null;
        QV.resume(wakeUp);
      };
      if (ms >= 0) timer = setTimeout(finish, ms);
      if (wakeOnEvent) QV.wake = finish;
    });
  },

  qv_web_idle__deps: ['$QV'],
  qv_web_idle: function (idle) {
    QV.idle = !!idle;
    if (!idle) return;
    ++QV.idleCount;
    if (!QV.firstIdleAt) {
      QV.firstIdleAt = performance.now();
      if (Module['onFirstPicture']) Module['onFirstPicture']();
    }
  },

  // Seconds since 1970; with ?clock=N the page sets qvClock and the clock starts there, as a script's does.
  qv_web_clock__deps: ['$QV'],
  qv_web_clock: function () {
    var start = Module['qvClock'];
    if (typeof start !== 'number') return Date.now() / 1000;
    if (QV.clockBase === null) QV.clockBase = performance.now();
    return start + Math.floor((performance.now() - QV.clockBase) / 1000);
  },

  // A short square tone, as the PC speaker gave; beeps that come faster than they sound do not pile up.
  qv_web_bell__deps: ['$QV'],
  qv_web_bell: function () {
    var a = QV.audio;
    if (!a || a.state !== 'running' || a.currentTime < QV.bellUntil) return;
    var tone = a.createOscillator(), level = a.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    level.gain.value = 0.05;
    tone.connect(level);
    level.connect(a.destination);
    QV.bellUntil = a.currentTime + 0.15;
    tone.start();
    tone.stop(QV.bellUntil);
  },

  qv_web_sync_files__deps: ['$QV'],
  qv_web_sync_files: function () {
    Asyncify.handleSleep(function (wakeUp) {
      QV.sync(function () { QV.resume(wakeUp); });
    });
  },
});
