// Plays the system, notification and registry functions in one start and
// reports through the document title, which the window caption follows:
// "E2E:wait-dunst" once it has seen no notification service, "E2E:shown:N"
// while notification N waits for its click, then "E2E:done:" with the names
// of the checks that failed (none when all held), details in the page.
'use strict';

const failed = [];
const details = [];

function check(name, actual, expected) {
  const same = JSON.stringify(actual) === JSON.stringify(expected);
  if (!same) {
    failed.push(name);
    details.push(name + ': ' + JSON.stringify(actual) + ' expected ' + JSON.stringify(expected));
  }
}

// The answer of a call, resolved or rejected, as one comparable value.
function settle(promise) {
  return promise.then((result) => ({ ok: result }), (error) => ({ rejected: error }));
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

let clicked = null;
vtl.events.onNotificationClick = (name) => {
  clicked = name;
};

async function waitForClick() {
  clicked = null;
  for (let i = 0; i < 300 && clicked === null; ++i) {
    await sleep(100);
  }
  return clicked;
}

async function notifications() {
  check('no-service', await settle(vtl.system.notification({ name: 'none' })), { ok: false });
  document.title = 'E2E:wait-dunst';
  let shown = false;
  for (let i = 0; i < 300 && !shown; ++i) {
    shown = await vtl.system.notification({ name: 'build done', title: 'Build', body: 'All passed' });
    if (!shown) {
      await sleep(100);
    }
  }
  check('shown', shown, true);
  document.title = 'E2E:shown:1';
  check('click', await waitForClick(), 'build done');
  // The test closes the clicked notification, which dunst keeps, and says
  // so with a file beside the executable: the next one is then the only one.
  for (let i = 0; i < 300 && !(await vtl.files.fileExists({ filePath: 'closed-1' })); ++i) {
    await sleep(100);
  }
  check('shown-quote', await settle(vtl.system.notification({ name: 'say "hi" \\o/' })), { ok: true });
  document.title = 'E2E:shown:2';
  check('click-quote', await waitForClick(), 'say "hi" \\o/');
}

async function registry() {
  const key = 'Software\\Vantrel E2E\\Probe';
  const r = vtl.registry;
  check('write', await r.writeValue({ key: key + '\\Deep', name: 'Greeting', value: 'hello \u20ac' }), true);
  check('read', await r.readValue({ key: '\\' + key + '\\deep', name: 'GREETING' }), 'hello \u20ac');
  check('exists', await r.valueExist({ key: key + '\\Deep', name: 'Greeting' }), true);
  check('key-exists', await r.keyExist({ key: key }), true);
  check('missing-key', await settle(r.keyExist({ key: '' })), { rejected: 'Missing registry key.' });
  check('missing-name', await settle(r.readValue({ key: key })), { rejected: 'Missing value name.' });
  check('delete-value', await r.deleteValue({ key: key + '\\Deep', name: 'Greeting' }), true);
  check('read-deleted', await r.readValue({ key: key + '\\Deep', name: 'Greeting' }), '');
  check('write-kept', await r.writeValue({ key: key, name: 'Kept', value: 'yes' }), true);
  check('delete-key', await r.deleteKey({ key: key + '\\Deep' }), true);
  check('delete-key-again', await r.deleteKey({ key: key + '\\Deep' }), false);
  check('kept', await r.readValue({ key: key, name: 'kept' }), 'yes');
}

async function sessionEnd() {
  check('logoff', await settle(vtl.system.logoff()), { ok: true });
  // The test's login service refuses the first restart.
  check('reboot-refused', await settle(vtl.system.reboot()), {
    rejected: 'The operation "reboot" is refused'
  });
  check('reboot', await settle(vtl.system.reboot()), { ok: true });
  check('shutdown', await settle(vtl.system.shutdown()), { ok: true });
}

(async () => {
  for (const part of [notifications, registry, sessionEnd]) {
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
