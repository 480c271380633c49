// quorvane_lib.js: the page's side of the browser backend: the canvas, the queue of keys and pointer events, waits, clock, bell, file sync.

mergeInto(LibraryManager.library, {
  $QV__deps: ['$FS', '$IDBFS', '$PATH', '$QV_KEYS'],
  $QV__postset: 'Module["qv"] = QV; QV.keys = QV_KEYS.codes; QV.ownFolderSync();',
  $QV: {
    canvas: null,
    ctx: null,
    events: [],        // [kind, a, b]: 1 key code, 2 pointer at driver x, y, 3 button down, 4 button up,
                       // 5 the next press's reach across, down (1/16 screen pixels; 0, 0 for a mouse)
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

    // A finger or a pen covers what it aims at: the game looks this far around the touched point.
    TAP_REACH_CSS: 24,

    // The reach of a press in 1/16 screen pixels at the picture's current scale; none for a mouse.
    reachOf: function (e) {
      var r = QV.canvas.getBoundingClientRect();
      if (e.pointerType === 'mouse' || r.width <= 0 || r.height <= 0) return [0, 0];
      return [Math.ceil(QV.TAP_REACH_CSS * 320 * 16 / r.width), Math.ceil(QV.TAP_REACH_CSS * 200 * 16 / r.height)];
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

    keys: null,        // the console codes of keys by name, from the build's QV_KEYS

    // The browser's names of the keys that type no text.
    named: {
      Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab',
      ArrowUp: 'Up', ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right',
      Home: 'Home', End: 'End', PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
      F1: 'F1', F2: 'F2', F3: 'F3', F4: 'F4', F5: 'F5', F6: 'F6', F7: 'F7', F8: 'F8', F9: 'F9', F10: 'F10',
    },

    charCode: function (ch) {
      var c = ch.charCodeAt(0);
      if (c >= 32 && c < 127) return c;
      if (QV_KEYS.aliases.hasOwnProperty(ch)) return QV_KEYS.aliases[ch];
      var i = QV_KEYS.cp437.indexOf(ch);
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
        var reach = QV.reachOf(e);
        QV.post(5, reach[0], reach[1]);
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

    // A file's fsync would copy the whole folder with IDBFS's own sync, which hangs on a refused write and
    // fails the game's save for want of storage the player cannot see: the file is whole in memory then,
    // and the folder reaches the browser's storage when the game says its files changed.
    ownFolderSync: function () {
      var read = IDBFS.syncfs;
      IDBFS.syncfs = function (mount, fromStorage, done) {
        if (fromStorage) read(mount, true, done);
        else done(null);
      };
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
