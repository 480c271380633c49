// run_lib.js: the page's answers for a run the browser may drop: the board its address asks for, and the status line.

mergeInto(LibraryManager.library, {
  // The board the address names: -1 for none, else the code's length (0: the deal of its ?clock=N).
  // A shared link's code is taken once and leaves the address, so that a reload, or a phone's browser
  // bringing a dropped tab back, finds the game in progress. ?clock=N sets the run's whole clock, as a
  // script's clock line does, and stays: each visit of that address plays that deal.
  qv_web_start_request: function (out, size) {
    var url = new URL(location.href);
    var code = url.searchParams.get('board');
    if (code === null) return typeof Module['qvClock'] === 'number' ? 0 : -1;
    url.searchParams.delete('board');
    history.replaceState(history.state, '', url.pathname + url.search + url.hash);
    if (code === '' || lengthBytesUTF8(code) >= size) code = '?';   // no code, refused as one
    return stringToUTF8(code, out, size);
  },

  qv_web_note: function (text) {
    if (window.qvStatus) window.qvStatus(UTF8ToString(text));
  },
});
