// run_lib.js: the page's answers for a run the browser may drop: the board its address asks for, and the status line.

mergeInto(LibraryManager.library, {
  // The address's board, taken once: it leaves the address, so that a reload comes back to the game in
  // progress and not to the board again. -1 when it names none, else the code's length (0: a clock).
  qv_web_start_request: function (out, size) {
    var url = new URL(location.href);
    var code = url.searchParams.get('board');
    var clock = typeof Module['qvClock'] === 'number';
    if (code === null && !clock) return -1;
    url.searchParams.delete('board');
    url.searchParams.delete('clock');
    history.replaceState(history.state, '', url.pathname + url.search + url.hash);
    if (code === null) return 0;
    if (code === '' || lengthBytesUTF8(code) >= size) code = '?';   // no code, refused as one
    return stringToUTF8(code, out, size);
  },

  qv_web_note: function (text) {
    if (window.qvStatus) window.qvStatus(UTF8ToString(text));
  },
});
