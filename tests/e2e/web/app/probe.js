// Checks what real web apps rely on, in one start: WebAssembly compiled while
// it streams, files with Unicode names (style, script, fetch), a missing
// file answered 404, a module worker, IndexedDB, and a 5 MB file whose every
// byte is checked. Reports through the document title: "E2E:done:" with the
// names of the checks that failed (none when all held), details in the page.
'use strict';

const failed = [];
const details = [];

function check(name, actual, expected) {
  if (JSON.stringify(actual) !== JSON.stringify(expected)) {
    failed.push(name);
    details.push(name + ': ' + JSON.stringify(actual) + ' expected ' + JSON.stringify(expected));
  }
}

async function webAssembly() {
  const response = fetch('add.wasm');
  check('wasm-type', (await response).headers.get('content-type'), 'application/wasm');
  const { instance } = await WebAssembly.instantiateStreaming(response);
  check('wasm-add', instance.exports.add(2, 40), 42);
  const module = await WebAssembly.compileStreaming(fetch('add.wasm'));
  check('wasm-compile', WebAssembly.Module.exports(module).map((e) => e.name), ['add']);
}

async function unicodeNames() {
  const styled = document.getElementById('styled');
  check('unicode-css', getComputedStyle(styled).width, '321px');
  check('unicode-script', window.unicodeScript, 'straße');
  const response = await fetch('数据/表 😀.json');
  check('unicode-fetch', [response.status, await response.json()], [200, { emoji: '😀' }]);
  check('unicode-type', response.headers.get('content-type'), 'application/json; charset=utf-8');
}

async function missingFile() {
  const response = await fetch('optional.json');
  check('missing', [response.ok, response.status, (await response.text()).length], [false, 404, 0]);
}

async function moduleWorker() {
  const worker = new Worker('worker/main.mjs', { type: 'module' });
  const answer = await new Promise((resolve, reject) => {
    worker.onmessage = (event) => resolve(event.data);
    worker.onerror = (event) => reject(new Error('worker: ' + event.message));
    worker.postMessage(21);
  });
  worker.terminate();
  // A classic worker could not have run the import.
  check('worker', answer, { doubled: 42 });
}

function request(operation) {
  return new Promise((resolve, reject) => {
    operation.onsuccess = () => resolve(operation.result);
    operation.onerror = () => reject(operation.error);
  });
}

async function indexedDb() {
  const opening = indexedDB.open('probe', 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore('notes');
  const db = await request(opening);
  const writing = db.transaction('notes', 'readwrite');
  writing.objectStore('notes').put({ text: 'kept', at: 7 }, 'first');
  await new Promise((resolve, reject) => {
    writing.oncomplete = resolve;
    writing.onerror = () => reject(writing.error);
  });
  const read = await request(db.transaction('notes').objectStore('notes').get('first'));
  check('indexeddb', read, { text: 'kept', at: 7 });
  db.close();
}

// large.bin holds byte i % 251 at offset i: a period that no power of two
// divides, so a part served from the wrong place shows.
async function largeFile() {
  const response = await fetch('large.bin');
  const bytes = new Uint8Array(await response.arrayBuffer());
  check('large-size', bytes.length, 5 * 1024 * 1024);
  let wrong = -1;
  for (let i = 0; i < bytes.length; ++i) {
    if (bytes[i] !== i % 251) {
      wrong = i;
      break;
    }
  }
  check('large-bytes', wrong, -1);
  check('large-type', response.headers.get('content-type'), 'application/octet-stream');
}

(async () => {
  for (const part of [webAssembly, unicodeNames, missingFile, moduleWorker, indexedDb, largeFile]) {
    try {
      await part();
    } catch (error) {
      failed.push(part.name + '-threw');
      details.push(part.name + ': ' + error);
    }
  }
  const report = document.createElement('pre');
  report.textContent = details.join('\n');
  document.body.appendChild(report);
  details.forEach((line) => console.log('probe: ' + line));
  document.title = 'E2E:done:' + failed.join(',');
})();
