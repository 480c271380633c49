// run_lib.js: the page's answers for a run the browser may drop: the board its address asks for, the status line, the game's questions in words.

mergeInto(LibraryManager.library, {
  $QVRUN__postset: 'QVRUN.begin();',
  $QVRUN: {
    asked: null,   // what a shared link asked for: { record } its board, or { why } it is refused

    // The page reads a shared link's code while the program loads (Module.qvStartBoard); the game starts once it is read.
    begin: function () {
      const asked = Module['qvStartBoard'];
      if (!asked) return;
      addRunDependency('qv-board');
      asked.then((a) => {
        QVRUN.asked = a;
        removeRunDependency('qv-board');
      });
    },
  },

  // int qv_web_start_request(uint8_t* record, char* why, int size);
  // -1 when the address names no board; 0 the deal of its ?clock=N (which sets the run's whole clock, as a
  // script's clock line does, and stays in the address); 1 a shared board's record; 2 a refused code, why.
  qv_web_start_request__deps: ['$QVRUN'],
  qv_web_start_request: function (record, why, size) {
    const asked = QVRUN.asked;
    if (!asked) return typeof Module['qvClock'] === 'number' ? 0 : -1;
    if (asked.record) {
      HEAPU8.set(asked.record, record);
      return 1;
    }
    stringToUTF8(asked.why, why, size);
    return 2;
  },

  // void qv_web_note(const char* text); a line for the page's status line
  qv_web_note: function (text) {
    if (Module['onStatus']) Module['onStatus'](UTF8ToString(text));
  },

  // void qv_web_ask(const char* text, const char* labels, const int32_t* keys, int answers, int takes_text);
  // The game asks: the page shows { text, answers: [{ label, keys }], takesText } with a button an answer, each
  // button typing its keys. Asked again while up, the same question's keys have moved.
  qv_web_ask: function (text, labels, keys, answers, takesText) {
    const q = { text: UTF8ToString(text), answers: [], takesText: !!takesText };
    for (let i = 0; i < answers; ++i) {
      const label = UTF8ToString(labels), typed = [];
      labels += lengthBytesUTF8(label) + 1;
      for (; HEAP32[keys >> 2] !== 0; keys += 4) typed.push(HEAP32[keys >> 2]);
      keys += 4;
      q.answers.push({ label: label, keys: typed });
    }
    if (Module['onAsk']) Module['onAsk'](q);
  },

  // void qv_web_stop_asking(); the question is answered, or the game no longer waits for it
  qv_web_stop_asking: function () {
    if (Module['onStopAsking']) Module['onStopAsking']();
  },
});
