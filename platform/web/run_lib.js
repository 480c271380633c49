// run_lib.js: the page's answers for a run the browser may drop: the board its address asks for, the status line, the game's questions in words.

mergeInto(LibraryManager.library, {
  $QVRUN__postset: 'QVRUN.begin();',
  $QVRUN: {
    asked: null,   // what a shared link asked for: { record } its board, or { why } it is refused

    // A shared link's code is read by the solver's worker, which holds the board codes, while the program
    // loads; the game starts once it is read. The code leaves the address, so that a reload, or a phone's
    // browser bringing a dropped tab back, finds the game in progress.
    begin: function () {
      Module['qvWorker'] = Module['qvWorker'] || 'solver_worker.js';
      var url = new URL(location.href);
      var code = url.searchParams.get('board');
      if (code === null) return;
      url.searchParams.delete('board');
      history.replaceState(history.state, '', url.pathname + url.search + url.hash);
      addRunDependency('qv-board');
      var worker = null;
      var done = function (asked) {
        if (worker) worker.terminate();
        QVRUN.asked = asked;
        removeRunDependency('qv-board');
      };
      var failed = function () { done({ why: 'the browser could not read it' }); };
      try {
        worker = new Worker(Module['qvWorker']);
        worker.onmessage = function (e) {
          if (e.data.error !== undefined) failed();
          else done(e.data.record ? { record: e.data.record } : { why: e.data.text });
        };
        worker.onerror = failed;
        worker.postMessage({ id: 1, ask: 'board', code: code });
      } catch (e) {
        failed();
      }
    },
  },

  // -1 when the address names no board; 0 the deal of its ?clock=N (which sets the run's whole clock, as a
  // script's clock line does, and stays in the address); 1 a shared board's record; 2 a refused code, why.
  qv_web_start_request__deps: ['$QVRUN'],
  qv_web_start_request: function (record, why, size) {
    var asked = QVRUN.asked;
    if (!asked) return typeof Module['qvClock'] === 'number' ? 0 : -1;
    if (asked.record) {
      HEAPU8.set(asked.record, record);
      return 1;
    }
    stringToUTF8(asked.why, why, size);
    return 2;
  },

  qv_web_note: function (text) {
    if (window.qvStatus) window.qvStatus(UTF8ToString(text));
  },

  // The game asks: the page shows { text, answers: [{ label, keys }], takesText } with a button an answer, each
  // button typing its keys. Asked again while up, the same question's keys have moved.
  qv_web_ask: function (text, labels, keys, answers, takesText) {
    var q = { text: UTF8ToString(text), answers: [], takesText: !!takesText };
    for (var i = 0; i < answers; ++i) {
      var label = UTF8ToString(labels), typed = [];
      labels += lengthBytesUTF8(label) + 1;
      for (; HEAP32[keys >> 2] !== 0; keys += 4) typed.push(HEAP32[keys >> 2]);
      keys += 4;
      q.answers.push({ label: label, keys: typed });
    }
    if (Module['onAsk']) Module['onAsk'](q);
  },

  qv_web_stop_asking: function () {
    if (Module['onStopAsking']) Module['onStopAsking']();
  },
});
