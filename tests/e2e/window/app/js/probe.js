// Checks what the runtime serves and answers, then shows the results in the
// document title, which the window caption follows (DynamicAppTitle).
(async function () {
  'use strict';
  const results = {};
  const note = async (name, check) => {
    try {
      results[name] = await check();
    } catch (error) {
      results[name] = 'error: ' + error;
    }
  };
  const contentType = async (url) => (await fetch(url)).headers.get('content-type');
  const text = async (url) => (await fetch(url)).text();
  const timeout = (ms, value) => new Promise((resolve) => setTimeout(() => resolve(value), ms));

  await note('jsType', () => contentType('js/probe.js?v=3'));
  await note('upperJsType', () => contentType('lib/X.JS'));
  await note('htmlType', () => contentType('index.html'));
  await note('blankName', () => text('my%20page.html'));
  await note('beside', () => text('data/beside.json'));
  await note('css', () => getComputedStyle(document.body).color);
  await note('image', () => new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image.naturalWidth + 'x' + image.naturalHeight);
    image.onerror = () => reject('not loaded');
    image.src = 'img/dot.png';
  }));
  await note('font', async () => {
    await document.fonts.load('16px Probe');
    return document.fonts.check('16px Probe');
  });
  await note('hello', () => vtl.hello());
  await note('isRuntime', () => vtl.isRuntime());
  await note('backToBack', () => Promise.all([vtl.hello(), vtl.isRuntime()]));
  await note('manyAtOnce', async () => {
    // Each call of a burst settles with its own answer, and the page's own
    // listener hears every answer once.
    const heard = new Map();
    const listener = (message) => {
      const uuid = message.data && message.data.uuid;
      heard.set(uuid, (heard.get(uuid) || 0) + 1);
    };
    window.chrome.webview.addEventListener('message', listener);
    const kinds = [
      [() => vtl.hello(), '2023.2'],
      [() => vtl.isRuntime(), true],
      [() => vtl.files.fileExists({}).then(() => 'resolved', () => 'rejected'), 'rejected'],
    ];
    const calls = Array.from({ length: 600 }, (_, i) => kinds[i % kinds.length]);
    const outcomes = await Promise.all(calls.map(([call]) => call()));
    window.chrome.webview.removeEventListener('message', listener);
    return {
      wrong: outcomes.filter((outcome, i) => outcome !== calls[i][1]).length,
      heardOnce: [...heard.values()].filter((count) => count === 1).length,
      heardMore: [...heard.values()].filter((count) => count !== 1).length,
    };
  });
  await note('unanswered', async () => {
    const heard = [];
    const listener = (message) => heard.push(message.data && message.data.uuid);
    window.chrome.webview.addEventListener('message', listener);
    window.chrome.webview.postMessage({ id: 99999, uuid: 'unknown-id', data: {} });
    window.chrome.webview.postMessage({ id: 'abc', uuid: 'text-id', data: {} });
    window.chrome.webview.postMessage({ id: 10001, uuid: 'no-data' });
    // A call after them proves the runtime is still listening.
    const after = await Promise.race([vtl.isRuntime(), timeout(3000, 'no answer')]);
    await timeout(300);
    window.chrome.webview.removeEventListener('message', listener);
    return { heard: heard.filter((uuid) => ['unknown-id', 'text-id', 'no-data'].includes(uuid)), after: after };
  });
  if (location.search.indexOf('refuse-close') >= 0) {
    // Refused: the close query ran, and the title says when.
    vtl.events.onCloseQuery = function () {
      document.title = 'E2E:close-refused';
    };
  }
  // Storage the engine writes into the data folder, whose modes the test checks.
  localStorage.setItem('probe', 'stored');
  document.title = 'E2E:' + JSON.stringify(results);
  // The runtime hears of the title before this call, which it answers
  // after it has decided on the caption.
  if (location.search.indexOf('title-reported') >= 0) {
    await vtl.files.writeTextFile({ filePath: 'title-set', contents: '' });
  }
  if (location.search.indexOf('open-further') >= 0) {
    window.open('file:///page2.html');
  }
})();
