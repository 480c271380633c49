// features.js: the page's Share and "Can this board still be won?": the game's starting board as a link, and the solver on the live board off the main thread.
(function () {
  'use strict';

  var RUN_FILE = '@QV_RUN_FILE@';   // the game in progress, in the save file's form; filled in by the build
  var RECORD = 1200;                 // a board record

  function say(text) { if (window.qvStatus) window.qvStatus(text); }

  // The game in progress as the game last kept it: its starting board, then its live board.
  function game() {
    if (typeof FS === 'undefined' || !window.Module || !Module.qvFolder) return null;
    try {
      var bytes = FS.readFile(Module.qvFolder + '/' + RUN_FILE);
      return bytes.length >= 2 * RECORD ? bytes : null;
    } catch (e) {
      return null;
    }
  }
  var starting = function (g) { return g.slice(0, RECORD); };
  var live = function (g) { return g.slice(RECORD, 2 * RECORD); };

  function same(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // One worker for each kind of question, so that a link is never kept waiting behind a long search.
  var workers = {}, asked = 0;
  function ask(kind, record) {
    return new Promise(function (resolve, reject) {
      var w = workers[kind];
      if (!w) {
        w = workers[kind] = new Worker(Module.qvWorker);
        w.waiting = {};
        w.onmessage = function (e) {
          var done = w.waiting[e.data.id];
          delete w.waiting[e.data.id];
          if (!done) return;
          if (e.data.error === undefined) done[0](e.data.text);
          else done[1](e.data.error);
        };
        w.onerror = function (e) {
          delete workers[kind];
          Object.keys(w.waiting).forEach(function (id) { w.waiting[id][1](e); });
        };
      }
      var id = ++asked;
      w.waiting[id] = [resolve, reject];
      w.postMessage({ id: id, ask: kind, record: record });
    });
  }

  var NO_GAME = 'There is no game in play to ask about.';

  // ---- Can this board still be won? ----------------------------------------------------------------

  var thinking = null;   // the live board being thought about

  window.qvCanWin = function () {
    var g = game();
    if (!g) return say(NO_GAME);
    var board = live(g);
    if (thinking && same(thinking, board)) return say('Still looking for an order of play that clears this board...');
    thinking = board;
    say('Looking for an order of play that clears this board...');
    ask('solve', board).then(function (text) {
      if (thinking !== board) return;   // a later question took its place
      thinking = null;
      var now = game();
      say(now && same(live(now), board) ? text : 'The board changed before the answer came: ask again.');
    }, function () {
      if (thinking === board) thinking = null;
      say('The solver could not be started in this browser.');
    });
  };

  // ---- Share ---------------------------------------------------------------------------------------

  function showLink(link) { say('The link to this board: ' + link); }

  function copy(link) {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return showLink(link);
    navigator.clipboard.writeText(link).then(function () { say('The link to this board is copied to the clipboard.'); },
                                             function () { showLink(link); });
  }

  window.qvShare = function () {
    var g = game();
    if (!g) return say(NO_GAME);
    ask('code', starting(g)).then(function (code) {
      if (!code) return say('This board cannot be shared.');
      var link = location.origin + location.pathname + '?board=' + code;
      if (!navigator.share) return copy(link);
      navigator.share({ title: 'Quorvane', text: 'A board of Quorvane to play from the start', url: link }).then(
        function () { say('The link to this board is shared.'); },
        function (e) {
          if (e && e.name === 'AbortError') say('The link was not shared.');
          else copy(link);
        });
    }, function () {
      say('The link could not be made in this browser.');
    });
  };
})();
