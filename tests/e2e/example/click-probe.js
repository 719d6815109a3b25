// Added to every page of the example app as its extra page script. The page
// is opened at an address whose query names a button and the element that
// shows its result, as ?click=BUTTON/RESULT (element ids). Once the page has
// loaded with its fonts, the probe empties the result and puts the button's
// centre in the title, with the size of the page it was measured on
// (E2E-CLICK:X,Y@WIDTHxHEIGHT), measured again in the first frame after that
// size changes (a resize event may come before the probe listens): the
// window may still be taking its final size. When the result shows again
// after the test's click, the title carries it; what the page shows before
// the click never reaches the title.
(function () {
  var query = /[?&]click=([^&#]*)/.exec(location.search);
  var names = query ? decodeURIComponent(query[1]).split('/') : [];
  if (names.length !== 2) return;
  var button = null;
  var clicked = false;
  var measured = '';
  function report() {
    if (clicked) return;
    measured = window.innerWidth + 'x' + window.innerHeight;
    var box = button.getBoundingClientRect();
    document.title = 'E2E-CLICK:' + Math.round(box.left + box.width / 2) + ',' +
      Math.round(box.top + box.height / 2) + '@' + measured;
  }
  // A page may fill the result by itself as it starts (the home page asks
  // the runtime at once and shows "asking…" until the answer): emptied
  // before that answer came, the result would show it without a click.
  function afterOwnStart(result, then) {
    if (!/\u2026$/.test(result.textContent)) {
      then();
      return;
    }
    var observer = new MutationObserver(function () {
      if (/\u2026$/.test(result.textContent)) return;
      observer.disconnect();
      then();
    });
    observer.observe(result, { childList: true, characterData: true, subtree: true });
  }
  function watch() {
    if (clicked) return;
    if (measured !== window.innerWidth + 'x' + window.innerHeight) report();
    requestAnimationFrame(watch);
  }
  window.addEventListener('load', function () {
    document.fonts.ready.then(function () {
      button = document.getElementById(names[0]);
      var result = document.getElementById(names[1]);
      if (!button || !result) {
        document.title = 'E2E-MISSING:' + names.join('/');
        return;
      }
      afterOwnStart(result, function () {
        result.textContent = '';
        new MutationObserver(function () {
          if (clicked && result.textContent !== '') {
            document.title = 'E2E-RESULT:' + result.textContent;
          }
        }).observe(result, { childList: true, characterData: true, subtree: true });
        button.addEventListener('click', function () { clicked = true; }, true);
        report();
        requestAnimationFrame(watch);
      });
    });
  });
})();
