// Added to every page of the example app as its extra page script. The page
// is opened at an address whose query names a button and the element that
// shows its result, as ?click=BUTTON/RESULT (element ids). Once the page has
// settled, the probe empties the result and puts the button's centre in the
// title; when the result shows again after the test's click, the title
// carries it.
(function () {
  var query = /[?&]click=([^&#]*)/.exec(location.search);
  var names = query ? decodeURIComponent(query[1]).split('/') : [];
  if (names.length !== 2) return;
  window.addEventListener('load', function () {
    setTimeout(function () {
      var button = document.getElementById(names[0]);
      var result = document.getElementById(names[1]);
      if (!button || !result) {
        document.title = 'E2E-MISSING:' + names.join('/');
        return;
      }
      result.textContent = '';
      new MutationObserver(function () {
        if (result.textContent !== '') document.title = 'E2E-RESULT:' + result.textContent;
      }).observe(result, { childList: true, characterData: true, subtree: true });
      var box = button.getBoundingClientRect();
      document.title = 'E2E-CLICK:' + Math.round(box.left + box.width / 2) + ',' +
        Math.round(box.top + box.height / 2);
    }, 1000);
  });
})();
