// quorvane_lib.js: the page's side of the browser backend: the canvas, the queue of keys and pointer events, waits,
// clock, bell, the game's folder in the browser's storage. What the page may use of it, Module.qv, is written down
// in web/page/game.js, the page's one way to the game; the rest is the backend's own.

mergeInto(LibraryManager.library, {
  $QV__deps: ['$FS', '$IDBFS', '$PATH', '$QV_FACTS'],
  $QV__postset: 'Module["qv"] = QV; QV.keys = QV_FACTS.keys; QV.ownFolderSync(); addOnPreRun(QV.openFolder);',
  $QV: {
    canvas: null,
    ctx: null,
    events: [],        // [kind, a, b], kinds as QV_FACTS.events names them (platform/web/page_facts.h)
    wake: null,        // ends the game's current wait
    buttons: 0,
    idle: false,       // the game waits for the player (the tests watch this)
    idleCount: 0,
    firstIdleAt: 0,    // performance.now() when the game first waited: its first picture is up
    frames: 0,
    syncs: 0,          // finished copies of the game's folder to the browser's storage
    folder: '/quorvane',
    folderRead: false, // the stored folder was read at start, so this run's folder may take its place
    syncing: false,
    afterSync: [],
    audio: null,
    bellUntil: 0,
    clockBase: null,
    keys: null,        // the console codes of keys by name
    handedOver: false, // another tab has the game now: this one's run stays where it stopped

    post: function (kind, a, b) {
      if (QV.handedOver) return;
      QV.events.push([QV_FACTS.events[kind], a | 0, b | 0]);
      if (QV.wake) QV.wake();
    },

    // A key for the game, as if typed on the canvas; 0 is none.
    pressKey: function (code) {
      if (code) QV.post('key', code, 0);
    },
    // Runs the game on from a wait; the run's end comes back here as the exit it is, a crash as the page's to show.
    resume: function (wakeUp) {
      if (QV.handedOver) return;
      try {
        wakeUp();
      } catch (e) {
        if (e instanceof ExitStatus) return;
        if (Module['onAbort']) Module['onAbort'](e);
        throw e;
      }
    },

    // Another tab takes the game over: this run never wakes again, and the folder as it now stands, the game in
    // progress with it, is stored once more before done(kept).
    handOver: function (done) {
      QV.handedOver = true;
      QV.events = [];
      QV.sync(done);
    },

    // The driver's coordinates of a page point: x twice the screen column, y the screen row.
    pointerAt: function (e) {
      const p = QV.driverPoint(e);
      if (p) QV.post('move', p[0], p[1]);
    },

    // The driver's [x, y] of a page point (clientX, clientY), held on the picture; null while it has no size.
    driverPoint: function (e) {
      const r = QV.canvas.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) return null;
      let x = Math.floor((e.clientX - r.left) * 320 / r.width);
      let y = Math.floor((e.clientY - r.top) * 200 / r.height);
      return [Math.min(319, Math.max(0, x)) * 2, Math.min(199, Math.max(0, y))];
    },

    // A finger or a pen covers what it aims at: the game looks this far around the touched point.
    TAP_REACH_CSS: 24,

    // The reach of a press in 1/16 screen pixels at the picture's current scale; none for a mouse.
    reachOf: function (e) {
      const r = QV.canvas.getBoundingClientRect();
      if (e.pointerType === 'mouse' || r.width <= 0 || r.height <= 0) return [0, 0];
      return [Math.ceil(QV.TAP_REACH_CSS * 320 * 16 / r.width), Math.ceil(QV.TAP_REACH_CSS * 200 * 16 / r.height)];
    },

    // Buttons from the pointer's button mask, which keeps chorded presses apart (bit 0 left, 1 right, 2 middle).
    buttonsFrom: function (mask) {
      for (let bit = 0; bit < 3; ++bit) {
        const m = 1 << bit;
        if ((mask & m) !== (QV.buttons & m)) {
          QV.buttons ^= m;
          QV.post(QV.buttons & m ? 'down' : 'up', bit, 0);
        }
      }
    },

    unlockAudio: function () {
      if (!QV.audio) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        QV.audio = new Context();
      }
      if (QV.audio.state === 'suspended') QV.audio.resume();
    },

    charCode: function (ch) {
      const c = ch.charCodeAt(0);
      if (c >= 32 && c < 127) return c;
      if (QV_FACTS.cp437Aliases.hasOwnProperty(ch)) return QV_FACTS.cp437Aliases[ch];
      const i = QV_FACTS.cp437.indexOf(ch);
      return i < 0 ? 0 : 128 + i;
    },

    // The console code of a key press, 0 for none. Ctrl+letter goes by the key's place, so any layout gives it.
    keyCode: function (e) {
      if (QV_FACTS.browserKeys.hasOwnProperty(e.key)) return QV.keys[QV_FACTS.browserKeys[e.key]];
      const ctrl = e.ctrlKey && !e.altKey;   // AltGr arrives as Ctrl+Alt and types text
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
      const code = QV.keyCode(e);
      if (!code) return;
      if (!e.ctrlKey && !e.metaKey) e.preventDefault();   // arrows do not scroll, F1 opens no help; browser shortcuts stay
      QV.post('key', code, 0);
    },

    toggleFullscreen: function () {
      const box = QV.canvas.parentElement || QV.canvas;
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
    },

    listen: function () {
      const c = QV.canvas;
      c.addEventListener('keydown', QV.onKey);
      c.addEventListener('pointerdown', (e) => {
        QV.unlockAudio();
        e.preventDefault();
        c.focus();
        if (c.setPointerCapture) c.setPointerCapture(e.pointerId);   // a release outside still counts
        QV.pointerAt(e);
        const reach = QV.reachOf(e);
        QV.post('reach', reach[0], reach[1]);
        QV.buttonsFrom(e.buttons);
      });
      c.addEventListener('pointerup', (e) => {
        QV.pointerAt(e);
        QV.buttonsFrom(e.buttons);
      });
      c.addEventListener('pointermove', (e) => {
        QV.pointerAt(e);
        if (e.buttons !== QV.buttons) QV.buttonsFrom(e.buttons);
      });
      c.addEventListener('pointerleave', QV.pointerAt);   // so the edges, where the panels live, are reached
      c.addEventListener('contextmenu', (e) => { e.preventDefault(); });
    },

    // The game's folder, before the program starts: what the browser's storage holds of it, then the files the page
    // lays in at every start (Module.qvFiles). What is stored stays; this run's writes never take its place (see store).
    openFolder: function () {
      FS.mkdir(QV.folder);
      FS.mount(IDBFS, {}, QV.folder);
      FS.chdir(QV.folder);
      addRunDependency('qv-folder');
      FS.syncfs(true, (err) => {
        QV.folderRead = !err;
        if (err && Module['onFilesKept']) Module['onFilesKept'](false, err);
        Promise.resolve(Module['qvFiles'] || []).then((files) => {
          files.forEach((f) => { FS.writeFile(QV.folder + '/' + f[0], f[1]); });
          removeRunDependency('qv-folder');
        }, () => {});   // the page says why; the game does not start
      });
    },

    // The folder's files by name: read (null for none), written, asked about.
    readFile: function (name) {
      try {
        return FS.readFile(QV.folder + '/' + name);
      } catch (e) {
        return null;
      }
    },
    writeFile: function (name, bytes) { FS.writeFile(QV.folder + '/' + name, bytes); },
    hasFile: function (name) {
      try {
        FS.stat(QV.folder + '/' + name);
        return true;
      } catch (e) {
        return false;
      }
    },

    // The folder written to the browser's storage. IDBFS's own sync would wait for ever on a write the
    // browser refuses (the transaction's abort goes unheard), and after a start that could not read
    // what was stored it would delete all of it: this one hears the abort, and with nothing read it
    // adds what the storage lacks and replaces nothing. The resource files are laid in at every start.
    store: function (done) {
      const mount = FS.lookupPath(QV.folder).node.mount, read = QV.folderRead;
      const mine = (path) => { return QV_FACTS.resources.indexOf(PATH.basename(path)) < 0; };
      IDBFS.getLocalSet(mount, (err, local) => {
        if (err) return done(err);
        IDBFS.getRemoteSet(mount, (err, remote) => {
          if (err) return done(err);
          let put = [], drop = [], held = false;
          Object.keys(local.entries).filter(mine).forEach((path) => {
            const stored = remote.entries[path];
            if (stored && stored.timestamp.getTime() === local.entries[path].timestamp.getTime()) return;
            if (stored && !read) held = true;
            else put.push(path);
          });
          if (read) drop = Object.keys(remote.entries).filter((p) => { return !local.entries[p] || !mine(p); });
          const result = held ? new Error('the stored files were not read') : null;
          if (!put.length && !drop.length) return done(result);
          let tx, finished = false;
          const finish = (e) => {
            if (!finished) done(e);
            finished = true;
          };
          try {
            tx = remote.db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
            const files = tx.objectStore(IDBFS.DB_STORE_NAME);
            tx.oncomplete = () => { finish(result); };
            tx.onabort = () => { finish(tx.error || new Error('the write was refused')); };
            put.sort().forEach((path) => {
              IDBFS.loadLocalEntry(path, (err, entry) => {
                if (err) throw err;
                files.put(entry, path);
              });
            });
            drop.sort().reverse().forEach((path) => { files.delete(path); });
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
      const read = IDBFS.syncfs;
      IDBFS.syncfs = (mount, fromStorage, done) => {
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
      const waiting = QV.afterSync;
      QV.afterSync = [];
      QV.store((err) => {
        QV.syncing = false;
        if (!err) ++QV.syncs;
        if (Module['onFilesKept']) Module['onFilesKept'](!err, err);
        if (QV.afterSync.length) QV.sync(() => {});
        waiting.forEach((f) => { f(!err); });
      });
    },
  },

  // int qv_web_open(); 1 when the page's canvas is the game's picture
  qv_web_open__deps: ['$QV'],
  qv_web_open: function () {
    const c = Module['canvas'] || document.getElementById('screen');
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

  // void qv_web_present(const uint32_t* rgba); a whole 320 x 200 picture, bytes R, G, B, A
  qv_web_present__deps: ['$QV'],
  qv_web_present: function (rgba) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 200 * 4);
    QV.ctx.putImageData(new ImageData(pixels, 320, 200), 0, 0);
    ++QV.frames;
  },

  // void qv_web_pointer_shown(int shown);
  qv_web_pointer_shown__deps: ['$QV'],
  qv_web_pointer_shown: function (shown) {
    QV.canvas.style.cursor = shown ? 'default' : 'none';
  },

  // int qv_web_next_event(int32_t* event); kind, a, b into event; 0 when nothing is queued
  qv_web_next_event__deps: ['$QV'],
  qv_web_next_event: function (out) {
    const e = QV.events.shift();
    if (!e) return 0;
    HEAP32[out >> 2] = e[0];
    HEAP32[(out >> 2) + 1] = e[1];
    HEAP32[(out >> 2) + 2] = e[2];
    return 1;
  },

  // void qv_web_wait(int ms, int wake_on_event); ms < 0: no time limit
  qv_web_wait__deps: ['$QV'],
  qv_web_wait: function (ms, wakeOnEvent) {
    Asyncify.handleSleep((wakeUp) => {
      if (wakeOnEvent && QV.events.length) {
        wakeUp();
        return;
      }
      let timer = null;
      const finish = () => {
        if (timer !== null) clearTimeout(timer);
        timer = null;
        QV.wake = null;
        QV.resume(wakeUp);
      };
      if (ms >= 0) timer = setTimeout(finish, ms);
      if (wakeOnEvent) QV.wake = finish;
    });
  },

  // void qv_web_idle(int idle); the game waits for the player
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
  // double qv_web_clock();
  qv_web_clock__deps: ['$QV'],
  qv_web_clock: function () {
    const start = Module['qvClock'];
    if (typeof start !== 'number') return Date.now() / 1000;
    if (QV.clockBase === null) QV.clockBase = performance.now();
    return start + Math.floor((performance.now() - QV.clockBase) / 1000);
  },

  // A short square tone, as the PC speaker gave; beeps that come faster than they sound do not pile up.
  // void qv_web_bell();
  qv_web_bell__deps: ['$QV'],
  qv_web_bell: function () {
    const a = QV.audio;
    if (!a || a.state !== 'running' || a.currentTime < QV.bellUntil) return;
    const tone = a.createOscillator(), level = a.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    level.gain.value = 0.05;
    tone.connect(level);
    level.connect(a.destination);
    QV.bellUntil = a.currentTime + 0.15;
    tone.start();
    tone.stop(QV.bellUntil);
  },

  // void qv_web_sync_files(); returns once the folder is in the browser's storage, or could not be
  qv_web_sync_files__deps: ['$QV'],
  qv_web_sync_files: function () {
    Asyncify.handleSleep((wakeUp) => {
      QV.sync(() => { QV.resume(wakeUp); });
    });
  },
});
