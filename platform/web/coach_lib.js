// coach_lib.js: the page's side of a machine that watches the game (coach.cpp): the game after each change,
// the record of play, moves to take back, deals to pass over. The page's coach is Module.qvCoach:
//   game(saveBytes)            the game in the save file's form, after each change
//   record(figures)            { started, cleared, run, bestRun, fewestSeconds, lastSeconds, justCleared }
//   dealsToPassOver(state)     a number, or a promise of one: deals to pass over from the generator's state
// and the page asks for moves taken back with Module.qv.takeBack(K).

mergeInto(LibraryManager.library, {
  $QVCOACH__deps: ['$QV'],
  $QVCOACH__postset: 'QV.takeBack = QVCOACH.ask;',
  $QVCOACH: {
    takeBack: 0,   // pairs asked to be taken back, until the game's play screen takes the request
    ask: function (pairs) {
      QVCOACH.takeBack = pairs | 0;
      QV.post('request', 0, 0);   // wakes the game's wait; the play screen then takes the request
    },
    coach: function () { return Module['qvCoach'] || null; },
  },

  // void qv_web_show_game(const uint8_t* save, int size);
  qv_web_show_game__deps: ['$QVCOACH'],
  qv_web_show_game: function (save, size) {
    var c = QVCOACH.coach();
    if (c && c.game) c.game(HEAPU8.slice(save, save + size));
  },

  // void qv_web_show_record(uint32_t started, cleared, run, best_run, fewest_seconds, last_seconds, int just_cleared);
  qv_web_show_record__deps: ['$QVCOACH'],
  qv_web_show_record: function (started, cleared, run, bestRun, fewest, last, justCleared) {
    var c = QVCOACH.coach(), none = function (s) { return (s >>> 0) === 0xFFFFFFFF ? null : s >>> 0; };
    if (c && c.record)
      c.record({ started: started >>> 0, cleared: cleared >>> 0, run: run >>> 0, bestRun: bestRun >>> 0,
                 fewestSeconds: none(fewest), lastSeconds: none(last), justCleared: !!justCleared });
  },

  // int qv_web_take_back_request();
  qv_web_take_back_request__deps: ['$QVCOACH'],
  qv_web_take_back_request: function () {
    var n = QVCOACH.takeBack;
    QVCOACH.takeBack = 0;
    return n;
  },

  // int qv_web_deals_to_pass_over(const uint8_t* state, int size); sleeps while the page's answer is a promise.
  qv_web_deals_to_pass_over__deps: ['$QVCOACH'],
  qv_web_deals_to_pass_over: function (state, size) {
    // Asyncify calls this again as the game resumes; only the first call, which starts the sleep, asks the page.
    return Asyncify.handleSleep(function (wakeUp) {
      var c = QVCOACH.coach();
      var answer = c && c.dealsToPassOver ? c.dealsToPassOver(HEAPU8.slice(state, state + size)) : 0;
      Promise.resolve(answer).then(function (n) { return n | 0; }, function () { return 0; })
        .then(function (n) { QV.resume(function () { wakeUp(n); }); });
    });
  },
});
