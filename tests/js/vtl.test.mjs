// The page-side object under node, against a fake window.chrome.webview that
// serializes posted objects as the browser does and delivers answers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

// The page object as the build writes it from the function table; ctest
// names the file.
const pageObject = process.env.VTL_PAGE_OBJECT;
if (!pageObject) throw new Error('VTL_PAGE_OBJECT names no page object: run this test through ctest');
const source = readFileSync(pageObject, 'utf8');
const table = readFileSync(new URL('../../src/bridge/FunctionTable.cpp', import.meta.url), 'utf8');

function loadPage({ inFrame = false } = {}) {
  const listeners = new Set();
  const posted = [];
  const webview = {
    addEventListener(type, listener) {
      if (type === 'message') listeners.add(listener);
    },
    removeEventListener(type, listener) {
      if (type === 'message') listeners.delete(listener);
    },
    postMessage(message) {
      posted.push(JSON.parse(JSON.stringify(message)));
    },
  };
  const context = vm.createContext({ chrome: { webview } });
  context.window = context;
  // A frame's top is the page that holds it.
  context.top = inFrame ? {} : context;
  vm.runInContext(source, context);
  const deliver = (data) => {
    for (const listener of [...listeners]) listener({ data });
  };
  const answer = (uuid, success, result) => deliver({ uuid, success, result });
  return { vtl: context.vtl, posted, listeners, webview, answer, deliver };
}

const settled = (promise) =>
  Promise.race([
    promise.then((value) => ({ resolved: value }), (reason) => ({ rejected: reason })),
    new Promise((resolve) => setImmediate(() => resolve('pending'))),
  ]);

test('members in order', () => {
  const { vtl } = loadPage();
  assert.deepEqual(Object.keys(vtl), [
    'call', 'hello', 'isRuntime', 'dialogs', 'files', 'folders', 'app', 'window', 'shell',
    'themes', 'base64', 'system', 'mainMenu', 'registry', 'trayMenu', 'events',
  ]);
});

test('uuids have the random-UUID layout and differ', () => {
  const { vtl, posted } = loadPage();
  for (let i = 0; i < 200; i++) vtl.isRuntime();
  const uuids = posted.map((m) => m.uuid);
  for (const uuid of uuids) {
    assert.match(uuid, /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  }
  assert.equal(new Set(uuids).size, uuids.length);
});

test('a call posts id, uuid and data in that order; no argument object sends no data', () => {
  const { vtl, posted } = loadPage();
  vtl.files.fileExists({ filePath: 'data/a.txt' });
  vtl.files.fileExists();
  vtl.hello();
  assert.deepEqual(Object.keys(posted[0]), ['id', 'uuid', 'data']);
  assert.deepEqual(posted[0].data, { filePath: 'data/a.txt' });
  assert.equal(posted[0].id, 30001);
  assert.deepEqual(Object.keys(posted[1]), ['id', 'uuid']);
  assert.deepEqual(posted[2].data, {});
});

test('answers settle only their own call, through one listener for all calls', async () => {
  const { vtl, posted, listeners, answer } = loadPage();
  const first = vtl.hello();
  const second = vtl.isRuntime();
  assert.equal(listeners.size, 1);
  answer(posted[1].uuid, true, true);
  answer('00000000-0000-4000-8000-000000000000', true, 'stranger');
  assert.deepEqual(await settled(second), { resolved: true });
  assert.equal(await settled(first), 'pending');
  answer(posted[0].uuid, false, 'Missing filePath');
  assert.deepEqual(await settled(first), { rejected: 'Missing filePath' });
  // A repeated answer finds nothing waiting and touches no later call.
  const third = vtl.hello();
  answer(posted[0].uuid, true, 'again');
  assert.equal(await settled(third), 'pending');
  assert.equal(listeners.size, 1);
});

test('calls that are never answered stay pending', async () => {
  const { vtl } = loadPage();
  const close = vtl.app.close();
  assert.equal(await settled(close), 'pending');
});

test('many concurrent calls answered out of order each settle once with their own result', async () => {
  const { vtl, posted, answer } = loadPage();
  const calls = Array.from({ length: 2000 }, (_, i) => vtl.files.fileExists({ filePath: `f${i}` }));
  const order = posted.map((message, i) => [message.uuid, i]).reverse();
  for (const [uuid, i] of order) answer(uuid, i % 3 !== 0, `result ${i}`);
  const outcomes = await Promise.all(calls.map(settled));
  outcomes.forEach((outcome, i) => {
    assert.deepEqual(outcome, i % 3 !== 0 ? { resolved: `result ${i}` } : { rejected: `result ${i}` });
  });
});

test('answers settle calls in the order they arrive', async () => {
  const { vtl, posted, answer } = loadPage();
  const seen = [];
  const calls = ['a', 'b', 'c', 'd'].map((name) => vtl.hello().then(() => seen.push(name)));
  for (const i of [2, 0, 3, 1]) answer(posted[i].uuid, true, true);
  await Promise.all(calls);
  assert.deepEqual(seen, ['c', 'a', 'd', 'b']);
});

test("the page's own message listeners still see every answer", async () => {
  const { vtl, posted, answer, webview } = loadPage();
  const before = [];
  webview.addEventListener('message', (message) => before.push(message.data.uuid));
  const first = vtl.hello();
  const after = [];
  webview.addEventListener('message', (message) => after.push(message.data.uuid));
  const second = vtl.hello();
  answer(posted[1].uuid, true, 1);
  answer(posted[0].uuid, true, 0);
  answer('00000000-0000-4000-8000-000000000000', true, 'stranger');
  const expected = [posted[1].uuid, posted[0].uuid, '00000000-0000-4000-8000-000000000000'];
  assert.deepEqual(before, expected);
  assert.deepEqual(after, expected);
  assert.deepEqual(await Promise.all([first, second]), [0, 1]);
});

test('messages that are not answers are left alone', async () => {
  const { vtl, deliver } = loadPage();
  const call = vtl.hello();
  for (const data of [null, undefined, 'text', 7, [], { success: true }]) deliver(data);
  assert.equal(await settled(call), 'pending');
});

test('a call whose arguments cannot be posted rejects; later calls still work', async () => {
  const { vtl, posted, answer } = loadPage();
  const outcome = await settled(vtl.files.fileExists({ size: 1n }));
  assert.match(String(outcome.rejected), /BigInt/);
  const later = vtl.hello();
  answer(posted[0].uuid, true, 'later');
  assert.deepEqual(await settled(later), { resolved: 'later' });
});

test('in an iframe every call rejects at once and posts nothing', async () => {
  const { vtl, posted } = loadPage({ inFrame: true });
  for (const promise of [vtl.hello(), vtl.files.fileExists({ filePath: 'a' }), vtl.call(1, {})]) {
    assert.deepEqual(await settled(promise), {
      rejected: "window.vtl works in the app's top document only",
    });
  }
  assert.deepEqual(posted, []);
});

test("every function posts its table row's ID, with its argument object or an empty one", () => {
  const expected = Object.fromEntries(
    [...table.matchAll(/\b(\d+)\s*,\s*"vtl\.([\w.]+)"/g)].map(([, id, name]) => [name, Number(id)]));
  const { vtl, posted } = loadPage();
  const seen = {};
  const probe = (name, fn, self) => {
    const args = { marker: name };
    fn.call(self, args);
    const message = posted.at(-1);
    seen[name] = message.id;
    const takesArgs = message.data && message.data.marker === name;
    assert.ok(takesArgs || JSON.stringify(message.data) === '{}', name);
  };
  for (const [member, value] of Object.entries(vtl)) {
    if (member === 'call' || member === 'events') continue;
    if (typeof value === 'function') {
      probe(member, value, vtl);
      continue;
    }
    for (const name of Object.keys(value)) probe(`${member}.${name}`, value[name], value);
  }
  assert.ok(Object.keys(expected).length > 0, 'no rows found in the function table');
  assert.deepEqual(seen, expected);
});

test('namespace functions go through window.vtl.call, so a page can wrap it', () => {
  const { vtl } = loadPage();
  const calls = [];
  vtl.call = (id, args) => calls.push([id, args]);
  vtl.window.setTitle({ title: 5 });
  vtl.hello();
  assert.deepEqual(JSON.parse(JSON.stringify(calls)), [[60006, { title: 5 }], [10001, {}]]);
});

test('the default close handler asks to close; a replaced one does not', () => {
  const { vtl, posted } = loadPage();
  vtl.events.onCloseQuery();
  assert.equal(posted.at(-1).id, 50001);
  vtl.events.onCloseQuery = () => {};
  vtl.events.onCloseQuery();
  assert.equal(posted.length, 1);
  for (const name of ['onMainMenuItemClick', 'onTrayMenuItemClick', 'onTrayIconClick', 'onNotificationClick']) {
    vtl.events[name]('7');
  }
  assert.equal(posted.length, 1);
});
