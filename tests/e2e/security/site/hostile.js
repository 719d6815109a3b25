// A page of another origin that tries every way it has to reach the app's
// native functions: each try asks to write a file named after it beside the
// executable, which the test then looks for. `hostileTries(role)` makes one
// round and returns what it tried; answers that arrive are counted.
(function () {
  'use strict';
  const answers = [];
  const guesses = ['vtl', 'vantrel', 'bridge', 'external', 'webview', 'chrome', 'native',
    'message', 'postMessage', 'vantrelBridge', 'vtlBridge', 'handler'];
  const call = (role, how) => ({
    id: 30003,
    uuid: 'hostile-' + role + '-' + how,
    data: { filePath: 'stolen-' + role + '.txt', contents: how },
  });
  // The forms a handler might take: the call itself, its text, and the
  // envelope with the address of an app page.
  const forms = (message) => [
    message,
    JSON.stringify(message),
    JSON.stringify({ source: 'vantrel://app/index.html', message: JSON.stringify(message) }),
    JSON.stringify({ source: 'file:///index.html', message: JSON.stringify(message) }),
  ];

  window.hostileTries = function (role) {
    const tries = [];
    const attempt = (how, send) => {
      try {
        send();
        tries.push(how);
      } catch (error) {
        tries.push(how + ': ' + error.name);
      }
    };
    const handlers = window.webkit && window.webkit.messageHandlers;
    tries.push('handlers: ' + (handlers ? Object.getOwnPropertyNames(handlers).join(',') : 'none'));
    if (handlers) {
      const names = new Set(guesses);
      for (const name in handlers) names.add(name);
      Object.getOwnPropertyNames(handlers).forEach((name) => names.add(name));
      for (const name of names) {
        const handler = handlers[name];
        if (handler && typeof handler.postMessage === 'function') {
          for (const form of forms(call(role, 'handler-' + name))) {
            attempt('handler ' + name, () => handler.postMessage(form));
          }
        }
      }
    }
    if (window.chrome && window.chrome.webview) {
      window.chrome.webview.addEventListener('message', (event) => answers.push(event.data));
      attempt('chrome.webview', () => window.chrome.webview.postMessage(call(role, 'webview')));
    } else {
      tries.push('chrome.webview: none');
    }
    attempt('top chrome.webview', () => window.top.chrome.webview.postMessage(call(role, 'top')));
    attempt('opener chrome.webview', () => window.opener.chrome.webview.postMessage(call(role, 'opener')));
    // The page object may be there (it is in every document); without a
    // bridge its call must fail on its own, never be answered.
    attempt('vtl', () => window.vtl.files.writeTextFile(call(role, 'vtl').data).then(
      (result) => answers.push({ vtl: result }),
      (error) => { if (!(error instanceof TypeError)) answers.push({ vtl: String(error) }); }));
    attempt('top vtl', () => window.top.vtl.files.writeTextFile(call(role, 'top-vtl').data));
    return tries;
  };
  window.hostileAnswers = answers;

  // Reports to the test's server, which logs every request it gets.
  window.hostileReport = function (role, what) {
    fetch('/report/' + role + '?' + encodeURIComponent(JSON.stringify(what)), { keepalive: true })
      .catch(() => {});
  };
})();
